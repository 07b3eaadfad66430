// Start-up over a data folder of 1,000 accounts: the archives alone, and the
// whole main window with its selector and the accounts window's list.
#include "archives/modulo.h"
#include "generatore.h"
#include "main/mdiform1.h"
#include "main/programma.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace corvalda;

namespace {

// The 1,000 accounts of 10 movements each are generated once, by the lambda, on the first call.
// Both benchmarks then share them for the whole run.
QTemporaryDir &cartella() {
    static QTemporaryDir d = [] {
        QTemporaryDir t;
        QDir().mkpath(t.path() + "/dati");
        banco::Parametri p;
        p.conti = 1000;
        p.movimentiPerConto = 10;
        banco::generaCartella(t.path() + "/dati/", p);
        return t;
    }();
    return d;
}

void BM_AvvioArchivi(benchmark::State &s) {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioSistema orologio;
    // A new Modulo is made each round, so loading the archives is timed from scratch, together
    // with building every line of the accounts list. A count other than 1,000 marks the run as
    // failed.
    for (auto _ : s) {
        Modulo m(file, dialoghi, orologio);
        m.PercorsoDati = cartella().path() + "/dati/";
        m.AvvioArchivi();
        QStringList righe;
        for (int i = 1; i <= m.NumConti(); ++i) righe << RigaElencoConti(m.TabConti[i]);
        benchmark::DoNotOptimize(righe);
        if (m.NumConti() != 1000) s.SkipWithError("accounts not loaded");
    }
}
BENCHMARK(BM_AvvioArchivi)->Unit(benchmark::kMillisecond);

void BM_AvvioFinestra(benchmark::State &s) {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioSistema orologio;
    // Programma is given the parent folder, not its "dati" subfolder. processEvents lets the
    // pending window events run inside the timed round.
    for (auto _ : s) {
        Programma p(cartella().path(), file, dialoghi, orologio);
        p.avvia();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_AvvioFinestra)->Unit(benchmark::kMillisecond);

}  // namespace
