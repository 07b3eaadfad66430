#pragma once
// Groups and categories: the lines of their windows' lists, the code checks,
// the writes of a new or changed entry, the references that block a deletion,
// and the deletion itself. The windows show the messages and move the focus.
#include "archives/modulo.h"

#include <QString>
#include <QStringList>

namespace corvalda {

namespace TestiGruppi {
inline const QString CodicePresente = QStringLiteral("Nr. codice già presente");
inline const QString CampiObbligatori = QStringLiteral("Campo codice e descrizione obbligatori");
inline const QString GruppiPieno = QStringLiteral("Archivio gruppi pieno: non è possibile aggiungere altri gruppi.");
inline const QString CategoriePieno =
    QStringLiteral("Archivio categorie pieno: non è possibile aggiungere altre categorie.");
inline const QString ConfermaGruppo =
    QStringLiteral("Attenzione il gruppo selezionato verrà cancellato il dato verrà irrimediabilmente perso. "
                   "Vuoi continuare ?");
inline const QString ConfermaCategoria =
    QStringLiteral("Attenzione la categoria selezionata verrà cancellata il dato verrà irrimediabilmente perso. "
                   "Vuoi continuare ?");
inline const QString TitoloErrore = QStringLiteral("ERRORE");
inline const QString TitoloAvvertimento = QStringLiteral("AVVERTIMENTO!");
// The refusals of a deletion, with the number of entries that still name it.
QString GruppoInUso(int categorie);
QString CategoriaInUso(int conti);
}  // namespace TestiGruppi

// A list line: the code trimmed and padded to 6 columns, " - ", the description.
QString RigaGruppoCategoria(const QString &codice, const QString &descrizione);
// The line of a stored entry (its 25-character description as stored).
QString RigaElencoGruppi(const DatiGruppo &g);
QString RigaElencoCategorie(const DatiCategoria &c);
// One line per entry 1 to the count, in table order (the lists sort them).
QStringList RigheGruppi(const Modulo &m);
QStringList RigheCategorie(const Modulo &m);
// The groups' descriptions as stored, for the categories window's group box.
QStringList DescrizioniGruppi(const Modulo &m);

// The code as it will be stored: cut to 5 characters, trailing blanks dropped.
QString CodiceMemorizzato(const QString &digitato);

// The entry that a list line shows: its index from 1, 0 when none has the line's code.
// Groups compare the code without trailing blanks, categories without blanks at either end.
int GruppoDellaRiga(const Modulo &m, const QString &riga);
int CategoriaDellaRiga(const Modulo &m, const QString &riga);

// Each refusal and failure is said in its box by the service itself.
enum class EsitoScrittura { Fatto, CodicePresente, ArchivioPieno, ErroreScrittura };

// Appends an entry after the last one (record and count file, one update). A full
// table or a code already stored refuse and write nothing; a failed write leaves
// files and table as they were.
EsitoScrittura ScriviNuovoGruppo(Modulo &m, const QString &codice, const QString &descrizione);
EsitoScrittura ScriviNuovaCategoria(Modulo &m, const QString &codice, const QString &descrizione,
                                    const QString &gruppo);
// Stores the fields into entry `pos` and rewrites its record. A code changed to one
// that another entry stores is refused and nothing is written.
EsitoScrittura ScriviGruppoModificato(Modulo &m, int pos, const QString &codice, const QString &descrizione);
EsitoScrittura ScriviCategoriaModificata(Modulo &m, int pos, const QString &codice, const QString &descrizione,
                                         const QString &gruppo);

// How many entries name entry `pos` (blanks at either end ignored, letter case not):
// the categories of a group, the accounts of a category.
int CategorieDelGruppo(const Modulo &m, int pos);
int ContiDellaCategoria(const Modulo &m, int pos);

// Deletes entry `pos` by compaction and loads the table again. Returns the file
// error of the rewrite (0 when done), said in a box; on an error the old file stays whole.
int CancellaGruppo(Modulo &m, int pos);
int CancellaCategoria(Modulo &m, int pos);

}  // namespace corvalda
