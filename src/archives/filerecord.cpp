#include "archives/filerecord.h"

namespace corvalda {

int leggiConteggio(FileDati &f, const QString &percorso, int16_t &n) {
    QByteArray b;
    const int e = f.leggi(percorso, 2, 1, 1, b);
    n = qFromLittleEndian<int16_t>(b.constData());
    return e;
}

int scriviConteggio(FileDati &f, const QString &percorso, int16_t n) {
    char b[2];
    qToLittleEndian(n, b);
    return f.scrivi(percorso, 2, 1, QByteArray(b, 2));
}

}  // namespace corvalda
