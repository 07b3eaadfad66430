/*
 * A modal dialog that deletes itself on close and edits a master table as code and description
 * pairs. It is driven by the descriptor t_ and by steps the concrete window supplies, such as
 * reading the archives, showing a record and writing one. The build helpers must run in order:
 * fields, then list, then commands, because the last one wires up the fields and the list. scelta_
 * holds the record position picked from the list (1 to the count, or 0 for none): Conferma
 * rewrites that record when it is in range and adds a new one otherwise, and Cancella deletes it.
 * aggiornando_ is raised around each change the code makes to the list, so its selection signals
 * do not count as a user's choice.
 */
#include "entry/finestratabella.h"

#include "main/programma.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/tasti.h"
#include "platform/gui/liste.h"
#include "platform/gui/pulsanti.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace corvalda {

FinestraTabella::FinestraTabella(Programma &p, QWidget *padre, Cornice cornice, const Tabella &t)
    : QDialog(padre), p_(p), t_(t) {
    ImpostaCornice(this, Qt::Dialog, cornice);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
}

void FinestraTabella::etichetta(const QString &testo, int left, int top, int width) {
    auto *l = new QLabel(testo, this);
    posiziona(l, left, top, width, 210);
}

void FinestraTabella::costruisciCampi(const char *nomeCodice, const char *nomeDescrizione, int larghezza) {
    etichetta(QStringLiteral("codice"), 120, 60, 1000);
    codice_ = new QLineEdit(this);
    codice_->setObjectName(QString::fromLatin1(nomeCodice));
    // The 5 and 25 limits are also the lengths at which typing jumps on to the next control, as
    // wired in costruisciComandi.
    codice_->setMaxLength(5);
    posiziona(codice_, 120, 270, 900, 315);
    etichetta(QStringLiteral("descrizione"), 120, 660, 2000);
    descrizione_ = new QLineEdit(this);
    descrizione_->setObjectName(QString::fromLatin1(nomeDescrizione));
    descrizione_->setMaxLength(25);
    posiziona(descrizione_, 120, 870, larghezza, 315);
    for (QLineEdit *c : {codice_, descrizione_}) colori(c, coloreBGR(0x800000), Qt::white);
}

void FinestraTabella::costruisciElenco(int top, int width, int height, const QColor &sfondo) {
    ElencoMovimenti = new QListWidget(this);
    ElencoMovimenti->setObjectName(QStringLiteral("ElencoMovimenti"));
    ElencoMovimenti->setFont(carattere(QStringLiteral("Courier New"), 9.75));
    ElencoMovimenti->setUniformItemSizes(true);
    colori(ElencoMovimenti, coloreBGR(0x800000), sfondo);
    posiziona(ElencoMovimenti, 120, top, width, height);
}

void FinestraTabella::costruisciComandi(int left, int top) {
    ok = pulsante3D(this, "ok", QStringLiteral("Conferma"), "conferma", left, top);
    pulisci = pulsante3D(this, "pulisci", QStringLiteral("Annulla immissione"), "annulla", left + 600, top);
    del = pulsante3D(this, "del", QStringLiteral("Cancella "), "cancella", left + 1200, top);
    esci = pulsante3D(this, "esci", QStringLiteral("Esci"), "esci", left + 1800, top);
    // The buttons are filtered too, so Enter on a focused button goes through InvioSuPulsante.
    for (QToolButton *b : {ok, pulisci, del, esci}) b->installEventFilter(this);
    // Delete stays off until mostraScelta finds the chosen line in the table.
    del->setEnabled(false);

    codice_->installEventFilter(this);
    descrizione_->installEventFilter(this);
    // textEdited fires only on typing, not on text set by code, so showing a record with a
    // 5-character code does not move the focus.
    connect(codice_, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 5) descrizione_->setFocus();
    });
    connect(descrizione_, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 25) ok->setFocus();
    });
    // A mouse click on any line, or a line chosen from the keyboard.
    connect(ElencoMovimenti, &QListWidget::itemClicked, this, [this] {
        if (!aggiornando_) sceltaRiga();
    });
    connect(ElencoMovimenti, &QListWidget::itemSelectionChanged, this, [this] {
        // A cleared selection emits this signal too; the emptiness test keeps that from counting
        // as a choice.
        if (!aggiornando_ && !ElencoMovimenti->selectedItems().isEmpty()) sceltaRiga();
    });
    connect(ok, &QToolButton::clicked, this, &FinestraTabella::Conferma);
    connect(pulisci, &QToolButton::clicked, this, &FinestraTabella::AnnullaImmissione);
    connect(del, &QToolButton::clicked, this, &FinestraTabella::Cancella);
    connect(esci, &QToolButton::clicked, this, &QWidget::close);
}

void FinestraTabella::caricamento() {
    leggiArchivi();  // what could be read is listed; errors go unreported
    riempiElenco();
}

void FinestraTabella::riempiElenco() {
    // Clearing and refilling the list fires selection signals; the flag keeps them from reaching
    // sceltaRiga.
    aggiornando_ = true;
    ElencoMovimenti->clear();
    aggiungiOrdinati(ElencoMovimenti, t_.righe(p_.m));
    aggiornando_ = false;
}

void FinestraTabella::svuotaCampi() {
    codice_->clear();
    descrizione_->clear();
}

void FinestraTabella::sceltaRiga() {
    pulisci->setEnabled(true);
    mostraScelta();
    // Tells AnnullaImmissione that a list line is selected and must be cleared.
    inModifica_ = true;
}

void FinestraTabella::mostraScelta() {
    Modulo &m = p_.m;
    const QList<QListWidgetItem *> scelte = ElencoMovimenti->selectedItems();
    // A line reached from the keyboard can be current without being selected, hence the fallback.
    const QListWidgetItem *riga = scelte.isEmpty() ? ElencoMovimenti->currentItem() : scelte.first();
    // dellaRiga maps the line's text back to a position; 0, like having no line at all, leaves the
    // previous choice, the fields and the delete button untouched.
    const int pos = riga ? t_.dellaRiga(m, riga->text()) : 0;
    if (pos == 0) return;
    scelta_ = pos;
    mostraVoce(pos);
    del->setEnabled(true);
}

void FinestraTabella::salvaModificata() {
    switch (scriviModificata(scelta_, codice_->text(), descrizione_->text())) {
    // A duplicate code takes the focus, yet the fields and the choice are still cleared below.
    case EsitoScrittura::CodicePresente: codice_->setFocus(); break;
    case EsitoScrittura::ErroreScrittura: return;  // what was typed stays, to try again
    // Any other outcome rereads the list, since the rewritten line may move in the order.
    default: riempiElenco();
    }
    scelta_ = 0;
    svuotaCampi();
}

void FinestraTabella::aggiungi() {
    const QString codice = codice_->text(), descrizione = descrizione_->text();
    switch (scriviNuova(codice, descrizione)) {
    case EsitoScrittura::Fatto:
        aggiornando_ = true;
        // The new line is inserted in sorted place instead of rereading the whole list, with the
        // flag keeping the insertion from reading as a choice.
        aggiungiOrdinato(ElencoMovimenti, RigaGruppoCategoria(codice, descrizione));
        aggiornando_ = false;
        svuotaCampi();
        break;
    case EsitoScrittura::CodicePresente:
        svuotaCampi();
        codice_->setFocus();
        break;
    case EsitoScrittura::ArchivioPieno:
    case EsitoScrittura::ErroreScrittura: break;  // what was typed stays
    }
}

void FinestraTabella::Conferma() {
    Modulo &m = p_.m;
    // If either field is empty, only the code is cleared after the message, so the typed
    // description stays.
    if (codice_->text().isEmpty() || descrizione_->text().isEmpty()) {
        m.dialoghi.beep();
        m.dialoghi.messaggio(TestiGruppi::CampiObbligatori, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        codice_->clear();
        codice_->setFocus();
        del->setEnabled(false);
        return;
    }
    // quante is a member-function pointer on Modulo that gives the current count; with 12 records,
    // scelta_ 12 rewrites record 12, while scelta_ 0 or 13 adds a new one.
    if (scelta_ > 0 && scelta_ <= (m.*t_.quante)()) {
        salvaModificata();
    } else {
        aggiungi();
        codice_->setFocus();
        scelta_ = 0;
        // Whether an add also ends the editing state is a per-table choice in the descriptor.
        if (t_.aggiuntaEsceDallaModifica) inModifica_ = false;
    }
    del->setEnabled(false);
}

void FinestraTabella::AnnullaImmissione() {
    // Only a line chosen from the list is deselected, with the flag keeping the deselection from
    // reading as a new choice.
    if (inModifica_) {
        aggiornando_ = true;
        ElencoMovimenti->clearSelection();
        ElencoMovimenti->setCurrentRow(-1);
        aggiornando_ = false;
        inModifica_ = false;
    }
    svuotaCampi();
    codice_->setFocus();
    scelta_ = 0;
    del->setEnabled(false);
    pulisci->setEnabled(false);
}

void FinestraTabella::Cancella() {
    Modulo &m = p_.m;
    const int pos = scelta_;
    // The count is read afresh, so a choice left over from a list that has since shrunk is
    // ignored.
    if (pos < 1 || pos > (m.*t_.quante)()) return;
    // A positive n from chiLaNomina blocks the delete, and inUso(n) builds the message from it.
    if (const int n = t_.chiLaNomina(m, pos); n > 0) {
        m.dialoghi.messaggio(t_.inUso(n), Stile::SoloOk);
        return;
    }
    if (m.dialoghi.messaggio(t_.conferma, Stile::ChiediConferma,
                             TestiGruppi::TitoloAvvertimento) != Risposta::Ok)
        return;
    t_.cancella(m, pos);  // a failed rewrite leaves the old file, which the list then shows
    riempiElenco();
    svuotaCampi();
    scelta_ = 0;
    codice_->setFocus();
    del->setEnabled(false);
    // The concrete window's own follow-up runs last, after the list and the fields are reset.
    dopoCancellazione();
}

void FinestraTabella::invioNelCampo(QLineEdit *campo) {
    if (campo == codice_)
        descrizione_->setFocus();
    else
        ok->setFocus();
}

bool FinestraTabella::eventFilter(QObject *o, QEvent *e) {
    // Every key other than Enter, and every other event, gets the normal handling.
    if (e->type() != QEvent::KeyPress || !TastoInvio(static_cast<QKeyEvent *>(e))) return QDialog::eventFilter(o, e);
    if (o == codice_ || o == descrizione_) {
        // Enter moves from code to description and from description to Conferma, instead of
        // closing the dialog.
        invioNelCampo(static_cast<QLineEdit *>(o));
        return true;
    }
    if (InvioSuPulsante(o, static_cast<QKeyEvent *>(e))) return true;
    return QDialog::eventFilter(o, e);
}

void FinestraTabella::closeEvent(QCloseEvent *e) {
    inModifica_ = false;
    scelta_ = 0;
    // The close is always accepted, and nothing typed is saved by it.
    e->accept();
}

// Escape closes the window the same way as "Esci".
void FinestraTabella::reject() { close(); }

}  // namespace corvalda
