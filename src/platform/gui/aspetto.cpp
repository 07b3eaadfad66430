/*
 * Turns the designed values into Qt settings: fonts by name and point size, widget geometry
 * converted from twips by twips(), windows centred in a screen area, and palette colours, with a
 * way to restore the system's disabled colours.
 */
#include "platform/gui/aspetto.h"

#include "platform/core/twips.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace corvalda {

QFont carattere(const QString &nome, double punti, bool grassetto) {
    QFont f(nome);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    // A Courier name gets a monospace hint, so a substitute font stays fixed-width.
    if (nome.startsWith(QLatin1String("Courier"))) f.setStyleHint(QFont::Monospace);
    return f;
}

void posiziona(QWidget *w, int left, int top, int width, int height) {
    // Each value is rounded to the nearest pixel: 1440 twips becomes 96.
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void CollocaIn(QWidget *finestra, const QRect &zona) {
    QRect r = finestra->frameGeometry();
    r.moveCenter(zona.center());
    // A window wider or taller than `zona` centres to a negative offset; the max keeps its top
    // left corner inside.
    finestra->move(std::max(r.left(), zona.left()), std::max(r.top(), zona.top()));
}

void colori(QWidget *w, const QColor &testo, const QColor &sfondo) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, testo);
    p.setColor(QPalette::Text, testo);
    p.setColor(QPalette::ButtonText, testo);
    // The default QColor is invalid, so the background stays; the window colour is painted only
    // with auto-fill on.
    if (sfondo.isValid()) {
        p.setColor(QPalette::Window, sfondo);
        p.setColor(QPalette::Base, sfondo);
        p.setColor(QPalette::Button, sfondo);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

void coloriDisabilitatiDiSistema(QWidget *w) {
    QPalette p = w->palette();
    const QPalette sistema = QApplication::palette(w);
    // Only the Disabled group is copied, so colours set by colori() for the other states stay.
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto ruolo = QPalette::ColorRole(r);
        if (ruolo == QPalette::NoRole) continue;
        p.setColor(QPalette::Disabled, ruolo, sistema.color(QPalette::Disabled, ruolo));
    }
    w->setPalette(p);
}

}  // namespace corvalda
