// Updates with their commit (journal, writes, flushes to the disk): a movement appended to and
// deleted from an account of 10,000 movements, an account deleted among 1,000.
#include "archives/conti.h"
#include "archives/filerecord.h"
#include "archives/modulo.h"
#include "generatore.h"
#include "support/finestrefinte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace corvalda;

namespace {

// Two folders generated with the same parameters: "dati" is where the runs read and write, and
// "copia" is left untouched so that rimetti can bring a changed file back. Both live inside dir,
// so they go when the Cartella is destroyed.
struct Cartella {
    QTemporaryDir dir;
    QString dati, copia;
    Cartella(int conti, int movimenti) {
        dati = dir.path() + "/dati/";
        copia = dir.path() + "/copia/";
        QDir().mkpath(dati);
        QDir().mkpath(copia);
        banco::Parametri p;
        p.conti = conti;
        p.movimentiPerConto = movimenti;
        banco::generaCartella(dati, p);
        banco::generaCartella(copia, p);
    }
    // Puts a file back as generated, between two runs.
    void rimetti(const QString &nome) const {
        // The old file is removed first because QFile::copy does not overwrite an existing
        // destination. If the copy has no such file, the data file is simply left deleted.
        QFile::remove(dati + nome);
        QFile::copy(copia + nome, dati + nome);
    }
};

// Members are built in declaration order, so file, dialoghi and orologio exist before m takes
// them. The clock is fixed at 30 June 2024. The fake windows are attached before AvvioArchivi
// runs.
struct Ambiente {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 6, 30)};
    Modulo m{file, dialoghi, orologio};
    prova::FinestreFinte finestre;
    explicit Ambiente(const QString &dati) {
        m.PercorsoDati = dati;
        m.finestre = &finestre;
        m.AvvioArchivi();
    }
    // Opens the account at position pos by its trimmed code, then builds its decimal ledger list,
    // as the program does after an opening.
    void apri(int pos) {
        m.ApriConto(m.TabConti[pos].Codice.trim());
        m.ElencoMovimentiDecimali();
    }
};

// Built once, on the first call: one account of 10,000 movements shared by the three benchmarks
// below. Those that change its files put them back with rimetti.
Cartella &diecimila() {
    static Cartella c(1, 10000);
    return c;
}

// The last movement written again as a new one: same record, same count, every run alike.
void BM_AggiuntaMovimentoDiecimila(benchmark::State &s) {
    Ambiente a(diecimila().dati);
    a.apri(1);
    // A copy of the account's 10,000th movement, taken once before timing starts.
    const DatiMovimento ultimo = a.m.TabMovimenti[10000];
    for (auto _ : s) {
        // Setting the count back to 9,999 before each append makes every round write the same
        // record and count as the first, instead of growing the account.
        a.m.NumMovimenti = 9999;
        benchmark::DoNotOptimize(a.m.AggiungiMovimento(a.m.CodiceContoAttivo, ultimo));
    }
}
BENCHMARK(BM_AggiuntaMovimentoDiecimila)->Unit(benchmark::kMillisecond);

// The commit of an append alone: record, count, counter and balance record.
void BM_SoloCommitAggiunta(benchmark::State &s) {
    Ambiente a(diecimila().dati);
    a.apri(1);
    for (auto _ : s) {
        // Only the commit is timed. The four writes go into one Transazione, and esegui carries
        // them out together.
        Transazione t = a.m.aggiornamento();
        scriviRecord(t, a.m.fileContoAttivo(".MOC"), 10000, a.m.TabMovimenti[10000]);
        scriviConteggio(t, a.m.fileContoAttivo(".MOR"), 10000);
        scriviConteggio(t, a.m.fileDati(NomiFile::Registrazioni), a.m.ContatoreRegistrazioni);
        scriviRecord(t, a.m.fileContoAttivo(".toc"), 1, a.m.SaldoConto);
        benchmark::DoNotOptimize(t.esegui());
    }
}
BENCHMARK(BM_SoloCommitAggiunta)->Unit(benchmark::kMillisecond);

void BM_CancellazioneMovimentoDiecimila(benchmark::State &s) {
    Cartella &c = diecimila();
    Ambiente a(c.dati);
    const QString codice = a.m.TabConti[1].Codice.trim();
    for (auto _ : s) {
        // Restoring the three files, reopening the account, choosing and loading movement 5000,
        // and queuing the Ok answer all happen with timing paused. Only CancellaMovimento is
        // measured.
        s.PauseTiming();
        for (const char *est : {".moc", ".mor", ".toc"}) c.rimetti(codice + est);
        a.apri(1);
        a.finestre.movimentiF.scegliMovimento(5000);
        int caricato = 0;
        a.m.CaricaMovimentoModifica(a.m.CodiceContoAttivo, caricato);
        a.dialoghi.rispondi(Risposta::Ok);
        s.ResumeTiming();
        benchmark::DoNotOptimize(a.m.CancellaMovimento(a.m.CodiceContoAttivo, caricato));
    }
}
BENCHMARK(BM_CancellazioneMovimentoDiecimila)->Unit(benchmark::kMillisecond);

// The commit of a deletion alone: the records rewritten, the count, the balance record.
void BM_SoloCommitCancellazione(benchmark::State &s) {
    Cartella &c = diecimila();
    Ambiente a(c.dati);
    const QString codice = a.m.TabConti[1].Codice.trim();
    for (auto _ : s) {
        s.PauseTiming();
        // Only the two files handed to cancellaPerCompattazione are restored. Reopening the
        // account then makes the in-memory tables match them again.
        for (const char *est : {".moc", ".mor"}) c.rimetti(codice + est);
        a.apri(1);
        s.ResumeTiming();
        // Removes movement 5000 of NumMovimenti, both from TabMovimenti and from the account's
        // files.
        benchmark::DoNotOptimize(cancellaPerCompattazione(a.m.file, a.m.fileContoAttivo(".moc"),
                                                          a.m.fileContoAttivo(".MOR"), a.m.TabMovimenti,
                                                          a.m.NumMovimenti, 5000));
    }
}
BENCHMARK(BM_SoloCommitCancellazione)->Unit(benchmark::kMillisecond);

void BM_EliminaContoTraMille(benchmark::State &s) {
    // A static folder of its own, 1,000 accounts of 100 movements each, built on the first run.
    // Account 500 is the one deleted each round.
    static Cartella c(1000, 100);
    Ambiente a(c.dati);
    const QString codice = a.m.TabConti[500].Codice.trim();
    for (auto _ : s) {
        s.PauseTiming();
        // A name is restored only if the copy has it, because rimetti deletes first and would
        // otherwise leave the data file gone.
        for (const QString &n : {QStringLiteral("Conti.con"), QStringLiteral("RecConti.con"), codice + ".moc",
                                 codice + ".mor", codice + ".rip", codice + ".toc"})
            if (QFile::exists(c.copia + n)) c.rimetti(n);
        // Reloads the account table after Conti.con is restored, so position 500 is the account
        // again.
        a.m.CaricaTabellaConti();
        s.ResumeTiming();
        benchmark::DoNotOptimize(EliminaConto(a.m, 500));
    }
}
BENCHMARK(BM_EliminaContoTraMille)->Unit(benchmark::kMillisecond);

}  // namespace
