#pragma once
// The causali window: list, entry of a new causale, change and deletion of a chosen one.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QToolButton;

namespace corvalda {

class Programma;

class Form6 : public QDialog {
    Q_OBJECT
public:
    // Create with new: "Esci" destroys the window.
    Form6(Programma &p, QWidget *padre);
    // Load step: runs once, right after construction.
    void caricamento();

    QLineEdit *CodCausale = nullptr, *DescCausale = nullptr;
    QGroupBox *DareAvere = nullptr;
    QRadioButton *DarAver[2] = {nullptr, nullptr};  // 0 "Avere", 1 "Dare"
    QLabel *Label6 = nullptr;
    QListWidget *ElencoCausali = nullptr;
    QToolButton *ok = nullptr, *pulisci = nullptr, *del = nullptr, *esci = nullptr;

    // Commands.
    void Conferma();
    void AnnullaImmissione();
    void Cancella();
    void Esci();
    // A line of the list chosen by the user: shows its causale for change.
    void sceltaRiga(int riga);
    // The causale shown for change (its position in the table), 0 for a new entry.
    int causaleScelta() const { return scelta_; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void riempiElenco();
    void collega();
    void svuotaCampi();
    QString latoScelto() const;
    Programma &p_;
    int scelta_ = 0;
};

}  // namespace corvalda
