#pragma once
// "Selezione su tutti i conti": the movements of every account within a period and through a
// group, a category and a causale filter, sorted oldest first with totals; print, printer
// set-up and the detail of a chosen movement.
#include "platform/gui/campodata.h"
#include "reports/interrogazione.h"

#include <QAbstractListModel>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace corvalda {

class ElencoUniforme;
class Programma;

// The list's lines as they come from the engine, sorted once; the view asks only for the rows it shows.
class ModelloInterrogazione : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(righe_.size()); }
    QVariant data(const QModelIndex &i, int ruolo) const override;
    void imposta(RigheInterrogazione righe);
    // Empties the list and gives its lines back, for their memory to be used again.
    RigheInterrogazione rilascia();
    const RigheInterrogazione &righe() const { return righe_; }

private:
    RigheInterrogazione righe_;
};

class Form3 : public QWidget {
    Q_OBJECT
public:
    // A child of the main window; its load step fills the filters from the other windows' lists.
    explicit Form3(Programma &p);
    void caricamento();
    // Another data folder: the filters from its tables, and no line of the other folder's movements.
    void cartellaCambiata();
    // Every time the window becomes active: the period on first use, size and place.
    void attivazione();

    CampoData *dal = nullptr, *al = nullptr;
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr;
    ElencoUniforme *lista = nullptr;
    ModelloInterrogazione *modello = nullptr;
    QToolButton *saldi = nullptr, *PulStampe = nullptr, *Stampa = nullptr, *esci = nullptr;

    void Conferma();
    void CaricaMovimentiFiltrati();
    void StampaElenco();
    // The double-click on the list: a movement line opens its detail.
    void sceltaDoppia(const QModelIndex &i);
    FiltriInterrogazione filtri() const;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // The list's size from the client area's.
    void adattaElenco();
    void gruppoScelto();
    void collega();
    bool controllaCampo(CampoData *campo);
    void fuocoPerRiscrivere(QLineEdit *campo);
    Programma &p_;
    QStringList categorie_;  // the categories window's list, from column 10
};

}  // namespace corvalda
