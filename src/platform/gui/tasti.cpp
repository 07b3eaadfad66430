#include "platform/gui/tasti.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace corvalda {

bool TastoInvio(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

bool InvioSuPulsante(QObject *o, const QKeyEvent *k) {
    // Command buttons only: Enter does not tick a check box or an option.
    auto *b = qobject_cast<QAbstractButton *>(o);
    if (!b || !(qobject_cast<QToolButton *>(o) || qobject_cast<QPushButton *>(o)) || !TastoInvio(k)) return false;
    b->click();  // a disabled button ignores it
    return true;
}

namespace {

class FiltroInvio : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        return e->type() == QEvent::KeyPress && InvioSuPulsante(o, static_cast<QKeyEvent *>(e));
    }
};

class FiltroCursore : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(e)->reason() != Qt::MouseFocusReason)
            if (auto *l = qobject_cast<QLineEdit *>(o)) l->setCursorPosition(0);
        return false;
    }
};

}  // namespace

void CursoreAllInizio(QLineEdit *campo) { campo->installEventFilter(new FiltroCursore(campo)); }

void InvioSuiPulsanti(std::initializer_list<QAbstractButton *> pulsanti) {
    // One filter for each button, gone with it.
    for (QAbstractButton *b : pulsanti) b->installEventFilter(new FiltroInvio(b));
}

bool TastoPerSoleCifre(const QKeyEvent *k) {
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return true;
    const QString t = k->text();
    if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')) return true;
    return t.isEmpty() && !TastoInvio(k);
}

}  // namespace corvalda
