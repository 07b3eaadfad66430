/*
 * A fixed-size modal dialog that prints the archive lists. caricamento fills four hidden, sorted
 * list widgets from CaricaListeStampa. Each list button sends the current text of its widget to
 * the matching report through stampa, which opens a printer under the report's name and passes
 * today's date. The piano dei conti button prints from the module rather than from a list, and
 * Imposta stampante hands the dialog to the program's printer setup. caricamento has to run before
 * a list print, otherwise the widget is still empty when its lines are read.
 */
#include "reports/windows/form21.h"

#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/liste.h"
#include "platform/gui/pulsanti.h"
#include "platform/gui/tasti.h"
#include "reports/elenchi.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace corvalda {

Form21::Form21(Programma &p, QWidget *padre)
    : QDialog(padre), p_(p) {
    setObjectName(QStringLiteral("Form21"));
    ImpostaCornice(this, Qt::Dialog, {});
    setWindowTitle(QStringLiteral("Stampe"));
    setModal(true);
    setFixedSize(twips(5805), twips(1605));
    // The dialog deletes itself when closed, so a caller must not keep or reuse its pointer after
    // Esc or close().
    setAttribute(Qt::WA_DeleteOnClose);

    Panel3D2 = new QFrame(this);
    Panel3D2->setObjectName(QStringLiteral("Panel3D2"));
    Panel3D2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D2->setLineWidth(2);
    posiziona(Panel3D2, 0, 0, 5805, 1605);
    didascalia = new QLabel(QStringLiteral("Stampa Archivi"), Panel3D2);
    didascalia->setObjectName(QStringLiteral("didascalia"));
    didascalia->setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    didascalia->setAlignment(Qt::AlignCenter);
    posiziona(didascalia, 60, 120, 5685, 300);

    Panel3D3 = new QFrame(Panel3D2);
    Panel3D3->setObjectName(QStringLiteral("Panel3D3"));
    Panel3D3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    posiziona(Panel3D3, 735, 555, 4335, 735);
    Command3D5 = pulsante3D(Panel3D3, "Command3D5", QStringLiteral(" Causali "), "causali", 60, 60, Qt::ClickFocus);
    conti = pulsante3D(Panel3D3, "conti", QStringLiteral("conti"), "conti", 660, 60);
    gruppi = pulsante3D(Panel3D3, "gruppi", QStringLiteral("gruppi"), "gruppi", 1260, 60);
    tipi = pulsante3D(Panel3D3, "tipi", QStringLiteral("categorie"), "categorie", 1860, 60);
    SSCommand1 = pulsante3D(Panel3D3, "SSCommand1", QStringLiteral("piano dei conti"), "piano", 2460, 60);
    PulStampe = pulsante3D(Panel3D3, "PulStampe", QStringLiteral("Imposta stampante"), "stampa", 3060, 60, Qt::ClickFocus);
    Esc = pulsante3D(Panel3D3, "Esc", QStringLiteral(" Uscita "), "esci", 3660, 60);
    // Tab runs conti, gruppi, tipi, SSCommand1, Esc. Command3D5 and PulStampe take focus only by
    // click, so Tab skips them.
    setTabOrder(conti, gruppi);
    setTabOrder(gruppi, tipi);
    setTabOrder(tipi, SSCommand1);
    setTabOrder(SSCommand1, Esc);
    InvioSuiPulsanti({Command3D5, conti, gruppi, tipi, SSCommand1, PulStampe, Esc});

    // Each widget is hidden and never takes focus. It only stores the lines a print reads, sorted
    // by the widget itself.
    auto lista = [this](QListWidget *&l, const char *nome) {
        l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(carattere(QStringLiteral("Courier New"), 8.25));
        l->setSortingEnabled(true);
        l->setFocusPolicy(Qt::NoFocus);
        l->hide();
    };
    lista(listaconti, "listaconti");
    lista(ListaCausali, "ListaCausali");
    lista(ListaGruppi, "ListaGruppi");
    lista(ListaCategorie, "ListaCategorie");

    // Only this handler keeps a Clessidra alive for the whole print.
    connect(Command3D5, &QToolButton::clicked, this, [this] {
        Clessidra attesa;
        stampa(QStringLiteral("ElencoCausali"),
               [this](Stampante &s, const QString &oggi) { StampaElencoCausali(s, righe(ListaCausali), oggi); });
    });
    connect(conti, &QToolButton::clicked, this, [this] {
        stampa(QStringLiteral("ElencoConti"),
               [this](Stampante &s, const QString &oggi) { StampaElencoConti(s, righe(listaconti), oggi); });
    });
    connect(gruppi, &QToolButton::clicked, this, [this] {
        stampa(QStringLiteral("ElencoGruppi"),
               [this](Stampante &s, const QString &oggi) { StampaElencoGruppi(s, righe(ListaGruppi), oggi); });
    });
    connect(tipi, &QToolButton::clicked, this, [this] {
        stampa(QStringLiteral("ElencoCategorie"),
               [this](Stampante &s, const QString &oggi) { StampaElencoCategorie(s, righe(ListaCategorie), oggi); });
    });
    connect(SSCommand1, &QToolButton::clicked, this, [this] {
        stampa(QStringLiteral("PianoConti"),
               [this](Stampante &s, const QString &oggi) { StampaPianoConti(s, p_.m, oggi); });
    });
    connect(PulStampe, &QToolButton::clicked, this, [this] {
        p_.impostaStampante(this);
    });
    connect(Esc, &QToolButton::clicked, this, [this] { close(); });
    EscapeComeUscita(this, Esc);
}

void Form21::caricamento() {
    const ListeStampa l = CaricaListeStampa(p_.m);
    // Clearing first keeps a repeated call from adding the same lines twice.
    for (QListWidget *w : {listaconti, ListaCausali, ListaCategorie, ListaGruppi}) w->clear();
    aggiungiOrdinati(listaconti, l.listaconti);
    aggiungiOrdinati(ListaCausali, l.ListaCausali);
    aggiungiOrdinati(ListaCategorie, l.ListaCategorie);
    aggiungiOrdinati(ListaGruppi, l.ListaGruppi);
}

// Reads the items in the widget's sorted order, which is the order the report prints them.
QStringList Form21::righe(const QListWidget *l) {
    QStringList r;
    r.reserve(l->count());
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

void Form21::stampa(const QString &report, const std::function<void(Stampante &, const QString &)> &f) {
    // The date is read once before the printer opens, and the whole report gets that one value.
    const QString oggi = p_.dataOdierna();
    // The printer is owned here and destroyed when stampa returns, after f has finished.
    std::unique_ptr<Stampante> s = p_.apriStampa(report);
    f(*s, oggi);
}

}  // namespace corvalda
