#include "platform/gui/tasti.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <vector>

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

// "0" to "9" only: a digit of another script is no digit to the amounts and dates on file.
bool Cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool TastoTab(const QKeyEvent *k) { return k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab; }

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

// Owned by the group's first option: the options go together with the window.
class Opzioni : public QObject {
public:
    Opzioni(std::initializer_list<QRadioButton *> opzioni) : QObject(*opzioni.begin()) {
        for (QRadioButton *b : opzioni) {
            voci_.push_back({b, bool(b->focusPolicy() & Qt::TabFocus)});
            connect(b, &QRadioButton::toggled, this, [this](bool acceso) {
                if (acceso) aggiorna();
            });
        }
        aggiorna();
    }

private:
    struct Voce {
        QPointer<QRadioButton> b;
        bool nelGiro;  // a stop of the Tab key when the group was made
    };
    void aggiorna() {
        QRadioButton *scelta = nullptr;
        for (const Voce &v : voci_)
            if (v.b && v.b->isChecked()) scelta = v.b;
        // The focus the window has, or will have when it is active again.
        const QWidget *fuoco = scelta ? scelta->window()->focusWidget() : nullptr;
        bool fuocoSuUnAltra = false;
        for (const Voce &v : voci_) {
            if (!v.b) continue;
            // Qt makes the option that takes the focus the group's stop: this puts the rule back.
            const bool fermata = v.nelGiro && (!scelta || v.b == scelta);
            const int politica = fermata ? v.b->focusPolicy() | Qt::TabFocus : v.b->focusPolicy() & ~Qt::TabFocus;
            v.b->setFocusPolicy(Qt::FocusPolicy(politica));
            fuocoSuUnAltra = fuocoSuUnAltra || (fuoco == v.b && v.b != scelta);
        }
        if (fuocoSuUnAltra) scelta->setFocus(Qt::OtherFocusReason);
    }
    std::vector<Voce> voci_;
};

}  // namespace

void GruppoDiOpzioni(std::initializer_list<QRadioButton *> opzioni) {
    if (opzioni.size() > 0) new Opzioni(opzioni);
}

void CursoreAllInizio(QLineEdit *campo) { campo->installEventFilter(new FiltroCursore(campo)); }

void InvioSuiPulsanti(std::initializer_list<QAbstractButton *> pulsanti) {
    // One filter for each button, gone with it.
    for (QAbstractButton *b : pulsanti) b->installEventFilter(new FiltroInvio(b));
}

bool TastoPerSoleCifre(const QKeyEvent *k) {
    if (k->key() == Qt::Key_Backspace || TastoTab(k)) return true;
    const QString t = k->text();
    if (t.size() == 1 && Cifra(t[0])) return true;
    return t.isEmpty() && !TastoInvio(k);
}

bool InvioPortaA(const QKeyEvent *k, QWidget *campo) {
    if (!TastoInvio(k)) return false;
    campo->setFocus();
    return true;
}

TastoImporto TastoPerImporto(const QKeyEvent *k, const QString &testo) {
    const QString t = k->text();
    if (k->key() == Qt::Key_Backspace || TastoTab(k) || t.isEmpty()) return TastoImporto::Passa;
    // A key that types several characters is judged by its first.
    const QChar c = t.at(0);
    if (Cifra(c)) return TastoImporto::Passa;
    if (c != QLatin1Char(',') && c != QLatin1Char('.')) return TastoImporto::Rifiuta;
    return testo.contains(QLatin1Char(',')) ? TastoImporto::Rifiuta : TastoImporto::Virgola;
}

bool TastoPerData(const QKeyEvent *k) {
    if (TastoTab(k)) return true;
    const QString t = k->text();
    if (t.isEmpty()) return false;
    const QChar c = t.at(0);
    return Cifra(c) || c == QLatin1Char('/') || c.unicode() == 10;
}

}  // namespace corvalda
