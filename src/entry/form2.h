#pragma once
// The accounts window. Start-up creates it hidden so that its list holds the accounts.
#include <QDialog>

class QListWidget;

namespace corvalda {

class Programma;

class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2(Programma &p, QWidget *padre);
    // Load step: runs once, when the window is created.
    void caricamento();

    QListWidget *listaconti = nullptr;

private:
    Programma &p_;
};

}  // namespace corvalda
