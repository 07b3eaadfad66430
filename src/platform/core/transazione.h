#pragma once
// One update that touches several files of one folder, made whole or not at all.
//
// A rollback journal: before anything changes, the old bytes of every region about
// to be written (the whole file for a rewrite or a deletion, with a mark for a file
// that did not exist) go into a journal file in the folder, written whole through a
// temporary file and a rename and flushed. Then the writes run and are flushed; the
// update is done when the journal is removed. A failure on the way puts the old bytes
// back at once; a stop of the program on the way leaves the journal, and the next
// start puts them back (RecuperaGiornale). Putting back is idempotent, so a journal
// can be replayed any number of times.
#include "platform/core/filedati.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace corvalda {

// The journal's name in the folder. It starts with a point, so no account code
// (which is never empty) followed by a point and an extension can name it.
inline const QString NomeGiornale = QStringLiteral(".corvalda-giornale");
// Where a journal that cannot be put back is kept, once: the first of these names that is free.
inline const QString SuffissoGiornaleDanneggiato = QStringLiteral(".danneggiato");

// No real update writes a larger journal: the biggest, a period closing, keeps the old copies
// of an account's four files and the old bytes of its movement file, under 1.8 MB at the
// 10,000-movement bound. Anything larger was not written by this program, and an update that
// would need more (files far larger than the program writes them) is refused before it starts.
constexpr qint64 MassimoGiornale = 4 * 1024 * 1024;

// Whether an update may touch the file of this name (a name in the folder, any letter case): a
// journal names no other file, and one that does was not written by this program.
using NomeAmmesso = bool (*)(const QString &nome);

class Transazione {
public:
    // Every file of the update lies in `cartella` (a path ending in "/") and has a name that
    // `ammesso` accepts.
    Transazione(FileDati &file, const QString &cartella, NomeAmmesso ammesso);

    // Nothing is written until esegui().
    // Writes `dati` (whole records) from record `primo`, in place.
    void scrivi(const QString &percorso, int lunghezza, int primo, const QByteArray &dati);
    // Replaces the whole file.
    void riscrivi(const QString &percorso, const QByteArray &contenuto);
    // Deletes the file under every spelling; a missing file is no error.
    void cancella(const QString &percorso);
    // Deletes the file at this exact path once the update is done, outside it: a stop before
    // leaves it, and a failure is passed over. For files the update may not name (which only
    // share an account's code), so that their bytes never go into the journal.
    void cancellaDopo(const QString &percorso);
    bool vuota() const { return passi_.empty() && dopo_.isEmpty(); }

    // Carries the update out. 0: done. Otherwise a file-error number, and the files
    // are as before the update; when even putting them back failed, the journal stays
    // and the next start (or the next update) puts them back. An update that would need a
    // journal larger than MassimoGiornale is refused (GiornaleTroppoGrande), and so is every
    // update of a folder whose journal could not be put back (GiornaleNonRimesso).
    [[nodiscard]] int esegui();

private:
    enum class Tipo { Scrivi, Riscrivi, Cancella };
    struct Passo {
        Tipo tipo;
        QString percorso;
        qint64 da = 0;
        QByteArray dati;
    };
    // What the journal keeps and what each step writes, worked out before anything is written.
    struct Piano;
    int pianifica(Piano &piano);
    int scriviPassi(const Piano &piano);
    void cancellaAltri();
    FileDati &file_;
    QString cartella_;
    NomeAmmesso ammesso_;
    std::vector<Passo> passi_;
    QStringList dopo_;
};

// Puts back a journal left in `cartella` by an update that did not end, then removes it.
// 0 when there was none or it was put back, or when it could not be trusted: then nothing
// was written, it is moved aside once (to the first free of its name + ".danneggiato",
// ".danneggiato.2"...) and `messoDaParte` gets the name it now has in the folder. A journal
// cannot be trusted when this program did not write it whole, when it is not a regular file
// of bounded size, when it names something other than a regular file of the folder, a name
// longer than the system allows, a name `ammesso` refuses or the lock file, or when it would
// make a file longer than its own bytes and the file's present size explain.
// Otherwise a file error: the journal stays for the next try. When the error is one that trying
// again will not change, the folder is marked in `file` (FileDati::giornaleNonRimesso) and this,
// like every update of the folder for the rest of the run, gives GiornaleNonRimesso.
[[nodiscard]] int RecuperaGiornale(FileDati &file, const QString &cartella, NomeAmmesso ammesso,
                                   QString *messoDaParte = nullptr);

// Whether a file error is one that trying again will not change (a file or disk that may not be
// written, a name the system refuses, something that is not a file): only the user can.
bool ErrorePermanente(int numero);

// Removes the temporary files that rewrites left in `cartella` when the program stopped
// halfway through them. Only at start-up: no rewrite is under way then.
void PulisciTemporanei(FileDati &file, const QString &cartella);

}  // namespace corvalda
