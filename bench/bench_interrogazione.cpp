// The query over all accounts on 1,000 accounts x 1,000 movements, every filter " Tutte" and the
// whole period: the engine alone, and to a filled list offscreen, beside a plain read of the same files.
// Peak memory (the process's maximum resident size) is reported as a counter.
#include "archives/filerecord.h"
#include "archives/modulo.h"
#include "generatore.h"
#include "reports/interrogazione.h"
#include "reports/windows/form3.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace corvalda;

namespace {

struct Cartella {
    QTemporaryDir dir;
    QString dati;
    Cartella() {
        dati = dir.path() + "/dati/";
        QDir().mkpath(dati);
        banco::Parametri p;
        p.conti = 1000;
        p.movimentiPerConto = 1000;
        banco::generaCartella(dati, p);
    }
};

Cartella &mille() {
    static Cartella c;
    return c;
}

struct Ambiente {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 6, 30)};
    Modulo m{file, dialoghi, orologio};
    Ambiente() {
        m.PercorsoDati = mille().dati;
        m.CaricaTabellaConti();
        m.CaricaTabellaCausali();
        m.CaricaTabellaGruppi();
        m.CaricaTabellaCategorie();
    }
};

FiltriInterrogazione tutto() {
    FiltriInterrogazione f;
    f.dal = QStringLiteral("01/01/0001");
    f.al = QStringLiteral("31/12/9999");
    return f;
}

double piccoMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The floor: every account's count and movement files read once, nothing computed.
void BM_LetturaFile(benchmark::State &s) {
    Ambiente a;
    for (auto _ : s) {
        qint64 byte = 0;
        for (int i = 1; i <= a.m.NumConti; ++i) {
            const QString base = mille().dati + a.m.TabConti[i].Codice.trim();
            for (const char *est : {".mor", ".moc"}) {
                QFile f(base + est);
                if (f.open(QIODevice::ReadOnly)) byte += f.readAll().size();
            }
        }
        benchmark::DoNotOptimize(byte);
    }
    s.counters["picco_MB"] = piccoMB();
}
BENCHMARK(BM_LetturaFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InterrogazioneMotore(benchmark::State &s) {
    Ambiente a;
    qsizetype righe = 0;
    for (auto _ : s) {
        EsitoInterrogazione e = CaricaMovimentiFiltrati(a.m, tutto());
        righe = e.righe.size();
        benchmark::DoNotOptimize(righe);
    }
    s.counters["righe"] = double(righe);
    s.counters["picco_MB"] = piccoMB();
}
BENCHMARK(BM_InterrogazioneMotore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same query again, on the memory of the one before, as the window runs it.
void BM_InterrogazioneMotoreRipetuta(benchmark::State &s) {
    Ambiente a;
    RigheInterrogazione precedenti = CaricaMovimentiFiltrati(a.m, tutto()).righe;
    for (auto _ : s) {
        EsitoInterrogazione e = CaricaMovimentiFiltrati(a.m, tutto(), std::move(precedenti));
        benchmark::DoNotOptimize(e.righe.size());
        precedenti = std::move(e.righe);
    }
    s.counters["picco_MB"] = piccoMB();
}
BENCHMARK(BM_InterrogazioneMotoreRipetuta)->Unit(benchmark::kMillisecond)->Iterations(5);

// The walk alone: the same accounts read, a period that lists nothing.
void BM_InterrogazioneSoloLettura(benchmark::State &s) {
    Ambiente a;
    FiltriInterrogazione f = tutto();
    std::swap(f.dal, f.al);
    for (auto _ : s) benchmark::DoNotOptimize(CaricaMovimentiFiltrati(a.m, f).righe.size());
}
BENCHMARK(BM_InterrogazioneSoloLettura)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's list, offscreen: a view over the query's model.
struct Lista {
    QListView vista;
    ModelloInterrogazione modello;
    Lista() {
        vista.setModel(&modello);
        vista.setUniformItemSizes(true);
        vista.resize(800, 600);
        vista.show();
        QApplication::processEvents();
    }
    // The lines handed over, the list scrolled to its end and painted once.
    void mostra(RigheInterrogazione righe) {
        modello.imposta(std::move(righe));
        vista.scrollToBottom();
        vista.repaint();
        QApplication::processEvents();
    }
};

// The engine's lines handed to the list and the list painted once, offscreen.
void BM_InterrogazioneListaPiena(benchmark::State &s) {
    Ambiente a;
    Lista l;
    for (auto _ : s) l.mostra(CaricaMovimentiFiltrati(a.m, tutto(), l.modello.rilascia()).righe);
    s.counters["picco_MB"] = piccoMB();
}
BENCHMARK(BM_InterrogazioneListaPiena)->Unit(benchmark::kMillisecond)->Iterations(3);

// The hand-over alone: sorted lines into the model and one paint.
void BM_SoloRiempimentoLista(benchmark::State &s) {
    Ambiente a;
    Lista l;
    for (auto _ : s) {
        s.PauseTiming();
        EsitoInterrogazione e = CaricaMovimentiFiltrati(a.m, tutto());
        s.ResumeTiming();
        l.mostra(std::move(e.righe));
    }
}
BENCHMARK(BM_SoloRiempimentoLista)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    mille();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
