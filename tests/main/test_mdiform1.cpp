// The main window: menus, buttons, captions, exit, beeps, arrangement, printer set-up.
#include "archives/errorifile.h"
#include "main/form5.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "reports/windows/form22.h"
#include "reports/windows/form3.h"
#include "reports/windows/form71.h"
#include "support/cartellatemp.h"
#include "support/programmafixture.h"
#include "support/selettorecartella.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Each test gets its own temporary program folder and its own Programma, built on in-memory file
// access, dialogs that answer from a script and a fixed clock. SetUp starts the main window and
// runs pending events once, so menus, panel and labels are built and laid out before any test
// looks at them.
struct Finestra : ::testing::Test {
    CartellaTemp programma;
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2026, 12, 14)};
    // Declared after the objects it is given by reference, so it is destroyed before them and they
    // stay valid for the whole life of the program and its windows.
    std::unique_ptr<Programma> p;
    MDIForm1 *mdi = nullptr;
    void SetUp() override {
        p = std::make_unique<Programma>(programma.percorso(), file, dialoghi, orologio);
        // The main window belongs to the Programma; this pointer is valid only while p lives.
        mdi = &p->avvia();
        QApplication::processEvents();
    }
};

// The texts of a menu's items in order, a separator written as "-", so a whole menu is checked
// with one list comparison.
QStringList voci(QMenu *m) {
    QStringList r;
    for (QAction *a : m->actions()) r << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
}

}  // namespace

TEST_F(Finestra, MenuAllAvvio) {
    QStringList barra;
    for (QAction *a : mdi->menuBar()->actions()) barra << a->text();
    // Texts are compared as stored, so the '&' that marks a keyboard mnemonic is part of the
    // expected string.
    EXPECT_EQ(barra, (QStringList{"&File", "Archivi", "&Manutenzione", "Finestra", "?"}));
    EXPECT_EQ(voci(mdi->File), (QStringList{"Percorso archivi", "Chiudi", "Imposta Stampante", "Stampa Archivi",
                                            "&Stampa Movimenti", "Totale Movimenti", "Totale conti", "-", "Esci"}));
    EXPECT_EQ(voci(mdi->Arch),
              (QStringList{"Gestione Causali", "Gestione gruppi", "Gestione Categorie", "&Gestione Conto"}));
    EXPECT_EQ(voci(mdi->Manut), (QStringList{"Chiusura periodica", "Riordina archivio",
                                             "Ripristina chiusura preccedente", "Esegui copie di sicurezza",
                                             "Ripristina copie", "-", "Cancella movimenti"}));
    EXPECT_EQ(voci(mdi->FN), (QStringList{"Sovrapponi", "Affianca orizzontalmente", "Affianca verticalmente",
                                          "Disponi icone"}));
    // The Stampe item and the whole Manutenzione menu start disabled, while File and its Chiudi
    // item are usable.
    EXPECT_FALSE(mdi->Stampe->isEnabled());
    EXPECT_FALSE(mdi->Manut->menuAction()->isEnabled());
    EXPECT_TRUE(mdi->File->menuAction()->isEnabled());
    EXPECT_TRUE(mdi->Close->isEnabled());
    EXPECT_EQ(mdi->windowTitle(), QStringLiteral("Corvalda"));
}

// The panel buttons sit in one row in this order, each 40 by 40 pixels, so the i-th starts at x =
// 40 * i: tipi, the fourth, at 120, Command3D8, the eighth, at 280.
TEST_F(Finestra, PulsantiDelPannello) {
    struct Atteso {
        QToolButton *b;
        const char *suggerimento;
        bool inTab;
    };
    const Atteso attesi[] = {{mdi->per, "cambia percorso archivi", true}, {mdi->Command3D4, " Causali ", false},
                             {mdi->Gruppi, "gruppi", true},           {mdi->tipi, "categorie", true},
                             {mdi->Vista, "conti", false},            {mdi->totMov, "Totale movimenti", true},
                             {mdi->PulStampe, " Stampe ", false},     {mdi->Command3D8, "Esci", true}};
    int left = 0;
    for (const Atteso &a : attesi) {
        EXPECT_EQ(a.b->toolTip(), QString(a.suggerimento));
        // Either no text at all or an icon-only style, so no caption is ever drawn beside the
        // icon.
        EXPECT_TRUE(a.b->text().isEmpty() || a.b->toolButtonStyle() == Qt::ToolButtonIconOnly);
        EXPECT_FALSE(a.b->icon().isNull()) << a.suggerimento;
        EXPECT_EQ(a.b->geometry(), QRect(left, 0, 40, 40)) << a.suggerimento;
        // inTab says whether Tab may stop on the button; the others are reached only by mouse or
        // shortcut.
        EXPECT_EQ(bool(a.b->focusPolicy() & Qt::TabFocus), a.inTab) << a.suggerimento;
        left += 40;
    }
}

// Twenty-four labels cover the alphabet: J and K share one, W, X and Y share another, and the last
// selects every account.
TEST_F(Finestra, BarraDelleLettere) {
    const QStringList testi{"A", "B", "C", "D", "E", "F", "G", "H", "I", "JK", "L", "M",
                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "WXY", "Z", "Tutti"};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(mdi->Label1[i]->text(), testi[i]);
    // Geometry is given in twips and divided by 15 for pixels: 5520 / 15 = 368, 360 / 15 = 24, 255
    // / 15 = 17, 225 / 15 = 15.
    EXPECT_EQ(mdi->Label1[0]->geometry(), QRect(368, 24, 17, 15));   // 5520, 360, 255 x 225 twips
    EXPECT_EQ(mdi->Label1[9]->geometry().x(), 512);                 // 7680
    EXPECT_EQ(mdi->Label1[10]->geometry().x(), 536);                // 8040
    // 11400 / 15 = 760 and 495 / 15 = 33: the last label is about twice as wide as a single
    // letter.
    EXPECT_EQ(mdi->Label1[23]->geometry(), QRect(760, 24, 33, 15));  // 11400, 495 wide
    EXPECT_EQ(mdi->Label1[23]->palette().color(QPalette::Window), QColor(0, 0, 0xC0));
    EXPECT_EQ(mdi->Label1[23]->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0));
    EXPECT_EQ(mdi->Label1[4]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(mdi->Label1[4]->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
}

// Clicks on the panel's balances, last date and panel only beep: the counters are reset for each
// widget, so exactly one beep and no message box is asked of every click.
TEST_F(Finestra, SoloPannelloESaldiSuonano) {
    for (QWidget *w : {static_cast<QWidget *>(mdi->saldi[1]), static_cast<QWidget *>(mdi->saldi[5]),
                       static_cast<QWidget *>(mdi->UltimaData), static_cast<QWidget *>(mdi->Panel3D1)}) {
        dialoghi.azzera();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(dialoghi.beeps, 1) << w->objectName().toStdString();
        EXPECT_TRUE(dialoghi.boxes.empty());
    }
    dialoghi.azzera();
    // Label5 and today's date, clicked, must not beep at all.
    QTest::mouseClick(mdi->findChild<QLabel *>("Label5"), Qt::LeftButton);
    QTest::mouseClick(mdi->DataOdierna, Qt::LeftButton);
    EXPECT_EQ(dialoghi.beeps, 0);
}

// The answer is queued before the command runs. Cancel leaves the program running and emits
// nothing; the 305 style and the title are compared exactly as the box receives them.
TEST_F(Finestra, UscitaConConferma) {
    QSignalSpy fine(mdi, &MDIForm1::programmaTerminato);
    dialoghi.rispondi(Risposta::Cancel);
    mdi->esci->trigger();
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Sei Sicuro di Voler Uscire?"));
    EXPECT_EQ(dialoghi.boxes[0].stile, 305);
    EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("AVVERTIMENTO!"));
    EXPECT_EQ(fine.count(), 0);
    EXPECT_TRUE(mdi->isVisible());

    dialoghi.rispondi(Risposta::Ok);
    QTest::mouseClick(mdi->Command3D8, Qt::LeftButton);
    // A second box only: the button asks once, and Ok ends the program without asking again.
    EXPECT_EQ(dialoghi.boxes.size(), 2u) << "no second question";
    EXPECT_EQ(fine.count(), 1);
    EXPECT_FALSE(mdi->isVisible());
}

// Closing the window frame directly skips the question but still announces the program's end,
// once.
TEST_F(Finestra, ChiusuraDallaCorniceSenzaDomanda) {
    QSignalSpy fine(mdi, &MDIForm1::programmaTerminato);
    mdi->close();
    EXPECT_TRUE(dialoghi.boxes.empty());
    EXPECT_EQ(fine.count(), 1);
}

// A normal, resized window gives the MDI viewport a known size for the layout checks.
TEST_F(Finestra, DisposizioneDelleFinestre) {
    mdi->showNormal();
    mdi->resize(1200, 800);
    auto *a = mdi->aggiungiFiglia(new QWidget);
    auto *b = mdi->aggiungiFiglia(new QWidget);
    a->show(), b->show();
    QApplication::processEvents();
    const QSize v = mdi->area->viewport()->size();
    // Side by side: each child takes the full viewport height at a different x; one above the
    // other: full width at different y; cascade: different positions.
    mdi->AFFVer->trigger();  // side by side
    EXPECT_EQ(a->geometry().height(), v.height());
    EXPECT_EQ(b->geometry().height(), v.height());
    EXPECT_NE(a->x(), b->x());
    mdi->Aor->trigger();  // one above the other
    EXPECT_EQ(a->geometry().width(), v.width());
    EXPECT_NE(a->y(), b->y());
    mdi->SV->trigger();
    EXPECT_NE(a->pos(), b->pos());
    // A minimized child, once icons are arranged, has its bottom edge on the viewport's bottom.
    b->showMinimized();
    mdi->rdico->trigger();
    EXPECT_EQ(b->y() + b->height(), v.height());
}

// The printer dialog is replaced by a function that edits the printer it receives and returns
// whether it was confirmed: a false return must leave the output file as it was, a true one must
// keep the edit.
TEST_F(Finestra, ImpostaStampanteAnnullataNonCambiaNulla) {
    p->stampante().setOutputFileName(programma.file("prima.pdf"));
    mdi->dialogoStampante = [](QPrinter &pr) {
        pr.setOutputFileName("/tmp/altro.pdf");
        return false;
    };
    mdi->ImpStam->trigger();
    EXPECT_EQ(p->stampante().outputFileName(), programma.file("prima.pdf"));
    mdi->dialogoStampante = [&](QPrinter &pr) {
        pr.setOutputFileName(programma.file("dopo.pdf"));
        return true;
    };
    mdi->ImpStam->trigger();
    EXPECT_EQ(p->stampante().outputFileName(), programma.file("dopo.pdf"));
}

// The dialog only chooses the printer: its confirming button is "OK", not a print command.
TEST_F(Finestra, ImpostaStampanteConfermaConOK) {
    // A zero-delay timer fires inside the modal dialog's own event loop, so it sees the open
    // dialog, reads its title and OK button, then closes it to let trigger return.
    QString titolo, conferma;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<QPrintDialog *>(w)) {
            titolo = d->windowTitle();
            if (auto *b = d->findChild<QDialogButtonBox *>())
                if (QPushButton *ok = b->button(QDialogButtonBox::Ok)) conferma = ok->text();
        }
        if (w) w->close();
    });
    mdi->ImpStam->trigger();
    EXPECT_EQ(titolo, "Imposta Stampante");
    EXPECT_EQ(conferma, "OK");
    // Closed without confirming, the program records no printer as chosen.
    EXPECT_FALSE(p->stampanteScelta);
}

// Every archive window opens from its menu item (via 0) and from its panel button (via 1); the
// timer reads the modal window's object name and closes it, and an empty name means none opened.
TEST_F(Finestra, IComandiApronoLeFinestreDegliArchivi) {
    struct Caso {
        QAction *voce;
        QToolButton *pulsante;
        const char *finestra;
    };
    for (const Caso &c : {Caso{mdi->GestCau, mdi->Command3D4, "Form6"}, Caso{mdi->gr, mdi->Gruppi, "Form4"},
                          Caso{mdi->GesTipi, mdi->tipi, "Form1"}, Caso{mdi->NuovoConto, mdi->Vista, "Form2"},
                          Caso{mdi->Causali, mdi->PulStampe, "Form21"}}) {
        for (int via = 0; via < 2; ++via) {
            QString aperta;
            QTimer::singleShot(0, [&] {
                QWidget *w = QApplication::activeModalWidget();
                aperta = w ? w->objectName() : QString();
                if (w) w->close();
            });
            if (via == 0)
                c.voce->trigger();
            else
                c.pulsante->click();
            EXPECT_EQ(aperta, QString(c.finestra)) << c.finestra << " " << via;
        }
    }
}

// "Percorso archivi" through the system's picker: it opens on the data folder in use, and a folder
// typed whose name the data folder's name begins ("dati", "datiAltri") becomes the data folder.
TEST_F(Finestra, PercorsoArchiviConIlSelettoreDelSistema) {
    // altri is a sibling folder whose name starts with the data folder's name, the case the
    // selector must still accept.
    const QString altri = programma.file("datiAltri");
    ASSERT_TRUE(QDir().mkpath(altri));
    const QString primo = p->m.PercorsoDati;
    QString aperta;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        aperta = d->directory().absolutePath();
        d->activateWindow();
        QApplication::setActiveWindow(d);
        QLineEdit *campo = campoNome(*d);
        ASSERT_NE(campo, nullptr);
        digitaNelSelettore(campo, altri);
        // If the typed folder is not accepted, the dialog is rejected so that trigger returns and
        // the checks below fail instead of hanging.
        rigaRimastaScelta(*d, QDir::cleanPath(primo));
        invioNelSelettore(*d, campo);
        if (d->isVisible()) d->reject();
    });
    mdi->parc->trigger();
    EXPECT_EQ(aperta, QDir::cleanPath(primo));
    // The new path is stored and shown with a trailing slash.
    EXPECT_EQ(p->m.PercorsoDati, altri + "/");
    EXPECT_EQ(mdi->Perc->text(), altri + "/");
}

namespace {

// A data folder unlike the fixture's: causale 9 "Affitto", group "Immobili", its category "Case",
// account K1 of that category with one movement, and the movement counter at 40.
void cartellaImmobili(const QString &dati) {
    using F = ProgrammaFixture;
    CartellaTemp::scrivi(dati + "Causali.CAP", F::codificaTutti(std::vector<DatiCausale>{causale(1, "9", "Affitto", "A")}));
    CartellaTemp::scrivi(dati + "RecCausa.CAP", F::conteggio(1));
    DatiGruppo g;
    g.Numero = 1;
    g.Codice = QStringLiteral("I");
    g.Descrizione = QStringLiteral("Immobili");
    CartellaTemp::scrivi(dati + "Gruppi.con", codifica(g));
    CartellaTemp::scrivi(dati + "RecGruppi.con", F::conteggio(1));
    DatiCategoria cat;
    cat.Numero = 1;
    cat.Codice = QStringLiteral("1");
    cat.Descrizione = QStringLiteral("Case");
    cat.Gruppo = QStringLiteral("Immobili");
    CartellaTemp::scrivi(dati + "Tipo.con", codifica(cat));
    CartellaTemp::scrivi(dati + "RecTipo.con", F::conteggio(1));
    DatiConto k = conto(1, "K1", "Casa al mare");
    k.Categoria = QStringLiteral("Case");
    CartellaTemp::scrivi(dati + "Conti.con", codifica(k));
    CartellaTemp::scrivi(dati + "RecConti.con", F::conteggio(1));
    CartellaTemp::scrivi(dati + "K1.moc", codifica(movimento(1, {"01/03/2024", "9", 300, "A", "F1", "affitto"})));
    CartellaTemp::scrivi(dati + "K1.mor", F::conteggio(1));
    // Started at 40 so that the one movement added later must leave 41 here.
    CartellaTemp::scrivi(dati + "records.rer", F::conteggio(40));
}

// Combo items are padded with blanks; trimming compares only their names.
QStringList vociSenzaBlanchi(const QComboBox *c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i).trimmed();
    return r;
}

QStringList righeRiepilogo(const Form22 &f) {
    QStringList r;
    for (int i = 0; i < f.List1->count(); ++i) r << f.List1->item(i)->text();
    return r;
}

// A line of the category and group views.
QString rigaVoce(const QString &descrizione, const QString &somma) {
    // A line is 11 blanks, the description padded to 25, 8 blanks, the sum right-aligned in 13 and
    // one blank: 58 characters, "300,00" preceded by 7 spaces.
    return QString(11, ' ') + descrizione.leftJustified(25) + QString(8, ' ') + somma.rightJustified(13) + " ";
}

}  // namespace

// After "Percorso archivi" everything built from the master tables is the new folder's: the
// summary window kept open shows the new groups, categories and accounts (and so does one opened
// afresh), the query's filters and list, the captions of an account opened, the causale check of a
// new movement and the movement counter; the other folder's category and group leave the captions,
// its movement's detail closes.
TEST(CambioCartella, TutteLeTabelleEIlCostruitoDallaNuovaCartella) {
    ProgrammaFixture f;
    DatiGruppo g;
    g.Numero = 1;
    g.Codice = QStringLiteral("L");
    g.Descrizione = QStringLiteral("Liquidità");
    // A group of its own in the fixture's folder, so the caption and the summary have something to
    // lose after the change.
    CartellaTemp::scrivi(f.dati + "Gruppi.con", codifica(g));
    CartellaTemp::scrivi(f.dati + "RecGruppi.con", ProgrammaFixture::conteggio(1));
    CartellaTemp altra;
    cartellaImmobili(altra.percorso());
    MDIForm1 &mdi = f.avvia();
    f.scegli("C1");
    ASSERT_EQ(mdi.Label10->text(), "Liquidità");
    mdi.TotConti->trigger();
    Form22 *riepilogo = f.p->form22SeEsiste();
    ASSERT_NE(riepilogo, nullptr);
    riepilogo->Gruppi->click();
    ASSERT_EQ(righeRiepilogo(*riepilogo), QStringList{rigaVoce("Liquidità", "849,50")});
    Form3 &q = f.p->apriInterrogazione();
    ASSERT_EQ(vociSenzaBlanchi(q.Combo1), (QStringList{"Tutte", "Banche"}));
    q.saldi->click();
    ASSERT_GT(q.modello->rowCount(), 4);
    // A detail window opened from the query's first row, to show below that the change closes it.
    f.p->apriDettaglio(q.modello->righe().riga(0));
    ASSERT_NE(f.p->form71SeEsiste(), nullptr);

    // The scripted chooser answers with the other folder's path; posted deletions are then run so
    // windows closed with deferred delete are really gone.
    SceltaCartellaScriptata scelta;
    mdi.sceltaCartella = &scelta;
    scelta.rispondi(altra.percorso());
    mdi.parc->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(f.p->m.PercorsoDati, altra.percorso());

    // The same summary window, still open, now lists the new folder's group, category and account.
    ASSERT_EQ(f.p->form22SeEsiste(), riepilogo);
    EXPECT_TRUE(riepilogo->Gruppi->isChecked());
    EXPECT_EQ(righeRiepilogo(*riepilogo), QStringList{rigaVoce("Immobili", "300,00")});
    riepilogo->TotCategorie->click();
    EXPECT_EQ(righeRiepilogo(*riepilogo), QStringList{rigaVoce("Case", "300,00")});
    riepilogo->Dettagli->click();
    EXPECT_EQ(vociSenzaBlanchi(riepilogo->Combo1), (QStringList{"Tutte", "Case"}));
    ASSERT_EQ(righeRiepilogo(*riepilogo).size(), 1);
    EXPECT_TRUE(righeRiepilogo(*riepilogo)[0].startsWith("        K1 Casa al mare"));
    // Closed and opened again, a fresh summary window shows the same new category filter.
    riepilogo->Command3D8->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mdi.TotConti->trigger();
    ASSERT_NE(f.p->form22SeEsiste(), nullptr);
    EXPECT_EQ(vociSenzaBlanchi(f.p->form22SeEsiste()->Combo1), (QStringList{"Tutte", "Case"}));

    EXPECT_EQ(vociSenzaBlanchi(q.Combo3), (QStringList{"Tutte", "Immobili"}));
    EXPECT_EQ(vociSenzaBlanchi(q.Combo1), (QStringList{"Tutte", "Case"}));
    EXPECT_EQ(vociSenzaBlanchi(q.Combo2), (QStringList{"Tutte", "Affitto"}));
    // The query's filters are rebuilt from the new tables and its list is emptied.
    EXPECT_EQ(q.modello->rowCount(), 0);
    EXPECT_EQ(f.p->form71SeEsiste(), nullptr);

    // Both captions are cleared, since the account they described belonged to the other folder,
    // and filled again from the new tables once K1 is chosen.
    EXPECT_EQ(mdi.Label10->text(), QString());
    EXPECT_EQ(mdi.TipoConto->text(), QString());
    f.scegli("K1");
    EXPECT_EQ(mdi.Label10->text(), "Immobili");
    EXPECT_EQ(mdi.TipoConto->text(), QStringLiteral("Case").leftJustified(25));

    // Causale 1 was the other folder's; 9 is this one's.
    Form9 &m9 = f.f9();
    // The same movement is tried with causale 1, known only to the old folder, then with 9: only
    // the first is refused with a box.
    QStringList detti;
    for (const char *codice : {"1", "9"}) {
        f.dialoghi.azzera();
        m9.Causale->setText(codice);
        m9.D_A->setText("A");
        m9.IMPORTO->setText("10,00");
        m9.DescMovim->setText("nuovo");
        m9.ok->click();
        for (const auto &b : f.dialoghi.boxes) detti << QString(codice) + ": " + b.testo;
    }
    EXPECT_EQ(detti, QStringList{"1: CODICE CAUSALE NON PRESENTE!"});
    // The accepted movement is appended to K1's file and counted in the new folder's counter (40
    // to 41), while the fixture's counter stays at 0.
    const auto mov = recordDi<DatiMovimento>(CartellaTemp::leggi(altra.file("K1.moc")));
    ASSERT_EQ(mov.size(), 2u);
    EXPECT_EQ(mov[1].Causale.trim(), "9");
    EXPECT_EQ(conteggioDi(CartellaTemp::leggi(altra.file("records.rer"))), 41);
    EXPECT_EQ(conteggioDi(CartellaTemp::leggi(f.dati + "records.rer")), 0);
}
