#include "maintenance/chiusura.h"

#include "archives/causali.h"
#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/errorifile.h"
#include "archives/filerecord.h"
#include "reports/pagina.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cmath>
#include <vector>

namespace corvalda {

namespace {

const QString TitoloAvviso = QStringLiteral("AVVERTIMENTO!");

// The owner record beside the copies: a mark, the closing record this closing wrote, the
// closing date (the carry-over date it left), then size and SHA-256 of each copy, in the copy
// order. A copy changed on purpose cannot keep its hash, as it could keep a 16-bit check.
constexpr char MarcaProprietario[] = "CVC2";
constexpr int LunghezzaMarca = sizeof(MarcaProprietario) - 1;
constexpr int LunghezzaImpronta = 32;
constexpr int LunghezzaProprietario = LunghezzaMarca + DatiChiusura::Lunghezza + 10 + 4 * (8 + LunghezzaImpronta);
// The record as closings wrote it before: no mark, size and 16-bit check of each copy.
// Still read, so that a closing made then can be restored.
constexpr int LunghezzaProprietarioCrc = DatiChiusura::Lunghezza + 10 + 4 * 8;

struct Copia {
    QString estensione;  // the account's file
    QString nome;        // its closing copy
    qint64 massimo;      // the largest such file an account can have
};
const Copia Copie[4] = {
    {Estensioni::Movimenti, CopieChiusura::Movimenti, qint64(Limiti::Movimenti) * DatiMovimento::Lunghezza},
    {Estensioni::ConteggioMaiuscolo, CopieChiusura::Conteggio, MassimoFileDiUnRecord},
    {Estensioni::SaldoMaiuscolo, CopieChiusura::Saldo, MassimoFileDiUnRecord},
    {Estensioni::RiportoMaiuscolo, CopieChiusura::Riporto, MassimoFileDiUnRecord}};

QByteArray testaProprietario(const DatiChiusura &chi, const QString &dataChiusura) {
    return codifica(chi) + dataChiusura.leftJustified(10, QLatin1Char(' '), true).toLatin1();
}

QByteArray recordProprietario(const DatiChiusura &chi, const QString &dataChiusura, const QByteArray (&copie)[4]) {
    QByteArray b = QByteArray(MarcaProprietario, LunghezzaMarca) + testaProprietario(chi, dataChiusura);
    for (const QByteArray &c : copie) {
        char n[8];
        qToLittleEndian(qint64(c.size()), n);
        b.append(n, 8);
        b += QCryptographicHash::hash(c, QCryptographicHash::Sha256);
    }
    return b;
}

QByteArray recordProprietarioCrc(const DatiChiusura &chi, const QString &dataChiusura, const QByteArray (&copie)[4]) {
    QByteArray b = testaProprietario(chi, dataChiusura);
    for (const QByteArray &c : copie) {
        char n[8];
        qToLittleEndian(qint32(c.size()), n);
        qToLittleEndian(quint32(qChecksum(QByteArrayView(c))), n + 4);
        b.append(n, 8);
    }
    return b;
}

// Whether the owner record, in either layout, names this closing and these very copies.
bool proprietarioDi(const QByteArray &proprietario, const DatiChiusura &chi, const QString &dataChiusura,
                    const QByteArray (&copie)[4]) {
    if (proprietario.size() == LunghezzaProprietario &&
        proprietario.startsWith(QByteArrayView(MarcaProprietario, LunghezzaMarca)))
        return proprietario == recordProprietario(chi, dataChiusura, copie);
    if (proprietario.size() == LunghezzaProprietarioCrc)
        return proprietario == recordProprietarioCrc(chi, dataChiusura, copie);
    return false;
}

// The movements an opening reads from these copies once they are put back: the count bounded
// as the opening bounds it, records past the end as zero bytes, an amount that is no number as 0.
std::vector<DatiMovimento> movimentiDelleCopie(const QByteArray &moc, const QByteArray &mor, int &n) {
    QByteArray conteggio = mor.left(2);
    conteggio.resize(2, '\0');
    n = conteggioSicuro(qFromLittleEndian<int16_t>(conteggio.constData()), Limiti::Movimenti);
    QByteArray record = moc.left(qsizetype(n) * DatiMovimento::Lunghezza);
    record.resize(qsizetype(n) * DatiMovimento::Lunghezza, '\0');
    std::vector<DatiMovimento> tab(size_t(n) + 1);
    for (int i = 1; i <= n; ++i) {
        tab[size_t(i)] = decodifica<DatiMovimento>(record.constData() + qsizetype(i - 1) * DatiMovimento::Lunghezza);
        if (!std::isfinite(tab[size_t(i)].Importo)) tab[size_t(i)].Importo = 0;
    }
    return tab;
}

// Without an owner record the copies are taken as this account's last closing only when they
// lead to what that closing left: the carry-over they hold is the one the closing record saved,
// and closing their movements on the account's carry-over date gives the account's carry-over.
bool copieDellaChiusura(const DatiChiusura &chi, const DatiRiporto &riportoAttuale, const QByteArray (&copie)[4]) {
    QByteArray b = copie[3].left(DatiRiporto::Lunghezza);
    b.resize(DatiRiporto::Lunghezza, '\0');
    const DatiRiporto salvato = decodifica<DatiRiporto>(b.constData());
    if (salvato.Data.trim() != chi.Data.trim() || salvato.Importo != chi.Importo) return false;
    const int32_t chiave = NumeroGiorno(riportoAttuale.Data);
    if (chiave <= 0) return false;
    int n = 0;
    const std::vector<DatiMovimento> movimenti = movimentiDelleCopie(copie[0], copie[1], n);
    // The sums as the closing makes them, in the same order, so the rounding lands alike.
    double dare = 0, avere = 0;
    for (int i = 1; i <= n; ++i) {
        const DatiMovimento &mv = movimenti[size_t(i)];
        if (NumeroGiornoRapido(mv.Data) > chiave) continue;
        if (mv.DareAvere.testo() == QLatin1String("A"))
            avere += mv.Importo;
        else
            dare += mv.Importo;
    }
    const int64_t nuovo = ArrotondaUnita(double(chi.Importo) + dare - avere);
    return riportoAttuale.Importo == int32_t(std::clamp<int64_t>(nuovo, INT32_MIN, INT32_MAX));
}

// A file error, as the closing and the restore report it: the error's own box, then the
// message for the user's answer (none for a retry, which is not made). An update the journal
// refused is said with its reason.
void erroreFile(Modulo &m, int numero) {
    if (const QString rifiuto = m.TestoRifiutoGiornale(numero, m.PercorsoDati); !rifiuto.isEmpty()) {
        m.dialoghi.messaggio(rifiuto, Stile::Esclamativo, QStringLiteral("ERRORE"));
        return;
    }
    const int16_t esito = ErroriFile(m.dialoghi, numero);
    if (esito != ErroreRiprova) MostraEsitoErrore(m.dialoghi, esito);
}

bool contoBak(const Modulo &m, const QString &codice) {
    if (codice.trimmed().compare(QLatin1String("Bak"), Qt::CaseInsensitive) == 0) return true;
    return ContoConCodice(m, QStringLiteral("Bak"), Qt::CaseInsensitive) != 0;
}

// Forwards each step to the archive file, then to the printer when there is one, and
// remembers whether any step failed, so a closing whose print is incomplete removes nothing.
// The printer's job is released only after the archive is written whole; an incomplete print
// ends neither, so its job is dropped and its file never made.
class StampanteControllata : public Stampante {
public:
    StampanteControllata(Stampante &archivio, Stampante *stampante) : archivio_(archivio), stampante_(stampante) {}
    bool guasta = false;
    // Why the archive failed, when its file layer said it in the user's words.
    QString motivoArchivio;
    void carattere(const QString &n) override { fai([&](Stampante &s) { s.carattere(n); }); }
    void dimensione(double p) override { fai([&](Stampante &s) { s.dimensione(p); }); }
    void grassetto(bool si) override { fai([&](Stampante &s) { s.grassetto(si); }); }
    void riga(const QString &t) override { fai([&](Stampante &s) { s.riga(t); }); }
    void rigaVuota() override { fai([&](Stampante &s) { s.rigaVuota(); }); }
    void rigaAColonna(int c, const QString &t) override { fai([&](Stampante &s) { s.rigaAColonna(c, t); }); }
    void nuovaPagina() override { fai([&](Stampante &s) { s.nuovaPagina(); }); }
    void fineDocumento() override {
        if (guasta) throw ErroreStampante{QStringLiteral("stampa incompleta")};
        fai([&](Stampante &s) { s.fineDocumento(); });
    }

private:
    template <class F> void fai(F &&f) {
        try {
            f(archivio_);
        } catch (const ErroreStampante &e) {
            if (!guasta && e.perUtente) motivoArchivio = e.motivo;
            guasta = true;
            throw;
        }
        try {
            if (stampante_) f(*stampante_);
        } catch (const ErroreStampante &) {
            guasta = true;
            throw;
        }
    }
    Stampante &archivio_;
    Stampante *stampante_;
};

QString descrizioneCausale(const Modulo &m, const DatiMovimento &mv) {
    const int i = PosizioneCausale(m, mv.Causale, true);
    return i ? m.TabCausali[i].Descrizione.trim() : QString();
}

}  // namespace

QString TestoImportoChiusura(double valore) {
    if (!std::isfinite(valore)) return QString::number(valore);
    // From 16 integer digits on, the masks' 15 significant digits hold no cents: a whole amount.
    if (std::fabs(valore) >= 1e15) return QString::number(valore, 'f', 0);
    // The cents as the masks round them, so the list shows cents exactly when a mask would.
    const int64_t centesimi = CentesimiImporto(valore);
    if (centesimi % 100 != 0) return FormattaImporto(valore, "###,###,###,###,##0.00").trimmed();
    QString t = QString::number(centesimi / 100);
    const qsizetype n = t.size();
    if (n >= 4 && n <= 12) {
        const int punti = n <= 6 ? 1 : n <= 9 ? 2 : 3;
        for (int k = 1; k <= punti; ++k) t.insert(n - 3 * k, QLatin1Char('.'));
        if (t.startsWith(QLatin1String("-."))) t.remove(1, 1);
        if (t.startsWith(QLatin1Char('.'))) t.remove(0, 1);
    }
    return t;
}

void IntestazioneMovEliminati(Stampante &s, const QString &rigaConto, const QString &dataOdierna,
                              const QString &dataChiusura) {
    s.carattere(QStringLiteral("Arial"));
    s.dimensione(18);
    s.rigaVuota();
    s.riga(QString(34, QLatin1Char(' ')) + QStringLiteral("Elenco Movimenti Eliminati"));
    s.rigaVuota();
    s.dimensione(12);
    // The line's one-position lead item is a blank.
    s.riga(QStringLiteral(" ") + rigaConto.mid(10, 30).trimmed() + QStringLiteral("  ") + QString(23, QLatin1Char(' ')) +
           QStringLiteral("Stampato il ") + dataOdierna);
    s.rigaVuota();
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.grassetto(true);
    s.riga(QStringLiteral("  al ") + dataChiusura);
    s.grassetto(false);
    s.riga(Impaginazione::regola(95));
    s.riga(QStringLiteral("    Data       Mov. Dare  Mov. Avere       Saldo   Descr. Movimento"));
    s.riga(Impaginazione::regola(95));
    s.rigaVuota();
}

namespace {

// Whether the open account can be closed now; when not, the reason has been shown.
bool contoChiudibile(Modulo &m, const QString &codice) {
    // No account open: its first file is not there.
    if (!CodiceContoUsabile(codice)) {
        erroreFile(m, ErroreFile::FileNonTrovato);
        return false;
    }
    // The kept movements and the carry-over are written from memory.
    if (!m.ContoInMemoria(codice)) return false;
    if (contoBak(m, codice)) {
        m.dialoghi.messaggio(TestoContoBak, Stile::Avviso, QStringLiteral("ERRORE"));
        return false;
    }
    // The copies are read from the files: a half-done update is put back first. One that cannot
    // be put back would refuse the closing's update: nothing is printed then.
    if (!m.RecuperaAggiornamentoInterrotto()) return false;
    if (m.file.giornaleNonRimesso(m.PercorsoDati)) {
        erroreFile(m, ErroreFile::GiornaleNonRimesso);
        return false;
    }
    // Nor would an account with a file under two names take it.
    if (!m.FileDoppiDelConto(codice).isEmpty()) {
        erroreFile(m, ErroreFile::NomiDoppi);
        return false;
    }
    // The kept movements are written from memory: it must hold the account's whole ledger.
    return m.MovimentiScrivibili(false);
}

// The copies, read whole before anything is printed or written.
bool leggiCopie(Modulo &m, const QString &codice, QByteArray (&copie)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (const int e = m.file.leggiTutto(m.fileConto(codice, Copie[i].estensione), copie[i], Copie[i].massimo)) {
            erroreFile(m, e);
            return false;
        }
    }
    return true;
}

// The print comes first: it is the only record of what is removed. The printer must be
// known to take the job, since a spooler reports success whatever becomes of it. Gives the
// message for the user when the print cannot start, else an empty text.
QString apriStampa(const StampaChiusura &stampa, std::unique_ptr<Stampante> &archivio,
                   std::unique_ptr<Stampante> &stampante) {
    archivio = stampa.apriArchivio ? stampa.apriArchivio() : nullptr;
    QString motivo;
    try {
        if (archivio && stampa.apri) stampante = stampa.apri();
    } catch (const ErroreStampante &e) {
        motivo = e.motivo.isEmpty() ? QStringLiteral("La stampante non è pronta") : e.motivo;
    }
    if (!archivio) return TestoStampaNonRiuscita;
    return motivo.isEmpty() ? QString() : TestoStampanteNonPronta.arg(motivo);
}

// What the closing keeps: the movements it does not remove, renumbered, with their records,
// and the sums of those it removes.
struct Tenuti {
    QByteArray record;
    std::vector<DatiMovimento> movimenti;
    double dare = 0, avere = 0;
};

// Prints the movements marked closed, with their running balance, and keeps the others.
Tenuti stampaEliminati(const Modulo &m, int n, Stampante &s, const StampaChiusura &stampa,
                       const QString &dataChiusura) {
    ValoriPagina valori{60, false, 59, {}, true, QStringLiteral("....fine stampa")};
    valori.trattiniFine = 95;
    valori.spaziFine = 42;
    Impaginazione pagine(s, valori, [&](Stampante &st) {
        IntestazioneMovEliminati(st, stampa.rigaConto, stampa.dataOdierna, dataChiusura);
    });
    pagine.inizio();

    Tenuti k;
    k.record.reserve(qsizetype(n) * DatiMovimento::Lunghezza);
    k.movimenti.reserve(size_t(n) + 1);
    k.movimenti.emplace_back();
    double saldo = 0;
    for (int i = 1; i <= n; ++i) {
        DatiMovimento mv = m.TabMovimenti[i];
        if (mv.Chiuso.testo() == QLatin1String("S")) {
            const bool lAvere = mv.DareAvere.testo() == QLatin1String("A");
            if (lAvere) {
                saldo += mv.Importo;
                k.avere += mv.Importo;
            } else {
                saldo -= mv.Importo;
                k.dare += mv.Importo;
            }
            const QString importo = TestoImportoChiusura(mv.Importo), progressivo = TestoImportoChiusura(saldo);
            QString riga = QStringLiteral(" ") + mv.Data.testo().leftJustified(10);
            // Dare amounts end in column 25, Avere amounts in 36, whose columns touch the balance's.
            riga += lAvere ? QString(12, QLatin1Char(' ')) : QStringLiteral(" ");
            AccodaADestra(riga, importo, 13);
            if (!lAvere) riga += QString(11, QLatin1Char(' '));
            AccodaADestra(riga, progressivo, 13);
            riga += QStringLiteral(" ") + descrizioneCausale(m, mv) + QStringLiteral(" ") + mv.NumDocumento.trim() +
                    QStringLiteral(" ") + mv.Descrizione.testo().leftJustified(30);
            pagine.riga(riga);
        } else {
            mv.Numero = int16_t(k.movimenti.size());
            k.record += codifica(mv);
            k.movimenti.push_back(mv);
        }
    }
    pagine.fine();
    return k;
}

// One update: the copies and their owner, then the account's files. A stop anywhere in it
// leaves the folder as before, put back by the next start.
int scriviChiusura(Modulo &m, const QString &codice, const QString &dataChiusura, const QByteArray (&copie)[4],
                   const DatiChiusura &chi, const DatiRiporto &riporto, const Tenuti &k) {
    const int16_t conteggio = int16_t(k.movimenti.size() - 1);
    Transazione t = m.aggiornamentoConto(codice);
    for (int i = 0; i < 4; ++i) t.riscrivi(m.fileDati(Copie[i].nome), copie[i]);
    t.riscrivi(m.fileDati(CopieChiusura::Proprietario), recordProprietario(chi, dataChiusura, copie));
    if (!k.record.isEmpty()) t.scrivi(m.fileConto(codice, Estensioni::Movimenti), DatiMovimento::Lunghezza, 1, k.record);
    scriviConteggio(t, m.fileConto(codice, Estensioni::ConteggioMaiuscolo), conteggio);
    t.scrivi(m.fileConto(codice, Estensioni::Chiusure), DatiChiusura::Lunghezza, 1, codifica(chi));
    t.scrivi(m.fileConto(codice, Estensioni::RiportoMaiuscolo), DatiRiporto::Lunghezza, 1, codifica(riporto));
    // The balance record the recomputation after the closing would keep, in the same update.
    scriviRecord(t, m.fileConto(codice, Estensioni::Saldo), 1,
                 m.saldoRicalcolato(k.movimenti, conteggio, riporto,
                                    Modulo::inizioElencoPer(riporto, k.movimenti, conteggio)));
    return t.esegui();
}

}  // namespace

EsitoChiusura CancellaMovimentiPrecedenti(Modulo &m, const QString &contoDaChiudere, const QString &dataChiusura,
                                          const StampaChiusura &stampa, const std::function<void()> &confermata) {
    if (m.dialoghi.messaggio(TestoAvvisoChiusura, Stile::ChiediConferma, TitoloAvviso) != Risposta::Ok)
        return EsitoChiusura::Rifiutata;
    if (confermata) confermata();
    const QString codice = contoDaChiudere.trimmed();
    if (!contoChiudibile(m, codice)) return EsitoChiusura::Annullata;
    QByteArray copie[4];
    if (!leggiCopie(m, codice, copie)) return EsitoChiusura::Annullata;

    const int n = std::clamp<int>(m.NumMovimenti, 0, int(m.TabMovimenti.size()) - 1);
    const int32_t chiave = NumeroGiorno(dataChiusura);
    for (int i = 1; i <= n; ++i)
        if (NumeroGiornoRapido(m.TabMovimenti[i].Data) <= chiave) m.TabMovimenti[i].Chiuso = QStringLiteral("S");

    std::unique_ptr<Stampante> archivio, stampante;
    if (const QString errore = apriStampa(stampa, archivio, stampante); !errore.isEmpty()) {
        for (int i = 1; i <= n; ++i) m.TabMovimenti[i].Chiuso = QStringLiteral("N");
        // No archive begun stays while the user reads why.
        stampante.reset();
        archivio.reset();
        m.dialoghi.messaggio(errore, Stile::Avviso, QStringLiteral("ERRORE"));
        return EsitoChiusura::Annullata;
    }
    StampanteControllata s(*archivio, stampante.get());
    const Tenuti k = stampaEliminati(m, n, s, stampa, dataChiusura);
    for (int i = 1; i <= n; ++i) m.TabMovimenti[i].Chiuso = QStringLiteral("N");
    if (s.guasta) {
        // The job is dropped and the torn file gone before the user reads why.
        const QString motivo = s.motivoArchivio;
        stampante.reset();
        archivio.reset();
        m.dialoghi.messaggio(motivo.isEmpty() ? TestoStampaNonRiuscita : TestoStampanteNonPronta.arg(motivo),
                             Stile::Avviso, QStringLiteral("ERRORE"));
        return EsitoChiusura::Annullata;
    }

    const int16_t conteggio = int16_t(k.movimenti.size() - 1);
    DatiChiusura chi;
    chi.Data = m.TabRiporti[1].Data;
    chi.Importo = m.TabRiporti[1].Importo;
    chi.CodiceConto = codice;
    DatiRiporto riporto;
    riporto.Data = dataChiusura;
    const int64_t nuovo = ArrotondaUnita(double(chi.Importo) + k.dare - k.avere);
    riporto.Importo = int32_t(std::clamp<int64_t>(nuovo, INT32_MIN, INT32_MAX));

    if (const int e = scriviChiusura(m, codice, dataChiusura, copie, chi, riporto, k)) {
        erroreFile(m, e);
        m.dialoghi.messaggio(TestoChiusuraNonEseguita, Stile::Avviso, QStringLiteral("ERRORE"));
        return EsitoChiusura::NonEseguita;
    }
    SaldoNellAggiornamento saldoScritto(m);

    for (int i = 1; i <= conteggio; ++i) m.TabMovimenti[i] = k.movimenti[size_t(i)];
    m.NumMovimenti = conteggio;
    m.TabRiporti[1] = riporto;
    m.ElencoMovimentiDecimali();
    m.RicalcolaSaldi(codice);
    return EsitoChiusura::Eseguita;
}

namespace {

// How the checks before a restore end.
enum class Verifica { Valida, Annullata, AltroConto };

// The open account's carry-over and closing records. Nothing is created while reading: a
// missing record reads empty.
Verifica leggiUltimaChiusura(Modulo &m, const QString &codice, DatiRiporto &riportoAttuale, DatiChiusura &chi) {
    QByteArray b;
    if (const int e = m.file.leggi(m.fileConto(codice, Estensioni::Riporto), DatiRiporto::Lunghezza, 1, 1, b, false)) {
        erroreFile(m, e);
        return Verifica::Annullata;
    }
    riportoAttuale = decodifica<DatiRiporto>(b.constData());
    if (const int e = m.file.leggi(m.fileConto(codice, Estensioni::Chiusure), DatiChiusura::Lunghezza, 1, 1, b, false)) {
        // Something other than a file where the closing record belongs: there is no closing record.
        if (e == ErroreFile::NonUnFile) return Verifica::AltroConto;
        erroreFile(m, e);
        return Verifica::Annullata;
    }
    chi = decodifica<DatiChiusura>(b.constData());
    return chi.CodiceConto.trim() != codice ? Verifica::AltroConto : Verifica::Valida;
}

// The copies are this account's last closing only when the owner record beside them
// names this closing and every copy is whole. A copy that is missing, is no regular file of
// the folder or is larger than the account's file can be was not made by this closing.
// Closings made before the owner record existed left none; one that is there must hold.
Verifica leggiCopieDellaChiusura(Modulo &m, const QString &codice, const DatiChiusura &chi,
                                 const DatiRiporto &riportoAttuale, QByteArray (&copie)[4]) {
    QByteArray proprietario;
    auto comeCopia = [](int e) {
        return e == ErroreFile::FileNonTrovato || ErroreFile::Rifiutato(e) ? -1 : e;
    };
    int e = m.file.leggiTutto(m.fileDati(CopieChiusura::Proprietario), proprietario, LunghezzaProprietario);
    const bool senzaProprietario = e == ErroreFile::FileNonTrovato;
    e = senzaProprietario ? 0 : comeCopia(e);
    for (int i = 0; i < 4 && e == 0; ++i)
        e = comeCopia(m.file.leggiTutto(m.fileDati(Copie[i].nome), copie[i], Copie[i].massimo));
    if (e > 0) {
        erroreFile(m, e);
        return Verifica::Annullata;
    }
    if (e < 0) return Verifica::AltroConto;
    if (senzaProprietario) {
        if (!copieDellaChiusura(chi, riportoAttuale, copie)) return Verifica::AltroConto;
        const int conto = ContoConCodice(m, codice);
        const QString nome = conto > 0 ? m.TabConti[size_t(conto)].Nome.trim() : QString();
        const QString chiConto = nome.isEmpty() ? codice : QStringLiteral("%1 \"%2\"").arg(codice, nome);
        if (m.dialoghi.messaggio(TestoCopieSenzaProprietario.arg(chiConto, riportoAttuale.Data.trim()),
                                 Stile::ChiediConferma, TitoloAvviso) != Risposta::Ok)
            return Verifica::Annullata;
    } else if (!proprietarioDi(proprietario, chi, riportoAttuale.Data.testo(), copie)) {
        return Verifica::AltroConto;
    }
    return Verifica::Valida;
}

// The carry-over copy with the carry-over the closing started from.
QByteArray riportoRipristinato(const QByteArray &copia, const DatiRiporto &vecchio) {
    QByteArray riporto = copia;
    if (riporto.size() < DatiRiporto::Lunghezza) riporto.append(DatiRiporto::Lunghezza - riporto.size(), '\0');
    riporto.replace(0, DatiRiporto::Lunghezza, codifica(vecchio));
    return riporto;
}

// The balance record the opening after the restore would keep, worked out from the copies so
// that it goes into the same update: the list start date stays the copy's, the balances are recomputed.
QByteArray saldoRipristinato(Modulo &m, const QByteArray (&copie)[4], const DatiRiporto &vecchio) {
    QByteArray saldo = copie[2];
    if (saldo.size() < DatiSaldo::Lunghezza) saldo.append(DatiSaldo::Lunghezza - saldo.size(), '\0');
    int n = 0;
    const std::vector<DatiMovimento> movimenti = movimentiDelleCopie(copie[0], copie[1], n);
    saldo.replace(0, DatiSaldo::Lunghezza,
                  codifica(m.saldoRicalcolato(movimenti, n, vecchio,
                                              decodifica<DatiSaldo>(saldo.constData()).DataInizioElenco)));
    return saldo;
}

// One update: the account's files the copies do not replace go, the copies take the others' place.
int scriviRipristino(Modulo &m, const QString &codice, const QStringList &suoi, const QString (&destinazioni)[4],
                     const QByteArray (&copie)[4], const QByteArray &saldo, const QByteArray &riporto) {
    Transazione t = m.aggiornamentoConto(codice);
    QStringList daTogliere;
    for (const QString &nome : suoi) {
        bool rimpiazzato = false;
        for (const QString &d : destinazioni) rimpiazzato |= nomeDi(d).compare(nome, Qt::CaseInsensitive) == 0;
        if (!rimpiazzato) daTogliere << nome;
    }
    CancellaFileDelConto(t, m.PercorsoDati, daTogliere);
    for (int i = 0; i < 2; ++i) t.riscrivi(destinazioni[i], copie[i]);
    t.riscrivi(destinazioni[2], saldo);
    t.riscrivi(destinazioni[3], riporto);
    return t.esegui();
}

}  // namespace

EsitoChiusura RipristinaUltimaChiusura(Modulo &m, const QString &contoDaRipristinare,
                                       const std::function<void()> &confermato) {
    if (m.dialoghi.messaggio(TestoAvvisoRipristino, Stile::ChiediConferma, TitoloAvviso) != Risposta::Ok)
        return EsitoChiusura::Annullata;
    if (confermato) confermato();
    const QString codice = contoDaRipristinare.trimmed();
    auto altroConto = [&] {
        m.dialoghi.messaggio(TestoAltroConto, Stile::Avviso, QStringLiteral("Errore"));
        return EsitoChiusura::Annullata;
    };
    if (!CodiceContoUsabile(codice)) return altroConto();
    // The restored account is read back into memory: memory must be that account's.
    if (!m.ContoInMemoria(codice)) return EsitoChiusura::Annullata;
    if (contoBak(m, codice)) {
        m.dialoghi.messaggio(TestoContoBak, Stile::Avviso, QStringLiteral("ERRORE"));
        return EsitoChiusura::Annullata;
    }

    if (!m.RecuperaAggiornamentoInterrotto()) return EsitoChiusura::Annullata;
    DatiRiporto riportoAttuale;
    DatiChiusura chi;
    QByteArray copie[4];
    Verifica v = leggiUltimaChiusura(m, codice, riportoAttuale, chi);
    if (v == Verifica::Valida) v = leggiCopieDellaChiusura(m, codice, chi, riportoAttuale, copie);
    if (v == Verifica::AltroConto) return altroConto();
    if (v == Verifica::Annullata) return EsitoChiusura::Annullata;

    // The account's files under the spelling they have now, so the restore gives back the same names.
    QStringList suoi;
    if (const int e = FileDelConto(m, codice, suoi)) {
        erroreFile(m, e);
        return EsitoChiusura::Annullata;
    }
    QString destinazioni[4];
    for (int i = 0; i < 4; ++i) destinazioni[i] = m.file.risolvi(m.fileConto(codice, Copie[i].estensione));

    DatiRiporto vecchio;
    vecchio.Data = chi.Data;
    vecchio.Importo = chi.Importo;
    const QByteArray riporto = riportoRipristinato(copie[3], vecchio);
    const QByteArray saldo = saldoRipristinato(m, copie, vecchio);
    if (const int e = scriviRipristino(m, codice, suoi, destinazioni, copie, saldo, riporto)) {
        erroreFile(m, e);
        m.dialoghi.messaggio(TestoRipristinoNonEseguito, Stile::Avviso, QStringLiteral("ERRORE"));
        return EsitoChiusura::NonEseguita;
    }

    SaldoNellAggiornamento saldoScritto(m);
    m.TabRiporti[1] = vecchio;
    m.CaricaDatiConto();
    m.ElencoMovimentiDecimali();
    return EsitoChiusura::Eseguita;
}

}  // namespace corvalda
