// The list prints and the chart of accounts, as transcripts compared whole: headers, page
// breaks, fill lines and end lines; the list lines of the print-lists window; printer failures.
#include "reports/elenchi.h"
#include "support/contofixture.h"

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// The date handed to every print. The expected headers spell "15/03/2024" out themselves, so
// changing this value also means changing testata and TestataConti.
const QString Oggi = QStringLiteral("15/03/2024");

QString sp(int n) { return QString(n, QLatin1Char(' ')); }
// A rule line is a leading blank and then n dashes. trattini(94) is therefore 95 characters long.
QString trattini(int n) { return QStringLiteral(" ") + QString(n, QLatin1Char('-')); }
// A transcript line is the font name and size, a "|", then the text. With no text, the helper
// gives an empty line in that font.
QString A18(const QString &t = {}) { return QStringLiteral("Arial 18|") + t; }
QString A12(const QString &t = {}) { return QStringLiteral("Arial 12|") + t; }
QString C(const QString &t = {}) { return QStringLiteral("Courier New 9.75|") + t; }

// A standard header is nine transcript lines. Three title lines are in Arial 18 and the date plus
// an empty line in Arial 12. Then come a rule, the column heading, a rule and an empty line in
// Courier. Only the title and the column heading change between lists.
QStringList testata(const QString &titolo, const QString &colonne) {
    return {A18(), A18(sp(41) + titolo), A18(sp(37)), A12(" Stampato il 15/03/2024"), A12(),
            C(trattini(94)), C(colonne), C(trattini(94)), C()};
}

const QStringList TestataCausali = testata("Elenco Causali", " Cod.    Descrizione                    D/A ");
const QStringList TestataGruppi = testata("Elenco gruppi", " Cod.     Descrizione                     ");
const QStringList TestataCategorie = testata("Elenco Categorie", " Cod.     Descrizione                     ");
const QStringList TestataPiano = testata("Piano dei conti", " Cod.   Gruppo           Cod.  categoria    Codice     Conto ");
// The accounts list: two empty lines after the date, one more in the body font, longer rules.
const QStringList TestataConti = {
    A18(), A18(sp(41) + "Elenco Conti "), A18(sp(37)), A12(" Stampato il 15/03/2024"), A12(), A12(), C(),
    C(trattini(97)),
    C(" Codice     Conto                                    Gruppo          Categoria       Fido"),
    C(trattini(97)), C()};

// This is the page-number line closing a page before a break. It is indented 42 blanks, while the
// final page line in chiusura is indented 43. The number is followed by one blank and an optional
// tail, such as "segue..." in the chart.
QString rigaPagina(int n, const QString &coda = {}) { return C(sp(42) + "Pagina  " + QString::number(n) + " " + coda); }
// The print ends with a 94-dash rule (page breaks use 95), an empty line, the last page number
// with ".....fine stampa", and the end-of-document marker.
QStringList chiusura(int pagina) {
    return {C(trattini(94)), C(), C(sp(43) + "Pagina  " + QString::number(pagina) + " " + sp(17) + ".....fine stampa"),
            StampanteTrascrizione::FineDocumento};
}
// These are the fill lines: n empty Courier lines padding the last page.
QStringList vuote(int n) {
    QStringList r;
    for (int i = 0; i < n; ++i) r << C();
    return r;
}

using FunzioneStampa = void (*)(Stampante &, const QStringList &, const QString &);

}  // namespace

// Body lines per page as each list print's values give them: the row that reaches the break
// value starts the next page, and the last page is filled up to the fill value.
TEST(StampeElenchi, PagineRiempimentoENumeri) {
    // righe is how many body rows are fed in. perPagina is the rows expected on each page, and
    // riempimento is the fill lines before the closing. For causali, rows plus fill always make 57
    // (0+57, 56+1, 1+56). For conti a page takes 55 rows but is filled only up to 54, so 54 and 55
    // rows get no fill.
    struct Caso {
        const char *nome;
        FunzioneStampa stampa;
        const QStringList *testata;
        int righe;
        std::vector<int> perPagina;
        int riempimento;
    };
    const Caso casi[] = {
        {"causali vuoto", StampaElencoCausali, &TestataCausali, 0, {0}, 57},
        {"causali 56", StampaElencoCausali, &TestataCausali, 56, {56}, 1},
        {"causali 57", StampaElencoCausali, &TestataCausali, 57, {56, 1}, 56},
        {"conti vuoto", StampaElencoConti, &TestataConti, 0, {0}, 54},
        {"conti 53", StampaElencoConti, &TestataConti, 53, {53}, 1},
        {"conti 54", StampaElencoConti, &TestataConti, 54, {54}, 0},
        {"conti 55", StampaElencoConti, &TestataConti, 55, {55}, 0},
        {"conti 56", StampaElencoConti, &TestataConti, 56, {55, 1}, 53},
        {"gruppi 113", StampaElencoGruppi, &TestataGruppi, 113, {56, 56, 1}, 56},
        {"categorie 1", StampaElencoCategorie, &TestataCategorie, 1, {1}, 56},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QStringList righe;
        // Rows are numbered with three zero-padded digits, " riga 001", so each row is distinct
        // and any lost or reordered row shows up.
        for (int i = 1; i <= c.righe; ++i) righe << QStringLiteral(" riga %1").arg(i, 3, 10, QLatin1Char('0'));
        StampanteTrascrizione t;
        c.stampa(t, righe, Oggi);

        QStringList atteso = *c.testata;
        int prossima = 0;
        for (size_t p = 0; p < c.perPagina.size(); ++p) {
            // Each page after the first is preceded by the break block: a 95-dash rule, an empty
            // line, the number of the page just ended, the new-page marker, and the header again.
            if (p > 0)
                atteso << C(trattini(95)) << C() << rigaPagina(int(p)) << StampanteTrascrizione::NuovaPagina
                       << *c.testata;
            // prossima runs across all pages, so rows carry on from one page to the next.
            for (int i = 0; i < c.perPagina[p]; ++i) atteso << C(righe[prossima++]);
        }
        // Fill lines come only after the last page. The closing carries the total page count.
        atteso << vuote(c.riempimento) << chiusura(int(c.perPagina.size()));
        EXPECT_EQ(t.righe, atteso);
    }
}

TEST(StampeElenchi, NumeroDopoTestoHaIlPostoDelSegnoEUnBlanco) {
    // A place is kept for the sign: a blank for a non-negative number, "-" for a negative one. The
    // number follows, then one blank, then the tail. So "Pagina " + " 3" + " " gives "Pagina  3 ".
    EXPECT_EQ(Stampante::TestoConNumero("Pagina ", 3, {}), "Pagina  3 ");
    EXPECT_EQ(Stampante::TestoConNumero("Pagina ", 12, "segue..."), "Pagina  12 segue...");
    EXPECT_EQ(Stampante::TestoConNumero("x", -4, {}), "x-4 ");
}

// A failing step is skipped and the print goes on; in a header the rest of it is lost.
TEST(StampeElenchi, UnGuastoSaltaIlPassoELaStampaProsegue) {
    const QStringList righe{" a", " b"};
    {
        SCOPED_TRACE("title line of the header: the header ends there, the rows come in its last font");
        StampanteTrascrizione t;
        // The fourth printer operation fails. Nothing more of the header is printed, and the rows
        // and closing come out in Arial 18, the font still in force. With 2 rows, 55 fill lines
        // make the usual 57.
        t.passiGuasti = {4};  // font, size, empty line, title
        StampaElencoCausali(t, righe, Oggi);
        QStringList atteso{A18(), A18(" a"), A18(" b")};
        for (int i = 0; i < 55; ++i) atteso << A18();
        atteso << A18(trattini(94)) << A18() << A18(sp(43) + "Pagina  1 " + sp(17) + ".....fine stampa")
               << StampanteTrascrizione::FineDocumento;
        EXPECT_EQ(t.righe, atteso);
    }
    {
        SCOPED_TRACE("a body line");
        StampanteTrascrizione t;
        // The header takes 16 operations, so operation 17 is row " a". It is lost, yet the fill is
        // still 55, not 56: the failed row still counts toward the page.
        t.passiGuasti = {16 + 1};  // the first row, after the 16 operations of the header
        StampaElencoCausali(t, righe, Oggi);
        QStringList atteso = TestataCausali;
        atteso << C(" b") << vuote(55) << chiusura(1);
        EXPECT_EQ(t.righe, atteso);
    }
    {
        SCOPED_TRACE("no printer at all: nothing, and no error out of the print");
        StampanteTrascrizione t;
        // Without a printer neither print writes anything. The Modulo is given one group so that
        // the chart would have something to print.
        t.senzaStampante = true;
        StampaElencoConti(t, righe, Oggi);
        FileDati file;
        DialoghiScriptati dialoghi;
        OrologioFisso orologio(QDate(2024, 1, 1));
        Modulo m(file, dialoghi, orologio);
        m.TabGruppi.impostaNumero(1);
        StampaPianoConti(t, m, Oggi);
        EXPECT_TRUE(t.righe.isEmpty());
    }
}

namespace {

// A Modulo built on its own file, dialog and clock doubles. Each helper grows a table by one and
// fills the entry at the new count. Categories name their group by its description, and accounts
// name their category by its description.
struct Piano {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    Modulo m{file, dialoghi, orologio};
    void gruppo(const QString &codice, const QString &descrizione) {
        m.TabGruppi.impostaNumero(m.NumGruppi() + 1);
        DatiGruppo &g = m.TabGruppi[m.NumGruppi()];
        g.Codice = codice;
        g.Descrizione = descrizione;
    }
    void categoria(const QString &codice, const QString &descrizione, const QString &gruppo) {
        m.TabCategorie.impostaNumero(m.NumCategorie() + 1);
        DatiCategoria &c = m.TabCategorie[m.NumCategorie()];
        c.Codice = codice;
        c.Descrizione = descrizione;
        c.Gruppo = gruppo;
    }
    void conto(const QString &codice, const QString &nome, const QString &categoria) {
        m.TabConti.impostaNumero(m.NumConti() + 1);
        DatiConto &c = m.TabConti[m.NumConti()];
        c.Codice = codice;
        c.Nome = nome;
        c.Categoria = categoria;
    }
    QStringList stampa() {
        StampanteTrascrizione t;
        StampaPianoConti(t, m, Oggi);
        return t.righe;
    }
};

// Rows of the chart at full field width.
QStringList rigaGruppo(const QString &codice, const QString &descrizione) {
    // A group row is three lines: empty, code padded to 5 and description to 25, empty.
    return {C(), C(" " + codice.leftJustified(5) + "  " + descrizione.leftJustified(25)), C()};
}
QStringList rigaCategoria(const QString &codice, const QString &descrizione) {
    // A category row has the same three-line shape, indented 25 columns with a single blank
    // between code and description.
    return {C(), C(sp(25) + codice.leftJustified(5) + " " + descrizione.leftJustified(25)), C()};
}
QString rigaConto(const QString &codice, const QString &nome) {
    // An account is one line, indented 44, with the code padded to 10 and the name to 45.
    return C(sp(44) + codice.leftJustified(10) + " " + nome.leftJustified(45));
}

}  // namespace

// With no groups, neither categories nor accounts are reached. The body is just 54 fill lines, the
// chart's fill value.
TEST(PianoConti, SenzaGruppiSoloTestataEFine) {
    Piano p;
    p.categoria("1", "Banche", "Liquidità");
    p.conto("C1", "Banca", "Banche");
    EXPECT_EQ(p.stampa(), TestataPiano + vuote(54) + chiusura(1));
}

// Groups, categories and accounts in table order; two groups of one description both list
// its categories; what belongs to nothing printed is left out.
TEST(PianoConti, OrdineDiTabellaEGruppiConLaStessaDescrizione) {
    Piano p;
    p.gruppo("G2", "Liquidità");
    p.gruppo("G1", "Debiti");
    p.gruppo("G9", "Liquidità");
    p.categoria("9", "Cassa", "Liquidità");
    p.categoria("1", "Mutui", "Debiti");
    p.categoria("3", "Banche", "Liquidità");
    p.categoria("4", "Orfana", "Nessuno");
    // Lowercase "banche" and "liquidità" match no description, so category 5 and its account never
    // print.
    p.categoria("5", "banche", "liquidità");  // letter case counts
    p.conto("Z1", "Conto banca", "Banche");
    p.conto("A1", "Cassa contanti", "Cassa");
    p.conto("A0", "Senza categoria", "Altro");
    p.conto("M1", "Mutuo casa", "Mutui");
    p.conto("A2", "Conto orfano", "Orfana");

    // Categories follow table order (9 before 3). This block appears under both G2 and G9, which
    // share the description "Liquidità".
    const QStringList liquidita = rigaCategoria("9", "Cassa") + QStringList{rigaConto("A1", "Cassa contanti")} +
                                  rigaCategoria("3", "Banche") + QStringList{rigaConto("Z1", "Conto banca")};
    QStringList atteso = TestataPiano;
    atteso << rigaGruppo("G2", "Liquidità") << liquidita << rigaGruppo("G1", "Debiti") << rigaCategoria("1", "Mutui")
           << rigaConto("M1", "Mutuo casa") << rigaGruppo("G9", "Liquidità") << liquidita;
    // Body lines: three group rows (9), five category rows (15) and five accounts (5), 29 in all.
    // That leaves 54 - 29 = 25 fill lines.
    atteso << vuote(54 - 29) << chiusura(1);
    EXPECT_EQ(p.stampa(), atteso);
}

// A row that brings the count to 56 or past it starts the next page after "segue...",
// and is the first row counted there: 3 for a group or category row, 1 for an account.
TEST(PianoConti, SaltoDiPaginaConSegue) {
    // In the chart, the page line before a break ends with 9 blanks and "segue...".
    const QString segue = sp(9) + "segue...";
    struct Caso {
        const char *nome;
        int contiPrima;  // accounts under the first category
        bool secondoGruppo;
        int righePagina2;
    };
    // Traced from one group row (3) and one category row (3). With 47 accounts the count is 53,
    // and the next group row brings it to 56, so that group row and its category row (6 lines)
    // open page 2. With 49 accounts the count is 55, and the group row would pass 56. With 50
    // accounts, the 50th brings the count from 55 to 56 and is moved alone to page 2.
    const Caso casi[] = {
        {"group row reaching 56", 47, true, 6},
        {"group row passing 56", 49, true, 6},
        {"account line reaching 56", 50, false, 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Piano p;
        p.gruppo("1", "Primo");
        p.categoria("1", "Uno", "Primo");
        for (int i = 1; i <= c.contiPrima; ++i) p.conto(QStringLiteral("K%1").arg(i), "Conto", "Uno");
        if (c.secondoGruppo) {
            p.gruppo("2", "Secondo");
            p.categoria("2", "Due", "Secondo");
        }
        QStringList conti;
        for (int i = 1; i <= c.contiPrima; ++i) conti << rigaConto(QStringLiteral("K%1").arg(i), "Conto");
        QStringList atteso = TestataPiano + rigaGruppo("1", "Primo") + rigaCategoria("1", "Uno");
        // When the break comes on an account line, that last account leaves page 1 for page 2.
        const int sullaPrima = c.secondoGruppo ? c.contiPrima : c.contiPrima - 1;
        atteso << conti.mid(0, sullaPrima);
        atteso << C(trattini(95)) << C() << rigaPagina(1, segue) << StampanteTrascrizione::NuovaPagina << TestataPiano;
        if (c.secondoGruppo)
            atteso << rigaGruppo("2", "Secondo") << rigaCategoria("2", "Due");
        else
            atteso << conti.last();
        // Page 2 is filled up to 54 body lines, and the closing counts 2 pages.
        atteso << vuote(54 - c.righePagina2) << chiusura(2);
        EXPECT_EQ(p.stampa(), atteso);
    }
}

TEST(ListeStampa, RigheAColonneFisse) {
    DatiConto lungo = conto(1, "C1", "Un nome di conto che supera i quaranta caratteri");
    lungo.Gruppo = QStringLiteral("Liquidità correnti");
    lungo.Categoria = QStringLiteral("Banche nazionali e estere");
    lungo.Fido = QStringLiteral("0,00");
    // The fields are cut to fixed widths: code 10, name 40, group and category 15 each, with a
    // blank after each. The Fido column therefore starts at 1+11+41+16+16 = 85.
    EXPECT_EQ(RigaListaConti(lungo),
              " C1         Un nome di conto che supera i quaranta c Liquidità corre Banche nazional ");

    struct Fido {
        const char *memorizzato, *colonna;
    };
    // Fido is shown rounded to whole units with dot grouping. A zero becomes blank, "2,50" becomes
    // "3" and "1.500,50" becomes "1.501". An empty value stays empty, and text that is not a
    // number passes through as it is.
    const Fido fidi[] = {{"0,00", ""},     {"1.500,00", "1.500"},     {"2,50", "3"},      {"1.500,50", "1.501"},
                         {"1234567", "1.234.567"}, {"", ""},          {"abc", "abc"}};
    for (const Fido &f : fidi) {
        SCOPED_TRACE(f.memorizzato);
        DatiConto c = conto(1, "C1", "Banca");
        c.Fido = QString::fromUtf8(f.memorizzato);
        EXPECT_EQ(RigaListaConti(c).mid(85), QString::fromUtf8(f.colonna));
    }

    DatiGruppo g;
    g.Codice = QStringLiteral("7");
    g.Descrizione = QStringLiteral("Liquidità");
    // The group line has no leading blank, while the category and causale lines start with one.
    // The causale line ends with its D/A letter.
    EXPECT_EQ(RigaListaGruppi(g), "7      - Liquidità                ");
    DatiCategoria cat;
    cat.Codice = QStringLiteral("7");
    cat.Descrizione = QStringLiteral("Banche");
    EXPECT_EQ(RigaListaCategorie(cat), " 7      - Banche                   ");
    const DatiCausale cau = causale(3, "AB", "Bonifico", "A");
    EXPECT_EQ(RigaListaCausali(cau), " AB    - Bonifico                        A");
}

// Each loading reads the files again and starts from empty lists, sorted by character code.
TEST(ListeStampa, OgniCaricamentoRileggeIFile) {
    CartellaTemp d;
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio(QDate(2024, 3, 15));
    Modulo m(file, dialoghi, orologio);
    m.PercorsoDati = d.percorso();
    // The codes "b" and "B" sort by character code, so uppercase "B" comes first. The same holds
    // for accounts "Z" and "A".
    d.scriviRecords("Causali.CAP", std::vector<DatiCausale>{causale(1, "b", "Minuscola", "D"),
                                                            causale(2, "B", "Maiuscola", "A")});
    d.scriviConteggio("RecCausa.CAP", 2);
    d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "Z", "Zeta"), conto(2, "A", "Alfa")});
    d.scriviConteggio("RecConti.con", 2);

    // Two loadings giving equal lists shows the second starts empty instead of adding to the
    // first.
    const ListeStampa prima = CaricaListeStampa(m);
    const ListeStampa seconda = CaricaListeStampa(m);
    EXPECT_EQ(prima.ListaCausali, seconda.ListaCausali);
    EXPECT_EQ(prima.listaconti, seconda.listaconti);
    ASSERT_EQ(prima.ListaCausali.size(), 2);
    EXPECT_TRUE(prima.ListaCausali[0].startsWith(" B "));
    EXPECT_TRUE(prima.listaconti[0].startsWith(" A "));
    // No groups file was written, so the group list is empty.
    EXPECT_TRUE(prima.ListaGruppi.isEmpty());

    // With the count lowered to 1, only the first record is read, and the Modulo's own account
    // count follows the file.
    d.scriviConteggio("RecConti.con", 1);
    EXPECT_EQ(CaricaListeStampa(m).listaconti, QStringList{RigaListaConti(conto(1, "Z", "Zeta"))});
    EXPECT_EQ(m.NumConti(), 1);
}
