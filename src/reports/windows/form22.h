#pragma once
// "Riepilogo Conti": the balances of all accounts by account (narrowed to a category), by
// category or by group, with a totals line; " Stampe " prints the view that is on.
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QRadioButton;
class QToolButton;

namespace corvalda {

class Programma;
struct ErroreRiepilogo;
struct Riepilogo;

class Form22 : public QWidget {
    Q_OBJECT
public:
    explicit Form22(Programma &p);
    // Load step: the category filter from the categories window's list, then the detail view.
    void caricamento();
    // Another data folder: the filter from its categories, and the view that is on built again.
    void cartellaCambiata();

    void RiepilogoDettagli();
    void RiepilogoCategorie();
    void RiepilogoGruppi();
    void Stampe();

    QFrame *Panel3D1 = nullptr;
    QLabel *Label7 = nullptr, *DataVis = nullptr;
    QRadioButton *Gruppi = nullptr, *TotCategorie = nullptr, *Dettagli = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Totali = nullptr;
    QToolButton *PulStampe = nullptr, *Command3D8 = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // Works the view out under the hourglass and shows it; its error is told once the pointer is back.
    void mostra(const std::function<Riepilogo()> &calcola);
    void scelta(QRadioButton *b);
    void riempiFiltro();
    Programma &p_;
};

}  // namespace corvalda
