// Accounts whose stored code cannot name files, chosen as a user would: in the selector,
// and through "Selezione Conto". One message each, nothing opened, no file made anywhere.
#include "archives/conti.h"
#include "entry/form10.h"
#include "entry/form9.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "support/contofixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Every file and folder under `radice`, hidden ones too.
QStringList elencoCompleto(const QString &radice) {
    QStringList r;
    QDirIterator it(radice, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next().mid(radice.size());
    r.sort();
    return r;
}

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
        const std::vector<QByteArray> codici{"OK1", "../X", "../../X", "", QByteArray("A\0B", 3)};
        QByteArray conti;
        for (size_t i = 0; i < codici.size(); ++i) {
            DatiConto c = conto(int(i + 1), QString(), QStringLiteral("Conto %1").arg(i + 1));
            c.Codice.byte.fill(' ');
            std::copy(codici[i].begin(), codici[i].end(), c.Codice.byte.begin());
            conti += codifica(c);
        }
        CartellaTemp::scrivi(dati + "Conti.con", conti);
        CartellaTemp::scrivi(dati + "RecConti.con", QByteArray("\x07\x00", 2));  // two more than the records
        p = std::make_unique<Programma>(radice.percorso() + "p", file, dialoghi, orologio);
        mdi = &p->avvia();
        QApplication::processEvents();
        ASSERT_TRUE(dialoghi.boxes.empty());
        prima = elencoCompleto(radice.percorso());
    }
    void scegli(const QString &codice) {
        for (int i = 0; i < mdi->Combo1->count(); ++i)
            if (CodiceDaRigaConto(mdi->Combo1->itemText(i)) == codice) {
                mdi->Combo1->setCurrentIndex(i);
                emit mdi->Combo1->activated(i);
                QApplication::processEvents();
                return;
            }
        FAIL() << "no line for " << codice.toStdString();
    }
    void nienteAperto(const QString &codice) {
        ASSERT_EQ(dialoghi.boxes.size(), 1u) << codice.toStdString();
        EXPECT_EQ(dialoghi.boxes[0].stile, Stile::Esclamativo);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_EQ(p->form9SeEsiste(), nullptr);
        EXPECT_TRUE(p->m.CodiceContoAttivo.isEmpty());
        EXPECT_EQ(elencoCompleto(radice.percorso()), prima) << codice.toStdString();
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
