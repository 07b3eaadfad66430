// The query's lines: a movement's line written from its entry, and the list of lines as the
// window and the print read it.
#include "reports/interrogazionevoci.h"

#include <QByteArrayView>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace corvalda {

namespace interrogazione {

// Writes the movement's line into p and returns its end. p needs room for LunghezzaMassima bytes,
// because an amount longer than 13 characters is written whole and pushes the later columns right.
char *Voci::scriviMovimento(const Voce &v, char *p) const {
    p = std::to_chars(p, p + 16, giorno(v)).ptr;
    p = blanchi(p, 2);
    p = scriviData(v, p);
    *p++ = ' ';
    p = quattroCifre(p, numeroDi(v));
    *p++ = ' ';
    // The amount right-aligned in 13 columns, never cut.
    char testo[MascheraImporto::Massimo];
    const int cifre = scriviImporto(v, testo);
    const bool dare = dareDi(v);
    // Avere amounts fill the first 13-column field and Dare amounts the second, and the other
    // field stays blank: an Avere text of 8 characters gives 5 blanks, the text, then 13 blanks.
    if (dare) p = blanchi(p, 13);
    if (cifre < 13) p = blanchi(p, 13 - cifre);
    std::memcpy(p, testo, size_t(cifre));
    p += cifre;
    if (!dare) p = blanchi(p, 13);
    *p++ = ' ';
    // Causale 0, and any causale not in the table, prints as the blanks that nessunaCausale sets.
    std::memcpy(p, causali[causaleDi(v)].data(), LarghezzaCausale);
    p += LarghezzaCausale;
    *p++ = '-';
    std::memcpy(p, &v.documento, LarghezzaDocumento);
    p += LarghezzaDocumento;
    std::memcpy(p, descrizione(v), LarghezzaDescrizione);
    p += LarghezzaDescrizione;
    std::memcpy(p, codici[contoDi(v)].data(), LarghezzaCodice);
    return p + LarghezzaCodice;
}

}  // namespace interrogazione

RigheInterrogazione::RigheInterrogazione() = default;
RigheInterrogazione::~RigheInterrogazione() = default;
// The moved-from object keeps no data, so its size() is 0.
RigheInterrogazione::RigheInterrogazione(RigheInterrogazione &&altra) noexcept : d_(std::move(altra.d_)) {}
RigheInterrogazione &RigheInterrogazione::operator=(RigheInterrogazione &&altra) noexcept {
    d_ = std::move(altra.d_);
    return *this;
}

RigheInterrogazione::Dati &RigheInterrogazione::dati() {
    if (!d_) d_ = std::make_unique<Dati>();
    return *d_;
}

qsizetype RigheInterrogazione::size() const {
    return d_ ? qsizetype(d_->numVoci + d_->righeTesto.size()) : 0;
}

// j counts the text rows before i, so a movement's row maps to entry i - j: with text rows at 0
// and 5, row 3 is the movement at place 2.
QString RigheInterrogazione::riga(qsizetype i) const {
    const Dati &d = *d_;
    // The text lines' rows are few and ascending; the rows between them are the entries in order.
    const auto it = std::lower_bound(d.postiTesti.begin(), d.postiTesti.end(), i);
    const size_t j = size_t(it - d.postiTesti.begin());
    const char *b;
    int n;
    char riga[LunghezzaMassima];
    if (it != d.postiTesti.end() && *it == i) {
        b = d.testi.data() + d.righeTesto[j].first;
        n = int(d.righeTesto[j].second);
    } else {
        b = riga;
        n = d.byteMovimento(size_t(i) - j, riga);
    }
    return decodificaCp1252(QByteArrayView(b, n));
}

QStringList RigheInterrogazione::tutte() const {
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r << riga(i);
    return r;
}

void RigheInterrogazione::aggiungi(const char *byte, int lunghezza) {
    Dati &d = dati();
    // A negative length is taken as 0, which keeps an empty row.
    d.righeTesto.emplace_back(d.testi.size(), size_t(std::max(lunghezza, 0)));
    d.testi.insert(d.testi.end(), byte, byte + std::max(lunghezza, 0));
    // Unsorted, the text lines follow the movements in the order they came.
    d.postiTesti.push_back(qsizetype(d.numVoci + d.righeTesto.size() - 1));
}

void RigheInterrogazione::aggiungi(const QString &riga) {
    const QByteArray b = codificaCp1252(riga);
    aggiungi(b.constData(), int(b.size()));
}

void RigheInterrogazione::ordina() {
    Dati &d = dati();
    // Movements are sorted first, because ordinaTesti places each text row by a binary search over
    // the movement lines in their sorted order.
    d.ordinaVoci();
    d.ordinaTesti();
}

void RigheInterrogazione::svuota() {
    if (d_) d_->svuota();
}

RigheInterrogazione RigheInterrogazione::daTesti(const QStringList &righe) {
    RigheInterrogazione r;
    for (const QString &t : righe) r.aggiungi(t);
    return r;
}

bool RigaDiMovimento(const QString &riga) {
    // Empty lines and lines starting with one of these markers are not movements.
    for (const char *chiave : {"99996 ", "99997 ", "99998 ", "999999 "})
        if (riga.startsWith(QLatin1String(chiave))) return false;
    return !riga.isEmpty();
}

}  // namespace corvalda
