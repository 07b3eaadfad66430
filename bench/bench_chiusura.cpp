// A period closing of an account of 10,000 movements, about half of them removed, with its
// print to a PDF file and its one update (copies, movements, count, closing record, carry-over).
#include "archives/modulo.h"
#include "generatore.h"
#include "maintenance/chiusura.h"
#include "platform/gui/stampanteqt.h"
#include "support/finestrefinte.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace corvalda;

namespace {

// Each round starts from the generated folder: the data files are replaced from the copy, and the
// module, clock and fake windows are rebuilt, all with timing paused. Only
// CancellaMovimentiPrecedenti is timed.
void BM_ChiusuraPeriodica(benchmark::State &state) {
    QTemporaryDir dir;
    const QString dati = dir.path() + "/dati/", copia = dir.path() + "/copia/", stampe = dir.path() + "/stampe/";
    QDir().mkpath(dati);
    QDir().mkpath(copia);
    banco::Parametri p;
    p.conti = 1;
    p.movimentiPerConto = 10000;
    banco::generaCartella(dati, p);
    banco::generaCartella(copia, p);
    int tolti = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir d(dati);
        // Hidden files are included in the removal so that nothing from the previous closing
        // remains. QFile::copy then brings back the copy's files, which it could not do over
        // existing ones.
        for (const QString &n : d.entryList(QDir::Files | QDir::Hidden)) QFile::remove(dati + n);
        for (const QString &n : QDir(copia).entryList(QDir::Files)) QFile::copy(copia + n, dati + n);
        FileDati file;
        DialoghiScriptati dialoghi;
        OrologioFisso orologio{QDate(2024, 6, 30)};
        Modulo m{file, dialoghi, orologio};
        prova::FinestreFinte finestre;
        m.PercorsoDati = dati;
        m.finestre = &finestre;
        m.AvvioArchivi();
        m.ApriConto(m.TabConti[1].Codice.trim());
        const int prima = m.NumMovimenti;
        // The Ok answer is queued before the timed call.
        dialoghi.rispondi(Risposta::Ok);
        StampaChiusura s;
        s.rigaConto = RigaElencoConti(m.TabConti[1]);
        s.dataOdierna = QStringLiteral("30/06/2024");
        // No printer: the archive file is the print.
        s.apriArchivio = [&] {
            return std::unique_ptr<Stampante>(StampanteQt::inPdf(stampe, "Chiusura", QDateTime::currentDateTime()));
        };
        state.ResumeTiming();
        if (CancellaMovimentiPrecedenti(m, m.CodiceContoAttivo, QStringLiteral("31/12/2022"), s) != EsitoChiusura::Eseguita)
            state.SkipWithError("closing not done");
        // The count of removed movements is taken with timing paused. The counter reports only the
        // last round's value.
        state.PauseTiming();
        tolti = prima - m.NumMovimenti;
        state.ResumeTiming();
    }
    state.counters["tolti"] = tolti;
}
// Fixed at five rounds, since each one restores and rewrites a folder of 10,000 movements.
BENCHMARK(BM_ChiusuraPeriodica)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
