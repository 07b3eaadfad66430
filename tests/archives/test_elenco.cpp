// Golden lines of the ledger lists: whole units, two decimals and the chosen period.
#include "archives/elenco.h"
#include "archives/dateimporti.h"
#include "support/contofixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Checks the ledger list builds in whole units, in two decimals and for a chosen period against
// lines assembled here by hand. Each test fills a ContoFixture with an account, causali, an
// optional carry-over and movements, opens it, and runs one build through costruisci or filtra. It
// then compares the window's lines, one bracketed line at a time, with what rigaMovimento,
// rigaRiporto and piede produce. A movement line starts with chiave, a six-digit key that shrinks
// as the date grows, so sorting the texts puts newer days first and, within a day, lower
// four-digit numbers first. The last test feeds random raw tables to CostruisciElenco and compares
// the result with righeDiRiferimento, which formats each movement and sorts the finished texts.
const VarianteElenco Interi = VarianteElenco::Interi;
const VarianteElenco Decimali = VarianteElenco::Decimali;
const VarianteElenco Periodo = VarianteElenco::Periodo;
// Loops over these run a test through both whole-ledger builds; a test adds Periodo by name where
// it needs the period build too.
const VarianteElenco DueVarianti[] = {Interi, Decimali};

// Label for SCOPED_TRACE; any value other than the first two prints as Periodo.
const char *nome(VarianteElenco v) {
    return v == Interi ? "Interi" : v == Decimali ? "Decimali" : "Periodo";
}

QString B(int n) { return QString(n, QLatin1Char(' ')); }
// Padded on the left to the width, never cut.
QString campo(const QString &t, int larghezza) { return t.size() >= larghezza ? t : B(larghezza - t.size()) + t; }
// Dash rule for the three separator lines of the footer, 91 characters long.
QString trattini() { return QString(91, QLatin1Char('-')); }

// An amount text in each of the two builds.
struct Doppio {
    // interi is what the whole-units build prints and decimali the two-decimal text; per gives
    // decimali for both Decimali and Periodo, since the period list prints two decimals.
    QString interi, decimali;
    QString per(VarianteElenco v) const { return v == Interi ? interi : decimali; }
};

// Day number: 366 x year + days of the months before + day, one more from March in leap years.
int32_t giorno(const QString &data) {
    // Days before each month in a non-leap year, indexed by month minus one; March gives 31 + 28 =
    // 59.
    static const int prima[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // Reads fixed positions of a dd/mm/yyyy text; every caller here passes that form with a month
    // from 1 to 12.
    const int g = data.left(2).toInt(), me = data.mid(3, 2).toInt(), a = data.mid(6, 4).toInt();
    const bool bisestile = a % 4 == 0 && (a % 100 != 0 || a % 400 == 0);
    // Worked: 15/03/2024 gives 366 × 2024 + 59 + 1 + 15 = 740859. A year spans at most 366
    // numbers, so the ranges of consecutive years never overlap and comparing numbers orders
    // dates.
    return 366 * a + prima[me - 1] + (me >= 3 && bisestile ? 1 : 0) + g;
}
// Reverses the day number so newer dates get smaller keys: 1000000 − 740859 = 259141. Every date
// here gives six digits, so ascending text order is descending date order.
QString chiave(const QString &data) { return QString::number(1000000 - giorno(data)); }

QString rigaMovimento(const QString &data, int numero, const QString &importo, bool avere, const QString &causale,
                      const QString &doc, const QString &descrizione) {
    // Key, two blanks, date, one blank, then the number padded with zeros to four digits; wider
    // numbers such as 10000 keep all their digits.
    QString r = chiave(data) + B(2) + data + " " + QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
    // Avere amounts sit in the second 13-wide column after 14 blanks, and Dare amounts in the
    // first after one blank, with 13 blanks for the empty column. Both forms are 27 characters
    // when the amount fits.
    r += avere ? B(14) + campo(importo, 13) : " " + campo(importo, 13) + B(13);
    // The causale description, document and movement description are joined by dashes; the
    // description is padded to 30 but never cut.
    return r + " " + causale + "-" + doc + "-" + descrizione.leftJustified(30);
}

QString rigaRiporto(const QString &data, const QString &importo, bool avere) {
    // The carry-over line starts with 00001, which as text precedes every key beginning with a
    // higher digit. It has its own spacing: three blanks before the date, five after it, and no
    // blank between the two 13-wide columns.
    return "00001" + B(3) + data + B(5) + (avere ? B(13) + campo(importo, 13) : campo(importo, 13) + B(13)) +
           " Riporto Chiusura precedente";
}

// The Fuori lista and balance field: Avere side behind 13 blanks, Dare side without.
QString lato(const QString &importo, bool avere) { return avere ? B(13) + campo(importo, 12) : campo(importo, 12); }

// Where a balance lands: whole units put a positive one on the Dare side, the others on the Avere side.
bool saldoInAvere(VarianteElenco v, double saldo) { return v == Interi ? saldo <= 0 : saldo > 0; }

// Builds the six closing lines: separator, totals, separator, Fuori lista, separator and the
// balance line with the count of listed movements. dueTotali from the support header lays out the
// pair of totals.
QStringList piede(VarianteElenco v, const QString &dare, const QString &avere, const QString &fuori, bool fuoriAvere,
                  const QString &saldo, bool saldoAvere, int movimenti) {
    // Each variant pads its labels differently; they are copied exactly because lines are compared
    // byte for byte.
    const QString totali = v == Interi ? " Totali     " : v == Decimali ? " Totali      " : "  Totali     ";
    const QString etFuori = v == Interi ? "Fuori lista  " : v == Decimali ? "Fuori lista   " : "   Fuori lista";
    const QString etSaldo = v == Interi ? "    Saldo      " : v == Decimali ? "    Saldo       " : "     Saldo      ";
    // Compared as text, these prefixes keep the listed order, because a blank sorts before a digit
    // (99999 plus a blank comes before 999991). They also follow every key that starts with a
    // lower digit.
    return {
        "99996  " + trattini(),
        "99997" + B(6) + totali + dueTotali(dare, avere),
        "99998  " + trattini(),
        "99999" + B(5) + etFuori + " " + lato(fuori, fuoriAvere),
        "999991 " + trattini(),
        "999999  " + etSaldo + " " + lato(saldo, saldoAvere) + " Nr. Movimenti: " + QString::number(movimenti),
    };
}

// Runs the whole-ledger build for Interi or Decimali and the period build otherwise; the period
// build works from the dates and causale already set in the window.
void costruisci(ContoFixture &f, VarianteElenco v) {
    if (v == Interi)
        f.m.ElencoMovimentiInteri();
    else if (v == Decimali)
        f.m.ElencoMovimentiDecimali();
    else
        f.m.ElencoMovimentiPeriodo();
}

// Line by line, in brackets so trailing blanks show.
void righeUguali(const QStringList &prodotte, const QStringList &attese) {
    // A size mismatch is reported, and the loop still runs to the longer list: value returns an
    // empty string past the end, so extra or missing lines show against [].
    EXPECT_EQ(prodotte.size(), attese.size());
    for (qsizetype i = 0; i < std::max(prodotte.size(), attese.size()); ++i)
        EXPECT_EQ("[" + prodotte.value(i).toStdString() + "]", "[" + attese.value(i).toStdString() + "]")
            << "riga " << i;
}

// Causale descriptions as lines print them, cut to 18 characters, which leaves Entrate varie
// whole.
const QString Entrate = QStringLiteral("Entrate varie");
const QString Pagamenti = QStringLiteral("Pagamenti a fornit");  // "Pagamenti a fornitori" cut to 18

void causaliStandard(ContoFixture &f) {
    // ENT is an Avere causale and USC a Dare one; LatoNeANeDVaInDare checks that a movement's own
    // side byte, not its causale, picks the column.
    f.causali({causale(1, "ENT", "Entrate varie", "A"), causale(2, "USC", "Pagamenti a fornitori", "D")});
}

// Movements written with their own numbers, not their places in the file.
void movimentiNumerati(ContoFixture &f, const std::vector<std::pair<int, Mov>> &v) {
    // Each pair gives the number stored in the record and its data. Records go straight to the
    // account's .moc file, and their count goes to .mor as a 16-bit value.
    std::vector<DatiMovimento> r;
    for (const auto &[n, m] : v) r.push_back(movimento(n, m));
    f.d.scriviRecords(f.codice + ".moc", r);
    f.d.scriviConteggio(f.codice + ".mor", int16_t(r.size()));
}

}  // namespace

// Values worked by hand: 15/03/2024 is 740784 + 59 + 1 + 15 and 05/02/2024 is 740784 + 31 + 5 =
// 740820. The last check crosses the leap day.
TEST(ElencoRighe, ChiaveDelGiornoCalcolataAMano) {
    // Guards the helper the other expectations rely on.
    EXPECT_EQ(chiave("15/03/2024"), "259141");
    EXPECT_EQ(chiave("05/02/2024"), "259180");
    EXPECT_EQ(giorno("01/03/2024") - giorno("29/02/2024"), 1);
}

TEST(ElencoRighe, SenzaRiportoNeiDueFormati) {
    for (VarianteElenco v : DueVarianti) {
        SCOPED_TRACE(nome(v));
        ContoFixture f;
        f.conti("1.500,00");
        causaliStandard(f);
        // Two movements fall on 10/01, one document has blanks around it, and amounts ending in 50
        // cents show the rounding in whole units.
        f.movimenti({{"10/01/2024", "ENT", 1234.50, "A", "F1", "Stipendio"},
                     {"05/02/2024", "USC", 2.50, "D", " 7 ", "Spese"},
                     {"10/01/2024", "USC", 100.49, "D", "", "Bollo"},
                     {"20/03/2024", "ENT", 0.5, "A", "X", "Interessi"}});
        f.aperto();
        // Expected order: 20/03, then 05/02, then both 10/01 movements by number, 1 before 3; the
        // document " 7 " prints trimmed.
        costruisci(f, v);

        // Whole units round halves away from zero; the totals keep two decimals.
        QStringList attese = {
            rigaMovimento("20/03/2024", 4, Doppio{"1", "0,50"}.per(v), true, Entrate, "X", "Interessi"),
            rigaMovimento("05/02/2024", 2, Doppio{"3", "2,50"}.per(v), false, Pagamenti, "7", "Spese"),
            rigaMovimento("10/01/2024", 1, Doppio{"1.235", "1.234,50"}.per(v), true, Entrate, "F1", "Stipendio"),
            rigaMovimento("10/01/2024", 3, Doppio{"100", "100,49"}.per(v), false, Pagamenti, "", "Bollo"),
        };
        // The Dare total is 2,50 + 100,49 = 102,99 and the Avere total 1.234,50 + 0,50 = 1.235,00.
        // The balance, Avere minus Dare, is 1.132,01, placed on Dare in whole units and on Avere
        // with two decimals.
        attese += piede(v, "102,99", "1.235,00", Doppio{"0", "0,00"}.per(v), false,
                        Doppio{"1.132", "1.132,01"}.per(v), saldoInAvere(v, 1132.01), 4);
        righeUguali(f.finestre.movimentiF.elenco, attese);
        // Raw prefix of movement 2: key 259180 for 05/02/2024, two blanks, the date and the padded
        // number.
        EXPECT_TRUE(f.finestre.movimentiF.elenco.value(1).startsWith("259180  05/02/2024 0002 "));
        // With no carry-over record there is no carry-over line, and RigaRiporto stays 0.
        EXPECT_EQ(f.m.RigaRiporto, 0);
    }
}

TEST(ElencoRighe, RiportoNeiDueFormati) {
    struct Caso {
        int32_t importo;
        Doppio testo;
        bool avere;
        QString totDare, totAvere;
        Doppio saldo;
        double valoreSaldo;
    };
    // A positive carry-over lands on Dare and a negative one on Avere. With the 2.000 Avere
    // movement the balance is 2.000 − 1.500 = 500 or 2.000 + 1.500 = 3.500. The carry-over text
    // keeps two decimals even in whole units.
    const Caso casi[] = {
        {1500, {"1.500,00", "1.500,00"}, false, "1.500,00", "2.000,00", {"500", "500,00"}, 500},
        {-1500, {"1.500,00", "1.500,00"}, true, "0,00", "3.500,00", {"3.500", "3.500,00"}, 3500},
        // The date decides the line; a zero amount has no digit before the comma with two decimals.
        {0, {"0,00", ",00"}, false, "0,00", "2.000,00", {"2.000", "2.000,00"}, 2000},
    };
    for (const Caso &c : casi)
        for (VarianteElenco v : DueVarianti) {
            SCOPED_TRACE(std::string(nome(v)) + " riporto " + std::to_string(c.importo));
            ContoFixture f;
            f.conti("1.500,00");
            causaliStandard(f);
            // The carry-over is dated before every movement; its date becomes DataInizioElenco.
            f.riporto("31/12/2023", c.importo);
            f.movimenti({{"02/01/2024", "ENT", 2000, "A", "", "Incasso"}});
            f.aperto();
            costruisci(f, v);

            QStringList attese = {
                rigaRiporto("31/12/2023", c.testo.per(v), c.avere),
                rigaMovimento("02/01/2024", 1, Doppio{"2.000", "2.000,00"}.per(v), true, Entrate, "", "Incasso"),
            };
            // Fuori lista is zero in a whole-ledger list, since every movement is listed.
            attese += piede(v, c.totDare, c.totAvere, Doppio{"0", "0,00"}.per(v), false, c.saldo.per(v),
                            saldoInAvere(v, c.valoreSaldo), 1);
            righeUguali(f.finestre.movimentiF.elenco, attese);
            // RigaRiporto is 1 when a carry-over line heads the list.
            EXPECT_EQ(f.m.RigaRiporto, 1);
            EXPECT_EQ(f.m.DataInizioElenco.testo(), "31/12/2023");
            // The pickers take the oldest and newest movement dates, not the carry-over's; here
            // both are 02/01/2024.
            EXPECT_EQ(f.finestre.movimentiF.dalTesto, "02/01/2024");
            EXPECT_EQ(f.finestre.movimentiF.alTesto, "02/01/2024");
        }
}

TEST(ElencoRighe, ContoVuotoSoloPiede) {
    for (VarianteElenco v : DueVarianti) {
        SCOPED_TRACE(nome(v));
        ContoFixture f;
        f.conti();
        causaliStandard(f);
        f.aperto();
        costruisci(f, v);
        // A zero balance: Avere side in whole units, Dare side with two decimals.
        righeUguali(f.finestre.movimentiF.elenco, piede(v, "0,00", "0,00", Doppio{"0", "0,00"}.per(v), false,
                                                        Doppio{"0", "0,00"}.per(v), v == Interi, 0));
        // Without movements both pickers show 15/03/2024, and the carry-over date plays no part,
        // as RiportoSenzaMovimenti also shows.
        EXPECT_EQ(f.finestre.movimentiF.dalTesto, "15/03/2024");
        EXPECT_EQ(f.finestre.movimentiF.alTesto, "15/03/2024");
        // With no carry-over the start date stays ten blanks.
        EXPECT_EQ(f.m.DataInizioElenco.testo(), B(10));
        // nroper is 1 here with no movement and 4 with three movements in OltreAlleRighe.
        EXPECT_EQ(f.finestre.movimentiF.nroper, "1");
        EXPECT_EQ(f.m.RigaRiporto, 0);
    }
}

TEST(ElencoRighe, RiportoSenzaMovimenti) {
    for (VarianteElenco v : DueVarianti) {
        SCOPED_TRACE(nome(v));
        ContoFixture f;
        f.conti();
        causaliStandard(f);
        f.riporto("31/12/2023", 1500);
        f.aperto();
        costruisci(f, v);
        QStringList attese = {rigaRiporto("31/12/2023", "1.500,00", false)};
        // A carry-over of 1.500 alone gives a Dare total of 1.500,00, an Avere total of 0,00 and a
        // balance of 0 − 1.500 = −1.500, shown without sign.
        attese += piede(v, "1.500,00", "0,00", Doppio{"0", "0,00"}.per(v), false, Doppio{"1.500", "1.500,00"}.per(v),
                        saldoInAvere(v, -1500), 0);
        righeUguali(f.finestre.movimentiF.elenco, attese);
        EXPECT_EQ(f.finestre.movimentiF.dalTesto, "15/03/2024");
        EXPECT_EQ(f.finestre.movimentiF.alTesto, "15/03/2024");
        EXPECT_EQ(f.m.DataInizioElenco.testo(), "31/12/2023");
        EXPECT_EQ(f.m.RigaRiporto, 1);
    }
}

TEST(ElencoRighe, StessoGiornoInOrdineDiNumero) {
    ContoFixture f;
    f.conti();
    causaliStandard(f);
    // File order differs from number order: the sorted lines follow the numbers.
    movimentiNumerati(f, {{3, {"10/03/2024", "ENT", 30, "A", "", "terzo"}},
                          {1, {"11/03/2024", "USC", 10, "D", "", "primo"}},
                          {2, {"10/03/2024", "ENT", 20, "A", "", "secondo"}},
                          {4, {"09/03/2024", "USC", 40, "D", "", "quarto"}}});
    f.aperto();
    f.m.ElencoMovimentiDecimali();
    // Newest first: 11/03, then the two 10/03 movements by number 2 and 3, though number 3 comes
    // first in the file, then 09/03.
    const QStringList attese = {
        rigaMovimento("11/03/2024", 1, "10,00", false, Pagamenti, "", "primo"),
        rigaMovimento("10/03/2024", 2, "20,00", true, Entrate, "", "secondo"),
        rigaMovimento("10/03/2024", 3, "30,00", true, Entrate, "", "terzo"),
        rigaMovimento("09/03/2024", 4, "40,00", false, Pagamenti, "", "quarto"),
    };
    // Only the four movement lines are compared; the footer is checked elsewhere.
    righeUguali(f.finestre.movimentiF.elenco.mid(0, 4), attese);
    // The pickers span the oldest and newest dates, not the first and last records.
    EXPECT_EQ(f.finestre.movimentiF.dalTesto, "09/03/2024");
    EXPECT_EQ(f.finestre.movimentiF.alTesto, "11/03/2024");
}

TEST(ElencoRighe, CausaleFuoriTabellaNonHaDescrizione) {
    ContoFixture f;
    f.conti();
    causaliStandard(f);
    // An unknown code, a code that differs only in case, a blank code.
    f.movimenti({{"01/03/2024", "ZZZ", 1, "D", "D1", "ignota"},
                 {"02/03/2024", "ent", 2, "A", "D2", "minuscola"},
                 {"03/03/2024", "", 3, "A", "", "vuota"}});
    f.aperto();
    f.m.ElencoMovimentiDecimali();
    // No code matches a table code exactly, so the part before the first dash is empty while the
    // document and description still print.
    const QStringList attese = {
        rigaMovimento("03/03/2024", 3, "3,00", true, "", "", "vuota"),
        rigaMovimento("02/03/2024", 2, "2,00", true, "", "D2", "minuscola"),
        rigaMovimento("01/03/2024", 1, "1,00", false, "", "D1", "ignota"),
    };
    righeUguali(f.finestre.movimentiF.elenco.mid(0, 3), attese);
}

TEST(ElencoRighe, LatoNeANeDVaInDare) {
    for (VarianteElenco v : DueVarianti) {
        SCOPED_TRACE(nome(v));
        ContoFixture f;
        f.conti();
        causaliStandard(f);
        // Side bytes X and empty both put the amount on Dare. The ENT movement with side D also
        // goes to Dare, so the movement's byte decides.
        f.movimenti({{"01/03/2024", "USC", 10, "X", "", "lato X"},
                     {"02/03/2024", "USC", 20, "", "", "lato vuoto"},
                     {"03/03/2024", "ENT", 5, "D", "", "lato D"}});
        f.aperto();
        costruisci(f, v);
        QStringList attese = {
            rigaMovimento("03/03/2024", 3, Doppio{"5", "5,00"}.per(v), false, Entrate, "", "lato D"),
            rigaMovimento("02/03/2024", 2, Doppio{"20", "20,00"}.per(v), false, Pagamenti, "", "lato vuoto"),
            rigaMovimento("01/03/2024", 1, Doppio{"10", "10,00"}.per(v), false, Pagamenti, "", "lato X"),
        };
        // Everything is Dare: totals 35,00 and 0,00, balance 0 − 35 = −35, on Avere in whole units
        // and on Dare with two decimals.
        attese += piede(v, "35,00", "0,00", Doppio{"0", "0,00"}.per(v), false, Doppio{"35", "35,00"}.per(v),
                        saldoInAvere(v, -35), 3);
        righeUguali(f.finestre.movimentiF.elenco, attese);
    }
}

TEST(ElencoSaldo, ColonnaDelSaldo) {
    struct Caso {
        double avere, dare;
        QString interi;
        bool interiInAvere;
        QString decimali;
        bool decimaliInAvere;
    };
    // The balance is Avere − Dare; for example 300,60 − 50 = 250,60, rounded to 251 in whole units
    // and shown without sign on either side.
    const Caso casi[] = {
        {100, 100, "0", true, "0,00", false},
        {100.40, 100, "0", false, "0,40", true},  // above zero, shown rounded in whole units
        {100, 100.40, "0", true, "0,40", false},
        {300.60, 50, "251", false, "250,60", true},
        {50, 300.60, "251", true, "250,60", false},
    };
    for (const Caso &c : casi)
        for (VarianteElenco v : DueVarianti) {
            SCOPED_TRACE(std::string(nome(v)) + " avere " + std::to_string(c.avere) + " dare " +
                         std::to_string(c.dare));
            ContoFixture f;
            f.conti();
            causaliStandard(f);
            f.movimenti({{"05/03/2024", "ENT", c.avere, "A", "", ""}, {"06/03/2024", "USC", c.dare, "D", "", ""}});
            f.aperto();
            costruisci(f, v);
            // Only the last line is checked: the balance line with its label, side and a movement
            // count of 2.
            const bool inAvere = v == Interi ? c.interiInAvere : c.decimaliInAvere;
            const QString saldo = v == Interi ? c.interi : c.decimali;
            const QString etichetta = v == Interi ? "    Saldo      " : "    Saldo       ";
            EXPECT_EQ(f.finestre.movimentiF.elenco.value(f.finestre.movimentiF.elenco.size() - 1),
                      "999999  " + etichetta + " " + lato(saldo, inAvere) + " Nr. Movimenti: 2");
        }
}

TEST(ElencoRighe, ImportoPiuLargoDelCampoNonTagliato) {
    for (VarianteElenco v : DueVarianti) {
        SCOPED_TRACE(nome(v));
        ContoFixture f;
        f.conti();
        causaliStandard(f);
        // Amounts of 1e9 and 2e9 give texts longer than the 13-wide field; campo leaves them
        // whole, so these lines grow wider.
        f.movimenti({{"01/03/2024", "USC", 1000000000.0, "D", "", "Grande"},
                     {"02/03/2024", "ENT", 2000000000.0, "A", "", "Doppio"}});
        f.aperto();
        costruisci(f, v);
        QStringList attese = {
            rigaMovimento("02/03/2024", 2, Doppio{"2.000.000.000", "2.000.000.000,00"}.per(v), true, Entrate, "",
                          "Doppio"),
            rigaMovimento("01/03/2024", 1, Doppio{"1.000.000.000", "1.000.000.000,00"}.per(v), false, Pagamenti, "",
                          "Grande"),
        };
        // The balance 2e9 − 1e9 = 1e9 is positive: Dare in whole units, Avere with two decimals.
        attese += piede(v, "1.000.000.000,00", "2.000.000.000,00", Doppio{"0", "0,00"}.per(v), false,
                        Doppio{"1.000.000.000", "1.000.000.000,00"}.per(v), saldoInAvere(v, 1e9), 2);
        righeUguali(f.finestre.movimentiF.elenco, attese);
    }
}

// Totals as wide as their columns, or wider, keep a blank between them; narrower ones keep their
// columns, in every variant.
TEST(ElencoRighe, TotaliCheRiempionoLeColonne) {
    // Each variant is run against every total pair in the shared table from the support header.
    for (const VarianteElenco v : {Interi, Decimali, Periodo})
        for (const TotaliDueColonne &c : CasiTotaliDueColonne) {
            SCOPED_TRACE(std::string(nome(v)) + " " + c.totali);
            ContoFixture f;
            f.conti();
            causaliStandard(f);
            f.movimenti({{"01/03/2024", "USC", c.primo, "D", "", "Dare"}, {"02/03/2024", "ENT", c.secondo, "A", "", "Avere"}});
            f.aperto();
            // The period build needs a span covering both movements and the TUTTE choice, so it
            // lists the same two movements.
            if (v == Periodo) {
                f.finestre.movimentiF.dalTesto = QStringLiteral("01/01/2024");
                f.finestre.movimentiF.alTesto = QStringLiteral("31/12/2024");
                f.finestre.movimentiF.filtroScelto = QStringLiteral(" TUTTE");
            }
            costruisci(f, v);
            const QStringList &r = f.finestre.movimentiF.elenco;
            // Two movement lines plus six footer lines, with no carry-over, put the totals line at
            // index 3.
            ASSERT_EQ(r.size(), 8);
            const QString etichetta = v == Interi ? " Totali     " : v == Decimali ? " Totali      " : "  Totali     ";
            EXPECT_EQ(r[3], "99997" + B(6) + etichetta + c.totali);
        }
}

// Amounts under, at and over their columns' width on every kind of ledger line: the movement lines, the
// carry-over, Fuori lista and the balance keep their layout byte for byte, as do totals that do not
// touch; totals that would touch get one blank between them.
TEST(ElencoRighe, ImportiAllaLarghezzaDelleColonne) {
    struct Movimenti {
        double importo;
        Doppio testo;       // of each movement
        const char *totale;  // of each column
    };
    // Each amount goes to both sides, so the two totals are equal and the balance is zero.
    // 9.999.999,99 rounds to 10.000.000 in whole units and 99.999.999,99 to 100.000.000.
    const Movimenti movimenti[] = {
        {9999999.99, {"10.000.000", "9.999.999,99"}, "9.999.999,99"},
        {99999999.99, {"100.000.000", "99.999.999,99"}, "99.999.999,99"},
        {100000000, {"100.000.000", "100.000.000,00"}, "100.000.000,00"},
        {999999999, {"999.999.999", "999.999.999,00"}, "999.999.999,00"},
        {9999999999, {"9.999.999.999", "9.999.999.999,00"}, "9.999.999.999,00"},
        {10000000000, {"10.000.000.000", "10.000.000.000,00"}, "10.000.000.000,00"},
    };
    for (VarianteElenco v : DueVarianti)
        for (const Movimenti &c : movimenti) {
            SCOPED_TRACE(std::string(nome(v)) + " " + c.totale);
            ContoFixture f;
            f.conti();
            causaliStandard(f);
            f.movimenti({{"01/03/2024", "USC", c.importo, "D", "", "Dare"}, {"02/03/2024", "ENT", c.importo, "A", "", "Avere"}});
            f.aperto();
            costruisci(f, v);
            QStringList attese = {rigaMovimento("02/03/2024", 2, c.testo.per(v), true, Entrate, "", "Avere"),
                                  rigaMovimento("01/03/2024", 1, c.testo.per(v), false, Pagamenti, "", "Dare")};
            const Doppio zero{"0", "0,00"};
            // For a zero balance, saldoInAvere gives Avere in whole units and Dare with two
            // decimals.
            attese += piede(v, c.totale, c.totale, zero.per(v), false, zero.per(v), saldoInAvere(v, 0), 2);
            righeUguali(f.finestre.movimentiF.elenco, attese);
        }
    // A carry-over alone: on the Avere side its total fills the column next to the Dare total's 0,00.
    struct Riporto {
        int32_t importo;
        Doppio saldo;
        const char *testo;  // the carry-over's and its total's
    };
    // Positive carry-overs go to Dare and negative ones to Avere; both signs print the same
    // unsigned text.
    const Riporto riporti[] = {
        {9999999, {"9.999.999", "9.999.999,00"}, "9.999.999,00"},
        {-9999999, {"9.999.999", "9.999.999,00"}, "9.999.999,00"},
        {99999999, {"99.999.999", "99.999.999,00"}, "99.999.999,00"},
        {-99999999, {"99.999.999", "99.999.999,00"}, "99.999.999,00"},
        {-999999999, {"999.999.999", "999.999.999,00"}, "999.999.999,00"},
    };
    for (VarianteElenco v : DueVarianti)
        for (const Riporto &c : riporti) {
            SCOPED_TRACE(std::string(nome(v)) + " " + std::to_string(c.importo));
            ContoFixture f;
            f.conti();
            causaliStandard(f);
            f.riporto("31/12/2023", c.importo);
            f.aperto();
            costruisci(f, v);
            // A negative carry-over is an Avere entry, so its total fills the Avere column and the
            // Dare total is 0,00.
            const bool avere = c.importo < 0;
            QStringList attese = {rigaRiporto("31/12/2023", c.testo, avere)};
            attese += piede(v, avere ? "0,00" : c.testo, avere ? c.testo : "0,00", Doppio{"0", "0,00"}.per(v), false,
                            c.saldo.per(v), saldoInAvere(v, -double(c.importo)), 0);
            righeUguali(f.finestre.movimentiF.elenco, attese);
        }
}

TEST(ElencoRighe, NumeroACinqueCifre) {
    ContoFixture f;
    f.conti();
    causaliStandard(f);
    movimentiNumerati(f, {{10000, {"01/03/2024", "ENT", 7, "A", "Z9", "Ultimo"}}});
    f.aperto();
    f.m.ElencoMovimentiDecimali();
    // Number 10000 prints all five digits, so the rest of the line moves one column right; the
    // Avere field follows 14 blanks.
    const QString attesa = chiave("01/03/2024") + "  01/03/2024 10000" + B(14) + campo("7,00", 13) +
                           " Entrate varie-Z9-" + QString("Ultimo").leftJustified(30);
    EXPECT_EQ(f.finestre.movimentiF.elenco.value(0), attesa);
}

// Every movement line carries its movement's place in the table, whatever number it shows: the movement
// numbered 10000 (five digits, its line placed by its text) sits between those numbered 1000 and 1001,
// in the whole ledger and in a period list; the carry-over and footer lines carry none.
TEST(ElencoRighe, OgniRigaPortaIlPostoDelSuoMovimento) {
    ContoFixture f;
    f.conti();
    causaliStandard(f);
    f.riporto("31/12/2023", 10);
    // The three March movements share 02/03, and the table holds 10000, 1000, 1001 and then the
    // February one, so table positions 1 to 4 differ from line order.
    movimentiNumerati(f, {{10000, {"02/03/2024", "ENT", 1, "A", "", "diecimila"}},
                          {1000, {"02/03/2024", "USC", 2, "D", "", "mille"}},
                          {1001, {"02/03/2024", "ENT", 3, "A", "", "milleuno"}},
                          {5, {"01/02/2024", "ENT", 4, "A", "", "febbraio"}}});
    f.aperto();
    // One fixture is built three times, and the pickers are reset before each build.
    for (VarianteElenco v : {Interi, Decimali, Periodo}) {
        SCOPED_TRACE(nome(v));
        // March only: the whole ledger's build has set the pickers to its oldest and newest dates.
        f.finestre.movimentiF.dalTesto = QStringLiteral("01/03/2024");
        f.finestre.movimentiF.alTesto = QStringLiteral("31/03/2024");
        costruisci(f, v);
        const MovimentiFinta &w = f.finestre.movimentiF;
        // Expected position per line: 0 for the carry-over, then 2 (number 1000), 1 (10000) and 3
        // (1001). "1000 " sorts before "10000" because a blank is below a digit, and "10000"
        // before "1001" because 0 is below 1.
        QList<uint32_t> attesi = {0, 2, 1, 3};
        // The February movement lies outside the March span, so only the whole-ledger lists carry
        // position 4.
        if (v != Periodo) attesi << 4;
        // Six zeros for the footer lines.
        attesi << QList<uint32_t>(6, 0);
        EXPECT_EQ(w.dati, attesi);
        for (qsizetype i = 0; i < w.elenco.size(); ++i) {
            // Each line with a nonzero position must begin with the prefix InizioRigaMovimento
            // gives for that table record.
            if (const uint32_t pos = w.dati.value(i)) {
                EXPECT_TRUE(w.elenco[i].startsWith(InizioRigaMovimento(f.m.TabMovimenti[pos]))) << i;
            }
        }
        EXPECT_TRUE(w.elenco.value(2).contains(" 10000 ")) << w.elenco.value(2).toStdString();
    }
}

TEST(ElencoScritture, OltreAlleRighe) {
    for (VarianteElenco v : DueVarianti) {
        SCOPED_TRACE(nome(v));
        ContoFixture f;
        f.conti("1.500,00");
        f.riporto("31/12/2023", 500);
        // Movements without document or description, out of date order; the earliest is 05/01 and
        // the latest 10/03.
        f.movimenti({{"20/02/2024", "USC", 1, "D"}, {"05/01/2024", "ENT", 2, "A"}, {"10/03/2024", "ENT", 3, "A"}});
        f.aperto();
        // Causali on disk only: the build reloads them.
        f.d.scriviRecords("Causali.CAP", std::vector<DatiCausale>{causale(1, "ENT", "Entrate varie", "A"),
                                                                  causale(2, "USC", "Pagamenti a fornitori", "D")});
        f.d.scriviConteggio("RecCausa.CAP", 2);
        // A last-movement date set in memory; the build copies it to the main window and keeps it.
        f.m.DataUltimoMovimento = QStringLiteral("01/02/2003");
        // The build clears the amount text and raises fuochi from 0.
        f.finestre.movimentiF.importoTesto = "99";
        f.finestre.movimentiF.fuochi = 0;
        costruisci(f, v);

        const MovimentiFinta &w = f.finestre.movimentiF;
        // The filter list is TUTTE first, then each reloaded description padded to 25.
        EXPECT_EQ(w.filtroCausali,
                  QStringList({" TUTTE", QString("Entrate varie").leftJustified(25),
                               QString("Pagamenti a fornitori").leftJustified(25)}));
        EXPECT_EQ(w.filtroScelto, " TUTTE");
        EXPECT_EQ(w.importoTesto, "");
        EXPECT_EQ(w.nroper, "4");
        EXPECT_EQ(w.dalTesto, "05/01/2024");
        EXPECT_EQ(w.alTesto, "10/03/2024");
        EXPECT_EQ(f.m.DataInizioElenco.testo(), "31/12/2023");
        EXPECT_EQ(f.finestre.principaleF.ultimaData, "01/02/2003");
        EXPECT_EQ(f.m.DataUltimoMovimento.testo(), "01/02/2003");
        EXPECT_GE(w.fuochi, 1);
        EXPECT_TRUE(w.elenco.value(1).endsWith("Entrate varie--" + B(30)));
    }
}

TEST(ElencoScritture, DidascalieDalSaldoInMemoria) {
    for (VarianteElenco v : DueVarianti) {
        SCOPED_TRACE(nome(v));
        ContoFixture f;
        f.conti("1.500,00");
        causaliStandard(f);
        f.movimenti({{"05/01/2024", "ENT", 2, "A"}});
        f.aperto();
        // Values no recomputation would give: the build must show these.
        f.m.SaldoConto.SaldoAdOggi = -1234.5;
        f.m.SaldoConto.SaldoTotale = 98765.432;
        f.finestre.principaleF.saldi.clear();
        costruisci(f, v);
        const auto &saldi = f.finestre.principaleF.saldi;
        // The two-decimal build writes caption 1 from SaldoAdOggi and caption 4 from SaldoTotale,
        // rounded to two decimals. Caption 5 is 1.500 + (−1.234,50) = 265,50, and caption 2 stays
        // unset; whole units write none.
        if (v == Interi) {
            EXPECT_TRUE(saldi.isEmpty());
        } else {
            EXPECT_EQ(saldi.value(1), "-1.234,50");
            EXPECT_EQ(saldi.value(4), "98.765,43");
            EXPECT_EQ(saldi.value(5), "265,50");
            EXPECT_FALSE(saldi.contains(2));
        }
    }
}

namespace {

// Carry-over 1500 and five movements; the account's balance is -685,25.
void contoPeriodo(ContoFixture &f) {
    // Avere is 1.000 + 50 = 1.050 and Dare is 1.500 + 200,25 + 30 + 5 = 1.735,25, so 1.050 −
    // 1.735,25 = −685,25.
    f.conti("1.500,00");
    causaliStandard(f);
    f.riporto("31/12/2023", 1500);
    // The last movement has no causale code, so its line has no description.
    f.movimenti({{"05/01/2024", "ENT", 1000, "A", "", "Incasso"},
                 {"10/02/2024", "USC", 200.25, "D", "", "Fornitura"},
                 {"29/02/2024", "ENT", 50, "A", "", "Rimborso"},
                 {"10/03/2024", "USC", 30, "D", "", "Spese"},
                 {"12/03/2024", "", 5, "D", "", "Senza causale"}});
    f.aperto();
    // A whole two-decimal build runs first, so later period builds start from the window and
    // tables it left.
    f.m.ElencoMovimentiDecimali();
}

// The expected text of each contoPeriodo movement by number; any other n gives movement 5.
QString linea(int n) {
    switch (n) {
    case 1: return rigaMovimento("05/01/2024", 1, "1.000,00", true, Entrate, "", "Incasso");
    case 2: return rigaMovimento("10/02/2024", 2, "200,25", false, Pagamenti, "", "Fornitura");
    case 3: return rigaMovimento("29/02/2024", 3, "50,00", true, Entrate, "", "Rimborso");
    case 4: return rigaMovimento("10/03/2024", 4, "30,00", false, Pagamenti, "", "Spese");
    default: return rigaMovimento("12/03/2024", 5, "5,00", false, "", "", "Senza causale");
    }
}

// Sets the window's span and causale choice, then runs the period build, which reads them there.
void filtra(ContoFixture &f, const QString &dal, const QString &al, const QString &filtro) {
    f.finestre.movimentiF.dalTesto = dal;
    f.finestre.movimentiF.alTesto = al;
    f.finestre.movimentiF.filtroScelto = filtro;
    f.m.ElencoMovimentiPeriodo();
}

}  // namespace

TEST(ElencoPeriodo, PeriodoECausale) {
    struct Caso {
        const char *titolo;
        QString dal, al, filtro;
        std::vector<int> elencati;  // newest first
        QString totDare, totAvere, fuori;
        bool fuoriInAvere;
    };
    const QString tutte = QStringLiteral(" TUTTE");
    // Fuori lista is Avere minus Dare of the movements left out, on Avere when positive. For
    // 10/02–29/02, 1.000 Avere and 30 + 5 Dare are left out: 965,00 on Avere. Listed totals are
    // 1.500 + 200,25 = 1.700,25 Dare, carry-over included, and 50,00 Avere.
    const Caso casi[] = {
        {"estremi inclusi", "10/02/2024", "29/02/2024", tutte, {3, 2}, "1.700,25", "50,00", "965,00", true},
        {"una causale", "01/01/2024", "31/03/2024", QString("Entrate varie").leftJustified(25), {3, 1}, "1.500,00",
         "1.050,00", "235,25", false},
        {"causale ed estremi", "10/02/2024", "10/03/2024", QString("Pagamenti a fornitori").leftJustified(25),
         {4, 2}, "1.730,25", "0,00", "1.045,00", true},
        {"Dal dopo Al", "31/03/2024", "01/01/2024", tutte, {}, "1.500,00", "0,00", "814,75", true},
        {"causale che non esiste", "01/01/2024", "31/03/2024", "Causale cancellata", {5}, "1.505,00", "0,00",
         "819,75", true},
        {"tutto", "01/01/2024", "31/12/2024", tutte, {5, 4, 3, 2, 1}, "1.735,25", "1.050,00", "0,00", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.titolo);
        ContoFixture f;
        contoPeriodo(f);
        // A filter naming no table description leaves the compared code empty, so only movement 5,
        // whose causale is blank, is listed. Dal after Al lists none: Fuori lista is 1.050 −
        // 235,25 = 814,75.
        filtra(f, c.dal, c.al, c.filtro);
        // The carry-over is always listed; the balance stays the account's.
        QStringList attese = {rigaRiporto("31/12/2023", "1.500,00", false)};
        for (int n : c.elencati) attese << linea(n);
        // The balance line shows the account's 685,25 on Dare whatever the filter, while the count
        // covers only listed movements.
        attese += piede(Periodo, c.totDare, c.totAvere, c.fuori, c.fuoriInAvere, "685,25", false,
                        int(c.elencati.size()));
        righeUguali(f.finestre.movimentiF.elenco, attese);
        // Caption 1 gets the account's balance, not a filtered one.
        EXPECT_EQ(f.finestre.principaleF.saldi.value(1), "-685,25");
        // The build alone, with the filter's text and no window, gives the same lines.
        const FiltroElenco filtro{NumeroGiorno(QStringView(c.dal)), NumeroGiorno(QStringView(c.al)), c.filtro};
        righeUguali(CostruisciElenco(f.m, Periodo, filtro).righe.tutte(), attese);
    }
}

TEST(ElencoPeriodo, TuttoComeDueDecimaliTranneIlPiede) {
    ContoFixture f;
    contoPeriodo(f);
    const QStringList decimali = f.finestre.movimentiF.elenco;
    filtra(f, "01/01/2024", "31/12/2024", " TUTTE");
    const QStringList periodo = f.finestre.movimentiF.elenco;
    ASSERT_EQ(periodo.size(), decimali.size());
    // Over a span holding every movement with TUTTE, the period list matches the two-decimal one
    // line for line, except for the six footer lines whose labels differ.
    righeUguali(periodo.mid(0, periodo.size() - 6), decimali.mid(0, decimali.size() - 6));
}

TEST(ElencoPeriodo, NonToccaFinestraNeCausali) {
    ContoFixture f;
    contoPeriodo(f);
    MovimentiFinta &w = f.finestre.movimentiF;
    const QStringList filtroPrima = w.filtroCausali;
    const QString nroperPrima = w.nroper;
    const QString inizioPrima = f.m.DataInizioElenco.testo();
    // Marks on fields the whole-ledger build sets; the period build must leave each one as it is.
    f.finestre.principaleF.ultimaData = "invariata";
    w.importoTesto = "12,00";
    w.fuochi = 0;
    // A changed causali file must not be read: the table in memory still holds ENT as "Entrate varie".
    f.d.scriviRecords("Causali.CAP", std::vector<DatiCausale>{causale(1, "ENT", "Altro", "A")});
    f.d.scriviConteggio("RecCausa.CAP", 1);

    const QString filtro = QString("Entrate varie").leftJustified(25);
    filtra(f, "01/01/2024", "31/03/2024", filtro);
    // Two identical builds must give identical lines.
    const QStringList prima = w.elenco;
    filtra(f, "01/01/2024", "31/03/2024", filtro);

    righeUguali(w.elenco, prima);
    // With the in-memory Entrate varie filter the list is the carry-over, then movement 3, then
    // movement 1.
    EXPECT_EQ(w.elenco.value(1), linea(3));
    EXPECT_EQ(w.elenco.value(2), linea(1));
    EXPECT_EQ(w.filtroCausali, filtroPrima);
    EXPECT_EQ(w.filtroScelto, filtro);
    EXPECT_EQ(w.nroper, nroperPrima);
    EXPECT_EQ(w.dalTesto, "01/01/2024");
    EXPECT_EQ(w.alTesto, "31/03/2024");
    EXPECT_EQ(w.importoTesto, "12,00");
    EXPECT_EQ(w.fuochi, 0);
    // The amount format stays the two-decimal one the earlier build left.
    EXPECT_EQ(w.formatoImporto, "##,###,###.00");
    EXPECT_EQ(f.m.DataInizioElenco.testo(), inizioPrima);
    EXPECT_EQ(f.finestre.principaleF.ultimaData, "invariata");
    EXPECT_EQ(f.m.RigaRiporto, 1);
}

TEST(ElencoPeriodo, Didascalie) {
    ContoFixture f;
    contoPeriodo(f);
    // Here caption 1 does not follow SaldoAdOggi, but caption 5 still adds it to the credit line:
    // 1.500 + 100 = 1.600.
    f.m.SaldoConto.SaldoAdOggi = 100;
    f.m.SaldoConto.SaldoTotale = 200.5;
    f.finestre.principaleF.saldi.clear();
    filtra(f, "10/02/2024", "29/02/2024", " TUTTE");
    const auto &saldi = f.finestre.principaleF.saldi;
    EXPECT_EQ(saldi.value(1), "-685,25");   // the list's balance
    EXPECT_EQ(saldi.value(4), "200,50");    // the balance record in memory
    EXPECT_EQ(saldi.value(5), "1.600,00");  // credit line + balance up to today
    EXPECT_EQ(saldi.value(2), "1.500,00");  // credit line
}

namespace {

// The lines as they were first built: a finished text per movement, the texts sorted. The build
// from bytes must give exactly these, in exactly this order.
QStringList righeDiRiferimento(const Modulo &m, VarianteElenco v, const FiltroElenco &filtro) {
    // Whole units use the integer mask, while Decimali and Periodo share the two-decimal one.
    const QString mascheraMovimento = v == Interi ? QStringLiteral("###,###,###,##0") : QStringLiteral("###,###,##0.00");
    // Trailing blanks come off the padded filter text, so " TUTTE" keeps its leading blank and
    // still compares equal.
    const QString causale = SenzaBlanchiFinali(filtro.causale);
    const bool tutte = causale == QLatin1String(" TUTTE");
    QString codice;
    // The first causale whose trimmed description equals the filter gives the code; with no match
    // the code stays empty, so movements with a blank code are kept.
    if (v == Periodo && !tutte)
        for (int i = 1; i <= m.NumCausali(); ++i)
            if (m.TabCausali[i].Descrizione.trim() == causale) {
                codice = m.TabCausali[i].Codice.trim();
                break;
            }
    // Codes are compared exactly, so "ent" finds nothing for ENT; an unmatched code gives an empty
    // description.
    auto descrizione = [&](const Testo<5> &c) {
        for (int i = 1; i <= m.NumCausali(); ++i)
            if (m.TabCausali[i].Codice == c) return m.TabCausali[i].Descrizione.testo();
        return QString();
    };
    QStringList r;
    for (int i = 1; i <= m.NumMovimenti; ++i) {
        const DatiMovimento &mv = m.TabMovimenti[i];
        // Only a first side byte of 'A' means Avere; any other byte, zero included, means Dare.
        const bool avere = mv.DareAvere.byte[0] == 'A';
        // NaN and infinities are formatted as zero.
        const double importo = std::isfinite(mv.Importo) ? mv.Importo : 0.0;
        if (v == Periodo) {
            const int32_t g = NumeroGiornoRapido(mv.Data);
            // A movement is kept only when its day number lies in [dal, al], both ends included,
            // and its causale matches; with dal above al nothing passes.
            if (!(g >= filtro.dal && g <= filtro.al && (tutte || mv.Causale.trim() == codice))) continue;
        }
        // The layout matches rigaMovimento but is built from raw fields: a day number above
        // 1000000 gives a negative key and a small one a longer key. The date is padded to 10, not
        // cut.
        QString riga = QString::number(1000000 - NumeroGiornoRapido(mv.Data)) + QStringLiteral("  ") +
                       mv.Data.testo().leftJustified(10, QLatin1Char(' ')) + QLatin1Char(' ') +
                       QStringLiteral("%1").arg(int(mv.Numero), 4, 10, QLatin1Char('0'));
        // Right-aligned to 13 without cutting, as campo does.
        const QString campo = FormattaImporto(importo, mascheraMovimento).rightJustified(13, QLatin1Char(' '));
        riga += avere ? B(14) + campo : " " + campo + B(13);
        // The causale description is trimmed and cut to 18, the document trimmed, and the movement
        // description padded to 30.
        riga += " " + descrizione(mv.Causale).trimmed().left(18) + "-" + mv.NumDocumento.trim() + "-" +
                mv.Descrizione.testo().leftJustified(30, QLatin1Char(' '));
        r << riga;
    }
    // Whole strings are sorted, so ties of key, date and number fall through to the amount column
    // and the texts.
    std::sort(r.begin(), r.end());
    return r;
}

template <size_t N>
void byteCasuali(std::array<char, N> &b, std::mt19937 &caso, const std::string &alfabeto) {
    // Fills every byte of the fixed field with a random character from the alphabet, which may
    // include a zero byte.
    for (char &c : b) c = alfabeto[caso() % alfabeto.size()];
}

}  // namespace

// Random tables with every hard case at once: many movements on one day and equal numbers (ties of
// the key), dates in other forms, impossible dates that share a day number with real ones, a day
// number of seven digits or negative, numbers below 0 and above 9999, Windows-1252 characters and
// blanks of every kind around the texts, zero bytes inside fields, amounts that are no number.
// The lines and their order are those of sorting the finished texts, in all three lists.
TEST(ElencoRighe, DaiByteComeDaiTestiOrdinati) {
    // A fixed seed draws the same tables on every run, so a failing round can be replayed.
    std::mt19937 caso(2024);
    // The alphabet holds plain letters and digits, blanks of several kinds, high Latin-1 bytes and
    // a final zero byte.
    const std::string testi = std::string("  aAzZ09-/.,~\t\r\xA0\xE0\xE9\xFF\x80\x81\x85\x9C\x8E") + std::string(1, '\0');
    // Dates in other forms and impossible dates; the last one has a zero byte inside its ten
    // characters.
    const char *date[] = {"01/03/2024", "29/02/2024", "31/02/2024", "02/03/2024", "00/13/2024", "05/00/2024",
                          "1/3/2024",   "01032024",   "",           "  /  /    ", "99/99/9999", "01/01/0001",
                          "15/06/3000", "31/12/1999", "06/01/2459", "07/01/2459", "01/01/2400", "01/01/2500",
                          "\x80\x81/03/2024", "01/03/20\x00" "4"};
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    // Each round uses a fresh module that shares the file store, the scripted dialogs and a clock
    // fixed at 15/03/2024.
    for (int giro = 0; giro < 300; ++giro) {
        Modulo m{file, dialoghi, orologio};
        m.TabCausali.impostaNumero(caso() % 6);
        const char *codici[] = {"ENT", "USC", "ent", "", "ENT\x00X", "\xA0U"};
        for (int i = 1; i <= m.NumCausali(); ++i) {
            DatiCausale &c = m.TabCausali[i];
            c.Codice = QString::fromLatin1(codici[caso() % 6]);
            if (caso() % 5 == 0) byteCasuali(c.Codice.byte, caso, testi);
            // Odd positions get a description with blanks around it and even ones one ending in a
            // carriage return; about a third are then overwritten with random bytes.
            c.Descrizione = QString::fromLatin1(i % 2 ? " \tEntrate varie e diverse\xA0" : "Pagamenti a fornitori\r");
            if (caso() % 3 == 0) byteCasuali(c.Descrizione.byte, caso, testi);
        }
        // Up to 399 movements, so a single day often holds many of them.
        const int n = int(caso() % 400);
        m.NumMovimenti = int16_t(n);
        for (int i = 1; i <= n; ++i) {
            DatiMovimento &mv = m.TabMovimenti[i];
            const unsigned tipo = caso() % 10;
            // Six in ten dates are real ones from 20/02/2024 to 10/03/2024, three in ten come from
            // the list, and one in ten is random digits, slashes and blanks.
            if (tipo < 6)
                mv.Data = QDate(2024, 3, 1).addDays(int(caso() % 20) - 10).toString(QStringLiteral("dd/MM/yyyy"));
            else if (tipo < 9) {
                const char *d = date[caso() % std::size(date)];
                // Copies the text with its terminator when it fits, so shorter entries leave a
                // zero byte inside the field.
                std::memcpy(mv.Data.byte.data(), d, std::min<size_t>(10, std::strlen(d) + 1));
                // The last entry is copied whole, keeping the bytes after its inner zero.
                if (d == date[std::size(date) - 1]) std::memcpy(mv.Data.byte.data(), d, 10);
            } else
                byteCasuali(mv.Data.byte, caso, std::string("0123456789/ ", 12));
            const unsigned numero = caso() % 20;
            // Twelve in twenty take the position; three repeat values 0 to 4; the rest give
            // random, top, negative and five-digit numbers.
            mv.Numero = int16_t(numero < 12   ? i
                                : numero < 15 ? int(caso() % 5)
                                : numero == 15 ? int(caso() % 10000)
                                : numero == 16 ? 9999
                                : numero == 17 ? -int(caso() % 32768)
                                : numero == 18 ? 10000
                                               : 32767);
            mv.Causale = QString::fromLatin1(codici[caso() % 6]);
            if (caso() % 8 == 0) byteCasuali(mv.Causale.byte, caso, testi);
            const double importi[] = {0.0, -0.0, 0.005, 1234.565, -17.5, 1e15 + 0.5, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL};
            // Two in three are cents from −10.000,00 to 9.999,99; the rest are signed zeros,
            // halves, huge values, NaN or infinities.
            mv.Importo = caso() % 3 ? double(int(caso() % 2000000) - 1000000) / 100 : importi[caso() % std::size(importi)];
            // The side byte is A or D twice as often as X or zero.
            mv.DareAvere.byte[0] = "AADDX\0"[caso() % 6];
            byteCasuali(mv.NumDocumento.byte, caso, testi);
            byteCasuali(mv.Descrizione.byte, caso, testi);
            // A quarter of the descriptions are replaced by a short text.
            if (caso() % 4 == 0) mv.Descrizione = QStringLiteral("breve");
        }
        for (VarianteElenco v : {Interi, Decimali, Periodo}) {
            FiltroElenco filtro;
            if (v == Periodo) {
                // The span starts zero to four days before 25/02/2024 and ends at 05/03/2024, or
                // in a quarter of cases at a day number far above every date.
                filtro.dal = NumeroGiorno(QStringView(u"25/02/2024")) - int(caso() % 5);
                filtro.al = caso() % 4 ? NumeroGiorno(QStringView(u"05/03/2024")) : 4000000;
                const QString scelte[] = {" TUTTE", QString("Pagamenti a fornitori").leftJustified(25), "Nessuna"};
                filtro.causale = scelte[caso() % 3];
            }
            const ElencoMovimenti e = CostruisciElenco(m, v, filtro);
            const QStringList attese = righeDiRiferimento(m, v, filtro);
            // The count of listed movements must match the reference before any line is compared.
            ASSERT_EQ(e.movimentiElencati, attese.size());
            const QStringList r = e.righe.tutte();
            // This module has no carry-over, so the list is the movement lines plus six footer
            // lines, which are not compared.
            ASSERT_EQ(r.size(), attese.size() + 6);
            for (qsizetype i = 0; i < attese.size(); ++i)
                ASSERT_EQ(r[i], attese[i]) << "round " << giro << " " << nome(v) << " line " << i;
        }
        // The line the whole ledger starts with, for the balance record.
        QString primo;
        // Smallest line prefix, as text, over all movements; it stays empty when there are none.
        for (int i = 1; i <= n; ++i)
            if (i == 1 || InizioRigaMovimento(m.TabMovimenti[i]) < primo) primo = InizioRigaMovimento(m.TabMovimenti[i]);
        // PrimoInizioRiga must find the same prefix from the table and the count.
        ASSERT_EQ(PrimoInizioRiga(m.TabMovimenti, n), primo) << "round " << giro;
    }
}
