/*
 * Reads and writes the program's data files with POSIX calls and turns errno into the program's
 * error codes. Names match without regard to case: a listing per folder, kept until the folder's
 * modification time changes, maps each lowercased name to its spellings on disk. risolvi picks the
 * first of these spellings. Every open goes through apriFile, which accepts only a regular file. A
 * whole-file rewrite is written to a temporary file and renamed over the target. Writes to a file
 * with several hard links take the same path, so the other names keep their bytes.
 */
#include "platform/core/filedati.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvalda {

// ELOOP comes from O_NOFOLLOW and from apriFile itself, for anything that is not a regular file.
// Unknown errors become Interno.
int erroreDaErrno(int e) {
    switch (e) {
    case 0: return ErroreFile::Nessuno;
    case ENOENT:
    case ENOTDIR: return ErroreFile::PercorsoNonTrovato;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErroreFile::DiscoPieno;
    case EIO: return ErroreFile::IO;
    case ENAMETOOLONG:
    case EINVAL: return ErroreFile::NomeFileNonValido;
    case EMFILE:
    case ENFILE: return ErroreFile::TroppiFile;
    case ENXIO:
    case ENODEV: return ErroreFile::PerifericaNonDisponibile;
    case ENOMEDIUM: return ErroreFile::DiscoNonPronto;
    case EACCES:
    case EPERM: return ErroreFile::PermessoNegato;
    case EROFS:
    case EBUSY: return ErroreFile::AccessoNegato;
    case EISDIR:
    case ELOOP:  // O_NOFOLLOW met a symbolic link
        return ErroreFile::NonUnFile;
    default: return ErroreFile::Interno;
    }
}

QString cartellaDi(const QString &percorso) {
    const int i = percorso.lastIndexOf(QLatin1Char('/'));
    // Keeps the trailing slash so a name can be appended directly: "a/b/c.dat" gives "a/b/", and a
    // bare name gives "./".
    return i < 0 ? QStringLiteral("./") : percorso.left(i + 1);
}

QString senzaSeparatoreFinale(QString percorso) {
    while (percorso.size() > 1 && percorso.endsWith(QLatin1Char('/'))) percorso.chop(1);
    return percorso;
}

QString nomeDi(const QString &percorso) {
    const int i = percorso.lastIndexOf(QLatin1Char('/'));
    // With no slash, i is -1 and the whole string is the name.
    return percorso.mid(i + 1);
}

namespace {

QByteArray nativo(const QString &p) { return QFile::encodeName(p); }

// Closes the descriptor on every path out.
struct Descrittore {
    int fd = -1;
    explicit Descrittore(int f) : fd(f) {}
    ~Descrittore() {
        if (fd >= 0) ::close(fd);
    }
    int chiudi() {
        // errno is read right after close. fd becomes -1 even on failure, so the destructor never
        // closes it a second time.
        const int r = ::close(fd);
        fd = -1;
        return r == 0 ? 0 : errno;
    }
};

// Opens a regular file and nothing else: no link followed, no wait on a pipe, nothing opened
// that is not a regular file (a device is not even opened). -1 with errno set otherwise: ELOOP
// for anything that is not a regular file, ENOENT for a missing one unless O_CREAT creates it.
// `visto`, when given, is what an lstat of the same path just found (-1 with its errno, or 0 and
// its stat): the check is made on it rather than on a second call.
struct Visto {
    int esito, errore;
    struct stat st;
};

// `aperto`, when given, gets the fstat of the descriptor opened.
int apriFile(const QByteArray &percorso, int modo, bool *creato = nullptr, const Visto *visto = nullptr,
             struct stat *aperto = nullptr) {
    if (creato) *creato = false;
    struct stat st;
    int esito;
    if (visto) {
        esito = visto->esito;
        st = visto->st;
        // errno is set back to the caller's lstat error, so the ENOENT test below sees the same
        // cause a fresh lstat would.
        errno = visto->errore;
    } else {
        esito = ::lstat(percorso.constData(), &st);
    }
    if (esito == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = ELOOP;
            return -1;
        }
    } else if (errno != ENOENT || (modo & O_CREAT) == 0) {
        return -1;
    } else if (creato) {
        *creato = true;
    }
    // O_NOFOLLOW makes a link that appeared after the lstat fail. O_NONBLOCK keeps the open from
    // blocking on a pipe that took the file's place.
    const int fd = ::open(percorso.constData(), modo | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    // Checking the opened descriptor catches a file swapped between the lstat and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    if (aperto) *aperto = st;
    return fd;
}

int scriviTutto(int fd, const char *p, qint64 n, qint64 da) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, size_t(n), off_t(da));
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write of zero bytes is treated as a full disk, so the loop cannot spin forever.
        if (w == 0) return ENOSPC;
        p += w;
        n -= w;
        da += w;
    }
    return 0;
}

int leggiFino(int fd, char *p, qint64 n, qint64 da, qint64 &letti) {
    letti = 0;
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, size_t(n), off_t(da));
        if (r < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // End of file ends the loop early, and letti says how much arrived.
        if (r == 0) break;
        p += r;
        n -= r;
        da += r;
        letti += r;
    }
    return 0;
}

}  // namespace

// Returns the cached listing while the folder's modification time matches to the nanosecond, and
// reads the folder again otherwise. A missing folder, or one that cannot be opened, drops its
// entry and gives null. The key is the folder's native bytes.
FileDati::Elenco *FileDati::elencoDi(const QString &cartella) {
    const QByteArray n = nativo(cartella);
    struct stat st;
    if (::stat(n.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        elenchi_.erase(n.toStdString());
        return nullptr;
    }
    Elenco &e = elenchi_[n.toStdString()];
    if (e.sec == st.st_mtim.tv_sec && e.nsec == st.st_mtim.tv_nsec) return &e;
    // Cleared before opendir, so a failed reread leaves no stale names behind.
    e = Elenco{};
    DIR *d = ::opendir(n.constData());
    if (!d) {
        elenchi_.erase(n.toStdString());
        return nullptr;
    }
    e.sec = st.st_mtim.tv_sec;
    e.nsec = st.st_mtim.tv_nsec;
    QStringList nomi;
    while (dirent *de = ::readdir(d)) {
        if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
        nomi << QFile::decodeName(de->d_name);
    }
    ::closedir(d);
    std::sort(nomi.begin(), nomi.end());
    // Names are sorted first, so each key's spellings keep a fixed order: "Conti.dat" and
    // "CONTI.DAT" both go under "conti.dat" as ["CONTI.DAT", "Conti.dat"].
    for (const QString &nome : nomi) e.tutti[nome.toLower()] << nome;
    return &e;
}

// Touches only a listing already cached. With none, the next elencoDi reads the folder anyway.
void FileDati::annotaCreato(const QString &percorso) {
    const QString cartella = cartellaDi(percorso);
    auto it = elenchi_.find(nativo(cartella).toStdString());
    if (it == elenchi_.end()) return;
    struct stat st;
    if (::stat(nativo(cartella).constData(), &st) != 0) {
        elenchi_.erase(it);
        return;
    }
    // Our own creation: note it and take the folder's new time, so the next call needs no listing.
    Elenco &e = it->second;
    const QString nome = nomeDi(percorso);
    QStringList &nomi = e.tutti[nome.toLower()];
    // Adding the same name twice would count it as two spellings and make perScrivere refuse the
    // write.
    if (!nomi.contains(nome)) {
        nomi << nome;
        std::sort(nomi.begin(), nomi.end());
    }
    // The folder's new time is noted, so the next elencoDi finds it unchanged and skips the
    // listing.
    e.sec = st.st_mtim.tv_sec;
    e.nsec = st.st_mtim.tv_nsec;
}

void FileDati::dimentica(const QString &cartella) { elenchi_.erase(nativo(cartella).toStdString()); }

QString FileDati::risolvi(const QString &percorso) { return risolvi(percorso, nullptr); }

// Returns the first listed spelling that matches the name without case, or the path as given when
// none matches. A listed name that is gone, or a name present but not listed, marks the listing as
// stale: it is forgotten and read once more. quanti receives the number of matching spellings.
QString FileDati::risolvi(const QString &percorso, void *vistoPerApertura, int *quanti) {
    // What the lstat of the returned path found, for the open that follows.
    Visto *visto = static_cast<Visto *>(vistoPerApertura);
    if (quanti) *quanti = 0;
    const QString cartella = cartellaDi(percorso);
    const QString chiave = nomeDi(percorso).toLower();
    struct stat st;
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        Elenco *e = elencoDi(cartella);
        if (!e) break;
        const auto it = e->tutti.constFind(chiave);
        if (it != e->tutti.constEnd() && !it->isEmpty()) {
            const QString trovato = cartella + it->first();
            if (::lstat(nativo(trovato).constData(), &st) == 0) {
                if (visto) *visto = {0, 0, st};
                if (quanti) *quanti = int(it->size());
                return trovato;
            }
        } else if (::lstat(nativo(percorso).constData(), &st) != 0) {
            break;  // no such file under any spelling
        }
        dimentica(cartella);  // the listing was stale
    }
    // Falls back on the exact path. visto keeps that lstat's result and errno for apriFile.
    const int esito = ::lstat(nativo(percorso).constData(), &st);
    if (visto) *visto = {esito, esito == 0 ? 0 : errno, st};
    if (quanti) *quanti = esito == 0 ? 1 : 0;
    return percorso;
}

// Refuses a write when the name has two or more spellings in the folder, since the target would be
// ambiguous, and passes all of them to segnaDoppi. rileggi drops the cached listing first.
int FileDati::perScrivere(const QString &percorso, QString &trovato, bool rileggi) {
    const QString cartella = cartellaDi(percorso);
    if (rileggi) dimentica(cartella);
    int quanti = 0;
    trovato = risolvi(percorso, nullptr, &quanti);
    if (quanti < 2) return 0;
    segnaDoppi(cartella, varianti(percorso, false));
    return ErroreFile::NomiDoppi;
}

bool FileDati::esisteFile(const QString &percorso) {
    struct stat st;
    // The name is resolved without case. A link or a folder does not count as a file.
    return ::lstat(nativo(risolvi(percorso)).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int FileDati::leggi(const QString &percorso, int lunghezza, int primo, int quanti, QByteArray &dati, bool crea) {
    // Only the bytes no read fills are zeroed: a whole movement file is not written twice.
    dati = QByteArray(qint64(std::max(quanti, 0)) * lunghezza, Qt::Uninitialized);
    LetturaDifferita l;
    if (const int e = apriPerLeggere(percorso, quanti, l, crea)) {
        // On failure the whole buffer is zeroed, so the caller never sees uninitialized bytes.
        std::memset(dati.data(), 0, size_t(dati.size()));
        return e;
    }
    return l.leggi(lunghezza, primo, quanti, dati.data());
}

int FileDati::apriPerLeggere(const QString &percorso, int quanti, LetturaDifferita &lettura, bool crea) {
    lettura = LetturaDifferita();
    if (int g = guasto(Operazione::Leggi, percorso)) return g;
    // With nothing to read and nothing to create, no file is touched.
    if (quanti <= 0 && !crea) return 0;
    Visto visto;
    const QString p = risolvi(percorso, &visto);
    bool nuovo = false;
    const int fd = apriFile(nativo(p), O_RDONLY | (crea ? O_CREAT : 0), &nuovo, &visto);
    if (fd < 0) {
        const int e = errno;
        // A missing file reads as all zeros, with no error.
        if (e == ENOENT && !crea) return 0;  // nothing to read is no failure
        return erroreDaErrno(e);
    }
    Descrittore d(fd);
    if (nuovo) annotaCreato(p);
    // With crea set and nothing to read, the file is only created, then closed by d.
    if (quanti <= 0) return 0;
    // The swap hands the descriptor to lettura. d takes lettura's -1, so it does not close the
    // descriptor.
    std::swap(lettura.fd_, d.fd);
    return 0;
}

LetturaDifferita::LetturaDifferita(LetturaDifferita &&altra) noexcept : fd_(std::exchange(altra.fd_, -1)) {}

LetturaDifferita &LetturaDifferita::operator=(LetturaDifferita &&altra) noexcept {
    if (this != &altra) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(altra.fd_, -1);
    }
    return *this;
}

LetturaDifferita::~LetturaDifferita() {
    if (fd_ >= 0) ::close(fd_);
}

int LetturaDifferita::leggi(int lunghezza, int primo, int quanti, char *dati) const {
    const qint64 n = qint64(std::max(quanti, 0)) * lunghezza;
    qint64 letti = 0;
    if (fd_ >= 0 && n > 0) {
        // Records count from 1, and anything below 1 reads from the first. With lunghezza 100 and
        // primo 3, the read starts at byte 200.
        if (const int e = leggiFino(fd_, dati, n, qint64(std::max(primo, 1) - 1) * lunghezza, letti)) {
            std::memset(dati, 0, size_t(n));
            return erroreDaErrno(e);
        }
    }
    // Nothing to read may come with no buffer at all.
    if (n > letti) std::memset(dati + letti, 0, size_t(n - letti));
    return 0;
}

// Writes dati in place at record primo, creating the file when it is missing. toccato says whether
// bytes went into the file's own storage.
int FileDati::scrivi(const QString &percorso, int lunghezza, int primo, const QByteArray &dati, bool sincronizza,
                     bool *toccato) {
    if (toccato) *toccato = false;
    if (int g = guasto(Operazione::Scrivi, percorso)) return g;
    QString p;
    if (int e = perScrivere(percorso, p)) return e;
    bool nuovo = false;
    struct stat st;
    const int fd = apriFile(nativo(p), O_WRONLY | O_CREAT, &nuovo, nullptr, &st);
    if (fd < 0) return erroreDaErrno(errno);
    Descrittore d(fd);
    if (nuovo) annotaCreato(p);
    const qint64 da = qint64(std::max(primo, 1) - 1) * lunghezza;
    // A failure before the rename leaves the file as it was.
    if (st.st_nlink > 1) return scriviDaSolo(fd, p, da, dati, -1);
    if (toccato) *toccato = true;
    if (int e = scriviTutto(fd, dati.constData(), dati.size(), da)) return erroreDaErrno(e);
    // Syncs only when the caller asks and durevole is set.
    if (sincronizza && durevole && ::fdatasync(fd) != 0) return erroreDaErrno(errno);
    // close's result is returned, so an error it reports is not lost.
    return erroreDaErrno(d.chiudi());
}

// Resolves the name without case and refuses duplicates. riscriviEsatto takes the path exactly as
// given.
int FileDati::riscrivi(const QString &percorso, const QByteArray &contenuto) {
    if (int g = guasto(Operazione::Riscrivi, percorso)) return g;
    QString p;
    if (int e = perScrivere(percorso, p)) return e;
    return sostituisci(p, contenuto, percorso);
}

int FileDati::riscriviEsatto(const QString &percorsoEsatto, const QByteArray &contenuto) {
    if (int g = guasto(Operazione::Riscrivi, percorsoEsatto)) return g;
    return sostituisci(percorsoEsatto, contenuto, percorsoEsatto);
}

// Writes contenuto to a new temporary file in the same folder, then renames it over p, so readers
// see either the old file or the new one whole. perGuasto is the path given to guasto for the
// rename step.
int FileDati::sostituisci(const QString &p, const QByteArray &contenuto, const QString &perGuasto) {
    const QString cartella = cartellaDi(p);
    // "dati/conti.dat" becomes "dati/.conti.dat.XXXXXX" plus the suffix. mkostemps fills in the Xs
    // and leaves the suffix bytes at the end.
    QByteArray modello = nativo(cartella + QStringLiteral(".") + nomeDi(p) + QStringLiteral(".XXXXXX") +
                                SuffissoTemporaneo);
    const int fd = ::mkostemps(modello.data(), int(nativo(SuffissoTemporaneo).size()), O_CLOEXEC);
    if (fd < 0) return erroreDaErrno(errno);
    Descrittore d(fd);
    // Closes and unlinks the temporary file, then hands back the error.
    auto rinuncia = [&](int errore) {
        d.chiudi();
        ::unlink(modello.constData());
        return errore;
    };
    // Keep the permissions an existing file had; a new one gets the usual ones.
    struct stat st;
    const mode_t modo = ::lstat(nativo(p).constData(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, modo);
    if (int e = scriviTutto(fd, contenuto.constData(), contenuto.size(), 0)) return rinuncia(erroreDaErrno(e));
    // The sync comes before the rename, so the name never points to data that is not yet stored.
    if (durevole && ::fsync(fd) != 0) return rinuncia(erroreDaErrno(errno));
    if (int e = d.chiudi()) {
        ::unlink(modello.constData());
        return erroreDaErrno(e);
    }
    if (int g = guasto(Operazione::RiscriviRinomina, perGuasto)) {
        ::unlink(modello.constData());
        return g;
    }
    // rename replaces whatever stands at p, a link included, in one step, without following it.
    if (::rename(modello.constData(), nativo(p).constData()) != 0) {
        const int e = errno;
        ::unlink(modello.constData());
        return erroreDaErrno(e);
    }
    // The rename put a new file under p, so the folder's listing and its time are updated.
    annotaCreato(p);
    return 0;
}

int FileDati::dimensione(const QString &percorso, qint64 &byte) {
    byte = 0;
    struct stat st;
    // A missing file has size 0 and no error.
    if (::lstat(nativo(risolvi(percorso)).constData(), &st) != 0) return errno == ENOENT ? 0 : erroreDaErrno(errno);
    if (!S_ISREG(st.st_mode)) return ErroreFile::NonUnFile;
    byte = st.st_size;
    return 0;
}

int FileDati::leggiTutto(const QString &percorso, QByteArray &dati, qint64 massimo) {
    dati.clear();
    if (int g = guasto(Operazione::Leggi, percorso)) return g;
    return leggiTuttoEsatto(risolvi(percorso), dati, massimo);
}

int FileDati::leggiTuttoEsatto(const QString &percorsoEsatto, QByteArray &dati, qint64 massimo) {
    dati.clear();
    const int fd = apriFile(nativo(percorsoEsatto), O_RDONLY);
    if (fd < 0) return errno == ENOENT ? ErroreFile::FileNonTrovato : erroreDaErrno(errno);
    Descrittore d(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return erroreDaErrno(errno);
    // The size limit is checked before any buffer is allocated.
    if (st.st_size > massimo) return ErroreFile::FileTroppoGrande;
    // One byte more than the size tells a file that grew meanwhile from a whole one.
    dati.resize(qsizetype(st.st_size) + 1);
    qint64 letti = 0;
    if (int e = leggiFino(fd, dati.data(), dati.size(), 0, letti)) {
        dati.clear();
        return erroreDaErrno(e);
    }
    // The buffer holds size + 1 bytes. With massimo 1000, a 1000-byte file that grows returns 1001
    // bytes here and is refused.
    if (letti > massimo) {
        dati.clear();
        return ErroreFile::FileTroppoGrande;
    }
    dati.resize(letti);
    return 0;
}

// Every spelling of the name in its folder, each with the folder prefix. The result is empty when
// the folder cannot be listed.
QStringList FileDati::varianti(const QString &percorso, bool rileggi) {
    const QString cartella = cartellaDi(percorso);
    if (rileggi) dimentica(cartella);
    QStringList r;
    if (Elenco *e = elencoDi(cartella))
        for (const QString &n : e->tutti.value(nomeDi(percorso).toLower())) r << cartella + n;
    return r;
}

// Returns 0 when nothing is there or lstat fails, 2 for something that is not a regular file, and
// 1 with the size for a regular file. The name is not resolved for case.
int FileDati::tipo(const QString &percorsoEsatto, qint64 &byte) {
    byte = 0;
    struct stat st;
    if (::lstat(nativo(percorsoEsatto).constData(), &st) != 0) return 0;
    if (!S_ISREG(st.st_mode)) return 2;
    byte = st.st_size;
    return 1;
}

// Builds the whole new contents in memory: the old bytes, then dati laid at da, then a cut or
// zero-padding to lunghezza when lunghezza is 0 or more. The result goes to sostituisci, so this
// name gets a new file and any other link keeps the old one.
int FileDati::scriviDaSolo(int fd, const QString &p, qint64 da, const QByteArray &dati, qint64 lunghezza) {
    struct stat st, letto;
    if (::fstat(fd, &st) != 0) return erroreDaErrno(errno);
    // A write past the end extends the file: size 100 with 20 bytes at da 150 gives 170, with the
    // gap filled with zeros.
    const qint64 fine = std::max<qint64>(st.st_size, da + dati.size());
    if (fine > MassimoFileDati || lunghezza > MassimoFileDati) return ErroreFile::FileTroppoGrande;
    // The descriptor is open for writing only: the bytes are read through the same name, which
    // must still be the same file.
    const int r = apriFile(nativo(p), O_RDONLY, nullptr, nullptr, &letto);
    if (r < 0) return erroreDaErrno(errno);
    Descrittore lettura(r);
    // Another file may stand under the name by now, and mixing its bytes into this one would join
    // two files.
    if (letto.st_dev != st.st_dev || letto.st_ino != st.st_ino) return ErroreFile::NonUnFile;
    QByteArray contenuto(fine, '\0');
    qint64 letti = 0;
    // If the file shrank in the meantime, the bytes not read stay zero.
    if (int e = leggiFino(r, contenuto.data(), st.st_size, 0, letti)) return erroreDaErrno(e);
    std::memcpy(contenuto.data() + da, dati.constData(), size_t(dati.size()));
    if (lunghezza >= 0) contenuto.resize(lunghezza, '\0');
    return sostituisci(p, contenuto, p);
}

const GiornaleNonRimesso *FileDati::giornaleNonRimesso(const QString &cartella) const {
    const auto it = nonRimessi_.constFind(cartella);
    // The pointer refers into nonRimessi_ and is valid only until that hash changes.
    return it == nonRimessi_.constEnd() ? nullptr : &*it;
}

// Puts back the old bytes of a file. The regions are applied from the last to the first, so the
// first region's bytes end up on top. The contents are built in memory, then written in place, or
// as a new file when the file has other links.
int FileDati::ripristina(const QString &percorsoEsatto, const std::vector<const RegioneVecchia *> &regioni) {
    if (regioni.empty()) return 0;
    // The first region goes back last: a file the update made is removed, whatever came after.
    if (!regioni.front()->esisteva) return rimuovi(percorsoEsatto);
    if (int g = guasto(Operazione::Ripristina, percorsoEsatto)) return g;
    for (const RegioneVecchia *r : regioni)
        if (r->lunghezza > MassimoFileDati) return ErroreFile::FileTroppoGrande;
    struct stat st;
    // O_CREAT brings back a file removed after the update.
    const int fd = apriFile(nativo(percorsoEsatto), O_RDWR | O_CREAT, nullptr, nullptr, &st);
    if (fd < 0) return erroreDaErrno(errno);
    Descrittore d(fd);
    annotaCreato(percorsoEsatto);
    // The file as it is now counts only up to the length the region put back first gives it.
    QByteArray c;
    // regioni.back() is applied first. Its length caps how much of the current file is kept.
    if (const RegioneVecchia &primo = *regioni.back(); primo.esisteva) {
        c.resize(qsizetype(std::min<qint64>(st.st_size, primo.lunghezza)));
        qint64 letti = 0;
        if (int e = leggiFino(fd, c.data(), c.size(), 0, letti)) return erroreDaErrno(e);
        c.resize(qsizetype(letti));
    }
    // As writing each region's bytes at its place and cutting the file to its length would leave it.
    for (auto it = regioni.rbegin(); it != regioni.rend(); ++it) {
        const RegioneVecchia &r = **it;
        // A region for a file that did not exist yet empties the contents built so far.
        if (!r.esisteva) {
            c.clear();
            continue;
        }
        const qint64 fine = r.da + r.vecchi.size();
        // With c at 10 bytes and a region of 4 old bytes at da 8 with length 12, c grows to 12,
        // bytes 8-11 are replaced, and the cut to 12 keeps that.
        if (c.size() < fine) c.resize(qsizetype(fine), '\0');
        std::memcpy(c.data() + r.da, r.vecchi.constData(), size_t(r.vecchi.size()));
        c.resize(qsizetype(r.lunghezza), '\0');
    }
    if (st.st_nlink > 1) return scriviDaSolo(fd, percorsoEsatto, 0, c, c.size());
    if (int e = scriviTutto(fd, c.constData(), c.size(), 0)) return erroreDaErrno(e);
    // The truncate removes any tail left when the file was longer than the restored contents.
    if (::ftruncate(fd, off_t(c.size())) != 0) return erroreDaErrno(errno);
    if (durevole && ::fdatasync(fd) != 0) return erroreDaErrno(errno);
    return erroreDaErrno(d.chiudi());
}

int FileDati::rimuovi(const QString &percorsoEsatto) {
    if (int g = guasto(Operazione::Cancella, percorsoEsatto)) return g;
    const int r = ::unlink(nativo(percorsoEsatto).constData());
    const int e = errno;
    // The listing is dropped whether the unlink worked or not.
    dimentica(cartellaDi(percorsoEsatto));
    // A file already gone counts as removed.
    return r == 0 || e == ENOENT ? 0 : erroreDaErrno(e);
}

int FileDati::sincronizzaCartella(const QString &cartella) {
    if (int g = guasto(Operazione::Sincronizza, cartella)) return g;
    if (!durevole) return 0;
    const int fd = ::open(nativo(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return erroreDaErrno(errno);
    Descrittore d(fd);
    // EINVAL means the file system cannot sync a folder, which is not treated as a failure.
    if (::fsync(fd) != 0 && errno != EINVAL) return erroreDaErrno(errno);
    return 0;
}

int FileDati::rinominaSenzaSostituire(const QString &percorsoEsatto, const QString &nuovo) {
    if (int g = guasto(Operazione::Rinomina, percorsoEsatto)) return g;
    // RENAME_NOREPLACE checks and renames in one step. An existing target fails with EEXIST, which
    // is reported as AccessoNegato.
    const int r = ::renameat2(AT_FDCWD, nativo(percorsoEsatto).constData(), AT_FDCWD, nativo(nuovo).constData(),
                              RENAME_NOREPLACE);
    const int e = errno;
    dimentica(cartellaDi(percorsoEsatto));
    if (r == 0) return 0;
    return e == EEXIST ? ErroreFile::AccessoNegato : erroreDaErrno(e);
}

int FileDati::creaCartella(const QString &percorso) {
    if (int g = guasto(Operazione::CreaCartella, percorso)) return g;
    const QString p = senzaSeparatoreFinale(percorso);
    // An existing folder is success. Anything else already under that name gives AccessoNegato.
    if (::mkdir(nativo(p).constData(), 0755) == 0) return 0;
    if (errno == EEXIST) return esisteCartella(p) ? 0 : ErroreFile::AccessoNegato;
    return erroreDaErrno(errno);
}

bool FileDati::esisteCartella(const QString &percorso) {
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(nativo(percorso).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int FileDati::elenca(const QString &cartella, QStringList &nomi) {
    nomi.clear();
    if (int g = guasto(Operazione::Elenca, cartella)) return g;
    // Not cached, and names are kept as on disk in readdir's order, unlike the listings of
    // elencoDi.
    DIR *d = ::opendir(nativo(cartella).constData());
    if (!d) return erroreDaErrno(errno);
    while (dirent *de = ::readdir(d)) {
        if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
        nomi << QFile::decodeName(de->d_name);
    }
    ::closedir(d);
    return 0;
}

}  // namespace corvalda
