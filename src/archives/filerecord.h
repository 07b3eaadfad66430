#pragma once
// Record files on top of the file layer: one record, a run of records into a
// table, count files, deletion by compaction.
#include "archives/record.h"
#include "platform/core/filedati.h"

#include <algorithm>
#include <vector>

namespace corvalda {

// Record n (from 1) of a file of R records; past the end it reads as zero bytes.
template <class R> int leggiRecord(FileDati &f, const QString &percorso, int n, R &r) {
    QByteArray b;
    const int e = f.leggi(percorso, R::Lunghezza, n, 1, b);
    r = decodifica<R>(b.constData());
    return e;
}

template <class R> int scriviRecord(FileDati &f, const QString &percorso, int n, const R &r) {
    return f.scrivi(percorso, R::Lunghezza, n, codifica(r));
}

// Records 1 to `quanti` into tab[1..quanti]; `tab` must already hold them.
template <class R> int leggiRecords(FileDati &f, const QString &percorso, int quanti, std::vector<R> &tab) {
    quanti = std::clamp<int>(quanti, 0, int(tab.size()) - 1);
    QByteArray b;
    const int e = f.leggi(percorso, R::Lunghezza, 1, quanti, b);
    for (int i = 1; i <= quanti; ++i) tab[i] = decodifica<R>(b.constData() + qint64(i - 1) * R::Lunghezza);
    return e;
}

// A count file: record 1, one 16-bit integer.
int leggiConteggio(FileDati &f, const QString &percorso, int16_t &n);
int scriviConteggio(FileDati &f, const QString &percorso, int16_t n);

// A count read from a file is not trusted: below 0 reads 0, above the table's bound reads the bound.
inline int16_t conteggioSicuro(int16_t n, int limite) { return int16_t(std::clamp<int>(n, 0, limite)); }

// Deletes the element numbered p from tab[1..conteggio] by compaction: the
// others are renumbered from 1 and written in order, the file keeps its length
// (the old last record stays behind the new count), and the count goes down by
// one. The records are rewritten whole through a temporary file, so a failure
// leaves the old file; if the count cannot be written the old file comes back.
template <class R>
int cancellaPerCompattazione(FileDati &f, const QString &percorso, const QString &percorsoConteggio,
                             std::vector<R> &tab, int16_t &conteggio, int p) {
    const int n = std::clamp<int>(conteggio, 0, int(tab.size()) - 1);
    QByteArray vecchio;
    int e = f.leggiTutto(percorso, vecchio);
    if (e && e != ErroreFile::FileNonTrovato) return e;
    QByteArray nuovo = vecchio;
    std::vector<R> compatti;
    compatti.reserve(n);
    for (int i = 1; i <= n; ++i) {
        if (tab[i].Numero == p) continue;
        R r = tab[i];
        r.Numero = int16_t(compatti.size() + 1);
        compatti.push_back(r);
    }
    const qint64 serve = qint64(compatti.size()) * R::Lunghezza;
    if (nuovo.size() < serve) nuovo.resize(serve, '\0');
    for (size_t k = 0; k < compatti.size(); ++k) codifica(compatti[k], nuovo.data() + qint64(k) * R::Lunghezza);
    if ((e = f.riscrivi(percorso, nuovo))) return e;
    const int16_t nuovoConteggio = int16_t(compatti.size());
    if ((e = scriviConteggio(f, percorsoConteggio, nuovoConteggio))) {
        f.riscrivi(percorso, vecchio);
        return e;
    }
    for (size_t k = 0; k < compatti.size(); ++k) tab[k + 1] = compatti[k];
    conteggio = nuovoConteggio;
    return 0;
}

}  // namespace corvalda
