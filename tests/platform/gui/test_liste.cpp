// The ledger's list box, filled in one go through a model, beside a QListWidget filled item by item
// as the ledger's list was: whatever the user does, the two show, choose and answer alike.
#include "platform/gui/aspetto.h"
#include "platform/gui/liste.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvalda;

namespace {

// Two lists side by side, styled alike, so that any difference in how they show, choose or answer
// comes from the lists themselves.
struct Gemelle {
    QWidget finestra;
    // Takes the focus before the lists are grabbed, so that neither list is drawn with focus when
    // the images are compared.
    QLineEdit *altrove = new QLineEdit(&finestra);
    QListWidget *prima = new QListWidget(&finestra);
    ElencoRighe *ora = new ElencoRighe(&finestra);
    // Rows double-clicked in each list, in order; uguali requires the two records to match.
    std::vector<int> doppiPrima, doppiOra;

    Gemelle() {
        auto *l = new QHBoxLayout(&finestra);
        l->addWidget(altrove);
        // Same font, item sizing, focus rule, colours and fixed size on both, so that their scroll
        // ranges and pixels can match exactly.
        for (QListView *v : std::initializer_list<QListView *>{prima, ora}) {
            v->setFont(carattere(QStringLiteral("Courier New"), 8.25));
            v->setUniformItemSizes(true);
            // With ClickFocus, keys reach a list only after a click or setFocus, which the key
            // loop below does.
            v->setFocusPolicy(Qt::ClickFocus);
            colori(v, coloreBGR(0x800000), coloreBGR(0xFFFFC0));
            v->setFixedSize(300, 200);
            l->addWidget(v);
        }
        QObject::connect(prima, &QListWidget::itemDoubleClicked,
                         [this](QListWidgetItem *i) { doppiPrima.push_back(prima->row(i)); });
        QObject::connect(ora, &QListView::doubleClicked, [this](const QModelIndex &i) { doppiOra.push_back(i.row()); });
        finestra.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    }
    void riempi(const QStringList &righe) {
        // The QListWidget is filled item by item with painting off; ElencoRighe gets all rows at
        // once through imposta.
        prima->setUpdatesEnabled(false);
        prima->clear();
        prima->addItems(righe);
        prima->setUpdatesEnabled(true);
        RigheElenco r;
        for (const QString &t : righe) r.aggiungi(t);
        ora->imposta(r);
        // Lets layout and scroll bars settle before any comparison.
        QApplication::processEvents();
    }
    static QList<int> scelte(QAbstractItemView *v) {
        QList<int> r;
        for (const QModelIndex &i : v->selectionModel()->selectedIndexes()) r << i.row();
        return r;
    }
    void uguali(const std::string &dove, bool immagini = true) {
        SCOPED_TRACE(dove);
        QApplication::processEvents();
        ASSERT_EQ(prima->count(), ora->count());
        // Stops at the first row whose text differs, with its index in the message.
        for (int i = 0; i < prima->count(); ++i) ASSERT_EQ(prima->item(i)->text(), ora->riga(i)) << i;
        EXPECT_EQ(prima->currentRow(), ora->currentRow());
        EXPECT_EQ(scelte(prima), scelte(ora));
        EXPECT_EQ(prima->verticalScrollBar()->value(), ora->verticalScrollBar()->value());
        EXPECT_EQ(prima->verticalScrollBar()->maximum(), ora->verticalScrollBar()->maximum());
        EXPECT_EQ(prima->horizontalScrollBar()->maximum(), ora->horizontalScrollBar()->maximum());
        EXPECT_EQ(doppiPrima, doppiOra);
        // Pixel comparison is optional; callers after clicks and keys pass false.
        if (immagini) {
            altrove->setFocus();
            QApplication::processEvents();
            EXPECT_TRUE(prima->grab().toImage() == ora->grab().toImage()) << "the two lists are drawn differently";
        }
    }
    // The same mouse or key action on each list.
    template <class F> void suEntrambe(F &&f) {
        // The cast lets one lambda serve both lists; the QListWidget is always acted on first.
        f(static_cast<QListView *>(prima));
        f(static_cast<QListView *>(ora));
        QApplication::processEvents();
    }
    // The row's centre on screen in the list's current scroll position, found through the model so
    // it works for either list.
    static QPoint centro(QListView *v, int riga) { return v->visualRect(v->model()->index(riga, 0)).center(); }
};

// Row i reads, for i = 3 and seed "01/03/2024": "740021  01/03/2024 0003 €à xxx"; the trailing x
// count cycles through 0–39, so widths vary.
QStringList righe(int n, const QString &seme) {
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QStringLiteral("%1  %2 %3 \u20AC\u00E0 %4").arg(740000 + i * 7).arg(seme).arg(i, 4, 10, QLatin1Char('0'))
                 .arg(QString(i % 40, QLatin1Char('x')));
    return r;
}

}  // namespace

TEST(ElencoRighe, ComeUnaListaRiempitaRigaPerRiga) {
    Gemelle g;
    g.riempi(righe(500, QStringLiteral("01/03/2024")));
    g.uguali("filled");

    g.suEntrambe([](QListView *v) { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, Gemelle::centro(v, 3)); });
    g.uguali("a click", false);
    g.suEntrambe([](QListView *v) {
        // A click and then a double-click on row 5, so that only row 5 is recorded as
        // double-clicked.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, Gemelle::centro(v, 5));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, Gemelle::centro(v, 5));
    });
    g.uguali("a double-click", false);
    EXPECT_EQ(g.doppiOra, std::vector<int>{5});

    // Each key goes to both lists in turn, and the lists are compared after every key.
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_9}) {
        g.suEntrambe([k](QListView *v) {
            v->setFocus();
            QTest::keyClick(v, k);
        });
        g.uguali("key " + QKeySequence(k).toString().toStdString(), false);
    }

    // A chosen line far down, then the list built again (after an entry, a deletion, a filter).
    g.prima->setCurrentRow(420);
    g.ora->setCurrentRow(420);
    g.suEntrambe([](QListView *v) { v->scrollTo(v->model()->index(420, 0)); });
    g.uguali("chosen far down");
    // Rebuilt with the current row at 420, first longer and then with only 7 rows, below the old
    // current row.
    g.riempi(righe(600, QStringLiteral("02/03/2024")));
    g.uguali("built again");
    g.riempi(righe(7, QStringLiteral("03/03/2024")));
    g.uguali("built again, shorter");

    // "Annulla immissione": no line chosen.
    g.prima->setCurrentRow(2);
    g.ora->setCurrentRow(2);
    g.uguali("one chosen");
    g.prima->setCurrentRow(-1);
    g.prima->clearSelection();
    // Both the current row and the selection are cleared, on each list.
    g.ora->setCurrentRow(-1);
    g.ora->clearSelection();
    g.uguali("none chosen");
    // With no current row, currentRow is -1 and riga gives an empty string.
    EXPECT_EQ(g.ora->riga(g.ora->currentRow()), QString());
}
