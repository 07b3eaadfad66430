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

// The largest file of this name (a name in the folder, any letter case) that the program writes,
// or a negative number for a name no update may touch. A journal names no other file and puts
// back no file larger: one that does was not written by this program. An update is refused
// (FileTroppoGrande) before it starts when it would write past the bound, or keep in its journal
// a file that is larger, so the program never writes a journal its recovery would not trust.
using MassimoPerNome = qint64 (*)(const QString &nome);

class Transazione {
public:
    // Every file of the update lies in `cartella` (a path ending in "/") and has a name that
    // `massimo` accepts.
    Transazione(FileDati &file, const QString &cartella, MassimoPerNome massimo);

    // Nothing is written until esegui().
    // Each write goes to the one file that its name means (FileDati::perScrivere): an update of a
    // name that several files answer to is refused whole (NomiDoppi), nothing written.
    // Writes `dati` (whole records) from record `primo`, in place.
    void scrivi(const QString &percorso, int lunghezza, int primo, const QByteArray &dati);
    // Replaces the whole file.
    void riscrivi(const QString &percorso, const QByteArray &contenuto);
    // Deletes the file under every spelling; a missing file is no error.
    void cancella(const QString &percorso);
    // Writes nothing, but refuses the update (NomiDoppi) as a write would when several files
    // answer to the name: a file that the update does not write but that belongs with those it does.
    void controlla(const QString &percorso);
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
    enum class Tipo { Scrivi, Riscrivi, Cancella, Controlla };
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
    MassimoPerNome massimo_;
    std::vector<Passo> passi_;
    QStringList dopo_;
};

// Puts back a journal left in `cartella` by an update that did not end, then removes it. Each
// name goes to the one file of the folder that it means, as writes find it; a journal that names
// one file under several spellings (an update that removed them all) puts each back as it is
// spelled. The put-back costs one opening and one flush per file, whatever the number of regions.
// 0 when there was none or it was put back, or when it could not be trusted: then nothing
// was written, it is moved aside once (to the first free of its name + ".danneggiato",
// ".danneggiato.2"...) and `messoDaParte` gets the name it now has in the folder. A journal
// cannot be trusted when this program did not write it whole, when it is not a regular file
// of bounded size, when it names something other than a regular file of the folder, a name
// longer than the system allows, a name `massimo` refuses or the lock file, when it would make
// a file longer than its own bytes and the file's present size explain, or longer than `massimo`
// allows for its name.
// Otherwise a file error: the journal stays for the next try. When the error is one that trying
// again will not change, the folder is marked in `file` (FileDati::giornaleNonRimesso) and this,
// like every update of the folder for the rest of the run, gives GiornaleNonRimesso. So it is
// when several files answer to a name the journal holds: which one it meant cannot be told.
[[nodiscard]] int RecuperaGiornale(FileDati &file, const QString &cartella, MassimoPerNome massimo,
                                   QString *messoDaParte = nullptr);

// Whether a file error is one that trying again will not change (a file or disk that may not be
// written, a name the system refuses, something that is not a file): only the user can.
bool ErrorePermanente(int numero);

// Removes the temporary files that rewrites left in `cartella` when the program stopped
// halfway through them. Only at start-up: no rewrite is under way then.
void PulisciTemporanei(FileDati &file, const QString &cartella);

}  // namespace corvalda
