#pragma once
// "Visualizza dati movimento": every field of one movement chosen in the query list, with its
// account's name and its causale's description. Read-only; filled once, when it is created.
#include <QWidget>

class QLabel;

namespace corvalda {

class Programma;

class Form71 : public QWidget {
    Q_OBJECT
public:
    // `riga` is the query line chosen; the movement is read from its account's files.
    Form71(Programma &p, const QString &riga);

    QLabel *conto = nullptr, *descconto = nullptr, *nrmov = nullptr, *datop = nullptr, *nroper = nullptr, *da = nullptr,
           *an = nullptr, *ccau = nullptr, *dcau = nullptr, *impo = nullptr, *descr = nullptr;
};

}  // namespace corvalda
