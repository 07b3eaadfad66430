#pragma once
// The browser window: a child of the main window with a toolbar of six buttons, an
// address box whose list holds only the start address, and the page view. A busy timer
// shows "Operazione in corso..." in the caption while a page loads, then the page's title.
// No window of the program opens it: the start-up does when asked on the command line.
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QTimer;
class QToolBar;
class QWebEngineView;

namespace corvalda {

class VistaPrincipale;

class brow : public QWidget {
    Q_OBJECT
public:
    // `indirizzo` is the configured address: where the window starts, and where "Search" goes.
    explicit brow(const QString &indirizzo, QWidget *padre = nullptr);

    // The load step; the window is already shown.
    void caricamento();
    // A toolbar button by its key: "Back", "Forward", "Stop", "Refresh", "Home", "Search".
    void pulsante(const QString &chiave);
    // Navigates to the text of the address box, as a line chosen or Enter does.
    void vaiAllIndirizzo();
    // True while a page loads.
    bool occupato() const { return caricamento_; }

    QString StartingAddress;
    QToolBar *ToolBar = nullptr;
    QFrame *picAddress = nullptr;
    QLabel *lblAddress = nullptr;
    QComboBox *cboAddress = nullptr;
    QWebEngineView *brwWebBrowser = nullptr;
    QTimer *timTimer = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void adatta();
    void naviga(const QString &testo);
    void tic();
    QString nomeLocazione() const;
    QString configurato_;
    bool caricamento_ = false;
};

// Opens the window inside the main window, maximised, and runs its load step.
brow *ApriBrowser(VistaPrincipale &principale, const QString &indirizzo);

// The program loads this code as a library of its own, only when the browser is asked for,
// and reaches ApriBrowser through this one name.
inline constexpr char SimboloApriBrowser[] = "corvalda_apri_browser";
using FunzioneApriBrowser = void (*)(VistaPrincipale &principale, const QString &indirizzo);

}  // namespace corvalda
