/*
 * Builds the backup window and runs a copy from it. A drive list and a folder list choose the
 * destination, which NomeFile shows with one "/" at the end, and two options choose the open
 * account or every account. "esegui" hands destination, mode and option to EseguiCopie, and the
 * window closes only when that returns true. The mode given at construction decides the title at
 * each activation; done puts it back to Backup and schedules the window's deletion. A drive change
 * is first tried by listing the drive, and the user's answer in ErroriFile decides where the lists
 * go.
 */
#include "maintenance/windows/form18.h"

#include "archives/errorifile.h"
#include "main/programma.h"
#include "maintenance/copie.h"
#include "maintenance/dopoerrore.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/cartelle.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/pulsanti.h"
#include "platform/gui/tasti.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <optional>

namespace corvalda {

Form18::Form18(Programma &p, ModoCopie modo, QWidget *padre)
    : QDialog(padre), p_(p), modo_(modo) {
    setObjectName(QStringLiteral("Form18"));
    ImpostaCornice(this, Qt::Dialog, {.chiusura = true});
    setModal(true);
    setWindowTitle(QStringLiteral("Backup dati"));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    setFixedSize(twips(4785), twips(3780));

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setLineWidth(2);
    posiziona(Panel3D1, 120, 240, 4575, 3375);
    auto *titolo = new QLabel(QStringLiteral("Copie di sicurezza"), Panel3D1);
    titolo->setAlignment(Qt::AlignCenter);
    posiziona(titolo, 60, 45, 4455, 240);
    NomeFile = new QLabel(Panel3D1);
    NomeFile->setObjectName(QStringLiteral("NomeFile"));
    NomeFile->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    NomeFile->setTextFormat(Qt::PlainText);
    posiziona(NomeFile, 120, 300, 4335, 255);

    Drive1 = new ElencoUnita(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    posiziona(Drive1, 360, 840, 2415, 315);
    Dir1 = new ElencoCartelle(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    posiziona(Dir1, 360, 1320, 2415, 2115);

    Frame1 = new QGroupBox(QStringLiteral("opzioni"), Panel3D1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    posiziona(Frame1, 2820, 600, 1635, 1215);
    ContoAttivo = new QRadioButton(QStringLiteral("conto attivo"), Frame1);
    ContoAttivo->setObjectName(QStringLiteral("ContoAttivo"));
    ContoAttivo->setFocusPolicy(Qt::ClickFocus);
    posiziona(ContoAttivo, 120, 360, 1455, 315);
    TuttiConti = new QRadioButton(QStringLiteral("tutti i conti"), Frame1);
    TuttiConti->setObjectName(QStringLiteral("TuttiConti"));
    posiziona(TuttiConti, 120, 765, 1455, 315);
    // Every account is the default, so a copy covers them all unless "conto attivo" is picked.
    TuttiConti->setChecked(true);
    GruppoDiOpzioni({ContoAttivo, TuttiConti});

    salva = pulsante3D(Panel3D1, "salva", QStringLiteral("esegui"), "conferma", 2940, 2280);
    esci = pulsante3D(Panel3D1, "esci", QStringLiteral("Esci"), "esci", 3720, 2280);
    // Both lists are children of the window itself, laid over the panel's area, so they are raised
    // to stay above it.
    Drive1->raise();
    Dir1->raise();
    // ContoAttivo takes focus by click only, so the Tab chain reaches the options through
    // TuttiConti.
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, TuttiConti);
    setTabOrder(TuttiConti, salva);
    setTabOrder(salva, esci);
    InvioSuiPulsanti({salva, esci});

    // The program's current folder, on its drive.
    const QStringList unita = UnitaDisponibili();
    Drive1->impostaUnita(unita);
    const QString corrente = QDir::currentPath();
    // unitaAttuale_ is the drive the lists show, kept so that a drive change that fails can put
    // the drive list back to it.
    unitaAttuale_ = UnitaDi(corrente, unita);
    Drive1->mostra(unitaAttuale_);
    Dir1->impostaPercorso(unitaAttuale_, corrente);

    connect(Drive1, &QComboBox::activated, this, [this] { cambioUnita(); });
    connect(Dir1, &ElencoCartelle::percorsoCambiato, this, [this] { NomeFile->setText(destinazione()); });
    connect(salva, &QToolButton::clicked, this, &Form18::esegui);
    connect(esci, &QToolButton::clicked, this, &Form18::close);
    // The destination is shown at once, before the first activation refreshes it.
    attivazione();
}

QString Form18::destinazione() const { return DestinazioneCopie(Dir1->percorso()); }

void Form18::attivazione() {
    NomeFile->setText(destinazione());
    // Only restore changes the title; backup keeps the one set in the constructor.
    if (modo_ == ModoCopie::Ripristino) setWindowTitle(QStringLiteral("Ripristina Dati"));
}

bool Form18::event(QEvent *e) {
    // Every activation refreshes the destination and the title.
    if (e->type() == QEvent::WindowActivate) attivazione();
    // The focus is marked from the opening, not only after the first Tab: the drive list the window opens
    // on has no cursor of its own to show it. Showing a window clears the mark, so it is set after.
    if (e->type() == QEvent::Show) setAttribute(Qt::WA_KeyboardFocusChange);
    return QDialog::event(e);
}

void Form18::cambioUnita() {
    Modulo &m = p_.m;
    const QString unita = Drive1->unita();
    // Retry lists the drive again; skip puts the drive list back and leaves the folder list where
    // it was; any other answer is reported first.
    for (;;) {
        QStringList nomi;
        // Listing the drive's root only tests that it can be read before the folder list moves
        // there; the names found are not used.
        const int e = m.file.elenca(DestinazioneCopie(unita), nomi);
        if (!e) break;
        const int16_t esito = ErroriFile(m.dialoghi, e);
        if (esito == ErroreRiprova) continue;
        if (esito == ErroreIgnora) {
            Drive1->mostra(unitaAttuale_);
            return;
        }
        MostraEsitoErrore(m.dialoghi, esito);
        // Abandoned: back to the system's own drive.
        if (esito == ErroreAbbandona) {
            unitaAttuale_ = QStringLiteral("/");
            Dir1->impostaPercorso(unitaAttuale_, unitaAttuale_);
            NomeFile->setText(destinazione());
        }
        // Otherwise the drive list shows the drive the folder list is still on.
        Drive1->mostra(unitaAttuale_);
        return;
    }
    // The drive could be listed: it becomes the current one and the folder list opens at its root.
    unitaAttuale_ = unita;
    Dir1->impostaPercorso(unita, unita);
    NomeFile->setText(destinazione());
}

void Form18::esegui() {
    Modulo &m = p_.m;
    // A movement loaded for change belongs to the files about to be replaced: put it back first.
    if (modo_ == ModoCopie::Ripristino) p_.abbandonaModificaMovimento();
    bool fatto;
    {
        // The block limits Clessidra to the copy itself, so it ends before the window closes or
        // stays open.
        Clessidra attesa;
        fatto = EseguiCopie(m, modo_, destinazione(), ContoAttivo->isChecked());
    }
    // On false the window stays open, in its mode, for another attempt.
    if (fatto) accept();
}

void Form18::done(int r) {
    // Reset before closing, so modo() reads Backup once the window is done; deleteLater lets the
    // current event finish before the window goes.
    modo_ = ModoCopie::Backup;
    QDialog::done(r);
    deleteLater();
}

}  // namespace corvalda
