// Loaders, counts that cannot be trusted, deletion by compaction, account lines.
#include "archives/filerecord.h"
#include "archives/modulo.h"
#include "support/cartellatemp.h"

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Tests how the data module loads its tables from a data folder, how far it trusts the record
// counts stored beside each data file, how it builds and reads account list lines, and how it
// checks that a folder exists. Each test builds a fresh Ambiente, which joins a temporary folder,
// a file layer that can be made to fail on a chosen name, scripted dialogs and a clock fixed at 15
// March 2024 into one Modulo. PercorsoDati is set in the constructor body, after the members are
// built, so every loader reads from the temporary folder. Nothing carries over between tests,
// because each Ambiente starts with empty tables.
struct Ambiente {
    CartellaTemp d;
    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    Modulo m{file, dialoghi, orologio};
    Ambiente() { m.PercorsoDati = d.percorso(); }
};

// Five account records numbered 1 to 5, so any count above five asks for records that are not on
// file.
std::vector<DatiConto> cinqueConti() {
    std::vector<DatiConto> v;
    for (int i = 1; i <= 5; ++i) v.push_back(conto(i, QString("C%1").arg(i), QString("Conto %1").arg(i)));
    return v;
}

}  // namespace

TEST(Caricatori, CartellaVuotaDaTabelleVuoteEFileVuoti) {
    Ambiente a;
    // On an empty folder, starting the archives has to create each of the seven files below, all
    // zero bytes long, and leave every counter at zero.
    a.m.AvvioArchivi();
    a.m.CaricaTabellaGruppi();
    EXPECT_EQ(a.m.NumConti(), 0);
    EXPECT_EQ(a.m.NumCausali(), 0);
    EXPECT_EQ(a.m.NumCategorie(), 0);
    EXPECT_EQ(a.m.NumGruppi(), 0);
    EXPECT_EQ(a.m.ContatoreRegistrazioni, 0);
    for (const char *n : {"RecTipo.con", "RecCausa.CAP", "RecConti.CON", "records.rer", "CONTI.CON", "Causali.CAP",
                          "Tipo.con"}) {
        EXPECT_TRUE(a.d.esiste(n)) << n;
        EXPECT_EQ(a.d.lunghezza(n), 0) << n;
    }
}

// Every name here is spelled differently from those in the empty-folder test, so the loaders must
// find their files whatever the letter case.
TEST(Caricatori, AltreGrafieDeiNomi) {
    Ambiente a;
    a.d.scriviRecords("CONTI.con", cinqueConti());
    a.d.scriviConteggio("RECCONTI.CON", 5);
    a.d.scriviConteggio("Recgruppi.con", 1);
    DatiGruppo g;
    g.Numero = 1;
    g.Descrizione = QStringLiteral("Liquidità");
    a.d.scriviRecords("gruppi.con", std::vector<DatiGruppo>{g});
    a.m.CaricaTabellaConti();
    a.m.CaricaTabellaGruppi();
    EXPECT_EQ(a.m.NumConti(), 5);
    // Tables are indexed from 1, so element 5 is the fifth record; fields are padded with blanks,
    // hence the trim.
    EXPECT_EQ(a.m.TabConti[5].Codice.trim(), QStringLiteral("C5"));
    EXPECT_EQ(a.m.NumGruppi(), 1);
    EXPECT_EQ(a.m.TabGruppi[1].Descrizione.trim(), QStringLiteral("Liquidità"));
}

TEST(Caricatori, IlConteggioDecideQuantiRecordLeggere) {
    struct Caso {
        int16_t conteggio;
        int attesi;
    };
    // Each case pairs a stored count with the count expected: 3, 5 and 7 are taken as they are
    // even though only five records exist, -4 gives 0, and 1001 or 32767 stop at 1000.
    for (const Caso &c : std::vector<Caso>{{3, 3}, {5, 5}, {7, 7}, {-4, 0}, {1001, 1000}, {32767, 1000}}) {
        Ambiente a;
        a.d.scriviRecords("Conti.con", cinqueConti());
        a.d.scriviConteggio("RecConti.con", c.conteggio);
        a.m.CaricaTabellaConti();
        EXPECT_EQ(a.m.NumConti(), c.attesi) << c.conteggio;
        if (c.attesi >= 5) {
            EXPECT_EQ(a.m.TabConti[5].Nome.trim(), QStringLiteral("Conto 5"));
        }
        if (c.attesi > 5) {
            // Missing records read as zero bytes.
            EXPECT_EQ(a.m.TabConti[6].Numero, 0);
            // The element indexed by the count is the last one read, so with count 1000 element
            // 1000 must be empty, beyond the five records on file.
            EXPECT_TRUE(a.m.TabConti[a.m.NumConti()].Codice.vuoto());
        }
    }
    // Elements beyond the count keep what they held and are not read.
    Ambiente a;
    a.d.scriviRecords("Conti.con", cinqueConti());
    a.d.scriviConteggio("RecConti.con", 3);
    a.m.CaricaTabellaConti();
    // The file's fourth record has code C4, so an empty element 4 on a fresh table shows that
    // count 3 stopped the reading.
    EXPECT_TRUE(a.m.TabConti[4].Codice.vuoto());
}

TEST(Caricatori, UnRecordTroncatoSiLeggeConZeri) {
    Ambiente a;
    // The second record is cut to its first 50 bytes; its name starts at byte 44, so only six name
    // characters survive.
    QByteArray b = codifica(conto(1, "A", "Primo")) + codifica(conto(2, "B", "Secondo")).left(50);
    a.d.scriviByte("Conti.con", b);
    a.d.scriviConteggio("RecConti.con", 2);
    a.m.CaricaTabellaConti();
    ASSERT_EQ(a.m.NumConti(), 2);
    EXPECT_EQ(a.m.TabConti[2].Codice.trim(), QStringLiteral("B"));
    EXPECT_EQ(a.m.TabConti[2].Nome.trim(), QStringLiteral("Second")) << "cut where the file ends";
    EXPECT_TRUE(a.m.TabConti[2].Indirizzo.vuoto());
    // The group field starts at byte 182, well past the cut, so it holds only zeros.
    EXPECT_EQ(a.m.TabConti[2].Gruppo.byte[0], 0);
}

// Three records are on file, but the count file fails to open, so the loader returns that error
// and reads nothing.
TEST(Caricatori, UnFileIlleggibileLasciaLaTabellaVuota) {
    Ambiente a;
    a.d.scriviRecords("Causali.CAP", std::vector<DatiCausale>(3));
    a.d.scriviConteggio("RecCausa.CAP", 3);
    a.file.falliscoSu = QStringLiteral("RecCausa");
    a.file.errore = ErroreFile::IO;
    EXPECT_EQ(a.m.CaricaTabellaCausali(), ErroreFile::IO);
    EXPECT_EQ(a.m.NumCausali(), 0);
}

TEST(RigaConti, TreLayoutELettori) {
    DatiConto c = conto(1, "ABCDEFGHIJ", "Nome");
    const QString memorizzata = RigaElencoConti(c);
    // The stored layout puts the 10-character code, one blank, then the name padded to 45
    // characters, for a line of 56 characters.
    EXPECT_EQ(memorizzata, "ABCDEFGHIJ Nome" + QString(41, ' '));
    EXPECT_EQ(memorizzata.indexOf("Nome"), 11) << "the name starts in column 12";
    // The typed code is trimmed to "7" and padded to 11 columns, so the name also starts in column
    // 12.
    EXPECT_EQ(RigaElencoConti(" 7 ", "Nome digitato", LayoutRigaConto::Digitato), "7          Nome digitato");
    EXPECT_EQ(RigaElencoConti(c, LayoutRigaConto::Ricaricato), "ABCDEFGHIJNome");

    const QString nome30 = "123456789012345678901234567890XYZ";
    const DatiConto lungo = conto(1, "AB", nome30);
    EXPECT_EQ(NomeDaRigaConto(RigaElencoConti(lungo)), nome30.left(29));
    // Read back, the stored layout yields 29 name characters and the reloaded layout 30, because
    // in the stored line the name starts one column later.
    EXPECT_EQ(NomeDaRigaConto(RigaElencoConti(lungo, LayoutRigaConto::Ricaricato)), nome30.left(30));
    for (auto l : {LayoutRigaConto::Memorizzato, LayoutRigaConto::Ricaricato}) {
        EXPECT_EQ(CodiceDaRigaConto(RigaElencoConti(c, l)), "ABCDEFGHIJ");
        EXPECT_EQ(CodiceDaRigaConto(RigaElencoConti(lungo, l)), "AB");
    }
}

TEST(EsisteCartella, CartellaFileEDiscoNonPronto) {
    Ambiente a;
    a.d.scriviByte("file", "x");
    EXPECT_TRUE(a.m.EsisteCartella(a.d.percorso()));
    EXPECT_FALSE(a.m.EsisteCartella(a.d.file("manca/")));
    EXPECT_TRUE(a.m.EsisteCartella(a.d.file("file")));
    EXPECT_FALSE(a.m.EsisteCartella(a.d.file("file/")));
    EXPECT_TRUE(a.dialoghi.boxes.empty());

    // azzera clears earlier boxes, so each pass must show exactly one box and return false whether
    // the user answers Ok or Cancel.
    for (int risposta : {Risposta::Ok, Risposta::Cancel}) {
        a.file.falliscoSu = QStringLiteral("/");
        a.file.errore = ErroreFile::DiscoNonPronto;
        a.dialoghi.azzera();
        a.dialoghi.rispondi(risposta);
        EXPECT_FALSE(a.m.EsisteCartella(a.d.percorso()));
        ASSERT_EQ(a.dialoghi.boxes.size(), 1u);
        EXPECT_EQ(a.dialoghi.boxes[0].testo, QStringLiteral("inserisci il dischetto"));
        EXPECT_EQ(a.dialoghi.boxes[0].stile, 49);
        EXPECT_EQ(a.dialoghi.boxes[0].titolo, QStringLiteral("Corvalda"));
    }
}
