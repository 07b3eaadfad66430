#pragma once
// The accounts window: the chart of accounts, entered, changed and deleted.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace corvalda {

class Programma;

class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2(Programma &p, QWidget *padre);
    // Load step: runs once, when the window is created.
    void caricamento();

    QLineEdit *CodConto = nullptr, *NomeConto = nullptr, *IndBanca = nullptr, *CapBanca = nullptr,
              *LocBanca = nullptr, *ProvBanca = nullptr, *Fido = nullptr;
    QComboBox *Combo1 = nullptr;
    QListWidget *listaconti = nullptr;
    QToolButton *ok = nullptr, *clr = nullptr, *del = nullptr, *esci = nullptr;

    void Conferma();
    void AnnullaImmissione();
    void Cancella();
    // Shows the account of a list line for change.
    void MostraConto(const QString &riga);
    // Empties the seven text boxes.
    void svuotaCampi();
    // The account shown for change (its place in the table), 0 while a new one is typed.
    int contoScelto() const { return contoScelto_; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void collega();
    void nuovoConto();
    void riempiListe();
    Programma &p_;
    int contoScelto_ = 0;
};

}  // namespace corvalda
