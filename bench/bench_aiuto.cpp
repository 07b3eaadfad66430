// A help topic read and laid out in the viewer's box: help-like documents, and the shapes that
// cost most per byte (formatting toggled inside one paragraph, one paragraph with no blank,
// nothing but paragraph marks, a 48-point character a line). Through the viewer, from the
// file, up to the largest topic it accepts; and the reader alone past that bound, to show the
// time per MB staying flat.
#include "help/aiuto.h"
#include "help/lettorertf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

using namespace corvalda;

namespace {

enum Forma { Aiuto, Grassetti, SenzaSpazi, SoloParagrafi, UnCarattereARiga };

const char *const Intestazione =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
    "{\\colortbl ;\\red0\\green0\\blue128;}\n\\viewkind4\\uc1\\pard\\f0\\fs20\n";

// A document of `forma` exactly `byte` long.
QByteArray documento(Forma forma, qint64 byte) {
    QByteArray d(Intestazione), corpo;
    switch (forma) {
    case Aiuto:
        corpo = "\\pard\\sb180\\sa60\\cf1\\b\\fs24 Che cosa fa\\cf0\\b0\\fs20\\par\n"
                "\\pard\\sb80\\sa80 Corvalda \\'e8 un programma per tenere la contabilit\\'e0 di conti correnti "
                "bancari e di cassa. Registra i movimenti (in {\\b Dare} e in {\\b Avere}) e ne calcola i saldi; "
                "raccoglie i conti in {\\b categorie} e le categorie in {\\b gruppi}.\\par\n"
                "\\pard\\fi-200\\li400\\sa40 \\bullet  Stampa gli elenchi degli archivi, il piano dei conti, "
                "i movimenti di un conto e i riepiloghi, con i totali di ogni {\\i gruppo}.\\par\n";
        break;
    case Grassetti:
        corpo = "\\b a\\b0 b";
        break;
    case SenzaSpazi:
        corpo = "x";
        break;
    case SoloParagrafi:
        corpo = "\\par";
        break;
    case UnCarattereARiga:  // an indent wider than the box, the largest size
        d += "\\li15000\\fs96 ";
        corpo = "W";
        break;
    }
    d.reserve(byte);
    while (d.size() + corpo.size() < byte) d += corpo;
    while (d.size() < byte - 1) d += ' ';
    d += '}';
    return d;
}

void perMB(benchmark::State &s, qint64 byte) {
    const double mb = double(byte) / (1 << 20);
    // Seconds per MB, shown with its prefix: "42m" is 42 ms per MB.
    s.counters["s_per_MB"] =
        benchmark::Counter(double(s.iterations()) * mb, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// From the file, as the button does, and laid out whole, as scrolling to the end would.
void BM_ArgomentoNelVisore(benchmark::State &s) {
    const qint64 byte = s.range(1);
    QTemporaryDir cartella;
    const QString nome = QStringLiteral("introduzione.rtf");
    if (QFile f(cartella.path() + "/" + nome);
        !f.open(QIODevice::WriteOnly) || f.write(documento(Forma(s.range(0)), byte)) != byte) {
        s.SkipWithError("topic not written");
        return;
    }
    aiuto a(cartella.path() + "/");
    a.show();
    QApplication::processEvents();
    for (auto _ : s) {
        a.caricaArgomento(nome);
        benchmark::DoNotOptimize(a.help->document()->documentLayout()->documentSize());
        if (a.help->toPlainText().startsWith(QStringLiteral("Argomento non disponibile"))) {
            s.SkipWithError("topic refused");
            break;
        }
    }
    perMB(s, byte);
}
BENCHMARK(BM_ArgomentoNelVisore)
    ->ArgsProduct({{Aiuto, Grassetti, SenzaSpazi, SoloParagrafi, UnCarattereARiga}, {4 * 1024, DimensioneMassimaArgomento}})
    ->ArgNames({"forma", "byte"})
    ->Unit(benchmark::kMillisecond);

// Into the viewer's box, past the bound. (A character a line is left out: a megabyte of it is
// taller than Qt can lay out, which is why the viewer refuses it.)
void BM_LettoreOltreIlLimite(benchmark::State &s) {
    const qint64 byte = s.range(1);
    const QByteArray rtf = documento(Forma(s.range(0)), byte);
    aiuto a(QStringLiteral("/nessuna/"));
    a.show();
    QApplication::processEvents();
    for (auto _ : s) {
        LeggiRtf(rtf, *a.help->document());
        benchmark::DoNotOptimize(a.help->document()->documentLayout()->documentSize());
    }
    perMB(s, byte);
}
BENCHMARK(BM_LettoreOltreIlLimite)
    ->ArgsProduct({{Aiuto, Grassetti, SenzaSpazi, SoloParagrafi}, {100 * 1024, 1 << 20}})
    ->ArgNames({"forma", "byte"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
