#pragma once
// The balances of all accounts: the summary window's three views (one line per account,
// per category, per group, and a totals line) and their three prints. Every balance is
// recomputed from the account's files in a walk that puts the open account back.
// Sums are kept in whole cents (64-bit), so a thousand balances add up without drift.
#include "archives/modulo.h"
#include "platform/core/stampante.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace corvalda {

// What stopped a view or a print; empty when it ran to its end.
struct ErroreRiepilogo {
    int numero = 0;           // a file error number, 0 when none
    QString conto;            // the account being read, when a file failed
    QString motivoStampante;  // set when the printer failed
    bool presente() const { return numero != 0 || !motivoStampante.isEmpty(); }
};

// One view: its lines, already in the order of the sorted list, and the totals line.
struct Riepilogo {
    QStringList righe;
    QString totali;
    ErroreRiepilogo errore;
};

namespace TestiRiepilogo {
inline const QString Tutte = QStringLiteral(" Tutte");
inline const QString TitoloErrore = QStringLiteral("Riepilogo Conti");
}  // namespace TestiRiepilogo

// "DD-MM-YYYY", as the window shows the date of its last detail view.
QString DataRiepilogo(const QDate &d);

// The detail view over the accounts that pass `filtro` (the category filter's text).
Riepilogo RiepilogoDettagli(Modulo &m, const QString &filtro);
Riepilogo RiepilogoCategorie(Modulo &m);
// Reloads the groups too; an account is placed through its category.
Riepilogo RiepilogoGruppi(Modulo &m);

// The prints; `dataVis` is the date of the window's last detail view. The by-group print places
// an account by the group text of its own record; the by-account print lists zero balances too.
ErroreRiepilogo StampaRiepilogoCategorie(Modulo &m, Stampante &s, const QString &dataVis);
ErroreRiepilogo StampaRiepilogoGruppi(Modulo &m, Stampante &s, const QString &dataVis);
ErroreRiepilogo StampaRiepilogoConti(Modulo &m, Stampante &s, const QString &dataVis, const QString &filtro);

void IntestazioneRiepCategorie(Stampante &s, const QString &dataVis);
void IntestazioneRiepGruppi(Stampante &s, const QString &dataVis);
void IntestazioneRiepConti(Stampante &s, const QString &dataVis, const QString &filtro);

// The one box for a view or print that stopped; nothing when `e` holds no error.
void MostraErroreRiepilogo(Dialoghi &d, const ErroreRiepilogo &e, bool stampa);

}  // namespace corvalda
