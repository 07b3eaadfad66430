// Where the keys go in the main window: at the start, on the account selector; after a child window is
// closed or hidden, on the child window used last that is still open, else on the selector again.
// Where the Tab key enters a group of options: on the option chosen.
#include "entry/form2.h"
#include "entry/form6.h"
#include "help/aiuto.h"
#include "maintenance/copie.h"
#include "maintenance/windows/form18.h"
#include "platform/gui/cartelle.h"
#include "reports/windows/form22.h"
#include "reports/windows/form3.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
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

// The keys of the child windows, from whatever holds the focus: F6 to the top panel's control used
// last and back to the child window where the focus was; Ctrl+Tab and Ctrl+F6 to the next child window,
// with Shift to the previous one; from the top panel Ctrl+Tab goes back to the active child window. The
// account selector reached so changes the account at the keyboard.
TEST(FuocoPrincipale, TastiTraFinestreFiglieEPannello) {
    ProgrammaFixture f;
    f.avvia();
    f.p->apriRiepilogo();
    f.scegli("C1");
    QApplication::processEvents();
    Form22 *riepilogo = f.p->form22SeEsiste();
    ASSERT_NE(riepilogo, nullptr);
    auto in = [](QWidget *w) {
        return [w] { return w == QApplication::focusWidget() || w->isAncestorOf(QApplication::focusWidget()); };
    };
    struct Caso {
        const char *nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        std::function<bool()> dove;
    };
    const auto ctrl = Qt::ControlModifier, maiusc = Qt::ShiftModifier;
    const Caso casi[] = {
        {"the account opened", Qt::Key_unknown, {}, in(f.f9().dataoper)},
        {"F6 to the selector", Qt::Key_F6, {}, in(f.mdi->Combo1)},
        {"Tab to the check box", Qt::Key_Tab, {}, in(f.mdi->VisuDati)},
        {"F6 back to the movement date", Qt::Key_F6, {}, in(f.f9().dataoper)},
        {"Shift+F6 to the check box used last", Qt::Key_F6, maiusc, in(f.mdi->VisuDati)},
        {"Ctrl+Tab from the panel: the active child window", Qt::Key_Tab, ctrl, in(f.f9().dataoper)},
        {"Ctrl+Tab to the summary", Qt::Key_Tab, ctrl, in(riepilogo)},
        {"Ctrl+Shift+Tab back", Qt::Key_Tab, ctrl | maiusc, in(f.f9().dataoper)},
        {"Ctrl+F6 to the summary", Qt::Key_F6, ctrl, in(riepilogo)},
        {"Ctrl+Shift+F6 back", Qt::Key_F6, ctrl | maiusc, in(f.f9().dataoper)},
        {"F6 to the check box again", Qt::Key_F6, {}, in(f.mdi->VisuDati)},
        {"Shift+Tab to the selector", Qt::Key_Tab, maiusc, in(f.mdi->Combo1)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.tasto != Qt::Key_unknown) QTest::keyClick(QApplication::focusWidget(), c.tasto, c.mod);
        QApplication::processEvents();
        EXPECT_TRUE(c.dove()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
    // Down on the selector opens the next account.
    QTest::keyClick(f.mdi->Combo1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(f.p->m.CodiceContoAttivo, QStringLiteral("C2"));
    EXPECT_TRUE(in(&f.f9())());
}

// Escape does what each window's way out does, pressed on the control that holds the focus: a child
// window closes (the movement window hides, as its "Esci" does), a dialog closes and goes, the help
// viewer closes, and on the main window it asks before the program ends.
TEST(FuocoPrincipale, EscapeComeLUscitaDellaFinestra) {
    ProgrammaFixture f;
    f.avvia();
    auto escape = [] {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_Escape);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // A modal window: Escape once it is up; one still open after a while is closed, and the case fails.
    auto modale = [&](const std::function<void()> &apri) {
        bool premuto = false;
        QTimer::singleShot(100, [&] {
            premuto = QApplication::activeModalWidget() != nullptr;
            escape();
        });
        QTimer::singleShot(3000, [] {
            if (QWidget *m = QApplication::activeModalWidget()) m->close();
        });
        QElapsedTimer t;
        t.start();
        apri();
        EXPECT_TRUE(premuto);
        return t.elapsed() < 2500 && !QApplication::activeModalWidget();
    };
    auto nessuna = [](const char *nome) {
        return [nome] {
            for (QWidget *w : QApplication::allWidgets())
                if (w->objectName() == QLatin1String(nome) && w->isVisible()) return false;
            return true;
        };
    };
    struct Caso {
        const char *nome;
        std::function<bool()> chiusa;
    };
    const Caso casi[] = {
        // From the empty causale: no field is visited on the way out, so the causale is not checked.
        {"Form9",
         [&] {
             f.scegli("C1");
             f.f9().Causale->setFocus();
             f.dialoghi.azzera();
             escape();
             return (!f.f9().isVisible() || !f.f9().parentWidget()->isVisible()) && f.dialoghi.boxes.empty();
         }},
        {"Form22",
         [&] {
             f.p->apriRiepilogo();
             escape();
             return !f.p->form22SeEsiste();
         }},
        {"Form3",
         [&] {
             f.p->apriInterrogazione();
             escape();
             return !f.p->form3SeEsiste();
         }},
        {"aiuto",
         [&] {
             QPointer<aiuto> a = &f.p->mostraAiuto();
             QApplication::setActiveWindow(a);
             a->introduzione->setFocus();
             escape();
             return a.isNull();
         }},
        {"Form21", [&] { return modale([&] { f.mdi->StampaArchivi(); }) && nessuna("Form21")(); }},
        {"Form6", [&] { return modale([&] { f.p->apriCausali(); }) && nessuna("Form6")(); }},
        {"Form2", [&] { return modale([&] { f.p->apriGestioneConto(); }) && !f.p->esisteForm2(); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(c.chiusa());
        QApplication::setActiveWindow(f.mdi);
        QApplication::processEvents();
    }
    // The main window: the question, Cancel its default; on the top panel only.
    f.mdi->Combo1->setFocus();
    f.dialoghi.azzera();
    escape();
    ASSERT_EQ(f.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(f.dialoghi.boxes[0].testo, QStringLiteral("Sei Sicuro di Voler Uscire?"));
    EXPECT_TRUE(f.mdi->isVisible()) << "Cancel leaves everything as it was";
}

// A window closed from its title bar goes as its way out makes it go: none is left hidden, to come back
// later with what it held.
TEST(FuocoPrincipale, ChiusaDallaBarraDelTitoloNonResta) {
    ProgrammaFixture f;
    f.avvia();
    auto chiusaDallaBarra = [](const std::function<void()> &apri) {
        QTimer::singleShot(100, [] {
            if (QWidget *w = QApplication::activeModalWidget()) w->close();
        });
        apri();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto esiste = [](const char *nome) {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String(nome)) return true;
        return false;
    };
    chiusaDallaBarra([&] { f.p->apriCausali(); });
    EXPECT_FALSE(esiste("Form6"));
    chiusaDallaBarra([&] { f.p->apriGestioneConto(); });
    EXPECT_FALSE(f.p->esisteForm2());
    f.mdi->VisuDati->setChecked(true);
    chiusaDallaBarra([&] { f.scegli("C2"); });
    EXPECT_FALSE(f.p->form10SeEsiste());
}
