/*
 * Builds a read-only window for one movement picked in the query list. The constructor lays out
 * the account line, then a table of nine fields, each a caption with a framed value 300 twips
 * below it. It then reads the movement once through LeggiDettaglioMovimento from the query line
 * and copies each part into its label. No reference to Programma is kept, so nothing is read again
 * after construction.
 */
#include "reports/windows/form71.h"

#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/tasti.h"
#include "reports/interrogazione.h"

#include <QFrame>
#include <QLabel>

namespace corvalda {

Form71::Form71(Programma &p, const QString &riga) : QWidget(nullptr) {
    setObjectName(QStringLiteral("Form71"));
    ImpostaCornice(this, Qt::Window, {.chiusura = true});
    setWindowTitle(QStringLiteral("Visualizza dati movimento"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed size: the frame cannot be stretched, and the layout below uses absolute positions.
    setFixedSize(twips(9600), twips(3000));
    // Without a window manager there is no title bar to close it by: Escape does.
    EscapeComeUscita(this, [this] { close(); });

    auto etichetta = [](QWidget *padre, const QString &testo, int l, int t, int w, Qt::Alignment a = Qt::AlignCenter) {
        auto *e = new QLabel(testo, padre);
        e->setAlignment(a | Qt::AlignVCenter);
        posiziona(e, l, t, w, 285);
        return e;
    };
    // A value field reuses etichetta and adds a sunken frame. autoFillBackground is needed for the
    // white background to be painted behind the text.
    auto campo = [&](QWidget *padre, const char *nome, int l, int t, int w, Qt::Alignment a) {
        QLabel *e = etichetta(padre, QString(), l, t, w, a);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        e->setAutoFillBackground(true);
        colori(e, Qt::black, Qt::white);
        return e;
    };
    etichetta(this, QStringLiteral("movimento del conto: "), 120, 120, 2400, Qt::AlignRight);
    conto = campo(this, "conto", 2580, 120, 1500, Qt::AlignCenter);
    descconto = campo(this, "descconto", 4200, 120, 5160, Qt::AlignCenter);

    auto *SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    posiziona(SSPanel1, 120, 540, 9360, 2340);
    auto *SSPanel2 = new QFrame(SSPanel1);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    posiziona(SSPanel2, 60, 60, 9240, 2220);

    // The member is held by reference, so the loop below assigns each of the window's label
    // pointers straight from the table.
    struct Campo {
        QLabel *&l;
        const char *nome, *titolo;
        int left, top, width;
        Qt::Alignment a;
    };
    // Seven fields share the row at 60 and the last two sit on the row at 1020. Within SSPanel2
    // the nrmov caption is at 60 and its value at 360.
    const Campo campi[] = {
        {nrmov, "nrmov", "nr. mov.", 60, 60, 900, Qt::AlignRight},
        {datop, "datop", "Data oper.", 1020, 60, 1260, Qt::AlignCenter},
        {nroper, "nroper", "nr.docum.", 2340, 60, 1200, Qt::AlignRight},
        {da, "da", "D/A", 3600, 60, 480, Qt::AlignCenter},
        {an, "an", "ann.", 4140, 60, 480, Qt::AlignCenter},
        {ccau, "ccau", "cod.causale", 4680, 60, 1080, Qt::AlignCenter},
        {dcau, "dcau", "Causale movimento", 5820, 60, 3300, Qt::AlignCenter},
        {impo, "impo", "importo", 60, 1020, 1800, Qt::AlignRight},
        {descr, "descr", "descrizione movimento", 1920, 1020, 5400, Qt::AlignCenter},
    };
    // Captions keep etichetta's centred default, while each value takes its own alignment from the
    // table.
    for (const Campo &c : campi) {
        etichetta(SSPanel2, QString::fromLatin1(c.titolo), c.left, c.top, c.width);
        c.l = campo(SSPanel2, c.nome, c.left, c.top + 300, c.width, c.a);
    }

    // Filled once: the window shows this movement until it closes.
    const DettaglioMovimento d = LeggiDettaglioMovimento(p.m, riga);
    conto->setText(d.conto);
    descconto->setText(d.descconto);
    nrmov->setText(d.nrmov);
    datop->setText(d.datop);
    nroper->setText(d.nroper);
    da->setText(d.da);
    an->setText(d.an);
    ccau->setText(d.ccau);
    dcau->setText(d.dcau);
    impo->setText(d.impo);
    descr->setText(d.descr);
}

}  // namespace corvalda
