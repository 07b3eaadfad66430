// Accounts whose stored code cannot name files, chosen as a user would: in the selector,
// and through "Selezione Conto". One message each, nothing opened, no file made anywhere.
#include "archives/conti.h"
#include "entry/form10.h"
#include "entry/form9.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "support/programmafixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// The program folder one level down, so "../X" and "../../X" from the data folder stay inside the root.
struct SelettoreSicuro : ::testing::Test {
    CartellaTemp radice;
    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    std::unique_ptr<Programma> p;
    MDIForm1 *mdi = nullptr;
    QStringList prima;
    // The unsafe codes as the selector shows them; the last is stored as "A", a zero byte, "B".
    const QStringList letti{"../X", "../../X", "", "A"};

    void SetUp() override {
        const QString dati = radice.percorso() + "p/dati/";
        QDir().mkpath(dati);
        scriviContiNonSicuri(dati, {"OK1", "../X", "../../X", "", QByteArray("A\0B", 3)});
        p = std::make_unique<Programma>(radice.percorso() + "p", file, dialoghi, orologio);
        mdi = &p->avvia();
        QApplication::processEvents();
        ASSERT_TRUE(dialoghi.boxes.empty());
        prima = tutteLeVoci(radice.percorso());
    }
    void scegli(const QString &codice) {
        if (!scegliNelSelettore(*mdi, codice)) FAIL() << "no line for " << codice.toStdString();
    }
    void nienteAperto(const QString &codice) {
        ASSERT_EQ(dialoghi.boxes.size(), 1u) << codice.toStdString();
        EXPECT_EQ(dialoghi.boxes[0].stile, Stile::Esclamativo);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_EQ(p->form9SeEsiste(), nullptr);
        EXPECT_TRUE(p->m.CodiceContoAttivo.isEmpty());
        EXPECT_EQ(tutteLeVoci(radice.percorso()), prima) << codice.toStdString();
    }
};

}  // namespace

TEST_F(SelettoreSicuro, SceltaNelSelettore) {
    for (bool vediDati : {false, true}) {
        mdi->VisuDati->setChecked(vediDati);
        for (const QString &codice : letti) {
            dialoghi.azzera();
            bool vistaMostrata = false;
            // Were the view shown, its modal loop must not hold the test.
            QTimer::singleShot(0, [&] {
                if (Form10 *v = p->form10SeEsiste(); v && v->isVisible()) vistaMostrata = true, v->esci->click();
            });
            scegli(codice);
            QApplication::processEvents();
            nienteAperto(codice);
            EXPECT_FALSE(vistaMostrata);
            EXPECT_EQ(mdi->Combo1->currentIndex(), -1) << "no account is open, so no line stays chosen";
        }
    }
}

TEST_F(SelettoreSicuro, ConfermaDellaVista) {
    mdi->VisuDati->setChecked(true);
    bool provata = false;
    QTimer::singleShot(0, [&] {
        Form10 *v = p->form10SeEsiste();
        ASSERT_NE(v, nullptr);
        for (const QString &codice : letti) {
            dialoghi.azzera();
            v->CodConto->setText(codice);
            v->saldi->click();
            nienteAperto(codice);
            EXPECT_TRUE(v->isVisible()) << "the view stays, to mend the number";
        }
        provata = true;
        v->esci->click();
    });
    scegli("OK1");
    EXPECT_TRUE(provata);
    EXPECT_EQ(p->form9SeEsiste(), nullptr);
}
