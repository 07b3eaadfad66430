/*
 * A causale picker. The load step reads the causali table and fills a sorted list. Conferma, or a
 * double click on a line, passes the selected line to ScegliCausaleMovimento for the movement
 * window when that window exists. The picker then closes and moves the focus to that window's
 * amount. Esci and Escape only close. Both ways of closing end the dialog as accepted and schedule
 * its deletion.
 */
#include "entry/form12.h"

#include "archives/causali.h"
#include "entry/form9.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/tasti.h"
#include "platform/gui/liste.h"
#include "platform/gui/pulsanti.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace corvalda {

FORM12::FORM12(Programma &p, QWidget *padre)
    : QDialog(padre), p_(p) {
    setAttribute(Qt::WA_DeleteOnClose);  // however it closes, title bar included
    setObjectName(QStringLiteral("FORM12"));
    ImpostaCornice(this, Qt::Dialog, {});
    setWindowTitle(QStringLiteral("Elenco Causali"));
    setModal(true);
    setFixedSize(twips(5850), twips(4155));
    setFont(carattere(QStringLiteral("Courier"), 9.75, true));
    colori(this, Qt::black, Qt::white);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattere(QStringLiteral("Courier"), 12, true));
    List1->setUniformItemSizes(true);
    posiziona(List1, 120, 120, 5610, 3195);

    ok = pulsante3D(this, "ok", QStringLiteral("Conferma"), "conferma", 2325, 3435);
    esci = pulsante3D(this, "esci", QStringLiteral("Esci"), "esci", 2925, 3435);
    for (QToolButton *b : {ok, esci}) b->installEventFilter(this);
    ok->setEnabled(true);

    // Tab goes from the list to Esci and then to Conferma, the reverse of their places on screen.
    setTabOrder(List1, esci);
    setTabOrder(esci, ok);

    connect(ok, &QToolButton::clicked, this, &FORM12::Conferma);
    connect(esci, &QToolButton::clicked, this, &FORM12::Esci);
    EscapeComeUscita(this, esci);
    connect(List1, &QListWidget::itemClicked, this, [this] { ok->setEnabled(true); });
    connect(List1, &QListWidget::itemDoubleClicked, this, &FORM12::Conferma);
}

void FORM12::caricamento() {
    // A read error leaves the list with what could be read, as in the causali window.
    p_.m.CaricaTabellaCausali();
    List1->clear();
    aggiungiOrdinati(List1, RigheSceltaCausali(p_.m));
}

void FORM12::Conferma() {
    const QList<QListWidgetItem *> scelte = List1->selectedItems();
    // With nothing selected, ScegliCausaleMovimento receives an empty line.
    const QString riga = scelte.isEmpty() ? QString() : scelte.first()->text();
    Form9 *movimenti = p_.form9SeEsiste();
    if (movimenti) ScegliCausaleMovimento(p_.m, riga, *movimenti);
    chiudi();
    // The focus is set after chiudi has ended the modal picker.
    if (movimenti) movimenti->IMPORTO->setFocus(Qt::OtherFocusReason);
}

void FORM12::Esci() { chiudi(); }

void FORM12::chiudi() {
    // The picker lives only while it is shown.
    done(QDialog::Accepted);
    deleteLater();
}

bool FORM12::eventFilter(QObject *o, QEvent *e) {
    return e->type() == QEvent::KeyPress && InvioSuPulsante(o, static_cast<QKeyEvent *>(e));
}

}  // namespace corvalda
