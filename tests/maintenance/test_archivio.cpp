// The change of data folder's reload, the two-digit years and the deletion of an account's files.
#include "archives/errorifile.h"
#include "maintenance/archivio.h"
#include "support/contofixture.h"

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

// PercorsoConSeparatore trims the surrounding blanks and ends the path with exactly one "/". A
// path that already ends in one keeps it, the root stays "/", and an all-blank path gives an empty
// string rather than "/".
TEST(Archivio, PercorsoConUnSoloSeparatore) {
    EXPECT_EQ(PercorsoConSeparatore("/tmp/Dati2"), "/tmp/Dati2/");
    EXPECT_EQ(PercorsoConSeparatore(" /tmp/Dati2/ "), "/tmp/Dati2/");
    EXPECT_EQ(PercorsoConSeparatore("/"), "/");
    EXPECT_EQ(PercorsoConSeparatore("  "), "");
}

// Reloading the accounts from a new folder must first finish the recovery of an update that was
// left halfway there, and only then read the accounts from the restored files.
TEST(Archivio, CaricaContiRecuperaPrimaUnAggiornamentoInterrotto) {
    ContoFixture f;
    f.conti();
    // An update of the account's record stopped halfway in the new folder: put back before reading.
    CartellaTemp nuova;
    nuova.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "X1", "Primo"), conto(2, "X2", "Secondo")});
    nuova.scriviConteggio("RecConti.con", 2);
    // These are the bytes the journal must bring back; the interrupted transaction below changes
    // them on disk.
    const auto prima = fotografia(nuova.percorso());
    {
        // A second Modulo on a failing file layer runs the update, so the fixture's own Modulo
        // does not touch the new folder until the reload.
        FileDatiGuasto file;
        Modulo altro(file, f.dialoghi, f.orologio);
        altro.PercorsoDati = nuova.percorso();
        Transazione t = altro.aggiornamento();
        // One transaction holds two writes: a whole rewrite of the accounts file and a two-byte
        // write into the count file. The journal must undo both.
        t.riscrivi(nuova.file("Conti.con"), QByteArray(5, 'r'));
        t.scrivi(nuova.file("RecConti.con"), 2, 1, QByteArray(2, '\x07'));
        file.arrestoDa = 6;  // stops after the journal, amid the writes
        // A nonzero result is the failure, and the journal file must be left behind for the reload
        // to find.
        ASSERT_NE(t.esegui(), 0);
    }
    ASSERT_TRUE(nuova.esiste(NomeGiornale));
    f.m.PercorsoDati = nuova.percorso();
    QStringList righe;
    // CaricaConti reads from PercorsoDati, so the path is switched first. It succeeds only after
    // the journal has been replayed and removed and the accounts have been read.
    EXPECT_TRUE(CaricaConti(f.m, righe));
    // The accounts' files as they were; the other tables, missing, are now there empty.
    auto dopo = fotografia(nuova.percorso());
    // Only the names in the earlier snapshot are compared, because the reload may create the
    // missing tables empty. A name absent from dopo would map to an empty array and fail here.
    for (const auto &[nome, byte] : prima) EXPECT_EQ(dopo[nome], byte) << nome.toStdString();
    EXPECT_FALSE(nuova.esiste(NomeGiornale));
    // Each list line is the code padded to ten columns, then the description: X1 plus eight
    // blanks, then Primo.
    EXPECT_EQ(righe, (QStringList{"X1        Primo", "X2        Secondo"}));

    // An empty folder: no account, no error.
    CartellaTemp vuota;
    // The same righe is passed again, and it is expected empty afterwards, so CaricaConti replaces
    // its contents rather than appending.
    f.m.PercorsoDati = vuota.percorso();
    EXPECT_TRUE(CaricaConti(f.m, righe));
    EXPECT_TRUE(righe.isEmpty());
    EXPECT_EQ(f.m.NumConti(), 0);
    // A folder with no accounts file is not an error: no dialog is shown.
    EXPECT_TRUE(f.dialoghi.boxes.empty());
}

// A read error on the accounts file must leave no account from before, neither in memory nor in
// the list.
TEST(Archivio, CaricaContiIlleggibileNonMostraIContiDiPrima) {
    ContoFixture f;
    f.conti();
    ASSERT_EQ(f.m.NumConti(), 1);
    f.file.falliscoSu = "Conti.con";
    f.file.errore = ErroreFile::IO;
    QStringList righe;
    // Two answers are queued for three boxes: Retry answers the first I/O error and Cancel the
    // repeated one, and an unrecoverable-error box follows them.
    f.dialoghi.rispondi(Risposta::Retry);
    f.dialoghi.rispondi(Risposta::Cancel);
    EXPECT_FALSE(CaricaConti(f.m, righe));
    ASSERT_EQ(f.dialoghi.boxes.size(), 3u);
    EXPECT_EQ(f.dialoghi.boxes[0].testo, "Errore di I/O di periferica");
    EXPECT_EQ(f.dialoghi.boxes[1].testo, "Errore di I/O di periferica");
    EXPECT_EQ(f.dialoghi.boxes[2].testo, "Errore irrecuperabile");
    // The account loaded by f.conti() is gone too, so a failed reload shows nothing stale.
    EXPECT_EQ(f.m.NumConti(), 0);
    EXPECT_TRUE(righe.isEmpty());
}

namespace {
// One folder's master tables: a causale, a group, a category of that group, and the movement counter.
void tabelle(const CartellaTemp &d, const char *causaleCodice, const char *gruppo, const char *categoria, int16_t contatore) {
    // Each table gets one record and a count file of 1. The category's Gruppo holds the group's
    // description, which is the link the checks on TabCategorie read back.
    d.scriviRecords("Causali.CAP", std::vector<DatiCausale>{causale(1, causaleCodice, "Causale", "A")});
    d.scriviConteggio("RecCausa.CAP", 1);
    DatiGruppo g;
    g.Numero = 1;
    g.Codice = QStringLiteral("G");
    g.Descrizione = QString::fromUtf8(gruppo);
    d.scriviRecords("Gruppi.con", std::vector<DatiGruppo>{g});
    d.scriviConteggio("RecGruppi.con", 1);
    DatiCategoria c;
    c.Numero = 1;
    c.Codice = QStringLiteral("K");
    c.Descrizione = QString::fromUtf8(categoria);
    c.Gruppo = QString::fromUtf8(gruppo);
    d.scriviRecords("Tipo.con", std::vector<DatiCategoria>{c});
    d.scriviConteggio("RecTipo.con", 1);
    // records.rer holds the movement counter that the reload puts into ContatoreRegistrazioni.
    d.scriviConteggio("records.rer", contatore);
}
}  // namespace

// The reload after a change of folder reads every master table and the movement counter from the
// new folder: none keeps the other folder's entries, also when the new folder lacks the file or
// its file cannot be read.
TEST(Archivio, CaricaContiLeggeOgniTabellaDellaNuovaCartella) {
    ContoFixture f;
    f.conti();
    tabelle(f.d, "V", "Liquidità", "Banche", 7);
    // The first folder's tables are loaded into memory so the reload has old entries to replace.
    f.m.AvvioArchivi();
    f.m.CaricaTabellaGruppi();
    ASSERT_EQ(f.m.TabCategorie[1].Descrizione.trim(), "Banche");

    CartellaTemp nuova;
    tabelle(nuova, "AF", "Immobili", "Case", 40);
    f.m.PercorsoDati = nuova.percorso();
    QStringList righe;
    // After the switch every table and the counter come from the new folder: 40 replaces 7, and
    // AF, Immobili and Case replace the old entries.
    EXPECT_TRUE(CaricaConti(f.m, righe));
    // The new folder has no accounts file, so no account is loaded.
    EXPECT_EQ(f.m.NumConti(), 0);
    ASSERT_EQ(f.m.NumCausali(), 1);
    EXPECT_EQ(f.m.TabCausali[1].Codice.trim(), "AF");
    ASSERT_EQ(f.m.NumGruppi(), 1);
    EXPECT_EQ(f.m.TabGruppi[1].Descrizione.trim(), "Immobili");
    ASSERT_EQ(f.m.NumCategorie(), 1);
    EXPECT_EQ(f.m.TabCategorie[1].Descrizione.trim(), "Case");
    EXPECT_EQ(f.m.TabCategorie[1].Gruppo.trim(), "Immobili");
    EXPECT_EQ(f.m.ContatoreRegistrazioni, 40);

    // A folder without these files, and one whose categories cannot be read.
    for (const bool illeggibile : {false, true}) {
        SCOPED_TRACE(illeggibile ? "unreadable categories" : "empty folder");
        CartellaTemp altra;
        // Only the categories file fails. Causali and groups still load from this folder, and the
        // counter reads 3.
        if (illeggibile) {
            tabelle(altra, "X", "Altro", "Altra", 3);
            f.file.falliscoSu = "Tipo.con";
            f.file.errore = ErroreFile::IO;
        }
        f.m.PercorsoDati = altra.percorso();
        EXPECT_TRUE(CaricaConti(f.m, righe));
        // An empty folder empties every table and zeroes the counter instead of keeping the
        // previous folder's values.
        EXPECT_EQ(f.m.NumCausali(), illeggibile ? 1 : 0);
        EXPECT_EQ(f.m.NumGruppi(), illeggibile ? 1 : 0);
        EXPECT_EQ(f.m.NumCategorie(), 0);
        EXPECT_EQ(f.m.ContatoreRegistrazioni, illeggibile ? 3 : 0);
        // On this path an unreadable categories file is taken as empty without any dialog.
        EXPECT_TRUE(f.dialoghi.boxes.empty());
        // Cleared so the injected failure does not carry into the next round or the later reloads.
        f.file.falliscoSu.clear();
    }
}

// RiordinaArchivio rewrites dd/mm/yy dates with four-digit years. The cases put 00, 19 and 20 in
// the 2000s and 21 and 99 in the 1900s. Dates of another shape, or already four digits, stay as
// they are.
TEST(Archivio, RiordinaArchivioScriveLAnnoIntero) {
    struct Caso {
        const char *prima, *dopo;
    };
    const std::vector<Caso> casi{{"05/03/19", "05/03/2019"},   {"05/03/20", "05/03/2020"}, {"05/03/21", "05/03/1921"},
                                 {"05/03/00", "05/03/2000"},   {"05/03/99", "05/03/1999"}, {"05/03/2021", "05/03/2021"},
                                 {"5/3/19", "5/3/19"},         {"05-03-19", "05-03-19"},   {"ab/cd/ef", "ab/cd/ef"}};
    ContoFixture f;
    f.conti();
    std::vector<Mov> v;
    for (const Caso &c : casi) v.push_back({c.prima, "1", 10, "D"});
    f.movimenti(v);
    f.aperto();
    f.m.ElencoMovimentiDecimali();
    // The list is captured before the rewrite, to check afterwards that the rewrite does not
    // rebuild it.
    const QStringList elenco = f.finestre.movimentiF.elenco;
    // The result counts the rewritten records: five of the nine cases have the dd/mm/yy shape, so
    // the result is 5.
    EXPECT_EQ(RiordinaArchivio(f.m, f.m.CodiceContoAttivo), 5);
    EXPECT_TRUE(f.dialoghi.boxes.empty());
    const auto suFile = f.movimentiSuFile();
    ASSERT_EQ(suFile.size(), casi.size());
    for (size_t i = 0; i < casi.size(); ++i) {
        EXPECT_EQ(suFile[i].Data.trim(), casi[i].dopo) << casi[i].prima;
        // TabMovimenti is 1-based, so file record i pairs with table entry i + 1.
        EXPECT_EQ(f.m.TabMovimenti[int(i) + 1], suFile[i]);
    }
    EXPECT_EQ(f.finestre.movimentiF.elenco, elenco);  // the list keeps its old dates
}

TEST(Archivio, RiordinaArchivioFallitoLasciaFileEMemoria) {
    // Each round makes the n-th file operation fail. Once n passes the number of operations the
    // rewrite needs, it succeeds and the loop ends.
    for (int n = 1; n < 30; ++n) {
        ContoFixture f;
        f.conti();
        f.movimenti({{"05/03/19", "1", 10, "D"}, {"06/03/2024", "1", 5, "A"}, {"07/03/22", "1", 1, "A"}});
        f.aperto();
        const QByteArray prima = f.d.leggiByte("BANCA.moc");
        const auto memoria = f.m.TabMovimenti;
        f.file.sano();
        f.file.falliscoAl = n;
        const int r = RiordinaArchivio(f.m, f.m.CodiceContoAttivo);
        SCOPED_TRACE(n);
        if (r >= 0) {
            // Two of the three dates have two-digit years, so a successful rewrite changes two
            // records, and the third date becomes 1922.
            EXPECT_EQ(r, 2);
            EXPECT_EQ(f.movimentiSuFile()[2].Data.testo(), "07/03/1922");
            break;
        }
        // After a failure, the movements file and the table in memory are both as before, and a
        // single write-error box is shown.
        EXPECT_EQ(f.d.leggiByte("BANCA.moc"), prima);
        EXPECT_EQ(f.m.TabMovimenti, memoria);
        ASSERT_EQ(f.dialoghi.boxes.size(), 1u);
        EXPECT_TRUE(f.dialoghi.boxes[0].testo.startsWith("Errore di scrittura"));
    }
}

// CancellaMovimenti asks twice. A refusal at either question, the warning or the confirmation,
// must leave the files and memory untouched.
TEST(Archivio, CancellaMovimentiChiedeDueVolte) {
    // In the first case Cancel answers the warning, giving one box. In the second, OK then Cancel
    // gives two.
    for (const std::vector<int> &risposte : std::vector<std::vector<int>>{{Risposta::Cancel}, {Risposta::Ok, Risposta::Cancel}}) {
        ContoFixture f;
        f.conti();
        f.movimenti({{"05/03/2024", "1", 10, "D"}});
        f.aperto();
        const auto prima = fotografia(f.d.percorso());
        for (int r : risposte) f.dialoghi.rispondi(r);
        EXPECT_FALSE(CancellaMovimenti(f.m, f.m.CodiceContoAttivo));
        EXPECT_EQ(f.dialoghi.boxes.size(), risposte.size());
        EXPECT_EQ(f.dialoghi.boxes[0].testo, TestoAvvisoCancellaMovimenti);
        for (const auto &b : f.dialoghi.boxes) {
            // Both boxes use the same style value and the same warning title.
            EXPECT_EQ(b.stile, 305);
            EXPECT_EQ(b.titolo, "AVVERTIMENTO!");
        }
        if (risposte.size() == 2) {
            EXPECT_EQ(f.dialoghi.boxes[1].testo, TestoConfermaCancellaMovimenti);
        }
        EXPECT_EQ(fotografia(f.d.percorso()), prima);
        EXPECT_EQ(f.m.NumMovimenti, 1);
    }
}

// Deleting an account's files must match the code AB exactly: files of ABC and AB.x.moc survive.
TEST(Archivio, CancellaMovimentiSoloIFileDelConto) {
    ContoFixture f;
    f.codice = "AB";
    f.d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "AB", "Uno"), conto(2, "ABC", "Due")});
    f.d.scriviConteggio("RecConti.con", 2);
    f.m.CaricaTabellaConti();
    f.movimenti({{"05/03/2024", "1", 10, "D"}});
    f.riporto("31/12/2023", 40);
    f.movimenti({{"05/03/2024", "1", 10, "D"}}, "ABC");
    // ab.CHI differs from AB only in case and is expected to be deleted.
    f.d.scriviByte("ab.CHI", QByteArray(29, 'c'));
    // AB.x.moc starts with AB but is expected to survive.
    f.d.scriviByte("AB.x.moc", "altro");
    f.aperto();
    const auto primaAltri = fotografia(f.d.percorso());
    f.dialoghi.rispondi(Risposta::Ok);
    f.dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(CancellaMovimenti(f.m, f.m.CodiceContoAttivo));
    // The other account's files and the shared account tables are byte-identical to before.
    for (const char *n : {"ABC.moc", "ABC.mor", "AB.x.moc", "Conti.con", "RecConti.con"})
        EXPECT_EQ(f.d.leggiByte(n), primaAltri.at(n)) << n;
    EXPECT_FALSE(f.d.esiste("ab.CHI"));
    // AB.moc remains, but it holds no records.
    EXPECT_TRUE(f.d.leggiRecords<DatiMovimento>("AB.moc").empty());
    EXPECT_EQ(f.m.NumMovimenti, 0);
    const QStringList elenco = f.finestre.movimentiF.elenco;
    // With no movements left, the list holds only its six footer lines, and the last one shows a
    // zero balance.
    ASSERT_EQ(elenco.size(), 6);  // footer lines only
    EXPECT_TRUE(elenco.last().contains("0,00"));
    EXPECT_EQ(f.finestre.principaleF.saldi[4].trimmed(), "0,00");
}

TEST(Archivio, CancellaMovimentiFallitoRicaricaDaiFile) {
    // Each round fails the n-th file operation. When the deletion needs fewer than n operations,
    // nothing failed and the loop stops.
    for (int n = 1; n < 40; ++n) {
        ContoFixture f;
        f.conti();
        f.movimenti({{"05/03/2024", "1", 10, "D"}, {"06/03/2024", "1", 3, "A"}});
        f.aperto();
        const auto prima = fotografia(f.d.percorso());
        f.dialoghi.rispondi(Risposta::Ok);
        f.dialoghi.rispondi(Risposta::Ok);
        f.file.sano();
        f.file.falliscoAl = n;
        const bool fatto = CancellaMovimenti(f.m, f.m.CodiceContoAttivo);
        SCOPED_TRACE(n);
        if (f.file.operazioni < n) {
            EXPECT_TRUE(fatto);
            break;
        }
        // A failed deletion shows a write error as its last box. Every file except the .toc ones
        // is as before; those are left out of the comparison.
        if (!fatto) {
            EXPECT_TRUE(f.dialoghi.ultimo()->testo.startsWith("Errore di scrittura"));
            for (const auto &[nome, b] : prima) {
                if (!nome.endsWith(".toc")) {
                    EXPECT_EQ(f.d.leggiByte(nome), b) << nome.toStdString();
                }
            }
        }
        // Whenever the movements could be read back, memory holds as many as the file does.
        if (!f.m.MovimentiNonLetti) {
            EXPECT_EQ(f.m.NumMovimenti, int(f.movimentiSuFile().size()));
        }
    }
}
