/*
 * A browser child window. The constructor builds a toolbar whose six actions all go through
 * pulsante by key, an address strip with an editable combo, a web view and a 5 ms timer. Every way
 * of navigating (the combo, Enter, a button or the start step) starts the timer and raises
 * caricamento_ before asking the view to load. The view's load signals lower the flag again. tic
 * polls the flag, keeping a busy caption while it is up, then putting the page title back and
 * stopping once it is down. ApriBrowser and the exported C function are the way in: construct,
 * frame, maximise, then caricamento.
 */
#include "browser/brow.h"

#include "archives/finestre.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/icone.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <type_traits>

namespace corvalda {

brow::brow(const QString &indirizzo, QWidget *padre) : QWidget(padre), configurato_(indirizzo) {
    setObjectName(QStringLiteral("brow"));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25));

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(twips(360), twips(360)));
    struct Voce {
        const char *chiave, *icona;
        QString suggerimento;
    };
    const Voce voci[] = {{"Back", "indietro", QStringLiteral("Indietro")},
                         {"Forward", "avanti", QStringLiteral("Avanti")},
                         {"Stop", "termina", QStringLiteral("Termina")},
                         {"Refresh", "aggiorna", QStringLiteral("Aggiorna")},
                         {"Home", "casa", QStringLiteral("Home page")},
                         {"Search", "cerca", QStringLiteral("Cerca")}};
    // Each action's key is both its text and its object name, and the lambda captures a copy, so
    // pulsante tells the buttons apart by that string alone.
    for (const Voce &v : voci) {
        const QString chiave = QString::fromLatin1(v.chiave);
        QAction *a = ToolBar->addAction(icona(QString::fromLatin1(v.icona)), chiave);
        a->setObjectName(chiave);
        a->setToolTip(v.suggerimento);
        connect(a, &QAction::triggered, this, [this, chiave] { pulsante(chiave); });
    }

    picAddress = new QFrame(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    lblAddress = new QLabel(QStringLiteral("&Indirizzo:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    posiziona(lblAddress, 45, 60, 3075, 255);
    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::NoInsert);  // the list holds the start address only
    // Keys reach the combo first, which hands them to its line edit behind any filter.
    cboAddress->installEventFilter(this);
    cboAddress->lineEdit()->installEventFilter(this);
    lblAddress->setBuddy(cboAddress);
    connect(cboAddress, &QComboBox::activated, this, [this] { vaiAllIndirizzo(); });

    brwWebBrowser = new QWebEngineView(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->move(twips(50), twips(1215));
    // loadStarted confirms a flag that naviga and pulsante have usually raised already, and it
    // also catches loads the page starts by itself, such as a followed link.
    connect(brwWebBrowser, &QWebEngineView::loadStarted, this, [this] { caricamento_ = true; });
    // The end of a download: the caption shows where the browser is.
    connect(brwWebBrowser, &QWebEngineView::loadFinished, this, [this] {
        caricamento_ = false;
        setWindowTitle(nomeLocazione());
    });
    // A title arriving mid-load is left to loadFinished or tic, so the busy caption is not
    // replaced early.
    connect(brwWebBrowser, &QWebEngineView::titleChanged, this, [this] {
        if (!caricamento_) setWindowTitle(nomeLocazione());
    });

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    // At 5 ms the caption follows the load flag almost at once; the timer runs only from a
    // navigation to the first tick that finds the flag down.
    timTimer->setInterval(5);
    connect(timTimer, &QTimer::timeout, this, &brow::tic);
}

void brow::caricamento() {
    show();
    ToolBar->update();
    adatta();
    StartingAddress = configurato_;
    // adatta has already given the combo its width; only its top is set here, twips(15) below the
    // bottom of the label placed in the constructor.
    cboAddress->move(twips(50), lblAddress->y() + lblAddress->height() + twips(15));
    // With no configured address the window opens blank: no list entry, no timer, no load.
    if (!StartingAddress.isEmpty()) {
        cboAddress->setEditText(StartingAddress);
        cboAddress->addItem(StartingAddress);
        timTimer->start();
        naviga(StartingAddress);
    }
}

void brow::vaiAllIndirizzo() {
    timTimer->start();
    naviga(cboAddress->currentText());
}

void brow::naviga(const QString &testo) {
    // A text that names no address goes nowhere, and nothing is said.
    const QUrl url = QUrl::fromUserInput(testo.trimmed(), QDir::currentPath());
    // Returning before the flag is raised leaves the timer, already started by the caller, to find
    // nothing loading and stop on its next tick.
    if (!url.isValid() || url.isEmpty()) return;
    // Raised here rather than left to loadStarted, which arrives later; otherwise the first tick
    // could find the flag down and stop the timer before the load begins.
    caricamento_ = true;
    brwWebBrowser->load(url);
}

void brow::pulsante(const QString &chiave) {
    // Started for every key, Stop included, which stops it again below.
    timTimer->start();
    QWebEngineHistory *storia = brwWebBrowser->history();
    if (chiave == QLatin1String("Back")) {
        // Back, Forward and Refresh do nothing when there is no page to move to or reload; the
        // timer then stops on its next tick.
        if (storia->canGoBack()) {
            caricamento_ = true;
            brwWebBrowser->back();
        }
    } else if (chiave == QLatin1String("Forward")) {
        if (storia->canGoForward()) {
            caricamento_ = true;
            brwWebBrowser->forward();
        }
    } else if (chiave == QLatin1String("Refresh")) {
        if (!brwWebBrowser->url().isEmpty()) {
            caricamento_ = true;
            brwWebBrowser->reload();
        }
    } else if (chiave == QLatin1String("Home") || chiave == QLatin1String("Search")) {
        // There is no system home page here: both go to the configured address.
        naviga(configurato_);
    } else if (chiave == QLatin1String("Stop")) {
        // Timer, flag and caption are all settled here at once, instead of waiting for the view's
        // signals.
        timTimer->stop();
        brwWebBrowser->stop();
        caricamento_ = false;
        setWindowTitle(nomeLocazione());
    }
}

void brow::tic() {
    // For a page that takes two seconds, this branch rewrites the busy caption every 5 ms until
    // loadFinished clears the flag; the next tick then stops the timer.
    if (occupato()) {
        setWindowTitle(QStringLiteral("Operazione in corso..."));
        return;
    }
    timTimer->stop();
    setWindowTitle(nomeLocazione());
}

QString brow::nomeLocazione() const {
    return brwWebBrowser->url().isEmpty() ? QString() : brwWebBrowser->title();
}

bool brow::eventFilter(QObject *o, QEvent *e) {
    // Both the combo and its line edit are watched, since either may get the key first; all other
    // keys pass on.
    if ((o == cboAddress || o == cboAddress->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            vaiAllIndirizzo();
            // Returning true keeps the combo from also handling the same Enter.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void brow::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    adatta();
}

void brow::adatta() {
    // The toolbar and the address strip are docked at the top: they follow the width.
    ToolBar->setGeometry(0, 0, width(), twips(540));
    picAddress->setGeometry(0, twips(540), width(), twips(675));
    // Each size that would come out below zero is left as it was.
    const int larghezza = width() - twips(100);
    // The view starts at twips(1215), the toolbar's twips(540) plus the strip's twips(675), so its
    // height is what lies below the strip less a margin of twips(100).
    const int altezza = height() - (picAddress->y() + picAddress->height()) - twips(100);
    if (larghezza >= 0) cboAddress->resize(larghezza, cboAddress->height());
    if (larghezza >= 0) brwWebBrowser->resize(larghezza, brwWebBrowser->height());
    if (altezza >= 0) brwWebBrowser->resize(brwWebBrowser->width(), altezza);
}

brow *ApriBrowser(VistaPrincipale &principale, const QString &indirizzo) {
    // Created without a parent and handed to aggiungiFiglia; WA_DeleteOnClose makes closing the
    // window delete it.
    auto *b = new brow(indirizzo);
    b->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *cornice = principale.aggiungiFiglia(b);
    cornice->setWindowIcon(QIcon(QStringLiteral(":/corvalda.png")));
    // The size it takes when the user restores it from maximised.
    cornice->resize(cornice->mdiArea()->size() * 3 / 4);
    // Maximised after the resize, so an 800 by 600 area leaves a 600 by 450 size to restore to.
    cornice->showMaximized();
    // The load step runs once the frame is maximised, so the adatta call inside it lays out to the
    // final size.
    b->caricamento();
    return b;
}

}  // namespace corvalda

// The unmangled, exported entry that the program looks up by SimboloApriBrowser after loading this
// library.
extern "C" Q_DECL_EXPORT void corvalda_apri_browser(corvalda::VistaPrincipale &principale,
                                                        const QString &indirizzo) {
    corvalda::ApriBrowser(principale, indirizzo);
}
// The build fails if this function's signature drifts from FunzioneApriBrowser, the pointer type
// declared for it.
static_assert(std::is_same_v<decltype(&corvalda_apri_browser), corvalda::FunzioneApriBrowser>);
