// The query window as a user drives it: the period on first use, "Conferma" with its checks,
// the group narrowing the categories, the double-click to the detail, the print.
#include "archives/dateimporti.h"
#include "platform/core/stampante.h"
#include "reports/windows/form3.h"
#include "reports/windows/form71.h"
#include "platform/core/twips.h"
#include "platform/gui/elencouniforme.h"
#include "support/datedigitate.h"
#include "support/programmafixture.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

QStringList righeLista(const Form3 &f) { return f.modello->righe().tutte(); }

// The query window as the toolbar's button opens it; null when it did not open.
Form3 *apriInterrogazione(ProgrammaFixture &pf, MDIForm1 &mdi) {
    mdi.findChild<QToolButton *>("totMov")->click();
    QApplication::processEvents();
    return pf.p->form3SeEsiste();
}

}  // namespace

// The causali and groups to choose from are those of the files, in their windows' order, whatever
// order the files keep them in.
TEST(Form3, FiltriDaiFileInOrdine) {
    ProgrammaFixture pf;
    DatiGruppo zeta, alfa;
    zeta.Numero = 1, zeta.Codice = QStringLiteral("2"), zeta.Descrizione = QStringLiteral("Zeta");
    alfa.Numero = 2, alfa.Codice = QStringLiteral("1"), alfa.Descrizione = QStringLiteral("Alfa");
    CartellaTemp::scrivi(pf.dati + "Gruppi.con", codifica(zeta) + codifica(alfa));
    CartellaTemp::scrivi(pf.dati + "RecGruppi.con", ProgrammaFixture::conteggio(2));
    MDIForm1 &mdi = pf.avvia();
    Form3 *f = apriInterrogazione(pf, mdi);
    ASSERT_NE(f, nullptr);
    const auto voci = [](QComboBox *c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i).trimmed();
        return r;
    };
    EXPECT_EQ(voci(f->Combo2), QStringList({"Tutte", "Bonifico", "Prelievo", "Versamento"}));
    EXPECT_EQ(voci(f->Combo3), QStringList({"Tutte", "Alfa", "Zeta"}));
}

TEST(Form3, ConfermaElencaEDettaglio) {
    ProgrammaFixture pf;
    MDIForm1 &mdi = pf.avvia();
    Form3 *f = apriInterrogazione(pf, mdi);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Selezione su tutti i conti");
    EXPECT_EQ(f->dal->displayText(), "01/01/2024");
    EXPECT_EQ(f->al->displayText(), "15/03/2024");
    EXPECT_EQ(f->Combo3->itemText(0), " Tutte");
    EXPECT_EQ(f->Combo1->findText("Banche", Qt::MatchStartsWith), 1);  // every category with " Tutte"

    f->saldi->click();
    QStringList r = righeLista(*f);
    ASSERT_EQ(r.size(), 3 + 4);
    EXPECT_TRUE(r[0].startsWith(QString::number(NumeroGiorno(QStringLiteral("01/03/2024"))) + "  01/03/2024 0001"));
    EXPECT_TRUE(r[6].endsWith(" Nr. Movimenti: 3"));

    // The empty period start is refused with its message and keeps the list.
    f->dal->clear();
    pf.dialoghi.azzera();
    f->saldi->click();
    ASSERT_EQ(pf.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(pf.dialoghi.boxes[0].testo, "Campo data operazione obbligatorio");
    EXPECT_EQ(pf.dialoghi.beeps, 1);
    EXPECT_EQ(righeLista(*f), r);

    // The double-click on a movement line opens its detail; on a footer row, nothing.
    f->sceltaDoppia(f->modello->index(5));
    EXPECT_EQ(pf.p->form71SeEsiste(), nullptr);
    f->sceltaDoppia(f->modello->index(1));
    Form71 *d = pf.p->form71SeEsiste();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->conto->text(), "C1");
    EXPECT_EQ(d->descconto->text(), "Banca Uno");
    EXPECT_EQ(d->nrmov->text(), "2");
    EXPECT_EQ(d->impo->text(), "200,00");
    EXPECT_EQ(d->dcau->text().trimmed(), "Prelievo");
    // Shown again unchanged while it is open.
    f->sceltaDoppia(f->modello->index(0));
    EXPECT_EQ(pf.p->form71SeEsiste(), d);
    EXPECT_EQ(d->nrmov->text(), "2");
    d->close();

    // The print goes where the program's prints go.
    // The window owns the printer for the print only: keep its lines when it goes.
    struct Trascrizione : StampanteTrascrizione {
        QStringList *fuori = nullptr;
        ~Trascrizione() override { *fuori = righe; }
    };
    QStringList righe;
    pf.p->fabbricaStampe = [&](const QString &) {
        auto t = std::make_unique<Trascrizione>();
        t->fuori = &righe;
        return std::unique_ptr<Stampante>(std::move(t));
    };
    f->Stampa->click();
    ASSERT_GT(righe.size(), 10);
}

// "Dal" and "Al" typed part by part are the period the query covers, over every account; one that cannot
// exist is refused with the date message, the field is emptied for a new date and gets the focus, and
// the list stays as it was.
TEST(Form3, PeriodoComeDigitato) {
    ProgrammaFixture pf;
    const QStringList date = {"28/02/2023", "30/12/2023", "31/12/2023", "29/02/2024", "30/04/2024",
                              "31/05/2024", "30/06/2024", "01/07/2024", "29/12/2026"};
    std::vector<DatiMovimento> v;
    for (const QString &d : date) v.push_back(movimento(int(v.size()) + 1, {qPrintable(d), "2", 5, "D"}));
    CartellaTemp::scrivi(pf.dati + "C2.moc", ProgrammaFixture::codificaTutti(v));
    CartellaTemp::scrivi(pf.dati + "C2.mor", ProgrammaFixture::conteggio(int(v.size())));
    const QStringList tutte = QStringList{"01/03/2024", "05/03/2024", "10/03/2024"} + date;  // C1's, then C2's
    MDIForm1 &mdi = pf.avvia();
    Form3 *f = apriInterrogazione(pf, mdi);
    ASSERT_NE(f, nullptr);
    for (const bool inizio : {true, false}) {
        CampoData *campo = inizio ? f->dal : f->al, *altro = inizio ? f->al : f->dal;
        for (const DataDigitata &c : DateDigitate) {
            SCOPED_TRACE(std::string(inizio ? "Dal " : "Al ") + c.prima + " + " + c.tasti);
            digitaEstremo(campo, altro, inizio, c);
            EXPECT_EQ(campo->testo(), c.dopo);
            const QStringList prima = righeLista(*f);
            pf.dialoghi.azzera();
            f->saldi->click();
            if (!c.reale) {
                ASSERT_EQ(pf.dialoghi.boxes.size(), 1u);
                EXPECT_EQ(pf.dialoghi.boxes[0].testo, TestoDataErrata);
                EXPECT_EQ(righeLista(*f), prima);
                EXPECT_EQ(QApplication::focusWidget(), campo);
                EXPECT_TRUE(campo->vuoto());
                continue;
            }
            EXPECT_TRUE(pf.dialoghi.boxes.empty());
            QStringList elencate;
            const QStringList r = righeLista(*f);
            for (int i = 0; i + 4 < r.size(); ++i) elencate << r[i].mid(8, 10);
            std::sort(elencate.begin(), elencate.end());
            EXPECT_EQ(elencate, DateNelPeriodo(tutte, f->dal->testo(), f->al->testo()));
        }
    }
}

// The list follows the window: from its top to the client area's bottom edge and from its key zone, out
// of sight to the left, to the right edge; never 800 twips high or lower. A list found that low is made
// 900 high and the window 7000; a minimized window leaves it alone.
TEST(Form3, IlElencoSegueLaFinestra) {
    ProgrammaFixture pf;
    MDIForm1 &mdi = pf.avvia();
    mdi.resize(twips(16000), twips(12000));
    Form3 *f = apriInterrogazione(pf, mdi);
    ASSERT_NE(f, nullptr);
    auto *cornice = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    ASSERT_NE(cornice, nullptr);
    const int alto = f->lista->y();
    struct Caso {
        const char *nome;
        int larghezza, altezza;  // the window's, twips
        int elencoPrima;         // the list's height before, twips; 0: as it is
        int altezzaFinestra;
        bool minimo;             // the list at its least, 900 twips
    };
    const Caso casi[] = {
        {"as it opens", 10600, 9000, 0, 9000, false},
        {"lower", 9000, 5000, 0, 5000, false},
        {"too low for the list", 9000, 2400, 0, 2400, true},
        {"a list found at 800", 9000, 5000, 800, 7000, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.elencoPrima) f->lista->resize(f->lista->width(), twips(c.elencoPrima));
        cornice->resize(twips(c.larghezza), twips(c.altezza));
        QApplication::processEvents();
        EXPECT_EQ(cornice->height(), twips(c.altezzaFinestra));
        EXPECT_EQ(f->lista->geometry(), QRect(-twips(840), alto, f->width() + twips(840),
                                              c.minimo ? twips(900) : f->height() - alto));
    }
    const QSize elenco = f->lista->size();
    cornice->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(f->lista->size(), elenco);
}

// At the size it opens with and filled past a page, the list and its scroll bar lie whole in the window's
// client area, down to its bottom edge but for less than a line, and show whole lines only; End brings
// the footer's last row whole into sight, and so do Down and PageDown the row they reach. The same after
// the window is made lower.
TEST(Form3, LElencoNellAreaDellaFinestra) {
    ProgrammaFixture pf;
    pf.trecentoMovimentiInC2();
    MDIForm1 &mdi = pf.avvia();
    mdi.resize(twips(16000), twips(12000));
    Form3 *f = apriInterrogazione(pf, mdi);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->parentWidget()->size(), QSize(twips(10600), twips(9000)));
    f->saldi->click();
    ASSERT_EQ(f->modello->rowCount(), 303 + 4);
    QApplication::processEvents();

    ElencoUniforme *l = f->lista;
    const auto inArea = [f](QWidget *w, QRect r) { return QRect(w->mapTo(f, r.topLeft()), r.size()); };
    for (const int altezza : {9000, 7777}) {
        SCOPED_TRACE(altezza);
        f->parentWidget()->resize(twips(10600), twips(altezza));
        QApplication::processEvents();
        const QRect area = f->rect();  // the client area
        const int riga = l->visualRect(f->modello->index(0)).height();
        EXPECT_LE(l->geometry().bottom(), area.bottom());
        EXPECT_GT(l->geometry().bottom(), area.bottom() - riga) << "the list down to the bottom edge";
        EXPECT_EQ(l->viewport()->height() % riga, 0) << "whole lines only";
        EXPECT_EQ(l->geometry().right(), area.right()) << "the list reaches the right edge";
        QScrollBar *barra = l->verticalScrollBar();
        ASSERT_TRUE(barra->isVisible());
        EXPECT_TRUE(area.contains(inArea(barra, barra->rect()))) << "the scroll bar whole";

        l->setFocus();
        const std::pair<Qt::Key, int> tasti[] = {{Qt::Key_Home, 0}, {Qt::Key_PageDown, -1}, {Qt::Key_Down, -1},
                                                 {Qt::Key_End, 303 + 3}};
        for (const auto &[k, n] : tasti) {
            const std::string nome = QKeySequence(k).toString().toStdString();
            QTest::keyClick(l, k);
            QApplication::processEvents();
            if (n >= 0) {
                EXPECT_EQ(l->currentIndex().row(), n) << nome;
            }
            const QRect r = l->visualRect(l->currentIndex());
            EXPECT_TRUE(l->viewport()->rect().contains(r)) << nome;
            // The row starts left of the window with its key zone: its height is what must be in sight.
            const QRect g = inArea(l->viewport(), r);
            EXPECT_TRUE(g.top() >= area.top() && g.bottom() <= area.bottom()) << nome;
        }
        EXPECT_TRUE(f->modello->righe().riga(l->currentIndex().row()).startsWith("999999   Saldo"));
    }
}
