#include "reports/windows/form3.h"

#include "archives/dateimporti.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/campodata.h"
#include "platform/gui/attivazione.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/cornice.h"
#include "platform/gui/elencouniforme.h"
#include "platform/gui/pulsanti.h"
#include "platform/gui/tasti.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace corvalda {

QVariant ModelloInterrogazione::data(const QModelIndex &i, int ruolo) const {
    if (ruolo != Qt::DisplayRole || !i.isValid() || i.row() >= righe_.size()) return {};
    return righe_.riga(i.row());
}

void ModelloInterrogazione::imposta(RigheInterrogazione righe) {
    beginResetModel();
    righe_ = std::move(righe);
    endResetModel();
}

RigheInterrogazione ModelloInterrogazione::rilascia() {
    beginResetModel();
    RigheInterrogazione r = std::move(righe_);
    righe_ = RigheInterrogazione();
    endResetModel();
    return r;
}

Form3::Form3(Programma &p) : QWidget(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form3"));
    ImpostaCornice(this, Qt::Window, CorniceComune);
    setWindowTitle(QStringLiteral("Selezione su tutti i conti"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto etichetta = [this](const QString &testo, int l, int t, int w) {
        auto *e = new QLabel(testo, this);
        posiziona(e, l, t, w, 255);
        return e;
    };
    auto data = [this](const char *nome, int l) {
        auto *d = new CampoData(this, nome);
        posiziona(d, l, 300, 1260, 315);
        return d;
    };
    auto combo = [this](const char *nome, int l, int t, int w) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        posiziona(c, l, t, w, 315);
        return c;
    };
    etichetta(QStringLiteral("Dal"), 120, 60, 1260);
    dal = data("dal", 120);
    etichetta(QStringLiteral("Al"), 1500, 60, 1260);
    al = data("al", 1500);
    etichetta(QStringLiteral("Gruppo"), 2880, 60, 2400);
    Combo3 = combo("Combo3", 2880, 300, 2400);
    etichetta(QStringLiteral("Categoria"), 5400, 60, 2400);
    Combo1 = combo("Combo1", 5400, 300, 2400);
    etichetta(QStringLiteral("Causale"), 120, 750, 840);
    Combo2 = combo("Combo2", 960, 720, 3000);

    saldi = pulsante3D(this, "saldi", QStringLiteral("Conferma"), "conferma", 7920, 60);
    PulStampe = pulsante3D(this, "PulStampe", QStringLiteral("Imposta stampante"), "stampa", 8520, 60, Qt::ClickFocus);
    Stampa = pulsante3D(this, "Stampa", QStringLiteral(" Stampa"), "stampa", 9120, 60, Qt::ClickFocus);
    esci = pulsante3D(this, "esci", QStringLiteral("Esci"), "esci", 9720, 60);

    // The headings over the line columns that show: the list's key zone lies left of the window.
    QString titoli(110, QLatin1Char(' '));
    const std::pair<int, const char *> colonne[] = {{9, "Data"},   {20, "N.O."}, {33, "Avere"},
                                                    {47, "Dare"},  {52, "Causale       -    Nr. Doc. -  Descrizione "},
                                                    {96, "Conto"}};
    for (const auto &[c, t] : colonne) titoli.replace(c - 1, int(qstrlen(t)), QString::fromLatin1(t));
    auto *intestazioni = new QLabel(titoli.mid(8), this);
    intestazioni->setObjectName(QStringLiteral("intestazioni"));
    intestazioni->setFont(carattere(QStringLiteral("Courier New"), 8.25, true));
    posiziona(intestazioni, 45, 1140, 10400, 255);

    modello = new ModelloInterrogazione(this);
    // Rows of one height: ten million lines cost the list nothing per line.
    lista = new ElencoUniforme(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setModel(modello);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setFont(carattere(QStringLiteral("Courier New"), 8.25));
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setTextElideMode(Qt::ElideNone);
    posiziona(lista, -840, 1440, 10600 + 700, 9000 - 1700);

    collega();
}

// Focus order, and what the filters, the buttons and the list do.
void Form3::collega() {
    setTabOrder(dal, al);
    setTabOrder(al, Combo3);
    setTabOrder(Combo3, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, saldi);
    setTabOrder(saldi, lista);
    setTabOrder(lista, esci);
    InvioSuiPulsanti({saldi, PulStampe, Stampa, esci});

    connect(Combo3, &QComboBox::activated, this, [this] { gruppoScelto(); });
    connect(saldi, &QToolButton::clicked, this, &Form3::Conferma);
    connect(Stampa, &QToolButton::clicked, this, &Form3::StampaElenco);
    connect(PulStampe, &QToolButton::clicked, this, [this] {
        p_.impostaStampante(this);
    });
    connect(esci, &QToolButton::clicked, this, [this] {
        if (parentWidget()) parentWidget()->close();
        else close();
    });
    EscapeComeUscita(this, esci);
    connect(lista, &ElencoUniforme::doubleClicked, this, &Form3::sceltaDoppia);
}

void Form3::caricamento() {
    const ListeFiltri l = p_.listeFiltri();
    Combo2->clear();
    Combo2->addItem(FiltroTutte);
    QStringList causali;
    for (const QString &r : l.causali) causali << r.mid(6, 25);
    causali.sort();  // a sorted combo box
    Combo2->addItems(causali);
    categorie_.clear();
    for (const QString &r : l.categorie) categorie_ << r.mid(9, 30);
    Combo3->clear();
    Combo3->addItem(FiltroTutte);
    for (const QString &r : l.gruppi) Combo3->addItem(r.mid(9, 30));
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);
    gruppoScelto();
}

void Form3::cartellaCambiata() {
    caricamento();
    modello->rilascia();
}

void Form3::gruppoScelto() {
    // The group filter narrows the categories to those of the group.
    const QString gruppo = Combo3->currentText().trimmed();
    QStringList voci;
    const Modulo &m = p_.m;
    for (int i = 1; i <= m.NumCategorie() && i < int(m.TabCategorie.size()); ++i)
        if (m.TabCategorie[size_t(i)].Gruppo.trim() == gruppo) voci << m.TabCategorie[size_t(i)].Descrizione.testo();
    if (Combo3->currentText() == FiltroTutte) voci += categorie_;
    voci.sort();
    Combo1->clear();
    Combo1->addItem(FiltroTutte);
    Combo1->addItems(voci);
    Combo1->setCurrentIndex(0);
}

void Form3::attivazione() {
    if (ValoreNumerico(dal->displayText()) == 0) {
        const QDate oggi = p_.m.orologio.oggi();
        dal->setText(QStringLiteral("01/01/") + QString::number(oggi.year()));
        al->setText(oggi.toString(QStringLiteral("dd/MM/yyyy")));
        Combo1->setCurrentIndex(0);
        Combo2->setCurrentIndex(0);
        Combo3->setCurrentIndex(0);
        gruppoScelto();
    }
    QWidget *cornice = parentWidget() ? parentWidget() : this;
    cornice->resize(twips(10600), twips(9000));
    const int larghezza = p_.finestraPrincipale() ? p_.finestraPrincipale()->width() : cornice->width();
    cornice->move((larghezza - cornice->width()) / 2, twips(60));
}

void Form3::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (!lista) return;
    // The window's outer size: the child frame's, title bar and borders included.
    QWidget *cornice = parentWidget() ? parentWidget() : this;
    if (lista->height() <= twips(800)) {
        lista->resize(lista->width(), twips(900));
        cornice->resize(cornice->width(), twips(7000));
        return;
    }
    if (cornice->isMinimized()) return;
    adattaElenco();
}

// The design took the list from the window's outer size, with another system's frame: 1,700 twips less
// high was the list's top plus that caption and bottom border, 700 twips wider the key zone left of the
// window less those side borders. Taken from the client area instead, the list ends at its bottom and
// right edges whatever the frame, its scroll bar whole; and it holds whole lines only, so no line it
// shows is cut.
void Form3::adattaElenco() {
    int altezza = height() - lista->y();
    if (altezza <= twips(800)) {
        altezza = twips(900);
    } else if (const int riga = modello->rowCount() > 0 ? lista->sizeHintForRow(0) : 0; riga > 0) {
        const int bordi = 2 * lista->frameWidth();
        altezza = bordi + std::max(1, (altezza - bordi) / riga) * riga;
    }
    lista->resize(width() - lista->x(), altezza);
}

bool Form3::controllaCampo(CampoData *campo) {
    Dialoghi &d = p_.m.dialoghi;
    if (campo->vuoto()) {
        d.beep();
        d.messaggio(QStringLiteral("Campo data operazione obbligatorio"), Stile::Avviso, QStringLiteral("ERRORE"));
        fuocoPerRiscrivere(campo);
        return false;
    }
    if (!ControllaDataDigitata(d, campo->testo())) {
        campo->clear();
        fuocoPerRiscrivere(campo);
        return false;
    }
    return true;
}

void Form3::fuocoPerRiscrivere(QLineEdit *campo) {
    // Back from the box into the field, the cursor on its first digit: what is typed next fills the mask.
    RiportaFuoco(campo);
    campo->setCursorPosition(0);
}

void Form3::Conferma() {
    if (!controllaCampo(dal) || !controllaCampo(al)) return;
    CaricaMovimentiFiltrati();
}

FiltriInterrogazione Form3::filtri() const {
    return {dal->displayText(), al->displayText(), Combo3->currentText(), Combo1->currentText(), Combo2->currentText()};
}

void Form3::CaricaMovimentiFiltrati() {
    Clessidra attesa;
    // The old lines go first: their memory holds the new ones, and two sets never stand together.
    EsitoInterrogazione e = corvalda::CaricaMovimentiFiltrati(p_.m, filtri(), modello->rilascia());
    modello->imposta(std::move(e.righe));
    // The lines' height is known now.
    QWidget *cornice = parentWidget() ? parentWidget() : this;
    if (!cornice->isMinimized()) adattaElenco();
}

void Form3::StampaElenco() {
    Clessidra attesa;
    DatiStampaInterrogazione d;
    d.filtri = filtri();
    d.dataOdierna = p_.dataOdierna();
    std::unique_ptr<Stampante> s = p_.apriStampa(QStringLiteral("MovimentiFiltrati"));
    StampaMovimentiFiltrati(*s, modello->righe(), d);
}

void Form3::sceltaDoppia(const QModelIndex &i) {
    if (!i.isValid()) return;
    const QString riga = modello->righe().riga(i.row());
    if (RigaDiMovimento(riga)) p_.apriDettaglio(riga);
}

}  // namespace corvalda
