// The query over all accounts: the walk that reads every account passing the filters, on a few
// threads, packs the movements that pass into entries, adds up the totals and adds the footer.
#include "reports/interrogazione.h"

#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/filerecord.h"
#include "platform/core/fili.h"
#include "reports/interrogazionevoci.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace corvalda {

using namespace interrogazione;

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
             const TabellaCausali &causali, Voci &d, Dizionario &dizionario, uint32_t filo) {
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
void elabora(Lavoro &l, const FiltroMovimenti &f, const TabellaCausali &causali, Voci &d, uint32_t filo,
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
    Scrittori(const FiltroMovimenti &f, const TabellaCausali &c, Voci &d, EsitoInterrogazione &e)
        : f_(f), c_(c), d_(d), e_(e),
          quanti_(dizionari(d, uint32_t(std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, MassimoFili)))),
          lavori_(2 * quanti_ + 2), byte_(quanti_),
          fili_(
              quanti_, lavori_.size(),
              [this](size_t k, unsigned filo) { elabora(lavori_[k], f_, c_, d_, filo, byte_[filo]); },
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
    static uint32_t dizionari(Voci &d, uint32_t quanti) {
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
    Voci &d_;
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
    QString totali = QStringLiteral("99997   ") + QStringLiteral(" Totali        ");
    AccodaImporto(totali, e.totaleAvere, MascheraImporti, 13);
    AccodaImporto(totali, e.totaleDare, MascheraImporti, 13);
    righe.aggiungi(totali);
    righe.aggiungi(QStringLiteral("99998  ") + trattini);
    // Above zero under the first (Avere) column, else its absolute value under the second.
    const double saldo = e.totaleAvere - e.totaleDare;
    QString riga = QStringLiteral("999999  ") + QStringLiteral(" Saldo         ") + QLatin1Char(' ');
    if (!(saldo > 0)) riga += tredici;
    AccodaImporto(riga, std::abs(saldo), MascheraImporti, 12);
    if (saldo > 0) riga += tredici;
    righe.aggiungi(riga + QStringLiteral(" Nr. Movimenti: ") + QString::number(e.movimenti));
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

}  // namespace corvalda
