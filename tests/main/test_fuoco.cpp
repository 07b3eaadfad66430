// Where the keys go in the main window: at the start, on the account selector; after a child window is
// closed or hidden, on the child window used last that is still open, else on the selector again.
// Where the Tab key enters a group of options: on the option chosen.
#include "entry/form6.h"
#include "maintenance/copie.h"
#include "maintenance/windows/form18.h"
#include "platform/gui/cartelle.h"
#include "reports/windows/form22.h"
#include "reports/windows/form3.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QPointer>
#include <QRadioButton>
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

// Tab (or Shift+Tab) into a group of options lands on the option chosen, whichever it is and however it
// was chosen, and a window that opens on its group opens on the option chosen; an option outside the
// Tab path, chosen, leaves the group out of the path.
TEST(FuocoOpzioni, IlTabEntraSullOpzioneScelta) {
    ProgrammaFixture f;
    f.avvia();
    QPointer<Form6> causali;
    QPointer<Form18> copie;
    auto dialogo = [](QWidget *d) {
        d->show();
        QApplication::setActiveWindow(d);
        d->activateWindow();
        QApplication::processEvents();
    };
    auto riepilogo = [&] { return f.p->form22SeEsiste(); };
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        std::function<QWidget *()> prima;  // the stop the Tab key leaves; none: the window as it opens
        bool indietro;
        std::function<QWidget *()> atteso;
    };
    const Caso casi[] = {
        {"Riepilogo Conti as it opens, Dettagli on", [&] { f.p->apriRiepilogo(); }, {}, false,
         [&]() -> QWidget * { return riepilogo()->Dettagli; }},
        {"Riepilogo Conti, Shift+Tab from the filter", {}, [&]() -> QWidget * { return riepilogo()->Combo1; }, true,
         [&]() -> QWidget * { return riepilogo()->Dettagli; }},
        {"Riepilogo Conti, Categorie clicked, Shift+Tab from the list",
         [&] { QTest::mouseClick(riepilogo()->TotCategorie, Qt::LeftButton); },
         [&]() -> QWidget * { return riepilogo()->List1; }, true,
         [&]() -> QWidget * { return riepilogo()->TotCategorie; }},
        {"Gestione Causali, a Dare causale chosen in the list, Tab from the list",
         [&] {
             causali = new Form6(*f.p, f.mdi);
             causali->caricamento();
             dialogo(causali);
             for (int i = 0; i < causali->ElencoCausali->count(); ++i)
                 if (causali->ElencoCausali->item(i)->text().startsWith(QLatin1String("2 "))) causali->sceltaRiga(i);
             ASSERT_TRUE(causali->DarAver[1]->isChecked());
         },
         [&]() -> QWidget * { return causali->ElencoCausali; }, false,
         [&]() -> QWidget * { return causali->DarAver[1]; }},
        {"Backup dati, tutti i conti on, Tab from the folders",
         [&] {
             delete causali.data();
             copie = new Form18(*f.p, ModoCopie::Backup, f.mdi);
             dialogo(copie);
         },
         [&]() -> QWidget * { return copie->Dir1; }, false, [&]() -> QWidget * { return copie->TuttiConti; }},
        {"Backup dati, conto attivo clicked: out of the Tab path, Tab from the folders",
         [&] { QTest::mouseClick(copie->ContoAttivo, Qt::LeftButton); },
         [&]() -> QWidget * { return copie->Dir1; }, false, [&]() -> QWidget * { return copie->salva; }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.prepara) c.prepara();
        QApplication::processEvents();
        if (c.prima) {
            c.prima()->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(c.prima()->hasFocus());
            QTest::keyClick(c.prima(), Qt::Key_Tab, c.indietro ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
        }
        QWidget *fuoco = QApplication::focusWidget();
        ASSERT_NE(fuoco, nullptr);
        EXPECT_EQ(fuoco, c.atteso()) << fuoco->objectName().toStdString();
    }
    delete copie.data();
}
