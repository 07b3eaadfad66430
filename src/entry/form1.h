#pragma once
// The categories window "Gestione Categorie": lists the categories, shows one for change
// with its group, accepts a new one and deletes one that no account names. Other windows
// read its lists: the accounts window the number of categories, the query and summary
// windows both lists.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace corvalda {

class Programma;

class Form1 : public QDialog {
    Q_OBJECT
public:
    // Modal, destroyed when it closes.
    Form1(Programma &p, QWidget *padre);
    // Load step: runs once, right after construction. Reads the categories and the groups.
    void caricamento();

    QLineEdit *CodCausale = nullptr, *DescCausale = nullptr;
    // One line per category: the code padded to 6, " - ", the description from column 10.
    QListWidget *ElencoMovimenti = nullptr;
    // The groups' descriptions as stored, sorted; its text can also be typed.
    QComboBox *Combo1 = nullptr;
    QToolButton *ok = nullptr, *pulisci = nullptr, *del = nullptr, *esci = nullptr;

    // The services: show the chosen line's category, save the shown category, append a new one.
    void MostraCategoria();
    void SalvaCategoriaModificata();
    void AggiungiCategoria();

    // Commands.
    void Conferma();
    void AnnullaImmissione();
    void Cancella();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void costruisci();
    void sceltaRiga();
    void riempiElenco();
    void svuotaCampi();
    Programma &p_;
    bool aggiornando_ = false;  // the list changes under program control
};

}  // namespace corvalda
