/*
 * Test helpers on real files: CartellaTemp owns a temporary folder and reads and writes whole
 * files in it. FileNonScrivibile and CartellaNonScrivibile make a file or folder unwritable by its
 * mode or, where the mode does not stop the process, by the immutable flag, and libera undoes
 * both. Free functions snapshot folders, build a checksummed journal and run outside programs.
 */
#include "support/cartellatemp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <stdexcept>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvalda::prova {

// Without the folder no helper can write, so construction throws; the trailing slash lets file()
// join names by plain concatenation.
CartellaTemp::CartellaTemp() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    percorso_ = dir_.path() + QLatin1Char('/');
}

void CartellaTemp::scriviByte(const QString &nome, const QByteArray &b) const { scrivi(file(nome), b); }

// Throws when the file cannot be opened, so a fixture that was not laid down stops the test.
void CartellaTemp::scrivi(const QString &percorso, const QByteArray &b) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write fixture");
    f.write(b);
}

QByteArray CartellaTemp::leggiByte(const QString &nome) const { return leggi(file(nome)); }

QByteArray CartellaTemp::leggi(const QString &percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool CartellaTemp::esiste(const QString &nome) const { return QFileInfo::exists(file(nome)); }
qint64 CartellaTemp::lunghezza(const QString &nome) const { return QFileInfo(file(nome)).size(); }

// Low byte first: n = 300 (0x012C) writes 0x2C then 0x01, the order conteggioDi reads back.
void CartellaTemp::scriviConteggio(const QString &nome, int16_t n) const {
    char b[2];
    qToLittleEndian(n, b);
    scriviByte(nome, QByteArray(b, 2));
}

namespace {

// A real open rather than the mode bits, so root, whom the mode does not stop, gets true; without
// O_TRUNC the content stays as it was.
bool scrivibile(const QByteArray &p) {
    const int fd = ::open(p.constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

// Sets or clears the immutable flag; false when the file system or the user cannot.
bool immutabile(const QByteArray &p, bool si) {
    // The flags are read first so that only the immutable bit changes.
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flag = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flag) == 0;
    flag = si ? (flag | FS_IMMUTABLE_FL) : (flag & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flag) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

FileNonScrivibile::FileNonScrivibile(const QString &percorso) : percorso_(percorso) {
    const QByteArray p = QFile::encodeName(percorso);
    ::chmod(p.constData(), 0444);
    // The flag is tried only when the mode alone did not stop writing; preso rests on a second
    // real open.
    if (scrivibile(p)) immutabile(p, true);
    preso = !scrivibile(p);
}

void FileNonScrivibile::libera() {
    const QByteArray p = QFile::encodeName(percorso_);
    immutabile(p, false);
    ::chmod(p.constData(), 0644);
}

namespace {

// Whether a new file can be made in the folder now; none is left behind.
bool siScriveIn(const QString &cartella) {
    const QByteArray p = QFile::encodeName(cartella + QStringLiteral(".prova-scrittura"));
    // O_EXCL keeps an existing file of that name from being taken as made and then deleted.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(p.constData());
    return true;
}

}  // namespace

CartellaNonScrivibile::CartellaNonScrivibile(const QString &percorso)
    : percorso_(percorso.endsWith(QLatin1Char('/')) ? percorso : percorso + QLatin1Char('/')) {
    // 0555 forbids new entries but keeps the folder listable; when neither this nor the flag
    // holds, libera restores it at once.
    const QByteArray p = QFile::encodeName(percorso_);
    ::chmod(p.constData(), 0555);
    if (siScriveIn(percorso_)) immutabile(p, true);
    preso = !siScriveIn(percorso_);
    if (!preso) libera();
}

void CartellaNonScrivibile::libera() {
    const QByteArray p = QFile::encodeName(percorso_);
    immutabile(p, false);
    ::chmod(p.constData(), 0755);
}

std::map<QString, QByteArray> fotografia(const QString &cartella) {
    std::map<QString, QByteArray> r;
    const QDir d(cartella);
    // Special files such as pipes are included, subfolders are not; an unreadable file still
    // appears, under a marker.
    for (const QFileInfo &i : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(i.filePath());
        r[i.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<illeggibile>");
    }
    return r;
}

std::map<QString, QByteArray> perNome(const QString &cartella) {
    std::map<QString, QByteArray> r;
    // Names equal but for case collapse into one key: of "Conti.con" and "conti.con", the latter
    // sorts last and its bytes remain.
    for (const auto &[n, b] : fotografia(cartella)) r[n.toLower()] = b;
    return r;
}

QStringList tutteLeVoci(const QString &radice) {
    QStringList r;
    // Each path loses the first radice.size() characters, the root exactly as given.
    QDirIterator it(radice, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next().mid(radice.size());
    r.sort();
    return r;
}

DatiConto conto(int numero, const QString &codice, const QString &nome) {
    DatiConto c;
    c.Numero = int16_t(numero);
    c.Codice = codice;
    c.Nome = nome;
    return c;
}

// All little-endian: the tag, the entry count, then for each entry its name length and name, an
// existence byte, the old length and start as 64-bit values, the old-bytes length and bytes; last,
// the hash of everything before it. An entry named "a" with 3 old bytes takes 29 bytes, the whole
// journal 45.
QByteArray giornalePiantato(const std::vector<VoceGiornale> &voci) {
    QByteArray b("CVJ1");
    auto metti = [&](auto v) {
        char t[sizeof(v)];
        qToLittleEndian(v, t);
        b.append(t, sizeof(v));
    };
    metti(quint32(voci.size()));
    for (const VoceGiornale &v : voci) {
        metti(quint32(v.nome.size()));
        b += v.nome;
        metti(quint8(v.esisteva));
        metti(qint64(v.lunghezza));
        metti(qint64(v.da));
        metti(quint32(v.vecchi.size()));
        b += v.vecchi;
    }
    quint64 h = 1469598103934665603ull;  // FNV-1a, as the program's own
    for (char ch : b) h = (h ^ quint8(ch)) * 1099511628211ull;
    metti(h);
    return b;
}

QString esegui(const QString &programma, const QStringList &argomenti) {
    QProcess p;
    p.start(programma, argomenti);
    // Empty both when the program cannot start and when it runs past 30 s.
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString parole(const QString &testo) {
    return testo.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
}

int fogliPdf(const QString &pdf) {
    // No pdfinfo output at all also gives -1.
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)\\n").match(esegui("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace corvalda::prova
