#include "reports/interrogazione.h"

#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/filerecord.h"
#include "archives/righe.h"
#include "platform/core/fili.h"
#include "platform/core/riserva.h"
#include "reports/pagina.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <numeric>
#include <thread>
#include <unordered_map>

namespace corvalda {

namespace {

const QString MascheraImporti = QStringLiteral("##,###,##0.00");

// --- Bytes and their order ---

// Two byte texts in the order of a sorted list box, the one the ledger lists use.
int confrontaTesti(const char *a, int la, const char *b, int lb) {
    return ConfrontaRighe(QByteArrayView(a, la), QByteArrayView(b, lb));
}

// A stored field as the program reads it (up to its first zero byte), blank-padded to `larghezza`.
char *campoFisso(char *r, const char *byte, int campo, int larghezza) {
    int n = 0;
    while (n < campo && n < larghezza && byte[n] != '\0') ++n;
    std::memcpy(r, byte, size_t(n));
    std::memset(r + n, ' ', size_t(larghezza - n));
    return r + larghezza;
}

// As "%04d": the number zero-filled to four places, its sign counted among them.
char *quattroCifre(char *p, int n) {
    char cifre[8];
    const bool meno = n < 0;
    const int quante = int(std::to_chars(cifre, cifre + sizeof cifre, meno ? -n : n).ptr - cifre);
    if (meno) *p++ = '-';
    for (int k = quante + int(meno); k < 4; ++k) *p++ = '0';
    std::memcpy(p, cifre, size_t(quante));
    return p + quante;
}

char *blanchi(char *r, int quanti) {
    std::memset(r, ' ', size_t(quanti));
    return r + quanti;
}

// Each movement number's place in the text order of its column followed by a blank: the column is
// at most six characters of blank, '-' and digits, read as a number in base 12.
const std::array<uint32_t, 65536> &codiciNumero() {
    static const auto codici = [] {
        std::array<uint32_t, 65536> t{};
        for (int n = -32768; n <= 32767; ++n) {
            char testo[8];
            const int l = int(quattroCifre(testo, n) - testo);
            uint32_t c = 0;
            for (int k = 0; k < 6; ++k) c = c * 12 + (k >= l ? 0u : testo[k] == '-' ? 1u : uint32_t(testo[k] - '0') + 2);
            t[size_t(uint16_t(int16_t(n)))] = c;
        }
        return t;
    }();
    return codici;
}

// --- Amounts ---

// The amount in cents as the query's mask shows it, read straight from the double when it is
// clearly away from half a cent and well within an entry; otherwise false.
bool centesimiRapidi(double x, int32_t &c) {
    if (!(std::fabs(x) < 1e7)) return false;
    const double r = x * 100.0;
    // Rounded to the nearest integer, ties to even, as nearbyint does: |r| < 1e9 lies far below 2^51.
    constexpr double Magico = 6755399441055744.0;  // 1.5 x 2^52
    const double k = (r + Magico) - Magico;
    // The mask rounds the amount's 15 significant digits: they lie within 1e-5 of r here.
    if (std::fabs(r - k) >= 0.499) return false;
    c = int32_t(k);
    return true;
}

// Cents as the mask "##,###,##0.00" writes them: "." between thousands, "," before two decimals.
int scriviCentesimi(int64_t c, char *out) {
    char *p = out;
    const uint64_t m = c < 0 ? 0 - uint64_t(c) : uint64_t(c);
    if (c < 0) *p++ = '-';
    char cifre[24];
    const int n = int(std::to_chars(cifre, cifre + sizeof cifre, m / 100).ptr - cifre);
    for (int i = 0; i < n; ++i) {
        *p++ = cifre[i];
        const int posto = n - 1 - i;
        if (posto > 0 && posto % 3 == 0) *p++ = '.';
    }
    *p++ = ',';
    *p++ = char('0' + m % 100 / 10);
    *p++ = char('0' + m % 10);
    return int(p - out);
}

int lunghezzaCentesimi(int64_t c) {
    static constexpr uint64_t Potenze[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                                           100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL,
                                           1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
                                           1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
                                           1000000000000000000ULL, 10000000000000000000ULL};
    const uint64_t intera = (c < 0 ? 0 - uint64_t(c) : uint64_t(c)) / 100;
    // The integer part's digits, at least one: guessed from its bit length, at most one too few.
    const int stima = (std::bit_width(intera | 1) * 1233) >> 12;
    const int n = std::max(1, stima + int(intera >= Potenze[stima]));
    return int(c < 0) + n + (n - 1) / 3 + 3;
}

// The blanks before the amount's text in the two 13-column amount fields (Avere, then Dare).
int blanchiImporto(bool dare, int cifre) { return (dare ? 13 : 0) + std::max(0, 13 - cifre); }

// --- Entries ---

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

uint32_t primiBit(const Voce &v) { return uint32_t(v.campi & Bit::Data); }
int16_t numeroDi(const Voce &v) { return int16_t(uint16_t(v.campi >> Bit::Numero)); }
uint32_t contoDi(const Voce &v) { return uint32_t(v.campi >> Bit::Conto) & 0x7FF; }
uint32_t causaleDi(const Voce &v) { return uint32_t(v.campi >> Bit::Causale) & 0x7F; }
bool dareDi(const Voce &v) { return (v.campi >> Bit::Dare) & 1; }
bool grande(const Voce &v) { return (v.campi >> Bit::Grande) & 1; }
bool irregolare(const Voce &v) { return (v.campi >> Bit::Irregolare) & 1; }

int giorniPrima(int mese, int anno) { return GiorniPrimaDelMese[mese - 1] + (mese >= 3 && AnnoBisestile(anno) ? 1 : 0); }

// The day number of a real day written "dd/mm/yyyy", as NumeroGiornoRapido reads it; -1 for
// anything else. Only these are kept as their day number: it gives back their text.
int32_t giornoReale(const Testo<10> &data) {
    int giorno, mese, anno;
    if (!PartiDataFissa(data, giorno, mese, anno) || mese < 1 || mese > 12 || giorno < 1 || giorno > GiorniDelMese(mese, anno))
        return -1;
    return 366 * anno + giorniPrima(mese, anno) + giorno;
}

// "dd/mm/yyyy" of a day number given by giornoReale.
char *scriviGiorno(int32_t g, char *p) {
    const int anno = (g - 1) / 366, nellAnno = g - 366 * anno;
    int mese = 12;
    while (giorniPrima(mese, anno) >= nellAnno) --mese;
    const int giorno = nellAnno - giorniPrima(mese, anno);
    *p++ = char('0' + giorno / 10), *p++ = char('0' + giorno % 10), *p++ = '/';
    *p++ = char('0' + mese / 10), *p++ = char('0' + mese % 10), *p++ = '/';
    *p++ = char('0' + anno / 1000), *p++ = char('0' + anno / 100 % 10), *p++ = char('0' + anno / 10 % 10);
    *p++ = char('0' + anno % 10);
    return p;
}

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

// The sort's steps share out their work among up to this many threads.
constexpr unsigned MassimoFiliOrdine = 8;

// Sorts words ascending: a counting pass on the eight highest bits that differ among them, through
// `appoggio`, then each group on its own. Small and very large sets go straight to a sort.
void ordinaParole(uint64_t *p, size_t n, int bitBassi, std::vector<uint64_t> &appoggio) {
    if (n < 256 || n > (size_t(1) << 16)) {
        std::sort(p, p + n);
        return;
    }
    uint64_t tutti = 0, comuni = ~uint64_t(0);
    for (size_t k = 0; k < n; ++k) tutti |= p[k], comuni &= p[k];
    const uint64_t diversi = (tutti ^ comuni) >> bitBassi;
    if (diversi == 0) {
        std::sort(p, p + n);
        return;
    }
    const int spostamento = std::max(bitBassi, bitBassi + int(std::bit_width(diversi)) - 8);
    std::array<uint32_t, 257> inizio{};
    for (size_t k = 0; k < n; ++k) ++inizio[((p[k] >> spostamento) & 0xFF) + 1];
    for (size_t b = 1; b < inizio.size(); ++b) inizio[b] += inizio[b - 1];
    appoggio.resize(n);
    std::array<uint32_t, 256> prossimo;
    std::copy(inizio.begin(), inizio.end() - 1, prossimo.begin());
    for (size_t k = 0; k < n; ++k) appoggio[prossimo[(p[k] >> spostamento) & 0xFF]++] = p[k];
    for (size_t b = 0; b < 256; ++b) std::sort(appoggio.begin() + inizio[b], appoggio.begin() + inizio[b + 1]);
    std::copy(appoggio.begin(), appoggio.begin() + ptrdiff_t(n), p);
}

}  // namespace

struct RigheInterrogazione::Dati {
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

    Dati() { nessunaCausale(); }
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
    char *scriviMovimento(const Voce &v, char *p) const {
        p = std::to_chars(p, p + 16, giorno(v)).ptr;
        p = blanchi(p, 2);
        p = scriviData(v, p);
        *p++ = ' ';
        p = quattroCifre(p, numeroDi(v));
        *p++ = ' ';
        // The amount right-aligned in 13 columns, never cut.
        char testo[MascheraImporto::Massimo];
        const int cifre = scriviImporto(v, testo);
        const bool dare = dareDi(v);
        if (dare) p = blanchi(p, 13);
        if (cifre < 13) p = blanchi(p, 13 - cifre);
        std::memcpy(p, testo, size_t(cifre));
        p += cifre;
        if (!dare) p = blanchi(p, 13);
        *p++ = ' ';
        std::memcpy(p, causali[causaleDi(v)].data(), LarghezzaCausale);
        p += LarghezzaCausale;
        *p++ = '-';
        std::memcpy(p, &v.documento, LarghezzaDocumento);
        p += LarghezzaDocumento;
        std::memcpy(p, descrizione(v), LarghezzaDescrizione);
        p += LarghezzaDescrizione;
        std::memcpy(p, codici[contoDi(v)].data(), LarghezzaCodice);
        return p + LarghezzaCodice;
    }
    // The k-th movement line in the list's order.
    int byteMovimento(size_t k, char *out) const {
        return int(scriviMovimento(voci[ordinate ? posto(k) : k], out) - out);
    }

    // Two movements of the same day number in the order of their lines, column by column.
    int confronta(const Voce &a, const Voce &b) const {
        // Real days of one day number are one date; another text for the same number compares.
        if (irregolare(a) || irregolare(b)) {
            char x[LarghezzaData], y[LarghezzaData];
            scriviData(a, x), scriviData(b, y);
            if (const int r = confrontaTesti(x, LarghezzaData, y, LarghezzaData)) return r;
        }
        if (numeroDi(a) != numeroDi(b)) {
            const auto &codice = codiciNumero();
            return codice[uint16_t(numeroDi(a))] < codice[uint16_t(numeroDi(b))] ? -1 : 1;
        }
        char x[MascheraImporto::Massimo], y[MascheraImporto::Massimo];
        const int lx = scriviImporto(a, x), ly = scriviImporto(b, y);
        // More blanks before the amount come first; then the amounts' texts, each followed by a blank.
        const int bx = blanchiImporto(dareDi(a), lx), by = blanchiImporto(dareDi(b), ly);
        if (bx != by) return bx > by ? -1 : 1;
        if (const int r = confrontaTesti(x, lx, y, ly)) return r;
        if (rangoCausale[causaleDi(a)] != rangoCausale[causaleDi(b)])
            return rangoCausale[causaleDi(a)] < rangoCausale[causaleDi(b)] ? -1 : 1;
        if (a.documento != b.documento) {
            const int r = confrontaTesti(reinterpret_cast<const char *>(&a.documento), LarghezzaDocumento,
                                         reinterpret_cast<const char *>(&b.documento), LarghezzaDocumento);
            if (r) return r;
        }
        if (a.descrizione != b.descrizione)
            if (const int r = confrontaTesti(descrizione(a), LarghezzaDescrizione, descrizione(b), LarghezzaDescrizione)) return r;
        const uint16_t ca = rangoCodice[contoDi(a)], cb = rangoCodice[contoDi(b)];
        return ca < cb ? -1 : ca > cb ? 1 : 0;
    }

    // A key that orders a day's movements as their lines up to the amount, when all are real days
    // and every amount takes at most 12 columns: the number's place, the blanks before the
    // amount, its sign, its cents.
    static uint64_t chiave(const Voce &v, int lunghezza, const uint32_t *codiceNumero) {
        const int64_t c = v.importo;
        const uint64_t blanchi = uint64_t(31 - blanchiImporto(dareDi(v), lunghezza));
        return uint64_t(codiceNumero[uint16_t(numeroDi(v))]) << 36 | blanchi << 31 | uint64_t(c >= 0) << 30 |
               uint64_t(c < 0 ? -c : c);
    }
    static uint64_t chiave(const Voce &v) { return chiave(v, lunghezzaCentesimi(v.importo), codiciNumero().data()); }

    // The sort's word for an entry: its key's leading part (the number's place, the blanks before
    // the amount, its sign), the cents' bit length and the seven bits after their leading one, then
    // its place. A day with a word that stands for no key is sorted by whole lines.
    static constexpr int BitPosto = 24;
    static constexpr uint64_t MascheraPosto = (uint64_t(1) << BitPosto) - 1;
    static_assert(uint64_t(Limiti::Conti) * Limiti::Movimenti <= MascheraPosto + 1);
    static constexpr uint64_t SenzaChiave = (uint64_t(1) << (64 - BitPosto)) - 1;  // above every key's
    static uint64_t parola(const Voce &v, uint32_t i, const uint32_t *codiceNumero) {
        const int lunghezza = lunghezzaCentesimi(v.importo);
        if (irregolare(v) || grande(v) || lunghezza > 12) return SenzaChiave << BitPosto | i;
        const uint64_t k = chiave(v, lunghezza, codiceNumero);
        const uint32_t c = uint32_t(k) & ((1u << 30) - 1);
        const int l = 32 - std::countl_zero(c);
        const uint32_t cifre = (l > 8 ? c >> (l - 8) : c << (8 - l)) & 0x7F;
        return ((k >> 30) << 12 | uint64_t(l) << 7 | cifre) << BitPosto | i;
    }
    // The k-th entry in the lines' order, once the words are sorted and packed down to places.
    uint32_t posto(size_t k) const {
        uint32_t i;
        std::memcpy(&i, reinterpret_cast<const char *>(ordine.dati()) + k * sizeof(uint32_t), sizeof i);
        return i;
    }
    void ordinaGiorno(uint64_t *parole, size_t n, std::vector<uint64_t> &appoggio) const;
    void ordinaVoci();
    void ordinaTesti();
};

void RigheInterrogazione::Dati::ordinaGiorno(uint64_t *parole, size_t n, std::vector<uint64_t> &appoggio) const {
    if (n < 2) return;
    const auto voce = [this](uint64_t w) -> const Voce & { return voci[w & MascheraPosto]; };
    if (std::any_of(parole, parole + n, [](uint64_t w) { return w >> BitPosto == SenzaChiave; })) {
        for (size_t k = 0; k < n; ++k) parole[k] &= MascheraPosto;
        std::sort(parole, parole + n, [&](uint64_t x, uint64_t y) { return confronta(voce(x), voce(y)) < 0; });
        return;
    }
    ordinaParole(parole, n, BitPosto, appoggio);
    // Equal leading parts: the whole key, then the rest of the line decides.
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && parole[j] >> BitPosto == parole[i] >> BitPosto) ++j;
        if (j - i > 1)
            std::sort(parole + i, parole + j, [&](uint64_t x, uint64_t y) {
                const Voce &a = voce(x), &b = voce(y);
                const uint64_t ca = chiave(a), cb = chiave(b);
                return ca != cb ? ca < cb : confronta(a, b) < 0;
            });
        i = j;
    }
}

// Long: one counting sort by day, whose steps share the counts and each thread's slice of the entries.
void RigheInterrogazione::Dati::ordinaVoci() {
    const size_t n = numVoci;
    ordinate = false;
    if (n == 0) return;
    // The causali's and accounts' texts in order, for the columns that decide only between equals.
    const auto ranghi = [](auto &rango, const auto &testi, size_t quanti) {
        std::vector<uint32_t> ordine(quanti);
        std::iota(ordine.begin(), ordine.end(), 0u);
        const auto confronto = [&](uint32_t x, uint32_t y) {
            return confrontaTesti(testi[x].data(), int(testi[x].size()), testi[y].data(), int(testi[y].size()));
        };
        std::sort(ordine.begin(), ordine.end(), [&](uint32_t x, uint32_t y) { return confronto(x, y) < 0; });
        for (size_t k = 0; k < quanti; ++k)
            rango[ordine[k]] = decltype(+rango[0])(k > 0 && confronto(ordine[k - 1], ordine[k]) == 0 ? rango[ordine[k - 1]] : k);
    };
    ranghi(rangoCausale, causali, causali.size());
    rangoCodice.assign(codici.size(), 0);
    ranghi(rangoCodice, codici, codici.size());

    // Lines of one day number share their start up to the date: each day is a bucket, the buckets
    // in the order of their day's text. The entries stay where they are: their places are
    // counted and dealt out by day, a slice of the entries to each thread, then each day sorted.
    ordine.riserva(n);
    uint64_t *const parole = ordine.dati();
    const unsigned fili = n < 50000 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, MassimoFiliOrdine);
    const auto taglio = [&](unsigned t) { return n * t / fili; };
    std::vector<std::pair<int32_t, int32_t>> estremi(fili);
    suFili(fili, [&](unsigned t) {
        int32_t basso = std::numeric_limits<int32_t>::max(), alto = std::numeric_limits<int32_t>::min();
        for (size_t i = taglio(t); i < taglio(t + 1); ++i) {
            const int32_t g = giorno(voci[i]);
            basso = std::min(basso, g), alto = std::max(alto, g);
        }
        estremi[t] = {basso, alto};
    });
    int32_t primo = std::numeric_limits<int32_t>::max(), ultimo = std::numeric_limits<int32_t>::min();
    for (const auto &[basso, alto] : estremi) primo = std::min(primo, basso), ultimo = std::max(ultimo, alto);
    // Days far apart (dates of every century) go through a table of the days met instead.
    const uint64_t ampiezza = uint64_t(int64_t(ultimo) - primo) + 1;
    const bool denso = ampiezza <= (uint64_t(1) << 20);
    std::vector<int32_t> giorni;                   // the days met
    std::vector<std::vector<uint32_t>> conteggi;   // by thread, by day (dense) or by place in `giorni`
    std::unordered_map<int32_t, uint32_t> posto;   // day -> place in `giorni`, when not dense
    const auto indice = [&](int32_t g) { return denso ? size_t(g - primo) : size_t(posto.find(g)->second); };
    if (denso) {
        conteggi.assign(fili, std::vector<uint32_t>(size_t(ampiezza), 0));
        suFili(fili, [&](unsigned t) {
            for (size_t i = taglio(t); i < taglio(t + 1); ++i) ++conteggi[t][size_t(giorno(voci[i]) - primo)];
        });
        for (size_t k = 0; k < ampiezza; ++k)
            for (unsigned t = 0; t < fili; ++t)
                if (conteggi[t][k] != 0) {
                    giorni.push_back(int32_t(primo + int64_t(k)));
                    break;
                }
    } else {
        conteggi.assign(fili, {});
        for (size_t i = 0; i < n; ++i) {
            const auto [it, nuovo] = posto.try_emplace(giorno(voci[i]), uint32_t(giorni.size()));
            if (nuovo) giorni.push_back(it->first);
        }
        for (auto &c : conteggi) c.assign(giorni.size(), 0);
        for (unsigned t = 0; t < fili; ++t)
            for (size_t i = taglio(t); i < taglio(t + 1); ++i) ++conteggi[t][posto.find(giorno(voci[i]))->second];
    }
    std::vector<uint32_t> sequenza(giorni.size());
    std::iota(sequenza.begin(), sequenza.end(), 0u);
    {
        std::vector<std::array<char, 12>> testo(giorni.size());
        std::vector<int> lunghezza(giorni.size());
        for (size_t b = 0; b < giorni.size(); ++b)
            lunghezza[b] = int(std::to_chars(testo[b].data(), testo[b].data() + 12, giorni[b]).ptr - testo[b].data());
        std::sort(sequenza.begin(), sequenza.end(), [&](uint32_t x, uint32_t y) {
            return confrontaTesti(testo[x].data(), lunghezza[x], testo[y].data(), lunghezza[y]) < 0;
        });
    }
    // Each thread's count of a day becomes where its entries of that day go.
    std::vector<size_t> confini{0};
    for (const uint32_t b : sequenza) {
        size_t posizione = confini.back();
        const size_t k = indice(giorni[b]);
        for (unsigned t = 0; t < fili; ++t) {
            const uint32_t c = conteggi[t][k];
            conteggi[t][k] = uint32_t(posizione);
            posizione += c;
        }
        confini.push_back(posizione);
    }
    // Each thread deals its words out through a line's worth of room for each day, so the memory
    // is written a whole line at a time rather than a word here and there.
    constexpr size_t Riga = 8;
    const bool aRighe = giorni.size() <= 16384;
    std::vector<uint32_t> ordinale;  // place in `giorni` by dense index
    if (aRighe && denso) {
        ordinale.assign(size_t(ampiezza), 0);
        for (size_t b = 0; b < giorni.size(); ++b) ordinale[indice(giorni[b])] = uint32_t(b);
    }
    const uint32_t *const codiceNumero = codiciNumero().data();
    suFili(fili, [&](unsigned t) {
        std::vector<uint32_t> &prossimo = conteggi[t];
        if (!aRighe) {
            for (size_t i = taglio(t); i < taglio(t + 1); ++i)
                parole[prossimo[indice(giorno(voci[i]))]++] = parola(voci[i], uint32_t(i), codiceNumero);
            return;
        }
        std::vector<std::array<uint64_t, Riga>> righe(giorni.size());
        std::vector<uint8_t> pieni(giorni.size(), 0);
        for (size_t i = taglio(t); i < taglio(t + 1); ++i) {
            const size_t k = indice(giorno(voci[i]));
            const size_t b = denso ? ordinale[k] : k;
            righe[b][pieni[b]] = parola(voci[i], uint32_t(i), codiceNumero);
            if (++pieni[b] == Riga) {
                std::memcpy(parole + prossimo[k], righe[b].data(), sizeof righe[b]);
                prossimo[k] += Riga;
                pieni[b] = 0;
            }
        }
        for (size_t b = 0; b < giorni.size(); ++b)
            if (pieni[b]) std::memcpy(parole + prossimo[indice(giorni[b])], righe[b].data(), pieni[b] * sizeof(uint64_t));
    });
    std::array<std::vector<uint64_t>, MassimoFiliOrdine> appoggi;
    ParallelamentePerParti(confini, fili, [&](size_t parte, size_t da, size_t a) { ordinaGiorno(parole + da, a - da, appoggi[parte]); });
    // The places packed down over the words, front to back: each lands where its word was read.
    char *const base = reinterpret_cast<char *>(parole);
    for (size_t k = 0; k < n; ++k) {
        uint64_t w;
        std::memcpy(&w, base + k * sizeof w, sizeof w);
        const uint32_t i = uint32_t(w & MascheraPosto);
        std::memcpy(base + k * sizeof i, &i, sizeof i);
    }
    ordine.lasciaDopo(n * sizeof(uint32_t));
    ordinate = true;
}

void RigheInterrogazione::Dati::ordinaTesti() {
    const auto testo = [this](const std::pair<size_t, size_t> &r) { return testi.data() + r.first; };
    std::sort(righeTesto.begin(), righeTesto.end(), [&](const auto &x, const auto &y) {
        return confrontaTesti(testo(x), int(x.second), testo(y), int(y.second)) < 0;
    });
    // Each text line goes after the movements whose lines come before it.
    postiTesti.resize(righeTesto.size());
    char riga[RigheInterrogazione::LunghezzaMassima];
    size_t da = 0;
    for (size_t j = 0; j < righeTesto.size(); ++j) {
        const auto &r = righeTesto[j];
        size_t basso = da, alto = numVoci;
        while (basso < alto) {
            const size_t mezzo = basso + (alto - basso) / 2;
            if (confrontaTesti(riga, byteMovimento(mezzo, riga), testo(r), int(r.second)) < 0) basso = mezzo + 1;
            else alto = mezzo;
        }
        da = basso;
        postiTesti[j] = qsizetype(basso + j);
    }
}

// --- Lines ---

RigheInterrogazione::RigheInterrogazione() = default;
RigheInterrogazione::~RigheInterrogazione() = default;
RigheInterrogazione::RigheInterrogazione(RigheInterrogazione &&altra) noexcept : d_(std::move(altra.d_)) {}
RigheInterrogazione &RigheInterrogazione::operator=(RigheInterrogazione &&altra) noexcept {
    d_ = std::move(altra.d_);
    return *this;
}

RigheInterrogazione::Dati &RigheInterrogazione::dati() {
    if (!d_) d_ = std::make_unique<Dati>();
    return *d_;
}

qsizetype RigheInterrogazione::size() const {
    return d_ ? qsizetype(d_->numVoci + d_->righeTesto.size()) : 0;
}

QString RigheInterrogazione::riga(qsizetype i) const {
    const Dati &d = *d_;
    // The text lines' rows are few and ascending; the rows between them are the entries in order.
    const auto it = std::lower_bound(d.postiTesti.begin(), d.postiTesti.end(), i);
    const size_t j = size_t(it - d.postiTesti.begin());
    const char *b;
    int n;
    char riga[LunghezzaMassima];
    if (it != d.postiTesti.end() && *it == i) {
        b = d.testi.data() + d.righeTesto[j].first;
        n = int(d.righeTesto[j].second);
    } else {
        b = riga;
        n = d.byteMovimento(size_t(i) - j, riga);
    }
    return decodificaCp1252(QByteArrayView(b, n));
}

QStringList RigheInterrogazione::tutte() const {
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r << riga(i);
    return r;
}

void RigheInterrogazione::aggiungi(const char *byte, int lunghezza) {
    Dati &d = dati();
    d.righeTesto.emplace_back(d.testi.size(), size_t(std::max(lunghezza, 0)));
    d.testi.insert(d.testi.end(), byte, byte + std::max(lunghezza, 0));
    // Unsorted, the text lines follow the movements in the order they came.
    d.postiTesti.push_back(qsizetype(d.numVoci + d.righeTesto.size() - 1));
}

void RigheInterrogazione::aggiungi(const QString &riga) {
    const QByteArray b = codificaCp1252(riga);
    aggiungi(b.constData(), int(b.size()));
}

void RigheInterrogazione::ordina() {
    Dati &d = dati();
    d.ordinaVoci();
    d.ordinaTesti();
}

void RigheInterrogazione::svuota() {
    if (d_) d_->svuota();
}

RigheInterrogazione RigheInterrogazione::daTesti(const QStringList &righe) {
    RigheInterrogazione r;
    for (const QString &t : righe) r.aggiungi(t);
    return r;
}

bool RigaDiMovimento(const QString &riga) {
    for (const char *chiave : {"99996 ", "99997 ", "99998 ", "999999 "})
        if (riga.startsWith(QLatin1String(chiave))) return false;
    return !riga.isEmpty();
}

// --- The query ---

namespace {

// The first entry whose trimmed description equals the filter's text without its trailing blanks.
template <class T, class F>
QString trovaFiltro(const std::vector<T> &tab, int quanti, const QString &testo, F &&valore) {
    const QString cercato = SenzaBlanchiFinali(testo);
    for (int i = 1; i <= quanti && i < int(tab.size()); ++i)
        if (tab[size_t(i)].Descrizione.trim() == cercato) return valore(tab[size_t(i)]);
    return QString();
}

// The causali by their 5-byte code, the last of a code winning.
class TabellaCausali {
public:
    void metti(uint64_t codice, uint32_t indice) { celle_[cella(codice)] = {codice, indice}; }
    uint32_t indice(uint64_t codice) const { return celle_[cella(codice)].second; }

private:
    size_t cella(uint64_t codice) const {
        size_t h = size_t((codice * 0x9E3779B97F4A7C15ULL) >> 56);
        while (celle_[h].second != 0 && celle_[h].first != codice) h = (h + 1) & 255;
        return h;
    }
    std::array<std::pair<uint64_t, uint32_t>, 256> celle_{};  // index 0: free
};

// Where a field of a movement record starts in the file's bytes.
template <class C> constexpr int scostamento(C DatiMovimento::*campo) {
    int n = 0, trovato = -1;
    DatiMovimento r{};
    r.campi([&](auto &c) {
        if (static_cast<const void *>(&c) == static_cast<const void *>(&(r.*campo))) trovato = n;
        n += codec::Ampiezza<std::remove_cvref_t<decltype(c)>>::v;
    });
    return trovato;
}
constexpr int InizioData = scostamento(&DatiMovimento::Data), InizioCausale = scostamento(&DatiMovimento::Causale),
              InizioImporto = scostamento(&DatiMovimento::Importo), InizioDareAvere = scostamento(&DatiMovimento::DareAvere),
              InizioNumero = scostamento(&DatiMovimento::Numero), InizioDocumento = scostamento(&DatiMovimento::NumDocumento),
              InizioDescrizione = scostamento(&DatiMovimento::Descrizione);

// A causale's five code bytes as a number. A record has bytes enough after its code for a whole
// word to be read at once: a narrower copy, read back as a word, stalls the processor.
uint64_t chiaveCausale(const char *codice) {
    uint64_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        static_assert(InizioCausale + 8 <= DatiMovimento::Lunghezza);
        std::memcpy(&k, codice, 8);
        return k & 0xFFFFFFFFFFULL;
    }
    std::memcpy(&k, codice, 5);
    return k;
}
uint64_t chiaveCausale(const Testo<5> &c) {
    char codice[8] = {};
    std::memcpy(codice, c.byte.data(), 5);
    return chiaveCausale(codice);
}

// What the walk asks of a movement: its period, and its causale unless every one passes.
struct FiltroMovimenti {
    int32_t dal, al;
    bool tutteCausali;
    QString causale;
};

// An account handed from the walk to the threads: its movement file opened, how many records to
// read, and where its entries go (room for every record).
struct ContoDaLeggere {
    LetturaDifferita file;
    int quanti = 0;
    uint32_t posto = 0;  // in the lines' account codes
    size_t base = 0;
    size_t scritte = 0;  // entries made, by the thread
};

// A few accounts' work. The thread reads them and makes the entries of the movements that pass;
// their amounts come back for the walk to add in the accounts' order, so the totals never depend
// on the threads.
struct Lavoro {
    std::vector<ContoDaLeggere> conti;
    size_t movimenti = 0;  // records to read
    std::vector<double> dare, avere;
};

// True when none of the eight bytes at p is zero.
bool senzaZeri(const char *p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return ((w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL) == 0;
}

// The description's and the document's columns, read as campoFisso reads them: straight from the
// record's bytes when they hold no zero byte (the common case), else into `appoggio`.
const char *colonnaDescrizione(const char *record, char *appoggio) {
    const char *p = record + InizioDescrizione;
    if (senzaZeri(p) && senzaZeri(p + 8) && senzaZeri(p + LarghezzaDescrizione - 8)) return p;
    campoFisso(appoggio, p, Testo<30>::Larghezza, LarghezzaDescrizione);
    return appoggio;
}
uint64_t colonnaDocumento(const char *record) {
    uint64_t w;
    const char *p = record + InizioDocumento;
    if (senzaZeri(p)) std::memcpy(&w, p, 8);
    else campoFisso(reinterpret_cast<char *>(&w), p, Testo<8>::Larghezza, LarghezzaDocumento);
    return w;
}

// The entry of a movement that passed, from its record's bytes; `g` is its date's day number when
// the date is a real day, else -1.
Voce faiVoce(const char *record, const Testo<10> &data, int32_t g, double importo, uint32_t conto,
             const TabellaCausali &causali, RigheInterrogazione::Dati &d, Dizionario &dizionario, uint32_t filo) {
    static_assert(Testo<8>::Larghezza == LarghezzaDocumento && Testo<30>::Larghezza >= LarghezzaDescrizione);
    Voce v{};
    uint64_t campi;
    if (g >= 0) {
        campi = uint64_t(g);
    } else {
        DataIrregolare di{NumeroGiornoRapido(data), {}};
        campoFisso(di.testo.data(), data.byte.data(), LarghezzaData, LarghezzaData);
        std::lock_guard lk(d.rari);
        campi = uint64_t(d.dateIrregolari.size()) | uint64_t(1) << Bit::Irregolare;
        d.dateIrregolari.push_back(di);
    }
    campi |= uint64_t(qFromLittleEndian<uint16_t>(record + InizioNumero)) << Bit::Numero;
    campi |= uint64_t(conto) << Bit::Conto;
    campi |= uint64_t(causali.indice(chiaveCausale(record + InizioCausale))) << Bit::Causale;
    if (record[InizioDareAvere] == 'D') campi |= uint64_t(1) << Bit::Dare;
    if (!centesimiRapidi(importo, v.importo)) {
        const int64_t c = CentesimiImporto(importo);
        if (c >= std::numeric_limits<int32_t>::min() && c <= std::numeric_limits<int32_t>::max()) {
            v.importo = int32_t(c);
        } else {
            std::lock_guard lk(d.rari);
            v.importo = int32_t(d.importiGrandi.size());
            d.importiGrandi.push_back(importo);
            campi |= uint64_t(1) << Bit::Grande;
        }
    }
    v.campi = campi;
    v.documento = colonnaDocumento(record);
    char appoggio[LarghezzaDescrizione];
    v.descrizione = filo << Bit::Filo | dizionario.indice(colonnaDescrizione(record, appoggio));
    return v;
}

// A thread's share: each account of `l` read into `byte`, the movements that pass its entries.
// An account whose file cannot be read lists nothing.
void elabora(Lavoro &l, const FiltroMovimenti &f, const TabellaCausali &causali, RigheInterrogazione::Dati &d, uint32_t filo,
             std::vector<char> &byte) {
    Dizionario &dizionario = d.descrizioni[filo];
    l.dare.clear();
    l.avere.clear();
    for (ContoDaLeggere &c : l.conti) {
        c.scritte = 0;
        byte.resize(size_t(c.quanti) * DatiMovimento::Lunghezza);
        const int errore = c.file.leggi(DatiMovimento::Lunghezza, 1, c.quanti, byte.data());
        c.file = LetturaDifferita();
        if (errore) continue;
        Voce *out = d.voci + c.base;
        const char *record = byte.data();
        for (int n = 0; n < c.quanti; ++n, record += DatiMovimento::Lunghezza) {
            Testo<10> data;
            std::memcpy(data.byte.data(), record + InizioData, size_t(Testo<10>::Larghezza));
            const int32_t reale = giornoReale(data);
            // A real day's number is the one NumeroGiornoRapido gives.
            const int32_t g = reale >= 0 ? reale : NumeroGiornoRapido(data);
            bool passa = g >= f.dal && g <= f.al;
            if (passa && !f.tutteCausali) {
                Testo<5> causale;
                std::memcpy(causale.byte.data(), record + InizioCausale, size_t(Testo<5>::Larghezza));
                passa = causale.trim() == f.causale;
            }
            if (!passa) continue;
            const double letto = qFromLittleEndian<double>(record + InizioImporto);
            const double importo = std::isfinite(letto) ? letto : 0.0;
            (record[InizioDareAvere] == 'D' ? l.dare : l.avere).push_back(importo);
            out[c.scritte++] = faiVoce(record, data, reale, importo, c.posto, causali, d, dizionario, filo);
        }
    }
}

// The threads that read the accounts the walk hands them and make their entries. The walk takes
// back the finished work in the order it handed it: it adds the amounts to the totals and moves
// the entries down over the room of the movements that did not pass, so they lie together.
class Scrittori {
public:
    Scrittori(const FiltroMovimenti &f, const TabellaCausali &c, RigheInterrogazione::Dati &d, EsitoInterrogazione &e)
        : f_(f), c_(c), d_(d), e_(e), quanti_(dizionari(d, uint32_t(std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, MassimoFili)))),
          lavori_(2 * quanti_ + 2), byte_(quanti_),
          fili_(quanti_, lavori_.size(), [this](size_t k, unsigned filo) { elabora(lavori_[k], f_, c_, d_, filo, byte_[filo]); },
                [this](size_t k) { riprendi(lavori_[k]); }) {}
    Scrittori(const Scrittori &) = delete;
    Scrittori &operator=(const Scrittori &) = delete;

    // A free piece of work, emptied; waits for one when every piece is out.
    Lavoro &prendi() {
        Lavoro &l = lavori_[fili_.prendi()];
        l.conti.clear();
        l.movimenti = 0;
        return l;
    }
    void consegna(Lavoro &l) { fili_.consegna(size_t(&l - lavori_.data())); }
    // Waits for every piece and takes it back; gives how many entries there are. A thread's
    // failure comes out here.
    size_t finisci() {
        fili_.finisci();
        return inFila_;
    }

    // Each thread has a dictionary of its own, named in the high bits of an entry's description.
    static constexpr int MassimoFili = 1 << (32 - Bit::Filo);

private:
    // Room for each thread's dictionary, made before any thread starts.
    static uint32_t dizionari(RigheInterrogazione::Dati &d, uint32_t quanti) {
        if (d.descrizioni.size() < quanti) d.descrizioni.resize(quanti);
        return quanti;
    }
    void riprendi(const Lavoro &l) {
        for (const double x : l.dare) e_.totaleDare += x;
        for (const double x : l.avere) e_.totaleAvere += x;
        e_.movimenti += int(l.dare.size() + l.avere.size());
        for (const ContoDaLeggere &c : l.conti) {
            // Every entry before this account's is in its place: nothing being written lies here.
            if (c.base != inFila_ && c.scritte) std::memmove(d_.voci + inFila_, d_.voci + c.base, c.scritte * sizeof(Voce));
            inFila_ += c.scritte;
        }
    }

    const FiltroMovimenti &f_;
    const TabellaCausali &c_;
    RigheInterrogazione::Dati &d_;
    EsitoInterrogazione &e_;
    const uint32_t quanti_;
    std::vector<Lavoro> lavori_;
    std::vector<std::vector<char>> byte_;  // each thread's records
    size_t inFila_ = 0;                    // entries taken back, lying together from the first
    FiliInOrdine fili_;                    // last: its threads use the members above
};

// An account's files read as making it the open account reads them (the same checks, the same
// files created, the same errors), its movement file opened for a thread to read: `codice` comes
// back empty, with no movements, for a code that names no file. `primi` gives each code's first account.
int leggiConto(Modulo &m, const QString &codiceConto, const QHash<QString, int> &primi, QString &codice,
               LetturaDifferita &movimenti, int &quanti) {
    codice = codiceConto.trimmed();
    movimenti = LetturaDifferita();
    quanti = 0;
    const bool usabile = CodiceContoUsabile(codice);
    const int pos = usabile ? primi.value(codice, 0) : 0;
    if (!usabile || (pos && !MotivoCodiceContoNonValido(m.TabConti[size_t(pos)].Codice).isEmpty())) {
        codice.clear();
        return 0;
    }
    if (const int e = m.RecuperaGiornaleDati()) return e;
    int16_t n = 0;
    if (const int e = leggiConteggio(m.file, m.fileConto(codice, Estensioni::Conteggio), n)) return e;
    if (const int e = m.RecuperaGiornaleDati()) return e;
    const int letti = std::clamp<int>(conteggioSicuro(n, Limiti::Movimenti), 0, int(m.TabMovimenti.size()) - 1);
    if (const int e = m.file.apriPerLeggere(m.fileConto(codice, Estensioni::Movimenti), letti, movimenti)) return e;
    quanti = letti;
    DatiRiporto riporto;
    return leggiRecord(m.file, m.fileConto(codice, Estensioni::Riporto), 1, riporto);
}

// The footer: the totals, the balance and the count, keyed to sort after every movement.
void aggiungiTotali(RigheInterrogazione &righe, const EsitoInterrogazione &e) {
    const QString tredici(13, QLatin1Char(' '));
    const QString trattini(91, QLatin1Char('-'));
    righe.aggiungi(QStringLiteral("99996  ") + trattini);
    righe.aggiungi(QStringLiteral("99997   ") + QStringLiteral(" Totali        ") + CampoImporto(e.totaleAvere, MascheraImporti, 13) +
                   CampoImporto(e.totaleDare, MascheraImporti, 13));
    righe.aggiungi(QStringLiteral("99998  ") + trattini);
    const double saldo = e.totaleAvere - e.totaleDare;
    const QString parteSaldo = saldo > 0 ? CampoImporto(saldo, MascheraImporti, 12) + tredici
                                         : tredici + CampoImporto(std::abs(saldo), MascheraImporti, 12);
    righe.aggiungi(QStringLiteral("999999  ") + QStringLiteral(" Saldo         ") + QLatin1Char(' ') + parteSaldo +
                   QStringLiteral(" Nr. Movimenti: ") + QString::number(e.movimenti));
}

}  // namespace

EsitoInterrogazione CaricaMovimentiFiltrati(Modulo &m, const FiltriInterrogazione &f, RigheInterrogazione riuso) {
    EsitoInterrogazione e;
    e.righe = std::move(riuso);
    e.righe.svuota();
    const int32_t dal = NumeroGiorno(QStringView(f.dal)), al = NumeroGiorno(QStringView(f.al));
    // A half-done update is put back before any account is read; one that cannot be is said, and nothing listed.
    if (!m.RecuperaAggiornamentoInterrotto()) return e;
    (void)m.CaricaTabellaConti();  // unreadable: the table in memory is walked

    const QString gruppo = trovaFiltro(m.TabGruppi.elementi(), m.NumGruppi(), f.gruppo, [](const DatiGruppo &g) { return g.Descrizione.trim(); });
    const QString categoria =
        trovaFiltro(m.TabCategorie.elementi(), m.NumCategorie(), f.categoria, [](const DatiCategoria &c) { return c.Descrizione.trim(); });
    const QString causale = trovaFiltro(m.TabCausali.elementi(), m.NumCausali(), f.causale, [](const DatiCausale &c) { return c.Codice.trim(); });
    const bool tuttiGruppi = SenzaBlanchiFinali(f.gruppo) == FiltroTutte;
    const bool tutteCategorie = SenzaBlanchiFinali(f.categoria) == FiltroTutte;
    const bool tutteCausali = SenzaBlanchiFinali(f.causale) == FiltroTutte;

    RigheInterrogazione &righe = e.righe;
    RigheInterrogazione::Dati &d = righe.dati();
    // The last causale with the movement's 5-character code gives the description, its first 12 columns.
    TabellaCausali causali;
    for (int i = 1; i <= m.NumCausali() && i < int(m.TabCausali.size()) && i < int(d.causali.size()); ++i) {
        causali.metti(chiaveCausale(m.TabCausali[size_t(i)].Codice), uint32_t(i));
        campoFisso(d.causali[size_t(i)].data(), m.TabCausali[size_t(i)].Descrizione.byte.data(), 25, LarghezzaCausale);
    }

    {
        RipristinoContoAperto ripristino(m);
        const int conti = std::min<int>(m.NumConti(), int(m.TabConti.size()) - 1);
        const int perConto = int(m.TabMovimenti.size()) - 1;
        // Room for every movement the walk can meet: pages are taken only as entries fill them.
        d.riserva(size_t(std::max(conti, 1)) * size_t(std::max(perConto, 1)));
        // Each code's first account, as the account lookup finds it.
        QHash<QString, int> primi;
        primi.reserve(conti);
        for (int i = conti; i >= 1; --i) primi.insert(m.TabConti[size_t(i)].Codice.trim(), i);
        const FiltroMovimenti filtro{dal, al, tutteCausali, causale};
        Scrittori scrittori(filtro, causali, d, e);
        size_t assegnate = 0;
        Lavoro *l = nullptr;
        const auto consegna = [&] {
            if (l) scrittori.consegna(*l);
            l = nullptr;
        };
        QString codice;
        LetturaDifferita movimenti;
        for (int i = 1; i <= conti; ++i) {
            const DatiConto &conto = m.TabConti[size_t(i)];
            if (!tuttiGruppi && conto.Gruppo.trim() != gruppo) continue;
            if (!tutteCategorie && conto.Categoria.trim() != categoria) continue;
            int quanti = 0;
            // A missing file reads as an empty account; one that cannot be read lists nothing.
            if (leggiConto(m, conto.Codice.trim(), primi, codice, movimenti, quanti) != 0) continue;
            if (!l) l = &scrittori.prendi();
            ContoDaLeggere &c = l->conti.emplace_back();
            c.file = std::move(movimenti);
            c.quanti = std::min<int>(quanti, perConto);
            c.posto = uint32_t(d.codici.size());
            c.base = assegnate;
            assegnate += size_t(c.quanti);
            l->movimenti += size_t(c.quanti);
            const QByteArray codiceByte = codificaCp1252(codice).left(15).leftJustified(15, ' ');
            std::memcpy(d.codici.emplace_back().data(), codiceByte.constData(), LarghezzaCodice);
            // Small accounts go together: a hand-over is worth a few thousand movements, and holds
            // a few files open at most.
            if (l->movimenti >= 4096 || l->conti.size() >= 16) consegna();
        }
        consegna();
        d.numVoci = scrittori.finisci();
    }  // the open account is put back here

    aggiungiTotali(righe, e);
    righe.ordina();
    return e;
}


// --- Print ---

void IntestazioneMovimentiFiltrati(Stampante &s, const DatiStampaInterrogazione &d) {
    IntestazioneTitolo(s, QString(37, QLatin1Char(' ')) + QStringLiteral("Elenco Movimenti "));
    // The line's one-position lead item is a blank.
    s.riga(QStringLiteral(" Stampato il: ") + d.dataOdierna + QString(17, QLatin1Char(' ')) + QStringLiteral("Valuta: ") +
           QStringLiteral("Euro"));
    s.rigaVuota();
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.grassetto(true);
    const FiltriInterrogazione &f = d.filtri;
    s.riga(QStringLiteral("    dal ") + f.dal + QStringLiteral("   al ") + f.al + QStringLiteral("    Gruppi: ") +
           f.gruppo.trimmed() + QStringLiteral("   Categoria: ") + f.categoria.trimmed() + QStringLiteral("   Causali: ") +
           f.causale.trimmed());
    s.grassetto(false);
    // Each heading over its columns, counted from 1.
    QString intestazioni(93, QLatin1Char(' '));
    const std::pair<int, const char *> colonne[] = {{5, "Data"},      {12, "N.Mov."},  {20, "Mov. Avere"},
                                                    {34, "Mov. Dare"}, {44, "Causale"}, {57, "N.Mov."},
                                                    {66, "Descrizione Movimento"}, {89, "Conto"}};
    for (const auto &[colonna, testo] : colonne) {
        const QString t = QString::fromLatin1(testo);
        intestazioni.replace(colonna - 1, t.size(), t);
    }
    s.riga(Impaginazione::regola(96));
    s.riga(intestazioni);
    s.riga(Impaginazione::regola(96));
    s.rigaVuota();
}

void StampaMovimentiFiltrati(Stampante &s, const RigheInterrogazione &righe, const DatiStampaInterrogazione &d) {
    ValoriPagina v{56, false, 55, {}};
    v.trattiniSalto = 101;
    v.trattiniFine = 100;
    Impaginazione p(s, v, [&](Stampante &st) { IntestazioneMovimentiFiltrati(st, d); });
    p.inizio();
    for (qsizetype i = 0; i < righe.size(); ++i) p.riga(righe.riga(i).mid(7));
    p.fine();
}

// --- Detail ---

DettaglioMovimento LeggiDettaglioMovimento(Modulo &m, const QString &rigaScelta) {
    DettaglioMovimento d;
    const QString codice = rigaScelta.right(15).trimmed();
    // The number's digits from column 20: a number above 9999 takes a fifth column.
    int numero = 0;
    for (qsizetype i = 19; i < rigaScelta.size() && i < 24 && rigaScelta.at(i).isDigit(); ++i)
        numero = numero * 10 + rigaScelta.at(i).digitValue();
    d.conto = codice;
    bool nellaTabella = false;
    for (int i = 1; i <= m.NumConti() && i < int(m.TabConti.size()); ++i)
        if (m.TabConti[size_t(i)].Codice.trim() == codice) {
            d.descconto = m.TabConti[size_t(i)].Nome.trim();
            nellaTabella = true;
            break;
        }
    // Only an account of the table has files to read.
    if (!nellaTabella || !CodiceContoUsabile(codice)) return d;
    int16_t quanti = 0;
    if (leggiConteggio(m.file, m.fileConto(codice, Estensioni::Conteggio), quanti) != 0) return d;
    if (numero < 1 || numero > conteggioSicuro(quanti, Limiti::Movimenti)) return d;
    DatiMovimento mv;
    if (leggiRecord(m.file, m.fileConto(codice, Estensioni::Movimenti), numero, mv) != 0) return d;
    d.nrmov = QString::number(mv.Numero);
    d.datop = mv.Data.testo();
    d.nroper = mv.NumDocumento.testo();
    d.da = mv.DareAvere.testo();
    d.an = mv.Chiuso.testo();
    d.ccau = mv.Causale.testo();
    d.impo = FormattaImporto(std::isfinite(mv.Importo) ? mv.Importo : 0.0, QStringLiteral("#,###,###.00"));
    d.descr = mv.Descrizione.testo();
    const QString cau = mv.Causale.trim();
    for (int i = 1; i <= m.NumCausali() && i < int(m.TabCausali.size()); ++i)
        if (m.TabCausali[size_t(i)].Codice.trim() == cau) {
            d.dcau = m.TabCausali[size_t(i)].Descrizione.testo();
            break;
        }
    return d;
}

}  // namespace corvalda
