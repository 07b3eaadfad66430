#pragma once
// The groups window "Gestione gruppo conto": lists the groups, shows one for change,
// accepts a new one and deletes one that no category names.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace corvalda {

class Programma;

class Form4 : public QDialog {
    Q_OBJECT
public:
    // Modal, destroyed when it closes.
    Form4(Programma &p, QWidget *padre);
    // Load step: runs once, right after construction.
    void caricamento();

    QLineEdit *CodGruppi = nullptr, *DescGruppi = nullptr;
    QListWidget *ElencoMovimenti = nullptr;
    QToolButton *ok = nullptr, *pulisci = nullptr, *del = nullptr, *esci = nullptr;

    // The services: show the chosen line's group, save the shown group, append a new one.
    void MostraGruppoSelezionato();
    void SalvaGruppoModificato();
    void AggiungiGruppo();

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
