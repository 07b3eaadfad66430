// Day numbers, the date check, the two readings of a number, amount masks and rounding.
#include "archives/dateimporti.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvalda;

namespace {

// The exact message every refused date must show.
const QString DataErrata = QStringLiteral(
    " Data Errata; Inserire la data nel formato GGMMAAAA immettendo lo zero davanti ai numeri con una sola cifra.");

}  // namespace

// ---- Day numbers ----

TEST(DateNumeroGiorno, OrdinaLeDateConTrecentosessantaseiNumeriPerAnno) {
    // Each year takes 366 numbers and each month adds the days before it: 01/02/2010 is 366 × 2010
    // + 31 + 1. Numbers keep date order but are not a count of days: in a common year 31/12 is 366
    // × Y + 365, so the next 1 January is 2 ahead.
    EXPECT_EQ(NumeroGiorno(u"01/02/2010"), 366 * 2010 + 31 + 1);
    // The steps across February depend on the leap-year rule: in 2008 and 2000 the 29th is
    // followed by 1 March, while in 2010 and 1900 the 28th is.
    EXPECT_EQ(NumeroGiorno(u"01/01/2011") - NumeroGiorno(u"31/12/2010"), 2);
    EXPECT_EQ(NumeroGiorno(u"01/03/2008") - NumeroGiorno(u"29/02/2008"), 1);
    EXPECT_EQ(NumeroGiorno(u"01/03/2010") - NumeroGiorno(u"28/02/2010"), 1);
    EXPECT_EQ(NumeroGiorno(u"01/03/2000") - NumeroGiorno(u"29/02/2000"), 1);
    EXPECT_EQ(NumeroGiorno(u"01/03/1900") - NumeroGiorno(u"28/02/1900"), 1);
    EXPECT_LT(NumeroGiorno(u"30/11/2024"), NumeroGiorno(u"01/12/2024"));
}

TEST(DateNumeroGiorno, FormeDiDataEquivalenti) {
    struct Caso {
        const char16_t *a, *b;
    } casi[] = {
        {u"01/02/2010", u"1/2/2010"},  {u"01/02/2010", u"01022010"}, {u"01/12/2010", u"1/12/2010"},
        {u"01/12/2010", u"01122010"}, {u"10/02/2010", u"10/2/2010"}, {u"10/02/2010", u"10022010"},
    };
    // A one-digit day or month, or eight digits with no slashes, give the same number as the
    // padded form.
    for (const auto &c : casi) EXPECT_EQ(NumeroGiorno(c.a), NumeroGiorno(c.b)) << QString::fromUtf16(c.b).toStdString();
}

TEST(DateNumeroGiorno, TestiMalformati) {
    // Empty text or text of NUL characters gives 0.
    EXPECT_EQ(NumeroGiorno(u""), 0);
    EXPECT_EQ(NumeroGiorno(QString(10, QChar(0))), 0);
    // A two-digit year reads its last four characters: "3/98" is the year 3.
    EXPECT_EQ(NumeroGiorno(u"15/03/98"), 366 * 3 + 59 + 15);
    // A month outside 1-12 adds no days.
    EXPECT_EQ(NumeroGiorno(u"15/13/2010"), 366 * 2010 + 15);
    EXPECT_EQ(NumeroGiorno(u"15/00/2010"), 366 * 2010 + 15);
}

TEST(DateAnnoBisestile, RegolaGregoriana) {
    struct Caso {
        int anno;
        bool bisestile;
    } casi[] = {{2000, true}, {2004, true}, {2008, true}, {2400, true}, {1900, false},
                {2010, false}, {2100, false}, {2023, false}, {0, true}};
    // Divisible by 4 is a leap year unless divisible by 100, and divisible by 400 is one again.
    // Year 0 counts as leap, and a masked "____" year does not.
    for (const auto &c : casi) EXPECT_EQ(AnnoBisestile(c.anno), c.bisestile) << c.anno;
    EXPECT_TRUE(AnnoBisestile(u"2008"));
    EXPECT_FALSE(AnnoBisestile(u"1900"));
    EXPECT_FALSE(AnnoBisestile(u"____"));
}

// ---- The date check ----

TEST(DateControllaData, DateBuoneEDateErrate) {
    struct Caso {
        const char16_t *giorno, *mese, *anno;
        bool buona;
    } casi[] = {
        {u"31", u"04", u"2010", false}, {u"31", u"06", u"2010", false}, {u"31", u"09", u"2010", false},
        {u"31", u"11", u"2010", false}, {u"30", u"04", u"2010", true},  {u"29", u"02", u"2010", false},
        {u"28", u"02", u"2010", true},  {u"29", u"02", u"2008", true},  {u"30", u"02", u"2008", false},
        {u"29", u"02", u"1900", false}, {u"29", u"02", u"2000", true},  {u"32", u"01", u"2010", false},
        {u"31", u"01", u"2010", true},  {u"31", u"12", u"2010", true},  {u"01", u"13", u"2010", false},
        {u"01", u"00", u"2010", false}, {u"00", u"01", u"2010", false},  {u"15", u"06", u"0000", true},
        // An empty masked field, or one half typed.
        {u"__", u"__", u"____", false}, {u"1_", u"01", u"2010", false}, {u"01", u"01", u"20__", false},
        {u"", u"", u"", false},
    };
    // Each refused date shows exactly one box, beeps never, and sets esito to 0. A good date shows
    // no box and leaves esito at its incoming 7.
    for (const auto &c : casi) {
        SCOPED_TRACE(QString::fromUtf16(c.giorno).toStdString() + "/" + QString::fromUtf16(c.mese).toStdString() + "/" +
                     QString::fromUtf16(c.anno).toStdString());
        DialoghiScriptati d;
        int esito = 7;
        EXPECT_EQ(ControllaData(d, c.giorno, c.mese, c.anno, esito), c.buona);
        EXPECT_EQ(esito, c.buona ? 7 : 0);
        ASSERT_EQ(d.boxes.size(), c.buona ? 0u : 1u);
        EXPECT_EQ(d.beeps, 0);
    }
}

TEST(DateControllaData, MessaggioDellaDataErrata) {
    DialoghiScriptati d;
    int esito = 1;
    ControllaData(d, u"31", u"04", u"2010", esito);
    ASSERT_EQ(d.boxes.size(), 1u);
    EXPECT_EQ(d.boxes[0].testo, DataErrata);
    // The message uses style 48 and the title "Errore", and it is also logged among the events.
    EXPECT_EQ(d.boxes[0].stile, 48);
    EXPECT_EQ(d.boxes[0].titolo, QStringLiteral("Errore"));
    EXPECT_EQ(d.eventi, QStringList{DataErrata});
}

TEST(DateControllaData, PartiNumeriche) {
    DialoghiScriptati d;
    int esito = 1;
    // The numeric overload follows the same rules; a NaN day is refused like day 0, so three
    // refusals leave three boxes.
    EXPECT_TRUE(ControllaData(d, 29, 2, 2008, esito));
    EXPECT_TRUE(ControllaData(d, 1, 2, 2010, esito));
    EXPECT_EQ(esito, 1);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_FALSE(ControllaData(d, 29, 2, 2010, esito));
    EXPECT_EQ(esito, 0);
    EXPECT_FALSE(ControllaData(d, 0, 2, 2010, esito));
    EXPECT_FALSE(ControllaData(d, std::numeric_limits<double>::quiet_NaN(), 1, 2010, esito));
    EXPECT_EQ(d.boxes.size(), 3u);
}

// A date field's whole text, cut into its parts as the windows cut it: a date that cannot exist and one
// typed in part are refused with the date message, a real one passes in silence.
TEST(DateControllaData, TestoDelCampo) {
    struct Caso {
        const char16_t *testo;
        bool buona;
    } casi[] = {
        {u"29/02/2024", true},  {u"29/02/2023", false}, {u"29/02/2100", false}, {u"31/02/2024", false},
        {u"00/01/2024", false}, {u"31/12/2023", true},  {u"30/06/2024", true},  {u"31/06/2024", false},
        {u"31/01/2024", true},  {u"01/13/2024", false}, {u"29022024", true},    {u"31042024", false},
        {u"__/__/____", false}, {u"15/__/2024", false}, {u"15/03/20__", false}, {u"1_/03/2024", false},
        {u"", false},
    };
    // Slashed or eight-digit text is cut into its parts as the windows cut it. Every refusal
    // carries DataErrata.
    for (const auto &c : casi) {
        const QString testo = QString::fromUtf16(c.testo);
        SCOPED_TRACE(testo.toStdString());
        DialoghiScriptati d;
        EXPECT_EQ(ControllaDataDigitata(d, testo), c.buona);
        ASSERT_EQ(d.boxes.size(), c.buona ? 0u : 1u);
        if (!c.buona) {
            EXPECT_EQ(d.boxes[0].testo, DataErrata);
        }
    }
}

// ---- Reading numbers ----

TEST(ImportiValoreNumerico, NumeroInTestaAlTesto) {
    struct Caso {
        QString testo;
        double valore;
    } casi[] = {
        {"1/", 1},       {"", 0},         {QString(3, QChar(0)), 0}, {"1.500,00", 1.5}, {"  -12.5x", -12.5},
        {"+7", 7},       {"1 2", 12},     {"abc", 0},                {"1.2.3", 1.2},    {".5", 0.5},
        {"2010", 2010},  {"-", 0},        {"__", 0},                 {"0.001", 0.001},  {"98", 98},
    };
    // Reads the leading number with "." as the decimal point and skips blanks inside: "1 2" is 12.
    // It stops at the first other character, so "1.500,00" is 1.5 and "1.2.3" is 1.2. Text with no
    // digits gives 0.
    for (const auto &c : casi) EXPECT_DOUBLE_EQ(ValoreNumerico(c.testo), c.valore) << c.testo.toStdString();
}

TEST(ImportiLetturaRegionale, ConvenzioniItaliane) {
    struct Caso {
        const char16_t *testo;
        double valore;
    } casi[] = {
        {u"1.500,00", 1500},      {u"500,00", 500},          {u",50", 0.5},  {u"1.500,", 1500},
        {u" -1.234,5 ", -1234.5}, {u"1.234.567,891", 1234567.891}, {u"0", 0}, {u"+12", 12},
        {u"1500", 1500},          {u"0,1", 0.1},
    };
    for (const auto &c : casi) {
        // Italian reading of the whole text: "." groups thousands and "," marks decimals, with
        // optional sign and surrounding blanks. Text that is not wholly a number gives no value,
        // as with a second comma, a dot after the comma, an inner blank or a trailing sign.
        const auto v = LetturaRegionale(c.testo);
        ASSERT_TRUE(v.has_value()) << QString::fromUtf16(c.testo).toStdString();
        EXPECT_DOUBLE_EQ(*v, c.valore) << QString::fromUtf16(c.testo).toStdString();
    }
    for (const char16_t *t : {u"", u"   ", u"abc", u"1,2,3", u"12a", u"-", u",", u"1,5.0", u"1 234", u"12-"})
        EXPECT_FALSE(LetturaRegionale(t).has_value()) << QString::fromUtf16(t).toStdString();
}

TEST(ImportiLetturaRegionale, FidoCheNonENumeroVale0) {
    // An unreadable credit limit counts as 0, not an error.
    EXPECT_EQ(ImportoDaTesto(u"1.500,00"), 1500);
    EXPECT_EQ(ImportoDaTesto(u""), 0);
    EXPECT_EQ(ImportoDaTesto(u"mille"), 0);
}

// ---- Masks ----

TEST(ImportiFormato, OgniMascheraDelProgramma) {
    struct Caso {
        double valore;
        const char *maschera;
        const char *atteso;
    } casi[] = {
        {1234567.891, "##,###,##0.00", "1.234.567,89"},
        {0, "##,###,##0.00", "0,00"},
        {-1234.5, "##,###,##0.00", "-1.234,50"},
        {0.005, "##,###,##0.00", "0,01"},
        {-0.005, "##,###,##0.00", "-0,01"},
        {2.675, "##,###,##0.00", "2,68"},  // a half in decimals, though not in binary
        {9.995, "##,###,##0.00", "10,00"},
        {999999.995, "##,###,##0.00", "1.000.000,00"},
        {-0.001, "##,###,##0.00", "0,00"},
        {1234567890123.0, "###,###,##0.00", "1.234.567.890.123,00"},
        {0.4, "###,###,##0.00", "0,40"},
        {1234.5, "###,###,###,##0", "1.235"},
        {1233.5, "###,###,###,##0", "1.234"},
        {-1234.5, "###,###,###,##0", "-1.235"},
        {999.5, "###,###,###,##0", "1.000"},
        {0.4, "###,###,###,##0", "0"},
        {0.5, "###,###,###.00", ",50"},
        {0, "###,###,###.00", ",00"},
        {-0.5, "###,###,###.00", "-,50"},
        {1234.5, "###,###,###.00", "1.234,50"},
        {0, "###,###,###0.00", "0,00"},
        {1500, "###,###,###0.00", "1.500,00"},
        {1234.5, "##,###,###.00", "1.234,50"},
        {0.5, "##,###,###.00", ",50"},
        {1500, "##,###,###.##", "1.500,"},
        {1500.5, "##,###,###.##", "1.500,5"},
        {1500.255, "##,###,###.##", "1.500,26"},
        {0, "##,###,###.##", ","},
        {1234567.125, "#,###,###,###.00", "1.234.567,13"},
        {12.3, "#,###,###.00", "12,30"},
        {1500, "###,###,###", "1.500"},
        {1499.5, "###,###,###", "1.500"},
        {0, "###,###,###", ""},
        {1500.4, "###,###,###,###", "1.500"},
        {7, "0000", "0007"},
        {0, "0000", "0000"},
        {12345, "0000", "12345"},
    };
    // "," in a mask groups thousands with "." and "." places decimals with ",". Halves round away
    // from zero, so 1234.5 gives 1.235 and 0.005 gives 0,01, and -0.001 shows with no sign.
    // Without a "0" before the point an empty integer part is left out (",50"), "##" decimals drop
    // trailing zeros, and "0000" pads but widens for 12345.
    for (const auto &c : casi)
        EXPECT_EQ(FormattaImporto(c.valore, c.maschera), QString::fromLatin1(c.atteso))
            << c.valore << " " << c.maschera;
}

TEST(ImportiFormato, DaTesto) {
    // Text is first read the Italian way and then formatted; empty, blank or unreadable text comes
    // back unchanged.
    EXPECT_EQ(FormattaImporto(QStringLiteral("1.234.567,891"), "##,###,##0.00"), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(FormattaImporto(QStringLiteral("1500"), "##,###,##0.00"), QStringLiteral("1.500,00"));
    EXPECT_EQ(FormattaImporto(QStringLiteral("1.500,00"), "###,###,###,###"), QStringLiteral("1.500"));
    EXPECT_EQ(FormattaImporto(QStringLiteral("500,00"), "###,###,###.00"), QStringLiteral("500,00"));
    EXPECT_EQ(FormattaImporto(QString(), "##,###,##0.00"), QString());
    EXPECT_EQ(FormattaImporto(QStringLiteral("abc"), "##,###,##0.00"), QStringLiteral("abc"));
    EXPECT_EQ(FormattaImporto(QStringLiteral("  "), "##,###,##0.00"), QStringLiteral("  "));
}

TEST(ImportiFormato, ImportoDigitatoADueDecimali) {
    // Typed amounts are rounded to two decimals: 12,345 becomes 12.35. Unreadable text gives no
    // value.
    EXPECT_DOUBLE_EQ(*ImportoDigitato(QStringLiteral("1.234,567")), 1234.57);
    EXPECT_DOUBLE_EQ(*ImportoDigitato(QStringLiteral("12,345")), 12.35);
    EXPECT_DOUBLE_EQ(*ImportoDigitato(QStringLiteral("1500")), 1500);
    EXPECT_DOUBLE_EQ(*ImportoDigitato(QStringLiteral(",5")), 0.5);
    EXPECT_FALSE(ImportoDigitato(QString()).has_value());
    EXPECT_FALSE(ImportoDigitato(QStringLiteral("12a")).has_value());
}

// ---- Whole units ----

TEST(ImportiArrotondaUnita, MetaAlPari) {
    struct Caso {
        double valore;
        int64_t atteso;
    } casi[] = {
        {2.5, 2},      {3.5, 4},       {-2.5, -2},   {1234.5, 1234}, {1235.5, 1236}, {0.5, 0},
        {1.5, 2},      {0.4, 0},       {-1.6, -2},   {0, 0},         {-0.4, 0},      {2147483647.5, 2147483648},
        {3.4999999999999996, 4},  // a sum of cents that should be 3,50
        {2.675, 3},    {-2.675, -3},   {1e15 + 0.5, 1000000000000000},
        {0.49999999999999994, 0},       {-0.49999999999999994, 0},
    };
    // Halves go to the even unit: 2.5 gives 2 and 3.5 gives 4. The expected values treat a value
    // as its shown cents first, so 3.4999999999999996 counts as 3,50 and gives 4, and 2.675 counts
    // as 2,68 and gives 3.
    for (const auto &c : casi) EXPECT_EQ(ArrotondaUnita(c.valore), c.atteso) << c.valore;
    // Values beyond the int64 range saturate at its ends, and NaN gives 0.
    EXPECT_EQ(ArrotondaUnita(1e30), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ArrotondaUnita(-1e30), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ArrotondaUnita(std::nan("")), 0);
}

// Cents as the two-decimal masks show an amount: 1.005 is 1.00499999... in binary, yet shown as 1,01.
TEST(ImportiCentesimi, ComeLeMaschereADueDecimali) {
    struct Caso {
        double valore;
        int64_t atteso;
    } casi[] = {
        {1.005, 101},     {1.015, 102},     {8.995, 900},   {1234.995, 123500}, {-1.005, -101}, {-8.995, -900},
        {2.675, 268},     {0.005, 1},       {-0.005, -1},   {0.004, 0},         {-0.004, 0},    {0, 0},
        {100.40, 10040},  {0.1 + 0.2, 30},  {1e15, 100000000000000000},
    };
    // Each value's cents, divided by 100, must format exactly as the value itself under all three
    // two-decimal masks. So 1.005 gives 101 and 0.1 + 0.2 gives 30.
    for (const auto &c : casi) {
        EXPECT_EQ(CentesimiImporto(c.valore), c.atteso) << c.valore;
        for (const char *maschera : {"##,###,##0.00", "##,###,###.00", "###,###,##0.00"})
            EXPECT_EQ(FormattaImporto(double(c.atteso) / 100, maschera), FormattaImporto(c.valore, maschera))
                << c.valore << " " << maschera;
    }
    // Cents also saturate at the int64 ends, and NaN gives 0.
    EXPECT_EQ(CentesimiImporto(1e30), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(CentesimiImporto(-1e30), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(CentesimiImporto(std::nan("")), 0);
}

TEST(DateNumeroGiorno, CampoMemorizzatoComeTesto) {
    // The stored-field reading agrees with the text reading on every day of several years, and on odd texts.
    for (QDate d(1999, 1, 1); d <= QDate(2031, 12, 31); d = d.addDays(1)) {
        const QString t = d.toString(QStringLiteral("dd/MM/yyyy"));
        // The stored fixed-width field is checked against the text reading on every day from 1999
        // to 2031.
        ASSERT_EQ(corvalda::NumeroGiorno(corvalda::Testo<10>(t)), corvalda::NumeroGiorno(QStringView(t))) << t.toStdString();
    }
    for (const char *t : {"", "1/2/2024", "01/02/24", "31/13/2024", "00/00/0000", "ab/cd/efgh", "01-02-2024"})
        // The field holds the text padded with blanks, and is read so.
        EXPECT_EQ(corvalda::NumeroGiorno(corvalda::Testo<10>(QString(t))),
                  corvalda::NumeroGiorno(QStringView(QString(t).leftJustified(10))))
            << t;
}

TEST(DateGiorniDelMese, MesiEFebbraio) {
    const int comuni[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int mese = 1; mese <= 12; ++mese) {
        EXPECT_EQ(corvalda::GiorniDelMese(mese, 2023), comuni[mese - 1]) << mese;
        // February gains a day only in a leap year: 2024 and 2000 have 29 days, while 2023 and
        // 1900 have 28.
        EXPECT_EQ(corvalda::GiorniDelMese(mese, 2024), comuni[mese - 1] + (mese == 2)) << mese;
    }
    EXPECT_EQ(corvalda::GiorniDelMese(2, 1900), 28);
    EXPECT_EQ(corvalda::GiorniDelMese(2, 2000), 29);
}
