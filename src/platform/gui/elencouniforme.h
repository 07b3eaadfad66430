#pragma once
// A one-column list whose rows all have the height of the last one: it draws, scrolls and moves the
// cursor as a QListView with uniform item sizes does, but keeps nothing per row, so ten million
// lines cost no more than ten. It has no type-ahead.
#include <QAbstractItemView>

namespace corvalda {

class ElencoUniforme : public QAbstractItemView {
    Q_OBJECT
public:
    explicit ElencoUniforme(QWidget *padre = nullptr);

    void setModel(QAbstractItemModel *modello) override;
    QRect visualRect(const QModelIndex &i) const override;
    void scrollTo(const QModelIndex &i, ScrollHint suggerimento = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &punto) const override;
    void reset() override;
    void doItemsLayout() override;
    // A typed character chooses nothing: a search through the rows' text would read every one of them
    // for a character that begins none, seconds at millions of rows.
    void keyboardSearch(const QString &) override {}

protected:
    QModelIndex moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori) override;
    void initViewItemOption(QStyleOptionViewItem *opzione) const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &area, QItemSelectionModel::SelectionFlags comando) override;
    QRegion visualRegionForSelection(const QItemSelection &selezione) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void dataChanged(const QModelIndex &da, const QModelIndex &a, const QList<int> &ruoli = {}) override;
    void rowsInserted(const QModelIndex &padre, int inizio, int fine) override;

private:
    int righe() const;
    // The row height, taken from the delegate's size of the last row as QListView does, kept until the rows change.
    int altezzaRiga() const;
    // The first row shown: the vertical scroll bar counts rows.
    int primaRiga() const;
    // The row under a viewport height, or one past the ends.
    qint64 rigaAllaQuota(int y) const;
    // Whole rows the viewport shows at once.
    int righePerPagina() const;
    QModelIndex indice(int riga) const;
    void righeCambiate();

    mutable int altezza_ = -1;
    QPersistentModelIndex sottoIlMouse_;
    QMetaObject::Connection rimosse_;
};

}  // namespace corvalda
