#pragma once
// The ledger print of the open account: the movement window's list as it stands, under a
// header with the account, the print date, the currency, the period and the causale filter.
#include "platform/core/stampante.h"

#include <QString>
#include <QStringList>

namespace corvalda {

// What the print reads of the windows, at the moment it prints.
struct DatiStampaMovimenti {
    QStringList righe;          // the movement window's list, in list order
    QString filtroCausali;      // the text of its causale filter
    QString dal, al;            // its "Dal" and "Al" pickers, "dd/mm/yyyy"
    QString rigaConto;          // the printed account's line, laid out as the selector lists it
    QString dataOdierna;        // today's date as the main window shows it
};

void IntestazioneMovimentiConto(Stampante &s, const DatiStampaMovimenti &d);
void StampaMovimentiConto(Stampante &s, const DatiStampaMovimenti &d);

}  // namespace corvalda
