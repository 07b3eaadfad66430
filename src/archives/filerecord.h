#pragma once
// Record files on top of the file layer: one record, a run of records into a
// table, count files, deletion by compaction.
#include "archives/record.h"
#include "platform/core/filedati.h"
#include "platform/core/transazione.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

namespace corvalda {

// Whether an update of the data folder or of a backup folder may touch the file of this name:
// a master table or its count, "records.rer", or an account's file (a code that passes the
// account-code check, then one of the extensions the program writes), in any letter case.
bool NomeDiFileDelProgramma(const QString &nome);
// The largest file of that name the program writes, -1 for a name that is none of its files:
// a master table or the movements at their table's bound, and a little room for trailing bytes
// in a file of one record. What an update and its journal may write (MassimoPerNome).
qint64 MassimoFileDelProgramma(const QString &nome);
constexpr qint64 MassimoFileDiUnRecord = 1024;

// Reads keep what memory held when the file cannot be read: zeros in its place would
// later be written back over good records.

// Record n (from 1) of a file of R records; past the end it reads as zero bytes.
template <class R> int leggiRecord(FileDati &f, const QString &percorso, int n, R &r) {
    QByteArray b;
    const int e = f.leggi(percorso, R::Lunghezza, n, 1, b);
    if (!e) r = decodifica<R>(b.constData());
    return e;
}

// Record n joins an update; it is written when the update is carried out.
template <class R> void scriviRecord(Transazione &t, const QString &percorso, int n, const R &r) {
    t.scrivi(percorso, R::Lunghezza, n, codifica(r));
}

// Records 1 to `quanti` into tab[1..quanti]; `tab` must already hold them.
template <class R> int leggiRecords(FileDati &f, const QString &percorso, int quanti, std::vector<R> &tab) {
    quanti = std::clamp<int>(quanti, 0, int(tab.size()) - 1);
    QByteArray b;
    const int e = f.leggi(percorso, R::Lunghezza, 1, quanti, b);
    if (e) return e;
    for (int i = 1; i <= quanti; ++i) tab[i] = decodifica<R>(b.constData() + qint64(i - 1) * R::Lunghezza);
    return e;
}

// A count file: record 1, one 16-bit integer; `n` keeps its value when the file cannot be read.
int leggiConteggio(FileDati &f, const QString &percorso, int16_t &n);
void scriviConteggio(Transazione &t, const QString &percorso, int16_t n);

// A count read from a file is not trusted: below 0 reads 0, above the table's bound reads the bound.
inline int16_t conteggioSicuro(int16_t n, int limite) { return int16_t(std::clamp<int>(n, 0, limite)); }

// An append: record n and the count n join an update, the record first.
template <class R>
void scriviInCoda(Transazione &t, const QString &percorso, const QString &percorsoConteggio, int n, const R &r) {
    scriviRecord(t, percorso, n, r);
    scriviConteggio(t, percorsoConteggio, int16_t(n));
}

// Deletes the element numbered p from tab[1..conteggio] by compaction: the
// others are renumbered from 1 and written in order, the file keeps its length
// (the old last record stays behind the new count), and the count goes down by
// one. Records and count are one update, with whatever `altro` adds to it; only
// the records whose bytes change are written. Memory changes only when the update
// is done, so a failure leaves files and table as before.
template <class R>
[[nodiscard]] int cancellaPerCompattazione(
    FileDati &f, const QString &percorso, const QString &percorsoConteggio, std::vector<R> &tab, int16_t &conteggio,
    int p, const std::type_identity_t<std::function<void(Transazione &, const std::vector<R> &)>> &altro = {}) {
    const int n = std::clamp<int>(conteggio, 0, int(tab.size()) - 1);
    // The bytes that change are worked out from the file, so an update that a failure left half
    // done is put back before it is read: planned against the half-done file, this one would
    // write over the put-back file only part of what changes.
    int e = RecuperaGiornale(f, cartellaDi(percorso), MassimoFileDelProgramma);
    if (e) return e;
    QByteArray vecchio;
    e = f.leggiTutto(percorso, vecchio);
    if (e && e != ErroreFile::FileNonTrovato) return e;
    std::vector<R> compatti;
    compatti.reserve(n);
    for (int i = 1; i <= n; ++i) {
        if (tab[i].Numero == p) continue;
        R r = tab[i];
        r.Numero = int16_t(compatti.size() + 1);
        compatti.push_back(r);
    }
    QByteArray nuovo = vecchio;
    const qint64 serve = qint64(compatti.size()) * R::Lunghezza;
    if (nuovo.size() < serve) nuovo.resize(serve, '\0');
    for (size_t k = 0; k < compatti.size(); ++k) codifica(compatti[k], nuovo.data() + qint64(k) * R::Lunghezza);
    // The span of records that change.
    qint64 da = 0, a = nuovo.size();
    while (da < a && da < vecchio.size() && nuovo[da] == vecchio[da]) ++da;
    while (a > da && a <= vecchio.size() && nuovo[a - 1] == vecchio[a - 1]) --a;
    da -= da % R::Lunghezza;
    const int16_t nuovoConteggio = int16_t(compatti.size());
    Transazione t(f, cartellaDi(percorso), MassimoFileDelProgramma);
    // The records file goes with its count even when no record of it changes.
    t.controlla(percorso);
    if (a > da) t.scrivi(percorso, R::Lunghezza, int(da / R::Lunghezza) + 1, nuovo.mid(da, a - da));
    scriviConteggio(t, percorsoConteggio, nuovoConteggio);
    if (altro) altro(t, compatti);
    if ((e = t.esegui())) return e;
    for (size_t k = 0; k < compatti.size(); ++k) tab[k + 1] = compatti[k];
    conteggio = nuovoConteggio;
    return 0;
}

}  // namespace corvalda
