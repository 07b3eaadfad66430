// The movement window and the account selector, driven as a user would: keys and clicks.
#include "support/datedigitate.h"
#include "support/programmafixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QAction>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

struct Movimenti : ::testing::Test, ProgrammaFixture {
    void SetUp() override { avvia(); }
    // Tab until the field has the focus, as a user at the keyboard.
    void tabFino(QWidget *w) {
        for (int i = 0; i < 20 && QApplication::focusWidget() != w; ++i) tasto(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
};

}  // namespace

TEST_F(Movimenti, AperturaDalSelettore) {
    scegli("C1");
    ASSERT_NE(p->form9SeEsiste(), nullptr);
    EXPECT_TRUE(f9().isVisible());
    EXPECT_EQ(f9().windowTitle(), QStringLiteral("Immissione / Modifica Movimenti"));
    EXPECT_EQ(p->m.CodiceContoAttivo, QStringLiteral("C1"));
    EXPECT_EQ(p->m.MovimentiAperti, 1);
    EXPECT_EQ(saldo(1), QStringLiteral("849,50"));
    EXPECT_EQ(saldo(4), QStringLiteral("849,50"));
    EXPECT_EQ(saldo(2), QStringLiteral("1.000,00"));
    EXPECT_EQ(saldo(5), QStringLiteral("1.849,50"));
    EXPECT_EQ(mdi->UltimaData->text(), QStringLiteral("10/03/2024"));
    EXPECT_EQ(mdi->TipoConto->text(), QStringLiteral("Banche").leftJustified(25));
    EXPECT_EQ(mdi->Label10->text(), QStringLiteral("Liquidità"));
    EXPECT_TRUE(mdi->Stampe->isEnabled());
    EXPECT_TRUE(mdi->Manut->menuAction()->isEnabled());
    const QStringList r = righe();
    ASSERT_EQ(r.size(), 1 + 3 + 6);
    EXPECT_TRUE(r[0].startsWith("00001   31/12/2023"));
    EXPECT_EQ(r[1].mid(8, 15), QStringLiteral("10/03/2024 0003"));
    EXPECT_EQ(f9().dal(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(f9().al(), QStringLiteral("10/03/2024"));
    EXPECT_EQ(f9().nroper->text(), QStringLiteral("4"));
    EXPECT_EQ(f9().Combo1->itemText(0), QStringLiteral(" TUTTE"));
    // The key columns are out of sight, left of the window's edge.
    EXPECT_LE(f9().ElencoMovim->x(), 0);
}

// Opening from the selector, or from the account view, reads the movement file once: the list is
// built from that reading.
TEST_F(Movimenti, AperturaLeggeIMovimentiUnaVolta) {
    scegli("C2");  // the movement window exists from here on
    file.letture.clear();
    scegli("C1");
    EXPECT_EQ(file.letture["c1.moc"], 1);
    EXPECT_EQ(righe().size(), 1 + 3 + 6);

    scegli("C2");
    mdi->VisuDati->setChecked(true);
    file.letture.clear();
    QTimer::singleShot(0, [&] { p->form10SeEsiste()->saldi->click(); });
    scegli("C1");
    EXPECT_EQ(p->m.CodiceContoAttivo, QStringLiteral("C1"));
    EXPECT_EQ(file.letture["c1.moc"], 1);
    EXPECT_EQ(righe().size(), 1 + 3 + 6);
}

TEST_F(Movimenti, ConVediDatiContoPrimaLaVista) {
    mdi->VisuDati->setChecked(true);
    bool vistaMostrata = false;
    QTimer::singleShot(0, [&] {
        Form10 *v = p->form10SeEsiste();
        ASSERT_NE(v, nullptr);
        vistaMostrata = v->isVisible();
        EXPECT_EQ(v->windowTitle(), QStringLiteral("Selezione Conto"));
        EXPECT_EQ(v->CodConto->text(), QStringLiteral("C1").leftJustified(10));
        EXPECT_EQ(v->Fido->text(), QStringLiteral("1.000,00").leftJustified(15));
        EXPECT_EQ(v->focusWidget(), v->saldi) << "the view opens on \"Conferma\"";
        EXPECT_EQ(p->form9SeEsiste(), nullptr) << "nothing opened before \"Conferma\"";
        v->saldi->click();
    });
    scegli("C1");
    EXPECT_TRUE(vistaMostrata);
    ASSERT_NE(p->form9SeEsiste(), nullptr);
    EXPECT_EQ(p->m.CodiceContoAttivo, QStringLiteral("C1"));
    EXPECT_EQ(saldo(2), QStringLiteral("1.000")) << "the view writes the credit line without decimals";
    EXPECT_EQ(saldo(1), QStringLiteral("849,50"));
}

// "Selezione Conto" confirmed with another account's number typed into "Nr. Conto", or another
// credit line typed into "Fido": every caption is the account opened's, as opening it straight from
// the selector writes them, the credit line in the view's own format.
TEST_F(Movimenti, VistaConfermataDidascalieDelContoAperto) {
    struct Caso {
        const char *scelto, *aperto, *digitatoFido, *fido;
    } casi[] = {{"C2", "C1", nullptr, "1.000"}, {"C1", "C2", nullptr, ""}, {"C1", "C1", "5", "1.000"}};
    const auto didascalie = [&] {
        return QStringList{saldo(1), saldo(4), saldo(5), mdi->UltimaData->text(), mdi->TipoConto->text(),
                           mdi->Label10->text()};
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.scelto) + " shown, " + c.aperto + " confirmed");
        mdi->VisuDati->setChecked(false);
        scegli(c.aperto);
        const QStringList attese = didascalie();
        mdi->Close->trigger();
        mdi->VisuDati->setChecked(true);
        QTimer::singleShot(0, [&] {
            Form10 *v = p->form10SeEsiste();
            ASSERT_TRUE(v && v->isVisible());
            v->CodConto->setText(c.aperto);
            if (c.digitatoFido) v->Fido->setText(c.digitatoFido);
            v->saldi->click();
        });
        scegli(c.scelto);
        EXPECT_EQ(p->m.CodiceContoAttivo, c.aperto);
        EXPECT_EQ(saldo(2), c.fido);
        EXPECT_EQ(didascalie(), attese);
    }
}

TEST_F(Movimenti, MovimentoDigitatoSoloDaTastiera) {
    scegli("C1");
    Form9 &f = f9();
    ASSERT_EQ(QApplication::focusWidget(), f.dataoper);
    f.dataoper->impostaData(QDate(2024, 3, 12));
    tabFino(f.Causale);
    digita("1");
    tasto(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.IMPORTO);
    EXPECT_EQ(f.DescrCausale->text(), QStringLiteral("Versamento"));
    EXPECT_EQ(f.D_A->text(), QStringLiteral("A"));
    digita("12.5");
    EXPECT_EQ(f.IMPORTO->text(), QStringLiteral("12,5"));
    dialoghi.azzera();
    digita(",x");
    EXPECT_EQ(dialoghi.beeps, 2) << "a second comma and a letter beep";
    EXPECT_EQ(f.IMPORTO->text(), QStringLiteral("12,5"));
    tasto(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.NrDoc);
    EXPECT_EQ(dialoghi.beeps, 2) << "Enter moves on without a beep";
    digita("DOC1");
    tasto(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.DescMovim);
    digita("prova");
    tasto(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.ok);
    tasto(Qt::Key_Return);

    EXPECT_EQ(conteggioSuFile("C1.mor"), 4);
    EXPECT_EQ(conteggioSuFile("records.rer"), 1);
    const auto mov = movimentiSuFile("C1");
    ASSERT_EQ(mov.size(), 4u);
    EXPECT_EQ(mov[3].Data.testo(), QStringLiteral("12/03/2024"));
    EXPECT_DOUBLE_EQ(mov[3].Importo, 12.5);
    EXPECT_EQ(mov[3].DareAvere.testo(), QStringLiteral("A"));
    EXPECT_EQ(mov[3].NumDocumento.trim(), QStringLiteral("DOC1"));
    EXPECT_EQ(mov[3].Descrizione.trim(), QStringLiteral("prova"));
    EXPECT_EQ(mov[3].Causale.trim(), QStringLiteral("1"));
    EXPECT_GE(rigaDelMovimento(4), 0);
    EXPECT_TRUE(righe()[rigaDelMovimento(4)].contains("Versamento-DOC1-prova"));
    EXPECT_EQ(saldo(1), QStringLiteral("862,00")) << "recomputed after Conferma";
    EXPECT_EQ(f.IMPORTO->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), f.dataoper);
    EXPECT_EQ(f.nroper->text(), QStringLiteral("5"));
}

TEST_F(Movimenti, CausaleInMinuscoloRifiutata) {
    scegli("C1");
    Form9 &f = f9();
    f.Causale->setFocus();
    digita("ab");
    dialoghi.azzera();
    tasto(Qt::Key_Return);
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("CODICE CAUSALE NON PRESENTE!"));
    EXPECT_EQ(dialoghi.boxes[0].stile, 48);
    EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
    EXPECT_EQ(dialoghi.beeps, 0);
    EXPECT_EQ(f.Causale->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), f.Causale);
}

TEST_F(Movimenti, ImportoMancanteOIlleggibile) {
    scegli("C1");
    Form9 &f = f9();
    f.Causale->setText("1");
    dialoghi.azzera();
    f.ok->click();
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Campo Importo obbligatorio"));
    EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("Corvalda"));
    f.IMPORTO->setText(",");
    f.ok->click();
    EXPECT_EQ(dialoghi.boxes.size(), 2u);
    EXPECT_EQ(conteggioSuFile("C1.mor"), 3) << "nothing written";
}

// A save that the disk refuses says why and keeps what was typed, for a new movement and for an
// edited one alike, so the user can try again.
TEST_F(Movimenti, UnSalvataggioFallitoTieneCiòCheÈStatoDigitato) {
    for (const bool modifica : {false, true}) {
        SCOPED_TRACE(modifica ? "modifica" : "nuovo");
        scegli("C1");
        Form9 &f = f9();
        if (modifica) doppioClic(rigaDelMovimento(2));
        f.dataoper->impostaData(QDate(2024, 3, 12));
        f.Causale->setText("1");
        f.IMPORTO->setText("42,50");
        f.NrDoc->setText("DOC9");
        f.DescMovim->setText("da non perdere");
        f.D_A->setText("A");
        const QByteArray prima = CartellaTemp::leggi(dati + "C1.moc");
        const int quanti = p->m.NumMovimenti;
        dialoghi.azzera();
        file.falliscoSu = QStringLiteral("C1.moc");
        f.ok->click();
        file.sano();
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_TRUE(dialoghi.boxes[0].testo.endsWith("il movimento non è stato salvato.")) << dialoghi.boxes[0].testo.toStdString();
        EXPECT_EQ(CartellaTemp::leggi(dati + "C1.moc"), prima);
        EXPECT_EQ(p->m.NumMovimenti, quanti);
        EXPECT_EQ(f.dataoper->data(), QDate(2024, 3, 12));
        for (auto [campo, testo] : {std::pair{f.Causale, "1"}, {f.IMPORTO, "42,50"}, {f.NrDoc, "DOC9"},
                                    {f.DescMovim, "da non perdere"}})
            EXPECT_EQ(campo->text(), QString::fromUtf8(testo)) << campo->objectName().toStdString();
        EXPECT_EQ(f.D_A->text(), QStringLiteral("A"));
        EXPECT_EQ(f9().movimentoCaricato(), modifica ? 2 : 0);
        // Tried again, it is saved.
        f.ok->click();
        EXPECT_EQ(movimentiSuFile("C1")[modifica ? 1 : size_t(quanti)].Descrizione.trim(), QStringLiteral("da non perdere"));
        EXPECT_EQ(f.IMPORTO->text(), QString());
    }
}

// "Conferma" reached with the mouse, past the amount's check of the causale, checks it by the same
// rule: an unknown code saves nothing, and a known one is saved with its own side.
TEST_F(Movimenti, ConfermaControllaLaCausale) {
    struct Caso {
        const char *causale, *lato;
        bool salvato;
        const char *latoSalvato;
    } casi[] = {{"ZZ", "A", false, ""}, {"", "", false, ""}, {"2", "A", true, "D"}};
    for (const bool modifica : {false, true})
        for (const Caso &c : casi) {
            SCOPED_TRACE(std::string(modifica ? "modifica " : "nuovo ") + c.causale);
            scegli("C1");
            Form9 &f = f9();
            if (modifica) doppioClic(rigaDelMovimento(2));
            f.Causale->setText(c.causale);
            f.D_A->setText(c.lato);
            f.IMPORTO->setText("42,50");
            f.DescMovim->setText("scritto");
            const QByteArray prima = CartellaTemp::leggi(dati + "C1.moc");
            const int quanti = p->m.NumMovimenti;
            dialoghi.azzera();
            f.ok->click();
            if (!c.salvato) {
                ASSERT_EQ(dialoghi.boxes.size(), 1u);
                EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("CODICE CAUSALE NON PRESENTE!"));
                EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
                EXPECT_EQ(CartellaTemp::leggi(dati + "C1.moc"), prima);
                EXPECT_EQ(p->m.NumMovimenti, quanti);
                EXPECT_EQ(f.Causale->text(), QString());
                EXPECT_EQ(f.D_A->text(), QString());
                EXPECT_EQ(f.IMPORTO->text(), QStringLiteral("42,50"));
                EXPECT_EQ(f.DescMovim->text(), QStringLiteral("scritto"));
                EXPECT_EQ(QApplication::focusWidget(), f.Causale);
                EXPECT_EQ(f.movimentoCaricato(), modifica ? 2 : 0);
                f.pulisci->click();
                continue;
            }
            EXPECT_TRUE(dialoghi.boxes.empty());
            const auto mov = movimentiSuFile("C1");
            const DatiMovimento &mv = mov.at(modifica ? 1 : size_t(quanti));
            EXPECT_EQ(mv.Causale.trim(), QStringLiteral("2"));
            EXPECT_EQ(mv.DareAvere.trim(), QString::fromLatin1(c.latoSalvato));
            EXPECT_EQ(f.movimentoCaricato(), 0);
        }
}

TEST_F(Movimenti, ModificaConDoppioClicESalva) {
    scegli("C1");
    Form9 &f = f9();
    doppioClic(rigaDelMovimento(2));
    EXPECT_TRUE(f.del->isEnabled());
    EXPECT_EQ(f9().movimentoCaricato(), 2);
    EXPECT_EQ(f.IMPORTO->text(), QStringLiteral("200,00"));
    EXPECT_EQ(f.Causale->text(), QStringLiteral("2"));
    f.IMPORTO->setText(QStringLiteral("300"));
    f.DescMovim->setText(QStringLiteral("spesa grande"));
    f.ok->click();
    const auto mov = movimentiSuFile("C1");
    ASSERT_EQ(mov.size(), 3u);
    EXPECT_DOUBLE_EQ(mov[1].Importo, 300);
    EXPECT_EQ(mov[1].Descrizione.trim(), QStringLiteral("spesa grande"));
    EXPECT_EQ(conteggioSuFile("C1.mor"), 3);
    EXPECT_EQ(saldo(1), QStringLiteral("749,50"));
    EXPECT_FALSE(f.del->isEnabled());
    EXPECT_EQ(f9().movimentoCaricato(), 0);

    // The carry-over, rule and footer lines cannot be chosen.
    for (int riga : {0, int(righe().size()) - 1, int(righe().size()) - 5}) {
        doppioClic(riga);
        EXPECT_EQ(f9().movimentoCaricato(), 0) << riga;
        EXPECT_FALSE(f.del->isEnabled()) << riga;
    }
}

// At the table's bound the movement numbered 10000 shows five digits, its line next to the one numbered
// 1000. Each of the two lines loads, saves and deletes its own movement, and the files change only there.
TEST(MovimentiAlLimite, IlDiecimilaEIlMilleCaricatiSalvatiECancellati) {
    for (const int numero : {10000, 1000}) {
        SCOPED_TRACE(numero);
        ProgrammaFixture pf;
        const std::vector<DatiMovimento> scritti = pf.diecimilaMovimentiInC2();
        pf.avvia();
        pf.scegli("C2");
        Form9 &f = pf.f9();
        const int riga = pf.rigaDelMovimento(numero);
        ASSERT_GE(riga, 0);
        EXPECT_EQ(pf.righe().value(riga).mid(19, 6), numero == 10000 ? "10000 " : "1000  ");
        pf.doppioClic(riga);
        EXPECT_EQ(f.movimentoCaricato(), numero);
        EXPECT_EQ(f.nroper->text(), QString::number(numero));
        EXPECT_EQ(f.DescMovim->text(), QStringLiteral("movimento %1").arg(numero));
        EXPECT_EQ(f.IMPORTO->text(), numero == 10000 ? "10.000,00" : "1.000,00");
        EXPECT_TRUE(f.del->isEnabled());

        // Saved with another amount: its own record changes, no other byte.
        f.IMPORTO->setText(QStringLiteral("77"));
        f.ok->click();
        std::vector<DatiMovimento> salvati = scritti;
        salvati[size_t(numero - 1)].Importo = 77;
        EXPECT_EQ(CartellaTemp::leggi(pf.dati + "C2.moc"), ProgrammaFixture::codificaTutti(salvati));
        EXPECT_EQ(pf.conteggioSuFile("C2.mor"), 10000);

        // Deleted: the movements after it move up one place and take its numbers; the old last record
        // stays beyond the count.
        pf.doppioClic(pf.rigaDelMovimento(numero));
        ASSERT_EQ(f.movimentoCaricato(), numero);
        pf.dialoghi.rispondi(Risposta::Ok);
        f.del->click();
        std::vector<DatiMovimento> restano(salvati.begin(), salvati.begin() + (numero - 1));
        for (int k = numero; k < 10000; ++k) {
            DatiMovimento mv = salvati[size_t(k)];
            mv.Numero = int16_t(k);
            restano.push_back(mv);
        }
        restano.push_back(salvati.back());
        EXPECT_EQ(CartellaTemp::leggi(pf.dati + "C2.moc"), ProgrammaFixture::codificaTutti(restano));
        EXPECT_EQ(pf.conteggioSuFile("C2.mor"), 9999);
        EXPECT_EQ(pf.righe().last().right(20), QStringLiteral(" Nr. Movimenti: 9999"));
    }
}

TEST_F(Movimenti, AnnullaECancellaMostranoISaldiProgressivi) {
    scegli("C1");
    Form9 &f = f9();
    // No balance record before the first opening: the running balances start from 0.
    doppioClic(rigaDelMovimento(3));  // 50,50 Dare: 50 in whole units (half to even)
    f.pulisci->click();
    EXPECT_EQ(saldo(1), QStringLiteral("0,00"));
    EXPECT_EQ(saldo(5), QStringLiteral("1.000,00"));
    EXPECT_FALSE(f.del->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.dataoper);

    doppioClic(rigaDelMovimento(3));
    dialoghi.rispondi(Risposta::Cancel);
    f.del->click();
    EXPECT_EQ(conteggioSuFile("C1.mor"), 3);
    EXPECT_EQ(saldo(1), QStringLiteral("0,00")) << "a cancelled deletion puts the movement back";
    EXPECT_EQ(righe().last().right(17), QStringLiteral(" Nr. Movimenti: 3"));

    doppioClic(rigaDelMovimento(3));
    dialoghi.rispondi(Risposta::Ok);
    f.del->click();
    EXPECT_EQ(conteggioSuFile("C1.mor"), 2);
    EXPECT_EQ(saldo(1), QStringLiteral("50,00")) << "the deleted Dare movement stays out";
    EXPECT_EQ(rigaDelMovimento(3), -1);
    EXPECT_FALSE(f.del->isEnabled());
}

TEST_F(Movimenti, FiltroDelPeriodoETutteLeDate) {
    scegli("C1");
    Form9 &f = f9();
    const QString trattini(91, QLatin1Char('-'));
    const QString riporto = "00001   31/12/2023                         100,00 Riporto Chiusura precedente";
    const QString d3 = "259146  10/03/2024 0003         50,50              Prelievo-D3-benzina                       ";
    const QString d2 = "259151  05/03/2024 0002        200,00              Prelievo-D2-spesa                         ";
    const QString d1 = "259155  01/03/2024 0001                   1.000,00 Versamento-D1-stipendio                     ";
    // From 5 to 10 March: the carry-over, then the latest day first; the movement of the 1st goes
    // to "Fuori lista".
    f.Datafinesel->impostaData(QDate(2024, 3, 5));
    f.DataInizSel->impostaData(QDate(2024, 3, 10));
    f.Ag->click();
    EXPECT_EQ(righe(), QStringList({riporto, d3, d2, "99996  " + trattini,
                                    "99997        Totali            250,50       100,00", "99998  " + trattini,
                                    "99999        Fuori lista                  1.000,00", "999991 " + trattini,
                                    "999999       Saldo                          849,50 Nr. Movimenti: 2"}));
    f.Command3->click();
    EXPECT_EQ(righe(), QStringList({riporto, d3, d2, d1, "99996  " + trattini,
                                    "99997       Totali             250,50     1.100,00", "99998  " + trattini,
                                    "99999     Fuori lista            0,00", "999991 " + trattini,
                                    "999999      Saldo                           849,50 Nr. Movimenti: 3"}));
    EXPECT_EQ(f.dal(), QStringLiteral("01/03/2024"));

    // The period pickers type digits and "/" only; Backspace edits.
    dialoghi.azzera();
    QTest::keyClick(f.Datafinesel, Qt::Key_A);
    QTest::keyClick(f.Datafinesel, Qt::Key_Backspace);
    QTest::keyClick(f.DataInizSel, Qt::Key_Return);
    EXPECT_EQ(dialoghi.beeps, 2);
}

// An amount typed over the one shown, at the keyboard: Ctrl+A selects it and what is typed next replaces
// it; a paste that typing would not give is refused whole. The amount saved is the one typed.
TEST_F(Movimenti, ImportoRiscrittoDopoCtrlA) {
    scegli("C1");
    Form9 &f = f9();
    f.Causale->setFocus();
    digita("1");
    tasto(Qt::Key_Return);
    digita("5");
    tasto(Qt::Key_Return);
    ASSERT_EQ(f.IMPORTO->text(), QStringLiteral("5,00"));
    // Back by a click: the cursor is in the field, nothing is selected.
    QTest::mouseClick(f.IMPORTO, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), f.IMPORTO);
    dialoghi.azzera();
    QTest::keyClick(f.IMPORTO, Qt::Key_A, Qt::ControlModifier);
    digita("7.77");
    EXPECT_EQ(f.IMPORTO->text(), QStringLiteral("7,77"));
    EXPECT_EQ(dialoghi.beeps, 0);
    QApplication::clipboard()->setText(QStringLiteral("1.234,56"));
    QTest::keyClick(f.IMPORTO, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.IMPORTO->text(), QStringLiteral("7,77"));
    EXPECT_EQ(dialoghi.beeps, 1);
    f.ok->click();
    const auto mov = movimentiSuFile("C1");
    ASSERT_EQ(mov.size(), 4u);
    EXPECT_DOUBLE_EQ(mov[3].Importo, 7.77);
    EXPECT_TRUE(dialoghi.boxes.empty());
}

// The movement date typed part by part is the date saved, byte for byte, whatever the field showed; one
// that cannot exist is refused with the date message, nothing is written and the focus is back on it,
// the typed text kept to be mended.
TEST_F(Movimenti, DataDelMovimentoComeDigitata) {
    scegli("C1");
    Form9 &f = f9();
    for (const DataDigitata &c : DateDigitate) {
        SCOPED_TRACE(std::string(c.prima) + " + " + c.tasti);
        f.dataoper->impostaData(QDate::fromString(c.prima, "dd/MM/yyyy"));
        f.Causale->setText("1");
        f.IMPORTO->setText("10");
        digitaData(f.dataoper, c.tasti);
        EXPECT_EQ(f.dataoper->testo(), c.dopo);
        const QByteArray prima = CartellaTemp::leggi(dati + "C1.moc");
        dialoghi.azzera();
        f.ok->click();
        const QByteArray dopo = CartellaTemp::leggi(dati + "C1.moc");
        if (c.reale) {
            EXPECT_TRUE(dialoghi.boxes.empty());
            ASSERT_EQ(dopo.size(), prima.size() + DatiMovimento::Lunghezza);
            EXPECT_EQ(dopo.mid(prima.size() + 2, 10), QByteArray(c.dopo)) << "the record's date field";
            continue;
        }
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo, TestoDataErrata);
        EXPECT_EQ(dialoghi.boxes[0].titolo, "Errore");
        EXPECT_EQ(dopo, prima);
        EXPECT_EQ(QApplication::focusWidget(), f.dataoper);
        EXPECT_EQ(f.dataoper->testo(), c.dopo);
        EXPECT_EQ(f.IMPORTO->text(), "10");
    }

    // A movement loaded for change keeps its record when the new date cannot exist.
    doppioClic(rigaDelMovimento(2));
    ASSERT_EQ(f.movimentoCaricato(), 2);
    const QByteArray prima = CartellaTemp::leggi(dati + "C1.moc");
    digitaData(f.dataoper, "30022024");
    dialoghi.azzera();
    f.ok->click();
    EXPECT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(CartellaTemp::leggi(dati + "C1.moc"), prima);
    EXPECT_EQ(f.movimentoCaricato(), 2);
    digitaData(f.dataoper, "29022024");
    f.ok->click();
    EXPECT_EQ(movimentiSuFile("C1")[1].Data.testo(), "29/02/2024");

    // "Conferma" reads the period too: an "Al" that cannot exist keeps the movement from being saved.
    f.IMPORTO->setText("10");
    f.Causale->setText("1");
    digitaData(f.DataInizSel, "31042024");
    const int quanti = conteggioSuFile("C1.mor");
    dialoghi.azzera();
    f.ok->click();
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, TestoDataErrata);
    EXPECT_EQ(conteggioSuFile("C1.mor"), quanti);
    EXPECT_EQ(QApplication::focusWidget(), f.DataInizSel);
}

// "Dal" and "Al" typed part by part are the period the list covers; one that cannot exist is refused
// with the date message, the list stays as it was and the focus goes back to the field.
TEST_F(Movimenti, PeriodoComeDigitato) {
    const QStringList date = {"28/02/2023", "29/12/2023", "30/12/2023", "31/12/2023", "01/01/2024", "01/02/2024",
                              "28/02/2024", "29/02/2024", "01/03/2024", "29/04/2024", "30/04/2024", "01/05/2024",
                              "30/05/2024", "31/05/2024", "29/06/2024", "30/06/2024", "01/07/2024", "29/12/2026"};
    std::vector<DatiMovimento> v;
    for (const QString &d : date) v.push_back(movimento(int(v.size()) + 1, {qPrintable(d), "1", 10, "A"}));
    CartellaTemp::scrivi(dati + "C2.moc", codificaTutti(v));
    CartellaTemp::scrivi(dati + "C2.mor", conteggio(int(v.size())));
    scegli("C2");
    Form9 &f = f9();
    for (const bool inizio : {true, false}) {
        CampoData *campo = inizio ? f.Datafinesel : f.DataInizSel, *altro = inizio ? f.DataInizSel : f.Datafinesel;
        for (const DataDigitata &c : DateDigitate) {
            SCOPED_TRACE(std::string(inizio ? "Dal " : "Al ") + c.prima + " + " + c.tasti);
            digitaEstremo(campo, altro, inizio, c);
            EXPECT_EQ(campo->testo(), c.dopo);
            const QStringList prima = righe();
            dialoghi.azzera();
            f.Ag->click();
            if (!c.reale) {
                ASSERT_EQ(dialoghi.boxes.size(), 1u);
                EXPECT_EQ(dialoghi.boxes[0].testo, TestoDataErrata);
                EXPECT_EQ(righe(), prima);
                EXPECT_EQ(QApplication::focusWidget(), campo);
                EXPECT_EQ(campo->testo(), c.dopo);
                continue;
            }
            EXPECT_TRUE(dialoghi.boxes.empty());
            EXPECT_EQ(inizio ? f.dal() : f.al(), c.dopo);
            QStringList elencate;
            const QStringList r = righe();
            for (int i = 0; i + 6 < r.size(); ++i) elencate << r[i].mid(8, 10);
            std::sort(elencate.begin(), elencate.end());
            EXPECT_EQ(elencate, DateNelPeriodo(date, f.dal(), f.al()));
        }
    }
}

TEST_F(Movimenti, EsciSvuotaLeDidascalieETieneIlConto) {
    scegli("C1");
    f9().Command3D8->click();
    EXPECT_FALSE(f9().isVisible() && f9().parentWidget()->isVisible());
    EXPECT_EQ(mdi->Combo1->currentIndex(), -1);
    for (int i : {1, 2, 4, 5}) EXPECT_EQ(saldo(i), QString()) << i;
    EXPECT_EQ(mdi->UltimaData->text(), QString());
    EXPECT_EQ(p->m.CodiceContoAttivo, QStringLiteral("C1"));
    EXPECT_TRUE(mdi->Manut->menuAction()->isEnabled());
    scegli("C1");
    EXPECT_TRUE(f9().parentWidget()->isVisible()) << "opening shows it again";
}

TEST_F(Movimenti, LeImmissioniVannoAlContoDeiMovimentiMostrati) {
    scegli("C1");
    // The selector no longer shows the open account: a letter-bar refill, then the view of C2 left with "Esci".
    QTest::mouseClick(mdi->Label1[2], Qt::LeftButton);  // "C"
    EXPECT_EQ(mdi->Combo1->count(), 1);
    EXPECT_EQ(mdi->Label1[2]->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(mdi->Label1[2]->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(mdi->Label1[23]->palette().color(QPalette::Window), QColor(255, 255, 255));
    mdi->VisuDati->setChecked(true);
    QTimer::singleShot(0, [&] { p->form10SeEsiste()->esci->click(); });
    scegli("C2");
    EXPECT_EQ(mdi->Combo1->currentIndex(), -1) << "the open account has no line after the refill";

    mdi->area->setActiveSubWindow(nullptr);
    mdi->area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(f9().parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(p->m.CodiceContoAttivo, QStringLiteral("C1"));
    Form9 &f = f9();
    f.Causale->setText("2");
    f.IMPORTO->setFocus();
    f.IMPORTO->setText("5");
    f.ok->click();
    EXPECT_EQ(conteggioSuFile("C1.mor"), 4);
    EXPECT_FALSE(QFile::exists(dati + "C2.moc"));
}

// "Selezione Conto" left without opening, by "Esci", its close box or Escape: the selector goes
// back to the open account's line, whose balances stay in view; with no account open, to no line.
TEST_F(Movimenti, VistaLasciataSenzaAprireRiportaIlSelettore) {
    const std::vector<std::pair<const char *, std::function<void(Form10 &)>>> modi{
        {"Esci", [](Form10 &v) { v.esci->click(); }},
        {"close box", [](Form10 &v) { v.close(); }},
        {"Escape", [](Form10 &v) { QTest::keyClick(&v, Qt::Key_Escape); }},
    };
    for (const bool aperto : {true, false}) {
        for (const auto &[modo, lascia] : modi) {
            mdi->VisuDati->setChecked(false);
            if (aperto) scegli("C1");
            else mdi->Close->trigger();
            mdi->VisuDati->setChecked(true);
            bool vista = false;
            QTimer::singleShot(0, [&, lascia = lascia] {
                Form10 *v = p->form10SeEsiste();
                ASSERT_TRUE(v && v->isVisible());
                vista = true;
                lascia(*v);
            });
            scegli("C2");
            const std::string caso = std::string(modo) + (aperto ? ", C1 open" : ", none open");
            EXPECT_TRUE(vista) << caso;
            EXPECT_EQ(mdi->Combo1->currentText(), aperto ? mdi->Combo1->itemText(0) : QString()) << caso;
            EXPECT_EQ(p->m.CodiceContoAttivo, aperto ? QStringLiteral("C1") : QString()) << caso;
            EXPECT_EQ(saldo(1), aperto ? QStringLiteral("849,50") : QString()) << caso;
        }
    }
}

TEST_F(Movimenti, CambioContoNonPortaConSeLaModifica) {
    scegli("C1");
    doppioClic(rigaDelMovimento(2));
    ASSERT_EQ(f9().movimentoCaricato(), 2);
    scegli("C2");
    EXPECT_EQ(f9().movimentoCaricato(), 0);
    EXPECT_FALSE(f9().del->isEnabled());
    EXPECT_EQ(f9().IMPORTO->text(), QString());
    // C1's running balances got the movement back before the switch.
    const auto s = recordDi<DatiSaldo>(CartellaTemp::leggi(dati + "C1.toc"));
    ASSERT_FALSE(s.empty());
    EXPECT_DOUBLE_EQ(s[0].SaldoAdOggi, 0);
}

TEST_F(Movimenti, ChiudiScaricaLaFinestra) {
    scegli("C1");
    mdi->Close->trigger();
    QApplication::processEvents();
    EXPECT_EQ(p->form9SeEsiste(), nullptr);
    EXPECT_EQ(p->m.MovimentiAperti, 0);
    EXPECT_TRUE(p->m.CodiceContoAttivo.isEmpty());
    EXPECT_FALSE(mdi->Manut->menuAction()->isEnabled());
    EXPECT_TRUE(mdi->Stampe->isEnabled()) << "stays enabled once an account was opened";
    EXPECT_EQ(mdi->TipoConto->text().trimmed(), QStringLiteral("Banche"));
    mdi->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(p->form9SeEsiste(), nullptr) << "a resize does not bring it back";
}

TEST_F(Movimenti, VistaContoTastiECampoObbligatorio) {
    Form10 &v = p->form10();
    v.riempi(p->m.TabConti[1]);
    dialoghi.azzera();
    v.CodConto->clear();
    QTest::keyClick(v.CodConto, Qt::Key_Return);
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Campo obbligatorio"));
    EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
    v.CapBanca->clear();
    QTest::keyClicks(v.CapBanca, "1a2");
    QTest::keyClicks(v.Fido, "x");
    EXPECT_EQ(v.CapBanca->text(), QStringLiteral("12"));
    EXPECT_EQ(dialoghi.beeps, 2);
    // The editing keys pass; Enter is refused as any key that is no digit.
    QTest::keyClick(v.CapBanca, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(v.CapBanca, "45");
    QTest::keyClick(v.CapBanca, Qt::Key_Return);
    EXPECT_EQ(v.CapBanca->text(), QStringLiteral("45"));
    EXPECT_EQ(dialoghi.beeps, 3);
}

TEST_F(Movimenti, MisureEOrdineDiTabulazione) {
    scegli("C1");
    Form9 &f = f9();
    QWidget *cornice = f.parentWidget();
    // Every activation: 10200 x 9000 twips at the top, centred across the main window.
    EXPECT_EQ(cornice->size(), QSize(680, 600));
    EXPECT_EQ(cornice->y(), 4);
    EXPECT_EQ(cornice->x(), (mdi->frameGeometry().width() - 680) / 2);
    // The main window's resize fits the window and its list.
    mdi->showNormal();
    mdi->resize(1200, 900);
    QApplication::processEvents();
    const QRect g = mdi->frameGeometry();
    EXPECT_EQ(cornice->width(), g.width() - 40);
    EXPECT_EQ(cornice->height(), g.height() - 140);
    // Tab from the date goes to the period pickers, not to the causale code.
    f.dataoper->setFocus();
    tasto(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Datafinesel);
    tasto(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.DataInizSel);
}

// Every key rule of the window, field by field: what beeps, what moves the focus, what the field holds after.
TEST_F(Movimenti, TastiCampoPerCampo) {
    scegli("C1");
    Form9 &f = f9();
    const QString nessuno = QString();  // text not checked
    struct Caso {
        QWidget *campo;
        QString prima;  // the line edit's text before the key
        Qt::Key tasto;
        QString testo;
        int beep;
        QWidget *poi;  // the focus after the key
        QString dopo;
    } casi[] = {
        {f.Causale, "1", Qt::Key_Return, "\r", 0, f.IMPORTO, "1"},
        {f.Causale, "1", Qt::Key_Enter, "\r", 0, f.IMPORTO, "1"},
        {f.Causale, "", Qt::Key_A, "a", 0, f.Causale, "a"},
        {f.IMPORTO, "", Qt::Key_Return, "\r", 0, f.IMPORTO, ""},
        {f.IMPORTO, "5", Qt::Key_Return, "\r", 0, f.NrDoc, "5,00"},  // leaving formats the amount
        {f.IMPORTO, "5", Qt::Key_Enter, "", 0, f.NrDoc, "5,00"},
        {f.IMPORTO, "5", Qt::Key_7, "7", 0, f.IMPORTO, "57"},
        {f.IMPORTO, "5", Qt::Key_Period, ".", 0, f.IMPORTO, "5,"},
        {f.IMPORTO, "5", Qt::Key_Comma, ",", 0, f.IMPORTO, "5,"},
        {f.IMPORTO, "5,", Qt::Key_Comma, ",", 1, f.IMPORTO, "5,"},
        {f.IMPORTO, "5,", Qt::Key_Period, ".", 1, f.IMPORTO, "5,"},
        {f.IMPORTO, "5", Qt::Key_A, "a", 1, f.IMPORTO, "5"},
        {f.IMPORTO, "5", Qt::Key_Space, " ", 1, f.IMPORTO, "5"},
        {f.IMPORTO, "5", Qt::Key_Minus, "-", 1, f.IMPORTO, "5"},
        {f.IMPORTO, "5", Qt::Key_unknown, "\u0663", 1, f.IMPORTO, "5"},  // a digit of another script
        {f.IMPORTO, "57", Qt::Key_Backspace, "\b", 0, f.IMPORTO, "5"},
        {f.IMPORTO, "5", Qt::Key_Left, "", 0, f.IMPORTO, "5"},
        {f.IMPORTO, "5", Qt::Key_Tab, "\t", 0, f.DescMovim, "5,00"},
        {f.NrDoc, "", Qt::Key_Return, "\r", 0, f.DescMovim, ""},
        {f.NrDoc, "", Qt::Key_A, "a", 0, f.NrDoc, "a"},
        {f.NrDoc, "1234567", Qt::Key_8, "8", 0, f.DescMovim, "12345678"},
        {f.DescMovim, "", Qt::Key_Return, "\r", 0, f.ok, ""},
        {f.DescMovim, QString(29, 'x'), Qt::Key_Y, "y", 0, f.ok, QString(29, 'x') + "y"},
        {f.Datafinesel, nessuno, Qt::Key_1, "1", 0, f.Datafinesel, nessuno},
        {f.Datafinesel, nessuno, Qt::Key_Slash, "/", 0, f.Datafinesel, nessuno},
        {f.Datafinesel, nessuno, Qt::Key_J, "\n", 0, f.Datafinesel, nessuno},  // the character of code 10
        {f.Datafinesel, nessuno, Qt::Key_A, "a", 1, f.Datafinesel, nessuno},
        {f.Datafinesel, nessuno, Qt::Key_Backspace, "\b", 0, f.Datafinesel, nessuno},
        {f.DataInizSel, nessuno, Qt::Key_Return, "\r", 1, f.DataInizSel, nessuno},
        {f.DataInizSel, nessuno, Qt::Key_Left, "", 0, f.DataInizSel, nessuno},
        {f.DataInizSel, nessuno, Qt::Key_Delete, "\x7f", 0, f.DataInizSel, nessuno},
        {f.Datafinesel, nessuno, Qt::Key_Tab, "\t", 0, f.DataInizSel, nessuno},
        {f.DataInizSel, nessuno, Qt::Key_Backtab, "", 0, f.Datafinesel, nessuno},
        {f.dataoper, nessuno, Qt::Key_A, "a", 0, f.dataoper, nessuno},  // no filter of its own
        {f.dataoper, nessuno, Qt::Key_Return, "\r", 0, f.dataoper, nessuno},
        {f.dataoper, nessuno, Qt::Key_Backtab, "", 0, f.command3d1, nessuno},
    };
    for (const Caso &c : casi) {
        const std::string nome = c.campo->objectName().toStdString() + " " + std::to_string(c.tasto);
        f.Causale->setText("1");  // the amount's causale check passes
        if (auto *l = qobject_cast<QLineEdit *>(c.campo)) l->setText(c.prima);
        c.campo->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.campo) << nome;
        dialoghi.azzera();
        const Qt::KeyboardModifiers mod = c.tasto == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent giu(QEvent::KeyPress, c.tasto, mod, c.testo), su(QEvent::KeyRelease, c.tasto, mod, c.testo);
        QApplication::sendEvent(c.campo, &giu);
        QApplication::sendEvent(c.campo, &su);
        EXPECT_EQ(dialoghi.beeps, c.beep) << nome;
        EXPECT_TRUE(dialoghi.boxes.empty()) << nome;
        EXPECT_EQ(QApplication::focusWidget(), c.poi) << nome;
        if (auto *l = qobject_cast<QLineEdit *>(c.campo); l && !c.dopo.isNull()) {
            EXPECT_EQ(l->text(), c.dopo) << nome;
        }
    }

    // Enter on a focused command button clicks it; a disabled one takes the key and does nothing.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{f.pulisci, f.Command3, f.Ag, f.del}) {
        int clic = 0;
        const auto c = QObject::connect(b, &QAbstractButton::clicked, [&] { ++clic; });
        b->setFocus();
        dialoghi.azzera();
        QTest::keyClick(b, Qt::Key_Return);
        QObject::disconnect(c);
        EXPECT_EQ(clic, b->isEnabled() ? 1 : 0) << b->objectName().toStdString();
        EXPECT_EQ(dialoghi.beeps, 0) << b->objectName().toStdString();
    }
}
