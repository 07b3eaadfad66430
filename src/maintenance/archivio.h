#pragma once
// Commands on the data files as a whole: the accounts of a new data folder, the dates with
// a two-digit year, the deletion of every file of the open account.
#include "archives/modulo.h"

#include <QString>
#include <QStringList>

namespace corvalda {

inline const QString TitoloArchivioDiLavoro = QStringLiteral("archivio di lavoro");
inline const QString TestoAvvisoCancellaMovimenti =
    QStringLiteral("Questa azione elimina tutti i movimenti senza \r"
                   "eliminare il conto, si raccomanda, pertanto \r"
                   "di eseguire prima la copia di Backup al fine \r"
                   "di evitare la perdita di dati importanti.\r"
                   "\r"
                   "...ESEGUI PRIMA IL BACKUP DEI DATI...");
inline const QString TestoConfermaCancellaMovimenti = QStringLiteral("SEI PROPRIO SICURO DI VOLER CONTINUARE?");

// The data folder as a path ending in one "/"; an empty text gives "".
QString PercorsoConSeparatore(const QString &cartella);

// Reloads the accounts from PercorsoDati, after putting back an update that a stop left half
// done there. `righe` gets one line per account, as the reload lays them out. A read error goes
// to ErroriFile; when it is not overcome the table is left empty, so that no account of another
// folder stays in view, and the result is false. The causali, groups and categories and the
// movement counter are read from the same folder too, each left empty when it cannot be read.
bool CaricaConti(Modulo &m, QStringList &righe);

// Rewrites the open account `codice`'s movement dates of the form dd/mm/yy with a four-digit year
// (00-20 become 2000-2020, 21-99 become 1921-1999), all in one update; other dates stay.
// Memory changes only when the file did. The number of movements rewritten, or -1 on a failure
// (said in one box), also when memory does not hold that account (Modulo::ContoInMemoria).
int RiordinaArchivio(Modulo &m, const QString &codice);

// "Cancella movimenti": after the two questions, deletes every file of the data folder named by
// the open account's code `codice`, a point and an extension, in one update, then loads the account again
// and builds its ledger list. False when a question was not answered OK or the deletion failed
// (said in one box; the account is loaded from what is on file all the same).
bool CancellaMovimenti(Modulo &m, const QString &codice);

}  // namespace corvalda
