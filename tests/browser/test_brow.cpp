// The browser window, offscreen, on local pages made here: start address and caption,
// Enter on a typed address, Back and Forward, Stop, an empty start, small sizes.
#include "browser/brow.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "support/cartellatemp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineView>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Polls the condition every 10 ms while events keep running, for at most ms milliseconds counted
// as steps of 10, then asks the condition once more, so a page that finishes during the last wait
// still counts.
bool aspetta(const std::function<bool()> &fatto, int ms = 15000) {
    for (int t = 0; t < ms && !fatto(); t += 10) QTest::qWait(10);
    return fatto();
}

// Each test gets its own temporary folder with two small pages whose titles are "Prima" and
// "Seconda". The window's caption is checked against these titles, and the two addresses are kept
// as file URL strings.
struct Browser : ::testing::Test {
    CartellaTemp pagine;
    QString prima, seconda;
    void SetUp() override {
        pagine.scriviByte("prima.html", "<html><head><title>Prima</title></head><body>uno</body></html>");
        pagine.scriviByte("seconda.html", "<html><head><title>Seconda</title></head><body>due</body></html>");
        prima = QUrl::fromLocalFile(pagine.file("prima.html")).toString();
        seconda = QUrl::fromLocalFile(pagine.file("seconda.html")).toString();
    }
    // Builds the window, sizes it, then calls caricamento, in the same order the first test
    // follows by hand. The unique_ptr destroys the window at the end of the test.
    std::unique_ptr<brow> apri(const QString &indirizzo) {
        auto b = std::make_unique<brow>(indirizzo);
        b->resize(800, 600);
        b->caricamento();
        return b;
    }
    // The page is shown and the busy timer has stopped.
    static bool fermo(brow &b, const QString &titolo) {
        // All three must hold together: the busy timer off, occupato false, and the caption equal
        // to the page's title.
        return !b.timTimer->isActive() && !b.occupato() && b.windowTitle() == titolo;
    }
    // Finds a toolbar action by its objectName, one of the six keys checked in the first test.
    static QAction *tasto(brow &b, const char *chiave) { return b.ToolBar->findChild<QAction *>(chiave); }
};

}  // namespace

TEST_F(Browser, IndirizzoInizialeEDidascalia) {
    auto b = std::make_unique<brow>(prima);
    // The spy is made before caricamento so that it records the very first caption, the busy text
    // that caricamento sets when the load starts.
    QSignalSpy titoli(b.get(), &QWidget::windowTitleChanged);
    b->resize(800, 600);
    b->caricamento();
    EXPECT_EQ(b->StartingAddress, prima);
    EXPECT_EQ(b->cboAddress->currentText(), prima);
    ASSERT_EQ(b->cboAddress->count(), 1);
    EXPECT_EQ(b->cboAddress->itemText(0), prima);
    // Right after caricamento a load is under way, so the busy timer is already running.
    EXPECT_TRUE(b->timTimer->isActive());
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); })) << b->windowTitle().toStdString();
    ASSERT_GE(titoli.count(), 2);
    EXPECT_EQ(titoli.first().first().toString(), "Operazione in corso...");
    EXPECT_EQ(titoli.last().first().toString(), "Prima");

    // The six buttons by key, with their tooltips.
    QStringList chiavi, suggerimenti;
    // The comma operator lets one statement fill both lists, keeping them in the toolbar's order.
    for (QAction *a : b->ToolBar->actions()) chiavi << a->objectName(), suggerimenti << a->toolTip();
    EXPECT_EQ(chiavi, (QStringList{"Back", "Forward", "Stop", "Refresh", "Home", "Search"}));
    EXPECT_EQ(suggerimenti, (QStringList{"Indietro", "Avanti", "Termina", "Aggiorna", "Home page", "Cerca"}));
    for (QAction *a : b->ToolBar->actions()) EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
}

TEST_F(Browser, InvioSullIndirizzoDigitatoIndietroEAvanti) {
    auto b = apri(prima);
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); }));
    // Selecting the start address first makes the typed address replace it instead of being added
    // after it.
    b->cboAddress->lineEdit()->selectAll();
    QTest::keyClicks(b->cboAddress, seconda);
    QTest::keyClick(b->cboAddress, Qt::Key_Return);
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Seconda"); })) << b->windowTitle().toStdString();
    // What is typed never joins the list.
    EXPECT_EQ(b->cboAddress->count(), 1);
    EXPECT_EQ(b->cboAddress->itemText(0), prima);

    tasto(*b, "Back")->trigger();
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); })) << b->windowTitle().toStdString();
    tasto(*b, "Forward")->trigger();
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Seconda"); })) << b->windowTitle().toStdString();
    // Nothing further ahead: Forward does nothing.
    tasto(*b, "Forward")->trigger();
    // A fixed wait gives a wrongly started load time to show. After it, the window must still be
    // idle on the second page.
    QTest::qWait(200);
    EXPECT_TRUE(fermo(*b, "Seconda"));
    EXPECT_EQ(b->brwWebBrowser->url().toString(), seconda);
    // "Search" and "Home" go to the configured address.
    tasto(*b, "Search")->trigger();
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); }));
    // This time the address is set directly and the keypad Enter key is used, so both Return and
    // Enter lead to the page.
    b->cboAddress->setEditText(seconda);
    QTest::keyClick(b->cboAddress, Qt::Key_Enter);
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Seconda"); }));
    tasto(*b, "Home")->trigger();
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); }));
}

TEST_F(Browser, IndietroComePrimaAzioneNonCambiaNulla) {
    auto b = apri(prima);
    // Back comes before the first page has finished loading. The window still ends on the start
    // page, and a second Back after it also leaves the address as it was.
    tasto(*b, "Back")->trigger();
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); }));
    EXPECT_EQ(b->brwWebBrowser->url().toString(), prima);
    tasto(*b, "Back")->trigger();
    QTest::qWait(200);
    EXPECT_TRUE(fermo(*b, "Prima"));
    EXPECT_EQ(b->brwWebBrowser->url().toString(), prima);
}

TEST_F(Browser, StopFermaEMostraIlNomeSubito) {
    auto b = apri(prima);
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); }));
    b->cboAddress->setEditText(seconda);
    // The load is started directly and Stop follows before any event runs, so Stop acts while the
    // window is busy.
    b->vaiAllIndirizzo();
    EXPECT_TRUE(b->occupato());
    tasto(*b, "Stop")->trigger();
    // At once: timer off, caption the location name, no longer busy.
    EXPECT_FALSE(b->timTimer->isActive());
    EXPECT_FALSE(b->occupato());
    EXPECT_NE(b->windowTitle(), "Operazione in corso...");
    // Right after Stop, the caption is whatever title the view reports at that moment, not
    // necessarily the second page's title.
    EXPECT_EQ(b->windowTitle(), b->brwWebBrowser->title());
    QTest::qWait(300);
    EXPECT_NE(b->windowTitle(), "Operazione in corso...");
}

TEST_F(Browser, IndirizzoInizialeVuoto) {
    // With an empty start address nothing is put in the list. The spy is made before caricamento
    // so that it catches any load that starts at all.
    auto b = std::make_unique<brow>(QString());
    QSignalSpy partenze(b->brwWebBrowser, &QWebEngineView::loadStarted);
    b->resize(800, 600);
    b->caricamento();
    EXPECT_TRUE(b->cboAddress->currentText().isEmpty());
    EXPECT_EQ(b->cboAddress->count(), 0);
    EXPECT_FALSE(b->timTimer->isActive());
    // Back, Search and Enter on an empty box go nowhere either.
    tasto(*b, "Back")->trigger();
    tasto(*b, "Search")->trigger();
    QTest::keyClick(b->cboAddress, Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_EQ(partenze.count(), 0);
    EXPECT_TRUE(b->brwWebBrowser->url().isEmpty());
    EXPECT_EQ(b->cboAddress->count(), 0);
    EXPECT_FALSE(b->timTimer->isActive());
    EXPECT_FALSE(b->occupato());
}

TEST_F(Browser, DimensioniEDimensioniTroppoPiccole) {
    auto b = apri(QString());
    // Positions are written in twips converted to pixels: the combo sits 50 twips from the left
    // edge and 15 twips below its label.
    EXPECT_EQ(b->cboAddress->pos(), QPoint(twips(50), b->lblAddress->y() + b->lblAddress->height() + twips(15)));
    b->resize(700, 500);
    const int sotto = b->picAddress->y() + b->picAddress->height();
    // The address panel ends at 540 + 675 = 1215 twips, which is where the page starts. At a width
    // of 700, the combo and the page are 700 − twips(100) wide, with a 50-twip margin on each
    // side. The page's height is 500 − the panel's bottom − twips(100).
    EXPECT_EQ(sotto, twips(540) + twips(675));
    EXPECT_EQ(b->cboAddress->width(), 700 - twips(100));
    EXPECT_EQ(b->brwWebBrowser->size(), QSize(700 - twips(100), 500 - sotto - twips(100)));
    EXPECT_EQ(b->brwWebBrowser->pos(), QPoint(twips(50), twips(1215)));
    // Too low for the page: the width follows, the height stays.
    b->resize(650, 60);
    EXPECT_EQ(b->cboAddress->width(), 650 - twips(100));
    EXPECT_EQ(b->brwWebBrowser->size(), QSize(650 - twips(100), 500 - sotto - twips(100)));
    // Too small for anything: the last valid sizes stay.
    b->resize(3, 3);
    EXPECT_EQ(b->cboAddress->width(), 650 - twips(100));
    EXPECT_EQ(b->brwWebBrowser->size(), QSize(650 - twips(100), 500 - sotto - twips(100)));
}

TEST_F(Browser, ApertoNellaFinestraPrincipaleIngrandito) {
    CartellaTemp cartella;
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2026, 12, 14)};
    // Starts the whole program on a temporary data folder, with scripted dialogs and a fixed
    // clock, so that ApriBrowser can place the window inside the main window's MDI area.
    Programma p(cartella.percorso(), file, dialoghi, orologio);
    MDIForm1 &mdi = p.avvia();
    brow *b = ApriBrowser(mdi, prima);
    auto *cornice = qobject_cast<QMdiSubWindow *>(b->parentWidget());
    ASSERT_NE(cornice, nullptr);
    EXPECT_EQ(cornice->mdiArea(), mdi.area);
    EXPECT_TRUE(cornice->isMaximized());
    ASSERT_TRUE(aspetta([&] { return fermo(*b, "Prima"); }));
    EXPECT_EQ(cornice->windowTitle(), "Prima");
    EXPECT_EQ(b->brwWebBrowser->width(), b->width() - twips(100));
    // Restored by the user, it keeps a useful size inside the main window, and the rule follows.
    const QSize area = mdi.area->size();
    // Once restored, the frame must be more than half of the area and less than all of it in each
    // direction, and the page keeps its 50-twip margins.
    cornice->showNormal();
    EXPECT_GT(cornice->width(), area.width() / 2);
    EXPECT_LT(cornice->width(), area.width());
    EXPECT_GT(cornice->height(), area.height() / 2);
    EXPECT_LT(cornice->height(), area.height());
    EXPECT_EQ(b->brwWebBrowser->width(), b->width() - twips(100));
}
