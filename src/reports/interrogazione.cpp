#include "reports/interrogazione.h"

#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/filerecord.h"
#include "reports/pagina.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <numeric>
#include <thread>
#include <unordered_map>

#include <sys/mman.h>

namespace corvalda {

// --- Lines ---

QString RigheInterrogazione::riga(qsizetype i) const {
    const Voce &v = voci_[size_t(i)];
    QString r(v.lunghezza, Qt::Uninitialized);
    QChar *d = r.data();
    const auto *b = reinterpret_cast<const unsigned char *>(v.testo);
    for (int k = 0; k < v.lunghezza; ++k) d[k] = daCp1252(b[k]);
    return r;
}

QStringList RigheInterrogazione::tutte() const {
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r << riga(i);
    return r;
}

namespace {
constexpr size_t PaginaGrande = size_t(2) << 20;
}

void *MemoriaGrande(size_t byte) {
    void *p = nullptr;
    if (byte >= 2 * PaginaGrande) {
        p = std::aligned_alloc(PaginaGrande, (byte + PaginaGrande - 1) / PaginaGrande * PaginaGrande);
#ifdef MADV_HUGEPAGE
        if (p) (void)madvise(p, byte, MADV_HUGEPAGE);
#endif
    } else {
        p = std::malloc(std::max<size_t>(byte, 1));
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void LiberaMemoriaGrande(void *p, size_t) { std::free(p); }

char *RigheInterrogazione::spazio(int massimo) {
    if (libero_ && resto_ >= size_t(massimo)) return libero_;
    const size_t precedente = corrente_ ? corrente_.get_deleter().byte : 0;
    if (corrente_) pieni_.push_back(std::move(corrente_));
    // The blocks of an earlier query, already in memory, are used again first.
    while (!scorta_.empty()) {
        corrente_ = std::move(scorta_.back());
        scorta_.pop_back();
        if (corrente_.get_deleter().byte >= size_t(massimo)) {
            libero_ = corrente_.get();
            resto_ = corrente_.get_deleter().byte;
            return libero_;
        }
        pieni_.push_back(std::move(corrente_));
    }
    // Small queries stay small; big ones get 4 MB blocks.
    const size_t dim = std::max(std::clamp<size_t>(precedente * 2, size_t(64) << 10, 2 * PaginaGrande), size_t(massimo));
    libero_ = static_cast<char *>(MemoriaGrande(dim));
    corrente_ = Blocco(libero_, LiberaBlocco{dim});
    resto_ = dim;
    return libero_;
}

namespace {

// Each byte's place in the text order of its character: bytes 0x80-0x9F stand for characters far
// above the others. Bytes standing for one character share a place.
const std::array<uint8_t, 256> &postoCarattere() {
    static const auto posti = [] {
        std::array<char16_t, 256> codici{};
        for (int i = 0; i < 256; ++i) codici[size_t(i)] = daCp1252(uchar(i)).unicode();
        std::array<char16_t, 256> ordinati = codici;
        std::sort(ordinati.begin(), ordinati.end());
        const auto fine = std::unique(ordinati.begin(), ordinati.end());
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = uint8_t(std::lower_bound(ordinati.begin(), fine, codici[size_t(i)]) - ordinati.begin());
        return t;
    }();
    return posti;
}

// True when the bytes below 0x80 keep their own places, so a plain ASCII head needs no table.
bool asciiInvariato() {
    static const bool si = [] {
        for (int i = 0; i < 0x80; ++i)
            if (postoCarattere()[size_t(i)] != i) return false;
        return true;
    }();
    return si;
}

uint64_t parolaAlta(const unsigned char *p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
}

}  // namespace

void RigheInterrogazione::aggiungiScritta(int lunghezza) {
    Voce v{{0, 0, 0}, libero_, uint16_t(lunghezza)};
    const auto *byte = reinterpret_cast<const unsigned char *>(libero_);
    bool fatto = false;
    if (lunghezza >= 24 && asciiInvariato()) {
        for (int k = 0; k < 3; ++k) v.testa[k] = parolaAlta(byte + 8 * k);
        fatto = ((v.testa[0] | v.testa[1] | v.testa[2]) & 0x8080808080808080ULL) == 0;
    }
    if (!fatto) {
        const auto &posto = postoCarattere();
        v.testa[0] = v.testa[1] = v.testa[2] = 0;
        for (int i = 0; i < std::min(lunghezza, 24); ++i) v.testa[i / 8] |= uint64_t(posto[byte[i]]) << (56 - 8 * (i % 8));
    }
    voci_.push_back(v);
    libero_ += lunghezza;
    resto_ -= size_t(lunghezza);
}

void RigheInterrogazione::aggiungi(const char *byte, int lunghezza) {
    std::memcpy(spazio(lunghezza), byte, size_t(lunghezza));
    aggiungiScritta(lunghezza);
}

void RigheInterrogazione::aggiungi(const QString &riga) {
    const QByteArray b = codificaCp1252(riga);
    aggiungi(b.constData(), int(b.size()));
}

void RigheInterrogazione::riserva(qsizetype righe) {
    voci_.reserve(size_t(righe));
}

void RigheInterrogazione::svuota() {
    voci_.clear();
    for (auto &b : pieni_) scorta_.push_back(std::move(b));
    pieni_.clear();
    if (corrente_) scorta_.push_back(std::move(corrente_));
    libero_ = nullptr;
    resto_ = 0;
}

std::vector<RigheInterrogazione> RigheInterrogazione::dividiBlocchi(int parti) {
    svuota();
    std::vector<RigheInterrogazione> r(size_t(std::max(parti, 1)));
    for (size_t i = 0; i < scorta_.size(); ++i) r[i % r.size()].scorta_.push_back(std::move(scorta_[i]));
    scorta_.clear();
    return r;
}

void RigheInterrogazione::prendiBlocchi(RigheInterrogazione &&da) {
    // The blocks holding lines are never written again in this query; the unused ones may be.
    for (auto &b : da.pieni_) pieni_.push_back(std::move(b));
    if (da.corrente_) pieni_.push_back(std::move(da.corrente_));
    for (auto &b : da.scorta_) scorta_.push_back(std::move(b));
    da.pieni_.clear();
    da.scorta_.clear();
    da.svuota();
}

void RigheInterrogazione::accodaVoci(RigheInterrogazione &da) {
    voci_.insert(voci_.end(), da.voci_.begin(), da.voci_.end());
    da.voci_.clear();
}

RigheInterrogazione RigheInterrogazione::daTesti(const QStringList &righe) {
    RigheInterrogazione r;
    for (const QString &t : righe) r.aggiungi(t);
    return r;
}

namespace {

// Calls f(da, a) on consecutive spans of [confini.front(), confini.back()), cut only at the given
// bounds, on a few threads when the work is large enough to pay for them.
template <class F>
void ParallelamentePerParti(const std::vector<size_t> &confini, F &&f) {
    const size_t totale = confini.back() - confini.front();
    const unsigned fili = totale < 50000 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::pair<size_t, size_t>> parti;  // spans of whole buckets
    size_t da = 0;
    for (size_t k = 1; k < confini.size(); ++k) {
        const size_t quota = totale * (parti.size() + 1) / fili;
        if (confini[k] - confini.front() >= quota || k + 1 == confini.size()) {
            parti.emplace_back(da, k);
            da = k;
        }
    }
    const auto esegui = [&](size_t p) {
        for (size_t k = parti[p].first; k < parti[p].second; ++k) f(confini[k], confini[k + 1]);
    };
    std::vector<std::thread> altri;
    for (size_t p = 1; p < parti.size(); ++p) altri.emplace_back(esegui, p);
    if (!parti.empty()) esegui(0);
    for (auto &t : altri) t.join();
}

// Compares two lines from their 25th byte, eight bytes at a time while both are plain ASCII.
bool dopoTesta(const unsigned char *x, int lx, const unsigned char *y, int ly) {
    const auto &posto = postoCarattere();
    const int n = std::min(lx, ly);
    int i = 24;
    if (asciiInvariato())
        for (; i + 8 <= n; i += 8) {
            const uint64_t a = parolaAlta(x + i), b = parolaAlta(y + i);
            if (((a | b) & 0x8080808080808080ULL) != 0) break;
            if (a != b) return a < b;
        }
    for (; i < n; ++i)
        if (posto[x[i]] != posto[y[i]]) return posto[x[i]] < posto[y[i]];
    return lx < ly;
}

}  // namespace

void RigheInterrogazione::ordina() {
    const auto prima = [](const Voce &a, const Voce &b) {
        for (int k = 0; k < 3; ++k)
            if (a.testa[k] != b.testa[k]) return a.testa[k] < b.testa[k];
        return dopoTesta(reinterpret_cast<const unsigned char *>(a.testo), a.lunghezza,
                         reinterpret_cast<const unsigned char *>(b.testo), b.lunghezza);
    };
    // Lines sharing their first eight places (the day) fall into one bucket. The buckets are few:
    // they are laid out in order, then each is sorted on its own, in the cache.
    std::vector<uint64_t> chiavi;
    std::vector<uint32_t> conteggi;
    std::vector<uint32_t> tabella(1024, 0);  // bucket + 1, by hash; 0 is free
    const auto cella = [&](uint64_t k) {
        const size_t maschera = tabella.size() - 1;
        size_t h = size_t((k * 0x9E3779B97F4A7C15ULL) >> 32) & maschera;
        while (tabella[h] != 0 && chiavi[tabella[h] - 1] != k) h = (h + 1) & maschera;
        return h;
    };
    for (const Voce &v : voci_) {
        const size_t h = cella(v.testa[0]);
        uint32_t b = tabella[h];
        if (b == 0) {
            chiavi.push_back(v.testa[0]);
            conteggi.push_back(0);
            b = uint32_t(chiavi.size());
            tabella[h] = b;
            if (chiavi.size() * 2 > tabella.size()) {
                tabella.assign(tabella.size() * 2, 0);
                for (uint32_t c = 0; c < chiavi.size(); ++c) tabella[cella(chiavi[c])] = c + 1;
            }
        }
        ++conteggi[b - 1];
    }
    const auto secchio = [&](const Voce &v) { return tabella[cella(v.testa[0])] - 1; };
    std::vector<uint32_t> ordine(chiavi.size());
    std::iota(ordine.begin(), ordine.end(), 0u);
    std::sort(ordine.begin(), ordine.end(), [&chiavi](uint32_t a, uint32_t b) { return chiavi[a] < chiavi[b]; });
    std::vector<size_t> prossimo(chiavi.size()), fine(chiavi.size());
    size_t posizione = 0;
    for (const uint32_t b : ordine) {
        prossimo[b] = posizione;
        posizione += conteggi[b];
        fine[b] = posizione;
    }
    // Every line moved into its bucket in place, by following the cycles: no second copy.
    for (const uint32_t b : ordine)
        while (prossimo[b] < fine[b]) {
            Voce v = voci_[prossimo[b]];
            for (uint32_t c = secchio(v); c != b; c = secchio(v)) std::swap(v, voci_[prossimo[c]++]);
            voci_[prossimo[b]++] = v;
        }
    // The buckets shared among a few threads in runs of about equal size.
    std::vector<size_t> confini{0};
    for (const uint32_t b : ordine) confini.push_back(confini.back() + conteggi[b]);
    ParallelamentePerParti(confini, [this, &prima](size_t da, size_t a) {
        // The texts of a bucket fetched together: equal heads send the comparison there.
        for (size_t i = da; i < a; ++i)
            if (voci_[i].lunghezza > 24) __builtin_prefetch(voci_[i].testo + 24);
        std::sort(voci_.begin() + ptrdiff_t(da), voci_.begin() + ptrdiff_t(a), prima);
    });
}

bool RigaDiMovimento(const QString &riga) {
    for (const char *chiave : {"99996 ", "99997 ", "99998 ", "999999 "})
        if (riga.startsWith(QLatin1String(chiave))) return false;
    return !riga.isEmpty();
}

// --- The query ---

namespace {

const QString MascheraImporti = QStringLiteral("##,###,##0.00");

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

uint64_t chiaveCausale(const Testo<5> &c) {
    uint64_t k = 0;
    std::memcpy(&k, c.byte.data(), 5);
    return k;
}

// The first entry whose trimmed description equals the filter's text without its trailing blanks.
template <class T, class F>
QString trovaFiltro(const std::vector<T> &tab, int quanti, const QString &testo, F &&valore) {
    const QString cercato = SenzaBlanchiFinali(testo);
    for (int i = 1; i <= quanti && i < int(tab.size()); ++i)
        if (tab[size_t(i)].Descrizione.trim() == cercato) return valore(tab[size_t(i)]);
    return QString();
}

}  // namespace

namespace {

// The accounts' movements that pass, handed from the walk to the threads that write their lines.
struct Lavoro {
    std::vector<DatiMovimento> movimenti;
    std::vector<int32_t> giorni;
    std::array<char, 15> codice{};
};

struct Contesto {
    std::unordered_map<uint64_t, const DatiCausale *> causali;
    MascheraImporto maschera{MascheraImporti};
};

// The longest line: the fixed columns and an amount of every digit a double can have.
constexpr int RigaMassima = 128 + MascheraImporto::Massimo;

void scriviRighe(const Lavoro &l, const Contesto &c, RigheInterrogazione &righe) {
    for (size_t k = 0; k < l.movimenti.size(); ++k) {
        const DatiMovimento &mv = l.movimenti[k];
        const double importo = std::isfinite(mv.Importo) ? mv.Importo : 0.0;
        const bool dare = mv.DareAvere.byte[0] == 'D';
        char *const inizio = righe.spazio(RigaMassima);
        char *p = std::to_chars(inizio, inizio + 16, l.giorni[k]).ptr;
        p = blanchi(p, 2);
        p = campoFisso(p, mv.Data.byte.data(), 10, 10);
        *p++ = ' ';
        p = quattroCifre(p, mv.Numero);
        *p++ = ' ';
        // The amount right-aligned in 13 columns, never cut.
        char testo[MascheraImporto::Massimo];
        const int cifre = c.maschera.scrivi(importo, testo);
        if (dare) p = blanchi(p, 13);
        if (cifre < 13) p = blanchi(p, 13 - cifre);
        std::memcpy(p, testo, size_t(cifre));
        p += cifre;
        if (!dare) p = blanchi(p, 13);
        *p++ = ' ';
        const auto causale = c.causali.find(chiaveCausale(mv.Causale));
        p = causale != c.causali.end() ? campoFisso(p, causale->second->Descrizione.byte.data(), 25, 12) : blanchi(p, 12);
        *p++ = '-';
        p = campoFisso(p, mv.NumDocumento.byte.data(), 8, 8);
        p = campoFisso(p, mv.Descrizione.byte.data(), 30, 23);
        std::memcpy(p, l.codice.data(), 15);
        p += 15;
        righe.aggiungiScritta(int(p - inizio));
    }
}

// A few threads write the lines of the accounts the walk hands them, while the walk reads on.
class Scrittori {
public:
    Scrittori(const Contesto &c, RigheInterrogazione &righe) : c_(c), righe_(righe) {
        const int quanti = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 3);
        proprie_ = righe.dividiBlocchi(quanti);
        for (int i = 0; i < 2 * quanti + 2; ++i) liberi_.push_back(tutti_.emplace_back(std::make_unique<Lavoro>()).get());
        for (int i = 0; i < quanti; ++i) fili_.emplace_back([this, i] { lavora(proprie_[size_t(i)]); });
    }
    ~Scrittori() { ferma(); }
    Scrittori(const Scrittori &) = delete;
    Scrittori &operator=(const Scrittori &) = delete;

    Lavoro &libero() {
        std::unique_lock lk(mx_);
        cv_.wait(lk, [this] { return !liberi_.empty(); });
        Lavoro *l = liberi_.back();
        liberi_.pop_back();
        return *l;
    }
    void consegna(Lavoro &l) {
        {
            std::lock_guard lk(mx_);
            coda_.push_back(&l);
        }
        cv_.notify_all();
    }
    // Waits for every line, gives the threads' blocks to the lines; a thread's failure comes out here.
    void finisci() {
        ferma();
        for (auto &r : proprie_) righe_.prendiBlocchi(std::move(r));
        proprie_.clear();
        if (errore_) std::rethrow_exception(errore_);
    }

private:
    void ferma() {
        {
            std::lock_guard lk(mx_);
            chiuso_ = true;
        }
        cv_.notify_all();
        for (auto &t : fili_) t.join();
        fili_.clear();
    }
    void lavora(RigheInterrogazione &mie) {
        for (;;) {
            Lavoro *l = nullptr;
            {
                std::unique_lock lk(mx_);
                cv_.wait(lk, [this] { return !coda_.empty() || chiuso_; });
                if (coda_.empty()) return;
                l = coda_.front();
                coda_.pop_front();
            }
            try {
                if (!errore_) scriviRighe(*l, c_, mie);
            } catch (...) {
                std::lock_guard lk(mx_);
                errore_ = std::current_exception();
            }
            {
                std::lock_guard lk(mx_);
                righe_.accodaVoci(mie);
                liberi_.push_back(l);
            }
            cv_.notify_all();
        }
    }

    const Contesto &c_;
    RigheInterrogazione &righe_;
    std::vector<RigheInterrogazione> proprie_;
    std::vector<std::unique_ptr<Lavoro>> tutti_;
    std::vector<Lavoro *> liberi_;
    std::deque<Lavoro *> coda_;
    std::mutex mx_;
    std::condition_variable cv_;
    bool chiuso_ = false;
    std::exception_ptr errore_;
    std::vector<std::thread> fili_;
};

}  // namespace

EsitoInterrogazione CaricaMovimentiFiltrati(Modulo &m, const FiltriInterrogazione &f, RigheInterrogazione riuso) {
    EsitoInterrogazione e;
    e.righe = std::move(riuso);
    e.righe.svuota();
    const int32_t dal = NumeroGiorno(QStringView(f.dal)), al = NumeroGiorno(QStringView(f.al));
    // A half-done update is put back before any account is read; one that cannot be is said, and nothing listed.
    if (!m.RecuperaAggiornamentoInterrotto()) return e;
    (void)m.CaricaTabellaConti();  // unreadable: the table in memory is walked

    const QString gruppo = trovaFiltro(m.TabGruppi, m.NumGruppi, f.gruppo, [](const DatiGruppo &g) { return g.Descrizione.trim(); });
    const QString categoria =
        trovaFiltro(m.TabCategorie, m.NumCategorie, f.categoria, [](const DatiCategoria &c) { return c.Descrizione.trim(); });
    const QString causale = trovaFiltro(m.TabCausali, m.NumCausali, f.causale, [](const DatiCausale &c) { return c.Codice.trim(); });
    const bool tuttiGruppi = SenzaBlanchiFinali(f.gruppo) == FiltroTutte;
    const bool tutteCategorie = SenzaBlanchiFinali(f.categoria) == FiltroTutte;
    const bool tutteCausali = SenzaBlanchiFinali(f.causale) == FiltroTutte;

    Contesto contesto;
    // The last causale with the movement's 5-character code gives the description.
    for (int i = 1; i <= m.NumCausali && i < int(m.TabCausali.size()); ++i)
        contesto.causali[chiaveCausale(m.TabCausali[size_t(i)].Codice)] = &m.TabCausali[size_t(i)];

    RigheInterrogazione &righe = e.righe;
    {
        RipristinoContoAperto ripristino(m);
        Scrittori scrittori(contesto, righe);
        int primo = 0;
        const int conti = std::min<int>(m.NumConti, int(m.TabConti.size()) - 1);
        for (int i = 1; i <= conti; ++i) {
            const DatiConto &conto = m.TabConti[size_t(i)];
            if (!tuttiGruppi && conto.Gruppo.trim() != gruppo) continue;
            if (!tutteCategorie && conto.Categoria.trim() != categoria) continue;
            const QString codice = conto.Codice.trim();
            // A missing file reads as an empty account; one that cannot be read lists nothing.
            if (m.RendiCorrente(codice) != 0) continue;
            if (primo == 0) primo = i;
            // Sized on the first account, before any line is handed over.
            if (i == primo) righe.riserva(qsizetype(m.NumConti) * m.NumMovimenti + 4);
            Lavoro &l = scrittori.libero();
            l.movimenti.clear();
            l.giorni.clear();
            const QByteArray codiceByte = codificaCp1252(m.CodiceContoAttivo).left(15).leftJustified(15, ' ');
            std::memcpy(l.codice.data(), codiceByte.constData(), 15);
            for (int n = 1; n <= m.NumMovimenti; ++n) {
                const DatiMovimento &mv = m.TabMovimenti[size_t(n)];
                const int32_t g = NumeroGiornoRapido(mv.Data);
                if (g < dal || g > al) continue;
                if (!tutteCausali && mv.Causale.trim() != causale) continue;
                // Summed here, in the accounts' order, so the totals never depend on the threads.
                const double importo = std::isfinite(mv.Importo) ? mv.Importo : 0.0;
                (mv.DareAvere.byte[0] == 'D' ? e.totaleDare : e.totaleAvere) += importo;
                l.movimenti.push_back(mv);
                l.giorni.push_back(g);
                ++e.movimenti;
            }
            scrittori.consegna(l);
        }
        scrittori.finisci();
    }  // the open account is put back here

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
    for (int i = 1; i <= m.NumConti && i < int(m.TabConti.size()); ++i)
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
    for (int i = 1; i <= m.NumCausali && i < int(m.TabCausali.size()); ++i)
        if (m.TabCausali[size_t(i)].Codice.trim() == cau) {
            d.dcau = m.TabCausali[size_t(i)].Descrizione.testo();
            break;
        }
    return d;
}

}  // namespace corvalda
