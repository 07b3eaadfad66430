#pragma once
// Backup copies of the accounts' files into a folder the user chooses, and their restore.
#include "archives/modulo.h"

#include <QString>
#include <QStringList>

namespace corvalda {

// The files of an account that a copy carries, in the order they are copied.
inline const QStringList EstensioniCopie{Estensioni::Movimenti, Estensioni::ConteggioMaiuscolo,
                                         Estensioni::SaldoMaiuscolo, Estensioni::RiportoMaiuscolo};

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
// The accounts left as they were, named once at the end (%1: their codes).
inline const QString TestoContiNonRipristinati =
    QStringLiteral("I seguenti conti non sono stati ripristinati perché le loro copie sono incomplete o non "
                   "valide, e sono rimasti come erano: %1");
inline const QString TestoContiNonCopiati =
    QStringLiteral("I seguenti conti non sono stati copiati perché i loro file sono incompleti o non validi, e le "
                   "loro copie sono rimaste come erano: %1");
// A copy stopped at an account (%1), which stays as it was, after the accounts named in %2.
inline const QString TestoRipristinoInterrotto =
    QStringLiteral("Il ripristino si è interrotto al conto %1, che è rimasto com'era; i conti che lo seguono non sono "
                   "stati ripristinati.\n%2");
inline const QString TestoCopiaInterrotta =
    QStringLiteral("La copia si è interrotta al conto %1, la cui copia è rimasta com'era; i conti che lo seguono non "
                   "sono stati copiati.\n%2");
inline const QString TestoContiRipristinati = QStringLiteral("Conti ripristinati: %1.");
inline const QString TestoNessunContoRipristinato = QStringLiteral("Nessun conto è stato ripristinato.");
inline const QString TestoContiCopiati = QStringLiteral("Conti copiati: %1.");
inline const QString TestoNessunContoCopiato = QStringLiteral("Nessun conto è stato copiato.");
// The folder of the copies (%1) is held by another copy of the program: its own data folder, or
// the folder of a copy it is making.
inline const QString TestoCartellaCopieInUso =
    QStringLiteral("La cartella \"%1\" è in uso da un'altra copia del programma: nessun file è stato copiato.\n"
                   "Chiudere l'altra copia o scegliere un'altra cartella.");
// Said once when a journal found in the folder of the copies could not be trusted and was put aside.
inline const QString TestoGiornaleCopieMessoDaParte =
    QStringLiteral("Nella cartella delle copie c'era una copia interrotta che non può essere annullata con "
                   "sicurezza: è stata lasciata com'era e il file che la descrive è stato messo da parte come "
                   "\"%1\".\nLe copie del conto che si stava copiando potrebbero non essere coerenti.");
// Said when the journal of the folder of the copies cannot be put back for a reason that trying
// again will not change: once before a restore from it, and as the refusal of a backup into it.
// %1: the file, %2: why.
inline const QString TestoGiornaleCopieNonRimesso =
    QStringLiteral("Nella cartella delle copie c'è una copia interrotta che non può essere annullata: il file "
                   "\"%1\" non può essere scritto (%2).\n"
                   "Le copie di questa cartella potrebbero non essere coerenti: si possono ripristinare, ma nessuna "
                   "copia verrà salvata in questa cartella.\n"
                   "Rendere scrivibile il file e avviare di nuovo il programma: la copia interrotta verrà annullata "
                   "alla prossima copia o al prossimo ripristino.");

// A folder as a destination: its path with one "/" at the end.
QString DestinazioneCopie(const QString &cartella);

// True when both paths name the same folder.
bool StessaCartella(const QString &a, const QString &b);

// Which way the backup window copies.
enum class ModoCopie { Backup, Ripristino };

// "esegui" of the backup window in mode `modo`: the files of the open account, or of every
// account, from the data folder to `destinazione` or back. An account goes over whole or not at all: in one update of the folder it goes to,
// each file whole through a temporary file and a rename, and a file it does not have on the
// side read is removed on the side written, so that both hold the same files. Only an account
// whose files read are whole goes over: regular files no larger than the program writes them,
// its movements with their count; one that is not is left as it is and named in one message at
// the end, one with no file at all is passed over. The folder of the copies is held for the
// whole copy, as a data folder is, and refused when another copy of the program holds it. A file
// error goes to ErroriFile. A restore asks first, then reloads the open account. True when done
// (the window closes); false when cancelled or stopped (the window stays open, in its mode).
bool EseguiCopie(Modulo &m, ModoCopie modo, const QString &destinazione, bool soloContoAttivo);

}  // namespace corvalda
