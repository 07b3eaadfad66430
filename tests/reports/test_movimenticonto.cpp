// The ledger print: the movement window's list less its key zone, under the account's header.
#include "archives/elenco.h"
#include "reports/movimenticonto.h"
#include "support/contofixture.h"

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

QString sp(int n) { return QString(n, QLatin1Char(' ')); }
QString trattini(int n) { return QStringLiteral(" ") + QString(n, QLatin1Char('-')); }
QString C(const QString &t = {}) { return QStringLiteral("Courier New 9.75|") + t; }

DatiStampaMovimenti dati(const QStringList &righe) {
    DatiStampaMovimenti d;
    d.righe = righe;
    d.filtroCausali = QStringLiteral(" TUTTE");
    d.dal = QStringLiteral("01/03/2024");
    d.al = QStringLiteral("10/03/2024");
    d.rigaConto = QStringLiteral("BANCA      Banca di prova                               ");
    d.dataOdierna = QStringLiteral("15/03/2024");
    return d;
}

QStringList testata(const QString &dal = "01/03/2024", const QString &al = "10/03/2024",
                    const QString &causali = "TUTTE") {
    return {"Arial 18|",
            "Arial 18|" + sp(37) + "Elenco Movimenti ",
            "Arial 18|" + sp(37),
            "Arial 12| Banca di prova  " + sp(21) + "Stampato il 15/03/2024" + sp(9) + "Valuta: Euro",
            "Arial 12|",
            "Courier New 9.75 B|    dal " + dal + "   al " + al + sp(8) + "Causali selezionate: " + causali,
            C(trattini(94)),
            C("    Data   N.Mov.   Mov. Dare   Mov. Avere Causale        N.Mov. Descrizione Movimento"),
            C(trattini(94)),
            C()};
}

QStringList vuote(int n) {
    QStringList r;
    for (int i = 0; i < n; ++i) r << C();
    return r;
}

QStringList chiusura(int pagina) {
    return {C(trattini(94)), C(), C(sp(43) + "Pagina  " + QString::number(pagina) + " " + sp(17) + ".....fine stampa"),
            StampanteTrascrizione::FineDocumento};
}

}  // namespace

// The smallest list, built by the ledger engine: six footer lines, the rules as 91 dashes.
TEST(StampaMovimentiConto, ElencoMinimo) {
    ContoFixture f;
    f.conti();
    f.movimenti({});
    f.aperto();
    const ElencoMovimenti e = CostruisciElenco(f.m, VarianteElenco::Decimali);
    ASSERT_EQ(e.righe.size(), 6);

    StampanteTrascrizione t;
    StampaMovimentiConto(t, dati(e.righe.tutte()));
    QStringList corpo;
    for (const QString &r : e.righe.tutte()) corpo << C(r.mid(7));
    EXPECT_EQ(t.righe, testata() + corpo + vuote(50) + chiusura(1));
    EXPECT_EQ(t.righe[10], C(QString(91, QLatin1Char('-'))));
}

// 55 lines fill a page and get one fill line; the 56th line starts page 2.
TEST(StampaMovimentiConto, CinquantacinqueECinquantaseiRighe) {
    for (int n : {55, 56}) {
        SCOPED_TRACE(n);
        QStringList righe;
        for (int i = 0; i < n; ++i) righe << QStringLiteral("%1riga %2").arg(1000000 + i).arg(i);
        StampanteTrascrizione t;
        StampaMovimentiConto(t, dati(righe));
        QStringList atteso = testata();
        for (int i = 0; i < 55; ++i) atteso << C(QStringLiteral("riga %1").arg(i));
        if (n == 55) {
            atteso << vuote(1) << chiusura(1);
        } else {
            atteso << C(trattini(95)) << C() << C(sp(42) + "Pagina  1 ") << StampanteTrascrizione::NuovaPagina
                   << testata() << C("riga 55") << vuote(55) << chiusura(2);
        }
        EXPECT_EQ(t.righe, atteso);
    }
}

// The header reads the pickers and the filter as they are when it prints: "dal" shows the
// "Dal" picker, "al" the "Al" picker, the filter trimmed; the name from the selector line.
TEST(StampaMovimentiConto, IntestazioneDelPeriodo) {
    DatiStampaMovimenti d = dati({});
    d.dal = QStringLiteral("05/01/2023");
    d.al = QStringLiteral("28/02/2024");
    d.filtroCausali = QStringLiteral("Prelievo   ");
    d.rigaConto = QStringLiteral("C2         Un nome di conto più lungo di trenta caratteri");
    StampanteTrascrizione t;
    IntestazioneMovimentiConto(t, d);
    QStringList atteso = testata("05/01/2023", "28/02/2024", "Prelievo");
    atteso[3] = "Arial 12| Un nome di conto più lungo di  " + sp(21) + "Stampato il 15/03/2024" + sp(9) + "Valuta: Euro";
    EXPECT_EQ(t.righe, atteso);
}
