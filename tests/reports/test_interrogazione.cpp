// The query over all accounts: its lines and footer rows, the open account left as it was,
// its print, and the detail of one movement.
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "reports/interrogazione.h"
#include "support/contofixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>
#include <random>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

QString sp(int n) { return QString(n, QLatin1Char(' ')); }

// Three accounts: C1 a bank (group "Banche"), C2 a cash box (group "Casse"), C3 with no group or category.
struct Interrogazione : ContoFixture {
    Interrogazione() {
        causali({causale(1, "BON", "Bonifico ricevuto", "A"), causale(2, "PRE", "Prelievo contanti", "D")});
        DatiGruppo g1, g2;
        g1.Numero = 1, g1.Codice = QStringLiteral("1"), g1.Descrizione = QStringLiteral("Banche");
        g2.Numero = 2, g2.Codice = QStringLiteral("2"), g2.Descrizione = QStringLiteral("Casse");
        d.scriviRecords("Gruppi.con", std::vector<DatiGruppo>{g1, g2});
        d.scriviConteggio("RecGruppi.con", 2);
        DatiCategoria k1, k2;
        k1.Numero = 1, k1.Codice = QStringLiteral("1"), k1.Descrizione = QStringLiteral("Conti correnti"),
        k1.Gruppo = QStringLiteral("Banche");
        k2.Numero = 2, k2.Codice = QStringLiteral("2"), k2.Descrizione = QStringLiteral("Contanti"),
        k2.Gruppo = QStringLiteral("Casse");
        d.scriviRecords("Tipo.con", std::vector<DatiCategoria>{k1, k2});
        d.scriviConteggio("RecTipo.con", 2);
        m.CaricaTabellaGruppi();
        m.CaricaTabellaCategorie();
        DatiConto c1 = conto(1, "C1", "Banca Uno"), c2 = conto(2, "C2", "Cassa"), c3 = conto(3, "C3", "Varie");
        c1.Categoria = QStringLiteral("Conti correnti"), c1.Gruppo = QStringLiteral("Banche");
        c2.Categoria = QStringLiteral("Contanti"), c2.Gruppo = QStringLiteral("Casse");
        d.scriviRecords("Conti.con", std::vector<DatiConto>{c1, c2, c3});
        d.scriviConteggio("RecConti.con", 3);
        m.CaricaTabellaConti();
        movimenti({{"01/03/2024", "BON", 100.5, "A", "D1", "Stipendio di febbraio 2024 e altro"},
                   {"29/02/2024", "BON", 5, "A", "", "prima del periodo"},
                   {"31/03/2024", "PRE", 100, "D", "", "ultimo giorno"}},
                  "C1");
        movimenti({{"01/03/2024", "PRE", 20, "D", "X", "cassa"}, {"01/04/2024", "BON", 7, "A", "", "dopo"}}, "C2");
        movimenti({{"15/03/2024", "", 1, "A", "", "senza causale"}, {"15/03/2024", "OLD", 2, "D", "", "causale tolta"}},
                  "C3");
    }
    QStringList righe(const FiltriInterrogazione &f) { return CaricaMovimentiFiltrati(m, f).righe.tutte(); }
};

FiltriInterrogazione marzo(const char *gruppo = " Tutte", const char *categoria = " Tutte", const char *causale = " Tutte") {
    FiltriInterrogazione f;
    f.dal = QStringLiteral("01/03/2024");
    f.al = QStringLiteral("31/03/2024");
    f.gruppo = QString::fromUtf8(gruppo);
    f.categoria = QString::fromUtf8(categoria);
    f.causale = QString::fromUtf8(causale);
    return f;
}

QString chiave(const char *data) { return QString::number(NumeroGiorno(QString::fromLatin1(data))); }

// A movement line, column by column.
QString mov(const char *data, const char *numero, const char *avere, const char *dare, const char *causale,
            const char *doc, const char *descr, const char *conto) {
    return chiave(data) + "  " + data + " " + numero + " " + QString::fromLatin1(avere).rightJustified(13) +
           QString::fromLatin1(dare).rightJustified(13) + " " + QString::fromLatin1(causale).leftJustified(12) + "-" +
           QString::fromLatin1(doc).leftJustified(8) + QString::fromLatin1(descr).leftJustified(23) +
           QString::fromLatin1(conto).leftJustified(15);
}

QStringList piede(const char *avere, const char *dare, const QString &saldo, int n) {
    return {"99996  " + QString(91, '-'),
            "99997    Totali        " + dueTotali(QString::fromLatin1(avere), QString::fromLatin1(dare)),
            "99998  " + QString(91, '-'), "999999   Saldo          " + saldo + " Nr. Movimenti: " + QString::number(n)};
}
// An amount under the mask "##,###,##0.00", written here apart from the program: the value's first
// 15 significant digits, rounded at the cents half away from zero, grouped by three with "." and
// "," before the cents, with no sign on a zero.
QString importoAtteso(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.14e", std::fabs(v));
    std::string cifre = std::string(1, b[0]) + std::string(b + 2, 14);
    const int esponente = std::atoi(std::strchr(b, 'e') + 1);
    // Digits of the whole number of thousandths, then rounded to cents.
    const int intere = esponente + 1;  // digits before the point
    std::string millesimi;
    if (intere + 3 <= 0) millesimi = "0";
    else if (intere + 3 >= int(cifre.size())) millesimi = cifre + std::string(size_t(intere + 3 - int(cifre.size())), '0');
    else millesimi = cifre.substr(0, size_t(intere + 3));
    std::string centesimi = millesimi.size() > 1 ? millesimi.substr(0, millesimi.size() - 1) : "0";
    if (millesimi.back() >= '5') {
        int i = int(centesimi.size()) - 1;
        for (; i >= 0 && centesimi[size_t(i)] == '9'; --i) centesimi[size_t(i)] = '0';
        if (i < 0) centesimi.insert(0, "1");
        else ++centesimi[size_t(i)];
    }
    centesimi.erase(0, std::min(centesimi.find_first_not_of('0'), centesimi.size()));
    while (centesimi.size() < 3) centesimi.insert(0, "0");
    const std::string unita = centesimi.substr(0, centesimi.size() - 2);
    std::string testo;
    for (size_t i = 0; i < unita.size(); ++i) {
        if (i && (unita.size() - i) % 3 == 0) testo += '.';
        testo += unita[i];
    }
    testo += "," + centesimi.substr(centesimi.size() - 2);
    const bool zero = centesimi.find_first_not_of('0') == std::string::npos;
    return QString::fromStdString((v < 0 && !zero ? "-" : "") + testo);
}

QString inAvere(const char *s) { return QString::fromLatin1(s).rightJustified(12) + sp(13); }
QString inDare(const char *s) { return sp(13) + QString::fromLatin1(s).rightJustified(12); }

}  // namespace

// Same key: the rest of the line decides, blanks before digits (a Dare-only line first).
// One line read column by column: key, date, number, Avere, Dare, causale, document, description, account.
TEST(CaricaMovimentiFiltrati, ColonneDellaRiga) {
    Interrogazione f;
    const QStringList r = f.righe(marzo("Banche"));
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0], "740845  01/03/2024 0001        100,50              Bonifico ric-D1      Stipendio di febbraio 2C1             ");
    EXPECT_EQ(r[0].size(), 110);
    EXPECT_EQ(r[1], "740875  31/03/2024 0003                     100,00 Prelievo con-        ultimo giorno          C1             ");
}

TEST(CaricaMovimentiFiltrati, TabellaDeiCasi) {
    struct Caso {
        const char *nome;
        FiltriInterrogazione filtri;
        QStringList attese;
    };
    const QString c1a = mov("01/03/2024", "0001", "100,50", "", "Bonifico ric", "D1", "Stipendio di febbraio 2", "C1");
    const QString c1c = mov("31/03/2024", "0003", "", "100,00", "Prelievo con", "", "ultimo giorno", "C1");
    const QString c2a = mov("01/03/2024", "0001", "", "20,00", "Prelievo con", "X", "cassa", "C2");
    const QString c3a = mov("15/03/2024", "0001", "1,00", "", "", "", "senza causale", "C3");
    const QString c3b = mov("15/03/2024", "0002", "", "2,00", "", "", "causale tolta", "C3");
    Interrogazione f;
    FiltriInterrogazione rovescio = marzo();
    std::swap(rovescio.dal, rovescio.al);
    const Caso casi[] = {
        // on dal and on al; the same day in two accounts, then by number; a causale gone: blanks, same width
        {"tutto", marzo(), QStringList{c2a, c1a, c3a, c3b, c1c} + piede("101,50", "122,00", inDare("20,50"), 5)},
        {"gruppo", marzo("Banche"), QStringList{c1a, c1c} + piede("100,50", "100,00", inAvere("0,50"), 2)},
        {"categoria", marzo(" Tutte", "Contanti"), QStringList{c2a} + piede("0,00", "20,00", inDare("20,00"), 1)},
        {"causale", marzo(" Tutte", " Tutte", "Prelievo contanti"),
         QStringList{c2a, c1c} + piede("0,00", "120,00", inDare("120,00"), 2)},
        // a typed text that names nothing compares with an empty text
        {"gruppo inesistente", marzo("Nessuno"), QStringList{c3a, c3b} + piede("1,00", "2,00", inDare("1,00"), 2)},
        {"causale inesistente", marzo(" Tutte", " Tutte", "Nessuna"), QStringList{c3a} + piede("1,00", "0,00", inAvere("1,00"), 1)},
        {"nessun conto", marzo("Casse", "Conti correnti"), piede("0,00", "0,00", inDare("0,00"), 0)},
        {"periodo rovesciato", rovescio, piede("0,00", "0,00", inDare("0,00"), 0)},
    };
    for (const Caso &c : casi) EXPECT_EQ(f.righe(c.filtri), c.attese) << c.nome;
}

// An account whose movement file is a link lists nothing; one with no files lists nothing and gets
// its empty files, as opening it would make them; the others list as ever.
TEST(CaricaMovimentiFiltrati, FileNonRegolariEMancanti) {
    Interrogazione f;
    ASSERT_TRUE(QFile::remove(f.d.file("C2.moc")));
    ASSERT_TRUE(QFile::link(f.d.file("C1.moc"), f.d.file("C2.moc")));
    for (const char *est : {".moc", ".mor", ".rip", ".toc"}) QFile::remove(f.d.file(QStringLiteral("C3") + est));
    const QString c1a = mov("01/03/2024", "0001", "100,50", "", "Bonifico ric", "D1", "Stipendio di febbraio 2", "C1");
    const QString c1c = mov("31/03/2024", "0003", "", "100,00", "Prelievo con", "", "ultimo giorno", "C1");
    EXPECT_EQ(f.righe(marzo()), QStringList({c1a, c1c}) + piede("100,50", "100,00", inAvere("0,50"), 2));
    for (const char *est : {".moc", ".mor", ".rip"}) {
        const QFileInfo creato(f.d.file(QStringLiteral("C3") + est));
        EXPECT_TRUE(creato.isFile() && creato.size() == 0) << est;
    }
    EXPECT_TRUE(QFileInfo(f.d.file("C2.moc")).isSymLink());
}

// A damaged folder whose counts are negative: every account reads as empty, from its first.
TEST(CaricaMovimentiFiltrati, ConteggiNegativi) {
    Interrogazione f;
    for (const char *c : {"C1", "C2", "C3"}) f.d.scriviConteggio(QStringLiteral("%1.mor").arg(c), -1);
    EXPECT_EQ(f.righe(marzo()), piede("0,00", "0,00", inDare("0,00"), 0));
}

// A number above 9999 takes five digits and moves the rest of the line one column right.
TEST(CaricaMovimentiFiltrati, NumeroACinqueCifre) {
    Interrogazione f;
    std::vector<DatiMovimento> v(10000);
    for (int i = 0; i < 10000; ++i) v[size_t(i)] = movimento(i + 1, {"01/01/2020", "", 1, "A", "", "vecchio"});
    v.back() = movimento(10000, {"20/03/2024", "BON", 3, "A", "", "diecimila"});
    f.d.scriviRecords("C2.moc", v);
    f.d.scriviConteggio("C2.mor", 10000);
    const QStringList r = f.righe(marzo("Casse"));
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0], chiave("20/03/2024") + "  20/03/2024 10000" + sp(10) + "3,00" + sp(14) + "Bonifico ric-" + sp(8) +
                        QString("diecimila").leftJustified(23) + QString("C2").leftJustified(15));
    EXPECT_EQ(r[0].size(), 111);
    const DettaglioMovimento d = LeggiDettaglioMovimento(f.m, r[0]);
    EXPECT_EQ(d.nrmov, "10000");
    EXPECT_EQ(d.descr.trimmed(), "diecimila");
}

// An earlier query's lines handed in for their memory: a smaller query, then a larger one, list
// exactly what they list from nothing.
TEST(CaricaMovimentiFiltrati, RigheDiUnaRicercaPrecedente) {
    Interrogazione f;
    FiltriInterrogazione tutto = marzo();
    tutto.dal = QStringLiteral("01/01/2000");
    tutto.al = QStringLiteral("31/12/2030");
    const QStringList grande = f.righe(tutto), piccola = f.righe(marzo("Banche"));
    EsitoInterrogazione e = CaricaMovimentiFiltrati(f.m, tutto);
    e = CaricaMovimentiFiltrati(f.m, marzo("Banche"), std::move(e.righe));
    EXPECT_EQ(e.righe.tutte(), piccola);
    e = CaricaMovimentiFiltrati(f.m, tutto, std::move(e.righe));
    EXPECT_EQ(e.righe.tutte(), grande);
    EXPECT_EQ(e.movimenti, 7);
}

// The lines come out in the order of their texts, as a sorted list orders them: characters, not
// bytes, decide (the euro sign is byte 0x80 but stands above the accented letters), a shorter line
// comes before a longer one it begins, and lines with equal beginnings are decided further on.
// Enough lines, on enough distinct beginnings, for the work to be shared among threads.
TEST(RigheInterrogazione, OrdineDiUnElencoOrdinato) {
    const QString alfabeto = QStringLiteral("  09,.-aAzZ\u00E0\u00E9\u20AC\u2026\u00FF~");
    const QStringList inizi = {"740845  01/03/2024 0001", "740845  01/03/2024 0001 ", "74084", "99996  ---", "\u20AC",
                               "\u00E0b", "", "740846  02/03/2024 0007"};
    std::mt19937 caso(7);
    QStringList righe;
    for (int i = 0; i < 60000; ++i) {
        // most lines share a few beginnings; some have beginnings of their own
        QString r = i % 7 == 0 ? QString::number(caso() % 5000).rightJustified(8, QLatin1Char('0')) : inizi[caso() % inizi.size()];
        const int coda = int(caso() % 40);
        for (int k = 0; k < coda; ++k) r += alfabeto[qsizetype(caso() % alfabeto.size())];
        righe << r;
    }
    RigheInterrogazione r = RigheInterrogazione::daTesti(righe);
    r.ordina();
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(r.tutte(), righe);
}

namespace {

// A movement's line as the query shows it, written column by column from the stored fields.
QString rigaDaCampi(const DatiMovimento &mv, const std::vector<DatiCausale> &causali, const QString &conto) {
    const double importo = std::isfinite(mv.Importo) ? mv.Importo : 0.0;
    const QString cifre = importoAtteso(importo).rightJustified(13);
    const bool dare = mv.DareAvere.byte[0] == 'D';
    QString causale = sp(12);
    for (const DatiCausale &c : causali)  // the last with the code
        if (c.Codice == mv.Causale) causale = c.Descrizione.testo().left(12).leftJustified(12);
    return QString::number(NumeroGiorno(mv.Data)) + "  " + mv.Data.testo().leftJustified(10) + " " +
           QString::asprintf("%04d", mv.Numero) + " " + (dare ? sp(13) + cifre : cifre + sp(13)) + " " + causale + "-" +
           mv.NumDocumento.testo().leftJustified(8) + mv.Descrizione.testo().left(23).leftJustified(23) + conto.leftJustified(15);
}

}  // namespace

// Movements of every odd kind, enough of them for the work to be shared among threads: amounts at
// half a cent, negative, of every width up to thousands of billions, not finite; numbers negative
// and above 9999, repeated in every account; dates that are no real day (the 31st of February
// shares its day number with the 2nd of March) or not in the "dd/mm/yyyy" form, of the first and
// the last year; the euro sign and accented letters; a causale code twice in the table, one gone;
// days where only the columns after the amount tell lines apart. The lines, their order and the
// footer rows are those built straight from the stored fields and sorted as texts, over the whole
// calendar and over a few days.
TEST(CaricaMovimentiFiltrati, MovimentiDiOgniSorta) {
    ContoFixture f;
    const std::vector<DatiCausale> causali = {causale(1, "BON", "Bonifico ricevuto", "A"), causale(2, "PRE", "Prelievo \u20AC", "D"),
                                              causale(3, "DUP", "Primo doppio", "A"), causale(4, "DUP", "\u00C0 secondo", "D"),
                                              causale(5, "", "Senza codice", "A")};
    f.causali(causali);
    const QStringList codici = {"C1", "Z9", "B2", "C10", "A", "\u00E9"};
    std::vector<DatiConto> conti;
    for (qsizetype i = 0; i < codici.size(); ++i) conti.push_back(conto(int(i + 1), codici[i], "Conto"));
    f.d.scriviRecords("Conti.con", conti);
    f.d.scriviConteggio("RecConti.con", int16_t(conti.size()));
    f.m.CaricaTabellaConti();

    const char *date[] = {"01/03/2024", "02/03/2024", "31/02/2024", "15/03/2024", "1/3/2024", "29/02/2023",
                          "01/03/2023", "01/01/0001", "31/12/9999", "00/00/0000", "15/03/2024", "02/03/2024"};
    const double importi[] = {0.0, -0.0, 2.675, 1.005, -1.005, 0.005, -0.005, 0.125, 100.5, -100.5, 9999999.995,
                              12345678.9, -9999999.99, 21474836.47, 21474836.48, -21474836.48, 99999999.99, 1e12, -1e15,
                              1e-20, std::nan(""), std::numeric_limits<double>::infinity()};
    const double pochi[] = {1, 2.5, -1, 0, 1234.56};
    const int16_t numeri[] = {1, 2, 3, 9999, 10000, 12345, -1, -32768, 32767, 0};
    const char *descrizioni[] = {"Movimento", "caf\u00E9 \u20AC euro", "\u00C0 capo", "", "Z", "Una descrizione lunga trenta c",
                                 "\u2026 e poi"};
    const char *documenti[] = {"", "12345", "\u20AC\u20AC", "ZZZZZZZZ", "1"};
    const char *causaliMov[] = {"BON", "PRE", "DUP", "OLD", ""};
    const char *lati[] = {"D", "A", "X"};
    std::mt19937 caso(11);
    const auto scegli = [&](const auto &tab) { return tab[caso() % std::size(tab)]; };
    std::vector<std::vector<DatiMovimento>> tutti;
    for (const QString &codice : codici) {
        std::vector<DatiMovimento> v(10000);
        for (size_t k = 0; k < v.size(); ++k) {
            // Two days of plain amounts from a few, so equal numbers and amounts meet there.
            const char *data = scegli(date);
            const bool semplice = std::strcmp(data, "01/03/2024") == 0 || std::strcmp(data, "15/03/2024") == 0;
            const double importo = semplice ? scegli(pochi) : caso() % 3 ? int(caso() % 2000001) / 100.0 - 10000 : scegli(importi);
            v[k] = movimento(int(k + 1), {data, scegli(causaliMov), importo, scegli(lati), scegli(documenti), scegli(descrizioni)});
            if (caso() % 4 == 0) v[k].Numero = scegli(numeri);
        }
        f.d.scriviRecords(codice + ".moc", v);
        f.d.scriviConteggio(codice + ".mor", int16_t(v.size()));
        tutti.push_back(std::move(v));
    }

    for (const auto &[dal, al] : {std::pair{"01/01/0001", "31/12/9999"}, std::pair{"01/03/2024", "02/03/2024"}}) {
        FiltriInterrogazione filtri;
        filtri.dal = QString::fromLatin1(dal);
        filtri.al = QString::fromLatin1(al);
        QStringList attese;
        double avere = 0, dare = 0;
        for (qsizetype c = 0; c < codici.size(); ++c)
            for (const DatiMovimento &mv : tutti[size_t(c)]) {
                const int32_t g = NumeroGiorno(mv.Data);
                if (g < NumeroGiorno(filtri.dal) || g > NumeroGiorno(filtri.al)) continue;
                attese << rigaDaCampi(mv, causali, codici[c]);
                (mv.DareAvere.byte[0] == 'D' ? dare : avere) += std::isfinite(mv.Importo) ? mv.Importo : 0.0;
            }
        const qsizetype movimenti = attese.size();
        const double saldo = avere - dare;
        attese << "99996  " + QString(91, '-') << "99997    Totali        " + dueTotali(importoAtteso(avere), importoAtteso(dare))
               << "99998  " + QString(91, '-')
               << "999999   Saldo          " +
                      (saldo > 0 ? importoAtteso(saldo).rightJustified(12) + sp(13) : sp(13) + importoAtteso(std::abs(saldo)).rightJustified(12)) +
                      " Nr. Movimenti: " + QString::number(movimenti);
        std::sort(attese.begin(), attese.end());
        const EsitoInterrogazione e = CaricaMovimentiFiltrati(f.m, filtri);
        EXPECT_EQ(e.movimenti, movimenti) << dal;
        EXPECT_EQ(e.righe.tutte(), attese) << dal;
    }
}

// The open account's files and memory are as before a query, with an account open and with none.
TEST(CaricaMovimentiFiltrati, ContoApertoIntatto) {
    for (const bool aperto : {true, false}) {
        Interrogazione f;
        f.codice = QStringLiteral("C1");
        f.riporto("31/12/2023", -40, "C1");
        if (aperto) {
            f.m.PosConto = 1;
            f.m.CodiceContoAttivo = f.codice;
            f.m.CaricaDatiConto();
        }
        const auto prima = fotografia(f.d.percorso());
        const auto saldoPrima = f.m.SaldoConto;
        const int16_t num = f.m.NumMovimenti;
        const auto riporto = f.m.TabRiporti[1];
        const std::vector<DatiMovimento> tab(f.m.TabMovimenti.begin(), f.m.TabMovimenti.begin() + num + 1);
        f.righe(marzo());
        const auto dopo = fotografia(f.d.percorso());
        for (const QString &nome : {QString("C1.moc"), QString("C1.mor"), QString("C1.rip"), QString("C1.toc")})
            EXPECT_EQ(prima.count(nome) ? prima.at(nome) : QByteArray(), dopo.count(nome) ? dopo.at(nome) : QByteArray())
                << nome.toStdString() << " aperto=" << aperto;
        EXPECT_EQ(f.m.CodiceContoAttivo, aperto ? QString("C1") : QString());
        if (aperto) {
            EXPECT_EQ(f.m.NumMovimenti, num);
            EXPECT_EQ(f.m.TabRiporti[1], riporto);
            EXPECT_EQ(f.m.SaldoConto, saldoPrima);
            EXPECT_TRUE(std::equal(tab.begin(), tab.end(), f.m.TabMovimenti.begin()));
        }
    }
}

namespace {

QString C(const QString &t = {}) { return QStringLiteral("Courier New 9.75|") + t; }

DatiStampaInterrogazione datiStampa() {
    DatiStampaInterrogazione d;
    d.filtri = marzo("Banche   ", " Tutte", "Prelievo contanti        ");
    d.dataOdierna = QStringLiteral("15/03/2024");
    return d;
}

QStringList testata() {
    return {"Arial 18|",
            "Arial 18|" + sp(37) + "Elenco Movimenti ",
            "Arial 18|" + sp(37),
            "Arial 12| Stampato il: 15/03/2024" + sp(17) + "Valuta: Euro",
            "Arial 12|",
            "Courier New 9.75 B|    dal 01/03/2024   al 31/03/2024    Gruppi: Banche   Categoria: Tutte   Causali: Prelievo contanti",
            C(" " + QString(96, '-')),
            C("    Data   N.Mov.  Mov. Avere    Mov. Dare Causale      N.Mov.   Descrizione Movimento  Conto"),
            C(" " + QString(96, '-')),
            C()};
}

}  // namespace

// Amounts under, at and over their columns' width: the movement lines and the balance keep their layout
// byte for byte, as do totals that do not touch; totals that would touch get one blank between them. On
// the list's lines and on the printed ones alike.
TEST(CaricaMovimentiFiltrati, ImportiAllaLarghezzaDelleColonne) {
    for (const TotaliDueColonne &c : CasiTotaliDueColonne) {
        SCOPED_TRACE(c.totali);
        ContoFixture f;
        f.conti();
        f.movimenti({{"01/03/2024", "", c.primo, "A", "", "Avere"}, {"02/03/2024", "", c.secondo, "D", "", "Dare"}});
        const EsitoInterrogazione e = CaricaMovimentiFiltrati(f.m, marzo());
        const QString avere = importoAtteso(c.primo), dare = importoAtteso(c.secondo);
        EXPECT_EQ(dueTotali(avere, dare), QString::fromLatin1(c.totali));
        const double saldo = c.primo - c.secondo;
        const QString testoSaldo = importoAtteso(std::fabs(saldo));
        QStringList attese = {mov("01/03/2024", "0001", qPrintable(avere), "", "", "", "Avere", "BANCA"),
                              mov("02/03/2024", "0002", "", qPrintable(dare), "", "", "Dare", "BANCA")};
        attese += piede(qPrintable(avere), qPrintable(dare),
                        saldo > 0 ? inAvere(qPrintable(testoSaldo)) : inDare(qPrintable(testoSaldo)), 2);
        EXPECT_EQ(e.righe.tutte(), attese);
        EXPECT_EQ(attese[3], "99997    Totali        " + QString::fromLatin1(c.totali));
        StampanteTrascrizione s;
        StampaMovimentiFiltrati(s, e.righe, datiStampa());
        for (const QString &riga : attese) EXPECT_TRUE(s.righe.contains(C(riga.mid(7)))) << riga.toStdString();
    }
}

// 55 lines fill one page; the 56th opens a second page under a new header.
TEST(StampaMovimentiFiltrati, PagineERighe) {
    for (const int quante : {55, 56}) {
        QStringList righe;
        for (int i = 0; i < quante; ++i) righe << QString("%1").arg(100000 + i) + "  riga " + QString::number(i + 1);
        StampanteTrascrizione s;
        StampaMovimentiFiltrati(s, RigheInterrogazione::daTesti(righe), datiStampa());
        QStringList attese = testata();
        for (int i = 0; i < 55; ++i) attese << C(" riga " + QString::number(i + 1));
        if (quante == 56) {
            attese << C(" " + QString(101, '-')) << C() << C(sp(42) + "Pagina  1 ") << StampanteTrascrizione::NuovaPagina;
            attese += testata();
            attese << C(" riga 56");
            for (int i = 0; i < 54; ++i) attese << C();
        }
        attese << C(" " + QString(100, '-')) << C()
               << C(sp(43) + "Pagina  " + QString::number(quante == 56 ? 2 : 1) + " " + sp(17) + ".....fine stampa")
               << StampanteTrascrizione::FineDocumento;
        EXPECT_EQ(s.righe, attese) << quante;
    }
}

// The detail: the open account's own movement, amounts through their mask, a causale gone,
// a movement far into a long account, a number above the count.
TEST(DettaglioMovimento, CampiDelMovimento) {
    Interrogazione f;
    std::vector<DatiMovimento> v(6000);
    for (int i = 0; i < 6000; ++i) v[size_t(i)] = movimento(i + 1, {"02/01/2024", "PRE", double(i), "D", "", "riempitivo"});
    v[4999] = movimento(5000, {"03/03/2024", "BON", 1234.5, "A", "DOC5000", "cinquemila"});
    f.d.scriviRecords("C2.moc", v);
    f.d.scriviConteggio("C2.mor", 6000);
    f.codice = QStringLiteral("C1");
    f.m.PosConto = 1;
    f.m.CodiceContoAttivo = f.codice;
    f.m.CaricaDatiConto();
    const int16_t num = f.m.NumMovimenti;
    const auto toc = f.d.leggiByte("C1.toc");

    const QString riga1 = mov("01/03/2024", "0001", "100,50", "", "Bonifico ric", "D1", "x", "C1");
    DettaglioMovimento d = LeggiDettaglioMovimento(f.m, riga1);
    EXPECT_EQ(d.conto, "C1");
    EXPECT_EQ(d.descconto, "Banca Uno");
    EXPECT_EQ(d.nrmov, "1");
    EXPECT_EQ(d.datop, "01/03/2024");
    EXPECT_EQ(d.nroper, "D1      ");
    EXPECT_EQ(d.da, "A");
    EXPECT_EQ(d.an, "N");
    EXPECT_EQ(d.ccau, "BON  ");
    EXPECT_EQ(d.dcau, QString("Bonifico ricevuto").leftJustified(25));
    EXPECT_EQ(d.impo, "100,50");
    EXPECT_EQ(d.descr, QString("Stipendio di febbraio 2024 e altro").left(30));
    EXPECT_EQ(f.m.NumMovimenti, num);
    EXPECT_EQ(f.m.CodiceContoAttivo, "C1");
    EXPECT_EQ(f.d.leggiByte("C1.toc"), toc);

    d = LeggiDettaglioMovimento(f.m, mov("03/03/2024", "5000", "1.234,50", "", "", "", "", "C2"));
    EXPECT_EQ(d.nrmov, "5000");
    EXPECT_EQ(d.impo, "1.234,50");
    EXPECT_EQ(d.descr.trimmed(), "cinquemila");
    EXPECT_EQ(LeggiDettaglioMovimento(f.m, mov("02/01/2024", "0002", "", "", "", "", "", "C2")).impo, "1,00");

    // C3's second movement names a causale no longer in the table; 0.5 shows without its zero.
    std::vector<DatiMovimento> c3{movimento(1, {"15/03/2024", "OLD", 0.5, "D", "", "mezzo"})};
    f.d.scriviRecords("C3.moc", c3);
    d = LeggiDettaglioMovimento(f.m, mov("15/03/2024", "0001", "", "0,50", "", "", "", "C3"));
    EXPECT_EQ(d.ccau, "OLD  ");
    EXPECT_EQ(d.dcau, "");
    EXPECT_EQ(d.impo, ",50");

    d = LeggiDettaglioMovimento(f.m, mov("15/03/2024", "0003", "", "", "", "", "", "C3"));
    EXPECT_EQ(d.conto, "C3");
    EXPECT_EQ(d.descconto, "Varie");
    EXPECT_EQ(d.nrmov, "");
    EXPECT_EQ(d.impo, "");
}
