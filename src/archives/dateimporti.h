#pragma once
// Dates as "dd/mm/yyyy" texts and amounts as numbers shown through masks.
// The program reads and writes amounts by the Italian conventions:
// "." between thousands, "," before the decimals.
#include "archives/record.h"
#include "platform/core/dialoghi.h"

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace corvalda {

// Day number of a date text: 366 x year + days of the months before + day.
// It only orders dates (every year has 366 numbers); an empty text gives 0.
// Takes "dd/mm/yyyy", "d/m/yyyy" forms and eight digits "ddmmyyyy".
int32_t NumeroGiorno(QStringView data);
// The same for a stored date field, without building a text when it holds "dd/mm/yyyy".
int32_t NumeroGiorno(const Testo<10> &data);

// A stored "dd/mm/yyyy" field read straight from its bytes; false when it is not in that form.
inline bool PartiDataFissa(const Testo<10> &data, int &giorno, int &mese, int &anno) {
    const auto &b = data.byte;
    auto c = [&](int i) { return unsigned(b[i] - '0') <= 9u; };
    if (b[2] != '/' || b[5] != '/' || !c(0) || !c(1) || !c(3) || !c(4) || !c(6) || !c(7) || !c(8) || !c(9))
        return false;
    giorno = (b[0] - '0') * 10 + (b[1] - '0');
    mese = (b[3] - '0') * 10 + (b[4] - '0');
    anno = (b[6] - '0') * 1000 + (b[7] - '0') * 100 + (b[8] - '0') * 10 + (b[9] - '0');
    return true;
}

// Gregorian leap year. The text form reads the year as an amount; a text
// that is not a number is no leap year.
constexpr bool AnnoBisestile(int64_t anno) { return anno % 4 == 0 && (anno % 100 != 0 || anno % 400 == 0); }
bool AnnoBisestile(QStringView anno);

// Days of the year before each month, in a common year.
inline constexpr int GiorniPrimaDelMese[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days in a month (1-12) of a year.
constexpr int GiorniDelMese(int mese, int64_t anno) {
    return GiorniPrimaDelMese[mese % 12] - GiorniPrimaDelMese[mese - 1] + (mese == 12 ? 365 : 0) +
           (mese == 2 && AnnoBisestile(anno) ? 1 : 0);
}

// Every ledger line and balance needs one: the common form never leaves this header.
inline int32_t NumeroGiornoRapido(const Testo<10> &data) {
    int g, m, a;
    if (!PartiDataFissa(data, g, m, a)) return NumeroGiorno(data);
    const int mesi = (m >= 1 && m <= 12) ? GiorniPrimaDelMese[m - 1] + (m >= 3 && AnnoBisestile(a) ? 1 : 0) : 0;
    return 366 * a + mesi + g;
}

// Checks the parts of a typed date. On a bad one it shows the date message
// and sets `esito` to 0; on a good one `esito` keeps its value. A part that
// is not a number (the "_" of an empty masked field) makes the date bad, and
// so does a day of 0. The year is not checked. Returns true for a good date.
bool ControllaData(Dialoghi &dialoghi, QStringView giorno, QStringView mese, QStringView anno, int &esito);
bool ControllaData(Dialoghi &dialoghi, double giorno, double mese, double anno, int &esito);
// The same for a date field's whole text: the day is its first 2 characters, the month the 2 from the
// 4th when the 3rd is "/" (else from the 3rd), the year its last 4.
bool ControllaDataDigitata(Dialoghi &dialoghi, QStringView testo);

// The leading number of a text: blanks skipped, a sign, digits and one "."
// as the decimal point, up to the first other character. No digits gives 0.
// "1/" gives 1, "1.500,00" gives 1.5.
double ValoreNumerico(QStringView testo);

// An amount text by the Italian conventions: "1.500,00" gives 1500, ",50"
// gives 0.5. Blanks around it and a leading sign are allowed; "." may group
// the integer digits anywhere. Empty or anything else: no number.
std::optional<double> LetturaRegionale(QStringView testo);
// The same, with 0 for a text that is not a number (the credit line).
double ImportoDaTesto(QStringView testo);

// An amount through a mask of "0" and "#" places, "," for grouping and "."
// for the decimal point: rounded half away from zero to the mask's decimals,
// "." between thousands and "," before the decimals.
QString FormattaImporto(double valore, QAnyStringView maschera);

// A mask read once, for amounts written as bytes one after another (the query's million lines).
class MascheraImporto {
public:
    // Room for any double, every digit of the largest one with its separators, and up to 64
    // places of a mask before and after the point.
    static constexpr int Massimo = 512;
    explicit MascheraImporto(QAnyStringView maschera);
    // Writes the amount as FormattaImporto does, into at least Massimo bytes; returns its length.
    int scrivi(double valore, char *out) const;

private:
    bool gruppi = false;
    bool punto = false;
    int minInteri = 0;  // places from the first "0" before the point
    int maxDecimali = 0;
    int minDecimali = 0;  // up to the last "0" after the point
};
// A text is read by LetturaRegionale first; one that is not a number comes back unchanged.
QString FormattaImporto(const QString &testo, QAnyStringView maschera);

// An amount typed by the user, rounded to two decimals as the windows store it;
// no value when the text is not a number.
std::optional<double> ImportoDigitato(const QString &testo);

// Whole units for the running balances and the carry-over: halves to even.
// Saturates outside the 64-bit range; NaN gives 0.
int64_t ArrotondaUnita(double valore);

// An amount in whole cents, rounded as the two-decimal masks show it (halves away from zero,
// at the digits FormattaImporto reads), so a sum of these agrees with the amounts shown.
// Saturates outside the 64-bit range; NaN gives 0.
int64_t CentesimiImporto(double valore);

}  // namespace corvalda
