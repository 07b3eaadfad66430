#pragma once
// The frame of a window as it was designed: its border and the buttons of its title bar.
#include <Qt>

class QWidget;

namespace corvalda {

struct Cornice {
    enum Bordo { Nessuno, Fisso, Ridimensionabile };
    Bordo bordo = Fisso;
    bool chiusura = false;       // the control box: the system menu and the close button
    bool riduzione = false;      // the minimize button
    bool ingrandimento = false;  // the maximize button
};

// A window's usual frame: a sizable border, the control box, the minimize and the maximize button.
inline constexpr Cornice CorniceComune{Cornice::Ridimensionabile, true, true, true};

// The flags of a window of type `tipo` with this frame: the window system is asked for the buttons named
// and for no other. A fixed border also takes the hint that keeps a child window of the main window,
// whose frame Qt draws itself, from being resized.
Qt::WindowFlags FlagCornice(Qt::WindowType tipo, Cornice c);

// Gives `finestra` the flags of FlagCornice and makes it refuse what its frame lacks. Some window managers
// draw a close, a minimize and a maximize button on every window whatever it asks for (openbox does, and
// minimizes a dialog together with the window that owns it): a close asked for by the window system is
// refused by a window without a control box, and a window without a minimize (maximize) button goes back
// to its normal state when the window system minimizes (maximizes) it.
void ImpostaCornice(QWidget *finestra, Qt::WindowType tipo, Cornice c);

}  // namespace corvalda
