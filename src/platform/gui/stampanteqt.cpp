#include "platform/gui/stampanteqt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <cerrno>
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvalda {

// A print's PDF file, written straight through the system calls so that no failed write goes
// unseen: the PDF engine reports success whatever became of its bytes. Once the document has
// ended, verifica() tells whether the file on the disk is the whole document.
class FilePdfVerificato : public QIODevice {
public:
    explicit FilePdfVerificato(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~FilePdfVerificato() override {
        close();
        ::close(fd_);
    }
    bool isSequential() const override { return true; }
    // The first failure's errno, 0 while every byte went to the file.
    int errore() const { return errore_; }
    // 0 when every byte written is on the disk (flushed), the file is as long as what was written,
    // reads back the same and is a whole PDF; else why not, as an errno or DiversoDalloScritto.
    int verifica();
    static constexpr int DiversoDalloScritto = -1;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dati, qint64 quanti) override;

private:
    int fd_;
    int errore_ = 0;
    qint64 scritti_ = 0;
    QCryptographicHash impronta_{QCryptographicHash::Sha256};
};

qint64 FilePdfVerificato::writeData(const char *dati, qint64 quanti) {
    if (errore_) return -1;
    for (qint64 fatti = 0; fatti < quanti;) {
        const ssize_t n = ::write(fd_, dati + fatti, size_t(quanti - fatti));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            errore_ = n < 0 ? errno : EIO;
            return -1;
        }
        fatti += n;
    }
    impronta_.addData(QByteArrayView(dati, quanti));
    scritti_ += quanti;
    return quanti;
}

int FilePdfVerificato::verifica() {
    if (errore_) return errore_;
    if (::fsync(fd_) != 0) return errore_ = errno;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errore_ = errno;
    if (st.st_size != scritti_) return errore_ = DiversoDalloScritto;
    // Read from the disk, not from what memory still holds of the writes.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
    QCryptographicHash letto(QCryptographicHash::Sha256);
    QByteArray blocco(64 * 1024, Qt::Uninitialized), testa, coda;
    for (qint64 da = 0; da < scritti_;) {
        const ssize_t n = ::pread(fd_, blocco.data(), size_t(std::min<qint64>(blocco.size(), scritti_ - da)), da);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return errore_ = n < 0 ? errno : DiversoDalloScritto;
        const QByteArrayView parte(blocco.constData(), n);
        letto.addData(parte);
        if (da == 0) testa = parte.first(std::min<qsizetype>(5, n)).toByteArray();
        coda = (coda + parte.toByteArray()).right(16);
        da += n;
    }
    const bool pdf = testa == "%PDF-" && coda.trimmed().endsWith("%%EOF");
    if (!pdf || letto.result() != impronta_.result()) return errore_ = DiversoDalloScritto;
    return 0;
}

namespace {

// Why a print file could not be written, in the user's words.
QString causa(int errore) {
    switch (errore) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("disco pieno");
    case EFBIG: return QStringLiteral("file troppo grande");
    case EROFS: return QStringLiteral("disco di sola lettura");
    case EACCES:
    case EPERM: return QStringLiteral("accesso negato");
    case EIO: return QStringLiteral("errore di lettura o scrittura del disco");
    case EEXIST: return QStringLiteral("ogni nome libero per il file è già preso");
    case FilePdfVerificato::DiversoDalloScritto: return QStringLiteral("il file riletto non è quello scritto");
    default: return QStringLiteral("errore di sistema %1").arg(errore);
    }
}

// Liberation Sans and Mono keep the metrics of Arial and Courier New.
QString famiglia(const QString &nome) {
    if (nome.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
    if (nome.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Mono");
    return nome;
}

// A print that goes to a file, perhaps in place of its printer (`motivo` says why then): every step
// goes to the file, and the end of the document tells the user where the file went when that is
// news, or that nothing was made. That end never fails: the user has been told.
class StampaSegnalata : public Stampante {
public:
    // `nomeScelto`: the user chose the file's name, and is told when the print took another.
    StampaSegnalata(std::unique_ptr<StampanteQt> pdf, QString motivo, bool nomeScelto, Dialoghi &d)
        : pdf_(std::move(pdf)), motivo_(std::move(motivo)), nomeScelto_(nomeScelto), d_(d) {}
    // A file that could not start fails no step: its end says so once.
    void carattere(const QString &n) override { fai([&] { pdf_->carattere(n); }); }
    void dimensione(double p) override { fai([&] { pdf_->dimensione(p); }); }
    void grassetto(bool si) override { fai([&] { pdf_->grassetto(si); }); }
    void riga(const QString &t) override { fai([&] { pdf_->riga(t); }); }
    void rigaVuota() override { fai([&] { pdf_->rigaVuota(); }); }
    void rigaAColonna(int c, const QString &t) override { fai([&] { pdf_->rigaAColonna(c, t); }); }
    void nuovaPagina() override { fai([&] { pdf_->nuovaPagina(); }); }
    void fineDocumento() override {
        QString testo;
        try {
            pdf_->fineDocumento();
            const QString file = QDir::toNativeSeparators(pdf_->filePdf());
            if (!motivo_.isEmpty()) testo = TestoStampaNelFile.arg(motivo_, file);
            else if (nomeScelto_ && pdf_->filePdf() != pdf_->nomeVoluto())
                testo = TestoStampaConAltroNome.arg(QDir::toNativeSeparators(pdf_->nomeVoluto()), file);
        } catch (const ErroreStampante &e) {
            testo = motivo_.isEmpty() ? TestoStampaFallita.arg(e.motivo)
                                      : TestoStampaNonEseguita.arg(motivo_, pdf_->cartella());
        }
        if (!testo.isEmpty()) d_.messaggio(testo, Stile::Avviso, TitoloStampa);
    }

private:
    template <class F> void fai(F &&f) {
        if (pdf_->avviata()) f();
    }
    std::unique_ptr<StampanteQt> pdf_;
    QString motivo_;
    bool nomeScelto_;
    Dialoghi &d_;
};

// Whether the scheduler libcups would use answers a request within the wait allowed. A taken
// connection alone is not an answer: a proxy or a stuck scheduler may take it and say nothing.
bool chiediAlServizio() {
    http_t *h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             StampanteQt::AttesaServizioMs, nullptr);
    if (!h) return false;
    httpSetTimeout(h, StampanteQt::AttesaServizioMs / 1000.0, nullptr, nullptr);
    // The default printer's name: any scheduler gives it, or says there is none, to anyone.
    ipp_t *risposta = cupsDoRequest(h, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    httpClose(h);
    if (!risposta) return false;
    ippDelete(risposta);
    return true;
}

// The same within AttesaMassimaMs in all, on a thread of its own: the lookup of the scheduler's
// name has no bound of its own. A question still waiting is left to end by itself.
bool servizioRisponde() {
    auto esito = std::make_shared<std::promise<bool>>();
    std::future<bool> risposta = esito->get_future();
    std::thread([esito] { esito->set_value(chiediAlServizio()); }).detach();
    return risposta.wait_for(std::chrono::milliseconds(StampanteQt::AttesaMassimaMs)) == std::future_status::ready &&
           risposta.get();
}

// Whether the client configuration at `percorso` names a scheduler ("ServerName host"). Anyone
// may have written it: only a regular file is read, and only its first 64 KiB.
bool nominaServer(const QByteArray &percorso) {
    const int fd = ::open(percorso.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    QByteArray testo;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        testo.resize(64 * 1024);
        const ssize_t n = ::read(fd, testo.data(), size_t(testo.size()));
        testo.resize(n > 0 ? qsizetype(n) : 0);
    }
    ::close(fd);
    for (const QByteArray &riga : testo.split('\n')) {
        const QList<QByteArray> parole = riga.simplified().split(' ');
        if (parole.size() > 1 && qstricmp(parole[0].constData(), "ServerName") == 0) return true;
    }
    return false;
}

// Whether libcups has a scheduler to ask: one named to it, or a local one's socket. Without either
// it would only try this machine's default port, where no print system was installed.
bool servizioImpostato() {
    if (!qEnvironmentVariableIsEmpty("CUPS_SERVER")) return true;
    const QByteArray radice = qEnvironmentVariableIsEmpty("CUPS_SERVERROOT") ? QByteArray("/etc/cups")
                                                                            : qgetenv("CUPS_SERVERROOT");
    if (nominaServer(radice + "/client.conf")) return true;
    if (!qEnvironmentVariableIsEmpty("HOME") && nominaServer(qgetenv("HOME") + "/.cups/client.conf")) return true;
    for (const char *socket : {"/run/cups/cups.sock", "/var/run/cups/cups.sock"})
        if (::access(socket, F_OK) == 0) return true;
    return false;
}

}  // namespace

QString StampanteQt::motivoServizioMuto(const QString &stampante) {
    if (!servizioImpostato() || servizioRisponde()) return {};
    if (!stampante.isEmpty()) return irraggiungibile(stampante);
    return QStringLiteral("Il servizio di stampa non risponde");
}

QString StampanteQt::irraggiungibile(const QString &stampante) {
    return QStringLiteral("La stampante \"%1\" non è raggiungibile (il servizio di stampa non risponde)").arg(stampante);
}

QString StampanteQt::motivoNonPronta(const QPrinter &s) {
    const QString nessuna = QStringLiteral("Nessuna stampante è stata scelta");
    if (s.outputFormat() != QPrinter::NativeFormat) return s.outputFileName().isEmpty() ? nessuna : QString();
    const QString nome = s.printerName();
    if (nome.isEmpty()) return nessuna;
    const QString stampante = QStringLiteral("La stampante \"%1\"").arg(nome);
    // A CUPS instance is named "queue/instance".
    const QByteArray coda = nome.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray istanza = nome.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t *d =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, coda.constData(), istanza.isEmpty() ? nullptr : istanza.constData());
    if (!d) {
        // A scheduler that does not answer gives the same "not found" as a queue that is gone.
        if (!servizioRisponde()) return irraggiungibile(nome);
        return stampante + QStringLiteral(" non è installata");
    }
    const char *accetta = cupsGetOption("printer-is-accepting-jobs", d->num_options, d->options);
    const char *stato = cupsGetOption("printer-state", d->num_options, d->options);
    QString motivo;
    if (accetta && qstrcmp(accetta, "false") == 0) motivo = stampante + QStringLiteral(" non accetta stampe");
    // Stopped (IPP state 5): a job would wait in the queue until someone starts it again.
    else if (stato && qstrcmp(stato, "5") == 0) motivo = stampante + QStringLiteral(" è ferma");
    cupsFreeDests(1, d);
    return motivo;
}

std::unique_ptr<Stampante> StampanteQt::inPdfAlPostoDi(const QString &motivo, const QString &cartella,
                                                       const QString &report, const QDateTime &quando,
                                                       Dialoghi &dialoghi) {
    return std::make_unique<StampaSegnalata>(inPdf(cartella, report, quando), motivo, false, dialoghi);
}

std::unique_ptr<Stampante> StampanteQt::segnalata(std::unique_ptr<StampanteQt> pdf, bool nomeScelto,
                                                  Dialoghi &dialoghi) {
    return std::make_unique<StampaSegnalata>(std::move(pdf), QString(), nomeScelto, dialoghi);
}

QPageLayout StampanteQt::foglioA4() {
    const QMarginsF margini(MargineMm, MargineMm, MargineMm, MargineMm);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margini, QPageLayout::Millimeter);
}

void StampanteQt::preparaFoglio(QPrinter &s) { s.setPageLayout(foglioA4()); }

StampanteQt::StampanteQt() = default;

StampanteQt::StampanteQt(QPrinter &stampante, const QString &report) {
    stampante.setDocName(report);
    stampante_ = &stampante;
    avvia(stampante, stampante.resolution());
}

std::unique_ptr<StampanteQt> StampanteQt::inPdf(const QString &cartella, const QString &report,
                                                const QDateTime &quando) {
    return pdf(cartella, report + QLatin1Char('_') + quando.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")),
               QStringLiteral(".pdf"), report, foglioA4());
}

std::unique_ptr<StampanteQt> StampanteQt::inFile(const QString &percorso, const QString &report,
                                                 const QPageLayout &foglio) {
    const QFileInfo f(percorso);
    const QString nome = f.fileName();
    // "print.pdf" takes "print_2.pdf" after it; a name without a point takes the suffix at its end.
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    const QString base = punto > 0 ? nome.left(punto) : nome;
    const QString estensione = punto > 0 ? nome.mid(punto) : QString();
    return pdf(f.absolutePath(), base, estensione, report, foglio);
}

std::unique_ptr<StampanteQt> StampanteQt::pdf(const QString &cartella, const QString &nome, const QString &estensione,
                                              const QString &report, const QPageLayout &foglio) {
    std::unique_ptr<StampanteQt> s(new StampanteQt);
    QString dir = cartella;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    s->cartella_ = QDir::toNativeSeparators(QDir::cleanPath(dir));
    s->destinazione_ = dir + nome;
    s->estensione_ = estensione;
    if (!QDir().mkpath(dir)) {
        s->motivo_ = TestoFileNonScritto.arg(s->cartella_, QStringLiteral("la cartella non si è potuta creare"));
        return s;  // not started
    }
    // A hidden name of its own, made new here, with the permissions of any file the user makes.
    int fd = -1, errore = 0;
    for (int n = 0; n < 100 && fd < 0; ++n) {
        const QString t = dir + QStringLiteral(".stampa-%1.part").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                       QLatin1Char('0'));
        fd = ::open(QFile::encodeName(t).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) s->temporaneo_ = t;
        else if ((errore = errno) != EEXIST) break;
    }
    if (fd < 0) {
        s->motivo_ = TestoFileNonScritto.arg(s->cartella_, causa(errore));
        return s;
    }
    s->file_ = std::make_unique<FilePdfVerificato>(fd);
    // A PDF writer, not a printer in PDF mode: that would ask the print system for its default printer.
    s->scrittore_ = std::make_unique<QPdfWriter>(s->file_.get());
    s->scrittore_->setResolution(1200);
    s->scrittore_->setTitle(report);
    s->scrittore_->setPageLayout(foglio);
    s->avvia(*s->scrittore_, s->scrittore_->resolution());
    if (!s->avviata()) {
        QFile::remove(s->temporaneo_);
        s->temporaneo_.clear();
        s->motivo_ = TestoFileNonScritto.arg(s->cartella_, causa(s->file_->errore() ? s->file_->errore() : EIO));
    }
    return s;
}

StampanteQt::~StampanteQt() {
    if (pittore_.isActive()) {
        if (stampante_) stampante_->abort();
        pittore_.end();
    }
    if (!temporaneo_.isEmpty()) QFile::remove(temporaneo_);
}

void StampanteQt::avvia(QPagedPaintDevice &foglio, int risoluzione) {
    foglio_ = &foglio;
    risoluzione_ = risoluzione;
    if (!pittore_.begin(&foglio)) return;
    altezzaPagina_ = foglio.pageLayout().paintRectPixels(risoluzione).height();
    // A point to spare, for the rounding of the lines' positions.
    const double punti = altezzaPagina_ * 72.0 / risoluzione - 1;
    fattore_ = std::clamp(punti / PaginaPiuPiena, 1.0, FattoreInterlinea);
    pittore_.setPen(Qt::black);
    aggiornaCarattere();
}

void StampanteQt::controlla() const {
    if (!pittore_.isActive())
        throw ErroreStampante{motivo_.isEmpty() ? QStringLiteral("stampante non disponibile") : motivo_,
                              !motivo_.isEmpty()};
    // A file that failed takes no more: the print is lost already.
    if (file_ && file_->errore())
        throw ErroreStampante{TestoFileNonScritto.arg(cartella_, causa(file_->errore())), true};
}

void StampanteQt::aggiornaCarattere() {
    font_ = QFont(famiglia(nomeCarattere_));
    font_.setPointSizeF(punti_);
    font_.setBold(grassetto_);
    font_.setKerning(false);
    if (!pittore_.isActive()) return;
    pittore_.setFont(font_);
    const QFontMetricsF fm(font_, pittore_.device());
    ascesa_ = fm.ascent();
    interlinea_ = punti_ * fattore_ * risoluzione_ / 72.0;
    larghezzaMedia_ = fm.averageCharWidth();
}

void StampanteQt::carattere(const QString &nome) {
    controlla();
    nomeCarattere_ = nome;
    aggiornaCarattere();
}

void StampanteQt::dimensione(double punti) {
    controlla();
    punti_ = punti;
    aggiornaCarattere();
}

void StampanteQt::grassetto(bool si) {
    controlla();
    grassetto_ = si;
    aggiornaCarattere();
}

void StampanteQt::scriviA(qreal x, const QString &testo) {
    controlla();
    // A line that would not fit goes to a new page, as a printer does by itself.
    if (y_ > 0 && y_ + interlinea_ > altezzaPagina_) nuovaPagina();
    if (!testo.isEmpty()) pittore_.drawText(QPointF(x, y_ + ascesa_), testo);
    y_ += interlinea_;
}

void StampanteQt::riga(const QString &testo) { scriviA(0, testo); }
void StampanteQt::rigaVuota() { scriviA(0, QString()); }
void StampanteQt::rigaAColonna(int colonna, const QString &testo) { scriviA(qMax(0, colonna - 1) * larghezzaMedia_, testo); }

void StampanteQt::nuovaPagina() {
    controlla();
    if (!foglio_->newPage()) throw ErroreStampante{QStringLiteral("nuova pagina non riuscita")};
    y_ = 0;
    ++pagine_;
}

void StampanteQt::fineDocumento() {
    if (!file_ || !avviata()) {
        controlla();
        if (!pittore_.end()) throw ErroreStampante{QStringLiteral("stampa non riuscita")};
        return;
    }
    // A file that failed part way ends here too, so that its part goes.
    const bool riuscita = pittore_.end();
    const int errore = riuscita ? file_->verifica() : (file_->errore() ? file_->errore() : EIO);
    if (errore) {
        QFile::remove(temporaneo_);
        temporaneo_.clear();
        motivo_ = TestoFileNonScritto.arg(cartella_, causa(errore));
        throw ErroreStampante{motivo_, true};
    }
    rinomina();
}

void StampanteQt::rinomina() {
    // The rename never replaces a file: a taken name gets the next suffix.
    int errore = 0;
    for (int n = 1; n < 1000; ++n) {
        const QString nome = destinazione_ + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + estensione_;
        if (QFile::rename(temporaneo_, nome)) {
            // The new name on the disk too, before the print counts as made.
            const int cartella = ::open(QFile::encodeName(QFileInfo(nome).absolutePath()).constData(),
                                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            errore = cartella < 0 ? errno : ::fsync(cartella) == 0 || errno == EINVAL ? 0 : errno;
            if (cartella >= 0) ::close(cartella);
            if (errore) {
                temporaneo_ = nome;
                break;
            }
            filePdf_ = nome;
            temporaneo_.clear();
            return;
        }
        if (!QFileInfo::exists(nome)) {
            errore = EACCES;
            break;
        }
    }
    QFile::remove(temporaneo_);
    temporaneo_.clear();
    motivo_ = TestoFileNonScritto.arg(cartella_, causa(errore ? errore : EEXIST));
    throw ErroreStampante{motivo_, true};
}

}  // namespace corvalda
