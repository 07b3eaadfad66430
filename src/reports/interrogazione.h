#pragma once
// The query over all accounts: the movements of every account that pass a group, a category
// and a causale filter within a period, sorted oldest first, with totals and balance; its print;
// and the detail of one movement chosen from its lines.
#include "archives/modulo.h"
#include "platform/core/stampante.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace corvalda {

inline const QString FiltroTutte = QStringLiteral(" Tutte");

// The window's fields as typed or chosen.
struct FiltriInterrogazione {
    QString dal, al;  // "dd/mm/yyyy"
    QString gruppo = FiltroTutte, categoria = FiltroTutte, causale = FiltroTutte;
};

// The query's lines in the list's order, kept as their Windows-1252 bytes in one block: a million
// lines stay a little over a hundred megabytes, and the list shows them through a model.
class RigheInterrogazione {
public:
    qsizetype size() const { return qsizetype(voci_.size()); }
    QString riga(qsizetype i) const;
    QStringList tutte() const;
    // Adds a line (sorted later by ordina()).
    void aggiungi(const char *byte, int lunghezza);
    void aggiungi(const QString &riga);
    // Sorts the lines by their text, as a sorted list box orders them.
    void ordina();
    void riserva(qsizetype righe, qsizetype byte);
    static RigheInterrogazione daTesti(const QStringList &righe);

private:
    // The first 24 bytes as three big-endian words: most comparisons end there, without
    // reaching the text block.
    struct Voce {
        uint64_t testa[3];
        uint32_t inizio;
        uint16_t lunghezza;
        bool alto;  // a byte above 0x7F in the first 24: its character order is not its byte order
    };
    std::vector<char> testo_;
    std::vector<Voce> voci_;
};

struct EsitoInterrogazione {
    RigheInterrogazione righe;  // movement lines then the four footer rows, sorted
    int movimenti = 0;
    double totaleAvere = 0, totaleDare = 0;
};

// Walks over every account of "Conti.con" (read again), the open account put back at the end.
// The groups, categories and causali tables are those in memory.
EsitoInterrogazione CaricaMovimentiFiltrati(Modulo &m, const FiltriInterrogazione &f);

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
