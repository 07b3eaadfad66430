#pragma once
// The query over all accounts: the movements of every account that pass a group, a category
// and a causale filter within a period, sorted oldest first, with totals and balance; its print;
// and the detail of one movement chosen from its lines.
#include "archives/modulo.h"
#include "platform/core/stampante.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace corvalda {

inline const QString FiltroTutte = QStringLiteral(" Tutte");

// The window's fields as typed or chosen.
struct FiltriInterrogazione {
    QString dal, al;  // "dd/mm/yyyy"
    QString gruppo = FiltroTutte, categoria = FiltroTutte, causale = FiltroTutte;
};

// The query's lines in the list's order. A movement is kept as a compact entry (its account, the
// fields its line shows, packed: tens of bytes) and its line is written when it is shown or printed;
// the footer rows, and lines given as texts, are kept as their Windows-1252 bytes.
class RigheInterrogazione {
public:
    struct Dati;  // in reports/interrogazionevoci.h, seen only by the query's own files

    RigheInterrogazione();
    ~RigheInterrogazione();
    // A moved-from set is empty.
    RigheInterrogazione(RigheInterrogazione &&altra) noexcept;
    RigheInterrogazione &operator=(RigheInterrogazione &&altra) noexcept;

    qsizetype size() const;
    QString riga(qsizetype i) const;
    QStringList tutte() const;
    // Room enough for any movement line's bytes.
    static constexpr int LunghezzaMassima = 1024;
    // Adds a line given as text (sorted later by ordina()).
    void aggiungi(const char *byte, int lunghezza);
    void aggiungi(const QString &riga);
    // Sorts the lines by their text, as a sorted list box orders them.
    void ordina();
    // No lines, the memory kept for the next query's.
    void svuota();
    static RigheInterrogazione daTesti(const QStringList &righe);

    Dati &dati();

private:
    std::unique_ptr<Dati> d_;
};

struct EsitoInterrogazione {
    RigheInterrogazione righe;  // movement lines then the four footer rows, sorted
    int movimenti = 0;
    double totaleAvere = 0, totaleDare = 0;
};

// Walks over every account of "Conti.con" (read again), the open account put back at the end.
// The groups, categories and causali tables are those in memory.
// An earlier query's lines may be handed in: their memory is used again.
EsitoInterrogazione CaricaMovimentiFiltrati(Modulo &m, const FiltriInterrogazione &f, RigheInterrogazione riuso = {});

// What the print reads of the window at the moment it prints.
struct DatiStampaInterrogazione {
    FiltriInterrogazione filtri;
    QString dataOdierna;  // the main window's date caption
};

void IntestazioneMovimentiFiltrati(Stampante &s, const DatiStampaInterrogazione &d);
void StampaMovimentiFiltrati(Stampante &s, const RigheInterrogazione &righe, const DatiStampaInterrogazione &d);

// The fields of the movement detail window, as texts.
struct DettaglioMovimento {
    QString conto, descconto, nrmov, datop, nroper, da, an, ccau, dcau, impo, descr;
};

// The movement named by a query line (account code in its last 15 columns, number from column 20),
// read alone from that account's files; the open account is left as it is.
DettaglioMovimento LeggiDettaglioMovimento(Modulo &m, const QString &rigaScelta);

// True for a movement line, false for the footer rows.
bool RigaDiMovimento(const QString &riga);

}  // namespace corvalda
