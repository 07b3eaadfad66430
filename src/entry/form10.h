#pragma once
// The account view "Selezione Conto": the chosen account's data, read before it is opened.
#include <QDialog>

class QLineEdit;
class QToolButton;

namespace corvalda {

class Programma;
struct DatiConto;

class Form10 : public QDialog {
    Q_OBJECT
public:
    Form10(Programma &p, QWidget *padre);
    // Fills the fields from the account's record, as stored.
    void riempi(const DatiConto &c);
    void Conferma();

    QLineEdit *CodConto = nullptr, *TipoConto = nullptr, *NomeConto = nullptr, *IndBanca = nullptr,
              *CapBanca = nullptr, *LocBanca = nullptr, *ProvBanca = nullptr, *Fido = nullptr;
    QToolButton *saldi = nullptr, *esci = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    Programma &p_;
};

}  // namespace corvalda
