/*
 * Keeps combo and list boxes in the ledger-list order, and shows prebuilt lines through a model.
 * Single additions find their place by binary search over the box's texts. Bulk additions sort
 * only the new lines and merge them with the existing ones, which must already be in order.
 */
#include "platform/gui/liste.h"

#include <QComboBox>
#include <QListWidget>
#include <algorithm>
#include <functional>

namespace corvalda {

namespace {

// Upper bound, so a line equal to existing ones goes after them: for rows a, b, b, c and a new b,
// mid 2 gives lo 3, mid 3 gives hi 3, and the answer is 3.
int posizione(int n, const std::function<QString(int)> &riga, const QString &nuova) {
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (ConfrontaRigheTesto(riga(mid), nuova) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QStringList fusi(const QStringList &esistenti, QStringList nuove) {
    std::sort(nuove.begin(), nuove.end(), PrimaRiga);
    QStringList tutte;
    tutte.reserve(esistenti.size() + nuove.size());
    // std::merge puts equal lines from esistenti first, as posizione does.
    std::merge(esistenti.begin(), esistenti.end(), nuove.begin(), nuove.end(), std::back_inserter(tutte), PrimaRiga);
    return tutte;
}

}  // namespace

void aggiungiOrdinato(QComboBox *c, const QString &riga) {
    c->insertItem(posizione(c->count(), [c](int i) { return c->itemText(i); }, riga), riga);
}

void aggiungiOrdinato(QListWidget *l, const QString &riga) {
    l->insertItem(posizione(l->count(), [l](int i) { return l->item(i)->text(); }, riga), riga);
}

void aggiungiOrdinati(QComboBox *c, QStringList righe) {
    if (c->count() == 0) {
        std::sort(righe.begin(), righe.end(), PrimaRiga);
        c->addItems(righe);
        return;
    }
    QStringList esistenti;
    for (int i = 0; i < c->count(); ++i) esistenti << c->itemText(i);
    const int scelta = c->currentIndex();
    // Kept as text, since clear() and the refill move the rows; findText then picks the first
    // equal line.
    const QString testoScelto = c->currentText();
    c->clear();
    c->addItems(fusi(esistenti, righe));
    if (scelta >= 0) c->setCurrentIndex(c->findText(testoScelto));
}

void aggiungiOrdinati(QListWidget *l, QStringList righe) {
    const bool ordinata = l->isSortingEnabled();
    // Off while filling, so the widget neither reorders the merged lines nor sorts on each insert.
    l->setSortingEnabled(false);
    if (l->count() == 0) {
        std::sort(righe.begin(), righe.end(), PrimaRiga);
        l->addItems(righe);
    } else {
        QStringList esistenti;
        for (int i = 0; i < l->count(); ++i) esistenti << l->item(i)->text();
        l->clear();
        l->addItems(fusi(esistenti, righe));
    }
    l->setSortingEnabled(ordinata);
}

QVariant ModelloRighe::data(const QModelIndex &i, int ruolo) const {
    if (!i.isValid() || i.row() >= righe_.size()) return {};
    if (ruolo == Qt::UserRole) return righe_.dato(i.row());
    if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole) return {};
    return righe_.riga(i.row());
}

Qt::ItemFlags ModelloRighe::flags(const QModelIndex &i) const {
    return i.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void ModelloRighe::imposta(RigheElenco righe) {
    beginResetModel();
    righe_ = std::move(righe);
    endResetModel();
}

ElencoRighe::ElencoRighe(QWidget *padre) : QListView(padre), modello_(new ModelloRighe(this)) {
    setModel(modello_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ElencoRighe::setCurrentRow(int riga) {
    // As a list box in single selection: the row becomes current and the only one chosen.
    selectionModel()->setCurrentIndex(modello_->index(riga, 0), QItemSelectionModel::ClearAndSelect);
}

}  // namespace corvalda
