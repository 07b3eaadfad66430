#pragma once
// The ledger lines of the open account, built as values so they can be checked without a window.
#include "archives/modulo.h"
#include "archives/righe.h"

#include <QStringList>

namespace corvalda {

enum class VarianteElenco { Interi, Decimali, Periodo };

struct FiltroElenco {
    int32_t dal = 0, al = 0;  // day numbers, both included
    // The causale filter's text: " TUTTE" for every causale, otherwise a causale's description,
    // whose code the build looks up (no causale with it lists the movements with no code).
    QString causale = QStringLiteral(" TUTTE");
};

struct ElencoMovimenti {
    RigheElenco righe;  // in list order: carry-over, movements newest first, six footer lines
    int movimentiElencati = 0;
    bool riporto = false;
    double totaleDare = 0, totaleAvere = 0, fuoriLista = 0, saldo = 0;
};

// A movement line up to its number: sort key, date, number. Numbers differ, so these
// beginnings alone decide the order of the movement lines.
QString InizioRigaMovimento(const DatiMovimento &mv);
// The beginning that sorts first among tab[1..n]'s, as the list would show it; empty when n < 1.
QString PrimoInizioRiga(const std::vector<DatiMovimento> &tab, int n);

// Builds the lines from the movements in the table and the carry-over in memory.
ElencoMovimenti CostruisciElenco(const Modulo &m, VarianteElenco variante, const FiltroElenco &filtro = {});

// An amount field: formatted, padded on the left to `larghezza`, never cut.
QString CampoImporto(double valore, const QString &maschera, int larghezza);
// Two amount texts side by side, each right-aligned in `larghezza` columns with no blank between the
// columns. While both fit, the columns are as laid out, touching or not; once either runs past its
// columns, one blank stays between the two so they never read as one number.
QString DueImporti(const QString &primo, const QString &secondo, int larghezza = 13);

// The text's leading number, as the carry-over date is tested: "31/12/2009" gives 31, blanks 0.
bool HaRiporto(const DatiRiporto &r);

}  // namespace corvalda
