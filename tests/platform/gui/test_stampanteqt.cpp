// The printer on QPrinter: a real PDF read back with pdftotext, the file names of the
// prints that go to PDF, a job that cannot start, and what the print system says of a printer.
#include "platform/gui/stampanteqt.h"
#include "reports/elenchi.h"
#include "support/cartellatemp.h"
#include "support/cupsprivato.h"
#include "support/discopieno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <thread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

const QDateTime Quando(QDate(2024, 3, 15), QTime(10, 30, 5));

QStringList fileIn(const QString &cartella) {
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST(StampanteQt, PdfLettoConPdftotext) {
    CartellaTemp d;
    QStringList righe;
    for (int i = 1; i <= 57; ++i) righe << QStringLiteral(" %1    - Causale numero %1").arg(i, 3, 10, QLatin1Char('0'));
    auto s = StampanteQt::inPdf(d.percorso() + "stampe", "ElencoCausali", Quando);
    ASSERT_TRUE(s->avviata());
    StampaElencoCausali(*s, righe, "15/03/2024");
    const QString pdf = s->filePdf();
    EXPECT_EQ(pdf, d.percorso() + "stampe/ElencoCausali_2024-03-15_10-30-05.pdf");
    EXPECT_EQ(fileIn(d.percorso() + "stampe"), QStringList{"ElencoCausali_2024-03-15_10-30-05.pdf"});
    // Readable by others as any file the user makes, not kept private as a temporary file is.
    EXPECT_TRUE(QFileInfo(pdf).permissions() & QFileDevice::ReadGroup);

    const QString info = esegui("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    const QString pagina1 = parole(esegui("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"}));
    const QString pagina2 = parole(esegui("pdftotext", {"-layout", "-f", "2", "-l", "2", pdf, "-"}));
    EXPECT_TRUE(pagina1.startsWith("Elenco Causali Stampato il 15/03/2024 ----")) << pagina1.toStdString();
    EXPECT_TRUE(pagina1.contains("Cod. Descrizione D/A")) << pagina1.toStdString();
    EXPECT_TRUE(pagina1.contains("056 - Causale numero 056 ---")) << pagina1.toStdString();
    EXPECT_TRUE(pagina1.endsWith("Pagina 1")) << pagina1.toStdString();
    EXPECT_TRUE(pagina2.contains("057 - Causale numero 057")) << pagina2.toStdString();
    EXPECT_TRUE(pagina2.endsWith("Pagina 2 .....fine stampa")) << pagina2.toStdString();
}

// Never an earlier print replaced; a print that does not end, or cannot start, leaves no file.
TEST(StampanteQt, NomiDeiFileETentativiFalliti) {
    CartellaTemp d;
    const QString cartella = d.percorso() + "stampe/";
    for (int i = 0; i < 3; ++i) {
        auto s = StampanteQt::inPdf(cartella, "PianoConti", Quando);
        s->riga(QStringLiteral("stampa %1").arg(i));
        s->fineDocumento();
    }
    EXPECT_EQ(fileIn(cartella), (QStringList{"PianoConti_2024-03-15_10-30-05.pdf", "PianoConti_2024-03-15_10-30-05_2.pdf",
                                             "PianoConti_2024-03-15_10-30-05_3.pdf"}));
    EXPECT_TRUE(parole(esegui("pdftotext", {cartella + "PianoConti_2024-03-15_10-30-05.pdf", "-"})) == "stampa 0");

    {
        auto s = StampanteQt::inPdf(cartella, "Interrotta", Quando);
        s->riga("a metà");
    }
    EXPECT_EQ(fileIn(cartella).size(), 3);

    d.scriviByte("occupato", "un file, non una cartella");
    auto s = StampanteQt::inPdf(d.percorso() + "occupato", "ElencoConti", Quando);
    EXPECT_FALSE(s->avviata());
    EXPECT_THROW(s->riga("x"), ErroreStampante);
    StampaElencoConti(*s, {" riga"}, "15/03/2024");  // goes past every failing step
    EXPECT_TRUE(s->filePdf().isEmpty());
    EXPECT_EQ(fileIn(d.percorso()), QStringList{"occupato"});
}

// A disk that fills while the file is written, at several sizes from none to one byte short:
// the print fails at its end with the reason, and leaves no file, torn or temporary. With room for
// every byte the same print is a whole PDF.
TEST(StampanteQt, DiscoCheSiRiempieDuranteLaScrittura) {
    QStringList righe;
    for (int i = 1; i <= 300; ++i) righe << QStringLiteral(" %1    - Causale numero %1").arg(i, 3, 10, QLatin1Char('0'));
    CartellaTemp d;
    const QString cartella = d.percorso() + "stampe";
    auto intera = StampanteQt::inPdf(cartella, "ElencoCausali", Quando);
    StampaElencoCausali(*intera, righe, "15/03/2024");
    ASSERT_FALSE(intera->filePdf().isEmpty());
    const qint64 byte = QFileInfo(intera->filePdf()).size();
    ASSERT_GT(byte, 20000);
    ASSERT_TRUE(QFile::remove(intera->filePdf()));

    for (const qint64 limite : {qint64(0), qint64(1), qint64(4096), byte / 2, byte - 1}) {
        SCOPED_TRACE(limite);
        std::unique_ptr<StampanteQt> s;
        {
            DiscoPieno disco{rlim_t(limite)};
            ASSERT_TRUE(disco.attivo());
            s = StampanteQt::inPdf(cartella, "ElencoCausali", Quando);
            StampaElencoCausali(*s, righe, "15/03/2024");  // goes past every failing step, its end included
        }
        EXPECT_TRUE(s->filePdf().isEmpty());
        EXPECT_EQ(s->motivo(), "Il file della stampa non si è potuto scrivere nella cartella \"" + cartella +
                                   "\" (file troppo grande)");
        EXPECT_EQ(fileIn(cartella), QStringList{});
        try {
            s->fineDocumento();
            ADD_FAILURE() << "a torn file ended as done";
        } catch (const ErroreStampante &e) {
            EXPECT_TRUE(e.perUtente);
            EXPECT_EQ(e.motivo, s->motivo());
        }
    }

    {
        DiscoPieno disco{rlim_t(byte + 4096)};
        auto s = StampanteQt::inPdf(cartella, "ElencoCausali", Quando);
        StampaElencoCausali(*s, righe, "15/03/2024");
        EXPECT_EQ(s->filePdf(), cartella + "/ElencoCausali_2024-03-15_10-30-05.pdf");
    }
    EXPECT_EQ(fileIn(cartella), QStringList{"ElencoCausali_2024-03-15_10-30-05.pdf"});
    const QString testo = parole(esegui("pdftotext", {"-layout", cartella + "/ElencoCausali_2024-03-15_10-30-05.pdf", "-"}));
    EXPECT_TRUE(testo.endsWith("Pagina 6 .....fine stampa")) << testo.toStdString();
}

// What the print system says of the printer, asked of a scheduler of the test's own: a queue
// that refuses jobs, a stopped one, one that is gone and a scheduler that no longer answers
// each give their reason; a queue that takes jobs and a print to a file give none.
TEST(StampanteQt, MotivoNonProntaDalServizioDiStampa) {
    struct Caso {
        const char *nome;
        std::function<bool(CupsPrivato &)> dopoLaScelta;
        QString motivo;
    };
    const std::vector<Caso> casi = {
        {"accetta", [](CupsPrivato &) { return true; }, QString()},
        {"rifiuta", [](CupsPrivato &c) { return c.rifiuta("Prova"); }, "La stampante \"Prova\" non accetta stampe"},
        {"ferma", [](CupsPrivato &c) { return c.disabilita("Prova"); }, "La stampante \"Prova\" è ferma"},
        {"rimossa", [](CupsPrivato &c) { return c.rimuovi("Prova"); }, "La stampante \"Prova\" non è installata"},
        {"servizio fermato", [](CupsPrivato &c) { return c.ferma(); },
         "La stampante \"Prova\" non è raggiungibile (il servizio di stampa non risponde)"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CupsPrivato cups;
        ASSERT_TRUE(cups.avviato()) << cups.errore.toStdString();
        ASSERT_TRUE(cups.aggiungiCoda("Prova")) << cups.errore.toStdString();
        QPrinter s(QPrinter::HighResolution);
        s.setPrinterName("Prova");
        ASSERT_EQ(s.printerName(), "Prova");
        ASSERT_EQ(s.outputFormat(), QPrinter::NativeFormat);
        ASSERT_TRUE(c.dopoLaScelta(cups)) << cups.errore.toStdString();
        EXPECT_EQ(StampanteQt::motivoNonPronta(s), c.motivo);
        if (c.motivo.isEmpty()) {
            // Qt takes the job on a queue that accepts it, and the queue gets it under the report's name.
            StampanteQt st(s, "ElencoCausali");
            st.riga("prova");
            st.fineDocumento();
            EXPECT_EQ(cups.titoli("Prova"), QStringList{"ElencoCausali"});
        }
    }
    CartellaTemp d;
    QPrinter file;
    file.setOutputFormat(QPrinter::PdfFormat);
    file.setOutputFileName(d.percorso() + "scelto.pdf");
    EXPECT_EQ(StampanteQt::motivoNonPronta(file), QString());
}

// A print system set up for the program, by CUPS_SERVER or by a ServerName in the system's or
// the user's client configuration, that does not answer is told apart from none set up, where no
// printer is installed. A configuration that names nothing, or is not a file, sets up nothing and
// is never waited on; a connection taken with no reply is no answer.
TEST(StampanteQt, ServizioDiStampaImpostatoCheNonRisponde) {
    const QString muto = QStringLiteral("Il servizio di stampa non risponde");
    enum Dove { Ambiente, Sistema, Utente };
    struct Caso {
        const char *nome;
        Dove dove;
        QString riga;  // the configuration's line, "%1" the scheduler's socket; none: no file
        bool fermo;    // the scheduler is stopped
        QString motivo;
    };
    const std::vector<Caso> casi = {
        {"CUPS_SERVER, risponde", Ambiente, {}, false, {}},
        {"CUPS_SERVER, fermo", Ambiente, {}, true, muto},
        {"client.conf di sistema, risponde", Sistema, "ServerName %1", false, {}},
        {"client.conf di sistema, fermo", Sistema, "ServerName %1", true, muto},
        {"client.conf dell'utente, risponde", Utente, "  servername\t%1", false, {}},
        {"client.conf dell'utente, fermo", Utente, "  servername\t%1", true, muto},
        {"nessuna configurazione", Sistema, {}, true, {}},
        {"ServerName commentato", Sistema, "# ServerName %1", true, {}},
        {"ServerName vuoto", Utente, "ServerName", true, {}},
        {"client.conf è una pipe", Sistema, "pipe", true, {}},
        {"client.conf è una cartella", Utente, "cartella", true, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CupsPrivato cups;
        ASSERT_TRUE(cups.avviato()) << cups.errore.toStdString();
        std::optional<ClientCups> client;
        if (c.dove != Ambiente) {
            client.emplace();
            if (ClientCups::socketDellaMacchina()) GTEST_SKIP() << "this machine's own scheduler socket is set up";
            const QString file = c.dove == Sistema ? client->sistema() : client->utente();
            if (c.riga == "pipe") {
                ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            } else if (c.riga == "cartella") {
                ASSERT_TRUE(QDir().mkpath(file));
            } else if (!c.riga.isEmpty()) {
                const QString riga = QString(c.riga).replace("%1", cups.socket());
                CartellaTemp::scrivi(file, ("Encryption Never\n" + riga + "\n").toUtf8());
            }
        }
        if (c.fermo) {
            ASSERT_TRUE(cups.ferma());
        }
        // Asked as a program just started asks: libcups reads its configuration's folder once for
        // each thread, so a new thread sees the one set here.
        QString motivo;
        std::thread([&] { motivo = StampanteQt::motivoServizioMuto(); }).join();
        EXPECT_EQ(motivo, c.motivo);
    }

    // A connection taken is no answer: CUPS_SERVER names a port whose listener never replies.
    SCOPED_TRACE("un ascolto che non risponde");
    ServizioMuto silenzioso;
    ASSERT_TRUE(silenzioso.avviato());
    ClientCups client;
    qputenv("CUPS_SERVER", silenzioso.indirizzo());
    QString motivo;
    std::thread([&] { motivo = StampanteQt::motivoServizioMuto(); }).join();
    EXPECT_EQ(motivo, muto);
}
