#pragma once
// Activation and focus. Without a window manager nothing but the program gives a window the
// activation: a window that opens would take no keys, and when a dialog or a box closes the keys
// would go nowhere, menus and shortcuts included.
#include <QObject>
#include <functional>

class QWidget;

namespace corvalda {

// Makes `campo`'s window the active one, and its child window the active one of its area, and
// gives `campo` the focus.
void RiportaFuoco(QWidget *campo);

// Makes the top-level window `finestra` the active one; the focus goes where it last was in it.
void Riattiva(QWidget *finestra);

// Watches the application's windows: a window or dialog that is shown takes the activation;
// when the active one is hidden, the window under it takes it back: the modal window still
// open, else the hidden window's owner, else the main window.
class GuardiaAttivazione : public QObject {
public:
    explicit GuardiaAttivazione(std::function<QWidget *()> principale, QObject *padre = nullptr);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void dopoChiusura(QWidget *chiusa);
    std::function<QWidget *()> principale_;
};

}  // namespace corvalda
