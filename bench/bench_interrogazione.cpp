// The query over all accounts on 1,000 accounts x 1,000 movements, every filter " Tutte" and the
// whole period: the engine alone, and to a filled list offscreen, beside a plain read of the same files.
// The "Limite" cases do the same on the folder named by CORVALDA_CARTELLA_LIMITE (made by genera_dati,
// 1,000 x 10,000 for the bound). Peak memory is reported as a counter: the process's peak resident
// size, reset before each case where the system allows it; run one case per process for exact peaks.
#include "archives/filerecord.h"
#include "archives/modulo.h"
#include "generatore.h"
#include "platform/gui/elencouniforme.h"
#include "reports/interrogazione.h"
#include "reports/windows/form3.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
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

// The bound's folder, or none.
QString limite() {
    QString d = qEnvironmentVariable("CORVALDA_CARTELLA_LIMITE");
    if (!d.isEmpty() && !d.endsWith('/')) d += '/';
    return d;
}

struct Ambiente {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 6, 30)};
    Modulo m{file, dialoghi, orologio};
    explicit Ambiente(const QString &dati) {
        m.PercorsoDati = dati;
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

// The peak resident size since the last reset (VmHWM), else since the start.
double piccoMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &r : f.readAll().split('\n'))
            if (r.startsWith("VmHWM:")) return r.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void azzeraPicco() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The folder of a case: the generated million, or the bound's when `grande` (skipped when unset).
bool cartella(benchmark::State &s, bool grande, QString &dati) {
    dati = grande ? limite() : mille().dati;
    if (dati.isEmpty()) s.SkipWithError("CORVALDA_CARTELLA_LIMITE not set");
    azzeraPicco();
    return !dati.isEmpty();
}

// The floor: every account's count and movement files read once, nothing computed.
void LetturaFile(benchmark::State &s, bool grande) {
    QString dati;
    if (!cartella(s, grande, dati)) return;
    Ambiente a(dati);
    for (auto _ : s) {
        qint64 byte = 0;
        for (int i = 1; i <= a.m.NumConti(); ++i) {
            const QString base = dati + a.m.TabConti[i].Codice.trim();
            for (const char *est : {".mor", ".moc"}) {
                QFile f(base + est);
                if (f.open(QIODevice::ReadOnly)) byte += f.readAll().size();
            }
        }
        benchmark::DoNotOptimize(byte);
    }
    s.counters["picco_MB"] = piccoMB();
}
void BM_LetturaFile(benchmark::State &s) { LetturaFile(s, false); }
void BM_LimiteLetturaFile(benchmark::State &s) { LetturaFile(s, true); }
BENCHMARK(BM_LetturaFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LimiteLetturaFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void InterrogazioneMotore(benchmark::State &s, bool grande) {
    QString dati;
    if (!cartella(s, grande, dati)) return;
    Ambiente a(dati);
    qsizetype righe = 0;
    for (auto _ : s) {
        EsitoInterrogazione e = CaricaMovimentiFiltrati(a.m, tutto());
        righe = e.righe.size();
        benchmark::DoNotOptimize(righe);
    }
    s.counters["righe"] = double(righe);
    s.counters["picco_MB"] = piccoMB();
}
void BM_InterrogazioneMotore(benchmark::State &s) { InterrogazioneMotore(s, false); }
void BM_LimiteInterrogazioneMotore(benchmark::State &s) { InterrogazioneMotore(s, true); }
BENCHMARK(BM_InterrogazioneMotore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LimiteInterrogazioneMotore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same query again, on the memory of the one before, as the window runs it.
void BM_InterrogazioneMotoreRipetuta(benchmark::State &s) {
    azzeraPicco();
    Ambiente a(mille().dati);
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
void InterrogazioneSoloLettura(benchmark::State &s, bool grande) {
    QString dati;
    if (!cartella(s, grande, dati)) return;
    Ambiente a(dati);
    FiltriInterrogazione f = tutto();
    std::swap(f.dal, f.al);
    for (auto _ : s) benchmark::DoNotOptimize(CaricaMovimentiFiltrati(a.m, f).righe.size());
    s.counters["picco_MB"] = piccoMB();
}
void BM_InterrogazioneSoloLettura(benchmark::State &s) { InterrogazioneSoloLettura(s, false); }
void BM_LimiteInterrogazioneSoloLettura(benchmark::State &s) { InterrogazioneSoloLettura(s, true); }
BENCHMARK(BM_InterrogazioneSoloLettura)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LimiteInterrogazioneSoloLettura)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's list, offscreen: the window's view over the query's model.
struct Lista {
    ElencoUniforme vista;
    ModelloInterrogazione modello;
    Lista() {
        vista.setModel(&modello);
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
void InterrogazioneListaPiena(benchmark::State &s, bool grande) {
    QString dati;
    if (!cartella(s, grande, dati)) return;
    Ambiente a(dati);
    Lista l;
    for (auto _ : s) l.mostra(CaricaMovimentiFiltrati(a.m, tutto(), l.modello.rilascia()).righe);
    s.counters["righe"] = double(l.modello.rowCount());
    s.counters["picco_MB"] = piccoMB();
}
void BM_InterrogazioneListaPiena(benchmark::State &s) { InterrogazioneListaPiena(s, false); }
void BM_LimiteInterrogazioneListaPiena(benchmark::State &s) { InterrogazioneListaPiena(s, true); }
BENCHMARK(BM_InterrogazioneListaPiena)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LimiteInterrogazioneListaPiena)->Unit(benchmark::kMillisecond)->Iterations(3);

// The hand-over alone: sorted lines into the model and one paint.
void SoloRiempimentoLista(benchmark::State &s, bool grande) {
    QString dati;
    if (!cartella(s, grande, dati)) return;
    Ambiente a(dati);
    Lista l;
    for (auto _ : s) {
        s.PauseTiming();
        EsitoInterrogazione e = CaricaMovimentiFiltrati(a.m, tutto());
        s.ResumeTiming();
        l.mostra(std::move(e.righe));
    }
}
void BM_SoloRiempimentoLista(benchmark::State &s) { SoloRiempimentoLista(s, false); }
void BM_LimiteSoloRiempimentoLista(benchmark::State &s) { SoloRiempimentoLista(s, true); }
BENCHMARK(BM_SoloRiempimentoLista)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LimiteSoloRiempimentoLista)->Unit(benchmark::kMillisecond)->Iterations(3);

// A letter typed in the filled list, its first line current: no line begins with a letter, each
// begins with its day key.
void TastoNellaLista(benchmark::State &s, bool grande) {
    QString dati;
    if (!cartella(s, grande, dati)) return;
    Ambiente a(dati);
    Lista l;
    l.mostra(CaricaMovimentiFiltrati(a.m, tutto()).righe);
    l.vista.setCurrentIndex(l.modello.index(0, 0));
    for (auto _ : s) {
        QKeyEvent tasto(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&l.vista, &tasto);
        QApplication::processEvents();
    }
    s.counters["righe"] = double(l.modello.rowCount());
    s.counters["riga_corrente"] = double(l.vista.currentIndex().row());
}
void BM_TastoNellaLista(benchmark::State &s) { TastoNellaLista(s, false); }
void BM_LimiteTastoNellaLista(benchmark::State &s) { TastoNellaLista(s, true); }
BENCHMARK(BM_TastoNellaLista)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LimiteTastoNellaLista)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
