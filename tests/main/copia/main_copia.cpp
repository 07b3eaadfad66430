// A copy of the program for the two-copies test: the program's own start-up over the program
// folder given, its message boxes written to standard output ("box <text, percent-encoded>")
// and answered with their default button. It exits 1 when its start-up was refused, and
// otherwise prints "avviato" and runs until its standard input closes.
#include "main/programma.h"
#include "platform/core/filedati.h"
#include "platform/core/orologio.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

class DialoghiStampati : public corvalda::Dialoghi {
public:
    int messaggio(const QString &testo, int stile, const QString &) override {
        std::printf("box %s\n", testo.toUtf8().toPercentEncoding().constData());
        std::fflush(stdout);
        return corvalda::rispostaPredefinita(stile);
    }
    void beep() override {}
};

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    corvalda::FileDati file;
    DialoghiStampati dialoghi;
    corvalda::OrologioSistema orologio;
    corvalda::Programma programma(QString::fromLocal8Bit(argv[1]), file, dialoghi, orologio);
    programma.avvia();
    if (programma.avvioRifiutato()) return 1;
    std::printf("avviato\n");
    std::fflush(stdout);
    QSocketNotifier ingresso(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&ingresso, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) app.quit();
    });
    return app.exec();
}
