// The ledger print of an account of 10,000 movements: to the transcript and to a PDF file.
#include "archives/elenco.h"
#include "generatore.h"
#include "platform/gui/stampanteqt.h"
#include "reports/movimenticonto.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace corvalda;

namespace {

// The two-decimal list of the account, with the header's values, built once.
const DatiStampaMovimenti &datiDiecimila() {
    // Built on the first call only, because a function-local static is initialised once, so both
    // benchmarks share the same data and neither timing includes generating or loading it.
    static DatiStampaMovimenti d = [] {
        // Static so that the generated folder lasts as long as the cached data; QTemporaryDir
        // removes it when the program exits.
        static QTemporaryDir dir;
        const QString dati = dir.path() + "/dati/";
        // generaCartella writes into the folder but does not create it, and it appends file names
        // to a path that must end in "/".
        QDir().mkpath(dati);
        banco::Parametri par;
        par.conti = 1;
        par.movimentiPerConto = 10000;
        // One account of 10,000 movements. The other parameters and the seed keep their defaults,
        // so every run measures the same bytes.
        banco::generaCartella(dati, par);
        FileDati file;
        DialoghiScriptati dialoghi;
        OrologioFisso orologio(QDate(2024, 6, 30));
        Modulo m(file, dialoghi, orologio);
        m.PercorsoDati = dati;
        m.FormatoImporti = QStringLiteral("##,###,##0.00");
        m.CaricaTabellaConti();
        m.CaricaTabellaCausali();
        m.PosConto = 1;
        // The generator names account 1 "C00001"; trim drops the field's padding before the code
        // is used.
        m.CodiceContoAttivo = m.TabConti[1].Codice.trim();
        m.CaricaDatiConto();
        DatiStampaMovimenti r;
        // Only the rows are kept. The module and the files it read go away when the lambda
        // returns.
        r.righe = CostruisciElenco(m, VarianteElenco::Decimali).righe.tutte();
        r.filtroCausali = QStringLiteral(" TUTTE");
        r.dal = QStringLiteral("01/01/2020");
        r.al = QStringLiteral("30/06/2024");
        r.rigaConto = RigaElencoConti(m.TabConti[1]);
        r.dataOdierna = QStringLiteral("30/06/2024");
        return r;
    }();
    return d;
}

void BM_StampaMovimentiTrascrizione(benchmark::State &s) {
    const DatiStampaMovimenti &d = datiDiecimila();
    for (auto _ : s) {
        // A new transcript each iteration, so its lines do not pile up from one pass to the next.
        StampanteTrascrizione t;
        StampaMovimentiConto(t, d);
        // Keeps the compiler from dropping the print as unused work.
        benchmark::DoNotOptimize(t.righe.size());
    }
    // Reported once, after the loop; it is the same for every iteration.
    s.counters["righe"] = double(d.righe.size());
}
BENCHMARK(BM_StampaMovimentiTrascrizione)->Unit(benchmark::kMillisecond);

void BM_StampaMovimentiPdf(benchmark::State &s) {
    const DatiStampaMovimenti &d = datiDiecimila();
    // One folder for all iterations; it and every PDF in it are removed when the benchmark
    // returns.
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : s) {
        // The incremented counter gives each iteration its own file: MovimentiConto1,
        // MovimentiConto2, and so on.
        auto st = StampanteQt::inPdf(dir.path(), QStringLiteral("MovimentiConto%1").arg(++n), QDateTime::currentDateTime());
        StampaMovimentiConto(*st, d);
        if (st->filePdf().isEmpty()) s.SkipWithError("no PDF written");
        // Set again on each pass, so the figures reported are those of the last PDF written.
        s.counters["kB"] = double(QFileInfo(st->filePdf()).size()) / 1024;
        s.counters["pagine"] = st->pagine();
    }
}
BENCHMARK(BM_StampaMovimentiPdf)->Unit(benchmark::kMillisecond);

}  // namespace
