/*
 * Turns a Cornice into window flags and enforces them at run time. FlagCornice builds the flags;
 * ImpostaCornice sets them on the window and installs a RifiutoCornice, owned by that window,
 * which refuses close requests from the window system when there is no close button and undoes a
 * minimize or maximize the frame has no button for.
 */
#include "platform/gui/cornice.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvalda {

namespace {

class RifiutoCornice : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        // The filter is installed only on widgets by ImpostaCornice; the flags are read at each
        // event, so flags changed later count.
        auto *w = static_cast<QWidget *>(o);
        const Qt::WindowFlags f = w->windowFlags();
        // Spontaneous: asked for by the window system; the program's own closes pass.
        if (e->type() == QEvent::Close && e->spontaneous() && !(f & Qt::WindowCloseButtonHint)) {
            e->ignore();
            // Ignoring the event and returning true refuses the close and keeps it from the
            // window.
            return true;
        }
        if (e->type() == QEvent::WindowStateChange) {
            Qt::WindowStates senza;
            if (!(f & Qt::WindowMinimizeButtonHint)) senza |= Qt::WindowMinimized;
            if (!(f & Qt::WindowMaximizeButtonHint)) senza |= Qt::WindowMaximized;
            // Once the window system's change is over.
            if (w->windowState() & senza)
                QTimer::singleShot(0, w, [w, senza] { w->setWindowState(w->windowState() & ~senza); });
        }
        return false;
    }
};

}  // namespace

Qt::WindowFlags FlagCornice(Qt::WindowType tipo, Cornice c) {
    Qt::WindowFlags f = tipo;
    // A frameless window takes no title bar buttons, so nothing else is added.
    if (c.bordo == Cornice::Nessuno) return f | Qt::FramelessWindowHint;
    // Without it the window system adds the buttons it likes.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (c.bordo == Cornice::Fisso) f |= Qt::MSWindowsFixedSizeDialogHint;
    if (c.chiusura) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (c.riduzione) f |= Qt::WindowMinimizeButtonHint;
    if (c.ingrandimento) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

void ImpostaCornice(QWidget *finestra, Qt::WindowType tipo, Cornice c) {
    finestra->setWindowFlags(FlagCornice(tipo, c));
    finestra->installEventFilter(new RifiutoCornice(finestra));
}

}  // namespace corvalda
