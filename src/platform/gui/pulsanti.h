#pragma once
// The square 3-D command buttons that every window lines up: 600 twips a side,
// a picture that fills them but for the border, a tooltip for a caption.
#include <QString>
#include <Qt>

class QToolButton;
class QWidget;

namespace corvalda {

// One button at left, top (twips). Names and pictures are plain ASCII; the pictures are those of icona().
// A button outside the Tab path is reached by the mouse only: Qt::ClickFocus.
QToolButton *pulsante3D(QWidget *padre, const char *nome, const QString &suggerimento, const char *nomeIcona, int left,
                        int top, Qt::FocusPolicy fuoco = Qt::StrongFocus);

}  // namespace corvalda
