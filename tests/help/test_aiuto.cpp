// The help viewer: the introductory line, the four topics from the program folder, a
// missing, oversized, linked or piped topic, the resize rule; opened from the main window's "?".
#include "help/aiuto.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "support/cartellatemp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// What the viewer shows before any topic is chosen, compared exactly with its leading blank; the
// menu test expects the same line from a freshly opened window.
const QString Introduttiva = QStringLiteral(
    " Corvalda........ file di aiuto: seleziona un argomento cliccando su uno dei pulsanti a sinistra.");

// Every test starts from its own temporary program folder holding the four topic files, each
// showing its own name. A viewer is built on that folder, loaded, shown and given one pass of the
// event loop.
struct Aiuto : ::testing::Test {
    CartellaTemp programma;
    std::unique_ptr<aiuto> a;
    void SetUp() override {
        for (const char *nome : {"introduzione", "Per cominciare", "le procedure", "pianoconti"})
            scriviArgomento(QString::fromLatin1(nome), QString::fromLatin1(nome));
        a = std::make_unique<aiuto>(programma.percorso());
        a->caricamento();
        a->show();
        QApplication::processEvents();
    }
    // A topic's visible text is testo in bold, then a blank, an escaped byte and a paragraph end;
    // the expected strings spell that escape as the accented letter of " più", so the reader's
    // conversion is checked too.
    void scriviArgomento(const QString &nome, const QString &testo) {
        programma.scriviByte(nome + ".rtf", "{\\rtf1\\ansi{\\b " + testo.toLatin1() + "} pi\\'f9\\par}");
    }
    QString mostrato() const { return a->help->toPlainText(); }
};

}  // namespace

TEST_F(Aiuto, FinestraAllApertura) {
    EXPECT_EQ(a->windowTitle(), "help");
    EXPECT_TRUE(a->isWindow());
    EXPECT_EQ(mostrato(), Introduttiva);
    // top, like the left 120, width 1335 and height 375 below, is in twips and goes through
    // twips() before it meets pixel geometry; the buttons stand 480 twips apart, from 120 to 1560.
    struct Pulsante {
        QPushButton *b;
        const char *testo;
        int top;
    } pulsanti[] = {{a->introduzione, "Introduzione", 120},
                    {a->Cominciare, "Per cominciare", 600},
                    {a->procedure, "Procedure", 1080},
                    {a->SSCommand1, "Piano dei conti", 1560}};
    for (const Pulsante &p : pulsanti) {
        EXPECT_EQ(p.b->text(), p.testo);
        EXPECT_EQ(p.b->geometry(), QRect(twips(120), twips(p.top), twips(1335), twips(375))) << p.testo;
    }
    // The box starts 1560 twips across, the last button's top, and 120 down, level with the first
    // button.
    EXPECT_EQ(a->help->pos(), QPoint(twips(1560), twips(120)));
}

TEST_F(Aiuto, OgniPulsanteCaricaIlSuoArgomento) {
    const std::pair<QPushButton *, QString> pulsanti[] = {{a->introduzione, "introduzione"},
                                                          {a->Cominciare, "Per cominciare"},
                                                          {a->procedure, "le procedure"},
                                                          {a->SSCommand1, "pianoconti"}};
    for (const auto &[b, nome] : pulsanti) {
        QTest::mouseClick(b, Qt::LeftButton);
        // The paragraph end becomes the trailing newline, so each topic reads as its file name, "
        // più" and a newline.
        EXPECT_EQ(mostrato(), nome + QString::fromUtf8(" più\n")) << nome.toStdString();
    }
    // The same button again reads its file again.
    scriviArgomento("pianoconti", "piano cambiato");
    QTest::mouseClick(a->SSCommand1, Qt::LeftButton);
    EXPECT_EQ(mostrato(), QString::fromUtf8("piano cambiato più\n"));
}

// A topic button with the focus answers Enter, on the main keyboard and on the keypad, as it answers Space.
TEST_F(Aiuto, InvioSulPulsanteConFuoco) {
    // Keyboard focus is kept only in the active window, so the viewer is made active before focus
    // on each button is asserted.
    a->activateWindow();
    QApplication::setActiveWindow(a.get());
    const std::pair<QPushButton *, QString> pulsanti[] = {{a->introduzione, "introduzione"},
                                                          {a->Cominciare, "Per cominciare"},
                                                          {a->procedure, "le procedure"},
                                                          {a->SSCommand1, "pianoconti"}};
    const std::pair<Qt::Key, Qt::KeyboardModifiers> tasti[] = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &[b, nome] : pulsanti)
        for (const auto &[tasto, modo] : tasti) {
            SCOPED_TRACE(nome.toStdString() + ", key " + std::to_string(tasto));
            // Resetting the box before every key means the check below passes only if that key
            // itself loaded the topic.
            a->help->setPlainText(Introduttiva);
            b->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(b->hasFocus());
            QTest::keyClick(b, tasto, modo);
            EXPECT_EQ(mostrato(), nome + QString::fromUtf8(" più\n"));
            // Focus still on the button shows the key was consumed there and did not move focus
            // on.
            EXPECT_TRUE(b->hasFocus());
        }
}

TEST_F(Aiuto, ArgomentoMancanteMostraUnAvviso) {
    QTest::mouseClick(a->procedure, Qt::LeftButton);
    // The first click leaves a real topic on screen, so the warning must replace it, not the
    // introduction.
    ASSERT_TRUE(QFile::remove(programma.file("le procedure.rtf")));
    QTest::mouseClick(a->procedure, Qt::LeftButton);
    EXPECT_TRUE(mostrato().contains("\"le procedure.rtf\"")) << mostrato().toStdString();
    EXPECT_TRUE(mostrato().startsWith("Argomento non disponibile"));
    // A folder where the file should be cannot be read either; the window goes on.
    ASSERT_TRUE(QDir(programma.percorso()).mkdir("le procedure.rtf"));
    QTest::mouseClick(a->procedure, Qt::LeftButton);
    EXPECT_TRUE(mostrato().startsWith("Argomento non disponibile"));
    // Another topic still loads after two failed reads.
    QTest::mouseClick(a->introduzione, Qt::LeftButton);
    EXPECT_EQ(mostrato(), QString::fromUtf8("introduzione più\n"));
}

TEST_F(Aiuto, ArgomentoAlLimiteSiLeggeOltreNo) {
    // Exactly the largest size, and a word too long to break at its boundaries: shown; a byte
    // more, or a file of gigabytes with nothing in it: refused at once, from the size alone.
    QByteArray alLimite = "{\\rtf1 al limite ";
    // The file is exactly DimensioneMassimaArgomento bytes: the 17-byte header, the x's and the
    // closing brace, so the x run shown is DimensioneMassimaArgomento - 18 long.
    alLimite.append(DimensioneMassimaArgomento - alLimite.size() - 1, 'x').append('}');
    programma.scriviByte("introduzione.rtf", alLimite);
    QTest::mouseClick(a->introduzione, Qt::LeftButton);
    EXPECT_EQ(mostrato(), "al limite " + QString(DimensioneMassimaArgomento - 18, 'x'));
    // One byte past the limit, then 4 GiB (4 << 30); resize grows the existing topic file in
    // place.
    for (qint64 dimensione : {DimensioneMassimaArgomento + 1, qint64(4) << 30}) {
        SCOPED_TRACE(dimensione);
        QFile f(programma.file("introduzione.rtf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(dimensione));
        f.close();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(a->introduzione, Qt::LeftButton);
        EXPECT_TRUE(mostrato().startsWith("Argomento non disponibile")) << mostrato().toStdString();
        EXPECT_LT(t.elapsed(), 1000);
    }
}

TEST_F(Aiuto, CollegamentoEPipeNonSiLeggono) {
    // A link to a good topic is not followed, in or out of the folder.
    CartellaTemp altrove;
    altrove.scriviByte("fuori.rtf", "{\\rtf1 fuori}");
    ASSERT_TRUE(QFile::remove(programma.file("introduzione.rtf")));
    // Both links point at topics that read well on their own, so the warning can only come from
    // refusing the link.
    ASSERT_TRUE(QFile::link(altrove.file("fuori.rtf"), programma.file("introduzione.rtf")));
    ASSERT_TRUE(QFile::remove(programma.file("pianoconti.rtf")));
    ASSERT_TRUE(QFile::link(programma.file("le procedure.rtf"), programma.file("pianoconti.rtf")));
    for (QPushButton *b : {a->introduzione, a->SSCommand1}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(mostrato().startsWith("Argomento non disponibile")) << mostrato().toStdString();
    }

    // A pipe with no writer is refused without waiting. Should the viewer wait on it, a writer
    // comes after five seconds and closes it, so that the test fails instead of hanging.
    ASSERT_TRUE(QFile::remove(programma.file("le procedure.rtf")));
    // encodeName gives the path in the file system's encoding for mkfifo and open.
    const QByteArray fifo = QFile::encodeName(programma.file("le procedure.rtf"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    std::atomic<bool> fatto{false};
    std::thread soccorso([&] {
        // One hundred sleeps of 50 ms make the five seconds; fatto cuts the wait short once the
        // click has returned.
        for (int i = 0; i < 100 && !fatto; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Reopening until fatto is set releases a viewer blocked on the pipe at any later moment,
        // not only once.
        while (!fatto) {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);  // fails while no reader
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(a->procedure, Qt::LeftButton);
    const qint64 ms = t.elapsed();
    // fatto is set before join so the helper leaves whichever loop it is in. The 4000 ms bound
    // sits below its five seconds, so a viewer that waited and was then released still fails.
    fatto = true;
    soccorso.join();
    EXPECT_LT(ms, 4000);
    EXPECT_TRUE(mostrato().startsWith("Argomento non disponibile")) << mostrato().toStdString();
}

TEST_F(Aiuto, RidimensionamentoMinimizzazioneERipristino) {
    // The box should fill the window's frame less 1700 twips across and 650 twips down. The base
    // is the frame, not the size given to resize, so decorations count.
    auto atteso = [&] {
        const QRect e = a->frameGeometry();
        return QSize(e.width() - twips(1700), e.height() - twips(650));
    };
    a->resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(a->help->size(), atteso());
    EXPECT_EQ(a->help->pos(), QPoint(twips(1560), twips(120)));
    const QSize valida = a->help->size();
    // Too small for the box: it keeps its size.
    a->resize(twips(1600), 400);
    QApplication::processEvents();
    EXPECT_EQ(a->help->size(), valida);
    // A wide window only 20 pixels high keeps the old size too: one dimension too small is enough.
    a->resize(700, 20);
    QApplication::processEvents();
    EXPECT_EQ(a->help->size(), valida);

    a->resize(800, 500);
    QApplication::processEvents();
    a->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    // Taken after minimising, so the check below compares with whatever the box held in that
    // state.
    const QSize primaDelMinimo = a->help->size();
    a->resize(1000, 700);  // changed while minimised: nothing moves yet
    QApplication::processEvents();
    EXPECT_EQ(a->help->size(), primaDelMinimo);
    a->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    // Restoring applies the size the window was given while minimised.
    EXPECT_EQ(a->help->size(), atteso());
    // A bound free of frame decorations: at least the client width 1000 less the 1700-twip
    // allowance.
    EXPECT_GT(a->help->width(), 1000 - twips(1700) - 1);
}

TEST(AiutoDalMenu, PuntoInterrogativoApreUnaSolaFinestra) {
    CartellaTemp cartella;
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2026, 12, 14)};
    Programma p(cartella.percorso(), file, dialoghi, orologio);
    MDIForm1 &mdi = p.avvia();
    // Written after the program has started: the topic file is read only when its button is
    // clicked.
    cartella.scriviByte("introduzione.rtf", "{\\rtf1 Benvenuti}");
    mdi.help->trigger();
    QApplication::processEvents();
    auto finestre = mdi.findChildren<aiuto *>();
    EXPECT_TRUE(finestre.isEmpty()) << "the viewer is top-level, no child of the main window";
    aiuto *a = nullptr;
    // Top-level widgets are searched because the viewer is no child of the main window; the last
    // viewer found is kept.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<aiuto *>(w)) a = x;
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->help->toPlainText(), Introduttiva);
    QTest::mouseClick(a->introduzione, Qt::LeftButton);
    EXPECT_EQ(a->help->toPlainText(), "Benvenuti");
    // Asked again: the same window, showing what it showed.
    mdi.help->trigger();
    int quante = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) quante += qobject_cast<aiuto *>(w) != nullptr;
    EXPECT_EQ(quante, 1);
    EXPECT_EQ(a->help->toPlainText(), "Benvenuti");
    // Closed by the user and asked for again: a new window with the introductory line.
    a->close();
    QApplication::processEvents();
    // Any deletion queued when the window closed is carried out here, before the menu is triggered
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mdi.help->trigger();
    aiuto *nuova = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<aiuto *>(w); x && x->isVisible()) nuova = x;
    ASSERT_NE(nuova, nullptr);
    EXPECT_EQ(nuova->help->toPlainText(), Introduttiva);
}

TEST(ArgomentiDelProgramma, OgniArgomentoSiLeggeConIlSuoTitolo) {
    // Reads the topics shipped with the program from CORVALDA_RISORSE instead of test files.
    aiuto a(QStringLiteral(CORVALDA_RISORSE));
    a.caricamento();
    const std::pair<QPushButton *, QString> argomenti[] = {{a.introduzione, "Corvalda"},
                                                           {a.Cominciare, "Per cominciare"},
                                                           {a.procedure, "Procedure"},
                                                           {a.SSCommand1, "Piano dei conti"}};
    for (const auto &[b, titolo] : argomenti) {
        SCOPED_TRACE(titolo.toStdString());
        QTest::mouseClick(b, Qt::LeftButton);
        const QString t = a.help->toPlainText();
        // The first line of each topic must be its title, with no markup left before it.
        EXPECT_EQ(t.section('\n', 0, 0), titolo);
        EXPECT_GT(t.size(), 1000);
        // Nothing of the file's markup shows, and the accented letters arrive whole.
        EXPECT_FALSE(t.contains('\\') || t.contains('{') || t.contains('}') || t.contains(QChar(0xFFFD)));
        EXPECT_TRUE(t.contains(QString::fromUtf8("à")) || t.contains(QString::fromUtf8("è")));
        // The first fragment of the first block carries the title's format, which must be bold.
        const QTextCharFormat primo = a.help->document()->begin().begin().fragment().charFormat();
        EXPECT_EQ(primo.fontWeight(), QFont::Bold);
    }
}
