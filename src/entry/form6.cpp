/*
 * Builds and runs the causali dialog: a code, a description and an Avere/Dare choice above a list
 * of causali, with four command buttons. caricamento loads the causali table and fills the list
 * once, after construction. Choosing a list line puts the causale's table position in scelta_ and
 * shows it. While scelta_ is not 0, Conferma saves a change to that causale; at 0 it adds a new
 * one. Conferma and Cancella call the module's causali routines, then rebuild the list or clear
 * the fields according to the result.
 */
#include "entry/form6.h"

#include "archives/causali.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/tasti.h"
#include "platform/gui/liste.h"
#include "platform/gui/pulsanti.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace corvalda {

namespace {

// The heading over the causali list: in a proportional font the blanks are narrow, so the side's heading
// is drawn over the list's own side column instead of after the blanks.
class IntestazioneCausali : public QLabel {
public:
    // The list pointer is held by reference because the heading is built before ElencoCausali
    // exists. The label sees the list once the pointer is set.
    IntestazioneCausali(const QString &testo, QListWidget *&lista, QWidget *padre) : QLabel(testo, padre), lista_(lista) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter pt(this);
        drawFrame(&pt);
        const QString t = text();
        // lato is where "D/A" starts in the text, and the part before it is drawn trimmed on the
        // left. With no "D/A", lato is -1 and left(-1) gives the whole text.
        const int lato = t.lastIndexOf(QLatin1String("D/A"));
        const QRect r = contentsRect().adjusted(3, 0, -1, 0);
        pt.setPen(palette().color(QPalette::WindowText));
        pt.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, t.left(lato).trimmed());
        // Without a list, or without "D/A" in the text, only the left part is drawn.
        if (!lista_ || lato < 0) return;
        // Column 33 of the list's lines holds the side.
        const QFontMetrics fm(lista_->font());
        // Left edge of the 33rd character cell of the list, in the parent's coordinates: the
        // list's x, its frame, a 3-pixel inset and 32 widths of '0'. For example, with '0' 7 px
        // wide, frame 1 and list x 8, this gives 8 + 1 + 3 + 224 = 236.
        const int colonna = lista_->x() + lista_->frameWidth() + 3 + 32 * fm.horizontalAdvance(QLatin1Char('0'));
        // Middle of that cell, moved into the label's own coordinates by subtracting the label's
        // x. Both the label and the list sit at 120 twips, so with the numbers above this is 236 +
        // 3 - 8 = 231.
        const int centro = colonna + fm.horizontalAdvance(QLatin1Char('0')) / 2 - x();
        const int largo = fontMetrics().horizontalAdvance(QStringLiteral("D/A"));
        // "D/A" is centred on that column in a box 4 pixels wider than the text.
        pt.drawText(QRect(centro - largo / 2 - 2, r.top(), largo + 4, r.height()), Qt::AlignCenter, QStringLiteral("D/A"));
    }

private:
    QListWidget *&lista_;
};

}  // namespace

Form6::Form6(Programma &p, QWidget *padre)
    : QDialog(padre), p_(p) {
    setAttribute(Qt::WA_DeleteOnClose);  // however it closes, title bar included
    setObjectName(QStringLiteral("Form6"));
    ImpostaCornice(this, Qt::Dialog, {});
    setWindowTitle(QStringLiteral("Gestione Causali"));
    setModal(true);
    setFixedSize(twips(5310), twips(4980));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    const QColor testo = coloreBGR(0x800000), sfondo = coloreBGR(0xFFFFC0);

    // Each caption sits at 120 twips in a box 1140 wide, just left of its field at 1320.
    auto etichetta = [this](const QString &t, int top) {
        auto *l = new QLabel(t, this);
        posiziona(l, 120, top, 1140, 315);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    etichetta(QStringLiteral("codice"), 120);
    CodCausale = new QLineEdit(this);
    CodCausale->setObjectName(QStringLiteral("CodCausale"));
    // The textEdited handler moves focus on to the description when these five characters are
    // reached.
    CodCausale->setMaxLength(5);
    posiziona(CodCausale, 1320, 120, 855, 315);
    etichetta(QStringLiteral("descrizione"), 540);
    DescCausale = new QLineEdit(this);
    DescCausale->setObjectName(QStringLiteral("DescCausale"));
    // Reaching 25 characters moves focus to Conferma.
    DescCausale->setMaxLength(25);
    posiziona(DescCausale, 1320, 540, 3480, 315);
    for (QLineEdit *e : {CodCausale, DescCausale}) colori(e, testo, sfondo);

    DareAvere = new QGroupBox(QStringLiteral("Tipo"), this);
    DareAvere->setObjectName(QStringLiteral("DareAvere"));
    posiziona(DareAvere, 1320, 930, 2655, 615);
    DarAver[0] = new QRadioButton(QStringLiteral("Avere"), DareAvere);
    DarAver[1] = new QRadioButton(QStringLiteral("Dare"), DareAvere);
    // Avere is placed at 180 twips inside the frame and Dare at 1440.
    for (int i : {0, 1}) {
        DarAver[i]->setObjectName(QStringLiteral("DarAver(%1)").arg(i));
        posiziona(DarAver[i], 180 + i * 1260, 270, 1140, 255);
    }
    GruppoDiOpzioni({DarAver[0], DarAver[1]});

    // The blanks only pad the text; IntestazioneCausali draws "D/A" over column 33 of the list
    // instead. ElencoCausali is still null at this point, and it is passed by reference for that
    // reason.
    Label6 = new IntestazioneCausali(QStringLiteral("codice") + QString(2, QLatin1Char(' ')) + QStringLiteral("Descrizione") +
                                         QString(34, QLatin1Char(' ')) + QStringLiteral("D/A"),
                                     ElencoCausali, this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFrameStyle(QFrame::Box | QFrame::Plain);
    posiziona(Label6, 120, 1650, 5070, 255);

    ElencoCausali = new QListWidget(this);
    ElencoCausali->setObjectName(QStringLiteral("ElencoCausali"));
    // The fixed-pitch font keeps the list's columns aligned, and the heading's column computation
    // depends on that.
    ElencoCausali->setFont(carattere(QStringLiteral("Courier New"), 9.75));
    ElencoCausali->setUniformItemSizes(true);
    colori(ElencoCausali, testo, sfondo);
    posiziona(ElencoCausali, 120, 1905, 5070, 2235);

    // (5310 - 2400) / 2 = 1455 twips. The buttons stand at 1455, 2055, 2655 and 3255, each 600
    // wide.
    const int left = (5310 - 4 * 600) / 2;  // the four centred in the window
    ok = pulsante3D(this, "ok", QStringLiteral("Conferma"), "conferma", left, 4260);
    pulisci = pulsante3D(this, "pulisci", QStringLiteral("Annulla immissione"), "annulla", left + 600, 4260);
    del = pulsante3D(this, "del", QStringLiteral("Cancella "), "cancella", left + 1200, 4260);
    esci = pulsante3D(this, "esci", QStringLiteral("Esci"), "esci", left + 1800, 4260);
    // The filter lets a focused button answer Enter.
    for (QToolButton *b : {ok, pulisci, del, esci}) b->installEventFilter(this);
    pulisci->setEnabled(true);
    // Delete stays disabled until a line is chosen.
    del->setEnabled(false);

    collega();
}

// Focus order, fields that move on when full, and what the buttons and the list do.
void Form6::collega() {
    // The order follows the entry path: code, description, Conferma, then the list, the side and
    // the remaining buttons.
    QWidget *ordine[] = {CodCausale, DescCausale, ok, ElencoCausali, DarAver[0], DarAver[1], pulisci, del, esci};
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);

    // Filtered so that Enter moves focus on, as Tab does.
    CodCausale->installEventFilter(this);
    DescCausale->installEventFilter(this);
    // The entry path: a full field moves on as the user types.
    connect(CodCausale, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 5) DescCausale->setFocus();
    });
    connect(DescCausale, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 25) ok->setFocus();
    });
    connect(ok, &QToolButton::clicked, this, &Form6::Conferma);
    connect(pulisci, &QToolButton::clicked, this, &Form6::AnnullaImmissione);
    connect(del, &QToolButton::clicked, this, &Form6::Cancella);
    connect(esci, &QToolButton::clicked, this, &Form6::Esci);
    EscapeComeUscita(this, esci);
    // A mouse click chooses on release; a line reached by the keyboard is chosen at once.
    connect(ElencoCausali, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *i) { sceltaRiga(ElencoCausali->row(i)); });
    // Focus alone makes a line current without choosing it, so only a selection counts.
    connect(ElencoCausali, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> scelte = ElencoCausali->selectedItems();
        // With focus in the list and no mouse button down, the change came from the keyboard. A
        // change made by a press is left to itemClicked, so one click does not choose the line
        // twice.
        if (!scelte.isEmpty() && ElencoCausali->hasFocus() && QApplication::mouseButtons() == Qt::NoButton)
            sceltaRiga(ElencoCausali->row(scelte.first()));
    });
}

void Form6::caricamento() {
    p_.m.CaricaTabellaCausali();  // read errors leave what could be read
    riempiElenco();
    // Avere is the default side for a new entry.
    DarAver[0]->setChecked(true);
}

void Form6::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Every showing starts as a new entry, whatever was chosen before.
    scelta_ = 0;
}

bool Form6::eventFilter(QObject *o, QEvent *e) {
    // Only Enter is handled; every other event goes on to its target.
    if (e->type() != QEvent::KeyPress || !TastoInvio(static_cast<QKeyEvent *>(e))) return false;
    // When InvioSuPulsante reports the key handled on a button, the key goes no further.
    if (InvioSuPulsante(o, static_cast<QKeyEvent *>(e))) return true;
    if (o == CodCausale || o == DescCausale) {
        focusNextChild();  // Enter acts as Tab
        return true;
    }
    return false;
}

void Form6::riempiElenco() {
    // Signals are blocked so that clearing and refilling cannot fire itemSelectionChanged and
    // choose a line.
    const QSignalBlocker blocco(ElencoCausali);
    ElencoCausali->clear();
    aggiungiOrdinati(ElencoCausali, RigheElencoCausali(p_.m));
}

void Form6::svuotaCampi() {
    CodCausale->clear();
    DescCausale->clear();
}

QString Form6::latoScelto() const {
    // 0 is Avere ("A") and 1 is Dare ("D"). With neither checked, an empty side goes to
    // ConfermaCausale.
    if (DarAver[0]->isChecked()) return QStringLiteral("A");
    if (DarAver[1]->isChecked()) return QStringLiteral("D");
    return QString();
}

void Form6::sceltaRiga(int riga) {
    // A row out of range, such as -1, is ignored.
    if (riga < 0 || riga >= ElencoCausali->count()) return;
    Modulo &m = p_.m;
    pulisci->setEnabled(true);
    // MostraCausale maps the line text to a table position. A result of 0 leaves the fields and
    // scelta_ as they were.
    const int i = MostraCausale(m, ElencoCausali->item(riga)->text());
    if (!i) return;
    scelta_ = i;
    const DatiCausale &c = m.TabCausali[i];
    CodCausale->setText(SenzaBlanchiFinali(c.Codice.testo()));
    DescCausale->setText(SenzaBlanchiFinali(c.Descrizione.testo()));
    // A stored side other than "D" or "A" leaves the radio buttons as they were.
    if (c.DareAvere.testo() == QLatin1String("D")) DarAver[1]->setChecked(true);
    if (c.DareAvere.testo() == QLatin1String("A")) DarAver[0]->setChecked(true);
    del->setEnabled(true);
}

void Form6::Conferma() {
    Modulo &m = p_.m;
    // A scelta_ of 0 asks for a new causale; any other value asks for a change to the causale at
    // that position.
    const EsitoCausale esito = ConfermaCausale(m, scelta_, CodCausale->text(), DescCausale->text(), latoScelto());
    // What was typed stays, and a causale shown for change stays chosen, so that a try again saves it.
    if (esito == EsitoCausale::ErroreScrittura) return;  // said in a box
    // Every result except CampiMancanti ends the change.
    if (esito != EsitoCausale::CampiMancanti) scelta_ = 0;
    switch (esito) {
    case EsitoCausale::ErroreScrittura: return;
    // Only the code is cleared here. The description and the chosen causale stay, but delete is
    // disabled.
    case EsitoCausale::CampiMancanti:
        CodCausale->clear();
        CodCausale->setFocus();
        del->setEnabled(false);
        return;
    case EsitoCausale::Aggiunta: {
        const QSignalBlocker blocco(ElencoCausali);
        // The added causale is read from table position NumCausali(). Only its line is inserted in
        // order, with signals blocked so no line gets chosen.
        aggiungiOrdinato(ElencoCausali, RigaElencoCausali(m.TabCausali[m.NumCausali()]));
        break;
    }
    case EsitoCausale::Salvata:
        // A change can alter any field of the line, so the whole list is rebuilt.
        riempiElenco();
        break;
    case EsitoCausale::CodicePresente:
    // These results still clear the fields and end the change.
    case EsitoCausale::ArchivioPieno:
    case EsitoCausale::NessunaScelta:
        break;
    }
    svuotaCampi();
    pulisci->setEnabled(false);
    del->setEnabled(false);
    CodCausale->setFocus();
}

void Form6::AnnullaImmissione() {
    {
        const QSignalBlocker blocco(ElencoCausali);
        // Signals are blocked, so dropping the current row and the selection cannot choose a line
        // again.
        ElencoCausali->setCurrentRow(-1);
        ElencoCausali->clearSelection();
    }
    svuotaCampi();
    CodCausale->setFocus();
    pulisci->setEnabled(false);
    scelta_ = 0;
    del->setEnabled(false);
}

void Form6::Cancella() {
    // Nothing changes here unless the module reports the causale deleted.
    if (CancellaCausale(p_.m, scelta_) != EsitoCancellazione::Cancellata) return;
    scelta_ = 0;
    // The list is rebuilt from the table rather than by removing a single line.
    riempiElenco();
    svuotaCampi();
    del->setEnabled(false);
}

void Form6::Esci() {
    // Destruction is deferred to the event loop, so this slot can still return normally.
    close();
    deleteLater();
}

}  // namespace corvalda
