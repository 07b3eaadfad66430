#pragma once
// The lists of accounts, causali, categories and groups as the print-lists window holds
// them, their four prints, and the chart of accounts.
#include "archives/modulo.h"
#include "platform/core/stampante.h"

#include <QStringList>

namespace corvalda {

// One line per record, columns fixed; the credit line in whole units with "." between thousands.
QString RigaListaConti(const DatiConto &c);
QString RigaListaCausali(const DatiCausale &c);
QString RigaListaCategorie(const DatiCategoria &c);
QString RigaListaGruppi(const DatiGruppo &g);

// The four lists, each sorted by plain character code as a sorted list box keeps them.
struct ListeStampa {
    QStringList listaconti, ListaCausali, ListaCategorie, ListaGruppi;
};
// Reloads the tables of accounts, causali, categories and groups from their files, then builds the lists.
ListeStampa CaricaListeStampa(Modulo &m);

// `oggi` is today's date as the main window shows it.
void IntestazioneElencoCausali(Stampante &s, const QString &oggi);
void IntestazioneElencoConti(Stampante &s, const QString &oggi);
void IntestazioneElencoCategorie(Stampante &s, const QString &oggi);
void IntestazioneElencoGruppi(Stampante &s, const QString &oggi);
void IntestazionePianoConti(Stampante &s, const QString &oggi);

// Each prints every line of its list unchanged.
void StampaElencoCausali(Stampante &s, const QStringList &ListaCausali, const QString &oggi);
void StampaElencoConti(Stampante &s, const QStringList &listaconti, const QString &oggi);
void StampaElencoCategorie(Stampante &s, const QStringList &ListaCategorie, const QString &oggi);
void StampaElencoGruppi(Stampante &s, const QStringList &ListaGruppi, const QString &oggi);
// Every group with its categories and every category with its accounts, in table order.
void StampaPianoConti(Stampante &s, const Modulo &m, const QString &oggi);

}  // namespace corvalda
