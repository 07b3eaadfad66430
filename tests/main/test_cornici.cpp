// The frame of every window: its border and the buttons of its title bar as its design gives them, what
// the window system is asked for, and what the window does when the window system closes, minimizes or
// maximizes it all the same (some window managers draw every button on every window).
#include "entry/form1.h"
#include "entry/form10.h"
#include "entry/form12.h"
#include "entry/form2.h"
#include "entry/form4.h"
#include "entry/form6.h"
#include "help/aiuto.h"
#include "main/form5.h"
#include "maintenance/copie.h"
#include "maintenance/windows/form18.h"
#include "maintenance/windows/form19.h"
#include "platform/gui/cornice.h"
#include "reports/windows/form21.h"
#include "reports/windows/form22.h"
#include "reports/windows/form3.h"
#include "reports/windows/form71.h"
#include "support/programmafixture.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// The user drags the frame's bottom right corner: does the window change its size?
bool siRidimensionaColMouse(QMdiSubWindow *c) {
    const QSize prima = c->size();
    const QPoint angolo(c->width() - 2, c->height() - 2), dopo = angolo + QPoint(40, 30);
    auto topo = [c](QEvent::Type tipo, QPoint dove, Qt::MouseButton pulsante, Qt::MouseButtons premuti) {
        QMouseEvent e(tipo, dove, c->mapToGlobal(dove), pulsante, premuti, Qt::NoModifier);
        QApplication::sendEvent(c, &e);
    };
    topo(QEvent::MouseMove, angolo, Qt::NoButton, Qt::NoButton);
    topo(QEvent::MouseButtonPress, angolo, Qt::LeftButton, Qt::LeftButton);
    topo(QEvent::MouseMove, dopo, Qt::NoButton, Qt::LeftButton);
    topo(QEvent::MouseButtonRelease, dopo, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    const bool cambiata = c->size() != prima;
    c->resize(prima);
    return cambiata;
}

// A close asked for by the window system, as its close box or Alt+F4 asks.
void chiusuraDalSistema(QWidget *w) {
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);  // sendEvent would take the event for the program's own
    if (e.isAccepted()) w->hide();  // what the window system's close does with an accepted close
    QApplication::processEvents();
}

// The window system minimizes or maximizes the window: does it stay so?
bool restaNelloStato(QWidget *w, Qt::WindowState stato) {
    w->setWindowState(stato);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const bool resta = w->windowState() & stato;
    w->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    return resta;
}

}  // namespace

TEST(Cornici, OgniFinestraComeLaDisegna) {
    ProgrammaFixture f;
    f.avvia();
    using B = Cornice;
    const Cornice tutti{B::Ridimensionabile, true, true, true};  // not the program's own constant: what it must be
    struct Caso {
        const char *finestra;
        const char *disegno;  // the border and buttons its design gives it
        std::function<QWidget *()> crea;
        Qt::WindowType tipo;  // of the window, or Qt::SubWindow for a child window of the main window
        Cornice atteso;
    };
    const Caso casi[] = {
        {"Corvalda (main window)", "opened maximized; its close box ends the program",
         [&]() -> QWidget * { return f.mdi; }, Qt::Window, tutti},
        {"logo window", "no border, no control box, no caption bar", [&]() -> QWidget * { return &f.p->form5(); },
         Qt::SubWindow, {B::Nessuno}},
        {"Selezione Conto", "fixed single border, no control box, no minimize or maximize buttons",
         [&]() -> QWidget * { return &f.p->form10(); }, Qt::Dialog, {}},
        {"accounts window", "fixed tool-window border without minimize and maximize buttons",
         [&]() -> QWidget * { return &f.p->form2(); }, Qt::Tool, {.chiusura = true}},
        {"Gestione Causali", "fixed single border, no control box, minimize or maximize button",
         [&]() -> QWidget * { return new Form6(*f.p, f.mdi); }, Qt::Dialog, {}},
        {"Elenco Causali", "fixed single border, no control box, minimize or maximize button",
         [&]() -> QWidget * { return new FORM12(*f.p, f.mdi); }, Qt::Dialog, {}},
        {"Gestione gruppo conto", "fixed single border, close box only",
         [&]() -> QWidget * { return new Form4(*f.p, f.mdi); }, Qt::Dialog, {.chiusura = true}},
        {"Gestione Categorie", "sizable border with close, minimize and maximize boxes",
         [&]() -> QWidget * { return &f.p->form1(); }, Qt::Dialog, tutti},
        {"Immissione / Modifica Movimenti", "a child window, minimized, maximized or normal",
         [&]() -> QWidget * {
             f.scegli("C1");
             return &f.f9();
         },
         Qt::SubWindow, tutti},
        {"Stampe", "fixed single border, no control box, no minimise or maximise button",
         [&]() -> QWidget * { return new Form21(*f.p, f.mdi); }, Qt::Dialog, {}},
        {"Riepilogo Conti", "a child window, fixed single border, neither minimize nor maximize box, a close box",
         [&]() -> QWidget * {
             f.p->apriRiepilogo();
             return f.p->form22SeEsiste();
         },
         Qt::SubWindow, {.chiusura = true}},
        {"Selezione su tutti i conti", "a child window, minimised or not",
         [&]() -> QWidget * { return &f.p->apriInterrogazione(); }, Qt::SubWindow, tutti},
        {"Visualizza dati movimento", "a top-level window closed by its title bar",
         [&]() -> QWidget * {
             return new Form71(*f.p, QStringLiteral("45353   01/03/2024 0001").leftJustified(95) + "C1");
         },
         Qt::Window,
         {.chiusura = true}},
        {"Chiusura periodica", "fixed single border, no title-bar buttons",
         [&]() -> QWidget * { return new Form19(*f.p, f.mdi); }, Qt::Dialog, {}},
        {"Backup dati", "fixed single border, a close box, no minimize or maximize box",
         [&]() -> QWidget * { return new Form18(*f.p, ModoCopie::Backup, f.mdi); }, Qt::Dialog, {.chiusura = true}},
        {"help", "sizable, with the usual window buttons", [&]() -> QWidget * { return &f.p->mostraAiuto(); },
         Qt::Window, tutti},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.finestra) + ": " + c.disegno);
        QPointer<QWidget> w = c.crea();
        ASSERT_TRUE(w);
        w->show();  // the flags as the window system gets them
        QApplication::processEvents();
        auto *cornice = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QWidget *telaio = c.tipo == Qt::SubWindow ? cornice : w.data();
        ASSERT_NE(telaio, nullptr);
        const Qt::WindowFlags fl = telaio->windowFlags();
        EXPECT_EQ(telaio->windowType(), c.tipo);
        EXPECT_EQ(bool(fl & Qt::FramelessWindowHint), c.atteso.bordo == B::Nessuno);
        if (c.atteso.bordo == B::Nessuno) continue;
        EXPECT_TRUE(fl & Qt::CustomizeWindowHint) << "without it the window system adds its own buttons";
        EXPECT_TRUE(fl & Qt::WindowTitleHint);
        EXPECT_EQ(bool(fl & Qt::WindowCloseButtonHint), c.atteso.chiusura);
        EXPECT_EQ(bool(fl & Qt::WindowSystemMenuHint), c.atteso.chiusura);
        EXPECT_EQ(bool(fl & Qt::WindowMinimizeButtonHint), c.atteso.riduzione);
        EXPECT_EQ(bool(fl & Qt::WindowMaximizeButtonHint), c.atteso.ingrandimento);
        EXPECT_FALSE(fl & Qt::WindowContextHelpButtonHint);
        const bool fisso = c.atteso.bordo == B::Fisso;
        if (cornice) {
            EXPECT_EQ(siRidimensionaColMouse(cornice), !fisso);
            continue;
        }
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), fisso) << "fixed border";
        EXPECT_EQ(restaNelloStato(w, Qt::WindowMinimized), c.atteso.riduzione);
        if (!c.atteso.ingrandimento) {
            EXPECT_FALSE(restaNelloStato(w, Qt::WindowMaximized));
        }
        if (w == f.mdi) continue;  // its close ends the program
        chiusuraDalSistema(w);
        EXPECT_EQ(w && w->isVisible(), !c.atteso.chiusura) << "a close from the window system";
        if (w) w->close();
    }
}
