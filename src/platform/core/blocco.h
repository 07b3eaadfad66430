#pragma once
// One copy of the program per data folder: each copy keeps the counts in memory and writes
// its journal under one fixed name, so two copies on one folder would undo each other's
// updates. The lock is advisory (flock) on a small file in the folder; the system drops it
// when the program ends, however it ends, so nothing is left to clean up.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace corvalda {

// A change of a data folder refused by the folder's keeper (CustodeCartella): another copy holds
// it, or its files changed since this copy read them, so what this copy holds in memory is stale.
namespace ErroreFile {
constexpr int CartellaInUso = 84;
constexpr int CartellaCambiata = 85;
}  // namespace ErroreFile

// Said when another copy of the program holds the data folder (%1).
inline const QString TestoCartellaInUso =
    QStringLiteral("La cartella dei dati \"%1\" è già usata da un'altra copia del programma.\n"
                   "Chiudere l'altra copia e riprovare.");
// Said when a change is refused because the data folder (%1) changed since this copy read it.
inline const QString TestoCartellaCambiata =
    QStringLiteral("I file della cartella dei dati \"%1\" sono stati cambiati da un'altra copia del programma "
                   "dopo che questa copia li ha letti: nessuna modifica viene salvata, perché si basa su dati non "
                   "più attuali.\nChiudere il programma e avviarlo di nuovo per lavorare sui dati come sono ora.");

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
    // After Impossibile: the file error that kept the lock from being made (0 when none is known).
    int errore() const { return errore_; }

private:
    int fd_ = -1;
    int errore_ = 0;
    int cartella_ = -1;  // the folder the lock file was found in, held with it
};

// The data folder as one copy of the program holds it. Locked from the start as a rule; a folder
// whose lock could not be made then (one that could not be written) is read unlocked, and every
// change of it first takes the lock. The change is refused while another copy holds the lock or
// while it still cannot be made, and also when the folder's files changed since this copy began
// to read them: what it holds in memory is then stale, so it writes nothing more there in this
// run and lets the lock go again. Only files with some bytes count: a missing file and an empty
// one read the same.
class CustodeCartella {
public:
    using Esito = BloccoCartella::Esito;
    // As BloccoCartella::prendi. Impossibile makes `cartella` this copy's folder all the same,
    // unlocked, with its files as they are now noted; the folder held before is let go.
    Esito prendi(const QString &cartella);
    void rilascia();
    bool preso() const { return blocco_.preso(); }
    // Whether a change of `cartella` may go on now: 0, or the file error it fails with, nothing
    // written (CartellaInUso, CartellaCambiata, or why the lock cannot be made). A folder that is
    // not this copy's data folder is no concern of it: 0.
    int permetti(const QString &cartella);

private:
    bool eLaCartella(const QString &cartella) const;
    BloccoCartella blocco_;
    QString cartella_;  // the data folder while it is held unlocked; "" otherwise
    dev_t dispositivo_ = 0;
    ino_t inode_ = 0;
    QByteArray impronta_;
    bool cambiata_ = false;
};

}  // namespace corvalda
