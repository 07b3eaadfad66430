// The causali window and the causale picker, driven as a user would: keys and clicks.
#include "entry/form12.h"
#include "entry/form6.h"
#include "support/programmafixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Each test drives the causali window (Form6) or the picker (FORM12) as a user would, then checks
// the screen, the message boxes the fixture records in `dialoghi`, and the program folder's
// Causali.CAP and RecCausa.CAP files.
struct CausaliFinestra : ::testing::Test, ProgrammaFixture {
    // A QPointer turns null when its window is deleted. Tests use this to check that Escape or
    // "Esci" destroyed the window, and it makes TearDown's delete a no-op when that has already
    // happened.
    QPointer<Form6> f6;

    // Causali 1, 2 and 3 as the program folder has them, then any more.
    void causali(const std::vector<DatiCausale> &altre) {
        // Number, code, description and side of each record; the same three records give the
        // expected lines riga1, riga2 and rigaAB below.
        std::vector<DatiCausale> c{causale(1, "1", "Versamento", "A"), causale(2, "2", "Prelievo", "D"),
                                   causale(3, "AB", "Bonifico", "A")};
        c.insert(c.end(), altre.begin(), altre.end());
        // Records and their count live in separate files, so both must be written, and before
        // avvia(), as CancellazioneAnnullataEConfermata does.
        CartellaTemp::scrivi(dati + "Causali.CAP", codificaTutti(c));
        CartellaTemp::scrivi(dati + "RecCausa.CAP", conteggio(int(c.size())));
    }
    // The list is loaded before the window is shown. The window is then made active and pending
    // events are processed, so the focus is already inside it when the test starts typing.
    Form6 &apri() {
        f6 = new Form6(*p, mdi);
        f6->caricamento();
        f6->show();
        QApplication::setActiveWindow(f6);
        f6->activateWindow();
        QApplication::processEvents();
        return *f6;
    }
    // Texts of every row, in the order the list shows them.
    static QStringList righe(QListWidget *l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    // The row is scrolled into view first so its rectangle is on screen. The click goes to the
    // viewport, at the rectangle's centre; a double click sends a single click before the double
    // one.
    static void clic(QListWidget *l, int riga, bool doppio = false) {
        l->scrollToItem(l->item(riga));
        const QPoint c = l->visualItemRect(l->item(riga)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, c);
        if (doppio) QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, c);
        QApplication::processEvents();
    }
    // Returns the first row whose text starts with the prefix, or -1 when no row does.
    static int rigaCon(QListWidget *l, const QString &inizio) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().startsWith(inizio)) return i;
        return -1;
    }
    void scegliCausale(const QString &codice) {
        // Padding to five characters keeps a short code from matching a longer one: "A" becomes "A
        // ", which does not prefix "AB    Bonifico...", while "AB" becomes "AB   ", which does.
        const int r = rigaCon(f6->ElencoCausali, codice.leftJustified(5));
        // A fatal assertion inside a helper only leaves the helper; the calling test goes on, with
        // the failure recorded.
        ASSERT_GE(r, 0) << codice.toStdString();
        clic(f6->ElencoCausali, r);
    }
    // Delivers pending DeferredDelete events, so windows that closed themselves with deleteLater
    // are destroyed now and their QPointers read null.
    static void distruzioni() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Decodes every record found in Causali.CAP, as the tests read it back from disk.
    std::vector<DatiCausale> suFile() const { return recordDi<DatiCausale>(CartellaTemp::leggi(dati + "Causali.CAP")); }
    QByteArray fileCausali() const { return CartellaTemp::leggi(dati + "Causali.CAP"); }
    // The window is deleted here if a test left it open, then any deferred deletions it caused are
    // flushed.
    void TearDown() override {
        delete f6.data();
        distruzioni();
    }
};

// A list line is the code in 6 columns, the description in 26, then the side letter.
const QString riga1 = QStringLiteral("1     Versamento                A");
const QString riga2 = QStringLiteral("2     Prelievo                  D");
const QString rigaAB = QStringLiteral("AB    Bonifico                  A");

}  // namespace

TEST_F(CausaliFinestra, Apertura) {
    avvia();
    Form6 &f = apri();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestione Causali"));
    // The window has no close button, so Escape and "Esci" are the only ways out.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(righe(f.ElencoCausali), QStringList({riga1, riga2, rigaAB}));
    EXPECT_EQ(f.Label6->text(), QStringLiteral("codice  Descrizione") + QString(34, ' ') + "D/A");
    EXPECT_TRUE(f.DarAver[0]->isChecked());
    EXPECT_EQ(f.DarAver[0]->text(), QStringLiteral("Avere"));
    EXPECT_EQ(f.DareAvere->title(), QStringLiteral("Tipo"));
    EXPECT_TRUE(f.pulisci->isEnabled());
    EXPECT_FALSE(f.del->isEnabled());
    // causaleScelta() is 0 when nothing is chosen; otherwise it is the chosen row plus one (see
    // MostrataESalvataAlSuoPosto).
    EXPECT_EQ(f.causaleScelta(), 0) << "showing the window chooses no causale";
    QStringList suggerimenti;
    for (QToolButton *b : {f.ok, f.pulisci, f.del, f.esci}) suggerimenti << b->toolTip();
    // The delete button's tooltip keeps its trailing space.
    EXPECT_EQ(suggerimenti, QStringList({"Conferma", "Annulla immissione", "Cancella ", "Esci"}));
    EXPECT_FALSE(f.ok->icon().isNull());
    // Escape on the focused field leaves as "Esci" does: the window is destroyed.
    ASSERT_TRUE(f.isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    distruzioni();
    EXPECT_TRUE(f6.isNull());
}

TEST_F(CausaliFinestra, NuovaCausaleDaTastiera) {
    avvia();
    Form6 &f = apri();
    f.CodCausale->setFocus();
    // digita and tasto act on whichever widget has the focus, so the focus moves set up the path
    // of the typing.
    digita("3");
    tasto(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.DescCausale) << "Enter acts as Tab";
    digita("Interessi");
    tasto(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.ok);
    // The second radio button is "Dare": the record is expected with side "D".
    f.DarAver[1]->click();
    f.ok->setFocus();
    tasto(Qt::Key_Return);

    // The new causale is appended as record 4 with Numero 4, and the count file follows.
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 4);
    const auto c = suFile();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[3].Numero, 4);
    EXPECT_EQ(c[3].Codice.trim(), QStringLiteral("3"));
    EXPECT_EQ(c[3].DareAvere.testo(), QStringLiteral("D"));
    // The list sorts by text, so "3" sits between "2" and "AB" even though its record is last in
    // the file.
    EXPECT_EQ(righe(f.ElencoCausali),
              QStringList({riga1, riga2, QStringLiteral("3     Interessi                 D"), rigaAB}));
    EXPECT_EQ(f.CodCausale->text(), QString());
    EXPECT_EQ(f.DescCausale->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), f.CodCausale);
    EXPECT_FALSE(f.pulisci->isEnabled());
    EXPECT_FALSE(f.del->isEnabled());
    EXPECT_TRUE(f.DarAver[1]->isChecked()) << "the side stays as it was";

    // Full fields move on by themselves.
    digita("ABCDE");
    EXPECT_EQ(QApplication::focusWidget(), f.DescCausale);
    digita(QString(25, 'x'));
    EXPECT_EQ(QApplication::focusWidget(), f.ok);
}

TEST_F(CausaliFinestra, CodiceGiaPresente) {
    avvia();
    Form6 &f = apri();
    const QByteArray prima = fileCausali();
    // The trailing space still makes "AB " count as the existing code "AB".
    f.CodCausale->setText("AB ");
    f.DescCausale->setText("Doppione");
    dialoghi.azzera();
    f.ok->click();
    ASSERT_NE(dialoghi.ultimo(), nullptr);
    EXPECT_EQ(dialoghi.ultimo()->testo, QStringLiteral("Nr di causale già presente"));
    // The refusal is shown as a message box with no beep.
    EXPECT_EQ(dialoghi.beeps, 0);
    EXPECT_EQ(p->m.NumCausali(), 3);
    // The file is unchanged byte for byte, and the count stays at three.
    EXPECT_EQ(fileCausali(), prima);
    EXPECT_EQ(f.ElencoCausali->count(), 3);
    EXPECT_EQ(f.CodCausale->text(), QString());
    EXPECT_EQ(f.DescCausale->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), f.CodCausale);
}

TEST_F(CausaliFinestra, MostrataESalvataAlSuoPosto) {
    avvia();
    Form6 &f = apri();
    // The button is disabled by hand first, so the test shows that choosing a causale enables it
    // again.
    f.pulisci->setEnabled(false);
    scegliCausale("2");
    EXPECT_EQ(f.causaleScelta(), 2);
    EXPECT_EQ(f.CodCausale->text(), QStringLiteral("2"));
    EXPECT_EQ(f.DescCausale->text(), QStringLiteral("Prelievo"));
    EXPECT_TRUE(f.DarAver[1]->isChecked());
    EXPECT_TRUE(f.del->isEnabled());
    EXPECT_TRUE(f.pulisci->isEnabled());
    scegliCausale("1");
    EXPECT_TRUE(f.DarAver[0]->isChecked());
    // From the keyboard: reaching the list chooses nothing, moving in it does.
    f.pulisci->click();
    f.DescCausale->setFocus();
    tasto(Qt::Key_Tab);
    tasto(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.ElencoCausali);
    EXPECT_EQ(f.causaleScelta(), 0);
    EXPECT_EQ(f.CodCausale->text(), QString());
    tasto(Qt::Key_Down);
    // Moving in the list chooses the current row: row r gives causale r+1, with its code shown
    // trimmed.
    EXPECT_EQ(f.causaleScelta(), int(f.ElencoCausali->currentRow()) + 1);
    EXPECT_EQ(f.CodCausale->text(), f.ElencoCausali->currentItem()->text().left(5).trimmed());
    scegliCausale("1");

    // The code changes too: the line goes where its new text sorts.
    f.CodCausale->setText("B");
    f.DescCausale->setText("Versamento assegni");
    f.ok->click();
    EXPECT_EQ(righe(f.ElencoCausali),
              QStringList({riga2, rigaAB, QStringLiteral("B     Versamento assegni        A")}));
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 3);
    const auto c = suFile();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].Numero, 1);
    EXPECT_EQ(c[0].Codice.trim(), QStringLiteral("B"));
    EXPECT_EQ(c[0].Descrizione.trim(), QStringLiteral("Versamento assegni"));
    // A save resets the form: nothing chosen, fields empty, both buttons disabled.
    EXPECT_EQ(f.causaleScelta(), 0);
    EXPECT_EQ(f.CodCausale->text(), QString());
    EXPECT_FALSE(f.del->isEnabled());
    EXPECT_FALSE(f.pulisci->isEnabled());
}

// A change the file refused stays on screen and chosen: trying again saves it in its place.
TEST_F(CausaliFinestra, SalvataggioFallitoRestaSceltoPerRiprovare) {
    avvia();
    Form6 &f = apri();
    scegliCausale("2");
    f.DescCausale->setText("Prelievo contanti");
    const QByteArray prima = fileCausali();
    {
        // The file is unwritable only inside this block; it is writable again when the block ends.
        FileNonScrivibile bloccato(dati + "Causali.CAP");
        if (!bloccato.preso) GTEST_SKIP() << "no way to make a file unwritable here";
        dialoghi.azzera();
        f.ok->click();
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_EQ(fileCausali(), prima);
        // The failed save keeps the choice and the typed description, so the next "Conferma"
        // rewrites causale 2 (index 1) and appends nothing.
        EXPECT_EQ(f.causaleScelta(), 2);
        EXPECT_EQ(f.DescCausale->text(), QStringLiteral("Prelievo contanti"));
    }
    dialoghi.azzera();
    f.ok->click();
    EXPECT_TRUE(dialoghi.boxes.empty());
    const auto c = suFile();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[1].Descrizione.trim(), QStringLiteral("Prelievo contanti"));
    EXPECT_EQ(f.causaleScelta(), 0);
}

TEST_F(CausaliFinestra, CodiceEDescrizioneObbligatori) {
    avvia();
    Form6 &f = apri();
    // One case lacks the code, the other the description; each starts from causale AB chosen.
    struct Caso {
        const char *codice, *descrizione;
    } casi[] = {{"", "Nuova"}, {"9", ""}};
    const QByteArray prima = fileCausali();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        scegliCausale("AB");
        f.CodCausale->setText(c.codice);
        f.DescCausale->setText(c.descrizione);
        dialoghi.azzera();
        f.ok->click();
        // The beep comes before the message, in that order.
        EXPECT_EQ(dialoghi.eventi, QStringList({"beep", "Campo codice e descrizione obbligatori"}));
        EXPECT_EQ(f.CodCausale->text(), QString());
        EXPECT_EQ(f.DescCausale->text(), QString::fromUtf8(c.descrizione)) << "only the code is emptied";
        EXPECT_EQ(QApplication::focusWidget(), f.CodCausale);
        EXPECT_FALSE(f.del->isEnabled());
        // The window stays on causale 3 (AB) even though "Cancella" is disabled.
        EXPECT_EQ(f.causaleScelta(), 3) << "the refusal stops before anything else";
    }
    EXPECT_EQ(fileCausali(), prima);
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 3);
}

TEST_F(CausaliFinestra, CancellazioneRifiutataSeInUso) {
    // Causale 2: twice in C1, once in C2.
    CartellaTemp::scrivi(dati + "C2.moc", codifica(movimento(1, {"02/03/2024", " 2", 10, "D"})));
    CartellaTemp::scrivi(dati + "C2.mor", conteggio(1));
    avvia();
    // The open account's list, balances and totals are saved so the test can show that counting
    // uses in other accounts leaves them alone.
    scegli("C1");
    const QStringList ledger = ProgrammaFixture::righe();
    const QString s1 = saldo(1), s4 = saldo(4);
    const int32_t adOggi = p->m.SaldoAdOggi, totale = p->m.SaldoTotale;
    Form6 &f = apri();
    const QByteArray prima = fileCausali();
    scegliCausale("2");
    dialoghi.azzera();
    f.del->click();
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("La causale che vuoi eliminare è presente in 3 movimenti, pertanto, "
                                                      "non è possibile la sua eliminazione."));
    // Style 0 is the plain message box, unlike the 48 used for the code errors in the movement
    // window.
    EXPECT_EQ(dialoghi.boxes[0].stile, 0);
    EXPECT_EQ(fileCausali(), prima);
    EXPECT_EQ(f.ElencoCausali->count(), 3);
    EXPECT_TRUE(f.del->isEnabled()) << "the causale stays chosen";
    EXPECT_EQ(f.causaleScelta(), 2);
    EXPECT_EQ(f.CodCausale->text(), QStringLiteral("2"));
    // The open account is as it was.
    EXPECT_EQ(p->m.CodiceContoAttivo, QStringLiteral("C1"));
    EXPECT_EQ(p->m.NumMovimenti, 3);
    EXPECT_EQ(ProgrammaFixture::righe(), ledger);
    EXPECT_EQ(saldo(1), s1);
    EXPECT_EQ(saldo(4), s4);
    EXPECT_EQ(p->m.SaldoAdOggi, adOggi);
    EXPECT_EQ(p->m.SaldoTotale, totale);
}

TEST_F(CausaliFinestra, CancellazioneAnnullataEConfermata) {
    // A fourth causale, so the deletion has a record after AB to move up.
    causali({causale(4, "Z", "Zeta", "D")});
    avvia();
    Form6 &f = apri();
    const QByteArray prima = fileCausali();
    scegliCausale("AB");
    // Cancel at the "AVVERTIMENTO!" question leaves the file, the list and the choice as they
    // were.
    dialoghi.rispondi(Risposta::Cancel);
    f.del->click();
    EXPECT_EQ(dialoghi.ultimo()->titolo, QStringLiteral("AVVERTIMENTO!"));
    EXPECT_EQ(fileCausali(), prima);
    EXPECT_EQ(f.ElencoCausali->count(), 4);
    EXPECT_TRUE(f.del->isEnabled());
    EXPECT_EQ(f.causaleScelta(), 3);

    dialoghi.rispondi(Risposta::Ok);
    f.del->click();
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 3);
    // Z moves up into AB's place and takes Numero 3. The old last record stays beyond the count,
    // so the file keeps four records' worth of bytes.
    EXPECT_EQ(fileCausali().size(), 4 * DatiCausale::Lunghezza) << "the file keeps its length";
    const auto c = suFile();
    EXPECT_EQ(c[2].Numero, 3);
    EXPECT_EQ(c[2].Codice.trim(), QStringLiteral("Z"));
    EXPECT_EQ(righe(f.ElencoCausali), QStringList({riga1, riga2, QStringLiteral("Z     Zeta                      D")}));
    EXPECT_EQ(f.CodCausale->text(), QString());
    EXPECT_EQ(f.DescCausale->text(), QString());
    EXPECT_FALSE(f.del->isEnabled());
    EXPECT_EQ(f.causaleScelta(), 0);

    // The picker opened afterwards does not list it either.
    auto *picker = new FORM12(*p, mdi);
    picker->caricamento();
    EXPECT_EQ(righe(picker->List1), QStringList({"1     - Versamento               ", "2     - Prelievo                 ",
                                                 "Z     - Zeta                     "}));
    delete picker;
}

TEST_F(CausaliFinestra, AnnullaImmissione) {
    avvia();
    Form6 &f = apri();
    scegliCausale("2");
    ASSERT_TRUE(f.DarAver[1]->isChecked());
    f.pulisci->click();
    // Nothing stays selected in the list, so the next "Conferma" cannot overwrite causale 2.
    EXPECT_EQ(f.ElencoCausali->selectedItems().size(), 0);
    EXPECT_EQ(f.CodCausale->text(), QString());
    EXPECT_EQ(f.DescCausale->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), f.CodCausale);
    EXPECT_FALSE(f.pulisci->isEnabled());
    EXPECT_FALSE(f.del->isEnabled());
    EXPECT_EQ(f.causaleScelta(), 0);
    EXPECT_TRUE(f.DarAver[1]->isChecked()) << "the side stays as it was";
    // What is typed now is a new causale.
    f.CodCausale->setText("4");
    f.DescCausale->setText("Quarta");
    f.ok->click();
    EXPECT_EQ(conteggioSuFile("RecCausa.CAP"), 4);
    // Causale 2's record is untouched: "4" was appended as a new causale.
    EXPECT_EQ(suFile()[1].Descrizione.trim(), QStringLiteral("Prelievo"));
}

TEST_F(CausaliFinestra, SceltaNelMovimento) {
    avvia();
    scegli("C1");
    Form9 &f = f9();
    struct Caso {
        // Both ways of choosing must copy the same three fields and move the focus to the amount.
        bool doppioClic;  // otherwise a click and "Conferma"
    } casi[] = {{true}, {false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.doppioClic);
        // The fields are cleared and the focus put on the date, so the copied values and the focus
        // move can only come from the picker.
        f.Causale->clear();
        f.DescrCausale->clear();
        f.D_A->clear();
        f.dataoper->setFocus();
        QPointer<FORM12> picker = new FORM12(*p, &f);
        picker->caricamento();
        picker->show();
        QApplication::setActiveWindow(picker);
        QApplication::processEvents();
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Elenco Causali"));
        ASSERT_EQ(picker->List1->count(), 3);
        EXPECT_EQ(picker->List1->item(2)->text(), QStringLiteral("AB    - Bonifico                 "));
        EXPECT_TRUE(picker->ok->isEnabled());
        if (c.doppioClic) {
            clic(picker->List1, 1, true);
        } else {
            clic(picker->List1, 1);
            picker->ok->click();
        }
        // The picker deletes itself on close; flushing deferred deletions lets the QPointer show
        // it.
        distruzioni();
        EXPECT_TRUE(picker.isNull()) << "the picker closes";
        // The main window is made active again before focus is checked in the movement window.
        QApplication::setActiveWindow(mdi);
        QApplication::processEvents();
        EXPECT_EQ(f.Causale->text(), QStringLiteral("2"));
        EXPECT_EQ(f.DescrCausale->text(), QStringLiteral("Prelievo"));
        EXPECT_EQ(f.D_A->text(), QStringLiteral("D"));
        EXPECT_EQ(QApplication::focusWidget(), f.IMPORTO);
        EXPECT_TRUE(dialoghi.boxes.empty()) << "the amount's causale check finds the code";
    }
}

TEST_F(CausaliFinestra, SceltaEsciNonCambiaNulla) {
    avvia();
    scegli("C1");
    Form9 &f = f9();
    f.Causale->setText("1");
    f.DescrCausale->setText("Versamento");
    f.D_A->setText("A");
    // "Esci", and Escape on the list, which leaves as "Esci" does.
    for (bool selezione : {false, true}) {
        QPointer<FORM12> picker = new FORM12(*p, &f);
        picker->caricamento();
        picker->show();
        QApplication::processEvents();
        if (selezione) {
            clic(picker->List1, 2);
            // Escape leaves the picker even with a row chosen, and copies nothing.
            QTest::keyClick(picker->List1, Qt::Key_Escape);
        } else {
            picker->esci->click();
        }
        distruzioni();
        EXPECT_TRUE(picker.isNull());
        EXPECT_EQ(f.Causale->text(), QStringLiteral("1"));
        EXPECT_EQ(f.DescrCausale->text(), QStringLiteral("Versamento"));
        EXPECT_EQ(f.D_A->text(), QStringLiteral("A"));
    }
    // "Conferma" with no line chosen copies nothing.
    QPointer<FORM12> picker = new FORM12(*p, &f);
    picker->caricamento();
    picker->show();
    QApplication::processEvents();
    // "Conferma" with no row chosen still closes the picker.
    picker->ok->click();
    distruzioni();
    EXPECT_TRUE(picker.isNull());
    EXPECT_EQ(f.Causale->text(), QStringLiteral("1"));
}
