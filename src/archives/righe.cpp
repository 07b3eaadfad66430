/*
 * RigheElenco keeps its lines in one shared, copy-on-write block, and ConfrontaRighe gives the
 * order its sorts use. A shared Dati holds the bytes, the count of bytes used and one Voce per
 * line (offset, length, dato). Every change goes through scrivibile(), which first gives this list
 * a Dati of its own whenever a copy shares it. A line is added with aggiungi, or by writing into
 * spazio() and then calling aggiungiScritta. ordina radix-sorts the keyed lines, settles equal
 * keys by their bytes, sorts the rest by text and merges the two.
 */
#include "archives/righe.h"

#include "platform/core/cp1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace corvalda {

namespace {

// Each byte's place in the code order of the character it stands for. The code page gives every
// byte its own character, so no two bytes share a place; bytes below 0x80 keep their own value.
const std::array<uint8_t, 256> &posti() {
    // Built once on first use; initialising a local static runs only once, even across threads.
    static const auto t = [] {
        std::array<char16_t, 256> codici{};
        for (int i = 0; i < 256; ++i) codici[size_t(i)] = daCp1252(uchar(i)).unicode();
        std::array<char16_t, 256> ordinati = codici;
        std::sort(ordinati.begin(), ordinati.end());
        std::array<uint8_t, 256> r{};
        for (int i = 0; i < 256; ++i)
            r[size_t(i)] = uint8_t(std::lower_bound(ordinati.begin(), ordinati.end(), codici[size_t(i)]) - ordinati.begin());
        return r;
    }();
    return t;
}

}  // namespace

// Bytes before `da` are not compared; the caller takes them as equal.
int ConfrontaRighe(QByteArrayView a, QByteArrayView b, qsizetype da) {
    const auto *x = reinterpret_cast<const unsigned char *>(a.data());
    const auto *y = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = std::min(a.size(), b.size());
    const auto &posto = posti();
    qsizetype i = da;
    // Eight bytes at a time up to the first that differs; that byte's characters decide.
    for (; i + 8 <= n; i += 8) {
        uint64_t u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        if (u == v) continue;
        // Only differing bytes set bits in u ^ v. On a little-endian host the first byte is the
        // lowest, so trailing zero bits / 8 give its index: 0x0000000000FF0000 has 16 trailing
        // zeros, so k = 2.
        const int k = std::endian::native == std::endian::little ? std::countr_zero(u ^ v) / 8
                                                                  : std::countl_zero(u ^ v) / 8;
        // Compares places in the code order, not raw byte values.
        return posto[x[i + k]] < posto[y[i + k]] ? -1 : 1;
    }
    // The last fewer-than-8 bytes, one by one.
    for (; i < n; ++i)
        if (x[i] != y[i]) return posto[x[i]] < posto[y[i]] ? -1 : 1;
    // Equal up to the shorter length: the shorter comes first, so "AB" comes before "ABC".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int ConfrontaRigheTesto(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive); }

void RigheElenco::Dati::cresci(size_t almeno) {
    if (capacita >= almeno) return;
    // Lines are found by their offsets, so the block may move as it grows.
    const size_t nuova = std::max(almeno, capacita * 2);
    std::unique_ptr<char[]> t(new char[nuova]);
    // Copies only the bytes in use; the rest of the new block stays unset.
    if (usati) std::memcpy(t.get(), testo.get(), usati);
    testo = std::move(t);
    capacita = nuova;
}

RigheElenco::Dati &RigheElenco::scrivibile() {
    if (!d_) {
        d_ = std::make_shared<Dati>();
    } else if (d_.use_count() > 1) {
        auto copia = std::make_shared<Dati>();
        copia->cresci(d_->usati);
        if (d_->usati) std::memcpy(copia->testo.get(), d_->testo.get(), d_->usati);
        copia->usati = d_->usati;
        copia->voci = d_->voci;
        d_ = std::move(copia);
    }
    return *d_;
}

QByteArrayView RigheElenco::byte(qsizetype i) const {
    // `i` must lie in [0, size()).
    const Voce &v = d_->voci[size_t(i)];
    return QByteArrayView(d_->testo.get() + v.inizio, qsizetype(v.lunghezza));
}

uint32_t RigheElenco::dato(qsizetype i) const { return d_->voci[size_t(i)].dato; }

QString RigheElenco::riga(qsizetype i) const { return decodificaCp1252(byte(i)); }

QStringList RigheElenco::tutte() const {
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r << riga(i);
    return r;
}

void RigheElenco::riserva(qsizetype righe, qsizetype byte) {
    Dati &d = scrivibile();
    d.voci.reserve(size_t(righe));
    // `byte` is the total size of the block, not room added on top of the bytes in use.
    d.cresci(size_t(byte));
}

char *RigheElenco::spazio(int massimo) {
    Dati &d = scrivibile();
    d.cresci(d.usati + size_t(massimo));
    // The pointer holds until the next call that grows or copies the block.
    return d.testo.get() + d.usati;
}

void RigheElenco::aggiungiScritta(int lunghezza, uint32_t dato) {
    // Must follow spazio() on this same list, which has already made d_ its own and made room;
    // `lunghezza` must not exceed the `massimo` given there.
    Dati &d = *d_;
    d.voci.push_back({uint32_t(d.usati), uint32_t(lunghezza), dato});
    d.usati += size_t(lunghezza);
}

void RigheElenco::aggiungi(QByteArrayView byte, uint32_t dato) {
    char *p = spazio(int(byte.size()));
    if (!byte.isEmpty()) std::memcpy(p, byte.data(), size_t(byte.size()));
    aggiungiScritta(int(byte.size()), dato);
}

void RigheElenco::aggiungi(const QString &riga, uint32_t dato) { aggiungi(QByteArrayView(codificaCp1252(riga)), dato); }

// Every line gets SenzaChiave, so the whole range is sorted by full text.
void RigheElenco::ordina(qsizetype da, qsizetype a) { ordina(da, a, std::vector<uint64_t>(size_t(std::max<qsizetype>(a - da, 0)), SenzaChiave), 0); }

namespace {

struct Posto {
    uint64_t chiave;
    uint32_t inizio, lunghezza, dato;
};

// Stable, by key: a byte of the key per pass, from the lowest; bytes all lines share need no pass.
void perChiave(std::vector<Posto> &v) {
    // A byte position where every key has the same byte is skipped: its count equals the size.
    if (v.size() < 2) return;
    std::array<std::array<uint32_t, 256>, 8> conti{};
    for (const Posto &p : v)
        for (int b = 0; b < 8; ++b) ++conti[size_t(b)][(p.chiave >> (8 * b)) & 0xFF];
    std::vector<Posto> altro(v.size());
    Posto *da = v.data(), *a = altro.data();
    for (int b = 0; b < 8; ++b) {
        std::array<uint32_t, 256> &c = conti[size_t(b)];
        if (c[(v.front().chiave >> (8 * b)) & 0xFF] == v.size()) continue;
        uint32_t somma = 0;
        // Turns counts into first slots: counts {2,0,3} become {0,2,2}.
        for (uint32_t &x : c) somma += std::exchange(x, somma);
        // Lines are placed in scan order, so each pass keeps the order of the pass before.
        for (size_t i = 0; i < v.size(); ++i) a[c[(da[i].chiave >> (8 * b)) & 0xFF]++] = da[i];
        std::swap(da, a);
    }
    // After an odd number of passes the result lies in `altro` and is copied back.
    if (da != v.data()) std::copy(da, da + v.size(), v.data());
}

}  // namespace

void RigheElenco::ordina(qsizetype da, qsizetype a, const std::vector<uint64_t> &chiavi, int coperti) {
    if (a - da < 2) return;
    // Detaches before taking `testo`; the sort adds no bytes, so the pointer stays valid.
    Dati &d = scrivibile();
    const char *testo = d.testo.get();
    const auto byteDi = [testo](const Posto &p) { return QByteArrayView(testo + p.inizio, qsizetype(p.lunghezza)); };
    std::vector<Posto> conChiave, senza;
    conChiave.reserve(size_t(a - da));
    for (size_t k = 0; k < size_t(a - da); ++k) {
        const Voce &v = d.voci[size_t(da) + k];
        (chiavi[k] != SenzaChiave ? conChiave : senza).push_back({chiavi[k], v.inizio, v.lunghezza, v.dato});
    }
    // The keys decide the beginnings; lines that share a key are decided by what follows.
    perChiave(conChiave);
    for (size_t i = 0; i < conChiave.size();) {
        size_t j = i + 1;
        while (j < conChiave.size() && conChiave[j].chiave == conChiave[i].chiave) ++j;
        if (j - i > 1)
            std::sort(conChiave.begin() + ptrdiff_t(i), conChiave.begin() + ptrdiff_t(j),
                      [&](const Posto &x, const Posto &y) { return ConfrontaRighe(byteDi(x), byteDi(y), coperti) < 0; });
        i = j;
    }
    // Lines without a key, by their whole text, then among the others.
    const auto perTesto = [&](const Posto &x, const Posto &y) { return ConfrontaRighe(byteDi(x), byteDi(y)) < 0; };
    std::sort(senza.begin(), senza.end(), perTesto);
    std::vector<Posto> tutte(size_t(a - da));
    // The merge can use text order because keys order their lines as their texts order. On a tie
    // it takes the keyed line first.
    std::merge(conChiave.begin(), conChiave.end(), senza.begin(), senza.end(), tutte.begin(), perTesto);
    // Only the entries move; each line's bytes stay where they were in the block.
    for (size_t k = 0; k < tutte.size(); ++k) d.voci[size_t(da) + k] = {tutte[k].inizio, tutte[k].lunghezza, tutte[k].dato};
}

}  // namespace corvalda
