#pragma once
// Lines of a list kept as their Windows-1252 bytes in one block: built without a text per line,
// sorted as a sorted list box orders its texts, turned into a text only when one is shown.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvalda {

class RigheElenco {
public:
    qsizetype size() const { return d_ ? qsizetype(d_->voci.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    QString riga(qsizetype i) const;
    QByteArrayView byte(qsizetype i) const;
    // What the line stands for, given when it was added and kept through the sort (a movement line
    // holds its movement's place in the table); 0 for a line given none.
    uint32_t dato(qsizetype i) const;
    QStringList tutte() const;

    // Building. Copies share the lines; the one being built gets a block of its own.
    void riserva(qsizetype righe, qsizetype byte);
    // Room for a line of up to `massimo` bytes, written in place, then added by aggiungiScritta().
    char *spazio(int massimo);
    void aggiungiScritta(int lunghezza, uint32_t dato = 0);
    void aggiungi(QByteArrayView byte, uint32_t dato = 0);
    void aggiungi(const QString &riga, uint32_t dato = 0);

    // A line's key, where it has one, orders its first `coperti` bytes as their texts order, and
    // equal keys mean equal bytes there.
    static constexpr uint64_t SenzaChiave = ~uint64_t(0);
    // Sorts lines [da, a) as a sorted list box orders their texts. chiavi[k] belongs to line da + k.
    void ordina(qsizetype da, qsizetype a, const std::vector<uint64_t> &chiavi, int coperti);
    void ordina(qsizetype da, qsizetype a);

private:
    struct Voce {
        uint32_t inizio, lunghezza, dato;
    };
    struct Dati {
        std::unique_ptr<char[]> testo;  // not zeroed: only written bytes are read
        size_t capacita = 0, usati = 0;
        std::vector<Voce> voci;
        void cresci(size_t almeno);
    };
    Dati &scrivibile();
    std::shared_ptr<Dati> d_;
};

// The order of a sorted list box, and so of the ledger lists and the query: character by character
// by code (blanks before digits, capitals before small letters, the euro sign above the accented
// letters), a line that begins another first.
// Negative, zero or positive as `a` comes before, with or after `b`; both are Windows-1252 bytes.
int ConfrontaRighe(QByteArrayView a, QByteArrayView b, qsizetype da = 0);
// The same order for lines held as text: each code page character stands at its code's place.
int ConfrontaRigheTesto(const QString &a, const QString &b);
inline bool PrimaRiga(const QString &a, const QString &b) { return ConfrontaRigheTesto(a, b) < 0; }

}  // namespace corvalda
