#pragma once
// Dates typed into a date field part by part, as a user types them: the one table every kind of date
// field is tried with. Whatever the field showed before, it must hold what was typed, digit for digit.
#include "archives/dateimporti.h"
#include "platform/gui/campodata.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <vector>

namespace corvalda::prova {

struct DataDigitata {
    const char *prima;  // the date the field shows
    const char *tasti;  // typed from its first digit: digits, and "/" that ends the day or the month
    const char *dopo;   // what the field then holds
    bool reale;         // a date that exists
};

// Cases where a field that fits each part to the others would change the date: a day cut to the
// month shown, a 31st moved into a 30-day month, 29 February moved into another year.
inline const std::vector<DataDigitata> DateDigitate = {
    {"15/12/2026", "29022024", "29/02/2024", true},   // 29 February: a leap year typed after the month
    {"15/12/2026", "29022023", "29/02/2023", false},  // not a leap year
    {"29/02/2024", "//2023", "29/02/2023", false},    // the year alone, under 29 February
    {"28/02/2023", "29//2024", "29/02/2024", true},   // the day, then the year
    {"10/09/2025", "31122023", "31/12/2023", true},   // a 31st typed over a 30-day month
    {"31/01/2024", "/04", "31/04/2024", false},       // from a 31st, the month alone
    {"31/01/2024", "3004", "30/04/2024", true},
    {"30/04/2024", "31/05", "31/05/2024", true},      // a 31st, then a month that has one
    {"15/06/2024", "31", "31/06/2024", false},        // the day alone, in a 30-day month
    {"15/06/2024", "30", "30/06/2024", true},
    {"15/01/2024", "31022024", "31/02/2024", false},
    {"15/01/2024", "00012024", "00/01/2024", false},
    {"15/12/2026", "1/2/2024", "01/02/2024", true},   // "/" after one digit puts the zero in front
};

inline const QString TestoDataErrata = QStringLiteral(
    " Data Errata; Inserire la data nel formato GGMMAAAA immettendo lo zero davanti ai numeri con una sola cifra.");

// The field takes the focus as from the Tab key, then each character is a real key event.
inline void digitaData(QLineEdit *campo, const char *tasti) {
    campo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(campo, QString::fromLatin1(tasti));
}

// One end of a period typed part by part (the start when `inizio`), the other end wide open.
inline void digitaEstremo(CampoData *campo, CampoData *altro, bool inizio, const DataDigitata &c) {
    altro->impostaData(inizio ? QDate(2030, 12, 31) : QDate(2000, 1, 1));
    campo->impostaData(QDate::fromString(QString::fromLatin1(c.prima), QStringLiteral("dd/MM/yyyy")));
    digitaData(campo, c.tasti);
}

// The dates of `date` from `dal` to `al`, both included, in text order.
inline QStringList DateNelPeriodo(const QStringList &date, const QString &dal, const QString &al) {
    QStringList r;
    for (const QString &d : date)
        if (NumeroGiorno(d) >= NumeroGiorno(dal) && NumeroGiorno(d) <= NumeroGiorno(al)) r << d;
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace corvalda::prova
