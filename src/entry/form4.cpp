#include "entry/form4.h"

#include "archives/gruppi.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/icone.h"
#include "platform/gui/liste.h"

#include <QCloseEvent>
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

Form4::Form4(Programma &p, QWidget *padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      p_(p) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Gestione gruppo conto"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(twips(4470), twips(4425));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(this, coloreBGR(0x800000), coloreBGR(0xFFFFC0));
    costruisci();
}

void Form4::costruisci() {
    const QColor blu = coloreBGR(0x800000);
    auto etichetta = [this](const QString &testo, int left, int top, int width) {
        auto *l = new QLabel(testo, this);
        posiziona(l, left, top, width, 210);
    };
    etichetta(QStringLiteral("codice"), 120, 60, 1000);
    CodGruppi = new QLineEdit(this);
    CodGruppi->setObjectName(QStringLiteral("CodGruppi"));
    CodGruppi->setMaxLength(5);
    posiziona(CodGruppi, 120, 270, 900, 315);
    etichetta(QStringLiteral("descrizione"), 120, 660, 2000);
    DescGruppi = new QLineEdit(this);
    DescGruppi->setObjectName(QStringLiteral("DescGruppi"));
    DescGruppi->setMaxLength(25);
    posiziona(DescGruppi, 120, 870, 4230, 315);
    for (QLineEdit *c : {CodGruppi, DescGruppi}) colori(c, blu, Qt::white);

    etichetta(QStringLiteral("Elenco gruppi presenti"), 120, 1290, 3000);
    ElencoMovimenti = new QListWidget(this);
    ElencoMovimenti->setObjectName(QStringLiteral("ElencoMovimenti"));
    ElencoMovimenti->setFont(carattere(QStringLiteral("Courier New"), 9.75));
    ElencoMovimenti->setUniformItemSizes(true);
    colori(ElencoMovimenti, blu, Qt::white);
    posiziona(ElencoMovimenti, 120, 1500, 4230, 2130);

    struct Pulsante {
        QToolButton *&b;
        const char *nome, *suggerimento, *icona;
        int left;
    };
    const Pulsante pulsanti[] = {{ok, "ok", "Conferma", "conferma", 1035},
                                 {pulisci, "pulisci", "Annulla immissione", "annulla", 1635},
                                 {del, "del", "Cancella ", "cancella", 2235},
                                 {esci, "esci", "Esci", "esci", 2835}};
    for (const Pulsante &d : pulsanti) {
        d.b = new QToolButton(this);
        d.b->setObjectName(QString::fromLatin1(d.nome));
        d.b->setToolTip(QString::fromLatin1(d.suggerimento));
        d.b->setIcon(icona(QString::fromLatin1(d.icona)));
        d.b->setIconSize(QSize(twips(600) - 8, twips(600) - 8));
        d.b->setFocusPolicy(Qt::StrongFocus);
        posiziona(d.b, d.left, 3720, 600, 600);
        d.b->installEventFilter(this);
    }
    del->setEnabled(false);

    QWidget *ordine[] = {CodGruppi, DescGruppi, ElencoMovimenti, ok, pulisci, del, esci};
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);
    CodGruppi->installEventFilter(this);
    DescGruppi->installEventFilter(this);

    connect(CodGruppi, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 5) DescGruppi->setFocus();
    });
    connect(DescGruppi, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 25) ok->setFocus();
    });
    // A mouse click on any line, or a line chosen from the keyboard.
    connect(ElencoMovimenti, &QListWidget::itemClicked, this, [this] {
        if (!aggiornando_) sceltaRiga();
    });
    connect(ElencoMovimenti, &QListWidget::itemSelectionChanged, this, [this] {
        if (!aggiornando_ && !ElencoMovimenti->selectedItems().isEmpty()) sceltaRiga();
    });
    connect(ok, &QToolButton::clicked, this, &Form4::Conferma);
    connect(pulisci, &QToolButton::clicked, this, &Form4::AnnullaImmissione);
    connect(del, &QToolButton::clicked, this, &Form4::Cancella);
    connect(esci, &QToolButton::clicked, this, &QWidget::close);
}

void Form4::caricamento() {
    p_.m.CaricaTabellaGruppi();  // what could be read is listed; errors go unreported
    riempiElenco();
}

void Form4::riempiElenco() {
    aggiornando_ = true;
    ElencoMovimenti->clear();
    aggiungiOrdinati(ElencoMovimenti, RigheGruppi(p_.m));
    aggiornando_ = false;
}

void Form4::svuotaCampi() {
    CodGruppi->clear();
    DescGruppi->clear();
}

void Form4::sceltaRiga() {
    pulisci->setEnabled(true);
    MostraGruppoSelezionato();
    p_.m.FlagOperazione = 1;
}

void Form4::MostraGruppoSelezionato() {
    Modulo &m = p_.m;
    const QList<QListWidgetItem *> scelte = ElencoMovimenti->selectedItems();
    const QListWidgetItem *riga = scelte.isEmpty() ? ElencoMovimenti->currentItem() : scelte.first();
    const int pos = riga ? GruppoDellaRiga(m, riga->text()) : 0;
    if (pos == 0) return;
    m.PosGruppo = int16_t(pos);
    CodGruppi->setText(senzaBlanchiFinali(m.TabGruppi[pos].Codice.testo()));
    DescGruppi->setText(senzaBlanchiFinali(m.TabGruppi[pos].Descrizione.testo()));
    del->setEnabled(true);
}

void Form4::SalvaGruppoModificato() {
    Modulo &m = p_.m;
    const EsitoScrittura e = ScriviGruppoModificato(m, m.PosGruppo, CodGruppi->text(), DescGruppi->text());
    if (e == EsitoScrittura::CodicePresente) {
        m.dialoghi.messaggio(TestiGruppi::CodicePresente, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        CodGruppi->setFocus();
    } else {
        riempiElenco();
    }
    m.PosGruppo = 0;
    svuotaCampi();
}

void Form4::AggiungiGruppo() {
    Modulo &m = p_.m;
    const QString codice = CodGruppi->text(), descrizione = DescGruppi->text();
    switch (ScriviNuovoGruppo(m, codice, descrizione)) {
    case EsitoScrittura::Fatto:
        aggiornando_ = true;
        aggiungiOrdinato(ElencoMovimenti, RigaGruppoCategoria(codice, descrizione));
        aggiornando_ = false;
        svuotaCampi();
        break;
    case EsitoScrittura::CodicePresente:
        m.dialoghi.messaggio(TestiGruppi::CodicePresente, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        svuotaCampi();
        CodGruppi->setFocus();
        break;
    case EsitoScrittura::ArchivioPieno:
        m.dialoghi.beep();
        m.dialoghi.messaggio(TestiGruppi::GruppiPieno, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        break;
    }
}

void Form4::Conferma() {
    Modulo &m = p_.m;
    if (CodGruppi->text().isEmpty() || DescGruppi->text().isEmpty()) {
        m.dialoghi.beep();
        m.dialoghi.messaggio(TestiGruppi::CampiObbligatori, Stile::Esclamativo, TestiGruppi::TitoloErrore);
        CodGruppi->clear();
        CodGruppi->setFocus();
        del->setEnabled(false);
        return;
    }
    if (m.PosGruppo > 0 && m.PosGruppo <= m.NumGruppi) {
        SalvaGruppoModificato();
    } else {
        AggiungiGruppo();
        CodGruppi->setFocus();
        m.PosGruppo = 0;
        m.FlagOperazione = 0;
    }
    del->setEnabled(false);
}

void Form4::AnnullaImmissione() {
    Modulo &m = p_.m;
    if (m.FlagOperazione == 1) {
        aggiornando_ = true;
        ElencoMovimenti->clearSelection();
        ElencoMovimenti->setCurrentRow(-1);
        aggiornando_ = false;
        m.FlagOperazione = 0;
    }
    svuotaCampi();
    CodGruppi->setFocus();
    m.PosGruppo = 0;
    del->setEnabled(false);
    pulisci->setEnabled(false);
}

void Form4::Cancella() {
    Modulo &m = p_.m;
    const int pos = m.PosGruppo;
    if (pos < 1 || pos > m.NumGruppi) return;
    if (const int n = CategorieDelGruppo(m, pos); n > 0) {
        m.dialoghi.messaggio(TestiGruppi::GruppoInUso(n), Stile::SoloOk);
        return;
    }
    if (m.dialoghi.messaggio(TestiGruppi::ConfermaGruppo,
                             Stile::OkCancel | Stile::Esclamativo | Stile::SecondoPredefinito,
                             TestiGruppi::TitoloAvvertimento) != Risposta::Ok)
        return;
    CancellaGruppo(m, pos);  // a failed rewrite leaves the old file, which the list then shows
    riempiElenco();
    svuotaCampi();
    m.PosGruppo = 0;
    CodGruppi->setFocus();
    del->setEnabled(false);
}

bool Form4::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress || !invio(static_cast<QKeyEvent *>(e))) return QDialog::eventFilter(o, e);
    if (o == CodGruppi) {
        DescGruppi->setFocus();
        return true;
    }
    if (o == DescGruppi) {
        ok->setFocus();
        return true;
    }
    // A focused command button answers Enter as well as Space.
    if (auto *b = qobject_cast<QToolButton *>(o)) {
        b->click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Form4::closeEvent(QCloseEvent *e) {
    p_.m.FlagOperazione = 0;
    p_.m.PosGruppo = 0;
    e->accept();
}

// Escape closes the window the same way as "Esci".
void Form4::reject() { close(); }

}  // namespace corvalda
