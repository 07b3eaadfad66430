#include "browser/brow.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "platform/core/cartellaprogramma.h"
#include "platform/core/filedati.h"
#include "platform/core/orologio.h"
#include "platform/gui/dialoghiqt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace {

// The browser window opens only when asked; its address comes from the command line or
// from CORVALDA_INDIRIZZO, and is empty otherwise.
struct Riga {
    QCommandLineParser parser;
    const QCommandLineOption browser{QStringLiteral("browser"),
                                     QStringLiteral("Apre la finestra del browser all'avvio.")};
    const QCommandLineOption indirizzo{QStringLiteral("indirizzo"),
                                       QStringLiteral("Indirizzo iniziale del browser (anche per \"Cerca\")."),
                                       QStringLiteral("indirizzo")};
    Riga() {
        parser.setApplicationDescription(QStringLiteral("Corvalda: contabilità di conti correnti e di cassa."));
        parser.addHelpOption();
        parser.addOption(browser);
        parser.addOption(indirizzo);
    }
};

// Read before the application exists, which the web engine must be set up ahead of. Errors
// are left to the full reading that follows.
bool browserChiesto(int argc, char **argv) {
    QStringList argomenti;
    for (int i = 0; i < argc; ++i) argomenti << QString::fromLocal8Bit(argv[i]);
    Riga riga;
    riga.parser.parse(argomenti);
    return riga.parser.isSet(riga.browser);
}

// The browser's code lives in a library beside the executable and is loaded only now, so a
// start without it never maps the web engine. Without that library the program runs on.
void apriBrowser(corvalda::MDIForm1 &mdi, const QString &indirizzo) {
    const QString percorso = QCoreApplication::applicationDirPath() + QStringLiteral("/" CORVALDA_LIBRERIA_BROWSER);
    QLibrary libreria(percorso);
    // Every symbol now: a library that does not fit this program fails here, not at a click.
    libreria.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    QString perche;
    corvalda::FunzioneApriBrowser apri = nullptr;
    if (!QFileInfo(percorso).isFile())
        perche = QStringLiteral("manca il file %1").arg(percorso);
    else if (!libreria.load())
        perche = libreria.errorString();
    else if (!(apri = reinterpret_cast<corvalda::FunzioneApriBrowser>(libreria.resolve(corvalda::SimboloApriBrowser))))
        perche = QStringLiteral("%1 non offre %2").arg(percorso, QLatin1String(corvalda::SimboloApriBrowser));
    if (!apri) {
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("corvalda: il browser non si può aprire (%1); il programma continua senza.")
                         .arg(perche)
                         .toLocal8Bit()
                         .constData());
        return;
    }
    apri(mdi, indirizzo);
}

}  // namespace

int main(int argc, char *argv[]) {
    const bool conBrowser = browserChiesto(argc, argv);
    if (conBrowser) {
        // The web engine wants these before the application exists; keep it quiet and off the network.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                    "--disable-gpu --disable-background-networking --disable-component-update --no-first-run "
                    "--disable-sync");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvalda"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/corvalda.png")));
    // The windows were designed in MS Sans Serif; Liberation Sans keeps their captions inside their places.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    // The standard buttons speak Italian like the rest of the program.
    QTranslator traduzione;
    if (traduzione.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzione);

    Riga riga;
    riga.parser.process(app);
    const QString indirizzoBrowser = riga.parser.isSet(riga.indirizzo) ? riga.parser.value(riga.indirizzo)
                                                                       : qEnvironmentVariable("CORVALDA_INDIRIZZO");

    corvalda::FileDati file;
    corvalda::DialoghiQt dialoghi;
    corvalda::OrologioSistema orologio;
    // A folder whose name is not text cannot be reached through the program's paths: said, and
    // nothing is read or written.
    if (const QString motivo = corvalda::TestoCartellaNonLeggibile(corvalda::CartellaEseguibile()); !motivo.isEmpty()) {
        dialoghi.messaggio(motivo, corvalda::Stile::Avviso);
        return 1;
    }
    corvalda::Programma programma(QCoreApplication::applicationDirPath(), file, dialoghi, orologio);
    corvalda::MDIForm1 &mdi = programma.avvia();
    // Another copy holds the data folder: this one has said so and ends, having written nothing.
    if (programma.avvioRifiutato()) return 1;
    dialoghi.impostaProprietario(&mdi);
    if (conBrowser && riga.parser.isSet(riga.browser)) apriBrowser(mdi, indirizzoBrowser);
    return app.exec();
}
