// The query window as a user drives it: the period on first use, "Conferma" with its checks,
// the group narrowing the categories, the double-click to the detail, the print.
#include "archives/dateimporti.h"
#include "platform/core/stampante.h"
#include "reports/windows/form3.h"
#include "reports/windows/form71.h"
#include "platform/core/twips.h"
#include "platform/gui/elencouniforme.h"
#include "support/programmafixture.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

QStringList righeLista(const Form3 &f) { return f.modello->righe().tutte(); }

}  // namespace

TEST(Form3, ConfermaElencaEDettaglio) {
    ProgrammaFixture pf;
    MDIForm1 &mdi = pf.avvia();
    mdi.findChild<QToolButton *>("totMov")->click();
    QApplication::processEvents();
    Form3 *f = pf.p->form3SeEsiste();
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

// The list follows the window: 1700 twips lower than the window and 700 twips wider (its key zone out of
// sight), never 800 twips or lower; a list found that low is made 900 high and the window 7000; a
// minimized window leaves it alone.
TEST(Form3, IlElencoSegueLaFinestra) {
    ProgrammaFixture pf;
    MDIForm1 &mdi = pf.avvia();
    mdi.resize(twips(16000), twips(12000));
    mdi.findChild<QToolButton *>("totMov")->click();
    QApplication::processEvents();
    Form3 *f = pf.p->form3SeEsiste();
    ASSERT_NE(f, nullptr);
    auto *cornice = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    ASSERT_NE(cornice, nullptr);
    struct Caso {
        const char *nome;
        int larghezza, altezza;  // the window's, twips
        int elencoPrima;         // the list's height before, twips; 0: as it is
        int altezzaFinestra, altezzaElenco;
    };
    const Caso casi[] = {
        {"as it opens", 10600, 9000, 0, 9000, 9000 - 1700},
        {"lower", 9000, 5000, 0, 5000, 5000 - 1700},
        {"too low for the list", 9000, 2400, 0, 2400, 900},
        {"a list found at 800", 9000, 5000, 800, 7000, 7000 - 1700},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.elencoPrima) f->lista->resize(f->lista->width(), twips(c.elencoPrima));
        cornice->resize(twips(c.larghezza), twips(c.altezza));
        QApplication::processEvents();
        EXPECT_EQ(cornice->height(), twips(c.altezzaFinestra));
        EXPECT_EQ(f->lista->height(), c.altezzaElenco == 900 ? twips(900) : cornice->height() - twips(1700));
        EXPECT_EQ(f->lista->width(), cornice->width() + twips(700));
        EXPECT_EQ(f->lista->x(), -twips(840));
    }
    const QSize elenco = f->lista->size();
    cornice->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(f->lista->size(), elenco);
}
