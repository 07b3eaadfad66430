#pragma once
// Key rules the windows share.
#include <QStringView>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QObject;
class QRadioButton;
class QWidget;

namespace corvalda {

class Dialoghi;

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
// A key that edits or moves rather than types: one that types nothing (movement, Home, End, the
// function keys), a control character other than Enter (Backspace, Delete, Escape, Tab), or a key
// held with Ctrl and not Alt (select all, copy, cut, undo). A paste is none of them: what it brings
// in is judged as typed.
bool TastoDiModifica(const QKeyEvent *k);
// Enter in a field that leads on to `campo`: the key is dropped and the focus goes there. True when the key was Enter.
bool InvioPortaA(const QKeyEvent *k, QWidget *campo);

// What a filtered field does with a character typed into it, `testo` being what the field keeps
// (its selection, which the character replaces, left out).
enum class Carattere {
    Passa,    // the field takes it
    Virgola,  // the field takes a "," in its place
    Rifiuta,  // the field beeps and takes nothing
};
using RegolaCaratteri = Carattere (*)(QChar c, QStringView testo);
// The digits "0" to "9" only.
Carattere CarattereCifra(QChar c, QStringView testo);
// A digit, or "," or "." (taken as ",") while there is no comma yet.
Carattere CarattereImporto(QChar c, QStringView testo);
// A digit, "/" or the character of code 10.
Carattere CarattereData(QChar c, QStringView testo);

// The key filter of `campo`, whose characters `regola` judges. A key that edits passes; a character
// typed is judged by `regola`, Enter as the carriage return no rule takes (a window that leads on with
// Enter does so before its filter); a paste goes in only when every character of the text pasted
// (blanks around it left out) would, and then as they would type, else nothing of it goes in. True
// when the key is dropped: the filter did its work itself, or refused the key with a beep through
// `dialoghi`.
bool FiltraTasto(QLineEdit *campo, const QKeyEvent *k, RegolaCaratteri regola, Dialoghi &dialoghi);

// Escape that no control of `finestra` used (to close a list or a calendar) does what `uscita`, the
// window's way out, does when clicked.
void EscapeComeUscita(QWidget *finestra, QAbstractButton *uscita);
// The same for a window whose way out is no button: Escape runs `uscita`.
void EscapeComeUscita(QWidget *finestra, std::function<void()> uscita);

}  // namespace corvalda
