#pragma once
// The query's entries: each movement of the list packed into 24 bytes, the descriptions kept once
// in a dictionary by writing thread, and the store of the lines that writes a line back from its
// entry when it is shown. Inside the query's files only.
#include "platform/core/riserva.h"
#include "reports/interrogazione.h"
#include "reports/interrogazionecolonne.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace corvalda::interrogazione {

constexpr int LarghezzaData = 10, LarghezzaDocumento = 8, LarghezzaDescrizione = 23, LarghezzaCausale = 12,
              LarghezzaCodice = 15;

// A movement of the list: what its line shows, packed. `campi` holds, from bit 0: the day number
// of its date (27 bits), the movement number (16), the account (11), the causale (7), then the
// Dare flag, a large amount (`importo` is then its place among the large ones) and a date that is
// not a real day written "dd/mm/yyyy" (the first bits are then its place among those).
struct Voce {
    uint64_t campi;
    int32_t importo;       // cents as shown
    uint32_t descrizione;  // writing thread (2 bits) and place in its dictionary
    uint64_t documento;    // the document column's eight bytes
};
static_assert(sizeof(Voce) == 24);
static_assert(Limiti::Conti < 2048 && Limiti::Causali < 128);

namespace Bit {
constexpr int Numero = 27, Conto = 43, Causale = 54, Dare = 61, Grande = 62, Irregolare = 63;
constexpr uint64_t Data = (uint64_t(1) << Numero) - 1;
constexpr int Filo = 30;  // of `descrizione`
}  // namespace Bit

inline uint32_t primiBit(const Voce &v) { return uint32_t(v.campi & Bit::Data); }
inline int16_t numeroDi(const Voce &v) { return int16_t(uint16_t(v.campi >> Bit::Numero)); }
inline uint32_t contoDi(const Voce &v) { return uint32_t(v.campi >> Bit::Conto) & 0x7FF; }
inline uint32_t causaleDi(const Voce &v) { return uint32_t(v.campi >> Bit::Causale) & 0x7F; }
inline bool dareDi(const Voce &v) { return (v.campi >> Bit::Dare) & 1; }
inline bool grande(const Voce &v) { return (v.campi >> Bit::Grande) & 1; }
inline bool irregolare(const Voce &v) { return (v.campi >> Bit::Irregolare) & 1; }

// The longest movement line: the fixed columns and an amount of every digit a double can have.
static_assert(RigheInterrogazione::LunghezzaMassima >= 128 + MascheraImporto::Massimo);

struct DataIrregolare {
    int32_t giorno;
    std::array<char, LarghezzaData> testo;
};

// The descriptions one writing thread has met, each kept once: the same few texts recur across
// thousands of movements.
class Dizionario {
public:
    uint32_t indice(const char *t) {
        if (size_t(quanti_ + 1) * 2 > tabella_.size()) cresci();
        const size_t maschera = tabella_.size() - 1;
        for (size_t h = hash(t) & maschera;; h = (h + 1) & maschera) {
            const uint32_t e = tabella_[h];
            if (e == 0) {
                testi_.insert(testi_.end(), t, t + LarghezzaDescrizione);
                tabella_[h] = ++quanti_;
                return quanti_ - 1;
            }
            if (std::memcmp(testo(e - 1), t, LarghezzaDescrizione) == 0) return e - 1;
        }
    }
    const char *testo(uint32_t i) const { return testi_.data() + size_t(i) * LarghezzaDescrizione; }
    void svuota() {
        testi_.clear();
        std::fill(tabella_.begin(), tabella_.end(), 0u);
        quanti_ = 0;
    }

private:
    static size_t hash(const char *t) {
        uint64_t a, b, c = 0;
        std::memcpy(&a, t, 8);
        std::memcpy(&b, t + 8, 8);
        std::memcpy(&c, t + 16, 7);
        uint64_t h = a * 0x9E3779B97F4A7C15ULL ^ std::rotl(b * 0xC2B2AE3D27D4EB4FULL, 21) ^ std::rotl(c * 0x165667B19E3779F9ULL, 42);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        return size_t(h);
    }
    void cresci() {
        if (quanti_ >= (1u << Bit::Filo) - 1) throw std::bad_alloc();
        tabella_.assign(std::max<size_t>(1024, tabella_.size() * 2), 0u);
        const size_t maschera = tabella_.size() - 1;
        for (uint32_t i = 0; i < quanti_; ++i) {
            size_t h = hash(testo(i)) & maschera;
            while (tabella_[h] != 0) h = (h + 1) & maschera;
            tabella_[h] = i + 1;
        }
    }
    std::vector<char> testi_;
    std::vector<uint32_t> tabella_;  // place + 1 by hash; 0 is free
    uint32_t quanti_ = 0;
};

// The query's lines: the movements' entries and what they point to, and the lines given as texts.
struct Voci {
    // The movements' entries, in the order they were made; `ordine` lists them in the lines' order.
    Riserva<Voce> riservaVoci;
    Voce *voci = nullptr;
    size_t numVoci = 0;
    Riserva<uint64_t> ordine;  // the sort's words, then the places packed at its start
    bool ordinate = false;
    // What the entries point to, copied at the query so the lines never change after it.
    std::vector<std::array<char, LarghezzaCodice>> codici;  // by account
    std::array<std::array<char, LarghezzaCausale>, 128> causali{};  // by causale; 0 is none
    std::vector<Dizionario> descrizioni;  // by writing thread
    std::vector<DataIrregolare> dateIrregolari;
    std::vector<double> importiGrandi;
    std::mutex rari;  // the two above, written from the threads
    MascheraImporto maschera{MascheraImporti};
    // Lines given as texts: their bytes, and the row each takes (ascending).
    std::vector<char> testi;
    std::vector<std::pair<size_t, size_t>> righeTesto;  // start and length in `testi`
    std::vector<qsizetype> postiTesti;
    // Places in the order of the causali's and accounts' texts, for the sort.
    std::array<uint8_t, 128> rangoCausale{};
    std::vector<uint16_t> rangoCodice;

    Voci() { nessunaCausale(); }
    // A movement whose causale is not in the table shows blanks there.
    void nessunaCausale() {
        for (auto &c : causali) c.fill(' ');
    }

    void riserva(size_t n) {
        riservaVoci.riserva(n);
        voci = riservaVoci.dati();
    }
    void svuota() {
        numVoci = 0;
        ordinate = false;
        codici.clear();
        nessunaCausale();
        for (auto &d : descrizioni) d.svuota();
        dateIrregolari.clear();
        importiGrandi.clear();
        testi.clear();
        righeTesto.clear();
        postiTesti.clear();
    }

    int32_t giorno(const Voce &v) const {
        return irregolare(v) ? dateIrregolari[primiBit(v)].giorno : int32_t(primiBit(v));
    }
    char *scriviData(const Voce &v, char *p) const {
        if (!irregolare(v)) return scriviGiorno(int32_t(primiBit(v)), p);
        std::memcpy(p, dateIrregolari[primiBit(v)].testo.data(), LarghezzaData);
        return p + LarghezzaData;
    }
    // The amount's text; `out` holds MascheraImporto::Massimo bytes.
    int scriviImporto(const Voce &v, char *out) const {
        return grande(v) ? maschera.scrivi(importiGrandi[uint32_t(v.importo)], out) : scriviCentesimi(v.importo, out);
    }
    const char *descrizione(const Voce &v) const {
        return descrizioni[v.descrizione >> Bit::Filo].testo(v.descrizione & ((1u << Bit::Filo) - 1));
    }
    // The line: day number, date, number, Avere and Dare, causale, document, description, account.
    char *scriviMovimento(const Voce &v, char *p) const;
    // The k-th movement line in the list's order.
    int byteMovimento(size_t k, char *out) const {
        return int(scriviMovimento(voci[ordinate ? posto(k) : k], out) - out);
    }

    // The k-th entry in the lines' order, once the words are sorted and packed down to places.
    uint32_t posto(size_t k) const {
        uint32_t i;
        std::memcpy(&i, reinterpret_cast<const char *>(ordine.dati()) + k * sizeof(uint32_t), sizeof i);
        return i;
    }

    // The sort (in interrogazioneordine.cpp): the entries by their lines, then the text lines among them.
    void ordinaVoci();
    void ordinaTesti();
    // Two movements of the same day number in the order of their lines, column by column.
    int confronta(const Voce &a, const Voce &b) const;
    void ordinaGiorno(uint64_t *parole, size_t n, std::vector<uint64_t> &appoggio) const;
};

}  // namespace corvalda::interrogazione

namespace corvalda {

struct RigheInterrogazione::Dati : interrogazione::Voci {};

}  // namespace corvalda
