/*
 * Converts between Windows-1252 bytes and Qt characters. Only bytes 0x80-0x9F differ from Latin-1,
 * so a 32-entry table covers that range in one direction. A map built once from the same table
 * covers the way back. Fixed-width record fields and whole byte strings are all built on these two
 * single-character conversions.
 */
#include "platform/core/cp1252.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace corvalda {
namespace {

// Bytes 0x80-0x9F; the five holes of the code page map to the C1 control of the same value.
constexpr std::array<char16_t, 32> alti = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const std::unordered_map<char16_t, unsigned char> &inverso() {
    // Built once, on first use, and shared by every later call.
    static const auto m = [] {
        std::unordered_map<char16_t, unsigned char> r;
        for (int i = 0; i < 32; ++i) r[alti[i]] = static_cast<unsigned char>(0x80 + i);
        return r;
    }();
    return m;
}

}  // namespace

QChar daCp1252(unsigned char b) {
    // Every other byte is the Latin-1 character with the same value.
    if (b >= 0x80 && b < 0xA0) return QChar(alti[b - 0x80]);
    return QChar(b);
}

char aCp1252(QChar c) {
    const char16_t u = c.unicode();
    // Characters below 0x80 and from 0xA0 to 0xFF are the byte itself. The rest go through the
    // map: U+20AC gives byte 0x80, while U+0080, which is not in the table, gives '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    auto it = inverso().find(u);
    return it != inverso().end() ? static_cast<char>(it->second) : '?';
}

void scriviTestoFisso(char *dest, int larghezza, const QString &testo) {
    // Longer text is cut at the width. Width 5 with "ab" gives 'a', 'b' and three blanks, and no
    // zero byte is added.
    const int n = std::min<int>(larghezza, testo.size());
    for (int i = 0; i < n; ++i) dest[i] = aCp1252(testo[i]);
    if (n < larghezza) std::memset(dest + n, ' ', larghezza - n);
}

QString leggiTestoFisso(const char *src, int larghezza) {
    int n = 0;
    while (n < larghezza && src[n] != '\0') ++n;
    QString s(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) s[i] = daCp1252(static_cast<unsigned char>(src[i]));
    return s;
}

QByteArray codificaCp1252(const QString &testo) {
    QByteArray b(testo.size(), Qt::Uninitialized);
    for (int i = 0; i < testo.size(); ++i) b[i] = aCp1252(testo[i]);
    return b;
}

QString decodificaCp1252(QByteArrayView b) {
    // The code page as a table: long lists decode a line each time they show it.
    static const auto caratteri = [] {
        // Each of the 256 bytes is converted once, so decoding a line is a single lookup per byte.
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[size_t(c)] = daCp1252(static_cast<unsigned char>(c)).unicode();
        return t;
    }();
    QString s(b.size(), Qt::Uninitialized);
    // The string is sized to one UTF-16 unit per byte and filled directly in its storage.
    char16_t *t = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < b.size(); ++i) t[i] = caratteri[static_cast<unsigned char>(b[i])];
    return s;
}

}  // namespace corvalda
