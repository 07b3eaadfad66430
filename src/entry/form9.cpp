/*
 * Builds and runs the movement entry window for one account. An entry panel (number, date,
 * causale, amount, document, description) sits above a filter panel (period, causale) and the
 * ledger list. The module p_.m does the work: Conferma packs the fields for ConfermaMovimento and
 * sends focus back to whichever field the result names as wrong. The setters and getters at the
 * end are what the module reads and writes. codiceConto names the account every write uses, and
 * caricato_ goes to the module by reference on confirm, cancel, delete and load. An event filter
 * handles Enter, key filtering, date cursors and the causale check.
 */
#include "entry/form9.h"

#include "archives/causali.h"
#include "entry/form12.h"

#include "archives/dateimporti.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/attivazione.h"
#include "platform/gui/cornice.h"
#include "platform/gui/tasti.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/icone.h"
#include "platform/gui/liste.h"
#include "platform/gui/pulsanti.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

namespace corvalda {

namespace {

// Period and operation dates handed in as text are parsed with this format. A string that does not
// match gives an invalid QDate.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

// Date fields with a calendar, starting on today's date.
CampoData *selettoreData(QWidget *padre, const char *nome) {
    auto *d = new CampoData(padre, nome, CampoData::Calendario::Si);
    d->impostaData(QDate::currentDate());
    return d;
}

// All captions are 210 twips high and stand above their fields.
QLabel *etichettaSopra(QWidget *padre, const QString &testo, int left, int top, int width) {
    auto *l = new QLabel(testo, padre);
    posiziona(l, left, top, width, 210);
    return l;
}

// Sunken display boxes for values the window fills in itself: the operation number, the causale's
// description and its side.
QLabel *casella(QWidget *padre, const char *nome, Qt::Alignment a) {
    auto *l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(a | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    return l;
}


// The sort key at the start of each ledger line is drawn left of the list's own edge, so it is never seen,
// whatever the list scrolls or repaints.
class SenzaChiave : public QStyledItemDelegate {
public:
    // scostamento is in pixels.
    SenzaChiave(int scostamento, QObject *padre) : QStyledItemDelegate(padre), scostamento_(scostamento) {}
    void paint(QPainter *pt, const QStyleOptionViewItem &opzioni, const QModelIndex &indice) const override {
        QStyleOptionViewItem o(opzioni);
        // The item is painted scostamento_ pixels further left, and the clip to the original
        // rectangle cuts off that first part. At 720 twips, which is 48 px at 96 dpi, the first 48
        // pixels of each line are never drawn.
        o.rect.adjust(-scostamento_, 0, 0, 0);
        // save and restore keep this clip from reaching the next item's painting.
        pt->save();
        pt->setClipRect(opzioni.rect, Qt::IntersectClip);
        QStyledItemDelegate::paint(pt, o, indice);
        pt->restore();
    }

private:
    int scostamento_;
};

// Width of the hidden key zone.
constexpr int ZonaChiaveTw = 720;

// Coming back from a message box or a popup, or leaving for one, is not a visit of the field.
bool RitornoDaFuori(const QFocusEvent *f) {
    return f->reason() == Qt::ActiveWindowFocusReason || f->reason() == Qt::PopupFocusReason;
}

}  // namespace

// A top-level widget with no parent. caricamento, attivazione and Esci treat a QMdiSubWindow
// parent specially when there is one.
Form9::Form9(Programma &p) : QWidget(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form9"));
    ImpostaCornice(this, Qt::Window, CorniceComune);
    setWindowTitle(QStringLiteral("Immissione / Modifica Movimenti"));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(this, Qt::black, coloreBGR(0xC0C0C0));
    costruisci();
}

// installaFiltri and collegaComandi use every widget pointer, so they run after all the builders.
void Form9::costruisci() {
    pannelloImmissione = new QFrame(this);
    pannelloImmissione->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pannelloElenco = new QFrame(this);
    pannelloElenco->setFrameStyle(QFrame::Panel | QFrame::Raised);
    costruisciCampi(pannelloImmissione);
    costruisciPulsanti(pannelloImmissione);
    costruisciFiltro(pannelloElenco);
    costruisciElenco(pannelloElenco);
    installaFiltri();
    collegaComandi();
}

void Form9::costruisciCampi(QFrame *e) {
    etichettaSopra(e, QStringLiteral("Num.Op."), 30, 30, 690);
    nroper = casella(e, "nroper", Qt::AlignRight);
    posiziona(nroper, 60, 240, 600, 315);
    // A small indent keeps the caption apart from "Num.Op." when the font runs wider.
    etichettaSopra(e, QStringLiteral("Data"), 720, 30, 1455)->setIndent(twips(90));
    dataoper = selettoreData(e, "dataoper");
    posiziona(dataoper, 720, 240, 1455, 315);
    etichettaSopra(e, QStringLiteral("Caus."), 2235, 30, 600);
    Causale = new QLineEdit(e);
    Causale->setObjectName(QStringLiteral("Causale"));
    Causale->setAlignment(Qt::AlignCenter);
    posiziona(Causale, 2235, 240, 600, 315);
    // Opens the causale picker through SelezionaCausale.
    command3d1 = new QToolButton(e);
    command3d1->setObjectName(QStringLiteral("command3d1"));
    command3d1->setToolTip(QStringLiteral("Seleziona causale"));
    command3d1->setIcon(icona(QStringLiteral("cerca")));
    posiziona(command3d1, 2835, 240, 285, 315);
    etichettaSopra(e, QStringLiteral("Descrizione causale"), 3180, 30, 2775);
    DescrCausale = casella(e, "DescrCausale", Qt::AlignHCenter);
    posiziona(DescrCausale, 3180, 240, 2775, 315);
    etichettaSopra(e, QStringLiteral("D/A"), 6015, 30, 420);
    D_A = casella(e, "D_A", Qt::AlignHCenter);
    posiziona(D_A, 6015, 240, 420, 315);

    etichettaSopra(e, QStringLiteral("Importo"), 60, 600, 1800);
    IMPORTO = new QLineEdit(e);
    IMPORTO->setObjectName(QStringLiteral("IMPORTO"));
    // The key filter decides which characters reach the amount.
    IMPORTO->setMaxLength(64);
    IMPORTO->setAlignment(Qt::AlignRight);
    posiziona(IMPORTO, 60, 810, 1800, 315);
    etichettaSopra(e, QStringLiteral("Nr. Doc."), 1920, 600, 1200);
    NrDoc = new QLineEdit(e);
    NrDoc->setObjectName(QStringLiteral("NrDoc"));
    NrDoc->setAlignment(Qt::AlignCenter);
    posiziona(NrDoc, 1920, 810, 1200, 315);
    etichettaSopra(e, QStringLiteral("Descrizione"), 3180, 600, 3255);
    DescMovim = new QLineEdit(e);
    DescMovim->setObjectName(QStringLiteral("DescMovim"));
    posiziona(DescMovim, 3180, 810, 3255, 315);
    // Entry fields are white, not the window's grey, which reads as disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{Causale, IMPORTO, NrDoc, DescMovim, dataoper}) {
        QPalette tavolozza = w->palette();
        tavolozza.setColor(QPalette::Base, Qt::white);
        w->setPalette(tavolozza);
    }
}

void Form9::costruisciPulsanti(QFrame *e) {
    ok = pulsante3D(e, "ok", QStringLiteral("Conferma"), "conferma", 6600, 300);
    pulisci = pulsante3D(e, "pulisci", QStringLiteral("Annulla immissione"), "annulla", 7200, 300);
    del = pulsante3D(e, "del", QStringLiteral("Cancella "), "cancella", 7800, 300);
    // Stampe alone is given Qt::ClickFocus, and it is absent from the tab order below.
    PulStampe = pulsante3D(e, "PulStampe", QStringLiteral(" Stampe "), "stampa", 8400, 300, Qt::ClickFocus);
    Command3D8 = pulsante3D(e, "Command3D8", QStringLiteral("Esci"), "esci", 9000, 300);
    del->setEnabled(false);
}

void Form9::costruisciFiltro(QFrame *l) {
    auto *titolo = new QLabel(QStringLiteral("Elenco Movimenti"), l);
    posiziona(titolo, 60, 60, 1500, 240);
    etichettaSopra(l, QStringLiteral("Dal"), 1620, 75, 300);
    // Datafinesel holds the start of the period ("Dal") and DataInizSel its end ("Al"). dal() and
    // al() read them in that order.
    Datafinesel = selettoreData(l, "Datafinesel");
    posiziona(Datafinesel, 1920, 30, 1455, 315);
    etichettaSopra(l, QStringLiteral("Al"), 3435, 75, 240);
    DataInizSel = selettoreData(l, "DataInizSel");
    posiziona(DataInizSel, 3675, 30, 1455, 315);
    // Command3 lists all dates, and Ag applies the period and causale filter.
    Command3 = new QPushButton(QStringLiteral("T"), l);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Tutte le date"));
    Command3->setFont(carattere(QStringLiteral("Courier New"), 13.5, true));
    posiziona(Command3, 5190, 30, 375, 315);
    etichettaSopra(l, QStringLiteral("Causale"), 5655, 75, 660);
    Combo1 = new QComboBox(l);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(carattere(QStringLiteral("Courier New"), 8.25));
    posiziona(Combo1, 6315, 30, 2775, 315);
    Ag = new QPushButton(QStringLiteral("OK"), l);
    Ag->setObjectName(QStringLiteral("Ag"));
    Ag->setToolTip(QStringLiteral("Esegui filtro"));
    posiziona(Ag, 9150, 30, 600, 315);
}

void Form9::costruisciElenco(QFrame *l) {
    // The list is a child of the window, not of the panel, so resizeEvent places it below both
    // panels.
    ElencoMovim = new ElencoRighe(this);
    ElencoMovim->setObjectName(QStringLiteral("ElencoMovim"));
    ElencoMovim->setFont(carattere(QStringLiteral("Courier New"), 8.25));
    ElencoMovim->setUniformItemSizes(true);
    // The list is reached only by clicking, never by Tab.
    ElencoMovim->setFocusPolicy(Qt::ClickFocus);
    colori(ElencoMovim, coloreBGR(0x800000), coloreBGR(0xFFFFC0));
    // Hides the first 720 twips of every line.
    ElencoMovim->setItemDelegate(new SenzaChiave(twips(ZonaChiaveTw), ElencoMovim));

    // Column headings over the list, placed by the list's own character width: the key columns are out of sight.
    const int carattereTw = int(inTwips(QFontMetrics(ElencoMovim->font()).horizontalAdvance(QLatin1Char('0'))));
    // Gives the twip position of a 1-based column: the lines start 720 twips left of the list's
    // edge, plus 45. For example, with a 120-twip character, column 9 lands at -720 + 960 + 45 =
    // 285.
    auto colonna = [&](int colonna) { return -720 + (colonna - 1) * carattereTw + 45; };
    struct Intestazione {
        const char *testo;
        int da, a;
    };
    for (const Intestazione &h : {Intestazione{"Data", 9, 18}, Intestazione{"N.O.", 20, 23},
                                  Intestazione{"Dare", 25, 37}, Intestazione{"Avere", 38, 50},
                                  Intestazione{" Causale - Conto coll. - Nr. Doc. - Descrizione ", 52, 110}}) {
        auto *t = new QLabel(QString::fromLatin1(h.testo), l);
        t->setFrameStyle(QFrame::Box | QFrame::Plain);
        t->setAlignment(Qt::AlignCenter);
        // The width covers columns da through a inclusive, so "Data", columns 9 to 18, is 10
        // characters wide.
        posiziona(t, colonna(h.da), 450, (h.a - h.da + 1) * carattereTw, 255);
        // Left holding the last heading, which resizeEvent stretches to the panel's right edge.
        intestazioneUltima = t;
    }
}

void Form9::installaFiltri() {
    // These fields get focus, click and key handling from eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{Causale, IMPORTO, NrDoc, DescMovim, Datafinesel, DataInizSel,
                                                       dataoper})
        w->installEventFilter(this);
    // A focused command button answers Enter as well as Space.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{ok, pulisci, del, PulStampe, Command3D8, command3d1, Command3, Ag})
        b->installEventFilter(this);

    // The entry path follows Enter and full fields; Tab keeps this order.
    QWidget *ordine[] = {Causale, IMPORTO,   DescMovim, Command3, Ag,  Combo1,     command3d1, dataoper,
                         Datafinesel, DataInizSel, ok,        pulisci,  del, Command3D8, NrDoc};
    // Each widget is linked to the next, so Tab follows the array.
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);
}

void Form9::collegaComandi() {
    connect(ok, &QToolButton::clicked, this, &Form9::Conferma);
    connect(pulisci, &QToolButton::clicked, this, &Form9::AnnullaImmissione);
    connect(del, &QToolButton::clicked, this, &Form9::Cancella);
    connect(Command3D8, &QToolButton::clicked, this, &Form9::Esci);
    // Escape acts as the Esci button.
    EscapeComeUscita(this, Command3D8);
    connect(Command3, &QPushButton::clicked, this, &Form9::TutteLeDate);
    connect(Ag, &QPushButton::clicked, this, &Form9::EseguiFiltro);
    connect(command3d1, &QToolButton::clicked, this, &Form9::SelezionaCausale);
    connect(PulStampe, &QToolButton::clicked, this, [this] {
        p_.stampaMovimenti();
    });
    // A double-click hands the row to doppioClicElenco.
    connect(ElencoMovim, &QListView::doubleClicked, this, [this](const QModelIndex &i) { doppioClicElenco(i.row()); });
    // A full field leads on, as Enter does.
    connect(NrDoc, &QLineEdit::textChanged, this, [this](const QString &t) {
        // textChanged fires on setText as well as on typing. Eight characters end the document
        // number, and 30 end the description.
        if (t.size() == 8) DescMovim->setFocus();
    });
    connect(DescMovim, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.size() == 30) ok->setFocus();
    });
}

// Runs once after creation. It marks movements open in the module, sizes the sub-window and the
// list from the main window, asks for the full ledger and sets today's date.
void Form9::caricamento() {
    Modulo &m = p_.m;
    m.MovimentiAperti = 1;
    if (const QWidget *principale = p_.finestraPrincipale()) {
        const QRect g = principale->frameGeometry();
        // Only a normal sub-window is resized. For example, a main window of 12000 by 9000 twips
        // gives a sub-window of 11900 by 6900.
        if (auto *c = qobject_cast<QMdiSubWindow *>(parentWidget()); c && !(c->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
            c->resize(twips(inTwips(g.width()) - 100), twips(inTwips(g.height()) - 2100));
        // With the same numbers, the list is 12000 + 600 - 720 = 11880 twips wide and 9000 - 4400
        // = 4600 high, never less than 0.
        ElencoMovim->resize(larghezzaElenco(inTwips(g.width()) + 600), std::max(0, twips(inTwips(g.height()) - 4400)));
    }
    m.ElencoMovimentiInteri();
    dataoper->impostaData(m.orologio.oggi());
    // This stays the amount format until the module sets another with impostaFormatoImporto.
    formatoImporto = QStringLiteral("###,###,###.00");
}

// Puts the window's account back in the main selector, then recentres a normal sub-window at 10200
// by 9000 twips.
void Form9::attivazione() {
    VistaPrincipale *principale = p_.principaleSeEsiste();
    // The window works on the account whose movements it holds, whatever the selector shows now (its
    // writes name that account): put its line back in the selector, without opening it again.
    const QString dalSelettore = principale ? CodiceDaRigaConto(principale->rigaSelettore().left(10)) : QString();
    // The code comes from the first ten characters of the selector line. Only a different code is
    // put back, and with no main window nothing is compared.
    if (principale && !codiceConto.isEmpty() && dalSelettore != codiceConto)
        principale->selezionaContoSenzaAprire(codiceConto);
    const QWidget *finestra = p_.finestraPrincipale();
    if (auto *c = qobject_cast<QMdiSubWindow *>(parentWidget()); c && finestra) {
        // A maximised or minimised sub-window keeps its geometry.
        if (c->isMaximized() || c->isMinimized()) return;
        const int larghezza = twips(10200);
        // Centred on the main window's frame width, 60 twips from the top.
        c->setGeometry((finestra->frameGeometry().width() - larghezza) / 2, twips(60), larghezza, twips(9000));
    }
}

// Takes sizes already in twips. For example, 12000 by 9000 twips gives a sub-window of 11400 by
// 6900 and a list of 11880 by 4600.
void Form9::adattaAllaPrincipale(int larghezzaTw, int altezzaTw) {
    auto *c = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (c && !(c->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        c->resize(twips(larghezzaTw - 600), twips(altezzaTw - 2100));
    ElencoMovim->resize(larghezzaElenco(larghezzaTw + 600), std::max(0, twips(altezzaTw - 4400)));
}

void Form9::resizeEvent(QResizeEvent *ev) {
    QWidget::resizeEvent(ev);
    const int w = width();
    // The panels have fixed heights of 1215 and 735 twips, stacked from the top.
    pannelloImmissione->setGeometry(0, 0, w, twips(1215));
    pannelloElenco->setGeometry(0, twips(1215), w, twips(735));
    // The last heading ends inside the panel, its frame drawn whole.
    if (intestazioneUltima)
        intestazioneUltima->resize(std::max(0, w - twips(60) - intestazioneUltima->x()), intestazioneUltima->height());
    ElencoMovim->move(0, twips(1920));
    const int altezzaTw = int(inTwips(height()));
    // Below 2300 twips of height the list keeps its height; otherwise it takes the rest. A
    // 7000-twip window gives a 4700-twip list.
    ElencoMovim->resize(larghezzaElenco(inTwips(w) + 600), altezzaTw >= 2300 ? twips(altezzaTw - 2300) : ElencoMovim->height());
}

// For example, 12600 twips gives a list 11880 twips wide, converted to pixels and never negative.
int Form9::larghezzaElenco(double larghezzaTw) const {
    // The list's lines start the key zone's width left of the window's edge: the part in sight is narrower.
    return std::max(0, twips(int(larghezzaTw) - ZonaChiaveTw));
}

void Form9::riportaFuoco(QWidget *campo) {
    // Back from a dialog or a command the window may be left inactive, and keys would go nowhere.
    RiportaFuoco(campo);
}

// Only key presses can be consumed; clicks and focus changes always reach the widget too.
bool Form9::eventFilter(QObject *o, QEvent *ev) {
    switch (ev->type()) {
    case QEvent::MouseButtonRelease:
        // Acting on release as well as on focus lets a click into an already focused date reset
        // the cursor.
        giornoPerPrimo(o);
        return false;
    case QEvent::FocusIn:
        giornoPerPrimo(o);
        fuocoEntrato(o, static_cast<QFocusEvent *>(ev));
        return false;
    case QEvent::FocusOut:
        if (o == IMPORTO) importoLasciato(static_cast<QFocusEvent *>(ev));
        return false;
    case QEvent::KeyPress: return tastoPremuto(o, static_cast<QKeyEvent *>(ev));
    default: return false;
    }
}

// singleShot(0) runs after the field's own click or focus handling. The date is left alone if
// focus has moved on or the calendar is open. Widgets other than the three dates are ignored.
void Form9::giornoPerPrimo(QObject *o) {
    for (CampoData *data : {dataoper, Datafinesel, DataInizSel})
        if (o == data) {
            // A click too: typing then starts from the day and fills the whole date; the field's own handling goes first.
            QTimer::singleShot(0, data, [data] {
                if (data->hasFocus() && !data->calendarioAperto()) {
                    data->deselect();
                    data->setCursorPosition(0);
                }
            });
            return;
        }
}

void Form9::fuocoEntrato(QObject *o, const QFocusEvent *f) {
    // Focus coming back from a box or popup does not repeat the causale check or the number
    // refresh.
    if (RitornoDaFuori(f)) return;
    // Entering the amount checks the causale typed before it.
    if (o == IMPORTO) controlloCausale();
    if (o == dataoper) fuocoSuData();
}

void Form9::importoLasciato(const QFocusEvent *f) {
    // An empty amount stays empty. Only text that LetturaRegionale accepts is rewritten in
    // formatoImporto.
    if (RitornoDaFuori(f) || IMPORTO->text().isEmpty()) return;
    if (LetturaRegionale(IMPORTO->text())) IMPORTO->setText(FormattaImporto(IMPORTO->text(), formatoImporto));
}

bool Form9::tastoPremuto(QObject *o, const QKeyEvent *k) {
    // Enter moves to the amount, and that visit runs controlloCausale.
    if (o == Causale) return InvioPortaA(k, IMPORTO);
    if (o == IMPORTO) return tastoImporto(k);
    if (o == NrDoc) return InvioPortaA(k, DescMovim);
    if (o == DescMovim) return InvioPortaA(k, ok);
    for (CampoData *data : {dataoper, Datafinesel, DataInizSel})
        if (o == data) return tastoData(data, k);
    // Enter on a focused button goes to InvioSuPulsante.
    return InvioSuPulsante(o, k);
}

bool Form9::tastoImporto(const QKeyEvent *k) {
    if (TastoInvio(k)) {
        // With no amount Enter does nothing.
        if (!IMPORTO->text().isEmpty()) NrDoc->setFocus();
        return true;
    }
    // Other keys go through FiltraTasto with CarattereImporto and the module's dialogs.
    return FiltraTasto(IMPORTO, k, CarattereImporto, p_.m.dialoghi);
}

// For dataoper this returns false, so the field handles every key itself.
bool Form9::tastoData(CampoData *data, const QKeyEvent *k) {
    // The movement date takes any key; the period's dates take only what a date is typed with.
    return data != dataoper && FiltraTasto(data, k, CarattereData, p_.m.dialoghi);
}

void Form9::controlloCausale() {
    Modulo &m = p_.m;
    // CausaleDelMovimento returns the causale's table position, or 0 for none. On a match the
    // typed text is replaced by the stored code, trimmed, and the description and side are filled
    // in.
    if (const int i = m.CausaleDelMovimento(Causale->text())) {
        Causale->setText(m.TabCausali[i].Codice.trim());
        DescrCausale->setText(m.TabCausali[i].Descrizione.trim());
        D_A->setText(m.TabCausali[i].DareAvere.trim());
        return;
    }
    // An unknown causale clears all three boxes and sends focus back to Causale.
    causaleDaRifare();
}

void Form9::causaleDaRifare() {
    Causale->clear();
    DescrCausale->clear();
    D_A->clear();
    riportaFuoco(Causale);
}

void Form9::fuocoSuData() {
    Modulo &m = p_.m;
    (void)m.LeggiConteggioConto();  // unreadable: the count in memory is shown
    // The next operation number is the count plus one, so 41 movements show 42.
    nroper->setText(QString::number(m.NumMovimenti + 1));
}

void Form9::svuotaCampi() {
    Causale->clear();
    DescrCausale->clear();
    IMPORTO->clear();
    NrDoc->clear();
    DescMovim->clear();
    D_A->clear();
}

// Fields are checked in the order date, period start, period end, amount, causale. Focus goes to
// the first one named wrong, and the typed text stays.
void Form9::Conferma() {
    Modulo &m = p_.m;
    MovimentoDigitato digitato;
    digitato.dal = dal();
    digitato.al = al();
    digitato.data = dataOperazione();
    digitato.causale = Causale->text();
    digitato.importo = IMPORTO->text();
    digitato.numeroDocumento = NrDoc->text();
    digitato.descrizione = DescMovim->text();
    digitato.dareAvere = D_A->text();
    EsitoMovimento esito;
    {
        // The hourglass lasts only while the module works and ends before focus moves.
        Clessidra attesa;
        esito = m.ConfermaMovimento(codiceConto, digitato, caricato_);
    }
    if (esito.errato == CampoMovimento::Data) return dataDaRifare(dataoper);
    if (esito.errato == CampoMovimento::Dal) return dataDaRifare(Datafinesel);
    if (esito.errato == CampoMovimento::Al) return dataDaRifare(DataInizSel);
    if (esito.errato == CampoMovimento::Importo) return riportaFuoco(IMPORTO);
    if (esito.errato == CampoMovimento::Causale) return causaleDaRifare();
    // Not saved: a box said why, and what was typed stays for another try.
    if (!esito.salvato) return riportaFuoco(focusWidget() ? focusWidget() : static_cast<QWidget *>(IMPORTO));
    // Once saved, the entry is reset to today with empty fields and focus on the date. Balances
    // are then recomputed under another hourglass.
    dataoper->impostaData(m.orologio.oggi());
    svuotaCampi();
    del->setEnabled(false);
    fuocoDataOperazione();
    Clessidra attesa;
    m.RicalcolaSaldi(codiceConto);
}

void Form9::AnnullaImmissione() {
    Modulo &m = p_.m;
    dataoper->impostaData(m.orologio.oggi());
    svuotaCampi();
    ElencoMovim->setCurrentRow(-1);
    ElencoMovim->clearSelection();
    del->setEnabled(false);
    // The module works on a copy, and caricato_ takes the copy's value only after focus is back on
    // the date.
    int caricato = caricato_;
    m.AnnullaModifica(codiceConto, caricato);
    fuocoDataOperazione();
    caricato_ = caricato;
}

void Form9::abbandonaModifica() {
    // Only when a movement is loaded.
    if (caricato_ > 0) AnnullaImmissione();
}

// Deletion and what the list shows afterwards are left to the module.
void Form9::Cancella() { p_.m.CancellaMovimento(codiceConto, caricato_); }

void Form9::Esci() {
    // Hidden with the focus in it, the window would pass the focus on to its next field first, and a visit
    // of the amount checks the causale: the focus leaves it before, and the main window places it after.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
    // The window is hidden, not closed, so it and its state remain.
    if (auto *c = qobject_cast<QMdiSubWindow *>(parentWidget()))
        c->hide();
    else
        hide();
    if (VistaPrincipale *principale = p_.principaleSeEsiste()) {
        principale->selezionaContoSenzaAprire(QString());
        // Clears the main window's balance boxes 1, 2, 5 and 4, and its last date.
        for (int i : {1, 2, 5, 4}) principale->impostaSaldo(i, QString());
        principale->impostaUltimaData(QString());
    }
}

void Form9::TutteLeDate() {
    Clessidra attesa;
    // The full ledger is requested only when the operation number shown is above 1. Coming from
    // fuocoSuData, that means at least one movement exists.
    if (nroper->text().toInt() > 1) p_.m.ElencoMovimentiDecimali();
    fuocoDataOperazione();
}

bool Form9::periodoAccettato() {
    // The start is checked before the end. The first unreadable date gets focus, and checking
    // stops there.
    for (CampoData *data : {Datafinesel, DataInizSel})
        if (!ControllaDataDigitata(p_.m.dialoghi, data->testo())) {
            dataDaRifare(data);
            return false;
        }
    return true;
}

void Form9::dataDaRifare(CampoData *data) {
    // What was typed stays to be mended, typed over from the day.
    riportaFuoco(data);
    // With no selection and the cursor at 0, typing starts from the day.
    data->deselect();
    data->setCursorPosition(0);
}

void Form9::EseguiFiltro() {
    if (!periodoAccettato()) return;
    Clessidra attesa;
    p_.m.ElencoMovimentiPeriodo();
    fuocoDataOperazione();
}

void Form9::SelezionaCausale() {
    auto *picker = new FORM12(p_, this);  // it fills the fields, closes and destroys itself
    picker->caricamento();
    // exec blocks until the picker closes.
    picker->exec();
    // Whichever way the picker closed, the entry goes on in this window: the amount after a choice.
    // The picker put the focus on the amount after a choice; "Esci" left it where it was.
    riportaFuoco(focusWidget() ? focusWidget() : static_cast<QWidget *>(Causale));
}

void Form9::doppioClicElenco(int riga) {
    // Only a movement's line loads anything: the carry-over, the rules and the totals carry none.
    if (ElencoMovim->dato(riga) == 0) return;
    // The row becomes current and delete is enabled before the module fills the fields for change.
    ElencoMovim->setCurrentRow(riga);
    del->setEnabled(true);
    p_.m.CaricaMovimentoModifica(codiceConto, caricato_);
}

// --- What the engine reads and writes ---

void Form9::impostaElenco(const RigheElenco &righe) { ElencoMovim->imposta(righe); }

// The value stored with the current line, which is 0 for lines that are not movements.
int Form9::movimentoScelto() const { return int(ElencoMovim->dato(ElencoMovim->currentRow())); }

void Form9::impostaFiltroCausali(const QStringList &righe) {
    Combo1->clear();
    Combo1->addItems(righe);
    // The first line is chosen after each refill.
    Combo1->setCurrentIndex(0);
}

QString Form9::testoFiltroCausali() const { return Combo1->currentText(); }

void Form9::impostaPeriodo(const QString &dal, const QString &al) {
    // A date the picker cannot hold leaves it as it was.
    Datafinesel->impostaData(QDate::fromString(dal, FormatoData));
    // An invalid date is handled just as the start date above.
    DataInizSel->impostaData(QDate::fromString(al, FormatoData));
}

QString Form9::dal() const { return Datafinesel->testo(); }
QString Form9::al() const { return DataInizSel->testo(); }
void Form9::impostaNumeroOperazione(const QString &testo) { nroper->setText(testo); }
void Form9::impostaFormatoImporto(const QString &formato) { formatoImporto = formato; }
QString Form9::dataOperazione() const { return dataoper->testo(); }
void Form9::impostaDataOperazione(const QString &data) { dataoper->impostaData(QDate::fromString(data, FormatoData)); }
QString Form9::causale() const { return Causale->text(); }
void Form9::impostaCausale(const QString &testo) { Causale->setText(testo); }
void Form9::impostaDescrizioneCausale(const QString &testo) { DescrCausale->setText(testo); }
QString Form9::dareAvere() const { return D_A->text(); }
void Form9::impostaDareAvere(const QString &testo) { D_A->setText(testo); }
QString Form9::importo() const { return IMPORTO->text(); }
void Form9::impostaImporto(const QString &testo) { IMPORTO->setText(testo); }
QString Form9::numeroDocumento() const { return NrDoc->text(); }
void Form9::impostaNumeroDocumento(const QString &testo) { NrDoc->setText(testo); }
QString Form9::descrizione() const { return DescMovim->text(); }
void Form9::impostaDescrizione(const QString &testo) { DescMovim->setText(testo); }
void Form9::abilitaCancella(bool si) { del->setEnabled(si); }
void Form9::fuocoDataOperazione() {
    if (dataoper->hasFocus()) fuocoSuData();  // already there: the visit still refreshes the number
    // Focus on the operation date, made active again if needed.
    riportaFuoco(dataoper);
}

}  // namespace corvalda
