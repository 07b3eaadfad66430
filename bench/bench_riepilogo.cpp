// The summary over 1,000 accounts at three sizes: 100 movements each (100k), 1,000 (1M) and, with
// CORVALDA_CARTELLA_LIMITE naming a folder made by `genera_dati FOLDER 1000 10000`, 10,000 (10M, the
// bound). For each size: the floor (every file of the data folder read once by a plain loop, nothing
// computed), the summary as the user meets it (the detail view, then the print by account) and each
// of the two alone. Peak memory is the process's maximum resident size; run one size per process
// (--benchmark_filter='/2$') to see it for that size alone. At 1M also the view from the click to the
// filled list and the three prints. Every timed step starts with no sums kept from an earlier walk, so
// the view and each print alone read every file as a first walk does; the print after the view finds
// the sums the view kept.
#include "generatore.h"
#include "main/programma.h"
#include "main/mdiform1.h"
#include "reports/riepiloghi.h"
#include "reports/windows/form22.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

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
        // Files as a user's folder holds them, last changed a while ago: a walk keeps only the sums of
        // files that old.
        QThread::sleep(3);
    }
};

Cartella &mille() {
    static Cartella c(1000, 1000);
    return c;
}

// The data folder of a size (0: 100k, 1: 1M, 2: 10M); empty when the 10M folder is not given.
QString cartellaDi(int dimensione) {
    if (dimensione == 0) {
        static Cartella c(1000, 100);
        return c.dati;
    }
    if (dimensione == 1) return mille().dati;
    QString dati = qEnvironmentVariable("CORVALDA_CARTELLA_LIMITE");
    if (!dati.isEmpty() && !dati.endsWith('/')) dati += '/';
    return dati;
}

const char *nomeDi(int dimensione) { return dimensione == 0 ? "100k" : dimensione == 1 ? "1M" : "10M"; }

double piccoMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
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

// The floor: every regular file of the folder opened, read whole into one buffer and closed.
long long leggiOgniFile(const QByteArray &cartella) {
    static std::vector<char> buffer(1 << 20);
    long long byte = 0;
    DIR *d = opendir(cartella.constData());
    if (!d) return -1;
    while (const dirent *e = readdir(d)) {
        if (e->d_type != DT_REG) continue;
        const int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ssize_t n;
        while ((n = read(fd, buffer.data(), buffer.size())) > 0) byte += n;
        close(fd);
    }
    closedir(d);
    return byte;
}

bool cartellaPronta(benchmark::State &s, const QString &dati) {
    if (!dati.isEmpty()) return true;
    s.SkipWithError("CORVALDA_CARTELLA_LIMITE not set");
    return false;
}

void BM_Pavimento(benchmark::State &s) {
    const QString dati = cartellaDi(int(s.range(0)));
    if (!cartellaPronta(s, dati)) return;
    const QByteArray percorso = QFile::encodeName(dati);
    for (auto _ : s) {
        if (leggiOgniFile(percorso) <= 0) s.SkipWithError("folder not read");
    }
    s.SetLabel(nomeDi(int(s.range(0))));
    s.counters["picco_MB"] = piccoMB();
}

void vista(benchmark::State &s, Modulo &m) {
    const Riepilogo r = RiepilogoDettagli(m, TestiRiepilogo::Tutte);
    if (r.errore.presente() || r.righe.isEmpty()) s.SkipWithError("no lines");
}

void stampa(benchmark::State &s, Modulo &m) {
    StampanteTrascrizione t;
    if (StampaRiepilogoConti(m, t, "30-06-2024", TestiRiepilogo::Tutte).presente()) s.SkipWithError("print failed");
}

// range(0): the size; range(1): 0 the view and the print, 1 the view alone, 2 the print alone.
void BM_Riepilogo(benchmark::State &s) {
    const QString dati = cartellaDi(int(s.range(0)));
    if (!cartellaPronta(s, dati)) return;
    Ambiente a(dati);
    for (auto _ : s) {
        // Each time a first walk: the print after the view may take the sums of the files the view read.
        DimenticaEsamiDelGiro();
        if (s.range(1) != 2) vista(s, a.m);
        if (s.range(1) != 1) stampa(s, a.m);
    }
    s.SetLabel(std::string(nomeDi(int(s.range(0)))) +
               (s.range(1) == 0 ? " vista e stampa" : s.range(1) == 1 ? " vista" : " stampa"));
    s.counters["picco_MB"] = piccoMB();
}

void dimensioni(benchmark::internal::Benchmark *b) {
    for (int d : {0, 1, 2}) b->Args({d});
}
void dimensioniEParti(benchmark::internal::Benchmark *b) {
    for (int d : {0, 1, 2})
        for (int parte : {0, 1, 2}) b->Args({d, parte});
}
BENCHMARK(BM_Pavimento)->Apply(dimensioni)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Riepilogo)->Apply(dimensioniEParti)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// From the click on "Dettagli" to the filled list of the window, at 1M.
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
        DimenticaEsamiDelGiro();
        f->Dettagli->click();
        QApplication::processEvents();
        if (f->List1->count() == 0) s.SkipWithError("list not filled");
    }
}
BENCHMARK(BM_VistaDettagliFinestra)->Unit(benchmark::kMillisecond);

void BM_Stampa(benchmark::State &s) {
    Ambiente a(mille().dati);
    for (auto _ : s) {
        DimenticaEsamiDelGiro();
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

}  // namespace
