#pragma once
// The causali services: list lines, show, save in place, append, the choice for a
// movement, and the deletion with its check over all accounts. They work on the
// module's table and files and show their own boxes; the windows apply the results
// to their fields and lists.
#include "archives/modulo.h"

#include <QStringList>

namespace corvalda {

namespace TestiCausali {
inline const QString CampiObbligatori = QStringLiteral("Campo codice e descrizione obbligatori");
inline const QString CodicePresente = QStringLiteral("Nr di causale già presente");
inline const QString ArchivioPieno = QStringLiteral("Archivio causali pieno: non è possibile aggiungere altre causali.");
inline const QString InUsoPrima = QStringLiteral("La causale che vuoi eliminare è presente in ");
inline const QString InUsoDopo = QStringLiteral(" movimenti, pertanto, non è possibile la sua eliminazione.");
inline const QString Conferma = QStringLiteral("Attenzione la causale selezionata verrà cancellata"
                                               " il dato verrà irrimediabilmente perso. Vuoi continuare ?");
inline const QString TitoloErrore = QStringLiteral("ERRORE");
inline const QString MovimentiIlleggibili = QStringLiteral(
    "Non è stato possibile leggere i movimenti di tutti i conti: la causale non è stata cancellata.");
inline const QString TitoloConferma = QStringLiteral("AVVERTIMENTO!");
}  // namespace TestiCausali

// Causali window line: code (5), a blank, description (25), a blank, side: 33 characters.
QString RigaElencoCausali(const DatiCausale &c);
// Picker line: code (5), " - ", description (25): 33 characters.
QString RigaSceltaCausale(const DatiCausale &c);
// The lines of causali 1 to NumCausali(), in table order (the lists sort them).
QStringList RigheElencoCausali(const Modulo &m);
QStringList RigheSceltaCausali(const Modulo &m);

// The causale a code names: its position in the table (1 to NumCausali()), 0 when none.
// By the five stored bytes, the first or with `ultima` the last of the table:
int PosizioneCausale(const Modulo &m, const Testo<5> &codice, bool ultima = false);
// By the code without the blanks around it, the first of the table (an empty code names one
// whose stored code is blank):
int PosizioneCausale(const Modulo &m, const QString &senzaBlanchi);

// A typed code as it will be stored: cut to 5 characters, trailing blanks dropped.
QString CodiceCausaleMemorizzato(const QString &digitato);
// The index of a causale other than `esclusa` whose stored code is `digitato`'s; 0 when none.
int CausaleConCodice(const Modulo &m, const QString &digitato, int esclusa = 0);

// The causale whose code begins the causali window's line; 0 when no causale has that code.
int MostraCausale(const Modulo &m, const QString &riga);

enum class EsitoCausale {
    Aggiunta,        // appended: its line is RigaElencoCausali(TabCausali[NumCausali()])
    Salvata,         // saved in place: the list is to be rebuilt
    CampiMancanti,   // code or description empty: nothing done
    CodicePresente,  // another causale has the code: nothing written
    ArchivioPieno,   // the table holds Limiti::Causali causali: nothing written
    NessunaScelta,   // save in place of a position naming no causale: nothing done
    ErroreScrittura, // the files could not take it: said in a box, files and table as before
};

// Appends a causale (Stato "N") as record NumCausali() + 1 and writes the new count.
// Refuses a code already present and a full table, with their boxes.
EsitoCausale AggiungiCausale(Modulo &m, const QString &codice, const QString &descrizione, const QString &dareAvere);
// Stores the fields into causale `pos` and rewrites its record; Stato and the
// reserved fields keep their value. Refuses a code that another causale has.
EsitoCausale SalvaCausaleModificata(Modulo &m, int pos, const QString &codice, const QString &descrizione,
                                    const QString &dareAvere);
// "Conferma" of the causali window: refuses empty fields (beep and box), then saves in place
// when `scelta` (the causale the window chose, 0 for none) names a causale, otherwise appends.
// `dareAvere` is "A", "D", or empty when no side is chosen.
EsitoCausale ConfermaCausale(Modulo &m, int scelta, const QString &codice, const QString &descrizione,
                             const QString &dareAvere);

// Copies the causale of a picker line into the movement window: trimmed code,
// trimmed description, side. False (nothing copied) when no causale has that code.
bool ScegliCausaleMovimento(const Modulo &m, const QString &riga, VistaMovimenti &movimenti);

// How many movements of all accounts use the code (both sides trimmed, case counts);
// -1 when an account's movements could not be read. Each account is made current in
// turn; the open account is put back at the end.
int MovimentiConCausale(Modulo &m, const QString &codice);

enum class EsitoCancellazione {
    Cancellata,  // the table was reloaded: rebuild the list, no causale is chosen
    InUso,       // refused with the count box; nothing changed
    Annullata,   // the confirmation was not answered OK; nothing changed
    NessunaScelta,
    ErroreScrittura,  // said in a box; files and table as before
};

// "Cancella " of the causali window on causale `pos`: the check over all accounts,
// the confirmation, then the rewrite of the file without it (whole, so a failure
// leaves the old file) and the reload of the table.
EsitoCancellazione CancellaCausale(Modulo &m, int pos);

}  // namespace corvalda
