/*
 * Runs the period closing from a small window. Each activation shows the previous closing date,
 * taken from the second row of TabRiporti, and puts the cursor at the start of the date field,
 * which opens on today's date. "esegui" checks the date, puts back any movement loaded for change,
 * then calls CancellaMovimentiPrecedenti with a StampaChiusura whose printer and print-file
 * callbacks are named after the active account. A refused closing closes and destroys the window,
 * like "Esci"; any other outcome only hides it, keeping the date typed.
 */
#include "maintenance/windows/form19.h"

#include "archives/dateimporti.h"
#include "main/programma.h"
#include "maintenance/chiusura.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/campodata.h"
#include "platform/gui/cornice.h"
#include "platform/gui/attivazione.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/pulsanti.h"
#include "platform/gui/tasti.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <optional>

namespace corvalda {

Form19::Form19(Programma &p, QWidget *padre)
    : QDialog(padre), p_(p) {
    setObjectName(QStringLiteral("Form19"));
    ImpostaCornice(this, Qt::Dialog, {});
    setModal(true);
    setWindowTitle(QStringLiteral("Chiusura periodica"));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    setFixedSize(twips(4950), twips(2610));

    Label2 = new QLabel(QStringLiteral("data chiusura precedente:"), this);
    posiziona(Label2, 240, 240, 2295, 255);
    ChiusPrec = new QLabel(this);
    ChiusPrec->setObjectName(QStringLiteral("ChiusPrec"));
    ChiusPrec->setTextFormat(Qt::PlainText);
    posiziona(ChiusPrec, 2640, 240, 1335, 255);

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setLineWidth(2);
    posiziona(Panel3D1, 120, 720, 4695, 615);
    Label1 = new QLabel(QStringLiteral("Nuova chiusura al:"), Panel3D1);
    posiziona(Label1, 120, 180, 2055, 255);
    DataChiusura = new CampoData(Panel3D1, "DataChiusura");
    posiziona(DataChiusura, 2520, 135, 1335, 330);
    // The filter turns Enter in the date field into a move to "esegui".
    DataChiusura->installEventFilter(this);

    salva = pulsante3D(this, "salva", QStringLiteral("esegui"), "conferma", 3120, 1680);
    esci = pulsante3D(this, "esci", QStringLiteral("Esci"), "esci", 3960, 1680);
    setTabOrder(DataChiusura, salva);
    setTabOrder(salva, esci);
    InvioSuiPulsanti({salva, esci});

    // Today's date is set here only, so a hidden window reopens on the date last typed.
    DataChiusura->impostaData(p_.m.orologio.oggi());
    connect(salva, &QToolButton::clicked, this, &Form19::EseguiChiusura);
    connect(esci, &QToolButton::clicked, this, &Form19::reject);
}

void Form19::reject() {
    // "Esci", Escape and any other way out: the window goes, and the next opening shows today's date.
    QDialog::reject();
    deleteLater();
}

bool Form19::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) attivazione();
    return QDialog::event(e);
}

void Form19::attivazione() {
    fuocoSullaData();
    const Modulo &m = p_.m;
    // Row 1 holds the previous closing; with one row or none the label is left empty.
    ChiusPrec->setText(m.TabRiporti.size() > 1 ? m.TabRiporti[1].Data.trim() : QString());
}

void Form19::fuocoSullaData() {
    // Typing starts from the day and overwrites the date shown.
    RiportaFuoco(DataChiusura);
    DataChiusura->setCursorPosition(0);
}

bool Form19::eventFilter(QObject *o, QEvent *e) {
    if (o == DataChiusura && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Enter only moves the focus to "esegui"; returning true keeps the key from the date
        // field.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            salva->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Form19::EseguiChiusura() {
    Modulo &m = p_.m;
    const QString campo = DataChiusura->testo();
    // An empty field beeps and warns without clearing; a filled but invalid one is reported by
    // ControllaDataDigitata and cleared.
    if (DataChiusura->vuoto()) {
        m.dialoghi.beep();
        m.dialoghi.messaggio(QStringLiteral("Campo data obbligatorio"), Stile::Avviso, QStringLiteral("ERRORE"));
        fuocoSullaData();
        return;
    }
    if (!ControllaDataDigitata(m.dialoghi, campo)) {
        DataChiusura->clear();
        fuocoSullaData();
        return;
    }
    // A movement loaded for change would outlive the records the closing renumbers.
    p_.abbandonaModificaMovimento();
    StampaChiusura stampa;
    const QString codice = m.CodiceContoAttivo.trimmed();
    // The account closed, whatever line the selector shows (none after a letter-bar refill).
    stampa.rigaConto = p_.rigaDelConto(codice);
    stampa.dataOdierna = p_.dataOdierna();
    // The report's name carries the account code, e.g. code "12" gives "Chiusura-12"; with no
    // active account it is just "Chiusura".
    const QString report = codice.isEmpty() ? QStringLiteral("Chiusura") : QStringLiteral("Chiusura-") + codice;
    // Both callbacks capture the window and the name, opening printer or file only when the
    // closing calls them.
    stampa.apri = [this, report] { return p_.apriStampante(report); };
    stampa.apriArchivio = [this, report] { return p_.apriFileStampa(report); };
    EsitoChiusura e;
    {
        // The hourglass once the warning is answered, not over it.
        std::optional<Clessidra> attesa;
        // The callback creates the hourglass once the warning is answered; it ends with the block,
        // before the window closes or hides.
        e = CancellaMovimentiPrecedenti(m, codice, campo, stampa, [&] { attesa.emplace(); });
    }
    if (e == EsitoChiusura::Rifiutata) {
        reject();
        return;
    }
    // Hidden, the window keeps its date for the next opening.
    hide();
}

}  // namespace corvalda
