// Accounts: unsafe and duplicate codes, deletion by compaction with the account's own files.
#include "archives/conti.h"
#include "support/contofixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// The accounts table of a fixture, from codes given as raw stored bytes (10 at most).
void contiGrezzi(ContoFixture &f, const std::vector<QByteArray> &codici) {
    // The code bytes are set directly: first filled with blanks, then the given bytes are copied
    // over. This lets a test store zero bytes, leading blanks or bytes with no character.
    std::vector<DatiConto> conti;
    for (size_t i = 0; i < codici.size(); ++i) {
        DatiConto c = conto(int(i + 1), QString(), QStringLiteral("Conto %1").arg(i + 1));
        c.Codice.byte.fill(' ');
        std::copy(codici[i].begin(), codici[i].end(), c.Codice.byte.begin());
        conti.push_back(c);
    }
    f.d.scriviRecords("Conti.con", conti);
    // The count file holds the number of records written, so every one is loaded.
    f.d.scriviConteggio("RecConti.con", int16_t(conti.size()));
    f.m.CaricaTabellaConti();
}

}  // namespace

TEST(Conti, CodiciCheNominanoAltriFileRifiutati) {
    // An empty result means the code is accepted, and any text is the reason for refusing it.
    // Accented letters, € and Š pass, and so do surrounding blanks.
    for (const char *buono : {"AB", "12", "C.1", "Banca-1", "àèì", "€ Š", " AB "})
        EXPECT_TRUE(MotivoCodiceContoNonValido(QString::fromUtf8(buono)).isEmpty()) << buono;
    // Refused: path separators, "..", wildcards, control characters, empty or blank codes, ł,
    // U+FFFD, U+0081, an embedded zero and an emoji.
    const QString cattivi[] = {"A/B", "A\\B", "..", "A..B", "*", "A?", "[x]", "a\tb", "a\x01", "", "   ",
                               QString::fromUtf8("ł"), QString(QChar(0xFFFD)), QString(QChar(0x81)),
                               QStringLiteral("A") + QChar(0) + QStringLiteral("B"), QString::fromUtf8("A😀")};
    for (const QString &cattivo : cattivi)
        EXPECT_FALSE(MotivoCodiceContoNonValido(cattivo).isEmpty()) << cattivo.toUtf8().toHex().toStdString();
}

// "Bak" names the closing's copies: refused for a new account in any letter case and as it would be
// stored (cut to 10, blanks trimmed), while an account already stored under it still opens.
TEST(Conti, CodiceBakRifiutatoSoloAiContiNuovi) {
    // Both checks cut the code to 10 characters and trim it. "Bak       X" is "Bak" plus 7 blanks,
    // so X is dropped and it becomes "Bak". The general check accepts it, and only the new-account
    // check refuses it.
    for (const char *riservato : {"Bak", "BAK", "bak", " bAk ", "Bak       X"}) {
        EXPECT_TRUE(MotivoCodiceContoNonValido(QString::fromUtf8(riservato)).isEmpty()) << riservato;
        EXPECT_TRUE(MotivoCodiceContoNuovoNonValido(QString::fromUtf8(riservato)).startsWith("Il nr. di conto \""))
            << riservato;
    }
    // Only the whole trimmed code is reserved. "Bak.1" or "Ba k" are not it.
    for (const char *buono : {"Bak1", "Bakery", "Ba k", "Bak.1", "XBak"})
        EXPECT_TRUE(MotivoCodiceContoNuovoNonValido(QString::fromUtf8(buono)).isEmpty()) << buono;
    // The new-account check also applies the general rules, so a path is refused.
    EXPECT_FALSE(MotivoCodiceContoNuovoNonValido(QStringLiteral("../x")).isEmpty());

    ContoFixture f;
    contiGrezzi(f, {"AB", "BAK"});
    // A stored "BAK" still opens, and no box is shown.
    EXPECT_TRUE(f.m.ApriConto(QStringLiteral("BAK")));
    EXPECT_EQ(f.m.CodiceContoAttivo, QStringLiteral("BAK"));
    EXPECT_TRUE(f.dialoghi.boxes.empty());
}

TEST(Conti, CodiceMemorizzatoGiudicatoSuTuttiIByte) {
    struct Caso {
        QByteArray byte;
        bool buono;
    };
    const Caso casi[] = {
        {QByteArray("AB"), true},
        {QByteArray("AB\0\0\0\0\0\0\0\0", 10), true},  // zero bytes as padding
        {QByteArray("  AB"), true},
        {QByteArray("A\0B", 3), false},  // reads as "A": it would name another account's files
        {QByteArray("\0AB", 3), false},
        {QByteArray(10, '\0'), false},
        {QByteArray(10, ' '), false},
        {QByteArray("../X"), false},
        {QByteArray("A\x81"), false},  // a byte of the code page with no character
        {QByteArray("A\x7f"), false},
    };
    for (const Caso &c : casi) {
        Testo<10> t;
        t.byte.fill(' ');
        std::copy(c.byte.begin(), c.byte.end(), t.byte.begin());
        // The check is given the stored 10 bytes, not a string. So a zero byte in the middle or at
        // the start is caught, even though the code reads as shorter.
        EXPECT_EQ(MotivoCodiceContoNonValido(t).isEmpty(), c.buono) << c.byte.toHex().toStdString();
    }
}

TEST(Conti, ContoCercatoPerCodiceEsatto) {
    ContoFixture f;
    contiGrezzi(f, {"  AB", "ab", "AB", "12"});
    struct Caso {
        const char *codice;
        Qt::CaseSensitivity cs;
        int da, indice;
    };
    // ContoConCodice returns the first position from da whose trimmed code equals the trimmed
    // argument, or 0 if there is none. "  AB" at 1 matches "AB". Case-insensitive "ab" from 2
    // gives 2, and from 3 gives 3. "1" does not match "12", and an empty code matches nothing.
    for (const Caso &c : {Caso{"AB", Qt::CaseSensitive, 1, 1}, Caso{" AB  ", Qt::CaseSensitive, 1, 1},
                          Caso{"ab", Qt::CaseSensitive, 1, 2}, Caso{"Ab", Qt::CaseSensitive, 1, 0},
                          Caso{"Ab", Qt::CaseInsensitive, 1, 1}, Caso{"ab", Qt::CaseInsensitive, 2, 2},
                          Caso{"ab", Qt::CaseInsensitive, 3, 3}, Caso{"1", Qt::CaseSensitive, 1, 0},
                          Caso{"", Qt::CaseSensitive, 1, 0}})
        EXPECT_EQ(ContoConCodice(f.m, c.codice, c.cs, c.da), c.indice) << c.codice << " from " << c.da;
}

TEST(Conti, DoppioneConfrontatoComeVieneMemorizzato) {
    ContoFixture f;
    f.d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "12", "a"), conto(2, "ABCDEFGHIJ", "b")});
    f.d.scriviConteggio("RecConti.con", 2);
    f.m.CaricaTabellaConti();
    struct Caso {
        const char *codice;
        int escluso;
        bool presente;
    };
    // Files are found under any spelling, so a code that differs only in case is taken.
    for (const Caso &c : {Caso{"12", 0, true}, Caso{"12 ", 0, true}, Caso{"  12", 0, true}, Caso{"ABCDEFGHIJK", 0, true},
                          Caso{"abcdefghij", 0, true}, Caso{"123", 0, false}, Caso{"1", 0, false},
                          Caso{"abcdefghij", 2, false}, Caso{"abcdefghij", 1, true}, Caso{"12", 1, false}})
        EXPECT_EQ(CodiceContoPresente(f.m, c.codice, c.escluso), c.presente) << c.codice << " without " << c.escluso;
}

TEST(Conti, CodiciCheCondividonoIFile) {
    ContoFixture f;
    contiGrezzi(f, {"AB", "X", "ab", "../y", "Ab", "x", "../Y", "C", QByteArray(10, '\0'), QByteArray(10, '\0')});
    // Codes differing only in case are grouped in table order. Codes that fail the validity check
    // ("../y", all zeros) are left out. A code with no partner, such as "C", forms no group.
    EXPECT_EQ(CodiciContoCondivisi(f.m), (QList<QStringList>{{"AB", "ab", "Ab"}, {"X", "x"}}))
        << "codes that name no file share nothing";
}

TEST(Conti, FileDelContoConCodiceNonValidoNessuno) {
    ContoFixture f;
    for (const char *n : {".moc", ".toc", "X.moc", "a.moc"}) f.d.scriviByte(n, "x");
    for (const QString &codice : {QString(), QStringLiteral("  "), QStringLiteral("../X"), QStringLiteral("*"),
                                  QStringLiteral("a\tb")})
    {
        QStringList trovati{"x"};
        // A preloaded "x" shows that an invalid code clears the list rather than leaving it as it
        // was.
        EXPECT_EQ(FileDelConto(f.m, codice, trovati), 0);
        EXPECT_TRUE(trovati.isEmpty()) << codice.toStdString();
    }
    QStringList trovati;
    EXPECT_EQ(FileDelConto(f.m, "A", trovati), 0);
    // Files are matched by name without regard to case, so "A" finds "a.moc". ".moc", ".toc" and
    // "X.moc" are not found.
    EXPECT_EQ(trovati, QStringList{"a.moc"});
}

TEST(Conti, EliminareUnoDiDueContiCheCondividonoIFileLiLascia) {
    // "ab" and "AB" name the same files: deleting one leaves them to the other.
    ContoFixture f;
    f.d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "AB", "a"), conto(2, "ab", "b")});
    f.d.scriviConteggio("RecConti.con", 2);
    f.d.scriviByte("AB.moc", "movimenti");
    f.m.CaricaTabellaConti();
    // Deleting "ab" leaves AB.moc, because "AB" still names those files.
    ASSERT_EQ(EliminaConto(f.m, 2), 0);
    EXPECT_EQ(f.m.NumConti(), 1);
    EXPECT_EQ(f.d.leggiByte("AB.moc"), "movimenti");
    ASSERT_EQ(EliminaConto(f.m, 1), 0);
    EXPECT_FALSE(f.d.esiste("AB.moc")) << "the last one takes its files";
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
    ASSERT_EQ(EliminaConto(f.m, 2), 0);
    // Only the files named AB plus one extension, in any case, are removed: .moc, .MOR, .toc,
    // .rip, .chi. "ABC.moc", "AB.C.moc", "XAB.moc", "A.moc" and the bare "AB" stay.
    EXPECT_EQ(QDir(f.d.percorso()).entryList(QDir::Files, QDir::Name),
              (QStringList{"A.moc", "AB", "AB.C.moc", "ABC.moc", "Conti.con", "RecConti.con", "XAB.moc"}));
    // The compaction itself: test_compattazione.cpp.
    EXPECT_EQ(f.m.NumConti(), 4);
}

