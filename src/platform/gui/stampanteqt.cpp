#include "platform/gui/stampanteqt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRandomGenerator>

#include <algorithm>

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvalda {

namespace {

// Liberation Sans and Mono keep the metrics of Arial and Courier New.
QString famiglia(const QString &nome) {
    if (nome.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
    if (nome.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Mono");
    return nome;
}

// A print that goes to a file in place of its printer: every step goes to the file, and the
// end of the document tells the user where the file went, or that nothing was made.
class StampaAlPosto : public Stampante {
public:
    StampaAlPosto(std::unique_ptr<StampanteQt> pdf, QString motivo, QString cartella, Dialoghi &d)
        : pdf_(std::move(pdf)), motivo_(std::move(motivo)), cartella_(std::move(cartella)), d_(d) {}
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
            if (!pdf_->avviata()) throw ErroreStampante{};
            pdf_->fineDocumento();
            testo = TestoStampaNelFile.arg(motivo_, QDir::toNativeSeparators(pdf_->filePdf()));
        } catch (const ErroreStampante &) {
            testo = TestoStampaNonEseguita.arg(motivo_, QDir::toNativeSeparators(QDir::cleanPath(cartella_)));
        }
        d_.messaggio(testo, Stile::Avviso, TitoloStampa);
    }

private:
    template <class F> void fai(F &&f) {
        if (pdf_->avviata()) f();
    }
    std::unique_ptr<StampanteQt> pdf_;
    QString motivo_, cartella_;
    Dialoghi &d_;
};

// Whether the scheduler libcups would use answers a request within the wait allowed. A taken
// connection alone is not an answer: a proxy or a stuck scheduler may take it and say nothing.
bool servizioRisponde() {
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

QString StampanteQt::motivoServizioMuto() {
    if (!servizioImpostato() || servizioRisponde()) return {};
    return QStringLiteral("Il servizio di stampa non risponde");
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
        if (!servizioRisponde())
            return stampante + QStringLiteral(" non è raggiungibile (il servizio di stampa non risponde)");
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
    return std::make_unique<StampaAlPosto>(inPdf(cartella, report, quando), motivo, cartella, dialoghi);
}

void StampanteQt::preparaFoglio(QPrinter &s) {
    const QMarginsF margini(MargineMm, MargineMm, MargineMm, MargineMm);
    s.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margini, QPageLayout::Millimeter));
}

StampanteQt::StampanteQt(QPrinter &stampante, const QString &report) {
    stampante.setDocName(report);
    avvia(stampante);
}

std::unique_ptr<StampanteQt> StampanteQt::inPdf(const QString &cartella, const QString &report,
                                                const QDateTime &quando) {
    std::unique_ptr<StampanteQt> s(new StampanteQt);
    QString dir = cartella;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    s->destinazione_ = dir + report + QLatin1Char('_') + quando.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (!QDir().mkpath(dir)) return s;  // not started
    // A hidden name of its own, made new here, with the permissions of any file the user makes.
    for (int n = 0; n < 100 && s->temporaneo_.isEmpty(); ++n) {
        const QString nome = dir + QStringLiteral(".stampa-%1.part").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                          QLatin1Char('0'));
        QFile f(nome);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) s->temporaneo_ = nome;
    }
    if (s->temporaneo_.isEmpty()) return s;
    s->proprio_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    s->proprio_->setOutputFormat(QPrinter::PdfFormat);
    s->proprio_->setOutputFileName(s->temporaneo_);
    s->proprio_->setDocName(report);
    preparaFoglio(*s->proprio_);
    s->avvia(*s->proprio_);
    if (!s->avviata()) {
        QFile::remove(s->temporaneo_);
        s->temporaneo_.clear();
    }
    return s;
}

StampanteQt::~StampanteQt() {
    if (pittore_.isActive()) {
        if (stampante_ && !proprio_) stampante_->abort();
        pittore_.end();
    }
    if (!temporaneo_.isEmpty()) QFile::remove(temporaneo_);
}

void StampanteQt::avvia(QPrinter &stampante) {
    stampante_ = &stampante;
    if (!pittore_.begin(&stampante)) return;
    altezzaPagina_ = stampante.pageLayout().paintRectPixels(stampante.resolution()).height();
    // A point to spare, for the rounding of the lines' positions.
    const double punti = altezzaPagina_ * 72.0 / stampante.resolution() - 1;
    fattore_ = std::clamp(punti / PaginaPiuPiena, 1.0, FattoreInterlinea);
    pittore_.setPen(Qt::black);
    aggiornaCarattere();
}

void StampanteQt::controlla() const {
    if (!pittore_.isActive()) throw ErroreStampante{QStringLiteral("stampante non disponibile")};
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
    interlinea_ = punti_ * fattore_ * stampante_->resolution() / 72.0;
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
    if (!stampante_->newPage()) throw ErroreStampante{QStringLiteral("nuova pagina non riuscita")};
    y_ = 0;
    ++pagine_;
}

void StampanteQt::fineDocumento() {
    controlla();
    const bool riuscita = pittore_.end();
    if (temporaneo_.isEmpty()) {
        if (!riuscita) throw ErroreStampante{QStringLiteral("stampa non riuscita")};
        return;
    }
    if (!riuscita) {
        QFile::remove(temporaneo_);
        temporaneo_.clear();
        throw ErroreStampante{QStringLiteral("stampa non riuscita")};
    }
    // The rename never replaces a file: a taken name gets the next suffix.
    for (int n = 1; n < 1000; ++n) {
        const QString nome = destinazione_ + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QStringLiteral(".pdf");
        if (QFile::rename(temporaneo_, nome)) {
            filePdf_ = nome;
            temporaneo_.clear();
            return;
        }
        if (!QFileInfo::exists(nome)) break;
    }
    QFile::remove(temporaneo_);
    temporaneo_.clear();
    throw ErroreStampante{QStringLiteral("file della stampa non scritto")};
}

}  // namespace corvalda
