#pragma once
// The query's columns written as bytes, as its lines show them: fixed fields, the movement
// number, amounts in cents under the query's mask, dates kept as day numbers. Shared by the
// walk that packs the movements, the lines that write them back and the sort that orders them.
#include "archives/dateimporti.h"

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace corvalda::interrogazione {

inline const QString MascheraImporti = QStringLiteral("##,###,##0.00");

// A stored field as the program reads it (up to its first zero byte), blank-padded to `larghezza`.
inline char *campoFisso(char *r, const char *byte, int campo, int larghezza) {
    int n = 0;
    while (n < campo && n < larghezza && byte[n] != '\0') ++n;
    std::memcpy(r, byte, size_t(n));
    std::memset(r + n, ' ', size_t(larghezza - n));
    return r + larghezza;
}

// As "%04d": the number zero-filled to four places, its sign counted among them.
inline char *quattroCifre(char *p, int n) {
    char cifre[8];
    const bool meno = n < 0;
    const int quante = int(std::to_chars(cifre, cifre + sizeof cifre, meno ? -n : n).ptr - cifre);
    if (meno) *p++ = '-';
    for (int k = quante + int(meno); k < 4; ++k) *p++ = '0';
    std::memcpy(p, cifre, size_t(quante));
    return p + quante;
}

inline char *blanchi(char *r, int quanti) {
    std::memset(r, ' ', size_t(quanti));
    return r + quanti;
}

// Each movement number's place in the text order of its column followed by a blank: the column is
// at most six characters of blank, '-' and digits, read as a number in base 12.
inline const std::array<uint32_t, 65536> &codiciNumero() {
    static const auto codici = [] {
        std::array<uint32_t, 65536> t{};
        for (int n = -32768; n <= 32767; ++n) {
            char testo[8];
            const int l = int(quattroCifre(testo, n) - testo);
            uint32_t c = 0;
            for (int k = 0; k < 6; ++k) c = c * 12 + (k >= l ? 0u : testo[k] == '-' ? 1u : uint32_t(testo[k] - '0') + 2);
            t[size_t(uint16_t(int16_t(n)))] = c;
        }
        return t;
    }();
    return codici;
}

// The amount in cents as the query's mask shows it, read straight from the double when it is
// clearly away from half a cent and well within an entry; otherwise false.
inline bool centesimiRapidi(double x, int32_t &c) {
    if (!(std::fabs(x) < 1e7)) return false;
    const double r = x * 100.0;
    // Rounded to the nearest integer, ties to even, as nearbyint does: |r| < 1e9 lies far below 2^51.
    constexpr double Magico = 6755399441055744.0;  // 1.5 x 2^52
    const double k = (r + Magico) - Magico;
    // The mask rounds the amount's 15 significant digits: they lie within 1e-5 of r here.
    if (std::fabs(r - k) >= 0.499) return false;
    c = int32_t(k);
    return true;
}

// Cents as the mask "##,###,##0.00" writes them: "." between thousands, "," before two decimals.
inline int scriviCentesimi(int64_t c, char *out) {
    char *p = out;
    const uint64_t m = c < 0 ? 0 - uint64_t(c) : uint64_t(c);
    if (c < 0) *p++ = '-';
    char cifre[24];
    const int n = int(std::to_chars(cifre, cifre + sizeof cifre, m / 100).ptr - cifre);
    for (int i = 0; i < n; ++i) {
        *p++ = cifre[i];
        const int posto = n - 1 - i;
        if (posto > 0 && posto % 3 == 0) *p++ = '.';
    }
    *p++ = ',';
    *p++ = char('0' + m % 100 / 10);
    *p++ = char('0' + m % 10);
    return int(p - out);
}

inline int lunghezzaCentesimi(int64_t c) {
    static constexpr uint64_t Potenze[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                                           100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL,
                                           1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
                                           1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
                                           1000000000000000000ULL, 10000000000000000000ULL};
    const uint64_t intera = (c < 0 ? 0 - uint64_t(c) : uint64_t(c)) / 100;
    // The integer part's digits, at least one: guessed from its bit length, at most one too few.
    const int stima = (std::bit_width(intera | 1) * 1233) >> 12;
    const int n = std::max(1, stima + int(intera >= Potenze[stima]));
    return int(c < 0) + n + (n - 1) / 3 + 3;
}

// The blanks before the amount's text in the two 13-column amount fields (Avere, then Dare).
inline int blanchiImporto(bool dare, int cifre) { return (dare ? 13 : 0) + std::max(0, 13 - cifre); }

// --- Dates ---

inline int giorniPrima(int mese, int anno) { return GiorniPrimaDelMese[mese - 1] + (mese >= 3 && AnnoBisestile(anno) ? 1 : 0); }

// The day number of a real day written "dd/mm/yyyy", as NumeroGiornoRapido reads it; -1 for
// anything else. Only these are kept as their day number: it gives back their text.
inline int32_t giornoReale(const Testo<10> &data) {
    int giorno, mese, anno;
    if (!PartiDataFissa(data, giorno, mese, anno) || mese < 1 || mese > 12 || giorno < 1 || giorno > GiorniDelMese(mese, anno))
        return -1;
    return 366 * anno + giorniPrima(mese, anno) + giorno;
}

// "dd/mm/yyyy" of a day number given by giornoReale.
inline char *scriviGiorno(int32_t g, char *p) {
    const int anno = (g - 1) / 366, nellAnno = g - 366 * anno;
    int mese = 12;
    while (giorniPrima(mese, anno) >= nellAnno) --mese;
    const int giorno = nellAnno - giorniPrima(mese, anno);
    *p++ = char('0' + giorno / 10), *p++ = char('0' + giorno % 10), *p++ = '/';
    *p++ = char('0' + mese / 10), *p++ = char('0' + mese % 10), *p++ = '/';
    *p++ = char('0' + anno / 1000), *p++ = char('0' + anno / 100 % 10), *p++ = char('0' + anno / 10 % 10);
    *p++ = char('0' + anno % 10);
    return p;
}

}  // namespace corvalda::interrogazione
