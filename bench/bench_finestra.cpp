// Opening an account of 10,000 movements from the selector to the filled movement window, offscreen.
#include "entry/form9.h"
#include "generatore.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "platform/gui/liste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace corvalda;

namespace {

void BM_AperturaDalSelettore(benchmark::State &s) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/dati");
    banco::Parametri par;
    par.conti = 2;
    par.movimentiPerConto = 10000;
    banco::generaCartella(dir.path() + "/dati/", par);
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio(QDate(2024, 6, 30));
    Programma p(dir.path(), file, dialoghi, orologio);
    MDIForm1 &mdi = p.avvia();
    QApplication::processEvents();
    int riga = 0;
    for (auto _ : s) {
        // Alternate the two accounts, so every round really opens one.
        riga = 1 - riga;
        p.sceltaSelettore(mdi.Combo1->itemText(riga));
        QApplication::processEvents();
        if (p.form9().ElencoMovim->model()->rowCount() != 10000 + 6 + p.m.RigaRiporto) s.SkipWithError("list not filled");
    }
}
BENCHMARK(BM_AperturaDalSelettore)->Unit(benchmark::kMillisecond);

}  // namespace
