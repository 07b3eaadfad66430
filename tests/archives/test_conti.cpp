// Accounts: unsafe and duplicate codes, deletion by compaction with the account's own files.
#include "archives/conti.h"
#include "support/contofixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

TEST(Conti, CodiciCheNominanoAltriFileRifiutati) {
    for (const char *buono : {"AB", "12", "C.1", "Banca-1", "àèì"}) EXPECT_TRUE(MotivoCodiceContoNonValido(buono).isEmpty()) << buono;
    for (const char *cattivo : {"A/B", "A\\B", "..", "A..B", "*", "A?", "[x]", "a\tb", "a\x01"})
        EXPECT_FALSE(MotivoCodiceContoNonValido(QString::fromLatin1(cattivo)).isEmpty()) << cattivo;
}

TEST(Conti, DoppioneConfrontatoComeVieneMemorizzato) {
    ContoFixture f;
    f.d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "12", "a"), conto(2, "ABCDEFGHIJ", "b")});
    f.d.scriviConteggio("RecConti.con", 2);
    f.m.CaricaTabellaConti();
    struct Caso {
        const char *codice;
        bool presente;
    };
    for (const Caso &c : {Caso{"12", true}, Caso{"12 ", true}, Caso{"  12", true}, Caso{"ABCDEFGHIJK", true},
                          Caso{"abcdefghij", false}, Caso{"123", false}, Caso{"1", false}})
        EXPECT_EQ(CodiceContoPresente(f.m, c.codice), c.presente) << c.codice;
}

TEST(Conti, EliminaIlSecondoDiCinqueConISuoiFile) {
    ContoFixture f;
    std::vector<DatiConto> conti;
    const char *codici[] = {"A", "AB", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) conti.push_back(conto(i + 1, codici[i], QString("Conto %1").arg(i + 1)));
    f.d.scriviRecords("Conti.con", conti);
    f.d.scriviConteggio("RecConti.con", 5);
    for (const char *n : {"AB.moc", "ab.MOR", "AB.toc", "AB.rip", "AB.chi", "ABC.moc", "AB.C.moc", "XAB.moc", "A.moc",
                          "AB"})
        f.d.scriviByte(n, "x");
    f.m.CaricaTabellaConti();
    f.m.PosConto = 2;
    ASSERT_EQ(EliminaConto(f.m), 0);
    EXPECT_EQ(QDir(f.d.percorso()).entryList(QDir::Files, QDir::Name),
              (QStringList{"A.moc", "AB", "AB.C.moc", "ABC.moc", "Conti.con", "RecConti.con", "XAB.moc"}));
    EXPECT_EQ(f.m.NumConti, 4);
    EXPECT_EQ(f.d.lunghezza("Conti.con"), 5 * DatiConto::Lunghezza);
    const QByteArray b = f.d.leggiByte("Conti.con");
    const char *attesi[] = {"A", "C", "D", "E", "E"};
    for (int i = 0; i < 5; ++i) {
        const auto r = decodifica<DatiConto>(b.constData() + i * DatiConto::Lunghezza);
        EXPECT_EQ(r.Codice.trim(), QString(attesi[i]));
        EXPECT_EQ(r.Numero, i < 4 ? i + 1 : 5);
    }
    EXPECT_EQ(f.m.TabConti[2].Codice.trim(), QStringLiteral("C"));
}

TEST(Conti, UnGuastoNonCancellaNiente) {
    ContoFixture f;
    f.d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "A", "a"), conto(2, "B", "b")});
    f.d.scriviConteggio("RecConti.con", 2);
    f.d.scriviByte("B.moc", "movimenti");
    f.m.CaricaTabellaConti();
    const QByteArray prima = f.d.leggiByte("Conti.con");
    f.m.PosConto = 2;
    f.file.falliscoSu = QStringLiteral("RecConti");
    EXPECT_NE(EliminaConto(f.m), 0);
    EXPECT_EQ(f.d.leggiByte("Conti.con"), prima);
    EXPECT_TRUE(f.d.esiste("B.moc")) << "the files stay with the account that is still there";
    EXPECT_EQ(f.m.NumConti, 2);
}
