/*
 * Builds one square tool button with its name, tooltip, focus policy and drawn picture, placed in
 * twips.
 */
#include "platform/gui/pulsanti.h"

#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/icone.h"

#include <QToolButton>

namespace corvalda {

QToolButton *pulsante3D(QWidget *padre, const char *nome, const QString &suggerimento, const char *nomeIcona, int left,
                        int top, Qt::FocusPolicy fuoco) {
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(suggerimento);
    b->setIcon(icona(QString::fromLatin1(nomeIcona)));
    b->setIconSize(QSize(twips(600) - 8, twips(600) - 8));  // 4 pixels of border all round
    b->setFocusPolicy(fuoco);
    // Also in twips, 600 a side, the same side that twips(600) turned into the icon's pixels.
    posiziona(b, left, top, 600, 600);
    return b;
}

}  // namespace corvalda
