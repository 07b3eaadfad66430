// A copy of the program for the two-copies test: the program's own start-up over the program
// folder given (percent-encoded), its message boxes written to standard output ("box <text, percent-encoded>")
// and answered with their default button. It exits 1 when its start-up was refused, and
// otherwise prints "avviato" and runs until its standard input closes. Each line read is a
// command: "aggiungi CODICE" opens that account and appends a movement to it, then prints
// "esito 1" when it was saved, "esito 0" when not.
#include "main/programma.h"
#include "platform/core/cartellaprogramma.h"
#include "platform/core/filedati.h"
#include "platform/core/orologio.h"

#include <QApplication>
#include <QFile>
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
    DialoghiStampati avviso;
    // The folder comes percent-encoded, so that any bytes can name it.
    const QByteArray cartella = QByteArray::fromPercentEncoding(argv[1]);
    if (const QString motivo = corvalda::TestoCartellaNonLeggibile(cartella); !motivo.isEmpty()) {
        avviso.messaggio(motivo, corvalda::Stile::Avviso, QString());
        return 1;
    }
    corvalda::FileDati file;
    DialoghiStampati dialoghi;
    corvalda::OrologioSistema orologio;
    corvalda::Programma programma(QFile::decodeName(cartella), file, dialoghi, orologio);
    programma.avvia();
    if (programma.avvioRifiutato()) return 1;
    std::printf("avviato\n");
    std::fflush(stdout);
    QSocketNotifier ingresso(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray riga;
    QObject::connect(&ingresso, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) return app.quit();
        if (c != '\n') return void(riga += c);
        const QList<QByteArray> parole = riga.split(' ');
        riga.clear();
        if (parole.size() != 2 || parole[0] != "aggiungi") return;
        corvalda::Modulo &m = programma.m;
        const QString codice = QString::fromUtf8(parole[1]);
        bool fatto = m.CodiceContoAttivo == codice || m.ApriConto(codice);
        if (fatto) {
            corvalda::DatiMovimento mv;
            mv.Data = QStringLiteral("10/03/2024");
            mv.Causale = QStringLiteral("1");
            mv.Importo = 5;
            mv.DareAvere = QStringLiteral("A");
            mv.Chiuso = QStringLiteral("N");
            fatto = m.AggiungiMovimento(codice, mv);
        }
        std::printf("esito %d\n", fatto ? 1 : 0);
        std::fflush(stdout);
    });
    return app.exec();
}
