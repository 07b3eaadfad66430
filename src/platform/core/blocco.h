#pragma once
// One copy of the program per data folder: each copy keeps the counts in memory and writes
// its journal under one fixed name, so two copies on one folder would undo each other's
// updates. The lock is advisory (flock) on a small file in the folder; the system drops it
// when the program ends, however it ends, so nothing is left to clean up.
#include <QString>

namespace corvalda {

// Starts with a point: no account code followed by an extension can name it.
inline const QString NomeBlocco = QStringLiteral(".corvalda-blocco");

// Said when the lock file's place in a folder (%1) holds something that cannot be replaced by
// one (%2: the lock file's name).
inline const QString TestoBloccoNonSostituibile =
    QStringLiteral("La cartella \"%1\" non può essere riservata a questa copia del programma: al posto del file "
                   "\"%2\" c'è qualcos'altro, che il programma non può sostituire.\n"
                   "Rimuovere \"%2\" da quella cartella e riprovare.");

class BloccoCartella {
public:
    enum class Esito {
        Preso,       // held now (also when it was already held, by any path to the same folder)
        InUso,       // another holder has it
        Ostruito,    // what stands in the lock file's place is no file and cannot be replaced (a folder)
        Impossibile  // no folder there, or no file can be made in it (a folder that cannot be written)
    };

    BloccoCartella() = default;
    ~BloccoCartella();
    BloccoCartella(const BloccoCartella &) = delete;
    BloccoCartella &operator=(const BloccoCartella &) = delete;

    // Takes the lock of `cartella`. Taken, it replaces the one held before, which is released
    // only then; refused, the one held before stays. A link, a pipe or anything else but a file
    // or a folder in the lock file's place is replaced by a file: it never leaves the folder
    // unlocked, and nothing it points to is touched.
    Esito prendi(const QString &cartella);
    void rilascia();
    // Releases it and removes its file: for a folder that is not this copy's own, left as found.
    void rilasciaTogliendo();
    bool preso() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    int cartella_ = -1;  // the folder the lock file was found in, held with it
};

}  // namespace corvalda
