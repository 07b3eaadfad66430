#pragma once
// A master table (accounts, causali, groups, categories): records 1 to its count in memory,
// a record file and a count file in the data folder, and the rules that keep the three together.
#include "archives/filerecord.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace corvalda {

template <class Dati> class TabellaAnagrafica {
public:
    // Room for records 1 to `limite`; the files are named as the operations that update them spell them.
    TabellaAnagrafica(int limite, const QString &records, const QString &conteggio)
        : tab_(size_t(limite) + 1), records_(records), conteggio_(conteggio) {}

    // Records from 1; element 0 is unused, as in the files' numbering.
    Dati &operator[](size_t i) { return tab_[i]; }
    const Dati &operator[](size_t i) const { return tab_[i]; }
    int16_t numero() const { return numero_; }
    // Elements 0 to the bound.
    size_t size() const { return tab_.size(); }
    const std::vector<Dati> &elementi() const { return tab_; }
    // The count in memory alone (a table built without files); bounded like a count read.
    void impostaNumero(int n) { numero_ = int16_t(std::clamp<int>(n, 0, limite())); }

    const QString &nomeRecords() const { return records_; }
    const QString &nomeConteggio() const { return conteggio_; }

    // The count file, then records 1 to the count. A count outside the table reads as 0 or as the
    // bound; an unreadable count or record file leaves the table as it was.
    int carica(FileDati &f, const QString &cartella) {
        int16_t n = numero_;
        if (const int e = leggiConteggio(f, cartella + conteggio_, n)) return e;
        n = conteggioSicuro(n, limite());
        if (const int e = leggiRecords(f, cartella + records_, n, tab_)) return e;
        numero_ = n;
        return 0;
    }
    // The two steps apart, under the spellings a caller gives: the count is taken bounded even
    // when its file cannot be read (then it keeps its value), the records up to it.
    int caricaConteggio(FileDati &f, const QString &percorso) {
        const int e = leggiConteggio(f, percorso, numero_);
        numero_ = conteggioSicuro(numero_, limite());
        return e;
    }
    int caricaRecords(FileDati &f, const QString &percorso) { return leggiRecords(f, percorso, numero_, tab_); }

    // Appends `r` as record count + 1 with the new count, one update; memory takes them only when it
    // is done. ErroreFile::Interno, with nothing written, when the table is full.
    int aggiungi(FileDati &f, const QString &cartella, Dati r) {
        const int n = numero_ + 1;
        if (n > limite()) return ErroreFile::Interno;
        r.Numero = int16_t(n);
        Transazione t(f, cartella, MassimoFileDelProgramma);
        scriviInCoda(t, cartella + records_, cartella + conteggio_, n, r);
        if (const int e = t.esegui()) return e;
        tab_[size_t(n)] = r;
        numero_ = int16_t(n);
        return 0;
    }
    // Rewrites record `p` (1 to the count) with `r`; memory takes it only when the update is done.
    int salva(FileDati &f, const QString &cartella, int p, const Dati &r) {
        if (p < 1 || p > numero_) return ErroreFile::Interno;
        Transazione t(f, cartella, MassimoFileDelProgramma);
        t.controlla(cartella + conteggio_);  // the count goes with its records
        scriviRecord(t, cartella + records_, p, r);
        if (const int e = t.esegui()) return e;
        tab_[size_t(p)] = r;
        return 0;
    }
    // Deletes the element numbered `p` by compaction (see cancellaPerCompattazione), with whatever
    // `altro` adds to the update.
    [[nodiscard]] int cancella(FileDati &f, const QString &cartella, int p,
                               const std::function<void(Transazione &, const std::vector<Dati> &)> &altro = {}) {
        return cancellaPerCompattazione(f, cartella + records_, cartella + conteggio_, tab_, numero_, p, altro);
    }

private:
    int limite() const { return int(tab_.size()) - 1; }

    std::vector<Dati> tab_;
    int16_t numero_ = 0;
    QString records_;
    QString conteggio_;
};

}  // namespace corvalda
