/*
 * Main window of the program: a top panel with the account selector, a letter bar, balances and
 * tool buttons, an MDI area for child windows, a bottom line naming the data folder, and the
 * menus. Nearly every action is forwarded to Programma through p_, whose Modulo m holds the
 * folder, accounts and dialogs. Keyboard moves between the panel and the child windows come from
 * shortcuts, and a filter on each child frame restores focus a turn after one is hidden or
 * destroyed. caricamento must run once after construction to lock the data folder, show the window
 * and fill the lists; termina is guarded so that closing never runs twice.
 */
#include "main/mdiform1.h"

#include "main/form5.h"
#include "archives/conti.h"
#include "archives/errorifile.h"
#include "main/programma.h"
#include "maintenance/archivio.h"
#include "maintenance/copie.h"
#include "maintenance/windows/form18.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/sceltacartellaqt.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/liste.h"
#include "platform/gui/pulsanti.h"
#include "platform/gui/stampanteqt.h"
#include "platform/gui/tasti.h"
#include "reports/windows/form21.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace corvalda {

namespace {
constexpr uint32_t Nero = 0x000000, Blu = 0x800000, Rosso = 0x0000FF, Azzurro = 0xC00000;
constexpr int AltezzaEtichetta = 255;
// The letters of the bar, one a label; J stands with K, W with X and Y.
const QString LettereBarra = QStringLiteral("ABCDEFGHIJLMNOPQRSTUVWZ");
// The labels of the bar that are not a single letter, by their index.
namespace Barra {
// Indices into Label1; each also indexes LettereBarra except Tutti, which is one past its last
// letter and is never passed to LettereBarra.at.
constexpr int JK = 9, WXY = 21, Z = 22, Tutti = 23;
}

// What "Imposta Stampante" chooses: the printer, where it prints, the page, the copies, colour and sides.
void copiaScelte(const QPrinter &da, QPrinter &a) {
    a.setPrinterName(da.printerName());
    a.setOutputFormat(da.outputFormat());
    a.setOutputFileName(da.outputFileName());
    a.setPageLayout(da.pageLayout());
    a.setCopyCount(da.copyCount());
    a.setColorMode(da.colorMode());
    a.setDuplex(da.duplex());
}
}  // namespace

MDIForm1::MDIForm1(Programma &p) : p_(p) {
    setObjectName(QStringLiteral("MDIForm1"));
    ImpostaCornice(this, Qt::Window, CorniceComune);
    setWindowTitle(TitoloProgramma);
    // Every widget exists from here on; nothing is filled until caricamento.
    costruisci();
}

MDIForm1::~MDIForm1() {
    // The child windows go with the area: no activation may reach a window half taken down.
    disconnect(area, nullptr, this, nullptr);
    // aggiungiFiglia put this filter and a destroyed connection on each frame; left in place, the
    // frames' teardown would call back into a window being destroyed.
    for (QMdiSubWindow *w : area->subWindowList()) {
        disconnect(w, nullptr, this, nullptr);
        w->removeEventFilter(this);
    }
}

// With width 0 the label is only moved, keeping its natural size; callers then call adjustSize
// once the text is known. Vertical centring is always added to the alignment given.
QLabel *MDIForm1::etichetta(QWidget *padre, const QString &nome, const QString &testo, int left, int top, int width,
                            Qt::Alignment allineamento, uint32_t colore, bool grassetto, double punti) {
    auto *l = new QLabel(testo, padre);
    l->setObjectName(nome);
    l->setFont(carattere(QStringLiteral("MS Sans Serif"), punti, grassetto));
    l->setAlignment(allineamento | Qt::AlignVCenter);
    colori(l, coloreBGR(colore));
    if (width > 0)
        posiziona(l, left, top, width, AltezzaEtichetta);
    else
        l->move(twips(left), twips(top));
    return l;
}

void MDIForm1::costruisci() {
    auto *centro = new QWidget(this);
    auto *v = new QVBoxLayout(centro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel3D1 = new QFrame(centro);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setFixedHeight(twips(1335));
    Panel3D1->setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25));

    const auto destra = Qt::AlignRight, centrato = Qt::AlignHCenter, sinistra = Qt::AlignLeft;
    etichetta(Panel3D1, QStringLiteral("Label5"), QStringLiteral("conto "), 4920, 60, 615, destra, Nero);
    Combo1 = new QComboBox(Panel3D1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(carattere(QStringLiteral("Courier New"), 9.75));
    // Only position and width come from twips; the height is the combo's own.
    Combo1->setGeometry(twips(5520), twips(30), twips(6375), Combo1->sizeHint().height());
    Combo1->setMaxVisibleItems(20);

    etichetta(Panel3D1, QStringLiteral("Label7"), QStringLiteral("oggi"), 660, 640, 495, centrato, Blu, false);
    // Width 0: its size is set by adjustSize in caricamento, once the date is written.
    DataOdierna = etichetta(Panel3D1, QStringLiteral("DataOdierna"), QString(), 855, 880, 0, centrato, Blu, true, 9.75);
    etichetta(Panel3D1, QStringLiteral("Label3"), QStringLiteral("Gruppo: "), 2040, 720, 1065, destra, Blu);
    Label10 = etichetta(Panel3D1, QStringLiteral("Label10"), QString(), 3120, 720, 1695, sinistra, Rosso);
    etichetta(Panel3D1, QStringLiteral("Label6"), QStringLiteral("Categoria: "), 2040, 960, 1065, destra, Blu);
    TipoConto = etichetta(Panel3D1, QStringLiteral("TipoConto"), QString(), 3120, 960, 1695, sinistra, Rosso);

    VisuDati = new QCheckBox(QStringLiteral("Vedi dati conto"), Panel3D1);
    VisuDati->setObjectName(QStringLiteral("VisuDati"));
    VisuDati->setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(VisuDati, Qt::black, coloreBGR(0xE0E0E0));
    posiziona(VisuDati, 5520, 960, 1455, AltezzaEtichetta);
    // Never narrower than the 1455 twips given, but widened to the bold caption's natural width so
    // it is not clipped.
    VisuDati->resize(std::max(VisuDati->width(), VisuDati->sizeHint().width()), VisuDati->height());

    etichetta(Panel3D1, QStringLiteral("Label4"), QStringLiteral("Saldo al: "), 6120, 645, 855, destra, Blu);
    UltimaData = etichetta(Panel3D1, QStringLiteral("UltimaData"), QString(), 7080, 645, 1095, sinistra, Blu);
    // saldi is filled at indices 1, 2, 4 and 5; impostaSaldo accepts 1 to 5 and skips a null
    // entry.
    saldi[4] = etichetta(Panel3D1, QStringLiteral("saldi4"), QString(), 8280, 645, 1095, destra, Blu);
    etichetta(Panel3D1, QStringLiteral("Label2"), QStringLiteral("Saldo oggi:"), 9420, 645, 1155, destra, Blu);
    saldi[1] = etichetta(Panel3D1, QStringLiteral("saldi1"), QString(), 10560, 645, 1335, destra, Rosso);
    auto *fido = etichetta(Panel3D1, QStringLiteral("Label8"), QStringLiteral("Fido: "), 7620, 960, 0, destra, Blu);
    fido->adjustSize();
    saldi[2] = etichetta(Panel3D1, QStringLiteral("saldi2"), QString(), 8160, 960, 1215, destra, Azzurro);
    auto *disp = etichetta(Panel3D1, QStringLiteral("Label9"), QStringLiteral("Disponib.:"), 9705, 990, 0, destra, Blu);
    disp->adjustSize();
    saldi[5] = etichetta(Panel3D1, QStringLiteral("saldi5"), QString(), 10560, 960, 1335, destra, Azzurro);

    area = new QMdiArea(centro);
    area->setObjectName(QStringLiteral("area"));
    area->setBackground(Qt::white);

    PannelloBasso = new QFrame(centro);
    PannelloBasso->setObjectName(QStringLiteral("PannelloBasso"));
    PannelloBasso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PannelloBasso->setFixedHeight(twips(300));
    // Shows the data folder; its size is set again by adjustSize each time mostraConti writes it.
    Perc = new QLabel(PannelloBasso);
    Perc->setObjectName(QStringLiteral("Perc"));
    Perc->setFont(carattere(QStringLiteral("Arial"), 8.25, true));
    colori(Perc, coloreBGR(Blu));
    Perc->move(twips(120), twips(45));

    // After the panel's labels and the area exist: the buttons connect to Combo1 and to the area.
    costruisciPulsanti();
    costruisciBarraLettere();
    costruisciTastiFinestre();
    // The panel's free area and the balance captions only beep.
    // Other labels keep their clicks to themselves, as they would in the panel they stand on.
    Panel3D1->installEventFilter(this);
    for (QLabel *l : Panel3D1->findChildren<QLabel *>()) l->installEventFilter(this);

    v->addWidget(Panel3D1);
    // The panels have fixed heights; the stretch gives all the remaining height to the area.
    v->addWidget(area, 1);
    v->addWidget(PannelloBasso);
    setCentralWidget(centro);
    costruisciMenu();
}

// Buttons 600 twips apart along the top edge of the panel.
void MDIForm1::costruisciPulsanti() {
    // Side by side from the left; those out of the Tab path answer the mouse only.
    per = pulsante3D(Panel3D1, "per", QStringLiteral("cambia percorso archivi"), "cartella", 0, 0);
    Command3D4 = pulsante3D(Panel3D1, "Command3D4", QStringLiteral(" Causali "), "causali", 600, 0, Qt::ClickFocus);
    Gruppi = pulsante3D(Panel3D1, "Gruppi", QStringLiteral("gruppi"), "gruppi", 1200, 0);
    tipi = pulsante3D(Panel3D1, "tipi", QStringLiteral("categorie"), "categorie", 1800, 0);
    Vista = pulsante3D(Panel3D1, "Vista", QStringLiteral("conti"), "conti", 2400, 0, Qt::ClickFocus);
    totMov = pulsante3D(Panel3D1, "totMov", QStringLiteral("Totale movimenti"), "totale", 3000, 0);
    PulStampe = pulsante3D(Panel3D1, "PulStampe", QStringLiteral(" Stampe "), "stampa", 3600, 0, Qt::ClickFocus);
    Command3D8 = pulsante3D(Panel3D1, "Command3D8", QStringLiteral("Esci"), "esci", 4200, 0);
    // activated comes only from the user, so the programmatic changes of the current line
    // elsewhere in this class never open an account.
    connect(Combo1, &QComboBox::activated, this, [this](int i) { p_.sceltaSelettore(Combo1->itemText(i)); });
    // Also forwarded when the signal carries a null window, as when no child window is active.
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) { p_.figliaAttivata(w); });
    connect(per, &QToolButton::clicked, this, &MDIForm1::PercorsoArchivi);
    connect(Command3D4, &QToolButton::clicked, this, &MDIForm1::GestioneCausali);
    connect(Gruppi, &QToolButton::clicked, this, &MDIForm1::GestioneGruppi);
    connect(tipi, &QToolButton::clicked, this, &MDIForm1::GestioneCategorie);
    connect(Vista, &QToolButton::clicked, this, &MDIForm1::GestioneConto);
    connect(totMov, &QToolButton::clicked, this, [this] { p_.apriInterrogazione(); });
    connect(PulStampe, &QToolButton::clicked, this, &MDIForm1::StampaArchivi);
    connect(Command3D8, &QToolButton::clicked, this, [this] { Esci(); });
    // Escape is each child window's own; one that no child window used does nothing here.
    EscapeComeUscita(this, [this] {
        // With the focus in the area, Escape belongs to the child window; elsewhere it goes
        // through the exit button, with the same confirmation as a click.
        if (!area->isAncestorOf(QApplication::focusWidget())) Command3D8->click();
    });
}

void MDIForm1::costruisciTastiFinestre() {
    // One shortcut per action, carrying both of its key sequences.
    auto tasti = [this](std::initializer_list<QKeySequence> sequenze, auto azione) {
        auto *s = new QShortcut(this);
        s->setKeys(QList<QKeySequence>(sequenze));
        connect(s, &QShortcut::activated, this, azione);
    };
    tasti({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)}, [this] { figliaVicina(1); });
    tasti({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)},
          [this] { figliaVicina(-1); });
    // Shift+F6 does the same as F6: with two regions, either direction leads to the other one.
    tasti({QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}, [this] { cambiaRiquadro(); });
}

QList<QMdiSubWindow *> MDIForm1::figlieUsabili() const {
    QList<QMdiSubWindow *> figlie;
    // Creation order gives a cycle that does not shift as windows are activated; hidden or
    // disabled frames are left out.
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && w->isEnabled()) figlie << w;
    return figlie;
}

void MDIForm1::figliaVicina(int passo) {
    const QList<QMdiSubWindow *> figlie = figlieUsabili();
    if (figlie.isEmpty()) return;
    const int n = int(figlie.size());
    // An active window that is not usable counts as not found, and the cycle starts from the
    // first.
    int i = int(figlie.indexOf(area->activeSubWindow()));
    if (i < 0)
        i = 0;
    else if (area->isAncestorOf(QApplication::focusWidget()))
        i = (i + passo + n) % n;
    entraNellaFiglia(figlie[i]);
}

void MDIForm1::cambiaRiquadro() {
    if (!area->isAncestorOf(QApplication::focusWidget())) {
        QMdiSubWindow *w = area->activeSubWindow();
        const QList<QMdiSubWindow *> figlie = figlieUsabili();
        // The active window is not usable: the most recently created usable one instead.
        if (!figlie.contains(w)) w = figlie.isEmpty() ? nullptr : figlie.last();
        // With no child window the keys stay in the top panel.
        if (w) return entraNellaFiglia(w);
    }
    // The panel's last focused child, so returning from the area lands where the user left the
    // panel.
    QWidget *dove = Panel3D1->focusWidget();
    if (!dove || !dove->isVisible() || !dove->isEnabled()) dove = Combo1;
    dove->setFocus(Qt::ShortcutFocusReason);
}

void MDIForm1::entraNellaFiglia(QMdiSubWindow *w) {
    area->setActiveSubWindow(w);
    QWidget *contenuto = w->widget();
    QWidget *dove = contenuto ? contenuto->focusWidget() : nullptr;
    if (!dove || !dove->isVisible() || !dove->isEnabled()) {
        // Never used yet: its first stop of the Tab key.
        dove = nullptr;
        // Walks the application's focus chain from the content onward and stops when it wraps back
        // to the content; only its descendants that take Tab, are visible and are enabled qualify.
        for (QWidget *c = contenuto ? contenuto->nextInFocusChain() : nullptr; c && c != contenuto; c = c->nextInFocusChain())
            if (contenuto->isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled()) {
                dove = c;
                break;
            }
    }
    // Back into the window, as when it is activated: no field counts it as a visit.
    if (dove) dove->setFocus(Qt::ActiveWindowFocusReason);
}

void MDIForm1::costruisciBarraLettere() {
    for (int i = 0; i < int(Label1.size()); ++i) {
        int left, width = 255;
        QString testo;
        if (i <= 8) {
            left = 5520 + 240 * i;
            testo = LettereBarra.at(i);
        } else if (i == Barra::JK) {
            left = 7680, width = 375, testo = QStringLiteral("JK");
        } else if (i <= 20) {
            left = 8040 + 240 * (i - 10);
            testo = LettereBarra.at(i);
        } else if (i == Barra::WXY) {
            left = 10680, width = 495, testo = QStringLiteral("WXY");
        } else if (i == Barra::Z) {
            left = 11160, testo = QStringLiteral("Z");
        } else {
            left = 11400, width = 495, testo = QStringLiteral("Tutti");
        }
        auto *l = new QLabel(testo, Panel3D1);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setLineWidth(1);
        if (i == Barra::Tutti)
            colori(l, coloreBGR(0x00FF00), coloreBGR(0xC00000));
        else
            colori(l, coloreBGR(Blu), coloreBGR(0xFFFFFF));
        // All on one row 360 twips from the top, 225 twips tall.
        posiziona(l, left, 360, width, 225);
        Label1[i] = l;
    }
}

void MDIForm1::costruisciMenu() {
    QMenuBar *barra = menuBar();
    // Each item with what it does.
    auto voce = [this](QMenu *menu, QAction *&a, const char *nome, const QString &testo, auto azione) {
        a = menu->addAction(testo);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, azione);
        return a;
    };
    File = barra->addMenu(QStringLiteral("&File"));
    File->setObjectName(QStringLiteral("File"));
    voce(File, parc, "parc", QStringLiteral("Percorso archivi"), &MDIForm1::PercorsoArchivi);
    voce(File, Close, "Close", QStringLiteral("Chiudi"), [this] { p_.m.ChiudiConto(); });
    voce(File, ImpStam, "ImpStam", QStringLiteral("Imposta Stampante"), [this] { ImpostaStampante(); });
    voce(File, Causali, "Causali", QStringLiteral("Stampa Archivi"), &MDIForm1::StampaArchivi);
    voce(File, Stampe, "Stampe", QStringLiteral("&Stampa Movimenti"), &MDIForm1::StampaMovimenti);
    voce(File, TM, "TM", QStringLiteral("Totale Movimenti"), [this] { p_.apriInterrogazione(); });
    voce(File, TotConti, "TotConti", QStringLiteral("Totale conti"), [this] { p_.apriRiepilogo(); });
    File->addSeparator();
    voce(File, esci, "esci", QStringLiteral("Esci"), [this] { Esci(); });
    Stampe->setEnabled(false);

    Arch = barra->addMenu(QStringLiteral("Archivi"));
    Arch->setObjectName(QStringLiteral("Arch"));
    voce(Arch, GestCau, "GestCau", QStringLiteral("Gestione Causali"), &MDIForm1::GestioneCausali);
    voce(Arch, gr, "gr", QStringLiteral("Gestione gruppi"), &MDIForm1::GestioneGruppi);
    voce(Arch, GesTipi, "GesTipi", QStringLiteral("Gestione Categorie"), &MDIForm1::GestioneCategorie);
    voce(Arch, NuovoConto, "NuovoConto", QStringLiteral("&Gestione Conto"), &MDIForm1::GestioneConto);

    Manut = barra->addMenu(QStringLiteral("&Manutenzione"));
    Manut->setObjectName(QStringLiteral("Manut"));
    voce(Manut, AnnualeSimulata, "AnnualeSimulata", QStringLiteral("Chiusura periodica"), [this] { p_.apriChiusura(); });
    voce(Manut, ra, "ra", QStringLiteral("Riordina archivio"), &MDIForm1::RiordinaArchivioConto);
    voce(Manut, riprchiu, "riprchiu", QStringLiteral("Ripristina chiusura preccedente"), [this] { p_.ripristinaChiusura(); });
    voce(Manut, Sicur, "Sicur", QStringLiteral("Esegui copie di sicurezza"), [this] { CopieDiSicurezza(ModoCopie::Backup); });
    voce(Manut, RiprCopie, "RiprCopie", QStringLiteral("Ripristina copie"), [this] { CopieDiSicurezza(ModoCopie::Ripristino); });
    Manut->addSeparator();
    voce(Manut, CancMov, "CancMov", QStringLiteral("Cancella movimenti"), &MDIForm1::CancellaMovimentiConto);
    // The whole Manutenzione menu starts disabled; abilitaManutenzione turns it on and off.
    Manut->menuAction()->setEnabled(false);

    FN = barra->addMenu(QStringLiteral("Finestra"));
    FN->setObjectName(QStringLiteral("FN"));
    voce(FN, SV, "SV", QStringLiteral("Sovrapponi"), [this] { Arrange(0); });
    voce(FN, Aor, "Aor", QStringLiteral("Affianca orizzontalmente"), [this] { Arrange(1); });
    voce(FN, AFFVer, "AFFVer", QStringLiteral("Affianca verticalmente"), [this] { Arrange(2); });
    voce(FN, rdico, "rdico", QStringLiteral("Disponi icone"), [this] { Arrange(3); });

    // An action placed straight on the bar, with no menu behind it.
    help = barra->addAction(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("help"));
    connect(help, &QAction::triggered, this, [this] { p_.mostraAiuto(); });
}

bool MDIForm1::Esci() {
    // Any answer but Ok leaves the program running and returns false.
    if (p_.m.dialoghi.messaggio(QStringLiteral("Sei Sicuro di Voler Uscire?"), Stile::ChiediConferma, QStringLiteral("AVVERTIMENTO!")) !=
        Risposta::Ok)
        return false;
    termina();
    return true;
}

void MDIForm1::termina() {
    // close() below reaches closeEvent, which calls this again; the flag makes the second call do
    // nothing.
    if (terminando_) return;
    terminando_ = true;
    // Every change is already on file: nothing to save, every window closes.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this) w->close();
    close();
    // Emitted after every window is closed and before the event loop is asked to end.
    emit programmaTerminato();
    QCoreApplication::quit();
}

void MDIForm1::closeEvent(QCloseEvent *e) {
    // Always accepted: a close from the window frame ends the program through termina without the
    // question that Esci asks.
    e->accept();
    if (!terminando_) termina();
}

void MDIForm1::ImpostaStampante(QWidget *padre) {
    // The set-up lists the printers and finds the default one with no bound on the wait: a print
    // system that does not answer is found out first.
    if (const QString motivo = StampanteQt::motivoServizioMuto(); !motivo.isEmpty()) {
        p_.m.dialoghi.messaggio(motivo + QStringLiteral(": non è possibile impostare la stampante."),
                                Stile::Esclamativo, QStringLiteral("Imposta Stampante"));
        return;
    }
    // Edits go to prova only, so a cancelled dialog leaves the program's printer as it was.
    QPrinter &attuale = p_.stampante();
    QPrinter prova(QPrinter::HighResolution);
    copiaScelte(attuale, prova);
    // A dialogoStampante set beforehand replaces the print dialog; otherwise one is shown,
    // parented to padre when given.
    const bool confermato = dialogoStampante ? dialogoStampante(prova) : [&] {
        QPrintDialog d(&prova, padre ? padre : this);
        d.setWindowTitle(QStringLiteral("Imposta Stampante"));
        d.setOption(QAbstractPrintDialog::PrintToFile, true);
        // Selection, page range and current page are removed because nothing is printed from here.
        d.setOptions(d.options() & ~(QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintPageRange |
                                     QAbstractPrintDialog::PrintCurrentPage));
        // The dialog only chooses the printer: nothing is printed when it is confirmed.
        if (auto *pulsanti = d.findChild<QDialogButtonBox *>())
            if (QPushButton *ok = pulsanti->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
        return d.exec() == QDialog::Accepted;
    }();
    if (!confermato) return;
    copiaScelte(prova, attuale);
    // Records that the user chose a printer, besides the settings copied.
    p_.stampanteScelta = true;
}

void MDIForm1::Arrange(int codice) {
    // 0 cascades, 3 lines up the minimized windows, 1 stacks the others one above the other; any
    // other code lays them side by side.
    switch (codice) {
    case 0: area->cascadeSubWindows(); return;
    case 3: {
        // Minimized windows in a row along the bottom edge.
        int x = 0;
        for (QMdiSubWindow *w : area->subWindowList()) {
            if (!w->isMinimized()) continue;
            // Each bottom edge on the bottom of the viewport; the row does not wrap when it grows
            // wider than the area.
            w->move(x, area->viewport()->height() - w->height());
            x += w->width();
        }
        return;
    }
    default: {
        QList<QMdiSubWindow *> finestre;
        for (QMdiSubWindow *w : area->subWindowList())
            if (w->isVisible() && !w->isMinimized()) finestre << w;
        if (finestre.isEmpty()) return;
        const QSize a = area->viewport()->size();
        const int n = int(finestre.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow *w = finestre[i];
            // A maximized window would keep the whole area, so it is restored first.
            if (w->isMaximized()) w->showNormal();
            if (codice == 1)  // one above the other, each the full width
                w->setGeometry(0, i * a.height() / n, a.width(), a.height() / n);
            else  // side by side, each the full height
                w->setGeometry(i * a.width() / n, 0, a.width() / n, a.height());
        }
    }
    }
}

void MDIForm1::impostaSaldo(int indice, const QString &testo) {
    // Indices outside 1 to 5, or with no label, are ignored.
    if (indice >= 1 && indice <= 5 && saldi[indice]) saldi[indice]->setText(testo);
}

void MDIForm1::impostaUltimaData(const QString &testo) { UltimaData->setText(testo); }

void MDIForm1::abilitaManutenzione(bool si) { Manut->menuAction()->setEnabled(si); }

void MDIForm1::GestioneCausali() { p_.apriCausali(); }
void MDIForm1::GestioneGruppi() { p_.apriGruppi(); }
void MDIForm1::GestioneCategorie() { p_.apriCategorie(); }
void MDIForm1::GestioneConto() { p_.apriGestioneConto(); }

void MDIForm1::StampaMovimenti() { p_.stampaMovimenti(); }

void MDIForm1::StampaArchivi() {
    auto *f = new Form21(p_, this);  // destroyed when it closes
    // Prepared before exec, which keeps it modal.
    f->caricamento();
    f->exec();
}

void MDIForm1::PercorsoArchivi() {
    Modulo &m = p_.m;
    // The open account is closed before any choice, so it stays closed even if the folder does not
    // change.
    m.ChiudiConto();
    // Built only when no chooser was set beforehand; sceltaSistema_ owns the one built here.
    if (!sceltaCartella) sceltaCartella = (sceltaSistema_ = std::make_unique<SceltaCartellaQt>(this)).get();
    const QString scelta = SfogliaCartelle(*sceltaCartella, TitoloArchivioDiLavoro, m.PercorsoDati);
    // The new folder is locked before the old one is let go; held by another copy, it is refused
    // and the folder in use stays.
    const QString prima = m.PercorsoDati;
    // A blank choice, or a folder whose lock is refused, leaves PercorsoDati unchanged.
    if (!scelta.trimmed().isEmpty() && p_.prendiCartellaDati(PercorsoConSeparatore(scelta))) {
        Clessidra attesa;
        m.PercorsoDati = PercorsoConSeparatore(scelta);
    }
    // The lists are reloaded in every case, also when the folder stays.
    CaricaContiNelleListe();
    // Same folder as before: the category and group labels and Programma are left alone.
    if (m.PercorsoDati == prima) return;
    // The category and group shown were the other folder's.
    TipoConto->clear();
    Label10->clear();
    p_.cartellaCambiata();
}

void MDIForm1::CaricaContiNelleListe() {
    Modulo &m = p_.m;
    QStringList righe;
    {
        // The hourglass lasts only while the accounts are read, not while the widgets are filled.
        Clessidra attesa;
        CaricaConti(m, righe);
    }
    mostraConti(righe);
}

void MDIForm1::mostraConti(const QStringList &righe) {
    // The selector and Programma's list of accounts receive the same lines.
    riempiSelettore(righe);
    p_.riempiElencoConti(righe);
    // The caption names the folder in use, also when its accounts could not be read.
    Perc->setText(p_.m.PercorsoDati);
    Perc->adjustSize();
}

void MDIForm1::RiordinaArchivioConto() { RiordinaArchivio(p_.m, p_.m.CodiceContoAttivo); }

void MDIForm1::CancellaMovimentiConto() {
    Modulo &m = p_.m;
    // A movement loaded for change would outlive the files it came from.
    p_.abbandonaModificaMovimento();
    CancellaMovimenti(m, m.CodiceContoAttivo);
}

void MDIForm1::CopieDiSicurezza(ModoCopie modo) {
    auto *f = new Form18(p_, modo, this);  // destroyed when it closes
    f->exec();
}

// Every label is reset before the clicked one is highlighted, so only one stands out. Accounts are
// taken from TabConti, indexed from 1 to NumConti, by the first character of their name, compared
// case-sensitively: with B clicked, a name starting with B is taken and one starting with b is
// not.
void MDIForm1::BarraLettere(int indice) {
    // The 16-colour palette: white on dark blue for all, yellow on dark blue for the one clicked.
    const QColor bianco(255, 255, 255), bluScuro(0, 0, 128), giallo(255, 255, 0);
    for (QLabel *l : Label1) colori(l, bluScuro, bianco);
    colori(Label1[indice], giallo, bluScuro);
    Modulo &m = p_.m;
    QStringList righe;
    for (int i = 1; i <= m.NumConti(); ++i) {
        const QString nome = m.TabConti[i].Nome.testo();
        // An empty name gives a null character, which lies in neither range below and matches no
        // letter, so only Tutti takes it.
        const QChar c = nome.isEmpty() ? QChar() : nome.at(0);
        bool presa;
        if (indice == Barra::Tutti)
            presa = true;
        else if (indice == Barra::JK)
            presa = c >= QLatin1Char('J') && c <= QLatin1Char('K');
        else if (indice == Barra::WXY)
            presa = c >= QLatin1Char('W') && c <= QLatin1Char('Y');
        else
            presa = !nome.isEmpty() && c == LettereBarra.at(indice);
        if (presa) righe << RigaElencoConti(m.TabConti[i]);
    }
    // The filtered lines replace the selector's contents, with no line current, and the activated
    // signal is not emitted; Programma's list is not changed.
    riempiSelettore(righe);
}

QString MDIForm1::rigaSelettore() const { return Combo1->currentText(); }

void MDIForm1::riempiSelettore(const QStringList &righe) {
    Combo1->clear();
    aggiungiOrdinati(Combo1, righe);
    // Index -1: no account appears chosen after a refill.
    Combo1->setCurrentIndex(-1);
}

void MDIForm1::aggiungiAlSelettore(const QString &riga) {
    // No signal from the insertion or the reselection reaches Programma.
    const QSignalBlocker blocco(Combo1);
    const QString scelta = Combo1->currentText();
    aggiungiOrdinato(Combo1, riga);
    // Reselected by text because the sorted insertion can shift indices: with B at 1, inserting A
    // moves it to 2. With duplicate lines findText returns the first.
    Combo1->setCurrentIndex(scelta.isEmpty() ? -1 : Combo1->findText(scelta));
}

void MDIForm1::selezionaContoSenzaAprire(const QString &codice) {
    const QSignalBlocker blocco(Combo1);
    if (codice.trimmed().isEmpty()) {
        Combo1->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < Combo1->count(); ++i)
        if (CodiceDaRigaConto(Combo1->itemText(i)) == codice.trimmed()) {
            Combo1->setCurrentIndex(i);
            return;
        }
    // Not among the lines (a letter-bar refill): no line rather than another account's.
    Combo1->setCurrentIndex(-1);
}

bool MDIForm1::eventFilter(QObject *o, QEvent *e) {
    // The area picks its next window only after the hide, so the check waits one turn of the event
    // loop; the event still reaches the frame.
    if (e->type() == QEvent::Hide && qobject_cast<QMdiSubWindow *>(o)) {
        // Once the area has done its own choosing.
        QTimer::singleShot(0, this, &MDIForm1::fuocoDopoFiglia);
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        // Checked before the beep rule below, so a letter click filters the list and does not
        // beep.
        for (int i = 0; i < int(Label1.size()); ++i)
            if (o == Label1[i]) {
                BarraLettere(i);
                return true;
            }
    }
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        const bool suona = o == Panel3D1 || o == saldi[1] || o == saldi[2] || o == saldi[4] || o == saldi[5] ||
                           o == UltimaData;
        // Only the press beeps; the double click that follows is swallowed silently.
        if (suona && e->type() == QEvent::MouseButtonPress) p_.m.dialoghi.beep();
        // Any other label swallows press and double click, so they never reach the panel below,
        // which would beep.
        if (suona || qobject_cast<QLabel *>(o)) return true;
    }
    return QMainWindow::eventFilter(o, e);
}

QMdiSubWindow *MDIForm1::aggiungiFiglia(QWidget *w) {
    // The widget's own window flags are passed so its frame keeps them.
    QMdiSubWindow *cornice = area->addSubWindow(w, w->windowFlags());
    // Hidden, or deleted with the account it showed: the keys must go on somewhere.
    cornice->installEventFilter(this);
    // Deferred because during destruction the frame is still in the area's list; the context
    // object cancels the call if this window is gone first.
    connect(cornice, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &MDIForm1::fuocoDopoFiglia); });
    return cornice;
}

void MDIForm1::fuocoDopoFiglia() {
    // Still on a control in sight, or in another window: nothing to do.
    const QWidget *f = QApplication::focusWidget();
    // A focus in another window, such as a dialog, is left alone.
    if (f && (f->isVisible() || f->window() != this)) return;
    // Else the child window used last that takes input, and with none the account selector:
    // a closed child window leaves the keys nowhere, or with a control no longer in sight.
    const QList<QMdiSubWindow *> figlie = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Activation history ends with the most recent, so walking it backwards finds the window used
    // last first.
    for (auto i = figlie.crbegin(); i != figlie.crend(); ++i)
        if ((*i)->isVisible() && (*i)->isEnabled()) {
            area->setActiveSubWindow(*i);
            return;
        }
    Combo1->setFocus(Qt::OtherFocusReason);
}

bool MDIForm1::caricamento() {
    Modulo &m = p_.m;
    QString cartella = p_.cartellaProgramma;
    // Example: a program folder without a final slash gets one, and the data folder is then that
    // path plus "dati/".
    if (!cartella.endsWith(QLatin1Char('/'))) cartella += QLatin1Char('/');
    const QString dati = cartella + QStringLiteral("dati/");
    // A second copy on the same folder stops before it shows a window.
    if (!p_.prendiCartellaDati(dati)) return false;
    // Without a window manager a maximize request is not honoured: take the screen ourselves.
    if (screen()) setGeometry(screen()->availableGeometry());
    showMaximized();
    m.PercorsoProgramma = cartella;
    // The logo is shown after the main window is maximized and before the data folder is set.
    p_.form5().show();
    m.PercorsoDati = dati;
    if (!m.EsisteCartella(m.PercorsoDati))
        if (const int e = m.file.creaCartella(m.PercorsoDati))
            MostraErroreScrittura(m.dialoghi, e, QStringLiteral("la cartella dei dati non è stata creata."));
    // A folder made just now is locked now, still before the start-up recovery reads it.
    if (!p_.prendiCartellaDati(m.PercorsoDati)) return false;
    // Day, month and four-digit year, zero padded; adjustSize then sizes the label, built with
    // width 0.
    DataOdierna->setText(m.orologio.oggi().toString(QStringLiteral("dd/MM/yyyy")));
    DataOdierna->adjustSize();
    // After the lock and before the accounts are listed.
    m.AvvioArchivi();

    mostraConti(RigheConti(m));
    // The user starts by choosing an account: typing its first letter chooses it.
    Combo1->setFocus();
    return true;
}

void MDIForm1::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    // The frame's size goes to Programma in twips, and only when MovimentiAperti is 1.
    if (p_.m.MovimentiAperti == 1)
        p_.principaleRidimensionata(int(inTwips(frameGeometry().width())), int(inTwips(frameGeometry().height())));
    // The logo is recentred against the new size, when it exists.
    if (p_.esisteForm5()) p_.form5().centra();
}

}  // namespace corvalda
