// The real program, started as a separate process from a program folder of its own: without
// --browser it maps no web engine and no OpenGL driver; with it, it loads the browser's library
// from beside the executable and the window goes to its start address; with the library
// missing it says so and runs on.
#include "support/cartellatemp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace corvalda::prova;

namespace {

constexpr int Attesa = 60000;  // ms; the web engine starts slowly on a busy machine

// What only the web engine or an OpenGL context brings into a process.
const char *const Vietati[] = {"WebEngine", "_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libEGL_mesa"};

struct ProgrammaAvviato {
    CartellaTemp cartella;
    QProcess p;
    QByteArray errori;

    explicit ProgrammaAvviato(bool conLibreria) {
        // The program takes `dati` and looks for the browser's library beside its executable.
        metti(QStringLiteral(CORVALDA_PROGRAMMA));
        if (conLibreria) metti(QStringLiteral(CORVALDA_LIBRERIA_BROWSER));
    }
    ~ProgrammaAvviato() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(Attesa);
        }
    }
    void metti(const QString &origine) {
        const QString copia = cartella.file(QFileInfo(origine).fileName());
        if (::link(QFile::encodeName(origine).constData(), QFile::encodeName(copia).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(origine, copia));
        }
    }
    void avvia(const QStringList &argomenti) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // The page is served here, on this machine: no proxy in between.
        for (const char *v : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            ambiente.remove(QString::fromLatin1(v));
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(ambiente);
        p.setProgram(cartella.file(QStringLiteral("corvalda")));
        p.setArguments(argomenti);
        p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        p.setReadChannel(QProcess::StandardError);
        p.start();
        ASSERT_TRUE(p.waitForStarted(Attesa));
    }
    // Its start-up has made the files of a new data folder.
    bool avviato() {
        const QString dati = cartella.file(QStringLiteral("dati"));
        const QDeadlineTimer fine(Attesa);
        while (QDir(dati).entryList(QDir::Files).size() < 7) {
            if (p.state() == QProcess::NotRunning || fine.hasExpired()) return false;
            QThread::msleep(20);
        }
        return true;
    }
    // Waits for a text on its error output.
    bool scrive(const QByteArray &testo) {
        const QDeadlineTimer fine(Attesa);
        while (!errori.contains(testo)) {
            if (p.state() == QProcess::NotRunning || fine.hasExpired()) return false;
            p.waitForReadyRead(100);
            errori += p.readAllStandardError();
        }
        return true;
    }
    // Its start-up has run to the end: the process has used no processor time for a while, so it
    // waits in its event loop with everything it loads at start-up loaded.
    bool inAttesa() {
        const QDeadlineTimer fine(Attesa);
        qint64 prima = -1;
        int ferma = 0;
        while (!fine.hasExpired() && p.state() == QProcess::Running) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(p.processId()));
            if (!stat.open(QIODevice::ReadOnly)) return false;
            // utime and stime, the 14th and 15th fields, counted after the command's closing parenthesis.
            const QByteArray riga = stat.readAll();
            const QList<QByteArray> campi = riga.mid(riga.lastIndexOf(')') + 2).split(' ');
            if (campi.size() < 13) return false;
            const qint64 tempo = campi[11].toLongLong() + campi[12].toLongLong();
            ferma = tempo == prima ? ferma + 1 : 0;
            if (ferma >= 5) return true;
            prima = tempo;
            QThread::msleep(100);
        }
        return false;
    }
    // The files it has mapped that only the web engine or an OpenGL context would bring.
    QStringList vietatiMappati() {
        QFile mappe(QStringLiteral("/proc/%1/maps").arg(p.processId()));
        if (!mappe.open(QIODevice::ReadOnly)) return {QStringLiteral("(maps unreadable)")};
        QStringList r;
        for (const QByteArray &riga : mappe.readAll().split('\n'))
            for (const char *v : Vietati)
                if (riga.contains(v)) r << QString::fromLocal8Bit(riga.mid(riga.lastIndexOf(' ') + 1));
        r.removeDuplicates();
        return r;
    }
};

}  // namespace

TEST(ProgrammaEBrowser, SenzaBrowserNessunMotoreWebNeOpenGL) {
    ProgrammaAvviato prog(true);
    prog.avvia({});
    ASSERT_TRUE(prog.avviato());
    // A browser would be loaded during the start-up, before the program waits for input.
    ASSERT_TRUE(prog.inAttesa());
    EXPECT_EQ(prog.vietatiMappati(), QStringList());
}

TEST(ProgrammaEBrowser, ConBrowserLaLibreriaSiCaricaELaFinestraVaAllIndirizzo) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ProgrammaAvviato prog(true);
    prog.avvia({QStringLiteral("--browser"), QStringLiteral("--indirizzo"),
                QStringLiteral("http://127.0.0.1:%1/pagina.html").arg(server.serverPort())});
    ASSERT_TRUE(server.waitForNewConnection(Attesa)) << prog.errori.constData();
    QTcpSocket *richiesta = server.nextPendingConnection();
    QByteArray testo;
    const QDeadlineTimer fine(Attesa);
    while (!testo.contains("\r\n\r\n") && !fine.hasExpired() && richiesta->waitForReadyRead(1000))
        testo += richiesta->readAll();
    EXPECT_TRUE(testo.startsWith("GET /pagina.html ")) << testo.constData();
    prog.errori += prog.p.readAllStandardError();
    EXPECT_FALSE(prog.errori.contains("browser non")) << prog.errori.constData();
    // The look at the mapped files that proves their absence above sees them when they are there.
    EXPECT_NE(prog.vietatiMappati(), QStringList());
}

TEST(ProgrammaEBrowser, SenzaLaLibreriaLoDiceEContinua) {
    ProgrammaAvviato prog(false);
    prog.avvia({QStringLiteral("--browser")});
    ASSERT_TRUE(prog.scrive("il programma continua senza.\n")) << prog.errori.constData();
    const QString atteso = QStringLiteral("corvalda: il browser non si può aprire (manca il file %1); il programma "
                                          "continua senza.\n")
                               .arg(QFileInfo(prog.cartella.percorso()).canonicalFilePath() + QLatin1Char('/') +
                                    QFileInfo(QStringLiteral(CORVALDA_LIBRERIA_BROWSER)).fileName());
    EXPECT_TRUE(prog.errori.contains(atteso.toUtf8())) << prog.errori.constData();
    EXPECT_TRUE(prog.avviato());
    EXPECT_TRUE(prog.inAttesa()) << "it runs on, waiting for input";
    EXPECT_EQ(prog.vietatiMappati(), QStringList());
}
