// "Riepilogo Conti" as the user reaches it: "Totale conti" opens it once, the three views and
// the filter fill its list, " Stampe " prints the view that is on, and a data folder that
// fails gives one box with the open account, the captions and the pointer put back.
#include "platform/core/stampante.h"
#include "reports/windows/form22.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

class Registrata : public StampanteTrascrizione {
public:
    Registrata(std::vector<std::pair<QString, QStringList>> &dove, QString report) : dove_(dove), report_(std::move(report)) {
        // The hourglass as the print starts, noted on the report's name.
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) report_ += "+clessidra";
    }
    ~Registrata() override { dove_.push_back({report_, testi()}); }

private:
    std::vector<std::pair<QString, QStringList>> &dove_;
    QString report_;
};

struct Riepilogo22 : ::testing::Test, ProgrammaFixture {
    std::vector<std::pair<QString, QStringList>> stampe;
    void SetUp() override {
        avvia();
        p->fabbricaStampe = [this](const QString &report) { return std::make_unique<Registrata>(stampe, report); };
    }
    Form22 &apri() {
        mdi->TotConti->trigger();
        QApplication::processEvents();
        Form22 *f = p->form22SeEsiste();
        if (!f) throw std::runtime_error("no summary window");
        return *f;
    }
    static QStringList righe(const Form22 &f) {
        QStringList r;
        for (int i = 0; i < f.List1->count(); ++i) r << f.List1->item(i)->text();
        return r;
    }
};

const QString RigaC1 = QStringLiteral("        C1 ") + QStringLiteral("Banca Uno").leftJustified(32) + " " +
                       QStringLiteral("849,50").rightJustified(13) + " " + QStringLiteral("1.000,00").rightJustified(15) +
                       " " + QStringLiteral("1.849,50").rightJustified(15);

TEST_F(Riepilogo22, TotaleContiApreUnaSolaFinestraELeTreVisteConIlFiltro) {
    scegli("C1");
    const QStringList captions = {saldo(1), saldo(4), saldo(5), mdi->UltimaData->text()};
    Form22 &f = apri();
    EXPECT_EQ(f.windowTitle(), "Riepilogo Conti");
    EXPECT_EQ(f.DataVis->text(), "15-03-2024");
    EXPECT_TRUE(f.Dettagli->isChecked());
    EXPECT_EQ(f.Combo1->itemText(0), " Tutte");
    EXPECT_EQ(f.Combo1->itemText(1), QStringLiteral("Banche").leftJustified(25));  // the list line ends with the description
    // C2 holds nothing: no line.
    EXPECT_EQ(righe(f), QStringList{RigaC1});
    EXPECT_EQ(f.Totali->text(), "     Totali" + QStringLiteral("849,50").rightJustified(13) + " " +
                                    QStringLiteral("1.000,00").rightJustified(15) + "   " +
                                    QStringLiteral("1.849,50").rightJustified(13));

    // A second "Totale conti" brings the same window forward and rebuilds nothing.
    f.List1->item(0)->setText("segno");
    EXPECT_EQ(&apri(), &f);
    EXPECT_EQ(righe(f), QStringList{"segno"});

    f.Combo1->setCurrentIndex(1);
    emit f.Combo1->activated(1);
    EXPECT_EQ(righe(f), QStringList{RigaC1});

    f.TotCategorie->click();
    EXPECT_FALSE(f.Combo1->isEnabled());
    EXPECT_EQ(righe(f), QStringList{QString(11, ' ') + QStringLiteral("Banche").leftJustified(25) + QString(8, ' ') +
                                    QStringLiteral("849,50").rightJustified(13) + " "});
    f.Gruppi->click();
    EXPECT_TRUE(righe(f).isEmpty());  // no groups file
    EXPECT_EQ(f.Totali->text(), QString(9, ' ') + "Totali " + QStringLiteral("0,00").rightJustified(13) + QString(32, ' '));
    f.Dettagli->click();
    EXPECT_TRUE(f.Combo1->isEnabled());
    EXPECT_EQ(f.Combo1->currentIndex(), 0);

    for (QRadioButton *b : {f.Dettagli, f.TotCategorie, f.Gruppi}) {
        b->click();
        f.PulStampe->click();
    }
    ASSERT_EQ(stampe.size(), 3u);
    EXPECT_EQ(stampe[0].first, "RiepilogoConti");
    EXPECT_EQ(stampe[1].first, "RiepilogoCategorie+clessidra");
    EXPECT_EQ(stampe[2].first, "RiepilogoGruppi+clessidra");
    EXPECT_TRUE(stampe[0].second.contains("    al 15-03-2024" + QString(16, ' ') + "Tipo di Conto:  Tutte     Valuta: Euro"));

    EXPECT_EQ((QStringList{saldo(1), saldo(4), saldo(5), mdi->UltimaData->text()}), captions);
    EXPECT_TRUE(ricalcoloMostraISaldi());
    EXPECT_EQ(p->m.CodiceContoAttivo, "C1");
    EXPECT_EQ(p->m.NumMovimenti, 3);
    EXPECT_TRUE(dialoghi.boxes.empty());

    f.Command3D8->click();
    QApplication::processEvents();
    EXPECT_EQ(p->form22SeEsiste(), nullptr);
}

TEST_F(Riepilogo22, UnErroreDiFileDaUnSoloMessaggioERimetteTuttoAPosto) {
    scegli("C1");
    const QStringList captions = {saldo(1), saldo(4), saldo(5)};
    Form22 &f = apri();
    file.falliscoSu = QStringLiteral("C2.");
    file.errore = ErroreFile::PercorsoNonTrovato;
    f.TotCategorie->click();
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo,
              "Impossibile leggere i dati del conto C2 (errore 76). Il riepilogo non è stato completato.");
    EXPECT_EQ(dialoghi.boxes[0].titolo, "Riepilogo Conti");
    EXPECT_TRUE(righe(f).isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ricalcoloMostraISaldi());
    EXPECT_EQ(p->m.CodiceContoAttivo, "C1");
    EXPECT_EQ(p->m.NumMovimenti, 3);
    EXPECT_EQ((QStringList{saldo(1), saldo(4), saldo(5)}), captions);

    f.PulStampe->click();
    ASSERT_EQ(dialoghi.boxes.size(), 2u);
    EXPECT_TRUE(dialoghi.boxes[1].testo.endsWith("La stampa del riepilogo è stata interrotta."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ricalcoloMostraISaldi());
    EXPECT_EQ(p->m.CodiceContoAttivo, "C1");
}

// A balance of 8,995, held in binary just below the half cent: the summary shows what the account's
// caption shows, and the category line is the sum of the lines shown.
TEST_F(Riepilogo22, IlSaldoDiUnContoComeLaSuaDidascalia) {
    CartellaTemp::scrivi(dati + "C2.moc", codifica(movimento(1, {"01/03/2024", "2", 8.995, "D"})));
    CartellaTemp::scrivi(dati + "C2.mor", conteggio(1));
    scegli("C2");
    ASSERT_EQ(saldo(1), "-9,00");
    ASSERT_EQ(saldo(5), "-9,00");
    scegli("C1");
    ASSERT_EQ(saldo(1), "849,50");
    Form22 &f = apri();
    const QStringList r = righe(f);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], RigaC1);
    EXPECT_EQ(r[1].mid(44, 13).trimmed(), "-9,00");
    EXPECT_EQ(r[1].mid(74, 15).trimmed(), "-9,00");
    EXPECT_EQ(f.Totali->text().mid(11, 13).trimmed(), "840,50");
    f.TotCategorie->click();
    EXPECT_EQ(righe(f), QStringList{QString(11, ' ') + QStringLiteral("Banche").leftJustified(25) + QString(8, ' ') +
                                    QStringLiteral("840,50").rightJustified(13) + " "});
    f.PulStampe->click();
    ASSERT_EQ(stampe.size(), 1u);
    EXPECT_TRUE(stampe[0].second.contains(QString(10, ' ') + QStringLiteral("Banche").leftJustified(25) +
                                          QString(7, ' ') + QStringLiteral("840,50").rightJustified(13) + " "));
    EXPECT_TRUE(dialoghi.boxes.empty());
}

// Off in the category and group views, the category filter is drawn as the system draws a disabled
// control, not as it is drawn on: its text pale, no longer dark.
TEST_F(Riepilogo22, IlFiltroSpentoSiVedeSpento) {
    auto scuri = [](QWidget *w) {
        const QImage i = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x) n += qGray(i.pixel(x, y)) < 80;
        return n;
    };
    Form22 &f = apri();
    const int acceso = scuri(f.Combo1);
    ASSERT_GT(acceso, 20) << "the text \" Tutte\" drawn dark";
    for (QRadioButton *b : {f.TotCategorie, f.Gruppi}) {
        b->click();
        ASSERT_FALSE(f.Combo1->isEnabled());
        EXPECT_EQ(scuri(f.Combo1), 0) << b->text().toStdString();
    }
    f.Dettagli->click();
    EXPECT_EQ(scuri(f.Combo1), acceso);
}

}  // namespace
