// The causali services: lines, show, append, save in place, the choice for a movement,
// the count over all accounts and the deletion.
#include "archives/causali.h"
#include "support/contofixture.h"

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Five causali numbered 1 to 5 as their places in the table. Codes "1" and "12" share a first
// character, so a lookup that stops at a prefix would confuse them. Tests pick index 2 (code "12")
// and index 3 (code "AB") by position.
const std::vector<DatiCausale> cinqueCausali = {
    causale(1, "1", "Versamento", "A"), causale(2, "2", "Prelievo", "D"), causale(3, "12", "Giroconto", "A"),
    causale(4, "AB", "Bonifico", "A"),  causale(5, "X", "Varie", "D"),
};

struct Causali : ::testing::Test, ContoFixture {
    // gtest runs SetUp before each test body, so every test starts from these five causali. Tests
    // that rewrite the table call causali() again themselves.
    void SetUp() override { causali(cinqueCausali); }
    // Two accounts: the open one, BANCA, and ALTRO.
    void dueConti() {
        // The account records go on file first, then their count, and only then is the table
        // loaded. The count and the deletion below reach movements under both accounts, so both
        // must be in the table.
        d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "BANCA", "Banca"), conto(2, "ALTRO", "Altro")});
        d.scriviConteggio("RecConti.con", 2);
        m.CaricaTabellaConti();
    }
    // Records come back in file order: record k on file is causale k+1 in m.TabCausali, whose
    // entries start at 1.
    std::vector<DatiCausale> suFile() const { return d.leggiRecords<DatiCausale>("Causali.CAP"); }
};

}  // namespace

// Both lines are 33 columns wide. The list line is the code in 6 columns, the description in 25, a
// blank, then DareAvere: 6+25+1+1 = 33. The choice line is the code in 6, "- ", then the
// description in 25: 6+2+25 = 33.
TEST_F(Causali, RigheAColonneFisse) {
    DatiCausale c = causale(1, "AB", "Bonifico", "A");
    EXPECT_EQ(RigaElencoCausali(c), QStringLiteral("AB    Bonifico                  A"));
    EXPECT_EQ(RigaElencoCausali(c).size(), 33);
    EXPECT_EQ(RigaElencoCausali(c).mid(6, 25).trimmed(), QStringLiteral("Bonifico")) << "read from column 7";
    EXPECT_EQ(RigaSceltaCausale(c), QStringLiteral("AB    - Bonifico                 "));
    EXPECT_EQ(RigaSceltaCausale(c).size(), 33);
    // Fields never assigned still keep the columns.
    DatiCausale vuota;
    // Fields left at their default render as blanks, not as zero characters, so the whole line is
    // 33 spaces.
    EXPECT_EQ(RigaElencoCausali(vuota), QString(33, QLatin1Char(' ')));
    // RigheSceltaCausali is indexed from 0, so value(2) is the third causale, whose code is "12".
    EXPECT_EQ(RigheElencoCausali(m).size(), 5);
    EXPECT_EQ(RigheSceltaCausali(m).value(2), QStringLiteral("12    - Giroconto                "));
}

TEST_F(Causali, MostraCausaleDaRiga) {
    // MostraCausale reads the code back from a list line and returns the causale's position from
    // 1, or 0 when no causale has that code. The line for cinqueCausali[2] gives 3.
    EXPECT_EQ(MostraCausale(m, RigaElencoCausali(cinqueCausali[2])), 3);
    // "1" must not be taken for "12", nor a line of no causale for anything.
    EXPECT_EQ(MostraCausale(m, RigaElencoCausali(cinqueCausali[0])), 1);
    EXPECT_EQ(MostraCausale(m, QStringLiteral("ZZ    Nessuna")), 0);
}

TEST_F(Causali, AggiuntaInCoda) {
    // Index 0 means no causale is selected, so the call adds one. It takes number NumCausali+1 =
    // 6, and memory and the count file both go to 6.
    EXPECT_EQ(ConfermaCausale(m, 0, "7", "Interessi", "A"), EsitoCausale::Aggiunta);
    EXPECT_EQ(m.NumCausali(), 6);
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 6);
    const auto f = suFile();
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[5].Numero, 6);
    // Codes are stored blank-padded to 5 characters: "7" becomes "7    ".
    EXPECT_EQ(f[5].Codice.testo(), QStringLiteral("7    "));
    EXPECT_EQ(f[5].Descrizione.trim(), QStringLiteral("Interessi"));
    EXPECT_EQ(f[5].DareAvere.testo(), QStringLiteral("A"));
    // A new causale is given Stato "N". Nothing passed to ConfermaCausale sets it.
    EXPECT_EQ(f[5].Stato.testo(), QStringLiteral("N"));
    EXPECT_EQ(f[5].Riservato3, Testo<10>()) << "reserved fields stay zero bytes";
    EXPECT_EQ(m.TabCausali[6], f[5]);
    EXPECT_TRUE(dialoghi.boxes.empty());
}

TEST_F(Causali, CodiceGiaPresenteRifiutato) {
    // Causale 3 of 5 has code 12; codes compare as they would be stored.
    struct Caso {
        const char *digitato;
        bool presente;
    } casi[] = {{"12", true}, {"12 ", true}, {"12   ", true}, {" 12", false}, {"1", true}, {"123", false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        // The table and the dialog record are reset on every case. A code that is absent gets
        // appended, which would otherwise change the table for the next case.
        causali(cinqueCausali);
        dialoghi.azzera();
        const QByteArray prima = d.leggiByte("Causali.CAP");
        const EsitoCausale e = ConfermaCausale(m, 0, QString::fromLatin1(c.digitato), "Altro", "D");
        if (!c.presente) {
            EXPECT_EQ(e, EsitoCausale::Aggiunta);
            continue;
        }
        EXPECT_EQ(e, EsitoCausale::CodicePresente);
        EXPECT_EQ(m.NumCausali(), 5);
        EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 5);
        EXPECT_EQ(d.leggiByte("Causali.CAP"), prima);
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Nr di causale già presente"));
        // A duplicate code is refused with a style-48 box titled ERRORE and no beep. Missing
        // fields, further down, beep first.
        EXPECT_EQ(dialoghi.boxes[0].stile, 48);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_EQ(dialoghi.beeps, 0);
    }
    // A code longer than the field is compared by its stored 5 characters.
    causali({causale(1, "ABCDE", "Lunga", "A")});
    EXPECT_EQ(ConfermaCausale(m, 0, "ABCDEF", "Altra", "A"), EsitoCausale::CodicePresente);
}

TEST_F(Causali, ArchivioPienoRifiutato) {
    std::vector<DatiCausale> cento;
    // The table is filled up to Limiti::Causali, with codes "1", "2" and so on as text.
    for (int i = 1; i <= Limiti::Causali; ++i) cento.push_back(causale(i, QByteArray::number(i).constData(), "c", "A"));
    causali(cento);
    const QByteArray prima = d.leggiByte("Causali.CAP");
    EXPECT_EQ(ConfermaCausale(m, 0, "NUOVA", "Nuova", "A"), EsitoCausale::ArchivioPieno);
    EXPECT_EQ(m.NumCausali(), Limiti::Causali);
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), Limiti::Causali);
    EXPECT_EQ(d.leggiByte("Causali.CAP"), prima);
    ASSERT_NE(dialoghi.ultimo(), nullptr);
    EXPECT_EQ(dialoghi.ultimo()->testo, QStringLiteral("Archivio causali pieno: non è possibile aggiungere altre causali."));
    EXPECT_EQ(dialoghi.ultimo()->stile, 48);
    EXPECT_EQ(dialoghi.ultimo()->titolo, QStringLiteral("ERRORE"));
    // A causale already there can still be changed.
    EXPECT_EQ(ConfermaCausale(m, 50, "50", "cambiata", "D"), EsitoCausale::Salvata);
    EXPECT_EQ(suFile()[49].Descrizione.trim(), QStringLiteral("cambiata"));
}

TEST_F(Causali, SalvataAlSuoPosto) {
    // Stato and Riservato3 get values that ConfermaCausale receives no argument for. This shows
    // that saving in place keeps them.
    DatiCausale c3 = cinqueCausali[2];
    c3.Stato = QStringLiteral("S");
    c3.Riservato3 = QStringLiteral("riservato");
    d.scriviRecords("Causali.CAP", std::vector<DatiCausale>{cinqueCausali[0], cinqueCausali[1], c3, cinqueCausali[3],
                                                            cinqueCausali[4]});
    m.CaricaTabellaCausali();
    const auto prima = suFile();
    // This guards that the list line of c3 leads back to index 3, the causale edited next.
    ASSERT_EQ(MostraCausale(m, RigaElencoCausali(c3)), 3);
    EXPECT_EQ(ConfermaCausale(m, 3, "13", "Giroconto interno", "D"), EsitoCausale::Salvata);
    EXPECT_EQ(m.NumCausali(), 5);
    const auto f = suFile();
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[2].Numero, 3);
    EXPECT_EQ(f[2].Codice.trim(), QStringLiteral("13"));
    EXPECT_EQ(f[2].Descrizione.trim(), QStringLiteral("Giroconto interno"));
    EXPECT_EQ(f[2].DareAvere.testo(), QStringLiteral("D"));
    EXPECT_EQ(f[2].Stato.testo(), QStringLiteral("S")) << "Stato and the reserved fields keep their value";
    EXPECT_EQ(f[2].Riservato3.trim(), QStringLiteral("riservato"));
    // The causali that were not edited are unchanged on file, field by field.
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(f[i], prima[i]) << i;

    // Its own code is no duplicate; another causale's code is.
    EXPECT_EQ(ConfermaCausale(m, MostraCausale(m, RigaElencoCausali(m.TabCausali[3])), "13", "Giroconto", "A"),
              EsitoCausale::Salvata);
    // Causale 3 was just saved with its own code, 13. Code "AB" belongs to causale 4, so the next
    // save must be refused, with no change to the file or to memory.
    const QByteArray file = d.leggiByte("Causali.CAP");
    EXPECT_EQ(ConfermaCausale(m, MostraCausale(m, RigaElencoCausali(m.TabCausali[3])), "AB", "Giroconto", "A"),
              EsitoCausale::CodicePresente);
    EXPECT_EQ(d.leggiByte("Causali.CAP"), file);
    EXPECT_EQ(m.TabCausali[3].Codice.trim(), QStringLiteral("13"));
}

TEST_F(Causali, CampiObbligatori) {
    struct Caso {
        const char *codice, *descrizione;
    } casi[] = {{"", "Descr"}, {"9", ""}, {"  ", "Descr"}, {"", ""}};
    const QByteArray prima = d.leggiByte("Causali.CAP");
    for (const Caso &c : casi) {
        SCOPED_TRACE(QString("%1|%2").arg(c.codice, c.descrizione).toStdString());
        dialoghi.azzera();
        // Index 2 is an existing causale, and editing it is refused the same way as adding one
        // would be.
        EXPECT_EQ(ConfermaCausale(m, 2, c.codice, c.descrizione, "A"), EsitoCausale::CampiMancanti);
        // eventi records the beep before the box text, so the beep comes first.
        EXPECT_EQ(dialoghi.eventi, QStringList({"beep", "Campo codice e descrizione obbligatori"}));
        EXPECT_EQ(dialoghi.boxes[0].stile, 48);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_EQ(m.NumCausali(), 5) << "the refusal stops before anything else";
    }
    EXPECT_EQ(d.leggiByte("Causali.CAP"), prima);
}

TEST_F(Causali, SceltaPerIlMovimento) {
    MovimentiFinta v;
    // The choice line is matched to a causale by its code. Code, description and DareAvere are
    // copied into the movement view.
    EXPECT_TRUE(ScegliCausaleMovimento(m, RigaSceltaCausale(cinqueCausali[3]), v));
    EXPECT_EQ(v.causaleTesto, QStringLiteral("AB"));
    EXPECT_EQ(v.descrCausale, QStringLiteral("Bonifico"));
    // The choice line carries no DareAvere, so "A" comes from the stored causale.
    EXPECT_EQ(v.dA, QStringLiteral("A"));
    // No line chosen, or a line of no causale: nothing is copied.
    MovimentiFinta nulla;
    EXPECT_FALSE(ScegliCausaleMovimento(m, QString(), nulla));
    EXPECT_FALSE(ScegliCausaleMovimento(m, QStringLiteral("ZZ    - Nessuna"), nulla));
    EXPECT_EQ(nulla.causaleTesto, QString());
    EXPECT_EQ(nulla.descrCausale, QString());
}

TEST_F(Causali, ConteggioSuTuttiIContiRimetteIlContoAperto) {
    dueConti();
    riporto("31/12/2023", 40);
    movimenti({{"01/03/2024", "AB", 100, "A"}, {"02/03/2024", " AB ", 20, "D"}, {"03/03/2024", "ab", 5, "D"},
               {"04/03/2024", "1", 7, "A"}});
    movimenti({{"05/03/2024", "AB", 9, "A"}, {"06/03/2024", "ABC", 1, "A"}}, "ALTRO");
    aperto();
    m.SaldoAdOggi = 12345;  // running balances that a recomputation must not touch
    m.SaldoTotale = 678;
    // These are movements 1 to 4 of the open account, taken before counting. Checks further down
    // compare them to show the count leaves the open account as it was.
    const auto tab = std::vector<DatiMovimento>(m.TabMovimenti.begin() + 1, m.TabMovimenti.begin() + 5);
    const QByteArray toc = d.leggiByte(codice + ".toc");

    EXPECT_EQ(MovimentiConCausale(m, "AB   "), 3) << "blanks are ignored on both sides, letter case is not";
    EXPECT_EQ(MovimentiConCausale(m, "1"), 1);
    EXPECT_EQ(MovimentiConCausale(m, "X"), 0);

    // The count walks every account, but afterwards the same account is open. Its movements,
    // riporti, balances and .toc file are as before.
    EXPECT_EQ(m.CodiceContoAttivo, codice);
    EXPECT_EQ(m.NumMovimenti, 4);
    EXPECT_TRUE(std::equal(tab.begin(), tab.end(), m.TabMovimenti.begin() + 1));
    EXPECT_EQ(m.TabRiporti[1].Importo, 40);
    EXPECT_EQ(m.SaldoAdOggi, 12345);
    EXPECT_EQ(m.SaldoTotale, 678);
    EXPECT_EQ(d.leggiByte(codice + ".toc"), toc);
}

TEST_F(Causali, CancellazioneRifiutataSeInUso) {
    dueConti();
    movimenti({{"01/03/2024", "AB", 100, "A"}, {"02/03/2024", "AB", 20, "D"}});
    movimenti({{"05/03/2024", "AB", 9, "A"}}, "ALTRO");
    aperto();
    const QByteArray prima = d.leggiByte("Causali.CAP");
    dialoghi.azzera();
    // Causale 4 ("AB") appears in three movements across BANCA and ALTRO. Deletion is refused with
    // the count in the message, and no confirmation is asked: only one box is shown.
    EXPECT_EQ(CancellaCausale(m, 4), EsitoCancellazione::InUso);
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("La causale che vuoi eliminare è presente in 3 movimenti, pertanto, "
                                                      "non è possibile la sua eliminazione."));
    EXPECT_EQ(dialoghi.boxes[0].stile, 0);
    EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("Corvalda"));
    EXPECT_EQ(m.NumCausali(), 5);
    EXPECT_EQ(d.leggiByte("Causali.CAP"), prima);
    EXPECT_EQ(m.CodiceContoAttivo, codice);
}

TEST_F(Causali, CancellazioneAnnullata) {
    dueConti();
    const QByteArray prima = d.leggiByte("Causali.CAP");
    // The confirmation box is answered with Cancel, so nothing is removed.
    dialoghi.rispondi(Risposta::Cancel);
    EXPECT_EQ(CancellaCausale(m, 2), EsitoCancellazione::Annullata);
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Attenzione la causale selezionata verrà cancellata il dato verrà "
                                                      "irrimediabilmente perso. Vuoi continuare ?"));
    // The confirmation uses style 305 and the title AVVERTIMENTO!, unlike the style-0 refusal box.
    EXPECT_EQ(dialoghi.boxes[0].stile, 305);
    EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("AVVERTIMENTO!"));
    EXPECT_EQ(m.NumCausali(), 5);
    EXPECT_EQ(d.leggiByte("Causali.CAP"), prima);
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 5);
}

TEST_F(Causali, CancellazioneConfermata) {
    dueConti();
    dialoghi.rispondi(Risposta::Ok);
    EXPECT_EQ(CancellaCausale(m, 2), EsitoCancellazione::Cancellata);
    EXPECT_EQ(m.NumCausali(), 4);
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 4);
    // Compaction moves records up but does not shorten the file. The old fifth record stays on
    // file past the count of 4.
    EXPECT_EQ(d.lunghezza("Causali.CAP"), 5 * DatiCausale::Lunghezza) << "the file keeps its length";
    const auto f = suFile();
    // After causale 2 ("Prelievo") goes, the rest are renumbered 1 to 4 in their old order.
    const char *codici[] = {"1", "12", "AB", "X"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f[k].Numero, k + 1);
        EXPECT_EQ(f[k].Codice.trim(), QString::fromLatin1(codici[k]));
        EXPECT_EQ(m.TabCausali[k + 1], f[k]) << "the table is read again";
    }
    EXPECT_EQ(RigheElencoCausali(m).filter(QStringLiteral("Prelievo")).size(), 0);
    // No causale chosen: nothing to delete, nothing asked.
    dialoghi.azzera();
    // Index 0 returns NessunaScelta before any box is shown.
    EXPECT_EQ(CancellaCausale(m, 0), EsitoCancellazione::NessunaScelta);
    EXPECT_TRUE(dialoghi.boxes.empty());
}
