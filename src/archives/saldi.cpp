// Running balances (whole units, one movement at a time) and recomputed balances (exact sums).
#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/errorifile.h"
#include "archives/filerecord.h"
#include "archives/modulo.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <type_traits>
#include <unordered_map>

namespace corvalda {

namespace {
const QString FormatoProgressivo = QStringLiteral("###,###,##0.00");
bool eAvere(const Testo<1> &lato) { return lato.byte[0] == 'A'; }
}  // namespace

int32_t Modulo::limita(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (v >= lo && v <= hi) return int32_t(v);
    dialoghi.messaggio(QStringLiteral("Importo troppo grande per il saldo progressivo: il saldo mostrato è "
                                      "approssimato fino alla prossima conferma."),
                       Stile::Esclamativo, QStringLiteral("ERRORE"));
    return int32_t(v < lo ? lo : hi);
}

int32_t Modulo::NumeroGiornoOggi() const {
    return NumeroGiorno(orologio.oggi().toString(QStringLiteral("dd/MM/yyyy")));
}

double Modulo::FidoContoAperto() const {
    if (PosConto < 0 || PosConto > Limiti::Conti) return 0;
    return ImportoDaTesto(TabConti[PosConto].Fido.testo());
}

void Modulo::mostraSaldo(int indice, const QString &testo) {
    if (finestre) finestre->principale().impostaSaldo(indice, testo);
}

int Modulo::scriviSaldoConto(const QString &codice) {
    // The record comes from memory: another account's would be kept under this one's name.
    if (saldoGiaScritto_ || !inMemoria(codice)) return 0;
    // No account, or a code that may not name a file: nothing to keep.
    if (!CodiceContoUsabile(codice)) return 0;
    // One small record that every opening recomputes: written in place, without a journal or a
    // flush, so that a walk over a thousand accounts stays quick. A failure is said once until
    // a write succeeds again.
    int e = file.permettiCambio(PercorsoDati);
    if (!e) e = file.scrivi(fileConto(codice, Estensioni::Saldo), DatiSaldo::Lunghezza, 1, codifica(SaldoConto));
    // A balance file under two names was said when the account was opened; the rest reads on.
    if (e == ErroreFile::NomiDoppi) return e;
    if (e && !erroreSaldoDetto_)
        MostraErroreScrittura(*this, e, QStringLiteral("il saldo del conto non è stato aggiornato."));
    erroreSaldoDetto_ = e != 0;
    return e;
}

DatiSaldo Modulo::saldoDopo(const QString &data, int32_t importo, const QString &dareAvere,
                            const Testo<10> &inizioElenco) const {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    const int64_t delta = dareAvere == QLatin1String("A") ? int64_t(importo) : -int64_t(importo);
    const bool entro = NumeroGiorno(data) <= NumeroGiornoOggi();
    DatiSaldo s = SaldoConto;
    s.SaldoTotale = double(std::clamp<int64_t>(SaldoTotale + delta, lo, hi));
    s.SaldoAdOggi = double(std::clamp<int64_t>(SaldoAdOggi + (entro ? delta : 0), lo, hi));
    s.DataInizioElenco = inizioElenco;
    s.DataUltimoMovimento = DataUltimoMovimento;
    return s;
}

void Modulo::AggiornaSaldi(const QString &codice, const QString &data, int32_t importo, const QString &dareAvere) {
    if (!ContoInMemoria(codice)) return;
    const int32_t oggi = NumeroGiornoOggi();
    const int64_t delta = dareAvere == QLatin1String("A") ? int64_t(importo) : -int64_t(importo);
    SaldoTotale = limita(SaldoTotale + delta);
    if (NumeroGiorno(data) <= oggi) SaldoAdOggi = limita(SaldoAdOggi + delta);
    mostraSaldo(1, FormattaImporto(double(SaldoAdOggi), FormatoProgressivo));
    mostraSaldo(4, FormattaImporto(double(SaldoTotale), FormatoProgressivo));
    FidoConto = limita(ArrotondaUnita(FidoContoAperto()));
    mostraSaldo(5, FormattaImporto(double(FidoConto) + double(SaldoAdOggi), FormatoProgressivo));
    SaldoConto.SaldoAdOggi = SaldoAdOggi;
    SaldoConto.SaldoTotale = SaldoTotale;
    SaldoConto.DataInizioElenco = DataInizioElenco;
    SaldoConto.DataUltimoMovimento = DataUltimoMovimento;
    scriviSaldoConto(codice);  // a code that names no file keeps none
}

void Modulo::StornaMovimentoSaldi(const QString &codice, const QString &data, int32_t importo,
                                  const QString &dareAvere) {
    if (!ContoInMemoria(codice)) return;
    const int32_t oggi = NumeroGiornoOggi();
    const int64_t delta = dareAvere == QLatin1String("A") ? -int64_t(importo) : int64_t(importo);
    SaldoTotale = limita(SaldoTotale + delta);
    if (NumeroGiorno(data) <= oggi) SaldoAdOggi = limita(SaldoAdOggi + delta);
    SaldoConto.SaldoAdOggi = SaldoAdOggi;
    SaldoConto.SaldoTotale = SaldoTotale;
    SaldoConto.DataInizioElenco = DataInizioElenco;
    SaldoConto.DataUltimoMovimento = DataUltimoMovimento;
    scriviSaldoConto(codice);
}

namespace {

// A calendar date from its parts as yyyymmdd, so later dates compare greater; none when it is no date.
std::optional<int> dataDaParti(int g, int me, int a) {
    if (a == 0 || me < 1 || me > 12 || g < 1 || g > GiorniDelMese(me, a)) return std::nullopt;
    return a * 10000 + me * 100 + g;
}

// The same for a date not held as "dd/mm/yyyy".
std::optional<int> dataDaTesto(const Testo<10> &t) {
    const QString testo = t.trim();
    QDate d = QDate::fromString(testo, QStringLiteral("d/M/yyyy"));
    // Older files hold two-digit years: 00-29 are this century, 30-99 the last one.
    if (!d.isValid()) {
        d = QDate::fromString(testo, QStringLiteral("d/M/yy"));
        if (d.isValid() && d.year() < 1930) d = d.addYears(100);
    }
    if (!d.isValid()) return std::nullopt;
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// The latest of the dates given in table order: a date that cannot be read ends the search, and of
// equal dates the first one stays. With no date at all it is empty.
struct UltimaData {
    const char *data = nullptr;  // the 10 bytes of the latest date so far; none before the first date
    int calendario = 0;          // its calendar date
    bool finita = false;
    // The next date, with its calendar date (none when it is no date).
    void prossima(const char *d, std::optional<int> cal) {
        if (!cal) {
            finita = true;
            if (!data) data = d;  // the first date stands even when it is none
        } else if (!data || *cal > calendario) {
            data = d;
            calendario = *cal;
        }
    }
    Testo<10> testo() const {
        Testo<10> t(QString{});
        if (data) std::memcpy(t.byte.data(), data, t.byte.size());
        return t;
    }
};

// The latest date of tab[1..n], as far as the dates can be read.
Testo<10> ultimaData(const std::vector<DatiMovimento> &tab, int n) {
    n = std::min<int>(n, int(tab.size()) - 1);
    UltimaData u;
    for (int i = 1; i <= n && !u.finita; ++i) {
        const Testo<10> &d = tab[i].Data;
        int g, me, a;
        u.prossima(d.byte.data(), PartiDataFissa(d, g, me, a) ? dataDaParti(g, me, a) : dataDaTesto(d));
    }
    return u.testo();
}

struct Saldi {
    double adOggi, totale;
};

// The sums of a recomputation, one movement at a time in table order.
struct Somme {
    double avere = 0, dare = 0, avereOggi = 0, dareOggi = 0;
    void aggiungi(double importo, bool lAvere, bool entro) {
        if (lAvere) {
            avere += importo;
            if (entro) avereOggi += importo;
        } else {
            dare += importo;
            if (entro) dareOggi += importo;
        }
    }
    // With the carry-over: to today and in all.
    Saldi saldi(double riporto) const {
        // Huge stored amounts can add up past the largest double: no balance is shown or kept as one.
        auto finito = [](double v) { return std::isfinite(v) ? v : 0.0; };
        return {finito(avereOggi - dareOggi - riporto), finito(avere - dare - riporto)};
    }
};

// The balances of tab[1..n] with the carry-over: to `oggi` (a day number) and in all.
Saldi saldiDi(const std::vector<DatiMovimento> &tab, int n, int32_t oggi, const DatiRiporto &rip) {
    n = std::min<int>(n, int(tab.size()) - 1);
    Somme somme;
    for (int i = 1; i <= n; ++i) {
        const DatiMovimento &mv = tab[i];
        somme.aggiungi(mv.Importo, eAvere(mv.DareAvere), NumeroGiornoRapido(mv.Data) <= oggi);
    }
    return somme.saldi(rip.Importo);
}

// Where a field of a record begins in its bytes.
template <class R, class T> constexpr int inizioCampo(T R::*campo) {
    R r{};
    int n = 0, inizio = -1;
    r.campi([&](auto &c) {
        using C = std::remove_cvref_t<decltype(c)>;
        if constexpr (std::is_same_v<C, T>) {
            if (&c == &(r.*campo)) inizio = n;
        }
        n += codec::Ampiezza<C>::v;
    });
    return inizio;
}
constexpr int InizioData = inizioCampo(&DatiMovimento::Data);
constexpr int InizioImporto = inizioCampo(&DatiMovimento::Importo);
constexpr int InizioLato = inizioCampo(&DatiMovimento::DareAvere);
static_assert(InizioData >= 0 && InizioImporto >= 0 && InizioLato >= 0);

// A stored amount as the table holds it: one that is not a finite number reads 0.
inline double importoDi(const char *record) {
    const double v = qFromLittleEndian<double>(record + InizioImporto);
    return std::isfinite(v) ? v : 0.0;
}

// Two bytes as a little-endian 16-bit index: the number their two digits make, -1 when either is no
// digit ('0' to '9', as PartiDataFissa takes them).
constexpr auto CoppieDiCifre = [] {
    std::array<int8_t, 65536> t{};
    for (int i = 0; i < 65536; ++i) {
        const int primo = (i & 0xFF) - '0', secondo = (i >> 8) - '0';
        t[i] = int8_t(primo >= 0 && primo <= 9 && secondo >= 0 && secondo <= 9 ? primo * 10 + secondo : -1);
    }
    return t;
}();

// The dates of up to `quanti` records, while they are "dd/mm/yyyy": each read once, for its day
// number (as NumeroGiornoRapido counts it) and its calendar date (-1 when it is none). Returns how many
// it read. Integers only, with no call and nothing carried from one date to the next.
[[gnu::noinline]] int leggiDateFisse(const char *record, int quanti, int32_t *giorni, int32_t *date) {
    // By month (0-11 in a common year, 12-23 in a leap year, 24 for a month that is none): the days of
    // the year before it, as NumeroGiornoRapido adds them, and its days.
    struct Mese {
        int prima, giorni;
    };
    static constexpr auto Mesi = [] {
        std::array<Mese, 25> m{};
        for (int k = 0; k < 12; ++k) {
            m[k] = {GiorniPrimaDelMese[k], GiorniDelMese(k + 1, 2023)};
            m[12 + k] = {GiorniPrimaDelMese[k] + (k >= 2 ? 1 : 0), GiorniDelMese(k + 1, 2024)};
        }
        return m;
    }();
    int i = 0;
    for (; i < quanti; ++i) {
        const char *b = record + i * DatiMovimento::Lunghezza + InizioData;
        // The slashes (bytes 2 and 5), then the pairs of digits (each -1 when it is none).
        const uint64_t w = qFromLittleEndian<uint64_t>(b);
        const int g = CoppieDiCifre[w & 0xFFFF], me = CoppieDiCifre[(w >> 24) & 0xFFFF];
        const int secolo = CoppieDiCifre[w >> 48], anno = CoppieDiCifre[qFromLittleEndian<uint16_t>(b + 8)];
        if (((w & 0x0000FF0000FF0000ull) != 0x00002F00002F0000ull) | ((g | me | secolo | anno) < 0)) break;
        const int a = secolo * 100 + anno;
        // Divisible by 4 (as its last two digits are), and by 100 (they are 00) only if by 400.
        const bool bisestile = (anno % 4 == 0) & ((anno != 0) | (secolo % 4 == 0));
        const Mese &mese = Mesi[unsigned(me - 1) < 12u ? me - 1 + 12 * int(bisestile) : 24];
        giorni[i] = 366 * a + mese.prima + g;
        date[i] = (a != 0) & (g >= 1) & (g <= mese.giorni) ? a * 10000 + me * 100 + g : -1;
    }
    return i;
}

// The search of the latest date over `quanti` records whose calendar dates are in `date` (-1: none).
[[gnu::noinline]] void cercaUltima(UltimaData &ultima, const char *record, int quanti, const int32_t *date) {
    const char *migliore = ultima.data;
    int calendario = ultima.calendario;
    int k = 0;
    for (; k < quanti && date[k] >= 0; ++k) {
        if (migliore && date[k] <= calendario) continue;
        migliore = record + k * DatiMovimento::Lunghezza + InizioData;
        calendario = date[k];
    }
    if (k < quanti) {
        ultima.finita = true;
        if (!migliore) migliore = record + k * DatiMovimento::Lunghezza + InizioData;  // the first stands
    }
    ultima.data = migliore;
    ultima.calendario = calendario;
}

// Adds `quanti` records with their day numbers to the sums. Worked in locals with no call and no
// branch on the data (sides and dates come in no order a branch could guess): every sum takes every
// movement, its own amount or +0.0, chosen by masks on the amount's bits. A sum is never -0.0, so
// +0.0 leaves it as it was.
[[gnu::noinline]] void aggiungiRecord(Somme &somme, const char *record, int quanti, const int32_t *giorni,
                                     int32_t oggi) {
    double avere = somme.avere, dare = somme.dare, avereOggi = somme.avereOggi, dareOggi = somme.dareOggi;
    for (int i = 0; i < quanti; ++i) {
        const char *r = record + i * DatiMovimento::Lunghezza;
        // The amount's bits, all cleared when it is no finite number (its exponent all ones).
        constexpr uint64_t Esponente = 0x7FF0000000000000ull;
        uint64_t bit = qFromLittleEndian<uint64_t>(r + InizioImporto);
        bit &= -uint64_t((bit & Esponente) != Esponente);
        const uint64_t lAvere = -uint64_t(r[InizioLato] == 'A'), entro = -uint64_t(giorni[i] <= oggi);
        avere += std::bit_cast<double>(bit & lAvere);
        dare += std::bit_cast<double>(bit & ~lAvere);
        avereOggi += std::bit_cast<double>(bit & lAvere & entro);
        dareOggi += std::bit_cast<double>(bit & ~lAvere & entro);
    }
    somme = {avere, dare, avereOggi, dareOggi};
}

// The sums and the latest date of n movement records as they lie in a file, counted as the table
// would hold them (see importoDi). A block at a time: the dates, the sums, the search.
void esaminaRecord(const char *byte, int n, int32_t oggi, Somme &somme, UltimaData &ultima) {
    constexpr int Blocco = 256;
    int32_t giorni[Blocco], date[Blocco];
    for (int i = 0; i < n;) {
        const char *blocco = byte + qint64(i) * DatiMovimento::Lunghezza;
        const int quanti = std::min(Blocco, n - i);
        const int fisse = leggiDateFisse(blocco, quanti, giorni, date);
        aggiungiRecord(somme, blocco, fisse, giorni, oggi);
        if (!ultima.finita) cercaUltima(ultima, blocco, fisse, date);
        i += fisse;
        if (fisse < quanti) {
            // A date in another form, read by the general rules.
            const char *r = blocco + fisse * DatiMovimento::Lunghezza;
            Testo<10> data;
            std::memcpy(data.byte.data(), r + InizioData, data.byte.size());
            if (!ultima.finita) ultima.prossima(r + InizioData, dataDaTesto(data));
            somme.aggiungi(importoDi(r), r[InizioLato] == 'A', NumeroGiorno(data) <= oggi);
            ++i;
        }
    }
}

// A movement file as the system describes it: which file it is, its size and when it last changed.
struct Identita {
    dev_t dispositivo;
    ino_t nodo;
    off_t byte;
    timespec modifica, cambio;
    bool operator==(const Identita &o) const {
        return dispositivo == o.dispositivo && nodo == o.nodo && byte == o.byte &&
               modifica.tv_sec == o.modifica.tv_sec && modifica.tv_nsec == o.modifica.tv_nsec &&
               cambio.tv_sec == o.cambio.tv_sec && cambio.tv_nsec == o.cambio.tv_nsec;
    }
};

// The regular file the file layer would open for `percorso`; none for anything else.
std::optional<Identita> identitaDi(FileDati &f, const QString &percorso) {
    struct stat st;
    // The file the file layer reads for that name, under any case.
    if (::lstat(QFile::encodeName(f.risolvi(percorso)).constData(), &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return Identita{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// What the movement files of the last walks gave, so that the print that follows a view sums
// again only what changed. A file is taken as unchanged while its identity is the same; and only
// a file whose last change, seen after its reading, is well older than the reading's start is
// kept: it did not change while it was read, and a later change always shows in its times, even
// on a file system whose clock counts in whole seconds. The sums depend on the bytes, the records
// counted and today's date only.
class EsamiRicordati {
public:
    struct Esame {
        Somme somme;
        Testo<10> ultima;
    };
    // The clock before the file is described for the first time.
    static timespec adesso() {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return t;
    }
    std::optional<Esame> trova(const Identita &id, int n, int32_t oggi) {
        std::lock_guard l(mutex_);
        const auto it = esami_.find(chiave(id));
        if (it == esami_.end() || !(it->second.id == id) || it->second.n != n || it->second.oggi != oggi)
            return std::nullopt;
        return it->second.esame;
    }
    // Keeps `e` when the file, as found right after its reading, had not changed for a while when
    // the reading began at `inizio`.
    void ricorda(const std::optional<Identita> &dopo, timespec inizio, int n, int32_t oggi, const Esame &e) {
        constexpr time_t Margine = 2;  // seconds: the coarsest clock of a file system in use
        auto vecchio = [&](const timespec &t) { return t.tv_sec + Margine < inizio.tv_sec; };
        if (!dopo || !vecchio(dopo->modifica) || !vecchio(dopo->cambio)) return;
        std::lock_guard l(mutex_);
        // As many as the accounts a folder holds, twice over: never more, whatever was read.
        if (esami_.size() >= 2 * std::size_t(Limiti::Conti)) esami_.clear();
        esami_[chiave(*dopo)] = {*dopo, n, oggi, e};
    }

    void dimentica() {
        std::lock_guard l(mutex_);
        esami_.clear();
    }

private:
    struct Voce {
        Identita id;
        int n;
        int32_t oggi;
        Esame esame;
    };
    static uint64_t chiave(const Identita &id) { return uint64_t(id.nodo) * 31 + uint64_t(id.dispositivo); }
    std::mutex mutex_;
    std::unordered_map<uint64_t, Voce> esami_;
};

EsamiRicordati &esamiRicordati() {
    static EsamiRicordati e;
    return e;
}

// Step 6 of a recomputation and the record it keeps: the captions when `mostra`, and SaldoConto.
void tieniRicalcolati(Modulo &m, const Saldi &s, bool mostra) {
    if (mostra && m.finestre) {
        VistaPrincipale &v = m.finestre->principale();
        v.impostaSaldo(1, FormattaImporto(s.adOggi, m.FormatoImporti));
        v.impostaSaldo(4, FormattaImporto(s.totale, m.FormatoImporti));
        v.impostaUltimaData(m.DataUltimoMovimento.testo());
        v.impostaSaldo(5, FormattaImporto(m.FidoContoAperto() + s.adOggi, m.FormatoImporti));
    }
    m.SaldoConto.SaldoAdOggi = s.adOggi;
    m.SaldoConto.SaldoTotale = s.totale;
    m.SaldoConto.DataInizioElenco = m.DataInizioElenco;
    m.SaldoConto.DataUltimoMovimento = m.DataUltimoMovimento;
}

}  // namespace

void DimenticaEsamiDelGiro() { esamiRicordati().dimentica(); }

void Modulo::UltimaDataMovimento() { DataUltimoMovimento = ultimaData(TabMovimenti, NumMovimenti); }

DatiSaldo Modulo::saldoRicalcolato(const std::vector<DatiMovimento> &tab, int n, const DatiRiporto &riporto,
                                   const Testo<10> &inizioElenco) const {
    const Saldi s = saldiDi(tab, n, NumeroGiornoOggi(), riporto);
    DatiSaldo r;
    r.SaldoAdOggi = s.adOggi;
    r.SaldoTotale = s.totale;
    r.DataInizioElenco = inizioElenco;
    r.DataUltimoMovimento = ultimaData(tab, n);
    return r;
}

void Modulo::RicalcolaSaldi(const QString &codice, Didascalie d) {
    if (ContoInMemoria(codice)) ricalcolaSaldi(Rilettura::Sempre, d);
}

void Modulo::ricalcolaSaldi(Rilettura r, Didascalie d) {
    UltimaDataMovimento();
    const int32_t oggi = NumeroGiornoOggi();
    // Balances are never computed, shown or kept from movements that could not be read.
    if (r == Rilettura::Sempre || MovimentiNonLetti) {
        if (LeggiMovimentiConto()) return;
    }
    tieniRicalcolati(*this, saldiDi(TabMovimenti, NumMovimenti, oggi, TabRiporti[1]), d == Didascalie::Aggiornate);
    // Memory was just loaded or checked for this account.
    scriviSaldoConto(CodiceContoAttivo);
}

int Modulo::RicalcolaSaldiNelGiro(const QString &codice, GiroSaldi &giro, bool &registrato) {
    registrato = false;
    // The movements "in memory" are those the walk read last, whose latest date it carries.
    DataUltimoMovimento = giro.ultimaLetta ? *giro.ultimaLetta : ultimaData(TabMovimenti, NumMovimenti);
    const int32_t oggi = NumeroGiornoOggi();
    const bool usabile = CodiceContoUsabile(codice);
    EsamiRicordati::Esame esame{};
    if (usabile) {
        // As LeggiMovimentiConto reads them; an error leaves everything as it was.
        if (const int e = RecuperaGiornaleDati()) return e;
        int16_t conteggio = 0;
        if (const int e = leggiConteggio(file, fileConto(codice, Estensioni::Conteggio), conteggio)) return e;
        const int n = std::min<int>(conteggioSicuro(conteggio, Limiti::Movimenti), int(TabMovimenti.size()) - 1);
        const QString percorso = fileConto(codice, Estensioni::Movimenti);
        const timespec inizio = EsamiRicordati::adesso();
        std::optional<EsamiRicordati::Esame> ricordato;
        if (const std::optional<Identita> id = identitaDi(file, percorso))
            ricordato = esamiRicordati().trova(*id, n, oggi);
        if (ricordato) {
            esame = *ricordato;
        } else {
            QByteArray byte;
            if (const int e = file.leggi(percorso, DatiMovimento::Lunghezza, 1, n, byte)) return e;
            UltimaData ultima;
            esaminaRecord(byte.constData(), n, oggi, esame.somme, ultima);
            esame.ultima = ultima.testo();
            esamiRicordati().ricorda(identitaDi(file, percorso), inizio, n, oggi, esame);
        }
    } else {
        esame.ultima = UltimaData().testo();
    }
    giro.ultimaLetta = esame.ultima;
    // A walk shows no caption.
    tieniRicalcolati(*this, esame.somme.saldi(TabRiporti[1].Importo), false);
    // Only the walk's current account has its carry-over in memory, which the record was computed with.
    if (!usabile || saldoGiaScritto_ || !inMemoria(codice)) return 0;
    // Written only when its bytes change; a longer file keeps its tail either way.
    const QByteArray nuovo = codifica(SaldoConto);
    QByteArray attuale;
    const bool letto = file.leggiTutto(fileConto(codice, Estensioni::Saldo), attuale, 4096) == 0;
    if (letto && attuale.startsWith(nuovo)) {
        registrato = true;
        return 0;
    }
    registrato = scriviSaldoConto(codice) == 0 && letto;
    return 0;
}

}  // namespace corvalda
