#pragma once
// The file layer: random-access fixed-length records, whole-file rewrites that
// either happen whole or not at all, removals, folder tests.
// Every call opens, works and closes; no descriptor outlives it, but a LetturaDifferita's.
// Names are found under any spelling of upper and lower case, by one rule for every read, write
// and journal: a name means the one file of the folder that matches it without regard to case.
// Where several match, reads take the first in byte order and every write is refused
// (NomiDoppi): the program cannot tell which of them holds the data.
// Only regular files are opened: a symbolic link is never followed and a pipe, a device
// or a folder in a file's place is refused (a data folder may come from elsewhere). Nothing is
// written into a file that has other names too: a hard link may reach a file outside the folder.
// Errors come back as the program's file-error numbers (0 = done).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <unordered_map>
#include <vector>

namespace corvalda {

class Giornale;

namespace ErroreFile {
constexpr int Nessuno = 0;
constexpr int Interno = 51;             // no number of its own
constexpr int NomeNonValido = 52;
constexpr int FileNonTrovato = 53;
constexpr int IO = 57;
constexpr int DiscoPieno = 61;
constexpr int NomeFileNonValido = 64;
constexpr int TroppiFile = 67;
constexpr int PerifericaNonDisponibile = 68;
constexpr int PermessoNegato = 70;
constexpr int DiscoNonPronto = 71;
constexpr int AccessoNegato = 75;
constexpr int PercorsoNonTrovato = 76;
// Outside the table: a file larger than any file of the program, and something that is not a
// regular file (a link, a folder, a pipe, a device) where a file belongs.
constexpr int FileTroppoGrande = 80;
constexpr int NonUnFile = 81;
// The layer's refusals of a file that is none the program wrote: read as "no such file of
// the program", never tried again.
constexpr bool Rifiutato(int numero) { return numero == FileTroppoGrande || numero == NonUnFile; }
// The journal's own refusals: the folder holds a journal that could not be put back (see
// GiornaleNonRimesso), or the update would need a larger journal than a journal may be.
constexpr int GiornaleNonRimesso = 82;
constexpr int GiornaleTroppoGrande = 83;
// Several files of the folder answer to the name, told apart only by upper and lower case
// (FileDati::nomiDoppi names them).
constexpr int NomiDoppi = 86;
}  // namespace ErroreFile

// A journal found in a folder and trusted, whose putting back failed for a reason that trying
// again will not change (a file made read-only, a read-only disk): the name in the folder that
// could not be written and the error. The rest of the run reads the folder as it is and makes
// no update there; the journal stays for the next start.
struct GiornaleNonRimesso {
    QString file;
    int errore = 0;
    QStringList doppi;  // for NomiDoppi: the paths of the files that answer to the name
};

// One region of a file as a journal keeps it from before an update.
struct RegioneVecchia {
    bool esisteva = false;  // false: the update made the file, so putting back removes it
    qint64 lunghezza = 0;   // the file's length before
    qint64 da = 0;
    QByteArray vecchi;      // the bytes from `da` that the file held before
};

// No file of the program is larger: the biggest is an account's movement file at its bound
// (10,000 records of 87 bytes, 870,000 bytes). A whole-file read refuses anything larger, so a
// huge or sparse file planted in a folder is never read into memory.
constexpr qint64 MassimoFileDati = 1024 * 1024;

// The end of the name of a rewrite's temporary file (which also starts with a point);
// one left behind by a stop of the program is removed at the next start.
inline const QString SuffissoTemporaneo = QStringLiteral(".corvalda-tmp");

// Maps a system error (errno) to the program's numbers.
int erroreDaErrno(int e);

// A file found, checked and opened now, read later and perhaps on another thread: what a walk
// over many files hands to the threads that read them. Its descriptor closes when it goes.
class LetturaDifferita {
public:
    LetturaDifferita() = default;
    LetturaDifferita(LetturaDifferita &&altra) noexcept;
    LetturaDifferita &operator=(LetturaDifferita &&altra) noexcept;
    ~LetturaDifferita();
    // As FileDati::leggi, into `dati` (quanti x lunghezza bytes): past the end, and with no file,
    // zeros. On a failure the bytes are zeros and the error comes back.
    int leggi(int lunghezza, int primo, int quanti, char *dati) const;

private:
    friend class FileDati;
    int fd_ = -1;
};

class FileDati {
public:
    enum class Operazione {
        Leggi, Scrivi, Riscrivi, RiscriviRinomina, Cancella, CreaCartella, Elenca, Ripristina, Sincronizza, Rinomina
    };

    virtual ~FileDati() = default;

    // Whether writes wait until the disk holds them. Only tests, whose folders no power
    // cut can reach, turn it off to run faster; every step and hook runs all the same.
    bool durevole = true;

    // Asked before anything changes the files of a folder (an update, a journal's put-back, the
    // clearing of temporary files, a record written in place outside an update): 0 lets it go on,
    // anything else is the file error it fails with, nothing written. Unset: every change goes on.
    std::function<int(const QString &cartella)> custode;
    int permettiCambio(const QString &cartella) const { return custode ? custode(cartella) : 0; }

    // The path of the existing file whose name matches `percorso`'s without regard
    // to case (the first in byte order when several do); `percorso` itself when there is none.
    QString risolvi(const QString &percorso);
    // The file that a write of `percorso` goes to, by the same rule: 0 and `trovato`, or NomiDoppi
    // when several files match, and nomiDoppi() of the folder then names them. `rileggi` lists the
    // folder anew first, so a file that another program has just made is seen.
    int perScrivere(const QString &percorso, QString &trovato, bool rileggi = false);
    // The files of the last NomiDoppi met in `cartella`.
    QStringList nomiDoppi(const QString &cartella) const { return doppi_.value(cartella); }
    bool esisteFile(const QString &percorso);

    // Reads `quanti` records of `lunghezza` bytes from record `primo` (from 1).
    // Whatever lies past the end reads as zero bytes. A missing file is created
    // empty when `crea` is set.
    int leggi(const QString &percorso, int lunghezza, int primo, int quanti, QByteArray &dati, bool crea = true);
    // The opening half of leggi(), with the same checks, creation and errors, for `quanti`
    // records to be read later through `lettura`.
    int apriPerLeggere(const QString &percorso, int quanti, LetturaDifferita &lettura, bool crea = true);
    // Writes `dati` (whole records) from record `primo`, in place; with `sincronizza`
    // the bytes are on the disk when it returns. `toccato`, when given, tells whether a
    // failure may have changed the file. A file that has other names too (hard links, which
    // may lie outside the folder) is rewritten as a file of its own instead, as riscrivi() does.
    [[nodiscard]] int scrivi(const QString &percorso, int lunghezza, int primo, const QByteArray &dati,
                             bool sincronizza = false, bool *toccato = nullptr);
    // Replaces the whole file through a temporary file and a rename: a failure
    // leaves the old file as it was.
    [[nodiscard]] int riscrivi(const QString &percorso, const QByteArray &contenuto);
    // Length in bytes; 0 for a missing file.
    int dimensione(const QString &percorso, qint64 &byte);
    // The whole file; one larger than `massimo` bytes is refused (FileTroppoGrande) unread.
    int leggiTutto(const QString &percorso, QByteArray &dati, qint64 massimo = MassimoFileDati);
    // The same for the file at the exact path, whatever other spellings the folder holds.
    int leggiTuttoEsatto(const QString &percorsoEsatto, QByteArray &dati, qint64 massimo = MassimoFileDati);
    [[nodiscard]] int creaCartella(const QString &percorso);
    bool esisteCartella(const QString &percorso);
    // Names in a folder (files and folders, without "." and "..").
    int elenca(const QString &cartella, QStringList &nomi);

    // The paths of every file whose name equals the given one without regard to case, in byte
    // order. `rileggi`: the folder is listed anew first.
    QStringList varianti(const QString &percorso, bool rileggi = true);
    // What is at the exact path: 0 nothing, 1 a regular file, 2 anything else.
    int tipo(const QString &percorsoEsatto, qint64 &byte);
    // The journal of `cartella` that could not be put back in this run; null when there is none.
    const GiornaleNonRimesso *giornaleNonRimesso(const QString &cartella) const;

protected:
    // A hook that tests use to fail an operation; returns an error number or 0.
    virtual int guasto(Operazione, const QString &) { return 0; }

private:
    // Only the journal writes these: each changes a file outside any update.
    friend class Giornale;
    // Puts the regions a journal kept of the file at the exact path back, the last first, with one
    // opening and one flush whatever their number: the file is removed when the first region says
    // the update made it, else written whole as the regions leave it. Each region's length is at
    // most MassimoFileDati (the journal's checks). A file with other names is rewritten as a file
    // of its own, as scrivi() does.
    [[nodiscard]] int ripristina(const QString &percorsoEsatto, const std::vector<const RegioneVecchia *> &regioni);
    // riscrivi() of the exact path.
    [[nodiscard]] int riscriviEsatto(const QString &percorsoEsatto, const QByteArray &contenuto);
    void segnaDoppi(const QString &cartella, const QStringList &doppi) { doppi_.insert(cartella, doppi); }
    // Removes the exact path; a missing file is no error.
    [[nodiscard]] int rimuovi(const QString &percorsoEsatto);
    // Renames the exact path to `nuovo` in the same folder, never over an existing name
    // (AccessoNegato then).
    [[nodiscard]] int rinominaSenzaSostituire(const QString &percorsoEsatto, const QString &nuovo);
    // Makes the folder's entries (creations, renames, removals) durable.
    [[nodiscard]] int sincronizzaCartella(const QString &cartella);
    void segnaNonRimesso(const QString &cartella, const GiornaleNonRimesso &g) { nonRimessi_.insert(cartella, g); }

    // The temporary-file-and-rename half of riscrivi(), on the exact path `p`.
    [[nodiscard]] int sostituisci(const QString &p, const QByteArray &contenuto, const QString &perGuasto);
    // Writes `dati` at byte `da` of the file open on `fd`, one with other names (hard links) too,
    // and cuts the result to `lunghezza` bytes when that is not negative: the bytes go into a new
    // file renamed over `p`, so the other names keep the old file.
    [[nodiscard]] int scriviDaSolo(int fd, const QString &p, qint64 da, const QByteArray &dati, qint64 lunghezza);

    struct Elenco {
        qint64 sec = -1, nsec = -1;
        QHash<QString, QStringList> tutti;  // lower-case name -> names on disk, in byte order
    };
    Elenco *elencoDi(const QString &cartella);
    // As risolvi(), also giving what the lstat of the returned path found (an internal record)
    // and how many files answer to the name.
    QString risolvi(const QString &percorso, void *vistoPerApertura, int *quanti = nullptr);
    void annotaCreato(const QString &percorso);
    void dimentica(const QString &cartella);
    std::unordered_map<std::string, Elenco> elenchi_;
    QHash<QString, GiornaleNonRimesso> nonRimessi_;  // by folder
    QHash<QString, QStringList> doppi_;              // by folder
};

// Folder and name of a path ("a/b/c.moc" -> "a/b/", "c.moc").
QString cartellaDi(const QString &percorso);
QString nomeDi(const QString &percorso);
// The path without its trailing separators; the root "/" stays.
QString senzaSeparatoreFinale(QString percorso);

}  // namespace corvalda
