#pragma once
// One copy of the program per data folder: each copy keeps the counts in memory and writes
// its journal under one fixed name, so two copies on one folder would undo each other's
// updates. The lock is advisory (flock) on a small file in the folder; the system drops it
// when the program ends, however it ends, so nothing is left to clean up.
#include <QString>

namespace corvalda {

// Starts with a point: no account code followed by an extension can name it.
inline const QString NomeBlocco = QStringLiteral(".corvalda-blocco");

class BloccoCartella {
public:
    enum class Esito {
        Preso,       // held now (also when it was already held, by any path to the same folder)
        InUso,       // another holder has it
        Impossibile  // no folder, no lock file can be made there, or something else stands in its place
    };

    BloccoCartella() = default;
    ~BloccoCartella();
    BloccoCartella(const BloccoCartella &) = delete;
    BloccoCartella &operator=(const BloccoCartella &) = delete;

    // Takes the lock of `cartella`. Taken, it replaces the one held before, which is released
    // only then; refused, the one held before stays.
    Esito prendi(const QString &cartella);
    void rilascia();
    bool preso() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace corvalda
