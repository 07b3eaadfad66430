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

// The one rule of every window's and print's column of amounts: `valore` goes on the end of `riga`
// right-aligned in `larghezza` columns, never cut. Where it would touch what stands before it (it fills
// or runs past its columns, and `riga` ends in no blank), one blank keeps the two from reading as one
// and the rest of the line moves right; everywhere else the columns are as laid out. Returns `riga`.
QString &AccodaADestra(QString &riga, const QString &valore, int larghezza);
// An amount formatted with `maschera` and put on the end of `riga` by that rule.
QString &AccodaImporto(QString &riga, double valore, const QString &maschera, int larghezza);

// The text's leading number, as the carry-over date is tested: "31/12/2009" gives 31, blanks 0.
bool HaRiporto(const DatiRiporto &r);

}  // namespace corvalda
