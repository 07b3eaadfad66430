// The rich-text reader under random and mutated input, for as long as asked.
//
//   fuzz_rtf [seconds] [seed]      mutation loop; prints iterations and timings, and keeps
//                                  the slowest input in fuzz_rtf-lento.rtf
//   fuzz_rtf FILE...                reads each file once (to replay a saved input)
//
// Built with the sanitizers, a fault stops the run with a report; the input that caused
// it is written first to fuzz_rtf-guasto.rtf. Font configuration's caches live as long as
// the process: LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp keeps them out of the leak report. Each input is also laid out, as the help
// window would. Built with -DCORVALDA_LIBFUZZER and clang's -fsanitize=fuzzer, the same
// file is a libFuzzer target.
#include "help/lettorertf.h"
#include "mutatore.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_CON_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_CON_SANITIZER 1
#endif
#endif
#ifdef FUZZ_CON_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

QByteArray corrente;

void salvaGuasto() {
    if (FILE *f = std::fopen("fuzz_rtf-guasto.rtf", "wb")) {
        std::fwrite(corrente.constData(), 1, size_t(corrente.size()), f);
        std::fclose(f);
    }
}

qint64 provaUno(const QByteArray &b) {
    corrente = b;
    QElapsedTimer t;
    t.start();
    QTextDocument doc;
    corvalda::LeggiRtf(b, doc);
    doc.setTextWidth(500);
    (void)doc.documentLayout()->documentSize();
    (void)doc.toPlainText();
    return t.nsecsElapsed();
}

void assicuraApplicazione() {
    static int argc = 1;
    static char nome[] = "fuzz_rtf";
    static char *argv[] = {nome, nullptr};
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

}  // namespace

#ifdef CORVALDA_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    assicuraApplicazione();
    provaUno(QByteArray(reinterpret_cast<const char *>(dati), qsizetype(n)));
    return 0;
}
#else
int main(int argc, char **argv) {
    assicuraApplicazione();
#ifdef FUZZ_CON_SANITIZER
    __sanitizer_set_death_callback(salvaGuasto);
#endif
    if (argc > 1 && !QByteArray(argv[1]).toInt()) {  // replay files
        for (int i = 1; i < argc; ++i) {
            QFile f(QString::fromLocal8Bit(argv[i]));
            if (!f.open(QIODevice::ReadOnly)) continue;
            std::printf("%s: %.3f ms\n", argv[i], provaUno(f.readAll()) / 1e6);
        }
        return 0;
    }
    const int secondi = argc > 1 ? std::atoi(argv[1]) : 60;
    const unsigned seme = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1u;
    corvalda::prova::MutatoreRtf m(seme);
    provaUno(corvalda::prova::semiRtf().first());  // the font database loads on first use: not counted
    QElapsedTimer totale;
    totale.start();
    long long iterazioni = 0, byte = 0;
    qint64 peggiore = 0;
    QByteArray lentissimo;
    while (totale.elapsed() < secondi * 1000LL) {
        const QByteArray b = m.prossimo();
        const qint64 ns = provaUno(b);
        ++iterazioni;
        byte += b.size();
        if (ns > peggiore) peggiore = ns, lentissimo = b;
        // An input that takes a second is a hang in the making: keep it and stop.
        if (ns > 1000000000LL) {
            salvaGuasto();
            std::printf("input lento (%.1f s) salvato in fuzz_rtf-guasto.rtf\n", ns / 1e9);
            return 1;
        }
    }
    std::printf("seme %u: %lld input, %lld byte, %.1f s, peggiore %.2f ms (%lld byte), nessun guasto\n", seme,
                iterazioni, byte, totale.elapsed() / 1000.0, peggiore / 1e6, (long long)lentissimo.size());
    std::fflush(stdout);
    if (QFile f(QStringLiteral("fuzz_rtf-lento.rtf")); f.open(QIODevice::WriteOnly)) f.write(lentissimo);
#ifdef FUZZ_CON_SANITIZER
    __sanitizer_set_death_callback(nullptr);  // what is left at exit is no input's fault
#endif
    return 0;
}
#endif
