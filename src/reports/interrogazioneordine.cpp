// The sort of the query's lines: the entries counted out by day on a few threads, each day's
// entries sorted through compact words that stand for their lines' leading columns, ties by the
// whole line; then the lines given as texts put in their places among them.
#include "reports/interrogazionevoci.h"

#include "archives/righe.h"
#include "platform/core/fili.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvalda::interrogazione {

namespace {

// Two byte texts in the order of a sorted list box, the one the ledger lists use.
int confrontaTesti(const char *a, int la, const char *b, int lb) {
    return ConfrontaRighe(QByteArrayView(a, la), QByteArrayView(b, lb));
}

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

// A key that orders a day's movements as their lines up to the amount, when all are real days
// and every amount takes at most 12 columns: the number's place, the blanks before the
// amount, its sign, its cents.
uint64_t chiave(const Voce &v, int lunghezza, const uint32_t *codiceNumero) {
    const int64_t c = v.importo;
    const uint64_t blanchi = uint64_t(31 - blanchiImporto(dareDi(v), lunghezza));
    return uint64_t(codiceNumero[uint16_t(numeroDi(v))]) << 36 | blanchi << 31 | uint64_t(c >= 0) << 30 |
           uint64_t(c < 0 ? -c : c);
}
uint64_t chiave(const Voce &v) { return chiave(v, lunghezzaCentesimi(v.importo), codiciNumero().data()); }

// The sort's word for an entry: its key's leading part (the number's place, the blanks before
// the amount, its sign), the cents' bit length and the seven bits after their leading one, then
// its place. A day with a word that stands for no key is sorted by whole lines.
constexpr int BitPosto = 24;
constexpr uint64_t MascheraPosto = (uint64_t(1) << BitPosto) - 1;
static_assert(uint64_t(Limiti::Conti) * Limiti::Movimenti <= MascheraPosto + 1);
constexpr uint64_t SenzaChiave = (uint64_t(1) << (64 - BitPosto)) - 1;  // above every key's
uint64_t parola(const Voce &v, uint32_t i, const uint32_t *codiceNumero) {
    const int lunghezza = lunghezzaCentesimi(v.importo);
    if (irregolare(v) || grande(v) || lunghezza > 12) return SenzaChiave << BitPosto | i;
    const uint64_t k = chiave(v, lunghezza, codiceNumero);
    const uint32_t c = uint32_t(k) & ((1u << 30) - 1);
    const int l = 32 - std::countl_zero(c);
    const uint32_t cifre = (l > 8 ? c >> (l - 8) : c << (8 - l)) & 0x7F;
    return ((k >> 30) << 12 | uint64_t(l) << 7 | cifre) << BitPosto | i;
}

}  // namespace

int Voci::confronta(const Voce &a, const Voce &b) const {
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

void Voci::ordinaGiorno(uint64_t *parole, size_t n, std::vector<uint64_t> &appoggio) const {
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
void Voci::ordinaVoci() {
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

void Voci::ordinaTesti() {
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

}  // namespace corvalda::interrogazione
