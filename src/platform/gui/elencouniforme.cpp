/*
 * A list view of one column of the rows under rootIndex, every row taken to be as high as the last
 * one. Geometry is reckoned from the row number and the first row in sight, which is the vertical
 * scroll bar's value, so no per-row layout is kept and large counts cost no more. altezza_ caches
 * the row height; model, row, data, font and style changes reset it to -1, and altezzaRiga
 * measures it again when it is next needed. visualRect, indexAt, setSelection and paintEvent all
 * map between pixels and rows through primaRiga and rigaAllaQuota.
 */
#include "platform/gui/elencouniforme.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace corvalda {

ElencoUniforme::ElencoUniforme(QWidget *padre) : QAbstractItemView(padre) {
    // What a QListView starts with: one row chosen at a time, scrolled a row at a time.
    setSelectionMode(SingleSelection);
    setVerticalScrollMode(ScrollPerItem);
}

void ElencoUniforme::setModel(QAbstractItemModel *modello) {
    // The connection to the previous model goes before the switch; with no connection yet this
    // does nothing.
    disconnect(rimosse_);
    QAbstractItemView::setModel(modello);
    if (modello)
        rimosse_ = connect(modello, &QAbstractItemModel::rowsRemoved, this, &ElencoUniforme::righeCambiate);
    righeCambiate();
}

int ElencoUniforme::righe() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex ElencoUniforme::indice(int riga) const {
    return riga >= 0 && riga < righe() ? model()->index(riga, 0, rootIndex()) : QModelIndex();
}

int ElencoUniforme::altezzaRiga() const {
    // -1 means not measured. With no rows it returns 1 without caching, and any measured height is
    // at least 1, so the divisions by it never see zero.
    if (altezza_ < 0) {
        const int n = righe();
        if (n == 0) return 1;
        QStyleOptionViewItem opzione;
        initViewItemOption(&opzione);
        const QModelIndex ultima = indice(n - 1);
        const QAbstractItemDelegate *d = itemDelegateForIndex(ultima);
        altezza_ = std::max(1, d ? d->sizeHint(opzione, ultima).height() : 0);
    }
    return altezza_;
}

int ElencoUniforme::primaRiga() const {
    // The clamp keeps the first row in range when the bar's value is past the rows after a
    // removal.
    return std::clamp(verticalScrollBar()->value(), 0, std::max(0, righe() - 1));
}

qint64 ElencoUniforme::rigaAllaQuota(int y) const {
    const int h = altezzaRiga();
    // Rounds toward minus infinity: with h 20, y -1 gives -1, the row above the first in sight,
    // where plain division would give 0; y 45 gives 2.
    const qint64 q = y >= 0 ? y / h : -((-qint64(y) + h - 1) / h);
    return primaRiga() + q;
}

int ElencoUniforme::righePerPagina() const {
    // A partly shown row does not count: 100 pixels with rows of 30 give 3.
    return viewport()->height() / altezzaRiga();
}

void ElencoUniforme::righeCambiate() {
    altezza_ = -1;
    updateGeometries();
    viewport()->update();
}

void ElencoUniforme::reset() {
    QAbstractItemView::reset();
    righeCambiate();
}

void ElencoUniforme::doItemsLayout() {
    altezza_ = -1;
    QAbstractItemView::doItemsLayout();
}

void ElencoUniforme::rowsInserted(const QModelIndex &padre, int inizio, int fine) {
    QAbstractItemView::rowsInserted(padre, inizio, fine);
    // Only rows inserted under the root change the count shown.
    if (padre == rootIndex()) righeCambiate();
}

void ElencoUniforme::dataChanged(const QModelIndex &da, const QModelIndex &a, const QList<int> &ruoli) {
    // Changed data can change the size hint the height is taken from.
    altezza_ = -1;
    QAbstractItemView::dataChanged(da, a, ruoli);
}

void ElencoUniforme::changeEvent(QEvent *e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        altezza_ = -1;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(e);
}

void ElencoUniforme::initViewItemOption(QStyleOptionViewItem *opzione) const {
    QAbstractItemView::initViewItemOption(opzione);
    // Without an icon size set, the style's list view icon size is used.
    if (!iconSize().isValid()) {
        const int lato = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
        opzione->decorationSize = QSize(lato, lato);
    }
    opzione->decorationPosition = QStyleOptionViewItem::Left;
}

// The rows are as wide as the viewport: the horizontal bar is off and the text is never elided.
QRect ElencoUniforme::visualRect(const QModelIndex &i) const {
    if (!i.isValid() || i.model() != model() || i.parent() != rootIndex() || i.column() != 0 || i.row() >= righe())
        return {};
    const int h = altezzaRiga();
    // Row 10 with row 7 first in sight and h 20 gives y 60.
    const qint64 y = (qint64(i.row()) - primaRiga()) * h;
    // Far rows lie far outside; the bound keeps their rectangle in int.
    const int lontano = 1 << 29;
    // The horizontal offset is always 0, since the horizontal range is kept at 0.
    return QRect(-horizontalOffset(), int(std::clamp<qint64>(y, -lontano, lontano)), viewport()->width(), h);
}

QModelIndex ElencoUniforme::indexAt(const QPoint &punto) const {
    // Points left or right of the viewport hit no row.
    if (punto.x() < 0 || punto.x() >= viewport()->width()) return {};
    const qint64 riga = rigaAllaQuota(punto.y());
    return riga >= 0 && riga < righe() ? indice(int(riga)) : QModelIndex();
}

int ElencoUniforme::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int ElencoUniforme::verticalOffset() const {
    // The pixel offset of the first row in sight, capped so it fits in int.
    return int(std::min<qint64>(qint64(primaRiga()) * altezzaRiga(), INT_MAX));
}

void ElencoUniforme::scrollTo(const QModelIndex &i, ScrollHint suggerimento) {
    const QRect r = visualRect(i);
    if (!r.isValid()) return;
    const QRect area = viewport()->rect();
    // A row already whole in sight is only repainted.
    if (suggerimento == EnsureVisible && area.contains(r)) {
        viewport()->update(r);
        return;
    }
    if (suggerimento == EnsureVisible) {
        if (r.top() < area.top()) suggerimento = PositionAtTop;
        else if (r.bottom() > area.bottom()) suggerimento = PositionAtBottom;
        else return;
    }
    // Rows that fit whole above and with the chosen one, as QListView counts them.
    const int riga = i.row();
    // Row 50 with 10 rows per page: bottom gives 41, showing rows 41 to 50, center gives 45; row 3
    // gives 4 rows together, bottom 0. The scroll bar clamps the value to its range.
    const int insieme = std::max(1, std::min(riga + 1, righePerPagina()));
    int valore = riga;
    if (suggerimento == PositionAtBottom) valore = riga - insieme + 1;
    else if (suggerimento == PositionAtCenter) valore = riga - insieme / 2;
    verticalScrollBar()->setValue(valore);
}

// Up and Down go one row, PageUp and PageDown to the row a page less one away, Home and End to the
// ends; Left and Right stay: QListView's moves on a single column of equal rows.
QModelIndex ElencoUniforme::moveCursor(CursorAction azione, Qt::KeyboardModifiers) {
    const int n = righe();
    const QModelIndex corrente = currentIndex();
    // With no current row the first one is chosen, or none on an empty list.
    if (!corrente.isValid()) return indice(0);
    const int r = corrente.row();
    // When a row is taller than the viewport the page is 2, so PageUp and PageDown move by one
    // row.
    const int pagina = altezzaRiga() >= viewport()->height() ? 2 : righePerPagina();
    switch (azione) {
    case MoveUp:
    case MovePrevious:
        return indice(std::max(0, r - 1));
    case MoveDown:
    case MoveNext:
        return indice(std::min(n - 1, r + 1));
    case MovePageUp:
        return indice(std::max(0, r - pagina + 1));
    case MovePageDown:
        return indice(std::min(n - 1, r + pagina - 1));
    case MoveHome:
        return indice(0);
    case MoveEnd:
        return indice(n - 1);
    default:
        return corrente;
    }
}

void ElencoUniforme::setSelection(const QRect &area, QItemSelectionModel::SelectionFlags comando) {
    if (!selectionModel()) return;
    const QRect a = area.normalized();
    QItemSelection selezione;
    // An area wholly left or right of the viewport gives an empty selection, still passed on with
    // the command, so a Clear in it still applies.
    if (righe() > 0 && a.right() >= 0 && a.left() < viewport()->width()) {
        const qint64 prima = std::max<qint64>(0, rigaAllaQuota(a.top()));
        const qint64 ultima = std::min<qint64>(righe() - 1, rigaAllaQuota(a.bottom()));
        if (prima <= ultima) selezione.select(indice(int(prima)), indice(int(ultima)));
    }
    selectionModel()->select(selezione, comando);
}

QRegion ElencoUniforme::visualRegionForSelection(const QItemSelection &selezione) const {
    QRegion regione;
    const QRect vista = viewport()->rect();
    for (const QItemSelectionRange &tratto : selezione) {
        // Only ranges under the root that start in column 0 are drawn.
        if (!tratto.isValid() || tratto.parent() != rootIndex() || tratto.left() > 0) continue;
        // The region runs from the top row's corner to the bottom row's, clipped to the viewport
        // below.
        const QRect r(visualRect(indice(tratto.top())).topLeft(), visualRect(indice(tratto.bottom())).bottomRight());
        if (vista.intersects(r)) regione += r.intersected(vista);
    }
    return regione;
}

// Per-row scrolling, as QListView does: the bar's range is the rows less a page, exact at any count.
void ElencoUniforme::updateGeometries() {
    const int n = righe();
    QScrollBar *v = verticalScrollBar();
    // A widget without size or an empty list has nothing to scroll.
    if (geometry().isEmpty() || n <= 0) {
        v->setRange(0, 0);
    } else {
        // All rows in sight: one step more than rows, as QListView counts them, and nothing to scroll.
        const int pagina = qint64(n) * altezzaRiga() <= viewport()->height() ? n + 1 : righePerPagina();
        v->setSingleStep(1);
        v->setPageStep(pagina);
        v->setRange(0, std::max(0, n - pagina));
    }
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void ElencoUniforme::scrollContentsBy(int dx, int dy) {
    // dy counts rows, since the bar scrolls by rows; a shift as tall as the viewport or more
    // repaints everything instead of scrolling.
    const qint64 pixel = qint64(dy) * altezzaRiga();
    if (dx != 0 || std::abs(pixel) >= viewport()->height()) viewport()->update();
    else viewport()->scroll(0, int(pixel));
}

bool ElencoUniforme::viewportEvent(QEvent *e) {
    // The row under the mouse, drawn as hovered as QListView draws it.
    switch (e->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter: {
        const QModelIndex i = indexAt(static_cast<QHoverEvent *>(e)->position().toPoint());
        // The old and the new hovered rows are both repainted; sottoIlMouse_ is a persistent
        // index, so it follows its row through model changes.
        if (i != sottoIlMouse_) {
            viewport()->update(visualRect(sottoIlMouse_));
            sottoIlMouse_ = i;
            viewport()->update(visualRect(i));
        }
        break;
    }
    case QEvent::HoverLeave:
        viewport()->update(visualRect(sottoIlMouse_));
        sottoIlMouse_ = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(e);
}

// Only the rows the damaged area crosses are asked for and drawn, as QListView draws them.
void ElencoUniforme::paintEvent(QPaintEvent *e) {
    const int n = righe();
    if (n == 0) return;
    QStyleOptionViewItem opzione;
    initViewItemOption(&opzione);
    QPainter pittore(viewport());
    const QStyle::State stato = opzione.state;
    const bool abilitata = stato & QStyle::State_Enabled;
    const QModelIndex corrente = currentIndex();
    const bool fuoco = (hasFocus() || viewport()->hasFocus()) && corrente.isValid();
    const QItemSelectionModel *scelte = selectionModel();
    // Only the rows the damaged rectangle crosses are drawn.
    const qint64 prima = std::max<qint64>(0, rigaAllaQuota(e->rect().top()));
    const qint64 ultima = std::min<qint64>(n - 1, rigaAllaQuota(e->rect().bottom()));
    for (qint64 riga = prima; riga <= ultima; ++riga) {
        const QModelIndex i = indice(int(riga));
        opzione.rect = visualRect(i);
        opzione.state = stato;
        if (scelte && scelte->isSelected(i)) opzione.state |= QStyle::State_Selected;
        if (abilitata) {
            // A row the model disables is drawn disabled only while the view itself is enabled.
            const bool attiva = model()->flags(i) & Qt::ItemIsEnabled;
            if (!attiva) opzione.state &= ~QStyle::State_Enabled;
            opzione.palette.setCurrentColorGroup(attiva ? QPalette::Normal : QPalette::Disabled);
        }
        if (fuoco && i == corrente) {
            opzione.state |= QStyle::State_HasFocus;
            if (state() == EditingState) opzione.state |= QStyle::State_Editing;
        }
        // The hover flag is set or cleared on each row, since the option is reused from row to
        // row.
        opzione.state.setFlag(QStyle::State_MouseOver, i == sottoIlMouse_);
        itemDelegateForIndex(i)->paint(&pittore, opzione, i);
    }
}

}  // namespace corvalda
