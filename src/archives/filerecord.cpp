/*
 * Reads and writes a count file: one two-byte little-endian integer stored as record 1, with
 * records two bytes long.
 */
#include "archives/filerecord.h"

namespace corvalda {

int leggiConteggio(FileDati &f, const QString &percorso, int16_t &n) {
    QByteArray b;
    const int e = f.leggi(percorso, 2, 1, 1, b);
    if (!e) n = qFromLittleEndian<int16_t>(b.constData());
    return e;
}

void scriviConteggio(Transazione &t, const QString &percorso, int16_t n) {
    char b[2];
    qToLittleEndian(n, b);
    t.scrivi(percorso, 2, 1, QByteArray(b, 2));
}

}  // namespace corvalda
