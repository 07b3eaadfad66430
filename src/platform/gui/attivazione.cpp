#include "platform/gui/attivazione.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace corvalda {

void RiportaFuoco(QWidget *campo) {
    if (!campo) return;
    // The child window first, so that the focus does not go to another child when the main window wakes.
    for (QWidget *w = campo->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto *c = qobject_cast<QMdiSubWindow *>(w)) {
            if (QMdiArea *area = c->mdiArea(); area && area->activeSubWindow() != c) area->setActiveSubWindow(c);
            break;
        }
    Riattiva(campo->window());
    campo->setFocus(Qt::OtherFocusReason);
}

void Riattiva(QWidget *finestra) {
    if (finestra && finestra->isVisible() && !finestra->isActiveWindow()) finestra->activateWindow();
}

namespace {

// Windows and dialogs; not menus, drop-down lists, tooltips or the like.
bool finestraVera(QObject *o) {
    if (!o->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(o);
    const Qt::WindowType tipo = w->windowType();
    return w->isWindow() && (tipo == Qt::Window || tipo == Qt::Dialog);
}

}  // namespace

GuardiaAttivazione::GuardiaAttivazione(std::function<QWidget *()> principale, QObject *padre)
    : QObject(padre), principale_(std::move(principale)) {}

bool GuardiaAttivazione::eventFilter(QObject *o, QEvent *e) {
    // Shown or hidden by the window system itself (minimized, restored): that is its business.
    if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && !e->spontaneous() && finestraVera(o)) {
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::Show) {
            if (!w->testAttribute(Qt::WA_ShowWithoutActivating)) w->activateWindow();
        } else {
            dopoChiusura(w);
        }
    }
    return QObject::eventFilter(o, e);
}

void GuardiaAttivazione::dopoChiusura(QWidget *chiusa) {
    QPointer<QWidget> quella(chiusa);
    QPointer<QWidget> proprietario(chiusa->parentWidget() ? chiusa->parentWidget()->window() : nullptr);
    // Once the hiding is over, and the modal stack with it.
    QTimer::singleShot(0, this, [this, quella, proprietario] {
        // Another window already has it: given by the window manager, or by the program.
        if (QWidget *attiva = QApplication::activeWindow(); attiva && attiva != quella && attiva->isVisible()) return;
        QWidget *dopo = QApplication::activeModalWidget();
        if (!dopo && proprietario && proprietario->isVisible()) dopo = proprietario;
        if (!dopo && principale_) dopo = principale_();
        if (dopo && dopo != quella) Riattiva(dopo);
    });
}

}  // namespace corvalda
