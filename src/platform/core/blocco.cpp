#include "platform/core/blocco.h"

#include "platform/core/filedati.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <vector>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvalda {

namespace {

// Every attempt ends taken, refused or retried; something that keeps changing the lock file's
// place under our hands is not waited for without end.
constexpr int Tentativi = 16;

bool stessoFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int apriIn(int cartella, const char *nome, int modo) {
    int fd;
    do fd = ::openat(cartella, nome, modo, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void chiudi(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The folder's own flock, taken only while what stands in the lock file's place is replaced:
// two copies replacing it at once would otherwise each remove the file the other has just made
// and lock one of their own. Held for a moment only, so waited for briefly.
class SerraturaCartella {
public:
    explicit SerraturaCartella(int cartella) : fd_(apriIn(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;  // a folder that cannot be read: replaced without it
        const timespec pausa{0, 10 * 1000 * 1000};
        for (int i = 0; i < 300; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) return;  // not offered by this file system
            ::nanosleep(&pausa, nullptr);
        }
        occupata_ = true;
    }
    ~SerraturaCartella() { chiudi(fd_); }
    bool occupata() const { return occupata_; }

private:
    int fd_;
    bool occupata_ = false;
};

using Esito = BloccoCartella::Esito;

// What one attempt came to: an outcome, or another attempt.
struct Passo {
    bool ancora = false;
    Esito esito = Esito::Impossibile;
    int errno_ = 0;  // why it was Impossibile, when a call said
};
constexpr Passo Ancora{true, Esito::Impossibile};
Passo fine(Esito e, int perche = 0) { return {false, e, perche}; }

// Removes a link, a pipe, a socket or a device in the lock file's place, never what it points
// to; the next attempt makes the file. A folder stays, and one that cannot be written is left
// as it is: there no copy can write, so none needs the lock.
Passo sostituisci(int cartella, const char *nome) {
    const SerraturaCartella serratura(cartella);
    if (serratura.occupata()) return fine(Esito::InUso);
    struct stat st {};
    if (::fstatat(cartella, nome, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Ancora : fine(Esito::Impossibile, errno);
    if (S_ISDIR(st.st_mode)) return fine(Esito::Ostruito);
    if (S_ISREG(st.st_mode)) return Ancora;  // another copy replaced it first
    if (::unlinkat(cartella, nome, 0) == 0 || errno == ENOENT) return Ancora;
    return errno == EACCES || errno == EROFS || errno == EPERM ? fine(Esito::Impossibile, errno) : fine(Esito::Ostruito);
}

// Locks the file opened as `fd`; `fd` is closed unless it is the new lock. `tenuto` is the lock
// already held, if any.
Passo blocca(int cartella, const char *nome, int tenuto, int &fd) {
    struct stat aperto {}, st {};
    if (::fstat(fd, &aperto) != 0) {
        const int e = errno;
        chiudi(fd);
        return fine(Esito::Impossibile, e);
    }
    if (!S_ISREG(aperto.st_mode)) {  // put there since it was looked at
        chiudi(fd);
        return Ancora;
    }
    // The folder already held, reached again: a second lock on it would conflict with our own.
    if (tenuto >= 0 && ::fstat(tenuto, &st) == 0 && stessoFile(st, aperto)) {
        chiudi(fd);
        return fine(Esito::Preso);
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int e = errno;
        chiudi(fd);
        return e == EWOULDBLOCK ? fine(Esito::InUso) : fine(Esito::Impossibile, e);
    }
    // The folder must still name the file locked: one replaced or removed meanwhile would leave
    // another copy locking a file of its own.
    if (::fstatat(cartella, nome, &st, AT_SYMLINK_NOFOLLOW) != 0 || !stessoFile(st, aperto)) {
        chiudi(fd);
        return Ancora;
    }
    return fine(Esito::Preso);
}

// One attempt: looks at what stands in the lock file's place, opens it without following a link
// or waiting on a pipe, and locks it.
Passo tenta(int cartella, const char *nome, int tenuto, int &fd) {
    struct stat st {};
    if (::fstatat(cartella, nome, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return fine(Esito::Ostruito);
        if (!S_ISREG(st.st_mode)) return sostituisci(cartella, nome);
    } else if (errno != ENOENT) {
        return fine(Esito::Impossibile, errno);
    }
    fd = apriIn(cartella, nome, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        // Something other than a file put there since it was looked at: looked at again.
        return errno == ELOOP || errno == ENXIO || errno == EISDIR ? Ancora : fine(Esito::Impossibile, errno);
    return blocca(cartella, nome, tenuto, fd);
}

}  // namespace

BloccoCartella::~BloccoCartella() { rilascia(); }

void BloccoCartella::rilascia() {
    // Closing the descriptor drops the lock; the file stays, as another copy may be opening it.
    chiudi(fd_);
    chiudi(cartella_);
}

void BloccoCartella::rilasciaTogliendo() {
    // Removed while still held: whoever opened it meanwhile finds, once the lock is theirs, that
    // the folder no longer names that file, and starts again.
    const QByteArray nome = QFile::encodeName(NomeBlocco);
    struct stat tenuto {}, ora {};
    if (fd_ >= 0 && ::fstat(fd_, &tenuto) == 0 &&
        ::fstatat(cartella_, nome.constData(), &ora, AT_SYMLINK_NOFOLLOW) == 0 && stessoFile(tenuto, ora))
        (void)::unlinkat(cartella_, nome.constData(), 0);
    rilascia();
}

BloccoCartella::Esito BloccoCartella::prendi(const QString &cartella) {
    errore_ = 0;
    int dir = apriIn(AT_FDCWD, QFile::encodeName(senzaSeparatoreFinale(cartella)).constData(),
                     O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        errore_ = erroreDaErrno(errno);
        return Esito::Impossibile;
    }
    const QByteArray nome = QFile::encodeName(NomeBlocco);
    for (int i = 0; i < Tentativi; ++i) {
        int fd = -1;
        const Passo p = tenta(dir, nome.constData(), fd_, fd);
        if (p.ancora) continue;
        if (p.esito == Esito::Preso && fd >= 0) {
            rilascia();
            fd_ = fd;
            cartella_ = dir;
            return Esito::Preso;
        }
        ::close(dir);
        if (p.esito == Esito::Impossibile) errore_ = erroreDaErrno(p.errno_);
        return p.esito;
    }
    ::close(dir);
    return Esito::Ostruito;
}

namespace {

// What the folder's files are now, as one digest: the name, inode, size and modification time of
// every regular file with some bytes but the lock's. Every write changes the time, a rewrite the
// inode too. Empty when the folder cannot be listed.
QByteArray improntaDi(const QString &cartella) {
    const int fd = apriIn(AT_FDCWD, QFile::encodeName(senzaSeparatoreFinale(cartella)).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return {};
    }
    const QByteArray blocco = QFile::encodeName(NomeBlocco);
    std::vector<std::string> righe;
    while (const dirent *e = ::readdir(d)) {
        struct stat st {};
        if (blocco == e->d_name || ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_size == 0) continue;
        righe.push_back(std::string(e->d_name) + '\0' + std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) +
                        ' ' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec));
    }
    ::closedir(d);
    std::sort(righe.begin(), righe.end());
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("elenco"));  // an empty folder's digest is not the empty one of a failure
    for (const std::string &r : righe) h.addData(QByteArrayView(r.data(), qsizetype(r.size() + 1)));
    return h.result();
}

bool identita(const QString &cartella, struct stat &st) {
    return ::stat(QFile::encodeName(senzaSeparatoreFinale(cartella)).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CustodeCartella::Esito CustodeCartella::prendi(const QString &cartella) {
    const Esito e = blocco_.prendi(cartella);
    if (e == Esito::InUso || e == Esito::Ostruito) return e;
    cartella_.clear();
    cambiata_ = false;
    if (e == Esito::Preso) return e;
    // Read unlocked from now on: the folder held before is let go, this one's files are noted
    // before anything reads them.
    blocco_.rilascia();
    cartella_ = cartella;
    struct stat st {};
    const bool c = identita(cartella, st);
    dispositivo_ = c ? st.st_dev : 0;
    inode_ = c ? st.st_ino : 0;
    impronta_ = c ? improntaDi(cartella) : QByteArray();
    return e;
}

void CustodeCartella::rilascia() {
    blocco_.rilascia();
    cartella_.clear();
    cambiata_ = false;
}

bool CustodeCartella::eLaCartella(const QString &cartella) const {
    if (senzaSeparatoreFinale(cartella) == senzaSeparatoreFinale(cartella_)) return true;
    struct stat st {};
    return inode_ != 0 && identita(cartella, st) && st.st_dev == dispositivo_ && st.st_ino == inode_;
}

int CustodeCartella::permetti(const QString &cartella) {
    if (cartella_.isEmpty() || !eLaCartella(cartella)) return 0;
    if (cambiata_) return ErroreFile::CartellaCambiata;
    switch (blocco_.prendi(cartella_)) {
    case Esito::Preso: break;
    case Esito::InUso: return ErroreFile::CartellaInUso;
    case Esito::Ostruito: return ErroreFile::NonUnFile;
    case Esito::Impossibile: return blocco_.errore() ? blocco_.errore() : ErroreFile::AccessoNegato;
    }
    // Held now: unless its files are those this copy began to read, memory is stale.
    struct stat st {};
    const QByteArray ora = identita(cartella_, st) ? improntaDi(cartella_) : QByteArray();
    if (impronta_.isEmpty() || ora != impronta_ || st.st_dev != dispositivo_ || st.st_ino != inode_) {
        blocco_.rilascia();
        cambiata_ = true;
        return ErroreFile::CartellaCambiata;
    }
    // From now on a copy like any other that holds its folder.
    cartella_.clear();
    return 0;
}

}  // namespace corvalda
