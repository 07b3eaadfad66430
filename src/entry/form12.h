#pragma once
// The causale picker: lists the causali; the choice goes into the movement window.
#include <QDialog>

class QListWidget;
class QToolButton;

namespace corvalda {

class Programma;

class FORM12 : public QDialog {
    Q_OBJECT
public:
    // Create with new: closing destroys the picker.
    FORM12(Programma &p, QWidget *padre);
    // Load step: reads the causali and fills the list.
    void caricamento();

    QListWidget *List1 = nullptr;
    QToolButton *ok = nullptr, *esci = nullptr;

    // Copies the chosen line's causale into the movement window, closes, focuses the amount.
    void Conferma();
    // Closes; the movement window is left as it was.
    void Esci();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void chiudi();
    Programma &p_;
};

}  // namespace corvalda
