// Opening an account by its code, and accounts whose stored code cannot name files:
// neither an opening nor a walk over all accounts may touch a file for them.
#include "archives/causali.h"
#include "archives/conti.h"
#include "support/contofixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// A data folder two levels down, so that "../X" and "../../X" still land inside the temporary root.
struct Apertura : ::testing::Test {
    CartellaTemp radice;
    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    Modulo m{file, dialoghi, orologio};
    FinestreFinte finestre;
    QString dati;

    // Account 1 is sound; then one per unsafe code, as raw stored bytes; the count claims two more.
    const std::vector<QByteArray> codici{"OK1", "../X", "../../X", "", QByteArray("A\0B", 3)};
    // The codes as the selector and the walks read them.
    const QStringList letti{"../X", "../../X", "", "A"};

    void SetUp() override {
        dati = radice.percorso() + "p/dati/";
        QDir().mkpath(dati);
        m.PercorsoDati = dati;
        m.PercorsoProgramma = radice.percorso() + "p/";
        m.FormatoImporti = QStringLiteral("##,###,##0.00");
        m.finestre = &finestre;
        scriviContiNonSicuri(dati, codici);
        CartellaTemp::scrivi(dati + "Causali.CAP", codifica(causale(1, "1", "Versamento", "A")));
        CartellaTemp::scrivi(dati + "RecCausa.CAP", QByteArray("\x01\x00", 2));
        m.CaricaTabellaConti();
        m.CaricaTabellaCausali();
        ASSERT_EQ(m.NumConti(), 7);
        ASSERT_TRUE(m.ApriConto("OK1"));
    }
    QStringList elenco() const { return tutteLeVoci(radice.percorso()); }
};

}  // namespace

TEST_F(Apertura, ApriContoSceglieEApre) {
    EXPECT_EQ(m.PosConto, 1);
    EXPECT_EQ(m.CodiceContoAttivo, QStringLiteral("OK1"));
    EXPECT_TRUE(QFile::exists(dati + "OK1.toc"));
    EXPECT_TRUE(dialoghi.boxes.empty());
    // The windows write their captions after the choice and before the files are read.
    m.ChiudiConto();
    bool primaDelCaricamento = false;
    EXPECT_TRUE(m.ApriConto(" OK1 ", [&](const DatiConto &c) {
        primaDelCaricamento = m.PosConto == 1 && m.CodiceContoAttivo == "OK1" && c.Codice.trim() == "OK1" &&
                              finestre.principaleF.saldi.value(1).isEmpty();
    }));
    EXPECT_TRUE(primaDelCaricamento);
    EXPECT_EQ(finestre.principaleF.saldi.value(1), QStringLiteral("0,00"));
    EXPECT_FALSE(m.ApriConto("ok1")) << "codes compare with case";
    EXPECT_FALSE(m.ApriConto("NESSUNO"));
    EXPECT_TRUE(dialoghi.boxes.empty()) << "a code of no account is for the window to report";
}

TEST_F(Apertura, CodiceCheNonNominaFileNonSiApre) {
    const QStringList prima = elenco();
    for (const QString &codice : letti) {
        dialoghi.azzera();
        bool chiamata = false;
        EXPECT_FALSE(m.ApriConto(codice, [&](const DatiConto &) { chiamata = true; })) << codice.toStdString();
        ASSERT_EQ(dialoghi.boxes.size(), 1u) << codice.toStdString();
        EXPECT_EQ(dialoghi.boxes[0].stile, Stile::Esclamativo);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_FALSE(chiamata);
        EXPECT_EQ(m.CodiceContoAttivo, QStringLiteral("OK1")) << "the open account stays open";
        EXPECT_EQ(m.PosConto, 1);
        EXPECT_EQ(elenco(), prima) << codice.toStdString();
    }
    // The accounts the count claims beyond the records have all-zero codes.
    for (int pos : {6, 7}) {
        dialoghi.azzera();
        EXPECT_FALSE(m.ContoApribile(pos));
        EXPECT_EQ(dialoghi.boxes.size(), 1u);
    }
    EXPECT_EQ(elenco(), prima);
}

TEST_F(Apertura, GiriSuTuttiIContiNonToccanoFile) {
    const QStringList prima = elenco();
    EXPECT_EQ(MovimentiConCausale(m, "1"), 0);
    EXPECT_EQ(m.CodiceContoAttivo, QStringLiteral("OK1"));
    EXPECT_EQ(elenco(), prima);

    for (const QString &codice : letti) {
        RipristinoContoAperto ripristino(m);
        m.RendiCorrente(codice);
        EXPECT_TRUE(m.CodiceContoAttivo.isEmpty()) << codice.toStdString();
        EXPECT_EQ(m.NumMovimenti, 0);
        EXPECT_EQ(m.TabRiporti[1], DatiRiporto());
    }
    EXPECT_EQ(elenco(), prima);

    // Whatever puts such a code into the state, no procedure of the open account reaches a file.
    const QString cattivi[] = {"../X", "../../X", "", "  ", QStringLiteral("A") + QChar(0) + QStringLiteral("B")};
    for (const QString &codice : cattivi) {
        {
            m.CodiceContoAttivo = codice;
            RipristinoContoAperto ripristino(m);
            m.CaricaDatiConto();
            m.RicalcolaSaldi(m.CodiceContoAttivo);
            m.AggiornaSaldi(m.CodiceContoAttivo, "01/03/2024", 5, "A");
            m.StornaMovimentoSaldi(m.CodiceContoAttivo, "01/03/2024", 5, "A");
            m.ElencoMovimentiDecimali();
            m.ElencoMovimentiPeriodo();
            EXPECT_EQ(m.NumMovimenti, 0);
        }
        EXPECT_EQ(elenco(), prima) << codice.toUtf8().toHex().toStdString();
    }
}
