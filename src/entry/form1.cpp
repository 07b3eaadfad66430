#include "entry/form1.h"

#include "archives/gruppi.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/icone.h"
#include "platform/gui/liste.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace corvalda {

namespace {

QString senzaBlanchiFinali(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

bool invio(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

Form1::Form1(Programma &p, QWidget *padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      p_(p) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Gestione Categorie"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    resize(twips(5025), twips(4500));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(this, coloreBGR(0x800000), coloreBGR(0xE0E0E0));
    costruisci();
}

void Form1::costruisci() {
    const QColor blu = coloreBGR(0x800000);
    auto etichetta = [this](const QString &testo, int left, int top, int width) {
        auto *l = new QLabel(testo, this);
        posiziona(l, left, top, width, 210);
    };
    etichetta(QStringLiteral("codice"), 120, 60, 1000);
    CodCausale = new QLineEdit(this);
    CodCausale->setObjectName(QStringLiteral("CodCausale"));
    CodCausale->setMaxLength(5);
    posiziona(CodCausale, 120, 270, 900, 315);
    etichetta(QStringLiteral("descrizione"), 120, 660, 2000);
    DescCausale = new QLineEdit(this);
    DescCausale->setObjectName(QStringLiteral("DescCausale"));
    DescCausale->setMaxLength(25);
    posiziona(DescCausale, 120, 870, 4785, 315);
    for (QLineEdit *c : {CodCausale, DescCausale}) colori(c, blu, Qt::white);

    etichetta(QStringLiteral("gruppo"), 1140, 60, 1000);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);  // the text stays as typed
    colori(Combo1, blu, Qt::white);
    posiziona(Combo1, 1140, 270, 3765, 315);

    ElencoMovimenti = new QListWidget(this);
    ElencoMovimenti->setObjectName(QStringLiteral("ElencoMovimenti"));
    ElencoMovimenti->setFont(carattere(QStringLiteral("Courier New"), 9.75));
    ElencoMovimenti->setUniformItemSizes(true);
    colori(ElencoMovimenti, blu, coloreBGR(0xFFFFC0));
    posiziona(ElencoMovimenti, 120, 1290, 4785, 2430);

    struct Pulsante {
        QToolButton *&b;
        const char *nome, *suggerimento, *icona;
        int left;
    };
    const Pulsante pulsanti[] = {{ok, "ok", "Conferma", "conferma", 1312},
                                 {pulisci, "pulisci", "Annulla immissione", "annulla", 1912},
                                 {del, "del", "Cancella ", "cancella", 2512},
                                 {esci, "esci", "Esci", "esci", 3112}};
    for (const Pulsante &d : pulsanti) {
        d.b = new QToolButton(this);
        d.b->setObjectName(QString::fromLatin1(d.nome));
        d.b->setToolTip(QString::fromLatin1(d.suggerimento));
        d.b->setIcon(icona(QString::fromLatin1(d.icona)));
        d.b->setIconSize(QSize(twips(600) - 8, twips(600) - 8));
        d.b->setFocusPolicy(Qt::StrongFocus);
        posiziona(d.b, d.left, 3810, 600, 600);
        d.b->installEventFilter(this);
    }
    del->setEnabled(false);

    QWidget *ordine[] = {CodCausale, DescCausale, ok, ElencoMovimenti, Combo1, pulisci, del, esci};
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);
    CodCausale->installEventFilter(this);
    DescCausale->installEventFilter(this);

    connect(CodCausale, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 5) DescCausale->setFocus();
    });
    connect(DescCausale, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 25) ok->setFocus();
    });
    // A mouse click on any line, or a line chosen from the keyboard.
    connect(ElencoMovimenti, &QListWidget::itemClicked, this, [this] {
        if (!aggiornando_) sceltaRiga();
    });
    connect(ElencoMovimenti, &QListWidget::itemSelectionChanged, this, [this] {
        if (!aggiornando_ && !ElencoMovimenti->selectedItems().isEmpty()) sceltaRiga();
    });
    connect(ok, &QToolButton::clicked, this, &Form1::Conferma);
    connect(pulisci, &QToolButton::clicked, this, &Form1::AnnullaImmissione);
    connect(del, &QToolButton::clicked, this, &Form1::Cancella);
    connect(esci, &QToolButton::clicked, this, &QWidget::close);
}

void Form1::caricamento() {
    Modulo &m = p_.m;
    // Read errors go unreported: the lists hold what could be read.
    m.CaricaTabellaCategorie();
    m.CaricaTabellaGruppi();
    aggiungiOrdinati(Combo1, DescrizioniGruppi(m));
    Combo1->setCurrentIndex(-1);
    riempiElenco();
}

void Form1::riempiElenco() {
    aggiornando_ = true;
    ElencoMovimenti->clear();
    aggiungiOrdinati(ElencoMovimenti, RigheCategorie(p_.m));
    aggiornando_ = false;
}

void Form1::svuotaCampi() {
    CodCausale->clear();
    DescCausale->clear();
}

void Form1::sceltaRiga() {
    pulisci->setEnabled(true);
    MostraCategoria();
    p_.m.FlagOperazione = 1;
}

void Form1::MostraCategoria() {
    Modulo &m = p_.m;
    const QList<QListWidgetItem *> scelte = ElencoMovimenti->selectedItems();
    const QListWidgetItem *riga = scelte.isEmpty() ? ElencoMovimenti->currentItem() : scelte.first();
    const int pos = riga ? CategoriaDellaRiga(m, riga->text()) : 0;
    if (pos == 0) return;
    m.PosCategoria = int16_t(pos);
    const DatiCategoria &c = m.TabCategorie[pos];
    // The last entry equal to the category's group wins; with none the box keeps its choice.
    const QString gruppo = c.Gruppo.trim();
    int scelta = -1;
    for (int j = 0; j < std::min<int>(m.NumGruppi, Combo1->count()); ++j)
        if (Combo1->itemText(j).trimmed() == gruppo) scelta = j;
    if (scelta >= 0) {
        Combo1->setCurrentIndex(scelta);
        Combo1->setEditText(Combo1->itemText(scelta));
    }
    CodCausale->setText(senzaBlanchiFinali(c.Codice.testo()));
    DescCausale->setText(senzaBlanchiFinali(c.Descrizione.testo()));
    del->setEnabled(true);
}

void Form1::SalvaCategoriaModificata() {
    Modulo &m = p_.m;
    const EsitoScrittura e = ScriviCategoriaModificata(m, m.PosCategoria, CodCausale->text(), DescCausale->text(),
                                                       Combo1->currentText());
    if (e == EsitoScrittura::CodicePresente) {
        m.dialoghi.messaggio(TestiGruppi::CodicePresente, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        CodCausale->setFocus();
    } else {
        riempiElenco();
    }
    m.PosCategoria = 0;
    svuotaCampi();
}

void Form1::AggiungiCategoria() {
    Modulo &m = p_.m;
    const QString codice = CodCausale->text(), descrizione = DescCausale->text();
    switch (ScriviNuovaCategoria(m, codice, descrizione, Combo1->currentText())) {
    case EsitoScrittura::Fatto:
        aggiornando_ = true;
        aggiungiOrdinato(ElencoMovimenti, RigaGruppoCategoria(codice, descrizione));
        aggiornando_ = false;
        svuotaCampi();
        break;
    case EsitoScrittura::CodicePresente:
        m.dialoghi.messaggio(TestiGruppi::CodicePresente, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        svuotaCampi();
        CodCausale->setFocus();
        break;
    case EsitoScrittura::ArchivioPieno:
        m.dialoghi.beep();
        m.dialoghi.messaggio(TestiGruppi::CategoriePieno, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        break;
    }
}

void Form1::Conferma() {
    Modulo &m = p_.m;
    if (CodCausale->text().isEmpty() || DescCausale->text().isEmpty()) {
        m.dialoghi.beep();
        m.dialoghi.messaggio(TestiGruppi::CampiObbligatori, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        CodCausale->clear();
        CodCausale->setFocus();
        del->setEnabled(false);
        return;
    }
    if (m.PosCategoria > 0 && m.PosCategoria <= m.NumCategorie) {
        SalvaCategoriaModificata();
    } else {
        AggiungiCategoria();
        CodCausale->setFocus();
        m.PosCategoria = 0;
    }
    del->setEnabled(false);
}

void Form1::AnnullaImmissione() {
    Modulo &m = p_.m;
    if (m.FlagOperazione == 1) {
        aggiornando_ = true;
        ElencoMovimenti->clearSelection();
        ElencoMovimenti->setCurrentRow(-1);
        aggiornando_ = false;
        m.FlagOperazione = 0;
    }
    svuotaCampi();
    CodCausale->setFocus();
    m.PosCategoria = 0;
    del->setEnabled(false);
    pulisci->setEnabled(false);
}

void Form1::Cancella() {
    Modulo &m = p_.m;
    const int pos = m.PosCategoria;
    if (pos < 1 || pos > m.NumCategorie) return;
    if (const int n = ContiDellaCategoria(m, pos); n > 0) {
        m.dialoghi.messaggio(TestiGruppi::CategoriaInUso(n), Stile::SoloOk);
        return;
    }
    if (m.dialoghi.messaggio(TestiGruppi::ConfermaCategoria,
                             Stile::OkCancel | Stile::Esclamativo | Stile::SecondoPredefinito,
                             TestiGruppi::TitoloAvvertimento) != Risposta::Ok)
        return;
    CancellaCategoria(m, pos);  // a failed rewrite leaves the old file, which the list then shows
    riempiElenco();
    svuotaCampi();
    m.PosCategoria = 0;
    CodCausale->setFocus();
    del->setEnabled(false);
    Combo1->setCurrentIndex(0);
}

bool Form1::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress || !invio(static_cast<QKeyEvent *>(e))) return QDialog::eventFilter(o, e);
    // Enter in the fields acts as Tab.
    if (o == CodCausale || o == DescCausale) {
        focusNextChild();
        return true;
    }
    // A focused command button answers Enter as well as Space.
    if (auto *b = qobject_cast<QToolButton *>(o)) {
        b->click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Form1::closeEvent(QCloseEvent *e) {
    p_.m.FlagOperazione = 0;
    p_.m.PosCategoria = 0;
    e->accept();
}

// Escape closes the window the same way as "Esci".
void Form1::reject() { close(); }

}  // namespace corvalda
