// The open account: loading, balances (running and recomputed), movement operations, walks.
#include "archives/dateimporti.h"
#include "maintenance/archivio.h"
#include "support/contofixture.h"

#include <QDir>
#include <cmath>
#include <functional>
#include <map>
#include <limits>

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Five movements on 1–5 March 2024. The fields are date, causale, amount, side, document number
// and description, as the edit window shows for movement 3 further down. The "A" ones add 100 +
// 300 + 500 and the "D" ones take away 20 + 40, so a full recomputation of the five gives 840.
const std::vector<Mov> cinque = {
    {"01/03/2024", "1", 100, "A", "d1", "uno"},   {"02/03/2024", "2", 20, "D", "d2", "due"},
    {"03/03/2024", "1", 300, "A", "d3", "tre"},   {"04/03/2024", "2", 40, "D", "d4", "quattro"},
    {"05/03/2024", "1", 500, "A", "d5", "cinque"},
};

// Joins the gtest fixture to ContoFixture, so each test starts from that fixture's state and can
// use its helpers directly.
struct Conto : ::testing::Test, ContoFixture {
    // Returns references, so tests can clear or overwrite the main window's captions and the
    // movement window's fields and then check what the code under test wrote back.
    QMap<int, QString> &saldi() { return finestre.principaleF.saldi; }
    MovimentiFinta &form9() { return finestre.movimentiF; }
    // The movement window's "Conferma" for a new movement.
    void aggiungi(const Mov &mv) {
        // Passing true asks whether a new movement may be appended. The new movement takes the
        // next number after NumMovimenti. The recomputation afterwards refreshes the captions and
        // the balance record, as the window's own confirmation does.
        ASSERT_TRUE(m.MovimentiScrivibili(true));
        ASSERT_TRUE(m.AggiungiMovimento(m.CodiceContoAttivo, movimento(m.NumMovimenti + 1, mv)));
        m.RicalcolaSaldi(m.CodiceContoAttivo);
    }
    // The five movements, the account open and its list built.
    void apertoConCinque() {
        // The order matters: write the movement file, open the account, then build the decimal
        // list, because scegliMovimento picks from form9().elenco.
        movimenti(cinque);
        aperto();
        m.ElencoMovimentiDecimali();
    }
};

}  // namespace

// Opening with no files creates the three movement-side files empty. The balance file gets exactly
// one DatiSaldo record, and every caption shows zero.
TEST_F(Conto, ApertoSenzaFileCreaFileVuotiESaldiZero) {
    conti();
    aperto();
    for (const char *est : {".mor", ".moc", ".rip"}) {
        EXPECT_TRUE(d.esiste(codice + est)) << est;
        EXPECT_EQ(d.lunghezza(codice + est), 0) << est;
    }
    EXPECT_EQ(d.lunghezza(codice + ".toc"), DatiSaldo::Lunghezza);
    EXPECT_EQ(m.NumMovimenti, 0);
    EXPECT_EQ(saldi()[1], QStringLiteral("0,00"));
    EXPECT_EQ(saldi()[4], QStringLiteral("0,00"));
    EXPECT_EQ(finestre.principaleF.ultimaData.trimmed(), QString());
    EXPECT_EQ(m.SaldoAdOggi, 0);
}

// Balances follow the carry-forward with its sign changed, plus "A" and minus "D": -1500 + 2000 =
// 500 up to today, and 500 - 30 = 470 once the 16/03 movement is counted. The fixture's today is
// the 15th.
TEST_F(Conto, RiportoEFidoNeiSaldi) {
    conti("1.000,00");
    riporto("31/12/2023", 1500);
    movimenti({{"15/03/2024", "1", 2000.0, "A"}, {"16/03/2024", "1", 30.0, "D"}});
    aperto();
    EXPECT_EQ(saldi()[1], QStringLiteral("500,00"));
    EXPECT_EQ(saldi()[4], QStringLiteral("470,00")) << "a movement dated tomorrow counts in the total only";
    EXPECT_EQ(saldi()[5], QStringLiteral("1.500,00"));
    EXPECT_EQ(finestre.principaleF.ultimaData, QStringLiteral("16/03/2024"));
    const DatiSaldo s = saldoSuFile();
    EXPECT_DOUBLE_EQ(s.SaldoAdOggi, 500);
    EXPECT_DOUBLE_EQ(s.SaldoTotale, 470);
    EXPECT_EQ(s.DataUltimoMovimento.testo(), QStringLiteral("16/03/2024"));
}

// With only a carry-forward of -250 the balance is its opposite, 250, both today and in total, and
// no latest date is set.
TEST_F(Conto, SenzaMovimentiIlSaldoEIlRiportoCambiatoDiSegno) {
    conti();
    riporto("31/12/2023", -250);
    aperto();
    EXPECT_EQ(saldi()[1], QStringLiteral("250,00"));
    EXPECT_EQ(saldi()[4], QStringLiteral("250,00"));
    EXPECT_TRUE(m.DataUltimoMovimento.trim().isEmpty());
}

// A blank side subtracts like "D": -10 + 5 = -5.
TEST_F(Conto, LatoVuotoContaComeDare) {
    conti();
    movimenti({{"01/03/2024", "1", 10, " "}, {"01/03/2024", "1", 5, "A"}});
    aperto();
    EXPECT_EQ(saldi()[4], QStringLiteral("-5,00"));
}

TEST_F(Conto, SaldiProgressiviInteriERicalcolatiEsatti) {
    conti();
    aperto();
    // The running balances hold whole units, rounded half to even, so 2.5 is added as 2. The
    // caption and the file record show 2,00 here because they come from this running update.
    m.AggiornaSaldi(m.CodiceContoAttivo, "01/03/2024", int32_t(ArrotondaUnita(2.5)), "A");
    EXPECT_EQ(m.SaldoAdOggi, 2);
    EXPECT_EQ(m.SaldoTotale, 2);
    EXPECT_EQ(saldi()[1], QStringLiteral("2,00"));
    EXPECT_DOUBLE_EQ(saldoSuFile().SaldoAdOggi, 2);

    // Take out and put back: the running balances are as before, the captions untouched by the take-out.
    saldi().clear();
    // Taking the movement out touches only the running balances; the cleared captions stay empty.
    m.StornaMovimentoSaldi(m.CodiceContoAttivo, "01/03/2024", 2, "A");
    EXPECT_EQ(m.SaldoAdOggi, 0);
    EXPECT_TRUE(saldi().isEmpty());
    m.AggiornaSaldi(m.CodiceContoAttivo, "01/03/2024", 2, "A");
    EXPECT_EQ(m.SaldoAdOggi, 2);

    // The recomputation is exact and leaves the running balances alone.
    movimenti({{"01/03/2024", "1", 2.5, "A"}});
    // The recomputation works from the movements in cents, so the caption and the file read 2,50,
    // while m.SaldoAdOggi keeps the running 2.
    m.RicalcolaSaldi(m.CodiceContoAttivo);
    EXPECT_EQ(saldi()[1], QStringLiteral("2,50"));
    EXPECT_DOUBLE_EQ(saldoSuFile().SaldoAdOggi, 2.5);
    EXPECT_EQ(m.SaldoAdOggi, 2);

    // Tomorrow moves the total only.
    m.AggiornaSaldi(m.CodiceContoAttivo, "16/03/2024", 7, "D");
    EXPECT_EQ(m.SaldoAdOggi, 2);
    EXPECT_EQ(m.SaldoTotale, -5);
}

// Reopening seeds the running balances from the balance record on file, while the captions still
// come from the recomputation.
TEST_F(Conto, LaRiaperturaPartDaiSaldiProgressiviSalvati) {
    conti();
    movimenti({{"01/03/2024", "1", 100, "A"}});
    aperto();
    EXPECT_EQ(m.SaldoAdOggi, 0) << "no balance record yet: the running balances start at 0";
    // This writes 7 into the record on file. The second opening below must therefore yield 7, not
    // the 100 the movements add up to.
    m.AggiornaSaldi(m.CodiceContoAttivo, "01/03/2024", 7, "A");  // running record: 7, not what the movements say
    aperto();
    EXPECT_EQ(m.SaldoAdOggi, 7);
    EXPECT_EQ(saldi()[1], QStringLiteral("100,00")) << "the captions show the recomputation";
}

TEST_F(Conto, SenzaDidascalieLeDidascalieRestano) {
    conti();
    movimenti({{"01/03/2024", "1", 100, "A"}});
    aperto();
    saldi()[1] = "invariato";
    finestre.principaleF.ultimaData = "invariata";
    movimenti({{"01/03/2024", "1", 100, "A"}, {"02/03/2024", "1", 50, "A"}});
    // With Didascalie::Invariate the balance record is still rewritten (100 + 50 = 150), but the
    // caption and the latest date keep the text the test put there.
    m.RicalcolaSaldi(m.CodiceContoAttivo, Didascalie::Invariate);
    EXPECT_EQ(saldi()[1], QStringLiteral("invariato"));
    EXPECT_EQ(finestre.principaleF.ultimaData, QStringLiteral("invariata"));
    EXPECT_DOUBLE_EQ(saldoSuFile().SaldoTotale, 150);
}

// Compared as text, "31/01/2024" would sort after "01/02/2024"; the latest date must come from day
// numbers.
TEST_F(Conto, UltimaDataComeDataDiCalendario) {
    conti();
    movimenti({{"31/01/2024", "1", 1, "A"}, {"01/02/2024", "1", 1, "A"}, {"15/01/2024", "1", 1, "A"}});
    aperto();
    EXPECT_EQ(m.DataUltimoMovimento.trim(), QStringLiteral("01/02/2024"));
}

TEST_F(Conto, AggiuntaScriveRecordConteggioEContatore) {
    conti();
    causali({causale(1, "1", "Versamento", "A")});
    // The registration counter starts at 41 on file and must be loaded before any append. Each
    // append raises it by one and writes it back, so two appends leave 43.
    d.scriviConteggio("records.rer", 41);
    m.CaricaContatoreRegistrazioni();
    aperto();
    aggiungi({"10/03/2024", "1", 12.5, "A", "F1", "primo"});
    aggiungi({"11/03/2024", "1", 7.25, "D", "F2", "secondo"});
    EXPECT_EQ(conteggioSuFile(codice + ".mor"), 2);
    EXPECT_EQ(conteggioSuFile("records.rer"), 43);
    const auto file = movimentiSuFile();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[1].Numero, 2);
    EXPECT_DOUBLE_EQ(file[1].Importo, 7.25);
    // After an append the window offers the next movement number, 3. The caption reads 12,50 -
    // 7,25 = 5,25, while the running balance adds the rounded units 12 - 7 = 5.
    EXPECT_EQ(form9().nroper, QStringLiteral("3"));
    EXPECT_EQ(saldi()[1], QStringLiteral("5,25"));
    EXPECT_EQ(m.SaldoAdOggi, 12 - 7) << "running: 12,5 rounds to 12, 7,25 to 7";

    // Deleting does not lower the counter; the next append raises it again.
    form9().scegliMovimento(1);
    // A deletion needs the movement loaded for editing first, and a queued Ok answers its
    // confirmation question.
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    dialoghi.rispondi(Risposta::Ok);
    m.CancellaMovimento(m.CodiceContoAttivo, caricato);
    aggiungi({"12/03/2024", "1", 1, "A"});
    EXPECT_EQ(conteggioSuFile("records.rer"), 44);
}

TEST_F(Conto, CaricaPerModificaEStorna) {
    conti();
    causali({causale(1, "1", "Versamento", "A"), causale(2, "2", "Prelievo", "D")});
    apertoConCinque();
    // Loading a movement for editing fills every field of the window and takes it out of the
    // running balances. The causale description is padded to 25 characters and the document number
    // to 8.
    const int32_t prima = m.SaldoAdOggi;
    ASSERT_TRUE(form9().scegliMovimento(3));
    ASSERT_TRUE(m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato));
    EXPECT_EQ(caricato, 3);
    EXPECT_EQ(form9().nroper, QStringLiteral("3"));
    EXPECT_EQ(form9().dataoper, QStringLiteral("03/03/2024"));
    EXPECT_EQ(form9().causaleTesto, QStringLiteral("1"));
    EXPECT_EQ(form9().descrCausale, QStringLiteral("Versamento").leftJustified(25));
    EXPECT_EQ(form9().dA, QStringLiteral("A"));
    EXPECT_EQ(form9().importoTesto, QStringLiteral("300,00"));
    EXPECT_EQ(form9().nrDoc, QStringLiteral("d3      "));
    EXPECT_EQ(form9().descMovim, QStringLiteral("tre"));
    EXPECT_EQ(m.SaldoAdOggi, prima - 300);

    // Choosing another movement puts the first back before taking the second out.
    ASSERT_TRUE(form9().scegliMovimento(2));
    // Switching from movement 3 (A 300) to movement 2 (D 20) puts back 300 and removes -20, so the
    // balance ends at prima + 20.
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    EXPECT_EQ(m.SaldoAdOggi, prima + 20);
}

TEST_F(Conto, SalvaModificaConAltraData) {
    conti();
    causali({causale(1, "1", "Versamento", "A"), causale(2, "2", "Prelievo", "D")});
    apertoConCinque();
    const int32_t prima = m.SaldoAdOggi;
    form9().scegliMovimento(2);
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    // Movement 2 keeps its "D" side from the load, and "1.234,5" is read the Italian way as
    // 1234.5.
    form9().dataoper = "04/03/2024";
    form9().importoTesto = "1.234,5";
    form9().descMovim = "modificato";
    ASSERT_TRUE(m.ConfermaMovimento(m.CodiceContoAttivo, form9().digitato(), caricato).salvato);
    const auto file = movimentiSuFile();
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file[1].Numero, 2);
    EXPECT_EQ(file[1].Data.testo(), QStringLiteral("04/03/2024"));
    EXPECT_DOUBLE_EQ(file[1].Importo, 1234.5);
    EXPECT_EQ(file[1].Descrizione.trim(), QStringLiteral("modificato"));
    EXPECT_EQ(conteggioSuFile(codice + ".mor"), 5);
    // Newest first, the same day by number: the edited movement keeps its number in its new place.
    EXPECT_EQ(form9().elenco[1].mid(8, 15), QStringLiteral("04/03/2024 0002"));
    EXPECT_EQ(form9().elenco[2].mid(8, 15), QStringLiteral("04/03/2024 0004"));
    // After a successful save the window is reset: nothing loaded, today's date, an empty amount.
    EXPECT_EQ(caricato, 0);
    EXPECT_FALSE(form9().cancella);
    EXPECT_EQ(form9().dataoper, QStringLiteral("15/03/2024"));
    EXPECT_TRUE(form9().importoTesto.isEmpty());
    // The movement goes back in as D 1234.5, which rounds half to even to 1234.
    EXPECT_EQ(m.SaldoAdOggi, prima + 20 - 1234) << "back in with its new amount, rounded half to even";
}

// "Conferma" takes the period first: one that cannot exist stops it there with nothing changed; a
// good one stretches the list's start and the latest date to it even when the amount is missing.
TEST_F(Conto, ConfermaPrendePrimaIlPeriodo) {
    conti();
    apertoConCinque();
    const QString inizio = m.DataInizioElenco.testo(), ultima = m.DataUltimoMovimento.testo();
    form9().dataoper = "15/03/2024";
    form9().importoTesto.clear();
    form9().dalTesto = "31/04/2024";
    form9().alTesto = "01/01/2020";
    // "31/04/2024" cannot exist, so the check stops at the "Dal" field before it reaches the bad
    // "Al" or the missing amount.
    EXPECT_EQ(m.ConfermaMovimento(m.CodiceContoAttivo, form9().digitato(), caricato).errato, CampoMovimento::Dal);
    form9().dalTesto = "20/03/2024";
    form9().alTesto = "00/01/2020";
    // A day 00 in the "Al" date is refused in the same way. Neither refusal moves the list start
    // or the latest date.
    EXPECT_EQ(m.ConfermaMovimento(m.CodiceContoAttivo, form9().digitato(), caricato).errato, CampoMovimento::Al);
    EXPECT_EQ(m.DataInizioElenco.testo(), inizio);
    EXPECT_EQ(m.DataUltimoMovimento.testo(), ultima);

    form9().alTesto = "01/01/2020";
    finestre.principaleF.ultimaData.clear();
    dialoghi.azzera();
    // With both dates good, the missing amount is what fails. Yet the list start has already
    // become 01/01/2020, and the latest date and its caption have become 20/03/2024.
    EXPECT_EQ(m.ConfermaMovimento(m.CodiceContoAttivo, form9().digitato(), caricato).errato, CampoMovimento::Importo);
    ASSERT_NE(dialoghi.ultimo(), nullptr);
    EXPECT_EQ(dialoghi.ultimo()->testo, QStringLiteral("Campo Importo obbligatorio"));
    EXPECT_EQ(m.DataInizioElenco.testo(), QStringLiteral("01/01/2020"));
    EXPECT_EQ(m.DataUltimoMovimento.testo(), QStringLiteral("20/03/2024"));
    EXPECT_EQ(finestre.principaleF.ultimaData, QStringLiteral("20/03/2024"));
}

TEST_F(Conto, ImportoIlleggibileRifiutato) {
    conti();
    apertoConCinque();
    form9().scegliMovimento(1);
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    const QByteArray prima = d.leggiByte(codice + ".moc");
    // A lone comma reads as no number. The confirmation shows an error, leaves the .moc bytes as
    // they were, and keeps the movement loaded.
    form9().importoTesto = ",";
    EXPECT_FALSE(m.ConfermaMovimento(m.CodiceContoAttivo, form9().digitato(), caricato).salvato);
    ASSERT_NE(dialoghi.ultimo(), nullptr);
    EXPECT_EQ(dialoghi.ultimo()->titolo, QStringLiteral("ERRORE"));
    EXPECT_EQ(d.leggiByte(codice + ".moc"), prima);
    EXPECT_EQ(caricato, 1) << "still loaded, so the user can mend the amount";
}

TEST_F(Conto, CancellaIlTerzoDiCinque) {
    conti();
    apertoConCinque();
    const int32_t prima = m.SaldoAdOggi;
    form9().scegliMovimento(3);
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(m.CancellaMovimento(m.CodiceContoAttivo, caricato));
    // The question's text, style and title are checked exactly as shown to the user.
    const auto &box = dialoghi.boxes.back();
    EXPECT_EQ(box.testo, QStringLiteral("Attenzione il movimento selezionato verrà cancellato, ...Vuoi Continuare?"));
    EXPECT_EQ(box.stile, 305);
    EXPECT_EQ(box.titolo, QStringLiteral("AVVERTIMENTO!"));
    const auto file = movimentiSuFile();
    // Compaction shifts movements 4 and 5 down one place. The last slot keeps a copy of "cinque"
    // numbered 5, and only the count on file drops to 4.
    ASSERT_EQ(file.size(), 5u) << "the file keeps its length";
    const char *descr[] = {"uno", "due", "quattro", "cinque", "cinque"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(file[i].Descrizione.trim(), QString(descr[i])) << i;
        EXPECT_EQ(file[i].Numero, i < 4 ? i + 1 : 5) << i;
    }
    EXPECT_EQ(conteggioSuFile(codice + ".mor"), 4);
    EXPECT_EQ(m.NumMovimenti, 4);
    EXPECT_EQ(m.SaldoAdOggi, prima - 300) << "the deleted movement stays out";
    EXPECT_DOUBLE_EQ(saldoSuFile().SaldoAdOggi, prima - 300);
    // The footer line carries the recomputed balance in whole units: 840 - 300 = 540,
    // right-justified to 12 characters.
    EXPECT_EQ(form9().elenco.last(), QStringLiteral("999999      Saldo       ") + QStringLiteral("540").rightJustified(12) +
                                         QStringLiteral(" Nr. Movimenti: 4"))
        << "rebuilt in whole units";
    EXPECT_EQ(caricato, 0);
}

// Opening reads the movement file once and the list built right after uses that reading: its lines
// are those of a list that reads the file again. A deletion reads the compacted file back once. A
// reading that failed is tried again by the balances and by the list, as a second reading always was.
TEST_F(Conto, IMovimentiLettiUnaVolta) {
    conti();
    movimenti(cinque);
    // The read counter is keyed by the lowercased file name.
    const QString moc = codice.toLower() + ".moc";
    file.letture.clear();
    aperto();
    // Rilettura::NonServe lets the list reuse the reading made by the opening, so the file is read
    // once. The 11 lines are 5 movements plus 6 footer lines, and the plain call reads the file
    // again to build the same lines.
    m.ElencoMovimentiDecimali(Rilettura::NonServe);
    EXPECT_EQ(file.letture[moc], 1);
    const QStringList righe = form9().elenco;
    ASSERT_EQ(righe.size(), 5 + 6);
    m.ElencoMovimentiDecimali();
    EXPECT_EQ(file.letture[moc], 2);
    EXPECT_EQ(form9().elenco, righe);

    file.letture.clear();
    form9().scegliMovimento(3);
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    dialoghi.rispondi(Risposta::Ok);
    ASSERT_TRUE(m.CancellaMovimento(m.CodiceContoAttivo, caricato));
    // A deletion reads the file three times, and the list it rebuilds matches one built afresh in
    // whole units.
    EXPECT_EQ(file.letture[moc], 3) << "the compaction's, the update's copy of the bytes it replaces, one after it";
    const QStringList dopo = form9().elenco;
    m.ElencoMovimentiInteri();
    EXPECT_EQ(form9().elenco, dopo);

    file.letture.clear();
    // While reads of ".moc" fail, opening leaves MovimentiNonLetti set after the balances have
    // tried a second time. Once reads work again, even a NonServe list reads the file, because
    // there is no good reading to reuse.
    file.falliscoSu = ".moc";
    aperto();
    EXPECT_TRUE(m.MovimentiNonLetti);
    EXPECT_EQ(file.letture[moc], 2);
    file.falliscoSu.clear();
    m.ElencoMovimentiDecimali(Rilettura::NonServe);
    EXPECT_EQ(file.letture[moc], 3);
}

TEST_F(Conto, CancellaLUnicoEAnnulla) {
    conti();
    movimenti({{"01/03/2024", "1", 100, "A"}});
    aperto();
    m.ElencoMovimentiDecimali();
    const QByteArray moc = d.leggiByte(codice + ".moc"), mor = d.leggiByte(codice + ".mor");
    const int32_t prima = m.SaldoAdOggi;
    form9().scegliMovimento(1);
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    EXPECT_EQ(m.SaldoAdOggi, prima - 100);
    // Answering Cancel refuses the deletion. Both files stay byte for byte the same, the movement
    // returns to the running balances, and the window is cleared.
    dialoghi.rispondi(Risposta::Cancel);
    EXPECT_FALSE(m.CancellaMovimento(m.CodiceContoAttivo, caricato));
    EXPECT_EQ(d.leggiByte(codice + ".moc"), moc);
    EXPECT_EQ(d.leggiByte(codice + ".mor"), mor);
    EXPECT_EQ(m.SaldoAdOggi, prima) << "back in the balances";
    EXPECT_TRUE(form9().descMovim.isEmpty());

    form9().scegliMovimento(1);
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(m.CancellaMovimento(m.CodiceContoAttivo, caricato));
    // Deleting the only movement leaves a count of 0 and a list made of the six footer lines
    // alone.
    EXPECT_EQ(conteggioSuFile(codice + ".mor"), 0);
    EXPECT_EQ(form9().elenco.size(), 6) << "footer lines alone";
    EXPECT_EQ(m.SaldoAdOggi, prima - 100);
}

TEST_F(Conto, CancellazioneFallitaNonPerdeNulla) {
    conti();
    apertoConCinque();
    const QByteArray moc = d.leggiByte(codice + ".moc");
    const int32_t prima = m.SaldoAdOggi;
    form9().scegliMovimento(2);
    m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato);
    dialoghi.rispondi(Risposta::Ok);
    // When the count cannot be written, the deletion reports an error and leaves the .moc bytes,
    // NumMovimenti and the running balances as they were before the load.
    file.falliscoSu = codice + ".mor";  // the count cannot be written
    EXPECT_FALSE(m.CancellaMovimento(m.CodiceContoAttivo, caricato));
    file.falliscoSu.clear();
    EXPECT_EQ(d.leggiByte(codice + ".moc"), moc);
    EXPECT_EQ(m.NumMovimenti, 5);
    EXPECT_EQ(m.SaldoAdOggi, prima) << "the movement is still there, so it is back in the balances";
    EXPECT_EQ(dialoghi.ultimo()->titolo, QStringLiteral("ERRORE"));
}

TEST_F(Conto, TroppiMovimentiSoloInLettura) {
    conti();
    movimenti({{"01/03/2024", "1", 1, "A"}});
    // A count above Limiti::Movimenti is clamped in memory, and the opening warns once. The "true"
    // query adds exactly one more box, and the count on file stays 12000.
    d.scriviConteggio(codice + ".mor", 12000);
    aperto();
    EXPECT_EQ(m.NumMovimenti, Limiti::Movimenti);
    ASSERT_FALSE(dialoghi.boxes.empty());
    dialoghi.azzera();
    EXPECT_FALSE(m.MovimentiScrivibili(true));
    EXPECT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(conteggioSuFile(codice + ".mor"), 12000) << "nothing rewrote the count";

    // A second, independent fixture with exactly Limiti::Movimenti: opening stays silent, and with
    // false the movements stay writable. With true an append is refused because the table has no
    // free slot.
    ContoFixture pieno;
    pieno.conti();
    pieno.d.scriviConteggio(pieno.codice + ".mor", Limiti::Movimenti);
    pieno.aperto();
    EXPECT_TRUE(pieno.dialoghi.boxes.empty());
    EXPECT_TRUE(pieno.m.MovimentiScrivibili(false));
    EXPECT_FALSE(pieno.m.MovimentiScrivibili(true)) << "the table is full";
}

TEST_F(Conto, IlGiroSuTuttiIContiRimetteIlContoAperto) {
    conti();
    riporto("31/12/2023", 40);
    movimenti(cinque);
    riporto("31/12/2022", 999, "ALTRO");
    movimenti({{"01/01/2024", "9", 77, "D"}}, "ALTRO");
    aperto();
    const QByteArray toc = d.leggiByte(codice + ".toc");
    // TabMovimenti is used from index 1, so entries 1–5 hold the five movements.
    const auto tab = std::vector<DatiMovimento>(m.TabMovimenti.begin() + 1, m.TabMovimenti.begin() + 6);
    {
        // The guard lets RendiCorrente load another account inside the block. When the block ends,
        // the open account's code, count, tables and untouched balance file are back.
        RipristinoContoAperto ripristino(m);
        m.RendiCorrente("ALTRO");
        EXPECT_EQ(m.NumMovimenti, 1);
        EXPECT_EQ(m.TabRiporti[1].Importo, 999);
    }
    EXPECT_EQ(m.CodiceContoAttivo, codice);
    EXPECT_EQ(m.NumMovimenti, 5);
    EXPECT_EQ(m.TabRiporti[1].Importo, 40);
    EXPECT_TRUE(std::equal(tab.begin(), tab.end(), m.TabMovimenti.begin() + 1));
    EXPECT_EQ(d.leggiByte(codice + ".toc"), toc);

    // A walk with no account open leaves no file named by an empty code.
    m.ChiudiConto();
    {
        RipristinoContoAperto ripristino(m);
        m.RendiCorrente("ALTRO");
    }
    EXPECT_TRUE(m.CodiceContoAttivo.isEmpty());
    EXPECT_FALSE(d.esiste(".mor"));
    EXPECT_FALSE(d.esiste(".toc"));
}

TEST_F(Conto, ChiudiConto) {
    conti("1.000,00");
    apertoConCinque();
    // Closing clears captions 1, 2, 4 and 5, the latest date, the maintenance flag and the account
    // state, and counts one scaricamento on each call, even when nothing is open.
    finestre.principaleF.manutenzione = true;
    m.MovimentiAperti = 1;
    m.ChiudiConto();
    EXPECT_EQ(finestre.scaricamenti, 1);
    for (int i : {1, 2, 4, 5}) EXPECT_TRUE(saldi()[i].isEmpty()) << i;
    EXPECT_TRUE(finestre.principaleF.ultimaData.isEmpty());
    EXPECT_FALSE(finestre.principaleF.manutenzione);
    EXPECT_TRUE(m.CodiceContoAttivo.isEmpty());
    EXPECT_EQ(m.PosConto, 0);
    EXPECT_EQ(m.RigaRiporto, 0);
    EXPECT_EQ(m.MovimentiAperti, 0);
    m.ChiudiConto();  // nothing open: only the captions and the state again
    EXPECT_EQ(finestre.scaricamenti, 2);
}

TEST_F(Conto, ImportiNonNumericiContanoZero) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    conti();
    causali({causale(1, "1", "Versamento", "A")});
    // NaN and the infinities stand in the movement amounts and in the balance record. Each such
    // amount must count as 0: 100 - 30 = 70.
    movimenti({{"01/03/2024", "1", 100, "A"},
               {"02/03/2024", "1", std::nan(""), "A"},
               {"03/03/2024", "1", 30, "D"},
               {"04/03/2024", "1", Inf, "A"},
               {"05/03/2024", "1", -Inf, "D"}});
    DatiSaldo rovinato;
    rovinato.SaldoAdOggi = std::nan("");
    rovinato.SaldoTotale = Inf;
    d.scriviRecords(codice + ".toc", std::vector<DatiSaldo>{rovinato});
    aperto();
    // The opening shows one box naming movements 2, 4 and 5, and the running balances come out as
    // 0 instead of overflowing from the corrupt record.
    ASSERT_EQ(dialoghi.boxes.size(), 1u) << "one box, and no overflow of the running balances";
    EXPECT_EQ(dialoghi.boxes[0].testo,
              QStringLiteral("Il conto contiene importi non validi nei movimenti n. 2, 4, 5: sono considerati 0."));
    EXPECT_EQ(dialoghi.boxes[0].stile, Stile::Esclamativo);
    EXPECT_EQ(m.SaldoAdOggi, 0);
    EXPECT_EQ(m.SaldoTotale, 0);

    QStringList mostrato;
    m.ElencoMovimentiInteri();
    mostrato << form9().elenco;
    m.ElencoMovimentiPeriodo();
    mostrato << form9().elenco;
    m.ElencoMovimentiDecimali();
    mostrato << form9().elenco << saldi().values() << finestre.principaleF.ultimaData;
    // None of the three lists, the captions or the latest date may show "nan" or "inf" text.
    for (const QString &t : mostrato) {
        EXPECT_FALSE(t.contains("nan", Qt::CaseInsensitive)) << t.toStdString();
        EXPECT_FALSE(t.contains("inf", Qt::CaseInsensitive)) << t.toStdString();
    }
    EXPECT_TRUE(form9().elenco.last().endsWith(QStringLiteral(" 70,00 Nr. Movimenti: 5"))) << form9().elenco.last().toStdString();
    EXPECT_EQ(saldi()[4], QStringLiteral("70,00"));
    const DatiSaldo s = saldoSuFile();
    EXPECT_DOUBLE_EQ(s.SaldoAdOggi, 70);
    EXPECT_DOUBLE_EQ(s.SaldoTotale, 70);

    // A walk reads the same zeros and says nothing.
    dialoghi.azzera();
    {
        // Walking onto the same account reloads it, and the same zero is read without a second
        // warning.
        RipristinoContoAperto ripristino(m);
        m.RendiCorrente(codice);
        EXPECT_EQ(m.TabMovimenti[2].Importo, 0.0);
    }
    EXPECT_TRUE(dialoghi.boxes.empty());
    EXPECT_TRUE(std::isfinite(saldoSuFile().SaldoTotale));
}

namespace {

// Memory holds "ALTRO", one of whose movements is loaded for editing; "BANCA" has files of its own.
struct DueConti : ContoFixture {
    // ALTRO is set current by position and code and then loaded. Its second movement has a
    // two-digit year. Movement 1 is loaded for editing, and the third list line is left selected.
    DueConti() {
        conti();
        movimenti(cinque);
        // A short year, so that a reorder would have something to rewrite.
        movimenti({{"01/03/2024", "1", 70, "A"}, {"02/03/24", "2", 9, "D"}, {"03/03/2024", "1", 11, "A"}}, "ALTRO");
        m.PosConto = 1;
        m.CodiceContoAttivo = QStringLiteral("ALTRO");
        m.CaricaDatiConto();
        m.ElencoMovimentiDecimali();
        finestre.movimentiF.scegliMovimento(1);
        m.CaricaMovimentoModifica(QStringLiteral("ALTRO"), caricato);
        finestre.movimentiF.scegliMovimento(3);
    }
    // Takes every file in the fixture folder, hidden ones included, name to bytes, so a
    // whole-folder comparison catches any write.
    std::map<QString, QByteArray> cartella() const {
        std::map<QString, QByteArray> r;
        for (const QString &n : QDir(d.percorso()).entryList(QDir::Files | QDir::Hidden)) r[n] = d.leggiByte(n);
        return r;
    }
};

}  // namespace

// A write names its account: one that is not the account in memory is refused, whatever the
// routine, and neither that account's files nor memory's own change.
TEST(ContoInMemoria, UnaScritturaPerUnAltroContoNonCambiaNulla) {
    const QString banca = QStringLiteral("BANCA");
    struct Caso {
        const char *nome;
        bool nuovo;  // with no movement loaded for editing
        std::function<void(DueConti &)> scrivi;
    };
    // Each case runs one routine on the account named "BANCA" while "ALTRO" is in memory.
    const Caso casi[] = {
        {"aggiunta", true, [&](DueConti &f) { f.m.AggiungiMovimento(banca, movimento(0, {"10/03/2024", "1", 5, "A"})); }},
        {"conferma di un nuovo movimento", true,
         [&](DueConti &f) { f.m.ConfermaMovimento(banca, f.finestre.movimentiF.digitato(), f.caricato); }},
        {"conferma di una modifica", false,
         [&](DueConti &f) { f.m.ConfermaMovimento(banca, f.finestre.movimentiF.digitato(), f.caricato); }},
        {"modifica salvata", false,
         [&](DueConti &f) { f.m.SalvaMovimentoModificato(banca, 1, movimento(0, {"10/03/2024", "1", 5, "A"})); }},
        {"cancellazione", false, [&](DueConti &f) { f.m.CancellaMovimento(banca, f.caricato); }},
        {"caricamento per modifica", false, [&](DueConti &f) { f.m.CaricaMovimentoModifica(banca, f.caricato); }},
        {"saldi progressivi", false, [&](DueConti &f) { f.m.AggiornaSaldi(banca, "01/03/2024", 70, "A"); }},
        {"storno", false, [&](DueConti &f) { f.m.StornaMovimentoSaldi(banca, "01/03/2024", 11, "A"); }},
        {"ricalcolo", false, [&](DueConti &f) { f.m.RicalcolaSaldi(banca); }},
        {"riordino", false, [&](DueConti &f) { RiordinaArchivio(f.m, banca); }},
        {"cancella movimenti", false, [&](DueConti &f) { CancellaMovimenti(f.m, banca); }},
    };
    for (const auto &[caso, nuovo, scrivi] : casi) {
        DueConti f;
        // These cases run with no movement loaded, so the confirmation is treated as a new
        // movement.
        if (nuovo) f.caricato = 0;
        // Two Ok answers are queued, so any question the routine raises is accepted and cannot be
        // why nothing changes.
        f.dialoghi.rispondi(Risposta::Ok);
        f.dialoghi.rispondi(Risposta::Ok);
        const auto prima = f.cartella();
        const int32_t adOggi = f.m.SaldoAdOggi, totale = f.m.SaldoTotale;
        const int16_t n = f.m.NumMovimenti;
        const int pos = f.caricato;
        // Old boxes are dropped so ultimo() can only be the routine's own message. For every case
        // that message must be TestoMovimentiNonLetti.
        f.dialoghi.boxes.clear();
        scrivi(f);
        EXPECT_EQ(f.cartella(), prima) << caso;
        EXPECT_EQ(f.m.CodiceContoAttivo, QStringLiteral("ALTRO")) << caso;
        EXPECT_EQ(f.m.NumMovimenti, n) << caso;
        EXPECT_EQ(f.caricato, pos) << caso;
        EXPECT_EQ(f.m.SaldoAdOggi, adOggi) << caso;
        EXPECT_EQ(f.m.SaldoTotale, totale) << caso;
        EXPECT_EQ(f.dialoghi.ultimo() ? f.dialoghi.ultimo()->testo : QString(), TestoMovimentiNonLetti) << caso;
    }
}
