#include "platform/gui/aspetto.h"

#include "platform/core/twips.h"

#include <QPalette>
#include <QWidget>

namespace corvalda {

QFont carattere(const QString &nome, double punti, bool grassetto) {
    QFont f(nome);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    if (nome.startsWith(QLatin1String("Courier"))) f.setStyleHint(QFont::Monospace);
    return f;
}

void posiziona(QWidget *w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void colori(QWidget *w, const QColor &testo, const QColor &sfondo) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, testo);
    p.setColor(QPalette::Text, testo);
    p.setColor(QPalette::ButtonText, testo);
    if (sfondo.isValid()) {
        p.setColor(QPalette::Window, sfondo);
        p.setColor(QPalette::Base, sfondo);
        p.setColor(QPalette::Button, sfondo);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

}  // namespace corvalda
