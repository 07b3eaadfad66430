// The list of equal rows beside a QListView with uniform item sizes on the same model: they draw,
// scroll, move and choose alike; and on ten million computed rows it asks only for the rows it shows.
#include "platform/gui/aspetto.h"
#include "platform/gui/elencouniforme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvalda;

namespace {

// Rows computed from their number, some wider than the list; counts the rows asked for.
class Calcolate : public QAbstractListModel {
public:
    // The model holds only a count; every row's text is built on demand.
    explicit Calcolate(int n) : n_(n) {}
    // A flat list: only the invisible root has children.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : n_; }
    QVariant data(const QModelIndex &i, int ruolo) const override {
        if (ruolo != Qt::DisplayRole || !i.isValid()) return {};
        // Counted in a const method, hence mutable; only display requests for valid indexes count.
        ++chieste;
        // The row number is padded to eight digits, followed by row % 90 letters 'x', so widths
        // vary and some rows overflow a 300 px view, which gives the horizontal scroll range
        // compared below.
        return QStringLiteral("%1  01/03/2024 %2").arg(i.row(), 8, 10, QLatin1Char('0')).arg(QString(i.row() % 90, QLatin1Char('x')));
    }
    void reimposta(int n) {
        beginResetModel();
        n_ = n;
        endResetModel();
    }
    // Inserts at the end; `quante` must be at least one.
    void aggiungi(int quante) {
        beginInsertRows({}, n_, n_ + quante - 1);
        n_ += quante;
        endInsertRows();
    }
    // Removes from the end; `quante` must be between one and the current count.
    void togli(int quante) {
        beginRemoveRows({}, n_ - quante, n_ - 1);
        n_ -= quante;
        endRemoveRows();
    }
    mutable qint64 chieste = 0;

private:
    int n_;
};

// Both views get the same font and settings, so any difference comes from the views themselves.
void comeNellaFinestra(QAbstractItemView *v) {
    v->setFont(carattere(QStringLiteral("Courier New"), 8.25));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setTextElideMode(Qt::ElideNone);
}

struct Gemelle {
    // Declared first, so it exists when the widgets below are created as its children; it deletes
    // them when it goes.
    QWidget finestra;
    // A third widget that can take focus away from both lists, to compare how they draw without
    // focus.
    QLineEdit *altrove = new QLineEdit(&finestra);
    Calcolate modello;
    QListView *prima = new QListView(&finestra);
    ElencoUniforme *ora = new ElencoUniforme(&finestra);
    std::vector<int> doppiPrima, doppiOra;

    Gemelle(int righe, int altezza) : modello(righe) {
        auto *l = new QHBoxLayout(&finestra);
        l->addWidget(altrove);
        // The reference view is set to uniform item sizes, the mode the new list has to match.
        prima->setUniformItemSizes(true);
        for (QAbstractItemView *v : std::initializer_list<QAbstractItemView *>{prima, ora}) {
            comeNellaFinestra(v);
            v->setModel(&modello);
            // Equal fixed sizes give both viewports the same height, so scroll ranges and page
            // steps can be compared.
            v->setFixedSize(300, altezza);
            l->addWidget(v);
        }
        QObject::connect(prima, &QListView::doubleClicked, [this](const QModelIndex &i) { doppiPrima.push_back(i.row()); });
        QObject::connect(ora, &ElencoUniforme::doubleClicked, [this](const QModelIndex &i) { doppiOra.push_back(i.row()); });
        finestra.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    }
    static QList<int> scelte(QAbstractItemView *v) {
        QList<int> r;
        for (const QModelIndex &i : v->selectionModel()->selectedIndexes()) r << i.row();
        return r;
    }
    static QImage immagine(QAbstractItemView *v, bool fuoco) {
        if (fuoco) v->setFocus();
        QApplication::processEvents();
        return v->grab().toImage();
    }
    // Compares current row, selection, scroll range and page, horizontal range, double-clicks,
    // hit-testing and geometry at sample heights, and finally the pixels, with focus and without
    // it.
    void uguali(const std::string &dove) {
        SCOPED_TRACE(dove);
        QApplication::processEvents();
        EXPECT_EQ(prima->currentIndex().row(), ora->currentIndex().row());
        EXPECT_EQ(scelte(prima), scelte(ora));
        EXPECT_EQ(prima->verticalScrollBar()->value(), ora->verticalScrollBar()->value());
        EXPECT_EQ(prima->verticalScrollBar()->maximum(), ora->verticalScrollBar()->maximum());
        EXPECT_EQ(prima->verticalScrollBar()->pageStep(), ora->verticalScrollBar()->pageStep());
        EXPECT_EQ(prima->horizontalScrollBar()->maximum(), ora->horizontalScrollBar()->maximum());
        EXPECT_EQ(doppiPrima, doppiOra);
        // Samples the top edge, inside the first row, the middle and the last pixel of the
        // viewport, where a row may be only partly shown.
        for (int y : {0, 1, 7, ora->viewport()->height() / 2, ora->viewport()->height() - 1}) {
            const QPoint p(5, y);
            // ASSERT, so a mismatched index stops here before its rectangle is compared.
            ASSERT_EQ(prima->indexAt(p), ora->indexAt(p)) << y;
            const QModelIndex i = ora->indexAt(p);
            if (i.isValid()) {
                EXPECT_EQ(prima->visualRect(i).topLeft(), ora->visualRect(i).topLeft()) << y;
                EXPECT_EQ(prima->visualRect(i).height(), ora->visualRect(i).height()) << y;
            }
        }
        // Drawn alike, with the focus and without it.
        EXPECT_TRUE(immagine(prima, true) == immagine(ora, true)) << "drawn differently with the focus";
        altrove->setFocus();
        EXPECT_TRUE(immagine(prima, false) == immagine(ora, false)) << "drawn differently";
    }
    // The same action is applied to the reference first and then to the new list, and events are
    // processed before the caller compares them.
    template <class F> void suEntrambe(F &&f) {
        f(static_cast<QAbstractItemView *>(prima));
        f(static_cast<QAbstractItemView *>(ora));
        QApplication::processEvents();
    }
};

// Heights whose viewport holds a whole number of rows, one pixel more, most of a row more, and less than two rows.
class ComeQListView : public testing::TestWithParam<int> {};

TEST_P(ComeQListView, DisegnaScorreESceglieAllaStessaManiera) {
    Gemelle g(300, GetParam());
    g.uguali("filled");

    g.suEntrambe([](QAbstractItemView *v) { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(10, 20)); });
    g.uguali("a click");
    g.suEntrambe([](QAbstractItemView *v) {
        const QPoint p = v->visualRect(v->model()->index(2, 0)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
        // A click then a double-click on the centre of row 2; both lists must report exactly one
        // double-click, on row 2.
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
    });
    g.uguali("a double-click");
    EXPECT_EQ(g.doppiOra, std::vector<int>{2});

    // Key and repeat count; the sequence walks down, hits the end, goes back up and tries Left and
    // Right, which must move neither list.
    const std::pair<Qt::Key, int> tasti[] = {{Qt::Key_Down, 1},     {Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 1},
                                             {Qt::Key_Up, 2},       {Qt::Key_PageUp, 1},   {Qt::Key_End, 1},
                                             {Qt::Key_PageUp, 3},   {Qt::Key_Up, 1},       {Qt::Key_PageDown, 2},
                                             {Qt::Key_Home, 1},     {Qt::Key_Left, 1},     {Qt::Key_Right, 1}};
    for (const auto &[k, volte] : tasti) {
        g.suEntrambe([k, volte](QAbstractItemView *v) {
            v->setFocus();
            for (int i = 0; i < volte; ++i) QTest::keyClick(v, k);
        });
        g.uguali(QKeySequence(k).toString().toStdString() + " x" + std::to_string(volte));
    }

    // Each hint is tried with a middle row, the last row, the first row and a row near the middle.
    for (const auto s : {QAbstractItemView::PositionAtCenter, QAbstractItemView::PositionAtBottom,
                         QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop}) {
        for (int riga : {150, 299, 0, 140}) {
            g.suEntrambe([&](QAbstractItemView *v) { v->scrollTo(v->model()->index(riga, 0), s); });
            g.uguali("scrollTo " + std::to_string(riga) + " hint " + std::to_string(s));
        }
    }
    // Row 7 is current on both lists when the model shrinks to five rows, so both must handle a
    // current row that no longer exists, then growth to 400 rows.
    g.prima->setCurrentIndex(g.modello.index(7));
    g.ora->setCurrentIndex(g.modello.index(7));
    g.modello.reimposta(5);
    g.uguali("fewer rows");
    g.modello.reimposta(400);
    g.uguali("more rows");
}

INSTANTIATE_TEST_SUITE_P(Altezze, ComeQListView, testing::Values(200, 201, 209, 30));

TEST(ElencoUniforme, DieciMilioniDiRigheSenzaCostoPerRiga) {
    const int n = 10'000'000;
    // Empty at first and filled by a reset after showing, so a reset must not cost one request per
    // row.
    Calcolate modello(0);
    ElencoUniforme v;
    comeNellaFinestra(&v);
    v.setModel(&modello);
    v.resize(600, 400);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    modello.reimposta(n);
    v.scrollToBottom();
    // grab() forces a paint, which is when visible rows are asked for their text.
    v.grab();
    const int h = v.visualRect(modello.index(0)).height();
    // Whole rows in the viewport: with a 390 px viewport and 13 px rows, pagina is 30.
    const int pagina = v.viewport()->height() / h;
    // Allows a few paints of one page and its partial rows, far below ten million.
    EXPECT_LT(modello.chieste, 3 * (pagina + 2)) << "only the rows shown are asked for";
    // The scroll bar counts rows; at the bottom the last pagina rows fill the page, so with pagina
    // 30 the maximum is n - 30.
    EXPECT_EQ(v.verticalScrollBar()->maximum(), n - pagina);
    // With 30 rows per page the last row sits from y = 29 * 13 = 377, so y = 378 is inside it, and
    // its rectangle ends at 30 * 13 - 1 = 389.
    EXPECT_EQ(v.indexAt(QPoint(3, (pagina - 1) * h + 1)).row(), n - 1);
    EXPECT_EQ(v.visualRect(modello.index(n - 1)).bottom(), pagina * h - 1);

    // Each row's rectangle gives the row back; a far row is brought into sight.
    for (int riga : {0, 1, 4'999'999, n - pagina, n - 1}) {
        // Rows tried: first, second, middle, the first of the last page, and the last.
        v.scrollTo(modello.index(riga), QAbstractItemView::PositionAtCenter);
        const QRect r = v.visualRect(modello.index(riga));
        EXPECT_TRUE(v.viewport()->rect().contains(r)) << riga;
        EXPECT_EQ(v.indexAt(r.center()).row(), riga);
        EXPECT_EQ(v.indexAt(r.topLeft()).row(), riga);
        EXPECT_EQ(v.indexAt(r.bottomLeft()).row(), riga);
    }

    v.setFocus();
    // With no row current, the first key makes the first row current.
    const std::pair<Qt::Key, int> tasti[] = {{Qt::Key_End, 0},          {Qt::Key_End, n - 1},  {Qt::Key_Up, n - 2},
                                             {Qt::Key_PageUp, n - 1 - pagina}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, pagina - 1},
                                             {Qt::Key_Down, pagina}};
    for (const auto &[k, riga] : tasti) {
        QTest::keyClick(&v, k);
        EXPECT_EQ(v.currentIndex().row(), riga) << QKeySequence(k).toString().toStdString();
        // Every move must leave the current row wholly inside the viewport.
        EXPECT_TRUE(v.viewport()->rect().contains(v.visualRect(v.currentIndex()))) << QKeySequence(k).toString().toStdString();
    }
    // Keyboard moves select only the current row.
    EXPECT_EQ(v.selectionModel()->selectedIndexes(), QModelIndexList{v.currentIndex()});

    // Rows added and taken away at the end move the range; a reset to none clears the choice.
    modello.aggiungi(10);
    // Ten rows more raise the maximum by ten; taking twenty away leaves it ten below the start.
    EXPECT_EQ(v.verticalScrollBar()->maximum(), n + 10 - pagina);
    modello.togli(20);
    EXPECT_EQ(v.verticalScrollBar()->maximum(), n - 10 - pagina);
    modello.reimposta(0);
    EXPECT_EQ(v.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(v.currentIndex().isValid());
    EXPECT_TRUE(v.selectionModel()->selectedIndexes().isEmpty());
}

// A typed character chooses nothing and reads no row: every row of the query begins with its hidden day
// key, so a search through the text would read all ten million for a letter that begins none.
TEST(ElencoUniforme, UnCarattereDigitatoNonLeggeLeRighe) {
    const int n = 10'000'000;
    // Filled from the start, with every row's text beginning with '0' because every row number is
    // below 10 000 000 and padded to eight digits.
    Calcolate modello(n);
    ElencoUniforme v;
    comeNellaFinestra(&v);
    v.setModel(&modello);
    v.resize(600, 400);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.setFocus();
    // Row 5 is made current, so any change caused by typing would show.
    v.setCurrentIndex(modello.index(5));
    QApplication::processEvents();
    // "x" begins no row, "0" begins every row and "zz" is two letters; in each case neither the
    // current row nor the rows read may change.
    for (const char *t : {"x", "0", "zz"}) {
        // The counter is reset for each string, so only the requests caused by that typing are
        // counted.
        modello.chieste = 0;
        QTest::keyClicks(&v, QString::fromLatin1(t));
        QApplication::processEvents();
        // Leaves room for repaints of the rows on screen, but not for a search through the rows.
        EXPECT_LT(modello.chieste, 200) << t;
        EXPECT_EQ(v.currentIndex().row(), 5) << t;
    }
}

}  // namespace
