#pragma once
// Backup copies of the accounts' files into a folder the user chooses, and their restore.
#include "archives/modulo.h"

#include <QString>
#include <QStringList>

namespace corvalda {

// The files of an account that a copy carries, in the order they are copied.
inline const QStringList EstensioniCopie{QStringLiteral(".moc"), QStringLiteral(".MOR"), QStringLiteral(".TOC"),
                                         QStringLiteral(".RIP")};

inline const QString TitoloAvvertimento = QStringLiteral("AVVERTIMENTO!");
inline const QString TestoConfermaRipristino =
    QStringLiteral("I dati che si stanno ripristinando sostituiranno \r"
                   "quelli presenti nel disco rigido, eventuali \r"
                   "modifiche effettuate dopo la creazione delle \r"
                   "copie di Backup verranno perse.\r\r");
inline const QString TestoCopiaSuiDati =
    QStringLiteral("La cartella scelta è la cartella dei dati: scegliere un'altra cartella per le copie.");
inline const QString TestoNessunaCopia =
    QStringLiteral("Nella cartella scelta non ci sono copie da ripristinare: nessun file è stato copiato.");

// A folder as a destination: its path with one "/" at the end.
QString DestinazioneCopie(const QString &cartella);

// True when both paths name the same folder.
bool StessaCartella(const QString &a, const QString &b);

// "esegui" of the backup window, in the mode FlagOperazione gives (0 backup, 1 restore):
// the files of the open account, or of every account, from the data folder to `destinazione`
// or back. Each account's files are written in one update of the folder they go to, each file
// whole through a temporary file and a rename. A file error goes to ErroriFile. A restore asks
// first, then sets FlagOperazione to 0 and reloads the open account. True when done (the window
// closes); false when cancelled or stopped (the window stays open).
bool EseguiCopie(Modulo &m, const QString &destinazione, bool soloContoAttivo);

}  // namespace corvalda
