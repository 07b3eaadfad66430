#pragma once
// The period closing of the open account and the restore of its last closing.
//
// A closing prints the movements it removes first (the print is all that stays of them), on
// the printer and, whatever the printer, into a file written whole before anything is removed;
// then changes the data folder in one update: the copies "Bak.*" with the record naming
// their owner, the kept movements renumbered, the count, the closing record and the new
// carry-over. A restore reads every copy back whole and checks it against that record
// before it replaces the account's files, again in one update; copies left with no such
// record are checked against the account's closing and carry-over, and the user confirms.
#include "archives/modulo.h"
#include "platform/core/stampante.h"

#include <QString>
#include <functional>
#include <memory>

namespace corvalda {

// The closing copies, one set for all accounts, and the record that names their owner.
namespace CopieChiusura {
inline const QString Movimenti = QStringLiteral("Bak") + Estensioni::Movimenti;
inline const QString Conteggio = QStringLiteral("Bak") + Estensioni::ConteggioMaiuscolo;
inline const QString Saldo = QStringLiteral("Bak") + Estensioni::SaldoMaiuscolo;
inline const QString Riporto = QStringLiteral("Bak") + Estensioni::RiportoMaiuscolo;
inline const QString Proprietario = QStringLiteral("Bak") + Estensioni::Chiusure;
}  // namespace CopieChiusura

inline const QString TestoAvvisoChiusura =
    QStringLiteral("L'azione appena intrapresa eliminerà tutti i\r"
                   "movimenti registrati prima della data che avete\r"
                   "indicato, essi non potranno essere più recupe-\r"
                   "rati, pertanto, verrà eseguita una stampa per\r"
                   "l'archiviazione.\r\r"
                   "se vuoi continuare accendi la stampante.");
inline const QString TestoAvvisoRipristino =
    QStringLiteral("L'azione appena intrapresa eliminerà tutti i\r"
                   "movimenti registrati dopo l'ultima chiusura, \r"
                   "essi non potranno essere più recuperati.\r\r"
                   "Vuoi continuare ?");
inline const QString TestoAltroConto =
    QStringLiteral(" I dati che si tenta di recuperare appartengono ad un altro conto, operazione annullata");
// The copies of a closing made before their owner record existed. %1: the account, %2: the closing date.
inline const QString TestoCopieSenzaProprietario =
    QStringLiteral("Le copie della chiusura non hanno il record che ne indica il conto:\r"
                   "contengono il conto %1 com'era prima della chiusura al %2.\r\r"
                   "Ripristinarle?");
inline const QString TestoStampaNonRiuscita =
    QStringLiteral("La stampa dei movimenti eliminati non è riuscita: la chiusura è stata annullata, "
                   "nessun movimento è stato eliminato.");
// %1: why the printer cannot take the job.
inline const QString TestoStampanteNonPronta =
    QStringLiteral("%1: la chiusura è stata annullata, nessun movimento è stato eliminato.");
inline const QString TestoChiusuraNonEseguita =
    QStringLiteral("La chiusura non è stata eseguita: il conto è rimasto com'era prima della chiusura. "
                   "La stampa appena prodotta non vale come archivio.");
inline const QString TestoRipristinoNonEseguito =
    QStringLiteral("Il ripristino non è stato eseguito: il conto è rimasto com'era.");
inline const QString TestoContoBak =
    QStringLiteral("Un conto con il codice \"Bak\" ha gli stessi nomi di file delle copie di chiusura: "
                   "operazione annullata.");

// What the closing print takes from the main window, and where it prints.
struct StampaChiusura {
    QString rigaConto;    // the closed account's line, laid out as the selector lists it
    QString dataOdierna;  // the main window's date caption
    // The printer: the chosen one or the system's; none when no printer is installed. One that
    // cannot take the job, or a print system that does not answer, gives ErroreStampante, the
    // reason a sentence for the user.
    std::function<std::unique_ptr<Stampante>()> apri;
    // The archive file of the same list; none when it cannot be made.
    std::function<std::unique_ptr<Stampante>()> apriArchivio;
};

enum class EsitoChiusura {
    Rifiutata,    // the warning was not confirmed
    Annullata,    // refused at the warning or before anything changed
    Eseguita,
    NonEseguita,  // stopped by an error; the account is as before
};

// The header of the list of removed movements.
void IntestazioneMovEliminati(Stampante &s, const QString &rigaConto, const QString &dataOdierna,
                              const QString &dataChiusura);
// An amount or running balance of that list: whole amounts grouped by "." ("1.000.000", "-1.234"),
// amounts with cents with two decimals and the same grouping ("1.234,50").
QString TestoImportoChiusura(double valore);
// The closing of the open account `codice` on `dataChiusura` ("dd/mm/yyyy", already checked). `confermata`
// runs as soon as the warning is answered OK: the window shows the hourglass from then on. Refused
// (Annullata) when memory does not hold that account (Modulo::ContoInMemoria).
EsitoChiusura CancellaMovimentiPrecedenti(Modulo &m, const QString &codice, const QString &dataChiusura,
                                          const StampaChiusura &stampa, const std::function<void()> &confermata = {});
// The restore of the open account `codice`'s last closing. A refused warning gives Annullata; `confermato`
// runs as soon as it is answered OK.
EsitoChiusura RipristinaUltimaChiusura(Modulo &m, const QString &codice, const std::function<void()> &confermato = {});

}  // namespace corvalda
