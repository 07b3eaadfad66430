#pragma once
// Today's date, injectable so tests fix it.
#include <QDate>

namespace corvalda {

class Orologio {
public:
    virtual ~Orologio() = default;
    virtual QDate oggi() const = 0;
};

class OrologioSistema : public Orologio {
public:
    QDate oggi() const override { return QDate::currentDate(); }
};

class OrologioFisso : public Orologio {
public:
    explicit OrologioFisso(QDate d) : data(d) {}
    QDate oggi() const override { return data; }
    QDate data;
};

}  // namespace corvalda
