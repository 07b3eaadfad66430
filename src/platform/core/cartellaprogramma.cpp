/*
 * Reads the /proc/self/exe link to find the folder of the running executable. It also builds the
 * message shown when a folder's bytes change on a round trip through the local text encoding, with
 * every byte that cannot be shown written as \xNN.
 */
#include "platform/core/cartellaprogramma.h"

#include <QFile>
#include <climits>
#include <unistd.h>

namespace corvalda {

QByteArray CartellaEseguibile() {
    char b[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", b, sizeof b);
    // A result that fills the whole buffer may have been cut short, so it is refused along with a
    // failed read.
    if (n <= 0 || n >= ssize_t(sizeof b)) return {};
    const QByteArray percorso(b, qsizetype(n));
    const qsizetype barra = percorso.lastIndexOf('/');
    // An executable at the root, such as "/prog", has its only slash at index 0 and gives "/".
    return barra <= 0 ? QByteArray("/") : percorso.left(barra);
}

namespace {

// The name as text, each byte that does not start a character of its own shown as \xNN.
QString mostrabile(const QByteArray &b) {
    QString r;
    for (qsizetype i = 0; i < b.size();) {
        // Tries the longest run first, from 4 bytes down to 1, and takes the first run that
        // decodes and re-encodes to the same bytes. A run of plain letters goes in whole, while a
        // lone byte that fits at no length, such as 0xFF, is shown as \xFF.
        qsizetype n = 4;
        for (; n > 0; --n) {
            if (i + n > b.size()) continue;
            const QByteArray c = b.mid(i, n);
            if (QString::fromUtf8(c).toUtf8() == c) break;
        }
        if (n == 0) {
            r += QStringLiteral("\\x") + QString::number(uchar(b[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        } else {
            r += QString::fromUtf8(b.mid(i, n));
            i += n;
        }
    }
    return r;
}

}  // namespace

QString TestoCartellaNonLeggibile(const QByteArray &cartella) {
    // An empty result means the name survives the encode and decode byte for byte, so the
    // program's text paths can reach the folder.
    if (QFile::encodeName(QFile::decodeName(cartella)) == cartella) return QString();
    return QStringLiteral("Il nome della cartella del programma \"%1\" contiene caratteri che non sono testo valido "
                          "(UTF-8): il programma non può raggiungere la cartella dei dati \"dati\" che vi si trova, "
                          "né leggere o salvare alcun dato.\n"
                          "Rinominare la cartella, o spostare il programma in una cartella con un nome valido, e "
                          "avviarlo di nuovo.")
        .arg(mostrabile(cartella));
}

}  // namespace corvalda
