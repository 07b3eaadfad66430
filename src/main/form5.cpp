/*
 * Shows the program's logo as a fixed-size window that takes no input. The constructor builds it
 * disabled, with a caption whose colour holds in every palette state, and paintEvent draws the
 * logo over the base colour. caricamento runs once the window has its frame: it disables that
 * frame and calls centra, which MDIForm1 also calls on each resize.
 */
#include "main/form5.h"

#include "main/mdiform1.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>

namespace corvalda {

Form5::Form5(Programma &p) : QWidget(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form5"));
    ImpostaCornice(this, Qt::Window, {.bordo = Cornice::Nessuno});
    setFixedSize(twips(8475), twips(6660));
    // Disabled, neither it nor its children get mouse or key events; that is why the caption's
    // palette is set for every group below.
    setEnabled(false);
    logo_ = QPixmap(QStringLiteral(":/logo.png"));
    Label1 = new QLabel(QStringLiteral("Ferlanix"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(carattere(QStringLiteral("Arial"), 12, true));
    Label1->setAlignment(Qt::AlignCenter);
    // It takes no input, yet it must not look greyed.
    QPalette pal = Label1->palette();
    for (auto gruppo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(gruppo, QPalette::WindowText, coloreBGR(0x0000FF));
    Label1->setPalette(pal);
    posiziona(Label1, 1140, 6120, 6135, 255);
}

void Form5::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Base colour first, so any part the logo does not cover, or leaves transparent, is painted.
    p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Base));
    p.drawPixmap(0, 0, logo_);
}

void Form5::caricamento() {
    // Its frame takes no input either: the keys stay with the main window's own controls.
    if (QWidget *cornice = parentWidget()) cornice->setEnabled(false);
    centra();
}

void Form5::centra() {
    MDIForm1 *mdi = p_.mdi();
    QWidget *cornice = parentWidget();
    // No main window or no frame yet: nothing to place against.
    if (!mdi || !cornice) return;
    const QRect esterno = mdi->frameGeometry();
    // Example: frame 400 pixels wide in a main window 1000 wide gives left 300; the 2000 twips
    // come off the height before halving, so it sits above centre.
    cornice->move((esterno.width() - cornice->width()) / 2, (esterno.height() - cornice->height() - twips(2000)) / 2);
}

}  // namespace corvalda
