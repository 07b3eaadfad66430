#include "platform/core/blocco.h"

#include "platform/core/filedati.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvalda {

BloccoCartella::~BloccoCartella() { rilascia(); }

void BloccoCartella::rilascia() {
    // Closing the descriptor drops the lock; the file stays, as another copy may be opening it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

BloccoCartella::Esito BloccoCartella::prendi(const QString &cartella) {
    const QByteArray percorso = QFile::encodeName(senzaSeparatoreFinale(cartella) + QLatin1Char('/') + NomeBlocco);
    // No symlink is followed out of the folder; a pipe in the file's place must not hang the open.
    int fd;
    do fd = ::open(percorso.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return Esito::Impossibile;
    struct stat nuovo {};
    if (::fstat(fd, &nuovo) != 0 || !S_ISREG(nuovo.st_mode)) {
        ::close(fd);
        return Esito::Impossibile;
    }
    // The folder already held, reached again: a second lock on it would conflict with our own.
    struct stat tenuto {};
    if (fd_ >= 0 && ::fstat(fd_, &tenuto) == 0 && tenuto.st_dev == nuovo.st_dev && tenuto.st_ino == nuovo.st_ino) {
        ::close(fd);
        return Esito::Preso;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? Esito::InUso : Esito::Impossibile;
    }
    rilascia();
    fd_ = fd;
    return Esito::Preso;
}

}  // namespace corvalda
