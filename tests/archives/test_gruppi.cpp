// Groups and categories: list lines, code checks, appends and changes on file,
// references that block a deletion, deletion by compaction.
#include "archives/gruppi.h"
#include "support/cartellatemp.h"

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Builds a group record whose Stato is "S". The writing tests rely on this: a new group is stored
// with a blank Stato, and a changed group keeps "S".
DatiGruppo gruppo(int n, const QString &codice, const QString &descrizione) {
    DatiGruppo g;
    g.Numero = int16_t(n);
    g.Codice = codice;
    g.Descrizione = descrizione;
    g.Stato = QStringLiteral("S");
    return g;
}

// Builds a category record with Stato "N" and the given group description. Changing a category is
// tested against a record whose Stato was set to "S" afterwards, to show that the write resets it.
DatiCategoria categoria(int n, const QString &codice, const QString &descrizione, const QString &gruppo) {
    DatiCategoria c;
    c.Numero = int16_t(n);
    c.Codice = codice;
    c.Descrizione = descrizione;
    c.Stato = QStringLiteral("N");
    c.Gruppo = gruppo;
    return c;
}

// Each test gets a fresh temporary folder and a module wired to a file layer, scripted dialogs and
// a clock fixed on 15 March 2024. Members are built in declaration order, so m must stay after
// file, dialoghi and orologio, which its initializer uses.
template <class F = FileDatiGuasto> struct Archivio {
    CartellaTemp d;
    F file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    Modulo m{file, dialoghi, orologio};

    // Every read and write of the module lands in the temporary folder, so tests never share
    // files.
    Archivio() { m.PercorsoDati = d.percorso(); }
    // The records and their count file are written before CaricaTabellaGruppi, so the table is
    // loaded from what is on disk, just as at a start. The count is stored as an int16_t.
    void gruppi(const std::vector<DatiGruppo> &g) {
        d.scriviRecords("Gruppi.con", g);
        d.scriviConteggio("RecGruppi.con", int16_t(g.size()));
        m.CaricaTabellaGruppi();
    }
    // Same as gruppi, for categories in Tipo.con with their count in RecTipo.con.
    void categorie(const std::vector<DatiCategoria> &c) {
        d.scriviRecords("Tipo.con", c);
        d.scriviConteggio("RecTipo.con", int16_t(c.size()));
        m.CaricaTabellaCategorie();
    }
    // Five groups "1" to "5" named "Gruppo 1" to "Gruppo 5".
    void cinqueGruppi() {
        std::vector<DatiGruppo> g;
        for (int i = 1; i <= 5; ++i) g.push_back(gruppo(i, QString::number(i), QStringLiteral("Gruppo %1").arg(i)));
        gruppi(g);
    }
    // Reads records straight from disk without going through the module's table, so a test can
    // compare the file with memory.
    template <class R> std::vector<R> suFile(const QString &nome) const { return d.leggiRecords<R>(nome); }
    // The count as the file holds it, independent of NumGruppi or NumCategorie in memory.
    int conteggio(const QString &nome) const { return conteggioDi(d.leggiByte(nome), -1); }
};

}  // namespace

// Each code is trimmed and padded to 6 characters, then followed by " - ". For example "12" gives
// "12" plus 4 blanks plus " - ", so the description always starts at index 9, as the mid(9) check
// confirms for every case.
TEST(GruppiRighe, CodicePaddatoA6EDescrizioneDallaColonna10) {
    struct Caso {
        const char *codice, *descrizione, *attesa;
    };
    for (const Caso &c : std::vector<Caso>{{"12", "Liquidità", "12     - Liquidità"},
                                            {" 7 ", "Casa", "7      - Casa"},
                                            {"ABCDE", "X", "ABCDE  - X"},
                                            {"", "Vuoto", "       - Vuoto"}}) {
        const QString r = RigaGruppoCategoria(QString::fromUtf8(c.codice), QString::fromUtf8(c.descrizione));
        EXPECT_EQ(r, QString::fromUtf8(c.attesa)) << c.codice;
        EXPECT_EQ(r.mid(9), QString::fromUtf8(c.descrizione));
    }
    // Rebuilt lines carry the 25-character description as stored, even a field never assigned.
    EXPECT_EQ(RigaElencoGruppi(gruppo(1, "3", "Beni")), QStringLiteral("3      - ") + QStringLiteral("Beni").leftJustified(25));
    EXPECT_EQ(RigaElencoCategorie(DatiCategoria()), QStringLiteral("       - ") + QString(25, ' '));
}

// The typed code is cut to its first 5 characters, then trailing blanks are dropped, while leading
// blanks stay. For example "12   x" gives "12   " and then "12", "123456" gives "12345", and " 1"
// is kept as it is.
TEST(GruppiRighe, CodiceComeVerraMemorizzato) {
    struct Caso {
        const char *digitato, *memorizzato;
    };
    for (const Caso &c : std::vector<Caso>{
             {"12", "12"}, {"12  ", "12"}, {"123456", "12345"}, {"12   x", "12"}, {" 1", " 1"}, {"", ""}})
        EXPECT_EQ(CodiceMemorizzato(QString::fromUtf8(c.digitato)), QString::fromUtf8(c.memorizzato)) << c.digitato;
}

// Lookups return the 1-based table position of the entry whose list line matches, or 0 when none
// does. TabGruppi[i] is group i.
TEST(GruppiRighe, LaRigaTrovaLaSuaVoce) {
    Archivio<> a;
    a.gruppi({gruppo(1, "10", "Dieci"), gruppo(2, "2", "Due"), gruppo(3, " 3", "Tre")});
    a.categorie({categoria(1, "10", "Dieci", ""), categoria(2, " 3", "Tre", "")});
    EXPECT_EQ(GruppoDellaRiga(a.m, RigaElencoGruppi(a.m.TabGruppi[2])), 2);
    EXPECT_EQ(GruppoDellaRiga(a.m, RigaElencoGruppi(a.m.TabGruppi[1])), 1);
    // Groups keep leading blanks in the comparison, categories drop them.
    EXPECT_EQ(GruppoDellaRiga(a.m, RigaElencoGruppi(a.m.TabGruppi[3])), 0);
    // The category " 3" is found at position 2 because categories compare without leading blanks.
    EXPECT_EQ(CategoriaDellaRiga(a.m, RigaElencoCategorie(a.m.TabCategorie[2])), 2);
    // An empty line matches no group, which gives 0.
    EXPECT_EQ(GruppoDellaRiga(a.m, QString()), 0);
    EXPECT_EQ(RigheGruppi(a.m).size(), 3);
    // Descriptions come back in table order, each padded to 25 characters as stored.
    EXPECT_EQ(DescrizioniGruppi(a.m), (QStringList{QStringLiteral("Dieci").leftJustified(25),
                                                   QStringLiteral("Due").leftJustified(25),
                                                   QStringLiteral("Tre").leftJustified(25)}));
}

// Appending raises the table count and the count file together and writes the record at the end of
// the file. The code is padded to 5 characters ("6    "), Stato is blank, and the record on file
// equals TabGruppi[6].
TEST(GruppiScrittura, AggiuntaInCodaConIlConteggio) {
    Archivio<> a;
    a.cinqueGruppi();
    ASSERT_EQ(ScriviNuovoGruppo(a.m, "6", "Sesto"), EsitoScrittura::Fatto);
    EXPECT_EQ(a.m.NumGruppi(), 6);
    EXPECT_EQ(a.conteggio("RecGruppi.con"), 6);
    const auto g = a.suFile<DatiGruppo>("Gruppi.con");
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[5].Numero, 6);
    EXPECT_EQ(g[5].Codice.testo(), QStringLiteral("6    "));
    EXPECT_EQ(g[5].Descrizione.trim(), QStringLiteral("Sesto"));
    EXPECT_EQ(g[5].Stato.testo(), QStringLiteral(" "));
    EXPECT_EQ(g[5], a.m.TabGruppi[6]);
}

// No categories were loaded, so the first append gets Numero 1. The group name is trimmed and
// left-justified to 25 characters, and an empty group is stored as 25 blanks.
TEST(CategorieScrittura, AggiuntaConIlGruppoSenzaBlanchi) {
    Archivio<> a;
    ASSERT_EQ(ScriviNuovaCategoria(a.m, "1", "Banche", "  Liquidità  "), EsitoScrittura::Fatto);
    ASSERT_EQ(ScriviNuovaCategoria(a.m, "2", "Varie", ""), EsitoScrittura::Fatto);
    const auto c = a.suFile<DatiCategoria>("Tipo.con");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].Gruppo.testo(), QStringLiteral("Liquidità").leftJustified(25));
    EXPECT_EQ(c[0].Stato.testo(), QStringLiteral("N"));
    EXPECT_EQ(c[1].Numero, 2);
    EXPECT_EQ(c[1].Gruppo.testo(), QString(25, ' '));
    EXPECT_EQ(a.conteggio("RecTipo.con"), 2);
}

TEST(GruppiScrittura, CodiceGiaMemorizzatoRifiutatoSenzaScrivere) {
    // The typed code is compared as it would be stored: cut to 5, trailing blanks ignored.
    for (const char *digitato : {"3", "3 ", "3    x"}) {
        // A fresh archive for each typed variant: the byte-for-byte comparison shows that a
        // refused code leaves the file untouched, not only the count.
        Archivio<> a;
        a.cinqueGruppi();
        const QByteArray prima = a.d.leggiByte("Gruppi.con");
        EXPECT_EQ(ScriviNuovoGruppo(a.m, digitato, "Doppio"), EsitoScrittura::CodicePresente) << digitato;
        EXPECT_EQ(a.m.NumGruppi(), 5);
        EXPECT_EQ(a.conteggio("RecGruppi.con"), 5);
        EXPECT_EQ(a.d.leggiByte("Gruppi.con"), prima);
    }
    Archivio<> a;
    a.categorie({categoria(1, "AB", "Banche", "")});
    // "AB  " is stored as "AB" and clashes with the existing code.
    EXPECT_EQ(ScriviNuovaCategoria(a.m, "AB  ", "Altro", ""), EsitoScrittura::CodicePresente);
    EXPECT_EQ(ScriviNuovaCategoria(a.m, "ab", "Altro", ""), EsitoScrittura::Fatto) << "letter case counts";
}

// Both tables are filled to their limits. Appends are then refused without growing either file or
// changing either count.
TEST(GruppiScrittura, ArchivioPienoRifiutatoSenzaScrivere) {
    Archivio<> a;
    std::vector<DatiGruppo> g;
    for (int i = 1; i <= Limiti::Gruppi; ++i) g.push_back(gruppo(i, QString::number(i), "G"));
    a.gruppi(g);
    std::vector<DatiCategoria> c;
    for (int i = 1; i <= Limiti::Categorie; ++i) c.push_back(categoria(i, QString::number(i), "C", ""));
    a.categorie(c);
    const qint64 lg = a.d.lunghezza("Gruppi.con"), lc = a.d.lunghezza("Tipo.con");
    EXPECT_EQ(ScriviNuovoGruppo(a.m, "X", "Nuovo"), EsitoScrittura::ArchivioPieno);
    EXPECT_EQ(ScriviNuovaCategoria(a.m, "X", "Nuova", ""), EsitoScrittura::ArchivioPieno);
    EXPECT_EQ(a.m.NumGruppi(), Limiti::Gruppi);
    EXPECT_EQ(a.m.NumCategorie(), Limiti::Categorie);
    EXPECT_EQ(a.d.lunghezza("Gruppi.con"), lg);
    EXPECT_EQ(a.d.lunghezza("Tipo.con"), lc);
    EXPECT_EQ(a.conteggio("RecGruppi.con"), Limiti::Gruppi);
    EXPECT_EQ(a.conteggio("RecTipo.con"), Limiti::Categorie);
    // A full archive still takes changes in place.
    EXPECT_EQ(ScriviGruppoModificato(a.m, 100, "100", "Ultimo"), EsitoScrittura::Fatto);
    EXPECT_EQ(a.suFile<DatiGruppo>("Gruppi.con")[99].Descrizione.trim(), QStringLiteral("Ultimo"));
}

// The record is rewritten at its place. Numero and Stato are kept and the other four records stay
// equal to what was on file, so neither the count nor the file length changes.
TEST(GruppiScrittura, ModificaSulPostoToccaSoloIlSuoRecord) {
    Archivio<> a;
    a.cinqueGruppi();
    const auto prima = a.suFile<DatiGruppo>("Gruppi.con");
    ASSERT_EQ(ScriviGruppoModificato(a.m, 2, "22", "Nuovo nome"), EsitoScrittura::Fatto);
    const auto dopo = a.suFile<DatiGruppo>("Gruppi.con");
    ASSERT_EQ(dopo.size(), 5u);
    EXPECT_EQ(dopo[1].Numero, 2);
    EXPECT_EQ(dopo[1].Codice.trim(), QStringLiteral("22"));
    EXPECT_EQ(dopo[1].Descrizione.trim(), QStringLiteral("Nuovo nome"));
    EXPECT_EQ(dopo[1].Stato.testo(), QStringLiteral("S")) << "Stato keeps its value";
    EXPECT_EQ(dopo[1].Stato2.testo(), QStringLiteral("N"));
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(dopo[i], prima[i]) << i;
    EXPECT_EQ(a.m.NumGruppi(), 5);
    EXPECT_EQ(a.conteggio("RecGruppi.con"), 5);
}

// Unlike a group, a changed category gets its Stato reset to "N" even when it was "S". Its group
// is trimmed and stored from the first column.
TEST(CategorieScrittura, ModificaSulPostoConGruppoEStato) {
    Archivio<> a;
    DatiCategoria c = categoria(1, "1", "Banche", "Liquidità");
    c.Stato = QStringLiteral("S");
    a.categorie({c, categoria(2, "2", "Casa", "Beni")});
    ASSERT_EQ(ScriviCategoriaModificata(a.m, 1, "1", "Banche estere", " Estero "), EsitoScrittura::Fatto);
    const auto dopo = a.suFile<DatiCategoria>("Tipo.con");
    EXPECT_EQ(dopo[0].Descrizione.trim(), QStringLiteral("Banche estere"));
    EXPECT_EQ(dopo[0].Gruppo.trim(), QStringLiteral("Estero"));
    EXPECT_EQ(dopo[0].Gruppo.testo().left(6), QStringLiteral("Estero"));
    EXPECT_EQ(dopo[0].Stato.testo(), QStringLiteral("N"));
    EXPECT_EQ(dopo[1].Descrizione.trim(), QStringLiteral("Casa"));
}

// Codes are compared as they would be stored, so "2 " clashes with group 2. On refusal both the
// file bytes and the table in memory stay unchanged.
TEST(GruppiScrittura, ModificaNonPrendeIlCodiceDiUnAltro) {
    Archivio<> a;
    a.gruppi({gruppo(1, "1", "Uno"), gruppo(2, "2", "Due"), gruppo(3, "2", "Gemello")});
    const QByteArray prima = a.d.leggiByte("Gruppi.con");
    EXPECT_EQ(ScriviGruppoModificato(a.m, 1, "2 ", "Uno"), EsitoScrittura::CodicePresente);
    EXPECT_EQ(a.d.leggiByte("Gruppi.con"), prima);
    EXPECT_EQ(a.m.TabGruppi[1].Codice.trim(), QStringLiteral("1"));
    // Its own code, even one with a twin already on file, can be kept.
    EXPECT_EQ(ScriviGruppoModificato(a.m, 2, "2", "Due bis"), EsitoScrittura::Fatto);
    EXPECT_EQ(a.suFile<DatiGruppo>("Gruppi.con")[1].Descrizione.trim(), QStringLiteral("Due bis"));
    a.categorie({categoria(1, "A", "A", ""), categoria(2, "B", "B", "")});
    // Category 2 cannot take "A", which belongs to category 1, but a code that is not on file is
    // accepted.
    EXPECT_EQ(ScriviCategoriaModificata(a.m, 2, "A", "B", ""), EsitoScrittura::CodicePresente);
    EXPECT_EQ(ScriviCategoriaModificata(a.m, 2, "C", "B", ""), EsitoScrittura::Fatto);
}

// A category references a group when its Gruppo, with blanks trimmed, equals the group's
// description trimmed, and letter case counts. With "Liquidità", "  Liquidità " and "LIQUIDITÀ"
// that gives 2. A position outside the table gives 0.
TEST(GruppiRiferimenti, ContaLeCategorieEIContiCheLiNominano) {
    Archivio<> a;
    a.gruppi({gruppo(1, "1", "Liquidità"), gruppo(2, "2", "Beni")});
    a.categorie({categoria(1, "1", "Banche", "Liquidità"), categoria(2, "2", "Cassa", "  Liquidità "),
                 categoria(3, "3", "Titoli", "LIQUIDITÀ"), categoria(4, "4", "Casa", "Beni")});
    EXPECT_EQ(CategorieDelGruppo(a.m, 1), 2) << "blanks ignored, letter case not";
    EXPECT_EQ(CategorieDelGruppo(a.m, 2), 1);
    EXPECT_EQ(CategorieDelGruppo(a.m, 3), 0) << "outside the table";

    // Accounts reference a category by its description, under the same rule: "Banche" and "
    // Banche" count and "banche" does not, so category 1 gives 2. Category 2, "Cassa", is named by
    // no account.
    DatiConto c1 = conto(1, "C1", "Uno"), c2 = conto(2, "C2", "Due"), c3 = conto(3, "C3", "Tre");
    c1.Categoria = QStringLiteral("Banche");
    c2.Categoria = QStringLiteral(" Banche");
    c3.Categoria = QStringLiteral("banche");
    a.d.scriviRecords("Conti.con", std::vector<DatiConto>{c1, c2, c3});
    a.d.scriviConteggio("RecConti.con", 3);
    a.m.CaricaTabellaConti();
    EXPECT_EQ(ContiDellaCategoria(a.m, 1), 2);
    EXPECT_EQ(ContiDellaCategoria(a.m, 2), 0);
}

TEST(GruppiRiferimenti, TestiDelRifiuto) {
    // The count is put into the refusal text unchanged, for both groups and categories.
    EXPECT_EQ(TestiGruppi::GruppoInUso(2), QStringLiteral("Il gruppo che vuoi eliminare è presente in 2 categorie, "
                                                           "pertanto, non è possibile la sua eliminazione."));
    EXPECT_EQ(TestiGruppi::CategoriaInUso(13), QStringLiteral("La categoria che vuoi eliminare è presente in 13 conti, "
                                                               "pertanto, non è possibile la sua eliminazione."));
}

// Deleting group 2 moves records 3 to 5 down one place and renumbers them 1 to 4. It lowers the
// count to 4 and reloads the table. The file keeps its length, so the old fifth record ("5") is
// left after the count and only the first 4 records are live.
TEST(GruppiCancellazione, CompattaRinumeraERicarica) {
    Archivio<> a;
    a.cinqueGruppi();
    const qint64 lunghezza = a.d.lunghezza("Gruppi.con");
    ASSERT_EQ(CancellaGruppo(a.m, 2), 0);
    EXPECT_EQ(a.m.NumGruppi(), 4);
    EXPECT_EQ(a.conteggio("RecGruppi.con"), 4);
    EXPECT_EQ(a.d.lunghezza("Gruppi.con"), lunghezza) << "the old last record stays behind the count";
    const auto g = a.suFile<DatiGruppo>("Gruppi.con");
    const char *codici[] = {"1", "3", "4", "5", "5"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g[i].Codice.trim(), QString::fromLatin1(codici[i])) << i;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g[i].Numero, i + 1);
        EXPECT_EQ(a.m.TabGruppi[i + 1], g[i]);
    }
    EXPECT_EQ(RigheGruppi(a.m).size(), 4);
}

