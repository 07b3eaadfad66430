// The summary over 1,000 accounts of 1,000 movements: the detail view from the click to the
// filled list, the engine's view alone and each print to a transcript, side by side with a
// plain read of the same files (the floor). With CORVALDA_CARTELLA_LIMITE naming a folder made
// by genera_dati (1,000 x 10,000), the detail view at the bound, with the peak memory.
#include "generatore.h"
#include "main/programma.h"
#include "main/mdiform1.h"
#include "reports/riepiloghi.h"
#include "reports/windows/form22.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace corvalda;

namespace {

struct Cartella {
    QTemporaryDir dir;
    QString dati;
    Cartella(int conti, int movimenti) {
        dati = dir.path() + "/dati/";
        QDir().mkpath(dati);
        banco::Parametri p;
        p.conti = conti;
        p.movimentiPerConto = movimenti;
        banco::generaCartella(dati, p);
    }
};

Cartella &mille() {
    static Cartella c(1000, 1000);
    return c;
}

struct Ambiente {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 6, 30)};
    Modulo m{file, dialoghi, orologio};
    explicit Ambiente(const QString &dati) {
        m.PercorsoDati = dati;
        m.CaricaTabellaConti();
        m.CaricaTabellaCategorie();
        m.CaricaTabellaGruppi();
    }
};

// The floor: the files a view reads, read once with plain reads, nothing computed.
void leggiTutto(const QString &dati, const Modulo &m, benchmark::State &s) {
    qint64 byte = 0;
    QFile conti(dati + "Conti.con");
    conti.open(QIODevice::ReadOnly);
    byte += conti.readAll().size();
    for (int i = 1; i <= m.NumConti; ++i) {
        const QString base = dati + m.TabConti[i].Codice.trim();
        for (const char *est : {".mor", ".moc", ".rip", ".toc"}) {
            QFile f(base + est);
            if (!f.open(QIODevice::ReadOnly)) s.SkipWithError("missing file");
            byte += f.readAll().size();
        }
    }
    benchmark::DoNotOptimize(byte);
}

void BM_LetturaPiana(benchmark::State &s) {
    Ambiente a(mille().dati);
    for (auto _ : s) leggiTutto(mille().dati, a.m, s);
}
BENCHMARK(BM_LetturaPiana)->Unit(benchmark::kMillisecond);

void BM_VistaDettagliMotore(benchmark::State &s) {
    Ambiente a(mille().dati);
    for (auto _ : s) {
        const Riepilogo r = RiepilogoDettagli(a.m, TestiRiepilogo::Tutte);
        if (r.errore.presente() || r.righe.isEmpty()) s.SkipWithError("no lines");
    }
}
BENCHMARK(BM_VistaDettagliMotore)->Unit(benchmark::kMillisecond);

// From the click on "Dettagli" to the filled list of the window.
void BM_VistaDettagliFinestra(benchmark::State &s) {
    QDir().mkpath(mille().dir.path());
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio(QDate(2024, 6, 30));
    Programma p(mille().dir.path(), file, dialoghi, orologio);
    p.avvia();
    QApplication::processEvents();
    p.apriRiepilogo();
    Form22 *f = p.form22SeEsiste();
    QApplication::processEvents();
    for (auto _ : s) {
        f->Dettagli->click();
        QApplication::processEvents();
        if (f->List1->count() == 0) s.SkipWithError("list not filled");
    }
}
BENCHMARK(BM_VistaDettagliFinestra)->Unit(benchmark::kMillisecond);

void BM_Stampa(benchmark::State &s) {
    Ambiente a(mille().dati);
    for (auto _ : s) {
        StampanteTrascrizione t;
        ErroreRiepilogo e;
        switch (s.range(0)) {
            case 0: e = StampaRiepilogoConti(a.m, t, "30-06-2024", TestiRiepilogo::Tutte); break;
            case 1: e = StampaRiepilogoCategorie(a.m, t, "30-06-2024"); break;
            default: e = StampaRiepilogoGruppi(a.m, t, "30-06-2024"); break;
        }
        if (e.presente()) s.SkipWithError("print failed");
    }
    s.SetLabel(s.range(0) == 0 ? "per conto" : s.range(0) == 1 ? "per categorie" : "per gruppi");
}
BENCHMARK(BM_Stampa)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LimiteLetturaPiana(benchmark::State &s) {
    const QString dati = qEnvironmentVariable("CORVALDA_CARTELLA_LIMITE");
    if (dati.isEmpty()) {
        s.SkipWithError("CORVALDA_CARTELLA_LIMITE not set");
        return;
    }
    Ambiente a(dati.endsWith('/') ? dati : dati + '/');
    for (auto _ : s) leggiTutto(a.m.PercorsoDati, a.m, s);
}
BENCHMARK(BM_LimiteLetturaPiana)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LimiteVistaDettagli(benchmark::State &s) {
    const QString dati = qEnvironmentVariable("CORVALDA_CARTELLA_LIMITE");
    if (dati.isEmpty()) {
        s.SkipWithError("CORVALDA_CARTELLA_LIMITE not set");
        return;
    }
    Ambiente a(dati.endsWith('/') ? dati : dati + '/');
    for (auto _ : s) {
        const Riepilogo r = RiepilogoDettagli(a.m, TestiRiepilogo::Tutte);
        if (r.errore.presente()) s.SkipWithError("view failed");
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    s.counters["picco_MB"] = double(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LimiteVistaDettagli)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
