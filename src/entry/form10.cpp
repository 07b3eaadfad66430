/*
 * Shows one account's stored data in eight line edits, built from a table that gives each field's
 * name, label, position and alignment. riempi copies the record in, and Conferma passes the whole
 * window to the program's confermaVistaConto. The event filter checks the keys: Enter needs a
 * code, CAP and Fido accept only digits, and an empty CAP becomes "0" when the focus reaches the
 * locality. Esci and Escape close the window, and the window is destroyed when it closes.
 */
#include "entry/form10.h"

#include "archives/record.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/tasti.h"
#include "platform/gui/pulsanti.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace corvalda {

Form10::Form10(Programma &p, QWidget *padre)
    : QDialog(padre), p_(p) {
    setAttribute(Qt::WA_DeleteOnClose);  // however it closes, title bar included
    setObjectName(QStringLiteral("Form10"));
    ImpostaCornice(this, Qt::Dialog, {});
    setWindowTitle(QStringLiteral("Selezione Conto"));
    setModal(true);
    setFixedSize(twips(8790), twips(2805));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(this, Qt::black, coloreBGR(0xFFFFC0));
    // The reference member lets the loop below create each widget straight into the window's own
    // pointer.
    struct Campo {
        QLineEdit *&c;
        const char *nome, *etichetta;
        int left, top, width;
        Qt::Alignment allineamento;
    };
    const Campo campi[] = {
        {CodConto, "CodConto", "Nr. Conto", 1440, 240, 1575, Qt::AlignRight},
        {TipoConto, "TipoConto", "Tipo di conto", 5760, 240, 2772, Qt::AlignLeft},
        {NomeConto, "NomeConto", "Descrizione", 1440, 720, 7095, Qt::AlignLeft},
        {IndBanca, "IndBanca", "Indirizzo", 1440, 1200, 7095, Qt::AlignLeft},
        {CapBanca, "CapBanca", "C.A.P:", 1440, 1680, 1092, Qt::AlignRight},
        {LocBanca, "LocBanca", "Località", 3600, 1680, 3132, Qt::AlignLeft},
        {ProvBanca, "ProvBanca", "Prov.", 7800, 1680, 732, Qt::AlignLeft},
        {Fido, "Fido", "Fido", 1440, 2160, 2172, Qt::AlignRight},
    };
    for (const Campo &f : campi) {
        f.c = new QLineEdit(this);
        f.c->setObjectName(QString::fromLatin1(f.nome));
        f.c->setAlignment(f.allineamento);
        colori(f.c, coloreBGR(0x800000), Qt::white);
        posiziona(f.c, f.left, f.top, f.width, 315);
        auto *l = new QLabel(QString::fromUtf8(f.etichetta), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int larghezza = 1200;
        // Each label is 1200 twips wide and ends 60 twips before its field. For example, a field
        // at 1440 gets a label that starts at 180.
        posiziona(l, f.left - larghezza - 60, f.top, larghezza, 315);
        f.c->installEventFilter(this);
    }
    // A tool button's own focus policy: a click leaves the focus where it was.
    saldi = pulsante3D(this, "saldi", QStringLiteral("Conferma"), "conferma", 7320, 2160, Qt::TabFocus);
    esci = pulsante3D(this, "esci", QStringLiteral("Esci"), "esci", 7920, 2160, Qt::TabFocus);
    // Tab order: the fields as listed, then "Conferma", then "Esci".
    QWidget *ordine[] = {CodConto, TipoConto, NomeConto, IndBanca, CapBanca, LocBanca, ProvBanca, Fido, saldi, esci};
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);
    for (QToolButton *b : {saldi, esci}) b->installEventFilter(this);
    connect(saldi, &QToolButton::clicked, this, &Form10::Conferma);
    connect(esci, &QToolButton::clicked, this, [this] {
        close();
        deleteLater();
    });
    EscapeComeUscita(this, esci);
}

void Form10::riempi(const DatiConto &c) {
    // Each text is padded with spaces to its record width Larghezza, so the fields show the
    // trailing blanks as stored. A longer text is not cut.
    auto memorizzato = [](const auto &t) { return t.testo().leftJustified(t.Larghezza, QLatin1Char(' ')); };
    CodConto->setText(memorizzato(c.Codice));
    TipoConto->setText(memorizzato(c.Categoria));
    NomeConto->setText(memorizzato(c.Nome));
    IndBanca->setText(memorizzato(c.Indirizzo));
    CapBanca->setText(memorizzato(c.Cap));
    LocBanca->setText(memorizzato(c.Localita));
    ProvBanca->setText(memorizzato(c.Provincia));
    Fido->setText(memorizzato(c.Fido));
    saldi->setEnabled(true);
}

void Form10::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Each time the window appears, Conferma is enabled and takes the focus, so the focus starts
    // there rather than in the code field.
    saldi->setEnabled(true);
    saldi->setFocus();
}

bool Form10::eventFilter(QObject *o, QEvent *e) {
    // An empty CAP is set to "0" when the locality field gains the focus.
    if (e->type() == QEvent::FocusIn && o == LocBanca && CapBanca->text().isEmpty()) CapBanca->setText(QStringLiteral("0"));
    if (e->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // A key that InvioSuPulsante takes on a button goes no further.
    if (InvioSuPulsante(o, k)) return true;
    const bool invio = TastoInvio(k);
    if (o == CodConto && invio) {
        if (CodConto->text().isEmpty()) {
            CodConto->clear();
            CodConto->setFocus();
            p_.m.dialoghi.messaggio(QStringLiteral("Campo obbligatorio"), Stile::Esclamativo, QStringLiteral("ERRORE"));
        }
        // Enter is consumed only while the code is empty, which keeps the focus in the code field;
        // a filled code lets Enter go on to the default handling.
        return invio && CodConto->text().isEmpty() ? true : false;
    }
    // In CAP and Fido, FiltraTasto with CarattereCifra decides whether a key is stopped.
    if (o == CapBanca || o == Fido) return FiltraTasto(static_cast<QLineEdit *>(o), k, CarattereCifra, p_.m.dialoghi);
    return false;
}

void Form10::Conferma() { p_.confermaVistaConto(*this); }

}  // namespace corvalda
