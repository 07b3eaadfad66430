// The period closing window and the restore, from the main window's menu, as a user would.
#include "maintenance/chiusura.h"
#include "maintenance/windows/form19.h"
#include "platform/core/stampante.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

TEST(Form19, ChiusuraERipristinoDalMenu) {
    ProgrammaFixture f;
    f.avvia();
    f.scegli("C1");
    int stampe = 0;
    f.p->fabbricaStampe = [&](const QString &) {
        ++stampe;
        return std::unique_ptr<Stampante>(new StampanteTrascrizione);
    };
    QString dataVista, dataRiaperta;
    bool fuocoSuEsegui = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<Form19 *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        dataVista = w->DataChiusura->displayText();
        // An empty field is refused, then a date that does not exist.
        w->DataChiusura->clear();
        w->EseguiChiusura();
        w->DataChiusura->setText("31022024");
        w->EseguiChiusura();
        EXPECT_EQ(w->DataChiusura->displayText(), "__/__/____");
        // Enter moves on to "esegui".
        w->DataChiusura->setFocus();
        w->DataChiusura->setText("05032024");
        QTest::keyClick(w->DataChiusura, Qt::Key_Return);
        fuocoSuEsegui = w->focusWidget() == w->salva;
        f.dialoghi.rispondi(Risposta::Ok);
        w->salva->click();
    });
    f.mdi->AnnualeSimulata->trigger();
    EXPECT_EQ(dataVista, "15/03/2024");
    EXPECT_TRUE(fuocoSuEsegui);
    QStringList testi;
    for (const auto &b : f.dialoghi.boxes) testi << b.testo;
    EXPECT_EQ(testi.value(0), "Campo data obbligatorio");
    EXPECT_EQ(f.dialoghi.beeps, 1);
    EXPECT_EQ(testi.last(), TestoAvvisoChiusura);
    EXPECT_EQ(stampe, 1);
    EXPECT_EQ(f.conteggioSuFile("C1.mor"), 1);  // the 10/03 movement stays
    EXPECT_EQ(f.p->m.TabRiporti[1].Data.testo(), "05/03/2024");

    // Opened again in the same run, the window shows the date last entered.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<Form19 *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        dataRiaperta = w->DataChiusura->displayText();
        EXPECT_EQ(w->findChild<QLabel *>("ChiusPrec")->text(), "05/03/2024");
        w->esci->click();
    });
    f.mdi->AnnualeSimulata->trigger();
    EXPECT_EQ(dataRiaperta, "05/03/2024");

    f.dialoghi.rispondi(Risposta::Ok);
    f.mdi->riprchiu->trigger();
    EXPECT_EQ(f.conteggioSuFile("C1.mor"), 3);
    EXPECT_EQ(f.p->m.NumMovimenti, 3);
    EXPECT_FALSE(QFile::exists(f.dati + "C1.chi"));
}
