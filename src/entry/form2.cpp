/*
 * Accounts window: the fields of one account with a category box, a sorted list of all accounts
 * below them, and four commands. The load step fills the list and warns about codes that differ
 * only in case. Each time the window is shown, it reloads the categories into the box and forgets
 * the chosen account. A double click on a list line shows that account and keeps its table
 * position in contoScelto_. Conferma then saves that account in place, or appends a new one when
 * none is chosen, after checking the code. Cancella deletes the chosen account. After a save or a
 * delete, riempiListe rebuilds this list and the main view's selector.
 */
#include "entry/form2.h"

#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "entry/form1.h"
#include "entry/form10.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/tasti.h"
#include "platform/gui/liste.h"
#include "platform/gui/pulsanti.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>

namespace corvalda {

Form2::Form2(Programma &p, QWidget *padre)
    : QDialog(padre), p_(p) {
    setAttribute(Qt::WA_DeleteOnClose);  // however it closes, title bar included
    setObjectName(QStringLiteral("Form2"));
    // The fixed tool-window border.
    ImpostaCornice(this, Qt::Tool, {.chiusura = true});
    // No title text: an empty title would make the window system show the program's name instead.
    setWindowTitle(QStringLiteral(" "));
    setModal(true);
    setFixedSize(twips(9015), twips(6495));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(this, Qt::black, coloreBGR(0xE0E0E0));
    const QColor testoCampo = coloreBGR(0x800000), sfondoCampo = coloreBGR(0xFFFFC0);

    auto etichetta = [this](const char *testo, int left, int top, int width) {
        auto *l = new QLabel(QString::fromUtf8(testo), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        posiziona(l, left, top, width, 315);
    };
    auto campo = [&](QLineEdit *&c, const char *nome, int left, int top, int width, Qt::Alignment a) {
        c = new QLineEdit(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setAlignment(a);
        colori(c, testoCampo, sfondoCampo);
        posiziona(c, left, top, width, 315);
        // The window filters the keys and focus events of every field.
        c->installEventFilter(this);
    };
    etichetta("Nr. Conto", 60, 120, 1080);
    campo(CodConto, "CodConto", 1200, 120, 1500, Qt::AlignRight);
    etichetta("Categoria", 2820, 120, 1080);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    colori(Combo1, testoCampo, sfondoCampo);
    posiziona(Combo1, 3960, 120, 4860, 315);
    etichetta("Descrizione", 60, 540, 1080);
    campo(NomeConto, "NomeConto", 1200, 540, 7620, Qt::AlignLeft);
    etichetta("Indirizzo", 60, 960, 1080);
    campo(IndBanca, "IndBanca", 1200, 960, 7620, Qt::AlignLeft);
    etichetta("C.A.P.", 60, 1380, 1080);
    campo(CapBanca, "CapBanca", 1200, 1380, 900, Qt::AlignRight);
    etichetta("Località", 2160, 1380, 1080);
    campo(LocBanca, "LocBanca", 3300, 1380, 3600, Qt::AlignLeft);
    etichetta("Prov.", 6960, 1380, 720);
    campo(ProvBanca, "ProvBanca", 7740, 1380, 480, Qt::AlignLeft);
    etichetta("Fido", 60, 1800, 1080);
    campo(Fido, "Fido", 1200, 1800, 2100, Qt::AlignRight);

    ok = pulsante3D(this, "ok", QStringLiteral("Conferma"), "conferma", 4200, 1800);
    clr = pulsante3D(this, "clr", QStringLiteral("Annulla immissione"), "annulla", 4800, 1800);
    del = pulsante3D(this, "del", QStringLiteral("Cancella "), "cancella", 5400, 1800);
    esci = pulsante3D(this, "esci", QStringLiteral("Esci"), "esci", 6000, 1800);
    auto *linea = new QFrame(this);
    linea->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    posiziona(linea, 60, 2520, 8895, 60);

    listaconti = new QListWidget(this);
    listaconti->setObjectName(QStringLiteral("listaconti"));
    listaconti->setFont(carattere(QStringLiteral("Courier New"), 12, true));
    listaconti->setUniformItemSizes(true);
    colori(listaconti, testoCampo, sfondoCampo);
    posiziona(listaconti, 60, 2640, 8895, 3735);

    collega();
}

// Focus order, fields that move on when full, and what the buttons and the list do.
void Form2::collega() {
    QWidget *ordine[] = {CodConto, Combo1, NomeConto, IndBanca, CapBanca, LocBanca, ProvBanca, Fido, listaconti,
                         ok,       clr,    del,       esci};
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);

    // Fields that reach their record width move on by themselves.
    struct Avanza {
        QLineEdit *campo;
        int larghezza;
        QWidget *prossimo;
    };
    // Each width is the record width of the field. Typing the tenth character of the code moves
    // the focus to the category box. The move happens only when the length equals the width, so a
    // paste that goes past it stays put. Fido has no entry here.
    for (const Avanza &a : {Avanza{CodConto, 10, Combo1}, Avanza{NomeConto, 45, IndBanca}, Avanza{IndBanca, 45, CapBanca},
                            Avanza{CapBanca, 5, LocBanca}, Avanza{LocBanca, 25, ProvBanca}, Avanza{ProvBanca, 2, Fido}}) {
        QWidget *prossimo = a.prossimo;
        const int larghezza = a.larghezza;
        connect(a.campo, &QLineEdit::textChanged, this, [prossimo, larghezza](const QString &t) {
            if (t.size() == larghezza) prossimo->setFocus();
        });
    }
    for (QToolButton *b : {ok, clr, del, esci}) b->installEventFilter(this);
    connect(ok, &QToolButton::clicked, this, &Form2::Conferma);
    connect(clr, &QToolButton::clicked, this, &Form2::AnnullaImmissione);
    connect(del, &QToolButton::clicked, this, &Form2::Cancella);
    connect(esci, &QToolButton::clicked, this, [this] {
        close();
        deleteLater();
    });
    EscapeComeUscita(this, esci);
    // Only a double click shows an account; MostraConto reads the line's text.
    connect(listaconti, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *i) { MostraConto(i->text()); });
}

void Form2::caricamento() {
    Modulo &m = p_.m;
    // The load starts in the new-account state: the code can be edited and Cancella is off.
    CodConto->setEnabled(true);
    del->setEnabled(false);
    m.CaricaTabellaConti();
    aggiungiOrdinati(listaconti, RigheConti(m));
    // A folder made elsewhere may hold such accounts: they still open, but they share their files.
    const QList<QStringList> condivisi = CodiciContoCondivisi(m);
    if (!condivisi.isEmpty()) {
        QStringList gruppi;
        // Codes within a group are joined with " e ", and groups with "; ". For example, [[ab,
        // AB], [x1, X1]] gives "ab e AB; x1 e X1".
        for (const QStringList &g : condivisi) gruppi << g.join(QStringLiteral(" e "));
        m.dialoghi.messaggio(QStringLiteral("Questi conti hanno lo stesso nr. di conto a meno di maiuscole e "
                                            "minuscole e usano quindi gli stessi file dei movimenti: ") +
                                 gruppi.join(QStringLiteral("; ")) + QLatin1Char('.'),
                             Stile::Esclamativo, QStringLiteral("ATTENZIONE"));
    }
}

void Form2::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Modulo &m = p_.m;
    // Because each show forgets the chosen account, Conferma after a new show takes the append
    // path.
    contoScelto_ = 0;
    Combo1->clear();
    m.CaricaTabellaCategorie();
    QStringList categorie;
    // Categories are numbered from 1. Each description is padded with spaces to 25 characters; the
    // comparisons elsewhere trim them.
    for (int i = 1; i <= m.NumCategorie(); ++i) categorie << m.TabCategorie[i].Descrizione.testo().leftJustified(25);
    aggiungiOrdinati(Combo1, categorie);
    Combo1->setCurrentIndex(-1);
}

bool Form2::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn && o == LocBanca && CapBanca->text().isEmpty()) CapBanca->setText(QStringLiteral("0"));
    if (e->type() == QEvent::FocusOut) {
        // On leaving the field, the province is uppercased, and a non-empty Fido is reformatted
        // with the module's amount format.
        if (o == ProvBanca) ProvBanca->setText(ProvBanca->text().toUpper());
        if (o == Fido && !Fido->text().isEmpty()) Fido->setText(FormattaImporto(Fido->text(), p_.m.FormatoImporti));
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if (InvioSuPulsante(o, k)) return true;
    // Enter moves on below.
    if ((o == CapBanca || o == Fido) && !TastoInvio(k) &&
        FiltraTasto(static_cast<QLineEdit *>(o), k, CarattereCifra, p_.m.dialoghi))
        return true;
    // Only the fields reach this point. Enter moves from the description through to the province
    // on to the next control, and Enter in Fido goes to Conferma.
    if (TastoInvio(k)) {
        if (o == CodConto) return true;  // no move; nothing to do with the key
        if (o == Fido) {
            ok->setFocus();  // the entry ends on "Conferma"
            return true;
        }
        if (o == NomeConto || o == IndBanca || o == CapBanca || o == LocBanca || o == ProvBanca) {
            focusNextChild();
            return true;
        }
    }
    return false;
}

void Form2::svuotaCampi() {
    for (QLineEdit *c : {CodConto, NomeConto, IndBanca, CapBanca, LocBanca, ProvBanca, Fido}) c->clear();
}

// Back to the new-account state: the fields are empty, the code can be edited, no account is
// chosen and Cancella is off.
void Form2::nuovoConto() {
    svuotaCampi();
    CodConto->setEnabled(true);
    contoScelto_ = 0;
    del->setEnabled(false);
}

void Form2::riempiListe() {
    const QStringList righe = RigheConti(p_.m);
    listaconti->clear();
    aggiungiOrdinati(listaconti, righe);
    // When the main view exists, its selector receives the same lines.
    if (VistaPrincipale *v = p_.principaleSeEsiste()) v->riempiSelettore(righe);
}

void Form2::MostraConto(const QString &riga) {
    Modulo &m = p_.m;
    // The code is locked while an account is shown; it is unlocked again if the line names no
    // account.
    CodConto->setEnabled(false);
    // The first 10 characters of the line go to ContoConCodice; a result of 0 means no account.
    const int pos = ContoConCodice(m, riga.left(10));
    if (!pos) {  // a line no list of the program makes
        CodConto->setEnabled(true);
        return;
    }
    contoScelto_ = pos;
    const DatiConto &c = m.TabConti[pos];
    CodConto->setText(SenzaBlanchiFinali(c.Codice.testo()));
    // As many entries as the categories window lists (reaching it may create it, hidden).
    const int righe = std::min(p_.form1().ElencoMovimenti->count(), Combo1->count());
    for (int j = 0; j < righe; ++j)
        if (Combo1->itemText(j).trimmed() == c.Categoria.trim()) Combo1->setCurrentIndex(j);
    NomeConto->setText(SenzaBlanchiFinali(c.Nome.testo()));
    IndBanca->setText(SenzaBlanchiFinali(c.Indirizzo.testo()));
    CapBanca->setText(SenzaBlanchiFinali(c.Cap.testo()));
    LocBanca->setText(SenzaBlanchiFinali(c.Localita.testo()));
    ProvBanca->setText(SenzaBlanchiFinali(c.Provincia.testo()));
    Fido->setText(SenzaBlanchiFinali(c.Fido.testo()));
    del->setEnabled(true);
}

void Form2::Conferma() {
    Modulo &m = p_.m;
    Dialoghi &d = m.dialoghi;
    if (CodConto->text().isEmpty()) {
        d.beep();
        d.messaggio(QStringLiteral("Nr. di conto obbligatorio"), Stile::Esclamativo, QStringLiteral("ERRORE"));
        CodConto->setFocus();
        return;
    }
    // A new or changed code names files; the account's own code, unchanged, always passes.
    const int proprio = contoScelto_ > 0 && contoScelto_ <= m.NumConti() ? contoScelto_ : 0;
    // The typed code is converted to the 10-wide record text and trimmed before it is compared
    // with the stored code.
    const bool invariato = proprio && Testo<10>(CodConto->text()).trim() == m.TabConti[proprio].Codice.trim();
    if (!invariato) {
        // The code names the account's files: nothing that could reach other files or the closing's copies.
        const QString motivo = MotivoCodiceContoNuovoNonValido(CodConto->text());
        if (!motivo.isEmpty()) {
            d.beep();
            d.messaggio(motivo, Stile::Esclamativo, QStringLiteral("ERRORE"));
            CodConto->clear();
            CodConto->setFocus();
            return;
        }
        // Files are found under any spelling: "ab" would share those of "AB".
        if (CodiceContoPresente(m, CodConto->text(), proprio)) {
            d.messaggio(QStringLiteral("Si è inserito un numero di conto già esistente, i dati inseriti non possono "
                                       "essere salvati. Cambiare il nr. di conto e riprovare."),
                        Stile::Esclamativo, QStringLiteral("ERRORE"));
            CodConto->clear();
            CodConto->setFocus();
            return;
        }
    }
    // A category is required even when the code is unchanged.
    if (Combo1->currentText().isEmpty()) {
        d.messaggio(QStringLiteral("Campo Tipo conto obbligatorio, selezionare un tipo e riprovare."),
                    Stile::Esclamativo, QStringLiteral("ERRORE"));
        Combo1->setFocus();
        return;
    }
    DatiConto campi;
    campi.Codice = CodConto->text();
    campi.Categoria = Combo1->currentText();
    campi.Nome = NomeConto->text();
    campi.Indirizzo = IndBanca->text();
    campi.Cap = CapBanca->text();
    campi.Localita = LocBanca->text();
    campi.Provincia = ProvBanca->text();
    campi.Fido = Fido->text();
    // The group comes from the category whose trimmed description matches the box text. The last
    // match wins, and with no match Gruppo is left as constructed.
    for (int i = 1; i <= m.NumCategorie(); ++i)
        if (m.TabCategorie[i].Descrizione.trim() == Combo1->currentText().trimmed())
            campi.Gruppo = m.TabCategorie[i].Gruppo.trim();

    if (proprio) {
        if (SalvaContoModificato(m, proprio, campi, Combo1->currentText())) return;  // said; what was typed stays
        // After a successful save, the lists are rebuilt and the code field is unlocked for the
        // next entry.
        riempiListe();
        contoScelto_ = 0;
        CodConto->setEnabled(true);
    } else {
        // An append is refused once the table holds Limiti::Conti accounts.
        if (m.NumConti() >= Limiti::Conti) {
            d.messaggio(QStringLiteral("Archivio conti pieno: non è possibile aggiungere altri conti."),
                        Stile::Esclamativo, QStringLiteral("ERRORE"));
            return;
        }
        if (AggiungiConto(m, campi)) return;  // said; what was typed stays
        // After an append, only the new line is placed in sorted order in both lists; the lists
        // are not rebuilt.
        const QString riga = RigaElencoConti(CodConto->text(), NomeConto->text(), LayoutRigaConto::Digitato);
        aggiungiOrdinato(listaconti, riga);
        if (VistaPrincipale *v = p_.principaleSeEsiste()) v->aggiungiAlSelettore(riga);
    }
    svuotaCampi();
    contoScelto_ = 0;
    del->setEnabled(false);
}

void Form2::AnnullaImmissione() { nuovoConto(); }

void Form2::Cancella() {
    Modulo &m = p_.m;
    Dialoghi &d = m.dialoghi;
    const int p = contoScelto_;
    const bool ok = d.messaggio(QStringLiteral("Attenzione il conto selezionato verrà cancellato") +
                                    QStringLiteral(" tutti i dati verranno irrimediabilmente persi. Vuoi continuare ?"),
                                Stile::ChiediConferma, QStringLiteral("AVVERTIMENTO!")) == Risposta::Ok;
    // Nothing is deleted without Ok and a position within 1..NumConti. nuovoConto runs whatever
    // the answer.
    if (ok && p >= 1 && p <= m.NumConti()) {
        const VistaPrincipale *v = p_.principaleSeEsiste();
        // The first 10 characters of the selector line, trimmed, name the account in use. With no
        // main view, the comparison is against an empty text.
        const QString selettore = v ? v->rigaSelettore().left(10).trimmed() : QString();
        if (m.TabConti[p].Codice.trim() == selettore) {
            d.messaggio(QStringLiteral("Non si può cancellare il conto sul quale si lavora, devi prima chiudere il conto"),
                        Stile::SoloOk, QStringLiteral("attenzione"));
        } else if (EliminaConto(m, p) == 0) {  // a failure is said by the service
            riempiListe();
            // An open account view has its fields cleared, except the type field, which is left as
            // it was.
            if (Form10 *v = p_.form10SeEsiste())
                for (QLineEdit *c : {v->CodConto, v->NomeConto, v->IndBanca, v->CapBanca, v->LocBanca, v->ProvBanca, v->Fido})
                    c->clear();
        }
    }
    nuovoConto();
}

}  // namespace corvalda
