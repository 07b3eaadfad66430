#pragma once
// "Stampe": prints of the lists of causali, accounts, groups and categories and of the
// chart of accounts, and the printer set-up. Each opening reloads the four tables.
#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QToolButton;

namespace corvalda {

class Programma;
class Stampante;

class Form21 : public QDialog {
    Q_OBJECT
public:
    Form21(Programma &p, QWidget *padre);
    // Load step: the tables from their files, one line per record in the four lists.
    void caricamento();

    QFrame *Panel3D2 = nullptr, *Panel3D3 = nullptr;
    QLabel *didascalia = nullptr;
    QToolButton *Command3D5 = nullptr, *conti = nullptr, *gruppi = nullptr, *tipi = nullptr, *SSCommand1 = nullptr,
                *PulStampe = nullptr, *Esc = nullptr;
    // Never seen: they only hold the lines the list prints print.
    QListWidget *listaconti = nullptr, *ListaCausali = nullptr, *ListaGruppi = nullptr, *ListaCategorie = nullptr;

    static QStringList righe(const QListWidget *l);

private:
    void stampa(const QString &report, const std::function<void(Stampante &, const QString &oggi)> &f);
    Programma &p_;
};

}  // namespace corvalda
