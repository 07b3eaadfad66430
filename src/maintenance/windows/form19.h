#pragma once
// The period closing window: the date of the last closing and the new closing date.
#include "platform/gui/campodata.h"

#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;

namespace corvalda {

class Programma;

class Form19 : public QDialog {
    Q_OBJECT
public:
    // Modal; hidden after a closing so that it keeps its date, destroyed by "Esci".
    Form19(Programma &p, QWidget *padre);

    QLabel *Label2 = nullptr, *ChiusPrec = nullptr, *Label1 = nullptr;
    QFrame *Panel3D1 = nullptr;
    CampoData *DataChiusura = nullptr;
    QToolButton *salva = nullptr, *esci = nullptr;

    void attivazione();
    void EseguiChiusura();
    // "Esci", and Escape with it: the window closes and is discarded.
    void reject() override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fuocoSullaData();
    Programma &p_;
};

}  // namespace corvalda
