/*
 * Reads and writes the dates and amounts of the ledger. A date becomes a day number, 366 per year
 * plus the days before its month plus the day. Texts are read either with a point as decimal mark
 * (ValoreNumerico) or in the regional form with a comma and thousand points (LetturaRegionale);
 * both gather digits in Accumulo and convert once with from_chars. Amounts are written through
 * MascheraImporto: the value is split into 15 significant decimal digits (Cifre), rounded there,
 * then laid out. ArrotondaUnita and CentesimiImporto reuse the same digits to give saturated whole
 * numbers.
 */
#include "archives/dateimporti.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace corvalda {

namespace {

const QString MessaggioDataErrata = QStringLiteral(
    " Data Errata; Inserire la data nel formato GGMMAAAA immettendo lo zero davanti ai numeri con una sola cifra.");
const QString TitoloDataErrata = QStringLiteral("Errore");

bool cifra(char16_t c) { return c >= u'0' && c <= u'9'; }

// Substrings that never reach past the text, as the date texts may be short.
QStringView pezzo(QStringView t, qsizetype da, qsizetype quanti) {
    // A start past the end gives an empty view and the count is cut to what is left: "1/2" from 3
    // for 2 gives "".
    if (da >= t.size()) return {};
    return t.sliced(da, std::min(quanti, t.size() - da));
}
// The last `quanti` characters, or the whole text when it is shorter: "05/03/2024" gives "2024".
QStringView ultimi(QStringView t, qsizetype quanti) { return t.sliced(t.size() - std::min(quanti, t.size())); }

// Binary half-to-even, the way a whole-number conversion treats a date part.
double pariBinario(double x) {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 (floor -3 is odd).
    const double f = std::floor(x);
    const double d = x - f;
    if (d > 0.5) return f + 1;
    if (d < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

bool bisestileDa(double anno) {
    // Non-finite or huge years count as common years; the bound keeps the cast to int64_t in
    // range.
    if (!std::isfinite(anno) || std::fabs(anno) > 1e15) return false;
    return AnnoBisestile(static_cast<int64_t>(pariBinario(anno)));
}

// Digits of a text gathered for an exact conversion: only the first 40
// significant ones count, the rest only move the scale.
class Accumulo {
public:
    // Leading zeros are skipped, so buf holds significant digits only; past 40, each further
    // integer digit only multiplies by ten through scala.
    void intera(char16_t c) {
        trovate = true;
        if (n == 0 && c == u'0') return;
        if (n < MaxCifre) buf[n++] = char(c);
        else --scala;
    }
    // A zero before any significant digit only shifts the scale: "005" after the mark gives buf
    // "5", scala 3, read as "5e-3". Decimal digits past 40 are dropped.
    void decimale(char16_t c) {
        trovate = true;
        if (n == 0 && c == u'0') {
            ++scala;
            return;
        }
        if (n < MaxCifre) {
            buf[n++] = char(c);
            ++scala;
        }
    }
    bool haCifre() const { return trovate; }
    // Appends "e" and the exponent -scala to the digits (40 digits and an exponent fit 64 bytes);
    // out of range means underflow to 0 when scala is positive, otherwise infinity. No digit, or
    // only zeros, gives 0.
    double valore(bool negativo) {
        if (n == 0) return 0.0;
        char *p = buf.data() + n;
        *p++ = 'e';
        const auto fine = std::to_chars(p, buf.data() + buf.size(), -scala).ptr;
        double v = 0;
        if (std::from_chars(buf.data(), fine, v).ec == std::errc::result_out_of_range)
            v = scala > 0 ? 0.0 : std::numeric_limits<double>::infinity();
        return negativo ? -v : v;
    }

private:
    static constexpr int MaxCifre = 40;
    std::array<char, 64> buf{};
    int n = 0;
    int scala = 0;  // decimal places of the digits in buf
    bool trovate = false;
};

// A double as its 15 significant decimal digits, the precision amounts are
// shown with: 2.675 is a half there, though not in binary.
struct Cifre {
    std::array<uint8_t, 15> d{};
    int n = 0;    // significant digits, trailing zeros left out; 0 for zero
    int esp = 0;  // power of ten of d[0]
    bool negativo = false;

    // The digit at 10^potenza, 0 outside the digits held: for 123 (esp 2, n 3) alla(0) is 3,
    // alla(-1) and alla(3) are 0.
    int alla(int potenza) const {
        const int i = esp - potenza;
        return i >= 0 && i < n ? d[i] : 0;
    }
    void togliZeri() {
        while (n > 0 && d[n - 1] == 0) --n;
    }
};

// Scientific form with 14 decimals: d[0] at buf[0], the point at buf[1], d[i] at buf[i+1], the
// exponent sign at buf[17] and its digits from buf[18]. 2.675 gives digits 2,6,7,5, esp 0, n 4.
Cifre scomponi(double x) {
    Cifre c;
    c.negativo = std::signbit(x);
    if (x == 0) return c;
    // "d.dddddddddddddde+XX"
    char buf[40];
    const auto fine = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14).ptr;
    c.d[0] = uint8_t(buf[0] - '0');
    for (int i = 1; i < 15; ++i) c.d[i] = uint8_t(buf[i + 1] - '0');
    int e = 0;
    for (const char *p = buf + 18; p < fine; ++p) e = e * 10 + (*p - '0');
    c.esp = buf[17] == '-' ? -e : e;
    c.n = 15;
    c.togliZeri();
    return c;
}

// Keeps `decimali` places: halves away from zero, or to the even neighbour.
void arrotonda(Cifre &c, int decimali, bool pari) {
    if (c.n == 0) return;
    // Digits kept up to 10^-decimali. 2.675 to 2 places: tenute 3, next digit 5, rounded up (and
    // up even when ties go to even, as 7 is odd) to 2.68; 2.665 with pari stays 2.66.
    const int tenute = c.esp + decimali + 1;
    if (tenute >= c.n) return;
    bool su = false;
    if (tenute >= 0) {
        const int primo = c.d[tenute];
        const bool oltre = tenute + 1 < c.n;
        const bool dispari = tenute > 0 && c.d[tenute - 1] % 2 == 1;
        su = pari ? primo > 5 || (primo == 5 && (oltre || dispari)) : primo >= 5;
    }
    // No kept digit left: the result is one unit of the last place or zero. 0.6 to 0 places
    // (tenute 0) gives 1; 0.006 (tenute -2) gives 0, as su stays false.
    if (tenute <= 0) {
        if (su) {
            c.d[0] = 1;
            c.n = 1;
            c.esp = -decimali;
        } else {
            c.n = 0;
        }
        return;
    }
    c.n = tenute;
    // A carry turns trailing 9s into 0; all nines gives a 1 one power higher: 9.99 to one place
    // gives 10.
    if (su) {
        int i = tenute - 1;
        while (i >= 0 && c.d[i] == 9) c.d[i--] = 0;
        if (i >= 0) {
            ++c.d[i];
        } else {
            c.d[0] = 1;
            c.n = 1;
            ++c.esp;
        }
    }
    c.togliZeri();
}

// Lets the mask loop take each unit of a Latin-1, UTF-8 or UTF-16 mask as a UTF-16 code unit.
char16_t unita(QChar c) { return c.unicode(); }
char16_t unita(char c) { return char16_t(uchar(c)); }

}  // namespace

// Before the point, '0' and '#' count integer places and ',' turns grouping on; minInteri counts
// places from the first '0'. After it, each '0' or '#' adds a decimal and the last '0' sets the
// minimum. "#,##0.0#" gives minInteri 1, decimals 1 to 2, groups on; other characters are ignored.
MascheraImporto::MascheraImporto(QAnyStringView m) {
    MascheraImporto &r = *this;
    m.visit([&r](auto s) {
        int posti = 0;
        int primoZero = -1;
        for (auto ch : s) {
            const char16_t c = unita(ch);
            if (!r.punto) {
                if (c == u'0' || c == u'#') {
                    if (c == u'0' && primoZero < 0) primoZero = posti;
                    ++posti;
                } else if (c == u',') {
                    r.gruppi = true;
                } else if (c == u'.') {
                    r.punto = true;
                }
            } else if (c == u'0' || c == u'#') {
                ++r.maxDecimali;
                if (c == u'0') r.minDecimali = r.maxDecimali;
            }
        }
        r.minInteri = primoZero < 0 ? 0 : posti - primoZero;
    });
    // Places beyond these never fit a field; the cap keeps every amount within Massimo bytes.
    minInteri = std::min(minInteri, 64);
    maxDecimali = std::min(maxDecimali, 64);
    minDecimali = std::min(minDecimali, 64);
}

// Day from the first two characters, month after an optional '/', year from the last four; a month
// that is not a whole 1 to 12 adds no days before it.
int32_t NumeroGiorno(QStringView data) {
    const double giorno = ValoreNumerico(pezzo(data, 0, 2));
    const bool separato = data.size() > 2 && data[2] == u'/';
    const double mese = ValoreNumerico(pezzo(data, separato ? 3 : 2, 2));
    const double anno = ValoreNumerico(ultimi(data, 4));
    int prima = 0;
    if (mese >= 1 && mese <= 12 && mese == std::floor(mese)) {
        const int m = int(mese);
        prima = GiorniPrimaDelMese[m - 1] + (m >= 3 && bisestileDa(anno) ? 1 : 0);
    }
    // Single precision, as the numbers were always made; exact for any real date.
    const float numero = 366.0f * float(anno) + float(prima) + float(giorno);
    return int32_t(pariBinario(numero));
}

// The common "GG/MM/AAAA" form is read from the bytes and gives the same number as the text path;
// any other form goes through the text.
int32_t NumeroGiorno(const Testo<10> &data) {
    const auto &b = data.byte;
    auto cifra = [&](int i) { return b[i] >= '0' && b[i] <= '9'; };
    if (b[2] == '/' && b[5] == '/' && cifra(0) && cifra(1) && cifra(3) && cifra(4) && cifra(6) && cifra(7) &&
        cifra(8) && cifra(9)) {
        // Every ledger line needs one: the common form is read straight from its bytes.
        const int giorno = (b[0] - '0') * 10 + (b[1] - '0');
        const int mese = (b[3] - '0') * 10 + (b[4] - '0');
        const int anno = (b[6] - '0') * 1000 + (b[7] - '0') * 100 + (b[8] - '0') * 10 + (b[9] - '0');
        int prima = 0;
        if (mese >= 1 && mese <= 12) prima = GiorniPrimaDelMese[mese - 1] + (mese >= 3 && AnnoBisestile(anno) ? 1 : 0);
        return 366 * anno + prima + giorno;
    }
    return NumeroGiorno(QStringView(data.testo()));
}

bool AnnoBisestile(QStringView anno) {
    const auto a = LetturaRegionale(anno);
    return a && bisestileDa(*a);
}

// Unreadable parts arrive as NaN and fail the first test; fractional values are compared as they
// are, so day 31.5 fails. Only a failure shows the message and sets esito to 0; the year is not
// bounded.
bool ControllaData(Dialoghi &dialoghi, double giorno, double mese, double anno, int &esito) {
    bool buona = false;
    if (std::isnan(giorno) || std::isnan(mese) || std::isnan(anno) || mese < 1 || mese > 12 || giorno < 1) {
        buona = false;
    } else if (giorno > 30 && (mese == 4 || mese == 6 || mese == 9 || mese == 11)) {
        buona = false;
    } else {
        const int febbraio = bisestileDa(anno) ? 29 : 28;
        buona = !(mese == 2 && giorno > febbraio) && giorno <= 31;
    }
    if (!buona) {
        dialoghi.messaggio(MessaggioDataErrata, Stile::Avviso, TitoloDataErrata);
        esito = 0;
    }
    return buona;
}

bool ControllaData(Dialoghi &dialoghi, QStringView giorno, QStringView mese, QStringView anno, int &esito) {
    constexpr double NonNumero = std::numeric_limits<double>::quiet_NaN();
    return ControllaData(dialoghi, LetturaRegionale(giorno).value_or(NonNumero),
                         LetturaRegionale(mese).value_or(NonNumero), LetturaRegionale(anno).value_or(NonNumero),
                         esito);
}

// "05/03/2024" and "05032024" both split into "05", "03", "2024"; esito is local and not returned.
bool ControllaDataDigitata(Dialoghi &dialoghi, QStringView testo) {
    const QStringView mese = testo.size() > 2 && testo[2] == u'/' ? pezzo(testo, 3, 2) : pezzo(testo, 2, 2);
    int esito = 1;
    return ControllaData(dialoghi, pezzo(testo, 0, 2), mese, ultimi(testo, 4), esito);
}

// Blanks, tabs and newlines are skipped even between digits; a sign is taken only at the start and
// the first other character ends the number: "12 34.5x" gives 1234.5, no digits gives 0.
double ValoreNumerico(QStringView testo) {
    auto bianco = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    Accumulo a;
    bool negativo = false;
    bool punto = false;
    qsizetype i = 0;
    const qsizetype n = testo.size();
    while (i < n && bianco(testo[i].unicode())) ++i;
    if (i < n && (testo[i] == u'-' || testo[i] == u'+')) negativo = testo[i++] == u'-';
    for (; i < n; ++i) {
        const char16_t c = testo[i].unicode();
        if (bianco(c)) continue;
        if (cifra(c)) {
            punto ? a.decimale(c) : a.intera(c);
        } else if (c == u'.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    return a.valore(negativo);
}

// '.' is skipped anywhere before the comma, so "1.234,56" gives 1234.56; any other character, or a
// '.' or ',' after the comma, refuses the text, and so does a text without digits such as "" or
// "-".
std::optional<double> LetturaRegionale(QStringView testo) {
    const QStringView t = testo.trimmed();
    Accumulo a;
    bool negativo = false;
    bool virgola = false;
    qsizetype i = 0;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) negativo = t[i++] == u'-';
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (cifra(c)) {
            virgola ? a.decimale(c) : a.intera(c);
        } else if (c == u'.' && !virgola) {
            // thousands mark, wherever it stands
        } else if (c == u',' && !virgola) {
            virgola = true;
        } else {
            return std::nullopt;
        }
    }
    if (!a.haCifre()) return std::nullopt;
    return a.valore(negativo);
}

double ImportoDaTesto(QStringView testo) { return LetturaRegionale(testo).value_or(0.0); }

// Writes no terminator; out needs Massimo bytes. Rounding is half away from zero at maxDecimali (0
// without a point), then trailing zero decimals are dropped down to minDecimali.
int MascheraImporto::scrivi(double valore, char *out) const {
    if (!std::isfinite(valore)) {
        const char *t = std::isnan(valore) ? "nan" : valore > 0 ? "inf" : "-inf";
        const int n = int(std::strlen(t));
        std::memcpy(out, t, size_t(n));
        return n;
    }
    Cifre c = scomponi(valore);
    arrotonda(c, punto ? maxDecimali : 0, false);

    const bool zero = c.n == 0;
    const bool segno = c.negativo && !zero;  // no "-0,00"
    // With minInteri 0, zero has no integer digit: 0 with "#.00" is written ",00". 1234.5 with
    // "#,###.00" gives "1.234,50".
    const int cifreIntere = zero ? 0 : std::max(c.esp + 1, 0);
    const int interi = std::max(cifreIntere, minInteri);
    int decimali = 0;
    if (punto) {
        decimali = maxDecimali;
        while (decimali > minDecimali && c.alla(-decimali) == 0) --decimali;
    }
    char *p = out;
    if (segno) *p++ = '-';
    for (int pos = interi - 1; pos >= 0; --pos) {
        *p++ = char('0' + c.alla(pos));
        if (gruppi && pos > 0 && pos % 3 == 0) *p++ = '.';
    }
    if (punto) {
        *p++ = ',';
        for (int k = 1; k <= decimali; ++k) *p++ = char('0' + c.alla(-k));
    }
    return int(p - out);
}

QString FormattaImporto(double valore, QAnyStringView maschera) {
    char testo[MascheraImporto::Massimo];
    const int n = MascheraImporto(maschera).scrivi(valore, testo);
    return QString::fromLatin1(testo, n);
}

// A text that cannot be read is returned as it was.
QString FormattaImporto(const QString &testo, QAnyStringView maschera) {
    const auto v = LetturaRegionale(testo);
    return v ? FormattaImporto(*v, maschera) : testo;
}

std::optional<double> ImportoDigitato(const QString &testo) {
    // The text is rounded to cents half away from zero and read back: "12,345" gives "12,35", so
    // 12.35; unreadable text gives no value.
    return LetturaRegionale(FormattaImporto(testo, u"#,###,###,###.00"));
}

namespace {

// The rounded digits read as a whole number of 10^-decimali, saturating outside the 64-bit range.
int64_t interoSaturato(double valore, int decimali, bool pari) {
    if (std::isnan(valore)) return 0;
    if (std::isinf(valore))
        return valore > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    Cifre c = scomponi(valore);
    arrotonda(c, decimali, pari);
    if (c.n == 0) return 0;
    // The value in units of 10^-decimali has 20 or more digits, beyond int64_t; at 19 digits the
    // check below decides.
    if (c.esp + decimali > 18)
        return c.negativo ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    uint64_t v = 0;
    for (int pos = c.esp; pos >= -decimali; --pos) v = v * 10 + uint64_t(c.alla(pos));
    constexpr uint64_t Max = uint64_t(std::numeric_limits<int64_t>::max());
    if (c.negativo) return v > Max ? std::numeric_limits<int64_t>::min() : -int64_t(v);
    return v > Max ? int64_t(Max) : int64_t(v);
}

}  // namespace

// Half to even on the 15 shown digits: 2.5 gives 2, 3.5 gives 4, whereas cents round half away,
// 2.675 giving 268.
int64_t ArrotondaUnita(double valore) { return interoSaturato(valore, 0, true); }

int64_t CentesimiImporto(double valore) { return interoSaturato(valore, 2, false); }

}  // namespace corvalda
