// The accounts window, driven with keys and clicks.
#include "archives/conti.h"
#include "entry/form2.h"
#include "support/programmafixture.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMenu>
#include <QAction>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Starts the program and shows the accounts window modeless, so the tests can drive it without a
// modal loop. The tests rely on the starting data holding two accounts, C1 and C2, with a count of
// 2 in RecConti.con.
struct Conti : ::testing::Test, ProgrammaFixture {
    Form2 *f = nullptr;
    void SetUp() override {
        avvia();
        f = &p->form2();
        f->show();  // modeless here, so the test can drive it
        // Runs the events left pending by show before the test starts typing or clicking.
        QApplication::processEvents();
    }
    // Only hides the window. Tests whose "Esci" destroyed it point f at a new one first.
    void TearDown() override { f->hide(); }
    // The accounts list's lines, in the order shown.
    QStringList lista() const {
        QStringList r;
        for (int i = 0; i < f->listaconti->count(); ++i) r << f->listaconti->item(i)->text();
        return r;
    }
    // The lines of the main window's account selector.
    QStringList selettore() const {
        QStringList r;
        for (int i = 0; i < mdi->Combo1->count(); ++i) r << mdi->Combo1->itemText(i);
        return r;
    }
    // Fills the code, picks the first category, fills the name and presses OK. The first category
    // is "Banche", as the check on the saved record shows.
    void nuovo(const QString &codice, const QString &nome) {
        f->CodConto->setText(codice);
        f->Combo1->setCurrentIndex(0);
        f->NomeConto->setText(nome);
        f->ok->click();
    }
    // The records of Conti.con, decoded in file order.
    std::vector<DatiConto> suFile() const { return recordDi<DatiConto>(CartellaTemp::leggi(dati + "Conti.con")); }
};

}  // namespace

TEST_F(Conti, AggiuntaEDoppioni) {
    // The recorder is cleared before each step, so the counts and boxes refer to that step only.
    // An empty code gives a beep first, then the box.
    dialoghi.azzera();
    f->ok->click();
    ASSERT_EQ(dialoghi.eventi, (QStringList{"beep", "Nr. di conto obbligatorio"}));
    EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));

    dialoghi.azzera();
    // With a trailing blank the code still matches the existing C1, so nothing is written. Unlike
    // the empty code, this refusal has no beep.
    nuovo("C1 ", "doppione");
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_TRUE(dialoghi.boxes[0].testo.startsWith("Si è inserito un numero di conto già esistente"));
    EXPECT_EQ(dialoghi.beeps, 0);
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 2);

    // Files are found under any spelling: "c1" would share the files of "C1".
    dialoghi.azzera();
    nuovo("c1", "Minuscolo");
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Si è inserito un numero di conto già esistente, i dati inseriti "
                                                      "non possono essere salvati. Cambiare il nr. di conto e riprovare."));
    // After the refusal the code field is emptied, ready for a new code.
    EXPECT_TRUE(f->CodConto->text().isEmpty());
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 2);

    dialoghi.azzera();
    // A new code is saved as the third record, numbered 3, with the chosen category's group. Its
    // line shows the code left-aligned in 11 characters, then the name, both in the list and in
    // the selector.
    nuovo("c3", "Minuscolo");
    EXPECT_TRUE(dialoghi.boxes.empty());
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 3);
    const auto conti = suFile();
    ASSERT_EQ(conti.size(), 3u);
    EXPECT_EQ(conti[2].Codice.trim(), QStringLiteral("c3"));
    EXPECT_EQ(conti[2].Categoria.trim(), QStringLiteral("Banche"));
    EXPECT_EQ(conti[2].Gruppo.trim(), QStringLiteral("Liquidità"));
    EXPECT_EQ(conti[2].Numero, 3);
    const QString riga = QStringLiteral("c3         Minuscolo");
    EXPECT_TRUE(lista().contains(riga));
    EXPECT_TRUE(selettore().contains(riga));
    // Compares the list with a sorted copy of itself, so the new line must have gone to its sorted
    // place.
    EXPECT_EQ(lista(), [&] { QStringList s = lista(); s.sort(); return s; }()) << "kept sorted";
    EXPECT_TRUE(f->CodConto->text().isEmpty());
    EXPECT_EQ(f->Combo1->currentText().trimmed(), QStringLiteral("Banche")) << "the category stays chosen";
}

TEST_F(Conti, CodiceCheNominaAltriFileRifiutato) {
    dialoghi.azzera();
    // A code that reaches outside the data folder is refused with a beep and a box. The count
    // stays at 2 and the code field is emptied.
    nuovo("../x", "fuori");
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.eventi.first(), QStringLiteral("beep"));
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 2);
    EXPECT_TRUE(f->CodConto->text().isEmpty());
}

// "Bak" is the name of the closing's copies: an account under it would take them for its ledger.
TEST_F(Conti, CodiceDelleCopieDiChiusuraRifiutato) {
    // Each spelling is typed key by key, so it goes through the field's key handling as a user's
    // typing would. After the refusal, focus must be back on the code field.
    for (const char *codice : {"Bak", "BAK", "bak"}) {
        SCOPED_TRACE(codice);
        dialoghi.azzera();
        f->CodConto->setFocus();
        QTest::keyClicks(f->CodConto, codice);
        f->Combo1->setCurrentIndex(0);
        QTest::keyClicks(f->NomeConto, "Copie");
        f->ok->click();
        ASSERT_EQ(dialoghi.eventi.size(), 2);
        EXPECT_EQ(dialoghi.eventi[0], QStringLiteral("beep"));
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo,
                  QStringLiteral("Il nr. di conto \"%1\" è riservato: i suoi file avrebbero gli stessi nomi delle copie "
                                 "della chiusura periodica. Scegliere un altro nr. di conto.")
                      .arg(codice));
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_TRUE(f->CodConto->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), f->CodConto);
        EXPECT_EQ(conteggioSuFile("RecConti.con"), 2);
        // (?i) makes the pattern ignore case, so no line may begin with any spelling of the
        // reserved code.
        EXPECT_FALSE(lista().contains(QRegularExpression("^(?i)bak ")));
        EXPECT_TRUE(QDir(dati).entryList({"bak.*"}, QDir::Files).isEmpty());
        // keyClicks adds to what the field holds, so the name is cleared before the next spelling
        // is typed.
        f->NomeConto->clear();
    }
    // A code that only begins with it names files of its own.
    dialoghi.azzera();
    nuovo("Bak1", "Non una copia");
    EXPECT_TRUE(dialoghi.boxes.empty());
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 3);
}

TEST_F(Conti, CategoriaObbligatoriaSenzaBeep) {
    f->CodConto->setText("N1");
    // Index −1 leaves no category chosen. The refusal comes as a box only, with no beep, unlike
    // the empty code.
    f->Combo1->setCurrentIndex(-1);
    dialoghi.azzera();
    f->ok->click();
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Campo Tipo conto obbligatorio, selezionare un tipo e riprovare."));
    EXPECT_EQ(dialoghi.beeps, 0);
}

TEST_F(Conti, TastiDeiCampi) {
    dialoghi.azzera();
    // Each letter is refused with a beep and left out: "1a2" leaves "12", and "15x00" gives the
    // second beep.
    QTest::keyClicks(f->CapBanca, "1a2");
    QTest::keyClicks(f->Fido, "15x00");
    EXPECT_EQ(dialoghi.beeps, 2);
    EXPECT_EQ(f->CapBanca->text(), QStringLiteral("12"));
    // The editing keys pass the filter: Ctrl+A, then what is typed replaces the whole.
    QTest::keyClick(f->CapBanca, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->CapBanca, "45");
    EXPECT_EQ(f->CapBanca->text(), QStringLiteral("45"));
    EXPECT_EQ(dialoghi.beeps, 2);
    // Leaving the field formats the credit line: 1500 becomes "1.500,00", with dots for thousands
    // and a comma before two decimals.
    f->Fido->setFocus();
    f->ProvBanca->setFocus();
    EXPECT_EQ(f->Fido->text(), QStringLiteral("1.500,00"));
    QTest::keyClicks(f->ProvBanca, "t");
    f->NomeConto->setFocus();
    EXPECT_EQ(f->ProvBanca->text(), QStringLiteral("T"));
    // An emptied postal-code field becomes "0" when focus leaves it.
    f->CapBanca->clear();
    f->LocBanca->setFocus();
    EXPECT_EQ(f->CapBanca->text(), QStringLiteral("0"));
    // Full fields move on; Enter moves on from the name.
    f->CodConto->setFocus();
    // Ten characters fill the code field, and the focus moves by itself to the category box.
    QTest::keyClicks(f->CodConto, "ABCDEFGHIJ");
    EXPECT_EQ(QApplication::focusWidget(), f->Combo1);
    f->NomeConto->setFocus();
    QTest::keyClick(f->NomeConto, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->IndBanca);
}

TEST_F(Conti, MostraESalvaAlSuoPosto) {
    QListWidget *l = f->listaconti;
    const int riga = int(lista().indexOf(QRegularExpression("^C2 .*")));
    ASSERT_GE(riga, 0);
    // Emitting the signal stands in for a double-click. Choosing C2 locks its code, enables
    // deletion and records account number 2.
    emit l->itemDoubleClicked(l->item(riga));
    EXPECT_FALSE(f->CodConto->isEnabled());
    EXPECT_TRUE(f->del->isEnabled());
    EXPECT_EQ(f->contoScelto(), 2);
    EXPECT_EQ(f->NomeConto->text(), QStringLiteral("Cassa"));
    f->NomeConto->setText("Cassa contanti");
    // Saving a chosen account rewrites its own record, the second one, without adding any. Its
    // line stays at the same row, padded to 56 characters, and the window returns to the state for
    // a new account.
    f->ok->click();
    EXPECT_EQ(suFile()[1].Nome.trim(), QStringLiteral("Cassa contanti"));
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 2);
    EXPECT_EQ(lista()[riga], QStringLiteral("C2         Cassa contanti").leftJustified(56));
    EXPECT_TRUE(f->CodConto->isEnabled());
    EXPECT_FALSE(f->del->isEnabled());
    EXPECT_EQ(f->contoScelto(), 0);
}

TEST_F(Conti, CancellazioneConfermataAnnullataRifiutata) {
    QListWidget *l = f->listaconti;
    auto scegliC2 = [&] { emit l->itemDoubleClicked(l->item(int(lista().indexOf(QRegularExpression("^C2 .*"))))); };
    scegliC2();
    // With Cancel as the answer, nothing is deleted, but the choice is dropped: the name is
    // emptied and deletion is disabled again.
    dialoghi.rispondi(Risposta::Cancel);
    f->del->click();
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 2);
    EXPECT_FALSE(f->del->isEnabled());
    EXPECT_TRUE(f->NomeConto->text().isEmpty());

    // The account whose line the selector shows cannot go.
    mdi->selezionaContoSenzaAprire("C2");
    scegliC2();
    dialoghi.azzera();
    dialoghi.rispondi(Risposta::Ok);
    f->del->click();
    ASSERT_EQ(dialoghi.boxes.size(), 2u);
    EXPECT_EQ(dialoghi.boxes[1].testo,
              QStringLiteral("Non si può cancellare il conto sul quale si lavora, devi prima chiudere il conto"));
    EXPECT_EQ(dialoghi.boxes[1].titolo, QStringLiteral("attenzione"));
    EXPECT_EQ(dialoghi.boxes[1].stile, 0);
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 2);

    // The selector is cleared so the deletion can go ahead. C2 is given a ledger file copied from
    // C1's, so the test can see that deletion removes C2's file and leaves C1's.
    mdi->Combo1->setCurrentIndex(-1);
    QFile::copy(dati + "C1.moc", dati + "C2.moc");
    scegliC2();
    dialoghi.azzera();
    dialoghi.rispondi(Risposta::Ok);
    f->del->click();
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Attenzione il conto selezionato verrà cancellato tutti i dati "
                                                      "verranno irrimediabilmente persi. Vuoi continuare ?"));
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 1);
    EXPECT_FALSE(QFile::exists(dati + "C2.moc"));
    EXPECT_TRUE(QFile::exists(dati + "C1.moc"));
    EXPECT_EQ(lista().size(), 1);
    EXPECT_EQ(selettore().size(), 1);
}

TEST_F(Conti, GestioneContoChiudeIlContoAperto) {
    // The account C1 is opened first. The timer's callback runs inside the modal loop that
    // NuovoConto starts: it checks the window and then presses "Esci", which ends that loop. Only
    // after that do the checks that follow the trigger run.
    f->hide();
    scegli("C1");
    ASSERT_EQ(p->m.MovimentiAperti, 1);
    bool aperta = false;
    QTimer::singleShot(0, [&] {
        Form2 &finestra = p->form2();
        aperta = finestra.isVisible() && finestra.isModal();
        EXPECT_TRUE(finestra.CodConto->isEnabled());
        EXPECT_TRUE(finestra.CodConto->text().isEmpty());
        finestra.esci->click();
    });
    mdi->NuovoConto->trigger();
    EXPECT_TRUE(aperta);
    EXPECT_EQ(p->form9SeEsiste(), nullptr);
    EXPECT_TRUE(p->m.CodiceContoAttivo.isEmpty());
    EXPECT_FALSE(mdi->Manut->menuAction()->isEnabled());
    f = &p->form2();  // "Esci" destroyed it; the next use makes a new one
}

// "&Gestione Conto" closes the open account: the selector no longer shows it as chosen, and the account
// just closed can be deleted instead of being refused as the one still worked on.
TEST_F(Conti, GestioneContoLasciaIlSelettoreSenzaContoScelto) {
    // The same pattern as above. Inside the modal loop, the selector's line is read, then C1 is
    // chosen, deleted with the preset Ok, and the window is left. A single box, the confirmation,
    // shows that no refusal followed.
    f->hide();
    scegli("C1");
    ASSERT_EQ(CodiceDaRigaConto(mdi->rigaSelettore()), QStringLiteral("C1"));
    QString scelta = QStringLiteral("?");
    dialoghi.azzera();
    dialoghi.rispondi(Risposta::Ok);
    QTimer::singleShot(0, [&] {
        Form2 &finestra = p->form2();
        scelta = mdi->rigaSelettore();
        QListWidget *l = finestra.listaconti;
        emit l->itemDoubleClicked(l->item(int(lista().indexOf(QRegularExpression("^C1 .*")))));
        finestra.del->click();
        finestra.esci->click();
    });
    mdi->NuovoConto->trigger();
    f = &p->form2();
    EXPECT_TRUE(scelta.isEmpty()) << scelta.toStdString();
    ASSERT_EQ(dialoghi.boxes.size(), 1u) << dialoghi.boxes.back().testo.toStdString();
    EXPECT_TRUE(dialoghi.boxes[0].testo.startsWith(QStringLiteral("Attenzione il conto selezionato verrà cancellato")));
    EXPECT_EQ(conteggioSuFile("RecConti.con"), 1);
    EXPECT_FALSE(QFile::exists(dati + "C1.moc"));
    EXPECT_EQ(selettore(), QStringList{RigaElencoConti(p->m.TabConti[1])});
}

// The data folder is written before start-up with three accounts, two of whose codes differ only
// in case. Each must open under its own spelling, and the warning about them must appear once at
// start-up and not again when the accounts window opens.
TEST(ContiCondivisi, CartellaConCodiciDiversiSoloPerMaiuscoleSiApreEAvvisaUnaVolta) {
    ProgrammaFixture f;
    DatiConto ab = conto(2, "AB", "Maiuscolo"), ab2 = conto(3, "ab", "Minuscolo");
    CartellaTemp::scrivi(f.dati + "Conti.con", codifica(conto(1, "C1", "Banca Uno")) + codifica(ab) + codifica(ab2));
    CartellaTemp::scrivi(f.dati + "RecConti.con", ProgrammaFixture::conteggio(3));
    f.avvia();
    ASSERT_EQ(f.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(f.dialoghi.boxes[0].stile, Stile::Esclamativo);
    EXPECT_TRUE(f.dialoghi.boxes[0].testo.contains("AB e ab")) << f.dialoghi.boxes[0].testo.toStdString();
    f.scegli("AB");
    EXPECT_EQ(f.p->m.CodiceContoAttivo, QStringLiteral("AB"));
    f.scegli("ab");
    EXPECT_EQ(f.p->m.CodiceContoAttivo, QStringLiteral("ab"));
    f.p->form2().show();
    QApplication::processEvents();
    f.p->form2().hide();
    EXPECT_EQ(f.dialoghi.boxes.size(), 1u) << "said once";
}
