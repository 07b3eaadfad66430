/*
 * Shows the account summary in one of three views picked by the radio buttons: by account,
 * narrowed by the category in the combo box; by category; or by group. The combo box's entries
 * come from the lines of form1's ElencoMovimenti list. Each view runs its engine function through
 * mostra, which fills List1 and the totals line. Stampe sends the view that is on to its own print
 * report. resizeEvent stretches the list to the frame's height and moves the totals and the
 * buttons below it.
 */
#include "reports/windows/form22.h"

#include "archives/righe.h"
#include "entry/form1.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/clessidra.h"
#include "platform/gui/pulsanti.h"
#include "platform/gui/tasti.h"
#include "reports/riepiloghi.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <optional>

namespace corvalda {

namespace {
// Shared background of the window, the top panel and the list.
const QColor Ciano = coloreBGR(0xFFFFC0);
}

// Long: the window's layout, one control after another from top to bottom; it reads best whole.
Form22::Form22(Programma &p) : QWidget(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Riepilogo Conti"));
    // A child window of the main window: its frame is drawn by the main window's area from these flags.
    ImpostaCornice(this, Qt::Window, {.chiusura = true});
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(this, Qt::black, Ciano);
    setFixedSize(twips(9870), twips(5790));

    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setLineWidth(2);
    colori(Panel3D1, Qt::black, coloreBGR(0xC0C0C0));
    posiziona(Panel3D1, 0, 0, 9870, 855);
    Label7 = new QLabel(QStringLiteral("Riepilogo conti al"), Panel3D1);
    Label7->setObjectName(QStringLiteral("Label7"));
    posiziona(Label7, 120, 120, 1800, 255);
    DataVis = new QLabel(Panel3D1);
    DataVis->setObjectName(QStringLiteral("DataVis"));
    DataVis->setAlignment(Qt::AlignCenter);
    DataVis->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    posiziona(DataVis, 120, 420, 1800, 315);
    // Each radio button goes on the top panel at the same height. A click passes the button itself
    // to scelta, so one handler serves all three views.
    auto opzione = [this](QRadioButton *&b, const char *nome, const QString &testo, int left) {
        b = new QRadioButton(testo, Panel3D1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoExclusive(true);
        posiziona(b, left, 300, 1300, 315);
        connect(b, &QRadioButton::clicked, this, [this, b] { scelta(b); });
    };
    opzione(Gruppi, "Gruppi", QStringLiteral("Gruppi"), 2200);
    opzione(TotCategorie, "TotCategorie", QStringLiteral("Categorie"), 3600);
    opzione(Dettagli, "Dettagli", QStringLiteral("Dettagli"), 5000);
    GruppoDiOpzioni({Gruppi, TotCategorie, Dettagli});
    Combo1 = new QComboBox(Panel3D1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    posiziona(Combo1, 6500, 270, 3200, 315);
    // Off in the category and group views: it must look it.
    coloriDisabilitatiDiSistema(Combo1);
    // activated is emitted only when the user picks an entry. The setCurrentIndex calls in
    // riempiFiltro and scelta therefore never start a second rebuild.
    connect(Combo1, &QComboBox::activated, this, [this] { RiepilogoDettagli(); });

    // The headings fill the strip from 855, where the panel ends, to 1080 (855 + 225), where the
    // list starts. Their widths, 1100 + 3520 + 1400 + 1600 + 2235, add up to the list's 9855.
    auto intestazione = [this](QLabel *&l, const char *nome, const QString &testo, int left, int width) {
        l = new QLabel(testo, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        colori(l, coloreBGR(0xE0FFFF), coloreBGR(0x0000FF));
        posiziona(l, left, 855, width, 225);
    };
    // Over the list's columns: code, name, then the three amounts.
    intestazione(Label1, "Label1", QStringLiteral("Nr. Conto"), 0, 1100);
    intestazione(Label2, "Label2", QStringLiteral("Descrizione"), 1100, 3520);
    intestazione(Label3, "Label3", QStringLiteral("Saldo"), 4620, 1400);
    intestazione(Label4, "Label4", QStringLiteral("Fido"), 6020, 1600);
    intestazione(Label5, "Label5", QStringLiteral("Disponibilità"), 7620, 2235);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattere(QStringLiteral("Courier New"), 8.25));
    colori(List1, coloreBGR(0x800000), Ciano);
    // With equal row heights the list does not measure every line it is given.
    List1->setUniformItemSizes(true);
    posiziona(List1, 0, 1080, 9855, 3180);

    Totali = new QLabel(this);
    Totali->setObjectName(QStringLiteral("Totali"));
    Totali->setFont(carattere(QStringLiteral("Courier New"), 8.25, true));
    Totali->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Totali->setAutoFillBackground(true);
    colori(Totali, Qt::black, coloreBGR(0xC0C0C0));
    posiziona(Totali, 105, 4800, 9315, 315);

    PulStampe = pulsante3D(this, "PulStampe", QStringLiteral(" Stampe "), "stampa", 8000, 5140);
    Command3D8 = pulsante3D(this, "Command3D8", QStringLiteral(" Uscita "), "esci", 8700, 5140);
    InvioSuiPulsanti({PulStampe, Command3D8});
    connect(PulStampe, &QToolButton::clicked, this, [this] { Stampe(); });
    // Closes the child frame when there is one, so the whole window goes and not just its
    // contents.
    connect(Command3D8, &QToolButton::clicked, this, [this] {
        if (parentWidget()) parentWidget()->close();
        else close();
    });
    EscapeComeUscita(this, Command3D8);
}

// The filter is filled first, so the detail view is built with the combo box on its first entry.
// setChecked does not emit clicked, so the view is built here by name.
void Form22::caricamento() {
    riempiFiltro();
    Dettagli->setChecked(true);
    RiepilogoDettagli();
}

void Form22::cartellaCambiata() {
    riempiFiltro();
    // The detail view is the fallback when neither of the other two buttons is on.
    scelta(TotCategorie->isChecked() ? TotCategorie : Gruppi->isChecked() ? Gruppi : Dettagli);
}

void Form22::riempiFiltro() {
    Combo1->clear();
    QStringList righe{TestiRiepilogo::Tutte};
    // Reading the categories window's list creates it hidden when it does not exist yet.
    const QListWidget *elenco = p_.form1().ElencoMovimenti;
    // Takes the 30 characters from index 9 of each line, past its first nine.
    for (int i = 0; i < elenco->count(); ++i) righe << elenco->item(i)->text().mid(9, 30);
    std::sort(righe.begin(), righe.end(), PrimaRiga);
    Combo1->addItems(righe);
    Combo1->setCurrentIndex(0);
}

void Form22::scelta(QRadioButton *b) {
    // The category filter applies only to the by-account view. In the other views the combo box is
    // switched off.
    Combo1->setEnabled(b == Dettagli);
    if (b == Dettagli) {
        Combo1->setCurrentIndex(0);
        RiepilogoDettagli();
    } else if (b == TotCategorie) {
        RiepilogoCategorie();
    } else {
        RiepilogoGruppi();
    }
}

void Form22::mostra(const std::function<Riepilogo()> &calcola) {
    Riepilogo r;
    {
        Clessidra attesa;
        r = calcola();
        List1->clear();
        List1->addItems(r.righe);  // already in the sorted list's order
        Totali->setText(r.totali);
    }
    MostraErroreRiepilogo(p_.m.dialoghi, r.errore, false);
}

void Form22::RiepilogoDettagli() {
    mostra([this] {
        // The date is refreshed only here, yet Stampe prints DataVis in every view. A category or
        // group print therefore carries the date from the last by-account build.
        DataVis->setText(DataRiepilogo(p_.m.orologio.oggi()));
        // The corvalda:: qualifier calls the free function. Unqualified, the name would find this
        // member.
        return corvalda::RiepilogoDettagli(p_.m, Combo1->currentText());
    });
}

void Form22::RiepilogoCategorie() {
    mostra([this] { return corvalda::RiepilogoCategorie(p_.m); });
}

void Form22::RiepilogoGruppi() {
    mostra([this] { return corvalda::RiepilogoGruppi(p_.m); });
}

void Form22::Stampe() {
    ErroreRiepilogo e;
    {
        // The by-account print leaves the pointer as it is.
        std::optional<Clessidra> attesa;
        if (!Dettagli->isChecked()) attesa.emplace();
        if (TotCategorie->isChecked()) {
            // Each printer is released at the end of its branch, inside the block, so it is gone
            // before the error box opens.
            std::unique_ptr<Stampante> s = p_.apriStampa(QStringLiteral("RiepilogoCategorie"));
            e = StampaRiepilogoCategorie(p_.m, *s, DataVis->text());
        } else if (Gruppi->isChecked()) {
            std::unique_ptr<Stampante> s = p_.apriStampa(QStringLiteral("RiepilogoGruppi"));
            e = StampaRiepilogoGruppi(p_.m, *s, DataVis->text());
        } else {
            std::unique_ptr<Stampante> s = p_.apriStampa(QStringLiteral("RiepilogoConti"));
            // The by-account print gets the combo box's text, so it holds the same category filter
            // as the list on screen.
            e = StampaRiepilogoConti(p_.m, *s, DataVis->text(), Combo1->currentText());
        }
    }
    MostraErroreRiepilogo(p_.m.dialoghi, e, true);
}

void Form22::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // The outer height: the child frame's, title bar included, when there is one.
    const QWidget *cornice = parentWidget() ? parentWidget() : this;
    const int altezza = int(inTwips(cornice->frameGeometry().height()));
    // Below 2300 twips the layout is left as it is.
    if (altezza < 2300) return;
    // The list keeps its top at 1080 and ends at 1080 + lista. The totals sit 20 twips below it
    // and the buttons 360 below them. Example: a frame 6000 twips high gives a list of 3500, the
    // totals at 4600 and the buttons at 4960.
    const int lista = altezza - 2500;
    List1->resize(List1->width(), twips(lista));
    Totali->move(Totali->x(), twips(lista + 1100));
    PulStampe->move(PulStampe->x(), twips(lista + 1460));
    Command3D8->move(Command3D8->x(), twips(lista + 1460));
}

}  // namespace corvalda
