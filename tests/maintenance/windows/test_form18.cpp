// The backup window and the data-folder commands of the main window, driven as a user would.
#include "archives/errorifile.h"
#include "entry/form2.h"
#include "maintenance/copie.h"
#include "maintenance/windows/form18.h"
#include "platform/gui/cartelle.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

struct Backup : ::testing::Test, ProgrammaFixture {
    CartellaTemp copie;  // holds the folder "copie" the user opens
    QString dest;
    Backup() {
        QDir(copie.percorso()).mkdir("copie");
        dest = copie.percorso() + "copie/";
        avvia();
    }
    // Opens the folder in the folder list: its parent first, then the line of the folder and Enter.
    static void apriCartella(Form18 &w, const QString &percorso) {
        QString p = percorso;
        if (p.endsWith('/')) p.chop(1);
        w.Dir1->impostaPercorso(QStringLiteral("/"), p.section('/', 0, -2));
        for (int i = 0; i < w.Dir1->count(); ++i)
            if (w.Dir1->item(i)->data(Qt::UserRole).toString() == p) {
                w.Dir1->setFocus();
                w.Dir1->setCurrentRow(i);
                QTest::keyClick(w.Dir1, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no such folder in the list";
    }
    // The window's mode as it closed, the last time one did.
    std::optional<ModoCopie> modoAllaChiusura;
    // Runs the menu item; `azione` acts on the window while it is open; true when it closed by itself.
    bool conFinestra(QAction *voce, const std::function<void(Form18 &)> &azione) {
        bool chiusa = false, vista = false;
        modoAllaChiusura.reset();
        QTimer::singleShot(0, [&] {
            QPointer<Form18> w = qobject_cast<Form18 *>(QApplication::activeModalWidget());
            if (!w) return;
            QObject::connect(w, &QDialog::finished, [this, w] { modoAllaChiusura = w->modo(); });
            vista = true;
            azione(*w);
            chiusa = !w || !w->isVisible();
            if (w && w->isVisible()) w->close();
        });
        voce->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(vista);
        return chiusa;
    }
};

}  // namespace

TEST_F(Backup, FinestraAllAperturaEBackupDiTuttiIConti) {
    scegli("C1");
    const auto primaDati = perNome(dati);
    const bool chiusa = conFinestra(mdi->Sicur, [&](Form18 &w) {
        EXPECT_EQ(w.windowTitle(), "Backup dati");
        EXPECT_TRUE(w.TuttiConti->isChecked());
        EXPECT_FALSE(w.ContoAttivo->isChecked());
        EXPECT_EQ(w.ContoAttivo->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(w.salva->toolTip(), "esegui");
        EXPECT_EQ(w.esci->toolTip(), "Esci");
        EXPECT_EQ(w.Frame1->title(), "opzioni");
        EXPECT_EQ(w.NomeFile->text(), DestinazioneCopie(QDir::currentPath()));
        apriCartella(w, dest);
        EXPECT_EQ(w.NomeFile->text(), dest);  // the subfolder, with one "/"
        EXPECT_EQ(w.destinazione(), dest);
        w.salva->click();
    });
    EXPECT_TRUE(chiusa);
    const auto copiati = perNome(dest);
    std::map<QString, QByteArray> attesi;
    for (const char *n : {"c1.moc", "c1.mor", "c1.toc", "c1.rip", "c2.moc", "c2.mor", "c2.toc", "c2.rip"})
        if (primaDati.count(n)) attesi[n] = primaDati.at(n);
    EXPECT_EQ(copiati, attesi);
    EXPECT_EQ(modoAllaChiusura, ModoCopie::Backup);
    EXPECT_EQ(p->m.CodiceContoAttivo, "C1");
    EXPECT_TRUE(dialoghi.boxes.empty());
}

TEST_F(Backup, RipristinoAnnullatoPoiConfermatoRicaricaIlConto) {
    scegli("C1");
    const QStringList elenco = righe();
    const QString saldo4 = saldo(4);
    conFinestra(mdi->Sicur, [&](Form18 &w) {
        apriCartella(w, dest);
        w.ContoAttivo->click();
        EXPECT_FALSE(w.TuttiConti->isChecked());
        w.salva->click();
    });
    ASSERT_EQ(perNome(dest).size(), 4u);
    // A movement damaged in the data folder.
    {
        QFile f(dati + "C1.moc");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(2 + 10 + 10);
        f.write(QByteArray(8, '\x7f'));
    }
    scegli("C1");
    ASSERT_NE(righe(), elenco);

    const auto primaDati = fotografia(dati);
    dialoghi.rispondi(Risposta::Cancel);
    bool chiusa = conFinestra(mdi->RiprCopie, [&](Form18 &w) {
        EXPECT_EQ(w.windowTitle(), "Ripristina Dati");
        apriCartella(w, dest);
        w.salva->click();
        EXPECT_EQ(w.windowTitle(), "Ripristina Dati");
        EXPECT_EQ(w.modo(), ModoCopie::Ripristino);
    });
    EXPECT_FALSE(chiusa);
    EXPECT_EQ(fotografia(dati), primaDati);
    EXPECT_EQ(modoAllaChiusura, ModoCopie::Backup);  // closing the window clears the mode

    dialoghi.azzera();
    dialoghi.rispondi(Risposta::Ok);
    chiusa = conFinestra(mdi->RiprCopie, [&](Form18 &w) {
        apriCartella(w, dest);
        w.salva->click();
    });
    EXPECT_TRUE(chiusa);
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, TestoConfermaRipristino);
    EXPECT_EQ(righe(), elenco);
    EXPECT_EQ(saldo(4), saldo4);
    EXPECT_EQ(modoAllaChiusura, ModoCopie::Backup);
}

TEST_F(Backup, OgniCopiaCheFallisceLasciaLaFinestraApertaEIlContoAperto) {
    scegli("C1");
    for (int modo : {0, 1}) {
        int rimasteAperte = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 200);
            dialoghi.azzera();
            if (modo == 1) dialoghi.rispondi(Risposta::Ok);
            file.sano();
            file.falliscoAl = n;
            bool aperta = false;
            const bool chiusa = conFinestra(modo == 0 ? mdi->Sicur : mdi->RiprCopie, [&](Form18 &w) {
                apriCartella(w, dest);
                file.sano();
                file.falliscoAl = n;
                w.salva->click();
                aperta = w.isVisible();
                if (aperta) {
                    EXPECT_EQ(w.modo(), modo == 1 ? ModoCopie::Ripristino : ModoCopie::Backup);
                }
            });
            const bool fallita = file.operazioni >= n;
            file.sano();
            SCOPED_TRACE(n);
            EXPECT_EQ(p->m.CodiceContoAttivo, "C1");
            if (!fallita) {
                EXPECT_TRUE(chiusa);
                break;
            }
            // A copy that failed was said, and the window stayed open for another try.
            bool detto = false;
            for (const auto &b : dialoghi.boxes) detto = detto || b.titolo == "Errore Disco";
            EXPECT_EQ(aperta, detto);
            EXPECT_EQ(chiusa, !aperta);
            if (aperta) ++rimasteAperte;
            for (const QString &cartella : {dati, dest})
                for (const auto &[nome, b] : fotografia(cartella))
                    EXPECT_FALSE(nome.endsWith(".corvalda-tmp")) << nome.toStdString();
        }
        EXPECT_GT(rimasteAperte, 5) << modo;
    }
}

TEST_F(Backup, ChiusuraInRipristinoAzzeraIlModo) {
    scegli("C1");
    for (int via = 0; via < 3; ++via) {
        conFinestra(mdi->RiprCopie, [&](Form18 &w) {
            EXPECT_EQ(w.modo(), ModoCopie::Ripristino);
            if (via == 0) w.esci->click();
            if (via == 1) w.close();
            if (via == 2) QTest::keyClick(&w, Qt::Key_Escape);
        });
        EXPECT_EQ(modoAllaChiusura, ModoCopie::Backup) << via;
    }
}

TEST_F(Backup, PercorsoArchivi) {
    SceltaCartellaScriptata scelta;
    mdi->sceltaCartella = &scelta;
    scegli("C1");
    const QString primo = p->m.PercorsoDati;

    // Cancelled: the account is closed and the accounts read again from the same folder.
    mdi->parc->trigger();
    EXPECT_EQ(scelta.titoli, QStringList{"archivio di lavoro"});
    EXPECT_EQ(p->m.CodiceContoAttivo, "");
    EXPECT_EQ(p->form9SeEsiste(), nullptr);
    EXPECT_EQ(p->m.PercorsoDati, primo);
    ASSERT_EQ(mdi->Combo1->count(), 2);
    EXPECT_EQ(mdi->Combo1->itemText(0), "C1        Banca Uno");
    EXPECT_EQ(p->form2().listaconti->count(), 2);

    // An empty folder, chosen with the top-panel button: empty lists, the folder in the caption.
    CartellaTemp vuota;
    scelta.rispondi(vuota.percorso());  // it ends in "/": not doubled
    mdi->per->click();
    EXPECT_EQ(p->m.PercorsoDati, vuota.percorso());
    EXPECT_EQ(mdi->Perc->text(), vuota.percorso());
    EXPECT_EQ(mdi->Combo1->count(), 0);
    EXPECT_EQ(p->form2().listaconti->count(), 0);

    scelta.rispondi(dati.chopped(1));
    mdi->parc->trigger();
    EXPECT_EQ(p->m.PercorsoDati, dati);
    EXPECT_EQ(mdi->Combo1->count(), 2);
    EXPECT_TRUE(dialoghi.boxes.empty());
}

TEST_F(Backup, CancellaMovimentiDalMenu) {
    scegli("C1");
    dialoghi.rispondi(Risposta::Ok);
    dialoghi.rispondi(Risposta::Ok);
    mdi->CancMov->trigger();
    EXPECT_EQ(dialoghi.boxes.size(), 2u);
    EXPECT_EQ(righe().size(), 6);
    EXPECT_FALSE(QFile::exists(dati + "C1.rip") && QFileInfo(dati + "C1.rip").size() > 0);
    EXPECT_EQ(p->m.CodiceContoAttivo, "C1");
}

TEST_F(Backup, UnitaIlleggibileTornaAllaRadice) {
    const QString casa = QDir::homePath();
    if (casa == "/") GTEST_SKIP() << "the home folder is the root";
    scegli("C1");
    conFinestra(mdi->Sicur, [&](Form18 &w) {
        const int i = w.Drive1->findData(casa);
        ASSERT_GE(i, 0);
        file.falliscoSu = casa;
        file.errore = ErroreFile::DiscoNonPronto;
        dialoghi.rispondi(Risposta::Retry);
        dialoghi.rispondi(Risposta::Cancel);
        w.Drive1->setCurrentIndex(i);
        emit w.Drive1->activated(i);
        file.sano();
        ASSERT_EQ(dialoghi.boxes.size(), 3u);
        EXPECT_EQ(dialoghi.boxes[0].testo, "Disco non pronto. Inserire un dischetto");
        EXPECT_EQ(dialoghi.boxes[2].testo, "Errore irrecuperabile");
        EXPECT_EQ(w.Drive1->unita(), "/");
        EXPECT_EQ(w.Dir1->percorso(), "/");
        EXPECT_EQ(w.NomeFile->text(), "/");

        // A readable drive: the folder list moves to it.
        w.Drive1->setCurrentIndex(i);
        emit w.Drive1->activated(i);
        EXPECT_EQ(w.Dir1->percorso(), casa);
        EXPECT_EQ(w.NomeFile->text(), casa + "/");
    });
}

// The top edge of a list's current line, with only the pixels in the colour of a chosen line's text kept.
QImage bordoNelColoreDelTesto(QListWidget *l) {
    const QRect r = l->visualItemRect(l->currentItem());
    QImage bordo = l->viewport()->grab(QRect(r.topLeft(), QSize(r.width(), 1))).toImage();
    bordo = bordo.convertToFormat(QImage::Format_RGB32);
    const QRgb testo = l->palette().color(QPalette::HighlightedText).rgb();
    for (int x = 0; x < bordo.width(); ++x)
        if (bordo.pixel(x, 0) != testo) bordo.setPixel(x, 0, qRgb(0, 0, 0));
    return bordo;
}

// Wherever the focus is, from the opening on, it shows: each stop of the Tab key looks different with the
// focus than without it, with no Tab pressed yet; in the folder list, the edge of its current line takes
// the line's text colour, which stands out on the colour of a chosen line.
TEST_F(Backup, IlFuocoSiVedeDallApertura) {
    scegli("C1");
    conFinestra(mdi->Sicur, [&](Form18 &w) {
        QApplication::setActiveWindow(&w);
        auto intero = [](QWidget *s) { return [s] { return s->grab().toImage(); }; };
        const std::pair<QWidget *, std::function<QImage()>> fermate[] = {
            {w.Drive1, intero(w.Drive1)},
            {w.Dir1, [&w] { return bordoNelColoreDelTesto(w.Dir1); }},
            {w.TuttiConti, intero(w.TuttiConti)},
            {w.salva, intero(w.salva)},
            {w.esci, intero(w.esci)}};
        for (const auto &[s, aspetto] : fermate) {
            SCOPED_TRACE(s->objectName().toStdString());
            s->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(s->hasFocus());
            const QImage con = aspetto();
            (s == w.esci ? w.salva : w.esci)->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            EXPECT_NE(con, aspetto());
        }
    });
}
