// The report and maintenance windows at the keyboard on a real X server, with and without a window
// manager: every command button reached with Tab and pressed with Enter, the windows opened from the
// main window's menus, and the main window's keys alive again after each of them closes. Run through
// scripts/xfinestre. There is no printer: every print is a PDF file in "stampe".
#include "support/programmafixture.h"
#include "x11/xdotool.h"

#include "entry/form4.h"
#include "help/aiuto.h"
#include "maintenance/copie.h"
#include "maintenance/windows/form18.h"
#include "maintenance/windows/form19.h"
#include "platform/gui/cartelle.h"
#include "platform/gui/dialoghiqt.h"
#include "platform/gui/elencouniforme.h"
#include "reports/windows/form21.h"
#include "reports/windows/form22.h"
#include "reports/windows/form3.h"
#include "reports/windows/form71.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;
using namespace corvalda::prova::xdotool;

namespace {

QWidget *attiva() { return QApplication::activeWindow(); }

// One step of a script: what xdotool sends, then what must come about (waited for a few seconds).
struct Passo {
    std::string nome;
    QStringList xdotool;
    std::function<bool()> atteso;
    // In place of `xdotool`, worked out when the step comes: where to click.
    std::function<QStringList()> calcola = {};
};

// Runs the steps one after the other while the event loop turns, a modal window's own loop included:
// each step's xdotool ends, then its outcome is waited for. The first step that does not come about
// ends the script, its open windows closed, so that a fault shows as a failure and not as a hang.
// `inizio` runs once the first step's xdotool has started (it may itself open a modal window).
void recita(const std::vector<Passo> &passi, const std::function<void()> &inizio = {}) {
    QEventLoop ciclo;
    QProcess pr;
    QTimer attesa;
    QElapsedTimer trascorso;
    size_t i = 0;
    bool fine = false;
    attesa.setInterval(40);
    auto chiudiTutto = [] {
        for (int n = 0; n < 5; ++n) {
            if (QWidget *p = QApplication::activePopupWidget()) p->close();
            if (QWidget *m = QApplication::activeModalWidget()) m->close();
        }
    };
    std::function<void()> avvia = [&] {
        if (i == passi.size()) {
            fine = true;
            ciclo.quit();
            return;
        }
        const Passo &p = passi[i];
        pr.start(QStringLiteral("sh"), {QStringLiteral("-c"), comando(p.calcola ? p.calcola() : p.xdotool)});
    };
    QObject::connect(&pr, &QProcess::finished, &ciclo, [&] {
        trascorso.start();
        attesa.start();
    });
    QObject::connect(&attesa, &QTimer::timeout, &ciclo, [&] {
        const Passo &p = passi[i];
        // A moment for what the keys set going (activation, focus) to settle, then the outcome.
        if (trascorso.elapsed() < 120) return;
        const bool avvenuto = !p.atteso || p.atteso();
        if (!avvenuto && trascorso.elapsed() < 5000) return;
        attesa.stop();
        if (!avvenuto) {
            const QWidget *f = QApplication::focusWidget();
            ADD_FAILURE() << "step " << i << " did not come about: " << p.nome << " (focus on "
                          << (f ? f->objectName().toStdString() + " of " + f->metaObject()->className() : "nothing")
                          << ", active " << (attiva() ? attiva()->objectName().toStdString() : "none") << ")";
            fine = true;
            chiudiTutto();
            ciclo.quit();
            return;
        }
        ++i;
        avvia();
    });
    QTimer::singleShot(0, &ciclo, [&] {
        avvia();
        if (inizio) inizio();
    });
    ciclo.exec();
    // The loop of a window left open would hold this one.
    chiudiTutto();
    EXPECT_TRUE(fine);
}

// The window active, and for a child window of the main window, the active child.
bool finestraAttiva(const QWidget *f) {
    if (!f || !f->isVisible()) return false;
    if (f->isWindow()) return attiva() == f;
    auto *c = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    return c && attiva() == f->window() && c->mdiArea()->activeSubWindow() == c;
}

// A window of the program that is showing, by its name.
template <class F> F *trova(const char *nome) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (w->objectName() == QLatin1String(nome)) return qobject_cast<F *>(w);
        if (auto *f = w->findChild<F *>(QString::fromLatin1(nome)); f && f->isVisible()) return f;
    }
    return nullptr;
}

QMessageBox *scatola() { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }
// A box with this text, active: Enter and Escape go to it.
bool scatolaCon(const QString &testo) {
    QMessageBox *b = scatola();
    return b && b->text().contains(testo) && attiva() == b;
}
// "Imposta Stampante", active.
bool dialogoStampante() {
    auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
    return d && attiva() == d;
}
// The focus on `w` (an editable list's own field counts as the list), in an active window.
bool fuocoSu(QWidget *w) {
    QWidget *f = QApplication::focusWidget();
    if (!w || !f || (f != w && !w->isAncestorOf(f))) return false;
    for (QWidget *x = w; x; x = x->parentWidget())
        if (x->isWindow() || qobject_cast<QMdiSubWindow *>(x->parentWidget())) return finestraAttiva(x);
    return false;
}

struct PulsantiX : ::testing::Test, ProgrammaFixture {
    DialoghiQt veri;
    QTemporaryDir copie;  // where the backup window copies to: the program's current folder
    QString cartellaPrima;
    void SetUp() override {
        altriDialoghi = &veri;
        cartellaPrima = QDir::currentPath();
        QDir::setCurrent(copie.path());
    }
    void TearDown() override { QDir::setCurrent(cartellaPrima); }

    // The main window as the tests leave it to start: at the top left, the same size with and without
    // a window manager, C2's files made by opening it once, C1 open.
    void avviaConC1() {
        avvia();
        mdi->showNormal();
        mdi->setGeometry(0, 0, 1400, 900);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mdi));
        QTest::qWait(300);
        scegli("C2");
        scegli("C1");
        QTest::qWait(200);
    }
    bool principaleAttiva() const { return attiva() == mdi && !QApplication::activeModalWidget(); }
    int pdf(const QString &report) const {
        return int(QDir(programma.percorso() + "stampe").entryList({report + "_*.pdf"}, QDir::Files).size());
    }
    // The keys that open `menu` by its access key, then choose `voce` with the arrows.
    std::vector<Passo> dalMenu(QMenu *menu, const char *tasto, QAction *voce, const std::function<bool()> &aperta) {
        QStringList giu;
        for (QAction *a : menu->actions()) {
            if (a == voce) break;
            if (!a->isSeparator() && a->isEnabled() && a->isVisible()) giu << "Down";
        }
        const std::string nome = voce->text().toStdString();
        return {{nome + ": its menu", tasti({tasto}), [menu] { return QApplication::activePopupWidget() == menu; }},
                {nome + ": the item", tasti(giu + QStringList{"Return"}), aperta}};
    }
    // The main window takes keys again: Alt+F opens the File menu, Escape closes it.
    std::vector<Passo> menuVivo(const std::string &dopo) {
        return {{"Alt+F after " + dopo, tasti({"alt+f"}), [this] { return QApplication::activePopupWidget() == mdi->File; }},
                {"Escape on the menu after " + dopo, tasti({"Escape", "Escape"}),
                 [this] { return !QApplication::activePopupWidget() && principaleAttiva(); }}};
    }
};

// A Tab stop of a window, and what Enter on it does when it is a command button.
struct Fermata {
    const char *nome;
    std::function<QWidget *()> controllo;
    std::function<bool()> effetto = {};  // none: not a command button
    QStringList risposta = {};           // keys that close the box or dialog it opened
    std::function<bool()> dopo = {};     // what must be true after them
    bool chiude = false;            // the window is gone after it
};

struct Finestra {
    const char *nome;
    std::function<std::vector<Passo>()> apri;  // ends with the window active, the focus on the first stop
    std::vector<Fermata> giro;                // the Tab path, in order
};

}  // namespace

// Every command button of "Stampe", "Chiusura periodica", "Backup dati", "Ripristina Dati", "Selezione su
// tutti i conti" and "Riepilogo Conti", reached with Tab from the opening and pressed with Enter; after
// each window the main window's menus answer the keyboard.
TEST_F(PulsantiX, OgniPulsanteConTabEInvio) {
    avviaConC1();
    auto dato = [](const char *f, const char *c) {
        return [=] {
            QWidget *w = trova<QWidget>(f);
            return w ? w->findChild<QWidget *>(QString::fromLatin1(c)) : nullptr;
        };
    };
    auto chiusa = [](const char *f) { return [=] { return trova<QWidget>(f) == nullptr; }; };
    auto stampa = [this](const QString &report, int n) { return [=, this] { return pdf(report) == n; }; };
    auto copiato = [this] { return QFile::exists(copie.filePath("C1.moc")) && QFile::exists(copie.filePath("C2.moc")); };
    auto aperta = [](const char *f, const char *primo) {
        return [=] {
            QWidget *w = trova<QWidget>(f);
            return w && finestraAttiva(w) && fuocoSu(w->findChild<QWidget *>(QString::fromLatin1(primo)));
        };
    };
    const std::vector<Finestra> finestre = {
        {"Stampe", [&] { return dalMenu(mdi->File, "alt+f", mdi->Causali, aperta("Form21", "conti")); },
         {{"conti", dato("Form21", "conti"), stampa("ElencoConti", 1)},
          {"gruppi", dato("Form21", "gruppi"), stampa("ElencoGruppi", 1)},
          {"categorie", dato("Form21", "tipi"), stampa("ElencoCategorie", 1)},
          {"piano dei conti", dato("Form21", "SSCommand1"), stampa("PianoConti", 1)},
          {" Uscita ", dato("Form21", "Esc"), chiusa("Form21"), {}, {}, true}}},
        {"Chiusura periodica",
         [&] { return dalMenu(mdi->Manut, "alt+m", mdi->AnnualeSimulata, aperta("Form19", "DataChiusura")); },
         {{"Nuova chiusura al:", dato("Form19", "DataChiusura")},
          // The warning refused: nothing is closed, and the window goes.
          {"esegui", dato("Form19", "salva"), [] { return scatolaCon("L'azione appena intrapresa"); }, {"Escape"},
           chiusa("Form19"), true},
          {"Esci", dato("Form19", "esci"), chiusa("Form19"), {}, {}, true}}},
        {"Backup dati", [&] { return dalMenu(mdi->Manut, "alt+m", mdi->Sicur, aperta("Form18", "Drive1")); },
         {{"unità", dato("Form18", "Drive1")},
          {"cartelle", dato("Form18", "Dir1")},
          {"tutti i conti", dato("Form18", "TuttiConti")},
          {"esegui", dato("Form18", "salva"), [=] { return chiusa("Form18")() && copiato(); }, {}, {}, true},
          {"Esci", dato("Form18", "esci"), chiusa("Form18"), {}, {}, true}}},
        {"Ripristina Dati", [&] { return dalMenu(mdi->Manut, "alt+m", mdi->RiprCopie, aperta("Form18", "Drive1")); },
         {{"unità", dato("Form18", "Drive1")},
          {"cartelle", dato("Form18", "Dir1")},
          {"tutti i conti", dato("Form18", "TuttiConti")},
          // Cancel to the confirmation: nothing is copied, the window stays, still restoring.
          {"esegui", dato("Form18", "salva"), [] { return scatolaCon("I dati che si stanno ripristinando"); }, {"Escape"},
           [] { return trova<QWidget>("Form18") && trova<QWidget>("Form18")->windowTitle() == "Ripristina Dati"; }},
          {"Esci", dato("Form18", "esci"), chiusa("Form18"), {}, {}, true}}},
        {"Selezione su tutti i conti", [&] { return dalMenu(mdi->File, "alt+f", mdi->TM, aperta("Form3", "dal")); },
         {{"Dal", dato("Form3", "dal")},
          {"Al", dato("Form3", "al")},
          {"Gruppo", dato("Form3", "Combo3")},
          {"Categoria", dato("Form3", "Combo1")},
          {"Causale", dato("Form3", "Combo2")},
          {"Conferma", dato("Form3", "saldi"),
           [this] { return p->form3SeEsiste() && p->form3SeEsiste()->modello->rowCount() == 3 + 4; }},
          {"lista", dato("Form3", "lista")},
          {"Esci", dato("Form3", "esci"), chiusa("Form3"), {}, {}, true}}},
        {"Riepilogo Conti", [&] { return dalMenu(mdi->File, "alt+f", mdi->TotConti, aperta("Form22", "Dettagli")); },
         // The three options are one stop, entered on the one chosen.
         {{"Dettagli", dato("Form22", "Dettagli")},
          {"filtro", dato("Form22", "Combo1")},
          {"lista", dato("Form22", "List1")},
          {" Stampe ", dato("Form22", "PulStampe"), stampa("RiepilogoConti", 1)},
          {" Uscita ", dato("Form22", "Command3D8"), chiusa("Form22"), {}, {}, true}}},
    };

    std::vector<Passo> passi;
    auto aggiungi = [&](std::vector<Passo> altri) { passi.insert(passi.end(), altri.begin(), altri.end()); };
    for (const Finestra &f : finestre) {
        const std::string nome = f.nome;
        aggiungi(f.apri());
        for (size_t k = 0; k < f.giro.size(); ++k) {
            const Fermata &s = f.giro[k];
            const std::string qui = nome + ", " + s.nome;
            if (s.effetto) {
                auto controllo = s.controllo;
                auto effetto = s.effetto;
                // Enter does what a click does; the window keeps the focus on the button, unless it is gone.
                passi.push_back({"Enter on " + qui, tasti({"Return"}),
                                 s.chiude || !s.risposta.isEmpty() ? effetto : std::function<bool()>([=] {
                                     return effetto() && fuocoSu(controllo());
                                 })});
                if (!s.risposta.isEmpty()) {
                    auto dopo = s.dopo;
                    passi.push_back({"the box of " + qui + " answered", tasti(s.risposta), [=] {
                                         return !scatola() && dopo() && (s.chiude || fuocoSu(controllo()));
                                     }});
                }
            }
            if (k + 1 == f.giro.size()) break;
            if (s.chiude) {
                // Opened again, and walked back to the next stop.
                aggiungi(f.apri());
                for (size_t j = 1; j <= k + 1; ++j) {
                    auto prossimo = f.giro[j].controllo;
                    passi.push_back({"Tab to " + nome + ", " + f.giro[j].nome + " (again)", tasti({"Tab"}),
                                     [=] { return fuocoSu(prossimo()); }});
                }
                continue;
            }
            auto prossimo = f.giro[k + 1].controllo;
            passi.push_back({"Tab from " + qui, tasti({"Tab"}), [=] { return fuocoSu(prossimo()); }});
        }
        aggiungi(menuVivo(nome));
    }
    recita(passi);
    EXPECT_EQ(conteggioSuFile("C1.mor"), 3) << "the closing was refused";
    EXPECT_TRUE(ricalcoloMostraISaldi());
}

// A fresh start, a box at start-up closed by Enter: the main window is active with the focus on the
// account selector, so Alt+F opens the File menu and typing "C" opens the account C1.
TEST_F(PulsantiX, AllAvvioLaPrincipaleAttiva) {
    // The data folder's drive not ready at its first listing: "inserisci il dischetto".
    file.errore = ErroreFile::DiscoNonPronto;
    file.falliscoAl = 1;
    const std::vector<Passo> passi = {
        {"the start-up box", {}, [] { return scatolaCon("inserisci il dischetto"); }},
        {"Enter on the box", tasti({"Return"}), [this] { return mdi && principaleAttiva() && fuocoSu(mdi->Combo1); }},
        {"Alt+F", tasti({"alt+f"}), [this] { return QApplication::activePopupWidget() == mdi->File; }},
        // The first Escape closes the menu, the second leaves the menu bar.
        {"Escape", tasti({"Escape", "Escape"}), [this] { return principaleAttiva() && fuocoSu(mdi->Combo1); }},
        {"C", scrivi("C"), [this] { return p->form9SeEsiste() && p->m.CodiceContoAttivo == "C1"; }},
    };
    recita(passi, [this] { avvia(false); });
}

// The keys that went astray after a dialog, typed as fast as a user types them: after "Imposta
// Stampante" closed by Escape, Alt+F Down Down Return opens it again and leaves the open account alone.
// Then the buttons out of the Tab path, clicked and then pressed with Enter: each does it twice.
TEST_F(PulsantiX, DopoIDialoghiEPulsantiFuoriDalGiro) {
    avviaConC1();
    const QString rigaC1 = mdi->Combo1->currentText();
    auto stampante = [this, rigaC1] { return dialogoStampante() && mdi->Combo1->currentText() == rigaC1; };
    std::vector<Passo> passi = {
        {"Imposta Stampante", tasti({"alt+f", "Down", "Down", "Return"}), stampante},
        {"Escape", tasti({"Escape"}), [this] { return principaleAttiva(); }},
        {"Imposta Stampante again", tasti({"alt+f", "Down", "Down", "Return"}), stampante},
        {"Escape again", tasti({"Escape"}), [this] { return principaleAttiva(); }},
    };
    auto aggiungi = [&](std::vector<Passo> altri) { passi.insert(passi.end(), altri.begin(), altri.end()); };
    auto controllo = [](const char *f, const char *c) {
        QWidget *w = trova<QWidget>(f);
        return w ? w->findChild<QWidget *>(QString::fromLatin1(c)) : nullptr;
    };
    auto clicSu = [=](const char *f, const char *c) {
        return [=] {
            QWidget *b = controllo(f, c);
            return b ? clic(b) : QStringList();
        };
    };
    struct Pulsante {
        const char *nome;
        std::function<bool(int volta)> effetto;  // after the click (1) and after Enter (2)
        QStringList risposta = {};               // the keys that close what it opened
    };
    struct Finestra {
        const char *nome;
        QAction *voce;
        std::vector<Pulsante> pulsanti;
        const char *esci;
    };
    auto stampa = [this](const QString &report) { return [=, this](int volta) { return pdf(report) == volta; }; };
    auto impostaStampante = [](int) { return dialogoStampante(); };
    const Finestra finestre[] = {
        {"Form21", mdi->Causali, {{"Command3D5", stampa("ElencoCausali")}, {"PulStampe", impostaStampante, {"Escape"}}}, "Esc"},
        {"Form3", mdi->TM, {{"Stampa", stampa("MovimentiFiltrati")}, {"PulStampe", impostaStampante, {"Escape"}}}, "esci"},
    };
    for (const Finestra &f : finestre) {
        const char *nome = f.nome;
        aggiungi(dalMenu(mdi->File, "alt+f", f.voce, [=] { return finestraAttiva(trova<QWidget>(nome)); }));
        for (const Pulsante &b : f.pulsanti) {
            const char *c = b.nome;
            const std::string qui = std::string(nome) + ", " + c;
            for (int volta = 1; volta <= 2; ++volta) {
                auto effetto = b.effetto;
                Passo premuto{(volta == 1 ? "click on " : "Enter on ") + qui, tasti({"Return"}), [=] { return effetto(volta); }};
                if (volta == 1) premuto.calcola = clicSu(nome, c);
                passi.push_back(premuto);
                // The focus stays on the button, in its window, also after the dialog it opened.
                passi.push_back({"back on " + qui, b.risposta.isEmpty() ? QStringList() : tasti(b.risposta),
                                 [=] { return fuocoSu(controllo(nome, c)); }});
            }
        }
        passi.push_back({std::string(nome) + " closed by a click", {},
                         [=, this] { return !trova<QWidget>(nome) && principaleAttiva(); }, clicSu(nome, f.esci)});
    }
    aggiungi(menuVivo("the buttons out of the Tab path"));
    recita(passi);
}

// "Totale Movimenti" at the keyboard: a bad date refused, then the good one typed into the field goes
// in whole. A movement's detail opened by a double-click lies in the main window's client area, clear of
// the menus; Escape closes it and the keys go back to the main window.
TEST_F(PulsantiX, InterrogazioneDataErrataEDettaglio) {
    avviaConC1();
    auto q = [this] { return p->form3SeEsiste(); };
    auto dal = [q] { return q() ? q()->dal->displayText() : QString(); };
    const QStringList finoAConferma = tasti({"Tab", "Tab", "Tab", "Tab", "Tab"});
    std::vector<Passo> passi = dalMenu(mdi->File, "alt+f", mdi->TM, [q] { return q() && fuocoSu(q()->dal); });
    const std::vector<Passo> altri = {
        {"a date that does not exist", scrivi("32012015"), [dal] { return dal() == "32/01/2015"; }},
        {"Tab to Conferma", finoAConferma, [q] { return fuocoSu(q()->saldi); }},
        {"Conferma", tasti({"Return"}), [] { return scatolaCon("Data Errata"); }},
        {"Enter on the box", tasti({"Return"}), [q, dal] { return !scatola() && fuocoSu(q()->dal) && dal() == "__/__/____"; }},
        {"the good date", scrivi("01012015"), [dal] { return dal() == "01/01/2015"; }},
        {"Conferma again", finoAConferma + tasti({"Return"}),
         [q] { return !scatola() && q()->modello->rowCount() == 3 + 4 && fuocoSu(q()->saldi); }},
        {"double-click on the second movement", {},
         [this] {
             Form71 *d = p->form71SeEsiste();
             if (!d || attiva() != d || d->nrmov->text() != "2") return false;
             const QWidget *zona = mdi->area->viewport();
             return QRect(zona->mapToGlobal(QPoint(0, 0)), zona->size()).contains(d->frameGeometry());
         },
         [q] {
             ElencoUniforme *l = q()->lista;
             return clic(l->viewport(), 2, l->visualRect(q()->modello->index(1)).center());
         }},
        {"Escape on the detail", tasti({"Escape"}), [this, q] { return !p->form71SeEsiste() && finestraAttiva(q()); }},
    };
    passi.insert(passi.end(), altri.begin(), altri.end());
    const auto menu = menuVivo("the detail");
    passi.insert(passi.end(), menu.begin(), menu.end());
    recita(passi);
}

// "Chiusura periodica" and "Ripristina chiusura preccedente" at the keyboard: the date typed as the window
// opens goes into it; Escape leaves as "Esci" does, so the next opening shows today's date again; Enter
// goes on to "esegui", Enter on it asks, OK closes the period and writes its print; the restore asks and
// puts the movements back. The main window answers the keys after each.
TEST_F(PulsantiX, ChiusuraERipristinoDaTastiera) {
    avviaConC1();
    auto w = [] { return trova<Form19>("Form19"); };
    auto data = [w] { return w() ? w()->DataChiusura->displayText() : QString(); };
    auto aperta = [w, data](const char *giorno) {
        return [=] { return w() && fuocoSu(w()->DataChiusura) && data() == QLatin1String(giorno); };
    };
    std::vector<Passo> passi;
    auto aggiungi = [&](std::vector<Passo> altri) { passi.insert(passi.end(), altri.begin(), altri.end()); };
    aggiungi(dalMenu(mdi->Manut, "alt+m", mdi->AnnualeSimulata, aperta("15/03/2024")));
    aggiungi({{"a date typed at once", scrivi("05032024"), [data] { return data() == "05/03/2024"; }},
              {"Escape", tasti({"Escape"}), [this, w] { return !w() && principaleAttiva(); }}});
    aggiungi(dalMenu(mdi->Manut, "alt+m", mdi->AnnualeSimulata, aperta("15/03/2024")));
    aggiungi({{"the date", scrivi("05032024"), [data] { return data() == "05/03/2024"; }},
              {"Enter in the date", tasti({"Return"}), [w] { return fuocoSu(w()->salva); }},
              {"Enter on esegui", tasti({"Return"}), [] { return scatolaCon("L'azione appena intrapresa"); }},
              {"OK", tasti({"Tab", "Return"}),
               [this, w] { return !w() && principaleAttiva() && pdf("Chiusura-C1") == 1 && conteggioSuFile("C1.mor") == 1; }}});
    aggiungi(dalMenu(mdi->Manut, "alt+m", mdi->riprchiu, [] { return scatolaCon("dopo l'ultima chiusura"); }));
    aggiungi({{"OK to the restore", tasti({"Tab", "Return"}),
               [this] { return principaleAttiva() && conteggioSuFile("C1.mor") == 3 && p->m.NumMovimenti == 3; }}});
    aggiungi(menuVivo("the restore"));
    recita(passi);
}

namespace {

// The screen's pixels over the rectangle `r` of `w`, as the user sees them.
QImage sulloSchermo(QWidget *w, QRect r) {
    const QPoint o = w->mapToGlobal(r.topLeft());
    return QGuiApplication::primaryScreen()->grabWindow(0, o.x(), o.y(), r.width(), r.height()).toImage();
}
// The top edge of a list's current line on the screen, with only the pixels in the colour of a chosen
// line's text kept.
QImage bordoNelColoreDelTesto(QListWidget *l) {
    const QRect r = l->visualItemRect(l->currentItem());
    QImage bordo = sulloSchermo(l->viewport(), QRect(r.topLeft(), QSize(r.width(), 1)));
    bordo = bordo.convertToFormat(QImage::Format_RGB32);
    const QRgb testo = l->palette().color(QPalette::HighlightedText).rgb() | 0xFF000000;
    for (int x = 0; x < bordo.width(); ++x)
        if ((bordo.pixel(x, 0) | 0xFF000000) != testo) bordo.setPixel(x, 0, qRgb(0, 0, 0));
    return bordo;
}
// A window manager runs on the X server.
bool gestoreDiFinestre() {
    QProcess x;
    x.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return x.waitForFinished(5000) && x.readAllStandardOutput().contains("window id");
}

}  // namespace

// At the keyboard, "Riepilogo Conti" opens on the option chosen, and Tab and Shift+Tab enter the options
// on the one chosen after the arrows chose another.
TEST_F(PulsantiX, OpzioniDaTastiera) {
    avviaConC1();
    auto r = [] { return trova<Form22>("Form22"); };
    std::vector<Passo> passi = dalMenu(mdi->File, "alt+f", mdi->TotConti,
                                       [r] { return r() && r()->Dettagli->isChecked() && fuocoSu(r()->Dettagli); });
    const std::vector<Passo> altri = {
        {"Left: Categorie", tasti({"Left"}),
         [r] { return r()->TotCategorie->isChecked() && fuocoSu(r()->TotCategorie); }},
        {"Tab to the list", tasti({"Tab"}), [r] { return fuocoSu(r()->List1); }},
        {"Shift+Tab back into the options", tasti({"shift+Tab"}), [r] { return fuocoSu(r()->TotCategorie); }},
        {"Shift+Tab out of them, Tab back in", tasti({"shift+Tab", "Tab"}), [r] { return fuocoSu(r()->TotCategorie); }},
        {"Uscita", tasti({"Tab", "Tab", "Tab", "Return"}), [this, r] { return !r() && principaleAttiva(); }},
    };
    passi.insert(passi.end(), altri.begin(), altri.end());
    recita(passi);
}

// At the keyboard, the help viewer opened from "?" lies over the main window's client area, clear of the
// menus, loads a topic at Enter and at the keypad's Enter on its focused button, and closes at Escape,
// the main window then taking the keys again.
TEST_F(PulsantiX, AiutoDaTastiera) {
    avviaConC1();
    auto a = [] { return trova<aiuto>("aiuto"); };
    auto mostra = [a](const char *file) { return a() && a()->help->toPlainText().contains(QLatin1String(file)); };
    const QWidget *zona = mdi->area->viewport();
    const QRect area(zona->mapToGlobal(QPoint(0, 0)), zona->size());
    const std::vector<Passo> passi = {
        {"?", tasti({"alt+f", "Left", "Return"}),
         [a, area] { return a() && finestraAttiva(a()) && fuocoSu(a()->introduzione) && area.contains(a()->frameGeometry()); }},
        {"Enter on Introduzione", tasti({"Return"}),
         [a, mostra] { return mostra("introduzione.rtf") && fuocoSu(a()->introduzione); }},
        {"Tab, keypad Enter on Per cominciare", tasti({"Tab", "KP_Enter"}),
         [a, mostra] { return mostra("Per cominciare.rtf") && fuocoSu(a()->Cominciare); }},
        {"Escape", tasti({"Escape"}), [this, a] { return !a() && principaleAttiva(); }},
    };
    recita(passi);
    if (aiuto *h = a()) h->close();
}

// The child windows and the top panel at the keyboard: F6 goes from the movement window to the account
// selector and back, Down there opens the next account; Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+F6 go from one
// child window to the other; Escape closes each as its way out does, and on the main window asks before
// the program ends.
TEST_F(PulsantiX, FinestreFiglieEPannelloDaTastiera) {
    avviaConC1();
    auto f9 = [this]() -> QWidget * { return p->form9SeEsiste(); };
    auto riepilogo = [this]() -> QWidget * { return p->form22SeEsiste(); };
    auto data = [this] { return p->form9SeEsiste() ? p->form9SeEsiste()->dataoper : nullptr; };
    std::vector<Passo> passi = {
        {"the movement date", {}, [data] { return fuocoSu(data()); }},
        {"F6 to the selector", tasti({"F6"}), [this] { return principaleAttiva() && fuocoSu(mdi->Combo1); }},
        {"Down opens C2", tasti({"Down"}), [this, data] { return p->m.CodiceContoAttivo == "C2" && fuocoSu(data()); }},
        {"F6 to the selector again", tasti({"F6"}), [this] { return fuocoSu(mdi->Combo1); }},
        {"F6 back to the movement date", tasti({"F6"}), [data] { return fuocoSu(data()); }},
    };
    auto aggiungi = [&](std::vector<Passo> altri) { passi.insert(passi.end(), altri.begin(), altri.end()); };
    aggiungi(dalMenu(mdi->File, "alt+f", mdi->TotConti, [riepilogo] { return fuocoSu(riepilogo()); }));
    aggiungi({
        {"Ctrl+Tab to the movement window", tasti({"ctrl+Tab"}), [data] { return fuocoSu(data()); }},
        {"Ctrl+Shift+Tab to the summary", tasti({"ctrl+shift+Tab"}), [riepilogo] { return fuocoSu(riepilogo()); }},
        {"Ctrl+F6 to the movement window", tasti({"ctrl+F6"}), [data] { return fuocoSu(data()); }},
        {"Escape hides the movement window", tasti({"Escape"}),
         [this, f9, riepilogo] { return !f9()->isVisibleTo(mdi) && mdi->Combo1->currentIndex() == -1 && fuocoSu(riepilogo()); }},
        {"Escape closes the summary", tasti({"Escape"}),
         [this, riepilogo] { return !riepilogo() && principaleAttiva() && fuocoSu(mdi->Combo1); }},
        {"Escape on the main window asks", tasti({"Escape"}), [] { return scatolaCon("Sei Sicuro di Voler Uscire?"); }},
        {"Enter answers Cancel", tasti({"Return"}), [this] { return principaleAttiva() && fuocoSu(mdi->Combo1); }},
    });
    recita(passi);
}

// The backup window shows where the focus is from its opening: the drive list it opens on looks different
// once the focus has left it, and the folder list's current line is framed while the focus is in the list.
TEST_F(PulsantiX, IlFuocoDelBackupSiVede) {
    avviaConC1();
    auto w = [] { return trova<Form18>("Form18"); };
    QImage unitaConFuoco, rigaConFuoco;
    std::vector<Passo> passi = dalMenu(mdi->Manut, "alt+m", mdi->Sicur, [&] {
        if (!w() || !fuocoSu(w()->Drive1)) return false;
        QTest::qWait(200);  // drawn
        unitaConFuoco = sulloSchermo(w()->Drive1, w()->Drive1->rect());
        return true;
    });
    const std::vector<Passo> altri = {
        {"Tab to the folders", tasti({"Tab"}),
         [&] {
             if (!fuocoSu(w()->Dir1) || sulloSchermo(w()->Drive1, w()->Drive1->rect()) == unitaConFuoco) return false;
             rigaConFuoco = bordoNelColoreDelTesto(w()->Dir1);
             return true;
         }},
        {"Tab to the options", tasti({"Tab"}),
         [&] { return fuocoSu(w()->TuttiConti) && bordoNelColoreDelTesto(w()->Dir1) != rigaConFuoco; }},
        {"Esci", tasti({"Tab", "Tab", "Return"}), [this, w] { return !w() && principaleAttiva(); }},
    };
    passi.insert(passi.end(), altri.begin(), altri.end());
    recita(passi);
}

// Under a window manager, which draws a close, a minimize and a maximize button on every window: a close
// it asks for (its close button, Alt+F4) is refused by the windows with no control box and done by those
// with one; a window with no minimize button that it minimizes comes back at once, with the main window,
// and takes the keys again.
TEST_F(PulsantiX, CorniciColGestoreDiFinestre) {
    if (!gestoreDiFinestre()) GTEST_SKIP() << "no window manager: no frame but the program's own";
    avviaConC1();
    const QStringList chiudi = tasti({"alt+F4"}) + QStringList{"sleep", "0.8"};
    auto riduci = [](const char *titolo) {
        return QStringList{"search", "--onlyvisible", "--name", QStringLiteral("^%1$").arg(QLatin1String(titolo)),
                           "windowminimize", "sleep", "1"};
    };
    auto attivaEIntera = [this](QWidget *f) {
        return f && finestraAttiva(f) && !f->isMinimized() && !mdi->isMinimized();
    };
    // "Stampe": no control box.
    auto stampe = [] { return trova<Form21>("Form21"); };
    std::vector<Passo> passi = dalMenu(mdi->File, "alt+f", mdi->Causali, [=] { return attivaEIntera(stampe()); });
    std::vector<Passo> altri = {
        {"Alt+F4 on Stampe", chiudi, [=] { return attivaEIntera(stampe()); }},
        {"Stampe minimized", riduci("Stampe"), [=] { return attivaEIntera(stampe()); }},
        {"Uscita", tasti({"Tab", "Tab", "Tab", "Tab", "Return"}),
         [this, stampe] { return !stampe() && principaleAttiva(); }},
    };
    passi.insert(passi.end(), altri.begin(), altri.end());
    // "Backup dati": a close box; the window's mode as it closes.
    auto modoAllaChiusura = std::make_shared<std::optional<ModoCopie>>();
    const auto copie = dalMenu(mdi->Manut, "alt+m", mdi->Sicur, [=] {
        Form18 *w = trova<Form18>("Form18");
        if (w && !w->property("osservata").toBool()) {
            w->setProperty("osservata", true);
            QObject::connect(w, &QDialog::finished, [w, modoAllaChiusura] { *modoAllaChiusura = w->modo(); });
        }
        return attivaEIntera(w);
    });
    passi.insert(passi.end(), copie.begin(), copie.end());
    passi.push_back({"Alt+F4 on Backup dati", chiudi, [this, modoAllaChiusura] {
                         return !trova<Form18>("Form18") && principaleAttiva() && *modoAllaChiusura == ModoCopie::Backup;
                     }});
    recita(passi);

    // "Selezione Conto": no control box; "Gestione gruppo conto": a close box only.
    auto vista = [] { return qobject_cast<Form10 *>(QApplication::activeModalWidget()); };
    recita({{"Selezione Conto", {}, [=] { return attivaEIntera(vista()); }},
            {"Alt+F4 on Selezione Conto", chiudi, [=] { return attivaEIntera(vista()); }},
            {"Selezione Conto minimized", riduci("Selezione Conto"), [=] { return attivaEIntera(vista()); }},
            {"Esci", tasti({"Tab", "Return"}),
             [this] { return !QApplication::activeModalWidget() && attiva() == mdi; }}},
           [this] {
               mdi->VisuDati->setChecked(true);
               scegli("C2");
           });
    auto gruppi = [] { return qobject_cast<Form4 *>(QApplication::activeModalWidget()); };
    recita({{"Gestione gruppo conto", {}, [=] { return attivaEIntera(gruppi()); }},
            {"Alt+F4 on Gestione gruppo conto", chiudi,
             [this] { return !trova<Form4>("Form4") && principaleAttiva(); }}},
           [this] { p->apriGruppi(); });
}
