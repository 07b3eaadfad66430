// Where the keys go in the main window: at the start, on the account selector; after a child window is
// closed or hidden, on the child window used last that is still open, else on the selector again.
#include "reports/windows/form22.h"
#include "reports/windows/form3.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QDateEdit>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

TEST(FuocoPrincipale, DopoUnaFinestraFiglia) {
    ProgrammaFixture f;
    f.avvia();
    EXPECT_EQ(QApplication::focusWidget(), f.mdi->Combo1);
    struct Caso {
        const char *nome;
        std::function<void()> azione;
        std::function<QWidget *()> dove;  // the control, or the window, that must hold the focus
    };
    auto selettore = [&]() -> QWidget * { return f.mdi->Combo1; };
    auto riepilogo = [&]() -> QWidget * { return f.p->form22SeEsiste(); };
    const Caso casi[] = {
        {"Totale conti", [&] { f.mdi->TotConti->trigger(); }, riepilogo},
        {"Totale Movimenti", [&] { f.mdi->TM->trigger(); }, [&]() -> QWidget * { return f.p->form3SeEsiste(); }},
        {"the query's Esci", [&] { f.p->form3SeEsiste()->esci->click(); }, riepilogo},
        {"the summary's Uscita", [&] { f.p->form22SeEsiste()->Command3D8->click(); }, selettore},
        {"an account opened", [&] { f.scegli("C1"); }, [&]() -> QWidget * { return f.f9().dataoper; }},
        {"the movement window's Esci", [&] { f.f9().Command3D8->click(); }, selettore},
        {"the account opened again and closed by Chiudi",
         [&] {
             f.scegli("C1");
             f.mdi->Close->trigger();
         },
         selettore},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        c.azione();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QWidget *fuoco = QApplication::focusWidget();
        QWidget *dove = c.dove();
        ASSERT_NE(fuoco, nullptr);
        ASSERT_NE(dove, nullptr);
        EXPECT_TRUE(fuoco == dove || dove->isAncestorOf(fuoco)) << fuoco->objectName().toStdString();
        EXPECT_TRUE(fuoco->isVisible());
    }
}
