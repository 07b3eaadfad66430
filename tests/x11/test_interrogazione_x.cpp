// The query window on a real X server, with and without a window manager (run through scripts/xfinestre):
// at the size it opens with and filled past a page, what the screen shows of its list after End, Down and
// PageDown: the current row drawn whole, whole lines only, and the scroll bar drawn whole.
#include "support/programmafixture.h"
#include "x11/xdotool.h"

#include "platform/core/twips.h"
#include "platform/gui/elencouniforme.h"
#include "reports/windows/form3.h"

#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;
using namespace corvalda::prova::xdotool;

namespace {

// Runs xdotool while the event loop turns.
void xdo(const QStringList &argomenti) {
    QProcess pr;
    pr.setProcessChannelMode(QProcess::ForwardedChannels);
    pr.start(QStringLiteral("sh"), {QStringLiteral("-c"), comando(argomenti)});
    ASSERT_TRUE(pr.waitForStarted());
    for (int i = 0; i < 2000 && pr.state() != QProcess::NotRunning; ++i) QTest::qWait(10);
    QTest::qWait(300);
}

QRect globale(const QWidget *w, const QRect &r) { return QRect(w->mapToGlobal(r.topLeft()), r.size()); }

// The screen's pixel rows across `riga` (global) whose pixel near its right end is near the colour: a
// chosen row drawn whole shows its selection colour, which a style may shade, on every one of them.
int righeDiColore(const QImage &schermo, const QRect &riga, QColor colore) {
    int n = 0;
    const int x = riga.right() - 4;
    for (int y = riga.top(); y <= riga.bottom(); ++y) {
        if (y < 0 || y >= schermo.height() || x < 0 || x >= schermo.width()) continue;
        const QColor c = schermo.pixelColor(x, y);
        if (std::abs(c.red() - colore.red()) + std::abs(c.green() - colore.green()) + std::abs(c.blue() - colore.blue()) <= 60) ++n;
    }
    return n;
}

}  // namespace

TEST(InterrogazioneX, RigaCorrenteEBarraInteriSulloSchermo) {
    ProgrammaFixture pf;
    pf.trecentoMovimentiInC2();
    MDIForm1 &mdi = pf.avvia();
    mdi.resize(1400, 900);
    mdi.move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    QTest::qWait(300);
    xdo(clic(mdi.findChild<QToolButton *>("totMov")));
    Form3 *f = pf.p->form3SeEsiste();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->parentWidget()->size(), QSize(twips(10600), twips(9000)));
    xdo(clic(f->saldi));
    ASSERT_EQ(f->modello->rowCount(), 303 + 4);

    ElencoUniforme *l = f->lista;
    const QRect area = globale(f, f->rect());  // the client area
    QScrollBar *barra = l->verticalScrollBar();
    ASSERT_TRUE(barra->isVisible());
    EXPECT_TRUE(area.contains(globale(barra, barra->rect()))) << "the scroll bar whole";
    EXPECT_EQ(l->viewport()->height() % l->visualRect(f->modello->index(0)).height(), 0) << "whole lines only";
    // Its lowest pixels, the down arrow's, on the screen as the bar draws them.
    const QImage disegno = barra->grab().toImage();
    const QRect fondo(0, barra->height() - 6, barra->width(), 6);
    const QImage sulloSchermo =
        QGuiApplication::primaryScreen()->grabWindow(0, globale(barra, fondo).x(), globale(barra, fondo).y(), fondo.width(), fondo.height()).toImage();
    EXPECT_TRUE(sulloSchermo.convertToFormat(QImage::Format_RGB32) == disegno.copy(fondo).convertToFormat(QImage::Format_RGB32))
        << "the scroll bar's down arrow is hidden";

    const QColor scelta = l->palette().color(QPalette::Active, QPalette::Highlight);
    const std::pair<const char *, int> passi[] = {{"Home", 0}, {"Next", -1}, {"Down", -1}, {"End", 303 + 3}};
    xdo(clic(l->viewport(), 1, l->visualRect(f->modello->index(0)).center()));
    for (const auto &[k, riga] : passi) {
        SCOPED_TRACE(k);
        xdo(tasti({QString::fromLatin1(k)}));
        if (riga >= 0) {
            EXPECT_EQ(l->currentIndex().row(), riga);
        }
        const QRect r = globale(l->viewport(), l->visualRect(l->currentIndex()));
        // The row starts left of the window with its key zone: its height is what must be in sight.
        EXPECT_TRUE(r.top() >= area.top() && r.bottom() <= area.bottom());
        const QImage schermo = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_GE(righeDiColore(schermo, r, scelta), r.height() - 2) << "the current row drawn whole";
    }
    EXPECT_TRUE(f->modello->righe().riga(l->currentIndex().row()).startsWith("999999   Saldo"));
}
