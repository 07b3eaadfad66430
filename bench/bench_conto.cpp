// Opening an account of 10,000 movements with its ledger list, and recomputing
// the balances of 1,000 accounts of 1,000 movements against one plain read of their files.
#include "archives/elenco.h"
#include "archives/filerecord.h"
#include "archives/modulo.h"
#include "generatore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

struct Ambiente {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 6, 30)};
    Modulo m{file, dialoghi, orologio};
    explicit Ambiente(const QString &dati) {
        m.PercorsoDati = dati;
        m.FormatoImporti = QStringLiteral("##,###,##0.00");
        m.CaricaTabellaConti();
    }
};

void BM_AperturaContoDiecimila(benchmark::State &s) {
    static Cartella c(1, 10000);
    Ambiente a(c.dati);
    for (auto _ : s) {
        a.m.PosConto = 1;
        a.m.CodiceContoAttivo = a.m.TabConti[1].Codice.trim();
        a.m.CaricaDatiConto();
        a.m.CaricaTabellaCausali();
        const ElencoMovimenti e = CostruisciElenco(a.m, VarianteElenco::Decimali);
        benchmark::DoNotOptimize(e.righe.size());
    }
}
BENCHMARK(BM_AperturaContoDiecimila)->Unit(benchmark::kMillisecond);

// The ledger list alone, from the table in memory.
void BM_ElencoDiecimila(benchmark::State &s) {
    static Cartella c(1, 10000);
    Ambiente a(c.dati);
    a.m.PosConto = 1;
    a.m.CodiceContoAttivo = a.m.TabConti[1].Codice.trim();
    a.m.CaricaDatiConto();
    a.m.CaricaTabellaCausali();
    for (auto _ : s) {
        const ElencoMovimenti e = CostruisciElenco(a.m, VarianteElenco::Decimali);
        benchmark::DoNotOptimize(e.righe.size());
    }
}
BENCHMARK(BM_ElencoDiecimila)->Unit(benchmark::kMillisecond);

// The whole opening as the program does it, without windows: the account opened by its code, its
// balances recomputed, the ledger list built.
void BM_ApriContoEdElencoDiecimila(benchmark::State &s) {
    static Cartella c(1, 10000);
    Ambiente a(c.dati);
    for (auto _ : s) {
        a.m.ApriConto(a.m.TabConti[1].Codice.trim());
        a.m.ElencoMovimentiDecimali(Rilettura::NonServe);
        benchmark::DoNotOptimize(a.m.DataInizioElenco);
    }
}
BENCHMARK(BM_ApriContoEdElencoDiecimila)->Unit(benchmark::kMillisecond);

Cartella &mille() {
    static Cartella c(1000, 1000);
    return c;
}

void BM_RicalcolaMilleConti(benchmark::State &s) {
    Ambiente a(mille().dati);
    for (auto _ : s) {
        for (int i = 1; i <= a.m.NumConti(); ++i) {
            a.m.RendiCorrente(a.m.TabConti[i].Codice.trim());
            a.m.RicalcolaSaldi(a.m.CodiceContoAttivo);
        }
    }
}
BENCHMARK(BM_RicalcolaMilleConti)->Unit(benchmark::kMillisecond);

// The recomputation alone: each account's code and carry-over set, then RicalcolaSaldi.
void BM_SoloRicalcolaMilleConti(benchmark::State &s) {
    Ambiente a(mille().dati);
    for (auto _ : s) {
        for (int i = 1; i <= a.m.NumConti(); ++i) {
            a.m.CodiceContoAttivo = a.m.TabConti[i].Codice.trim();
            leggiRecord(a.m.file, a.m.fileContoAttivo(QStringLiteral(".rip")), 1, a.m.TabRiporti[1]);
            a.m.RicalcolaSaldi(a.m.CodiceContoAttivo);
        }
    }
}
BENCHMARK(BM_SoloRicalcolaMilleConti)->Unit(benchmark::kMillisecond);

// The floor: the same files read once with plain reads, nothing computed.
void BM_LetturaMilleConti(benchmark::State &s) {
    Ambiente a(mille().dati);
    for (auto _ : s) {
        qint64 byte = 0;
        for (int i = 1; i <= a.m.NumConti(); ++i) {
            const QString base = mille().dati + a.m.TabConti[i].Codice.trim();
            for (const char *est : {".mor", ".moc", ".rip"}) {
                QFile f(base + est);
                f.open(QIODevice::ReadOnly);
                byte += f.readAll().size();
            }
        }
        benchmark::DoNotOptimize(byte);
    }
}
BENCHMARK(BM_LetturaMilleConti)->Unit(benchmark::kMillisecond);

}  // namespace
