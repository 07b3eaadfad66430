#pragma once
// Sorted list and combo boxes: lines in the order of the ledger lists (ConfrontaRighe).
#include "archives/righe.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

class QComboBox;
class QListWidget;

namespace corvalda {

// Adds one line at its sorted place.
void aggiungiOrdinato(QComboBox *c, const QString &riga);
void aggiungiOrdinato(QListWidget *l, const QString &riga);
// Adds many lines with one sort, not one per line.
void aggiungiOrdinati(QComboBox *c, QStringList righe);
void aggiungiOrdinati(QListWidget *l, QStringList righe);

// Lines built already in their order, shown as they are: the view asks only for the rows it paints.
// Qt::UserRole gives what a line stands for (RigheElenco::dato).
class ModelloRighe : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(righe_.size()); }
    QVariant data(const QModelIndex &i, int ruolo) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    // All the lines at once, in place of the ones shown.
    void imposta(RigheElenco righe);
    const RigheElenco &righe() const { return righe_; }

private:
    RigheElenco righe_;
};

// A list box of lines that are read, chosen and double-clicked, never edited; filled in one go.
// Rows are read and chosen as in a QListWidget.
class ElencoRighe : public QListView {
    Q_OBJECT
public:
    explicit ElencoRighe(QWidget *padre = nullptr);
    void imposta(RigheElenco righe) { modello_->imposta(std::move(righe)); }
    const RigheElenco &righe() const { return modello_->righe(); }
    int count() const { return modello_->rowCount(); }
    QString riga(int i) const { return i >= 0 && i < count() ? righe().riga(i) : QString(); }
    // What line `i` stands for; 0 for a line given nothing, or no line.
    uint32_t dato(int i) const { return i >= 0 && i < count() ? righe().dato(i) : 0; }
    int currentRow() const { return currentIndex().row(); }
    // -1 chooses none.
    void setCurrentRow(int riga);
    QModelIndex indice(int riga) const { return modello_->index(riga, 0); }

private:
    ModelloRighe *modello_;
};

}  // namespace corvalda
