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

// Memory of many megabytes in huge pages where the system has them: a million lines then cost a
// few page faults, not tens of thousands. Smaller requests are plain allocations.
void *MemoriaGrande(size_t byte);
void LiberaMemoriaGrande(void *p, size_t byte);

// Frees a block of MemoriaGrande, and knows its size.
struct LiberaBlocco {
    size_t byte = 0;
    void operator()(char *p) const { LiberaMemoriaGrande(p, byte); }
};

template <class T>
struct AllocatoreGrande {
    using value_type = T;
    AllocatoreGrande() = default;
    template <class U>
    AllocatoreGrande(const AllocatoreGrande<U> &) {}
    T *allocate(size_t n) { return static_cast<T *>(MemoriaGrande(n * sizeof(T))); }
    void deallocate(T *p, size_t n) { LiberaMemoriaGrande(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const AllocatoreGrande<U> &) const { return true; }
};

// The query's lines in the list's order, kept as their Windows-1252 bytes in large blocks: a million
// lines stay a little over a hundred megabytes, and the list shows them through a model.
class RigheInterrogazione {
public:
    RigheInterrogazione() = default;
    // A moved-from set is empty: it must not keep writing into a block it gave away.
    RigheInterrogazione(RigheInterrogazione &&altra) noexcept { *this = std::move(altra); }
    RigheInterrogazione &operator=(RigheInterrogazione &&altra) noexcept {
        pieni_ = std::move(altra.pieni_);
        corrente_ = std::move(altra.corrente_);
        scorta_ = std::move(altra.scorta_);
        libero_ = std::exchange(altra.libero_, nullptr);
        resto_ = std::exchange(altra.resto_, 0);
        voci_ = std::move(altra.voci_);
        altra.pieni_.clear();
        altra.scorta_.clear();
        altra.voci_.clear();
        return *this;
    }

    qsizetype size() const { return qsizetype(voci_.size()); }
    QString riga(qsizetype i) const;
    QStringList tutte() const;
    // Adds a line (sorted later by ordina()).
    void aggiungi(const char *byte, int lunghezza);
    void aggiungi(const QString &riga);
    // Room for a line of up to `massimo` bytes, written in place, then added by aggiungiScritta().
    char *spazio(int massimo);
    void aggiungiScritta(int lunghezza);
    // Sorts the lines by their text, as a sorted list box orders them.
    void ordina();
    void riserva(qsizetype righe);
    // No lines, the memory kept for the next query's.
    void svuota();
    // Lines written apart (on other threads) and brought together: the free blocks are shared out,
    // taken back with the lines' texts, and the lines' entries moved here.
    std::vector<RigheInterrogazione> dividiBlocchi(int parti);
    void prendiBlocchi(RigheInterrogazione &&da);
    void accodaVoci(RigheInterrogazione &da);
    static RigheInterrogazione daTesti(const QStringList &righe);

private:
    // The places in the text order of the first 24 bytes' characters, as three big-endian words:
    // most comparisons end there, without reaching the text.
    struct Voce {
        uint64_t testa[3];
        const char *testo;
        uint16_t lunghezza;
    };
    using Blocco = std::unique_ptr<char[], LiberaBlocco>;
    std::vector<Blocco> pieni_;   // holding lines
    Blocco corrente_;             // being filled, from libero_ on
    std::vector<Blocco> scorta_;  // from an earlier query, free
    char *libero_ = nullptr;
    size_t resto_ = 0;
    std::vector<Voce, AllocatoreGrande<Voce>> voci_;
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
