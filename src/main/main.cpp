#include "browser/brow.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "platform/core/filedati.h"
#include "platform/core/orologio.h"
#include "platform/gui/dialoghiqt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[]) {
    // The browser engine wants these before the application exists; keep it quiet and off the network.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-gpu --disable-background-networking --disable-component-update --no-first-run "
                "--disable-sync");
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

    // The browser window opens only when asked; its address comes from the command line or
    // from CORVALDA_INDIRIZZO, and is empty otherwise.
    QCommandLineParser riga;
    riga.setApplicationDescription(QStringLiteral("Corvalda: contabilità di conti correnti e di cassa."));
    riga.addHelpOption();
    const QCommandLineOption browser(QStringLiteral("browser"), QStringLiteral("Apre la finestra del browser all'avvio."));
    const QCommandLineOption indirizzo(QStringLiteral("indirizzo"),
                                       QStringLiteral("Indirizzo iniziale del browser (anche per \"Cerca\")."),
                                       QStringLiteral("indirizzo"));
    riga.addOption(browser);
    riga.addOption(indirizzo);
    riga.process(app);
    const QString indirizzoBrowser = riga.isSet(indirizzo) ? riga.value(indirizzo)
                                                            : qEnvironmentVariable("CORVALDA_INDIRIZZO");

    corvalda::FileDati file;
    corvalda::DialoghiQt dialoghi;
    corvalda::OrologioSistema orologio;
    corvalda::Programma programma(QCoreApplication::applicationDirPath(), file, dialoghi, orologio);
    corvalda::MDIForm1 &mdi = programma.avvia();
    // Another copy holds the data folder: this one has said so and ends, having written nothing.
    if (programma.avvioRifiutato()) return 1;
    dialoghi.impostaProprietario(&mdi);
    if (riga.isSet(browser)) corvalda::ApriBrowser(mdi, indirizzoBrowser);
    return app.exec();
}
