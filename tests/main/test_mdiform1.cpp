// The main window: menus, buttons, captions, exit, beeps, arrangement, printer set-up.
#include "main/form5.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "support/cartellatemp.h"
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
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

struct Finestra : ::testing::Test {
    CartellaTemp programma;
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2026, 12, 14)};
    std::unique_ptr<Programma> p;
    MDIForm1 *mdi = nullptr;
    void SetUp() override {
        p = std::make_unique<Programma>(programma.percorso(), file, dialoghi, orologio);
        mdi = &p->avvia();
        QApplication::processEvents();
    }
};

QStringList voci(QMenu *m) {
    QStringList r;
    for (QAction *a : m->actions()) r << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
}

}  // namespace

TEST_F(Finestra, MenuAllAvvio) {
    QStringList barra;
    for (QAction *a : mdi->menuBar()->actions()) barra << a->text();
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
    EXPECT_FALSE(mdi->Stampe->isEnabled());
    EXPECT_FALSE(mdi->Manut->menuAction()->isEnabled());
    EXPECT_TRUE(mdi->File->menuAction()->isEnabled());
    EXPECT_TRUE(mdi->Close->isEnabled());
    EXPECT_EQ(mdi->windowTitle(), QStringLiteral("Corvalda"));
}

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
        EXPECT_TRUE(a.b->text().isEmpty() || a.b->toolButtonStyle() == Qt::ToolButtonIconOnly);
        EXPECT_FALSE(a.b->icon().isNull()) << a.suggerimento;
        EXPECT_EQ(a.b->geometry(), QRect(left, 0, 40, 40)) << a.suggerimento;
        EXPECT_EQ(bool(a.b->focusPolicy() & Qt::TabFocus), a.inTab) << a.suggerimento;
        left += 40;
    }
}

TEST_F(Finestra, BarraDelleLettere) {
    const QStringList testi{"A", "B", "C", "D", "E", "F", "G", "H", "I", "JK", "L", "M",
                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "WXY", "Z", "Tutti"};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(mdi->Label1[i]->text(), testi[i]);
    EXPECT_EQ(mdi->Label1[0]->geometry(), QRect(368, 24, 17, 15));   // 5520, 360, 255 x 225 twips
    EXPECT_EQ(mdi->Label1[9]->geometry().x(), 512);                 // 7680
    EXPECT_EQ(mdi->Label1[10]->geometry().x(), 536);                // 8040
    EXPECT_EQ(mdi->Label1[23]->geometry(), QRect(760, 24, 33, 15));  // 11400, 495 wide
    EXPECT_EQ(mdi->Label1[23]->palette().color(QPalette::Window), QColor(0, 0, 0xC0));
    EXPECT_EQ(mdi->Label1[23]->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0));
    EXPECT_EQ(mdi->Label1[4]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(mdi->Label1[4]->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
}

TEST_F(Finestra, SoloPannelloESaldiSuonano) {
    for (QWidget *w : {static_cast<QWidget *>(mdi->saldi[1]), static_cast<QWidget *>(mdi->saldi[5]),
                       static_cast<QWidget *>(mdi->UltimaData), static_cast<QWidget *>(mdi->Panel3D1)}) {
        dialoghi.azzera();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(dialoghi.beeps, 1) << w->objectName().toStdString();
        EXPECT_TRUE(dialoghi.boxes.empty());
    }
    dialoghi.azzera();
    QTest::mouseClick(mdi->findChild<QLabel *>("Label5"), Qt::LeftButton);
    QTest::mouseClick(mdi->DataOdierna, Qt::LeftButton);
    EXPECT_EQ(dialoghi.beeps, 0);
}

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
    EXPECT_EQ(dialoghi.boxes.size(), 2u) << "no second question";
    EXPECT_EQ(fine.count(), 1);
    EXPECT_FALSE(mdi->isVisible());
}

TEST_F(Finestra, ChiusuraDallaCorniceSenzaDomanda) {
    QSignalSpy fine(mdi, &MDIForm1::programmaTerminato);
    mdi->close();
    EXPECT_TRUE(dialoghi.boxes.empty());
    EXPECT_EQ(fine.count(), 1);
}

TEST_F(Finestra, DisposizioneDelleFinestre) {
    mdi->showNormal();
    mdi->resize(1200, 800);
    auto *a = mdi->aggiungiFiglia(new QWidget);
    auto *b = mdi->aggiungiFiglia(new QWidget);
    a->show(), b->show();
    QApplication::processEvents();
    const QSize v = mdi->area->viewport()->size();
    mdi->AFFVer->trigger();  // side by side
    EXPECT_EQ(a->geometry().height(), v.height());
    EXPECT_EQ(b->geometry().height(), v.height());
    EXPECT_NE(a->x(), b->x());
    mdi->Aor->trigger();  // one above the other
    EXPECT_EQ(a->geometry().width(), v.width());
    EXPECT_NE(a->y(), b->y());
    mdi->SV->trigger();
    EXPECT_NE(a->pos(), b->pos());
    b->showMinimized();
    mdi->rdico->trigger();
    EXPECT_EQ(b->y() + b->height(), v.height());
}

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
    EXPECT_FALSE(p->stampanteScelta);
}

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
        rigaRimastaScelta(*d, QDir::cleanPath(primo));
        invioNelSelettore(*d, campo);
        if (d->isVisible()) d->reject();
    });
    mdi->parc->trigger();
    EXPECT_EQ(aperta, QDir::cleanPath(primo));
    EXPECT_EQ(p->m.PercorsoDati, altri + "/");
    EXPECT_EQ(mdi->Perc->text(), altri + "/");
}
