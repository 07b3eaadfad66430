#pragma once
// Key rules the windows share.
#include <initializer_list>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QObject;
class QRadioButton;
class QString;
class QWidget;

namespace corvalda {

// Enter, on the main keyboard or the keypad.
bool TastoInvio(const QKeyEvent *k);
// Enter on a focused command button (tool or push button) clicks it, as Space does. True when the key was used so.
bool InvioSuPulsante(QObject *o, const QKeyEvent *k);
// The same rule for windows with no key filter of their own: Enter on any of `pulsanti`, focused, clicks it.
void InvioSuiPulsanti(std::initializer_list<QAbstractButton *> pulsanti);
// A group of options is one stop of the Tab key, entered on the option chosen. An option outside the Tab
// path when the group is made stays outside: while it is the chosen one, the Tab key passes the group by.
// When the choice changes while the focus is on another option of the group, the focus follows the choice.
void GruppoDiOpzioni(std::initializer_list<QRadioButton *> opzioni);
// A masked date field that gets the focus other than by a click puts its cursor on the first digit, as
// Tab does: the digits typed then overwrite the date shown instead of falling off its end.
void CursoreAllInizio(QLineEdit *campo);
// A key a digits-only field lets through: a digit, Backspace, Tab, Backtab, or a key that types
// nothing (movement, modifiers) other than Enter. The field beeps at any other key.
bool TastoPerSoleCifre(const QKeyEvent *k);
// Enter in a field that leads on to `campo`: the key is dropped and the focus goes there. True when the key was Enter.
bool InvioPortaA(const QKeyEvent *k, QWidget *campo);
// What an amount field holding `testo` does with a key other than Enter, which is the window's own.
enum class TastoImporto {
    Passa,    // a digit, Backspace, Tab, Backtab or a key that types nothing
    Virgola,  // "," or "." while there is no comma yet: the field takes a ","
    Rifiuta,  // any other key, or a second comma: the field beeps
};
TastoImporto TastoPerImporto(const QKeyEvent *k, const QString &testo);
// A key a date field lets through: a digit, "/", the character of code 10, Tab or Backtab. The field beeps at
// any other key, Backspace, Enter and the keys that type nothing included.
bool TastoPerData(const QKeyEvent *k);

}  // namespace corvalda
