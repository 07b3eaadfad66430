/*
 * Builds a repeatable stream of byte strings for the rich-text reader from one seed. prossimo
 * picks a starting shape: random bytes, a run of tokens from gettoniRtf, deep brace nesting or one
 * of the semiRtf seeds. It then applies zero to twelve edits through muta and caps the length.
 * Every random choice goes through tra and the single mt19937 member, so one seed always yields
 * the same sequence.
 */
#pragma once
// Random and mutated rich-text inputs for the reader: seeds that use every part of the
// format, and mutations that break them the ways a damaged or hostile file would.
#include <QByteArray>
#include <QList>
#include <random>

namespace corvalda::prova {

inline QList<QByteArray> semiRtf() {
    return {
        QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern "
                   "Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                   "{\\*\\generator Riched20 5.50;}\\viewkind4\\uc1\\pard\\f0\\fs20 Testo {\\b grassetto} e "
                   "{\\i corsivo}\\par\\cf1\\ul sottolineato\\ulnone\\cf0  citt\\'e0 \\u224?\\tab fine\\line "
                   "riga\\par}"),
        QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title x}{\\author y}}\\pard\\qc\\b Titolo\\b0\\par"
                   "\\pard\\fs28 {\\*\\unknown salta}\\u8364\\'80\\uc2\\u8212--\\emdash\\bullet\\ldblquote x"
                   "\\rdblquote\\par{\\pict\\wmetafile8\\picw100 0123456789abcdef}\\bin4 {}}{\\b\\i\\ul tutto}}"),
        QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt collegamento}}\\~\\-\\_\\{\\}\\\\"
                   "\\u55357\\u56832 \\'e8\\'E8\\'zz\\plain\\f5\\fs-4\\cf99 x\\fs99999999999 y\\par}"),
        QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0 Times;\\f1 Arial}\\f1 due font\\par\\f0 uno\\page fine}"),
    };
}

// Pieces worth splicing in: delimiters, escapes, destinations, numbers at the edges.
inline QList<QByteArray> gettoniRtf() {
    return {"{", "}", "\\", "\\'", "\\'e", "\\'ff", "\\u", "\\u-1", "\\u65535", "\\u55357", "\\u56832",
            "\\uc0", "\\uc9", "\\bin", "\\bin99999999", "\\bin-5 ", "\\*", "{\\*\\x ", "\\fonttbl", "\\colortbl",
            "\\par", "\\line", "\\tab", "\\b", "\\b0", "\\i", "\\ul", "\\ulnone", "\\f", "\\fs", "\\cf", "\\plain",
            "\\pard", "\\qc", "\\red", ";", "99999999999999999999", "-2147483648", "2147483647", "0", " ",
            "\\pict", "\\fldrslt", "\r\n", QByteArray(1, '\0'), "\xff", "\xe0"};
}

class MutatoreRtf {
public:
    explicit MutatoreRtf(unsigned seme) : g_(seme) {}

    QByteArray prossimo() {
        const QList<QByteArray> semi = semiRtf();
        QByteArray b;
        // Draws 3 to 9 all reach the default, so seven starts in ten are a seed, and one in ten
        // each is noise, tokens or nesting.
        switch (tra(0, 9)) {
        case 0:  // pure noise
            b.resize(tra(0, 512));
            for (char &c : b) c = char(tra(0, 255));
            break;
        case 1:  // a run of tokens
            for (int i = 0, n = tra(1, 200); i < n; ++i) b += gettone();
            break;
        case 2: {  // deep nesting, opened and maybe never closed
            const int n = tra(1, 5000);
            // The header opens one brace, then n more; the closing run holds 0 to n + 3, so it can
            // fall short of, match or overshoot the n + 1 opened ones.
            b = "{\\rtf1" + QByteArray(n, '{') + "\\b x" + QByteArray(tra(0, n + 3), '}');
            break;
        }
        default:
            b = semi[tra(0, int(semi.size()) - 1)];
            break;
        }
        for (int i = 0, n = tra(0, 12); i < n; ++i) muta(b);
        // Slice repetition alone can add up to 8 × 64 bytes per edit, so the result is cut to 64
        // KiB.
        if (b.size() > 64 * 1024) b.truncate(64 * 1024);
        return b;
    }

private:
    // Both bounds are inclusive and a must not exceed b, which is why callers test n before
    // drawing up to n - 1.
    int tra(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
    QByteArray gettone() {
        static const QList<QByteArray> g = gettoniRtf();
        return g[tra(0, int(g.size()) - 1)];
    }
    void muta(QByteArray &b) {
        const int n = int(b.size());
        // pos may equal n, one past the last byte, so an insert can append and truncate(n) keeps
        // everything.
        const int pos = tra(0, n);
        switch (tra(0, 6)) {
        case 0:
            if (n) b[tra(0, n - 1)] = char(tra(0, 255));
            break;
        case 1:
            b.insert(pos, gettone());
            break;
        case 2:
            b.remove(pos, tra(0, 16));
            break;
        case 3:  // repeat a slice
            if (n) {
                // lung runs from 1 to the bytes left after da, at most 64: with n = 10 and da = 7
                // it is 1 to 3.
                const int da = tra(0, n - 1), lung = tra(1, std::min(64, n - da));
                const QByteArray pezzo = b.mid(da, lung);
                for (int i = 0, k = tra(1, 8); i < k; ++i) b.insert(pos, pezzo);
            }
            break;
        case 4:
            b.truncate(pos);
            break;
        case 5:  // splice another seed
            // The range 0 to 3 matches the four seeds; an offset past a seed's end gives an empty
            // slice, so nothing is inserted.
            b.insert(pos, semiRtf()[tra(0, 3)].mid(tra(0, 40)));
            break;
        default:
            if (n) b[tra(0, n - 1)] = "{}\\;'"[tra(0, 4)];
            break;
        }
    }
    std::mt19937 g_;
};

}  // namespace corvalda::prova
