#pragma once
// The pictures of the square command buttons, drawn here so they scale with the screen.
#include <QIcon>
#include <QString>

namespace corvalda {

// Names: "cartella", "causali", "gruppi", "categorie", "conti", "totale", "stampa", "piano",
// "esci", "conferma", "annulla", "cancella", "cerca", "filtro", "tutte",
// and for the browser "indietro", "avanti", "termina", "aggiorna", "casa".
QIcon icona(const QString &nome);

}  // namespace corvalda
