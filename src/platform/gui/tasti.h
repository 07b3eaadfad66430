#pragma once
// Key rules the entry windows share.
class QKeyEvent;
class QObject;

namespace corvalda {

// Enter, on the main keyboard or the keypad.
bool TastoInvio(const QKeyEvent *k);
// Enter on a focused command button (tool or push button) clicks it, as Space does. True when the key was used so.
bool InvioSuPulsante(QObject *o, const QKeyEvent *k);
// A key a digits-only field lets through: a digit, Backspace, Tab, Backtab, or a key that types
// nothing (movement, modifiers) other than Enter. The field beeps at any other key.
bool TastoPerSoleCifre(const QKeyEvent *k);

}  // namespace corvalda
