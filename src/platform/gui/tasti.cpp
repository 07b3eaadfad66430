#include "platform/gui/tasti.h"

#include "platform/core/dialoghi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <optional>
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

bool TastoDiModifica(const QKeyEvent *k) {
    if (TastoInvio(k) || k->matches(QKeySequence::Paste)) return false;
    // As a line edit reads it: Ctrl types nothing, Ctrl with Alt (AltGr on some systems) does.
    if ((k->modifiers() & Qt::ControlModifier) && !(k->modifiers() & Qt::AltModifier)) return true;
    const QString t = k->text();
    return t.isEmpty() || !t.at(0).isPrint();
}

bool InvioPortaA(const QKeyEvent *k, QWidget *campo) {
    if (!TastoInvio(k)) return false;
    campo->setFocus();
    return true;
}

Carattere CarattereCifra(QChar c, QStringView) { return Cifra(c) ? Carattere::Passa : Carattere::Rifiuta; }

Carattere CarattereImporto(QChar c, QStringView testo) {
    if (Cifra(c)) return Carattere::Passa;
    if (c != QLatin1Char(',') && c != QLatin1Char('.')) return Carattere::Rifiuta;
    return testo.contains(QLatin1Char(',')) ? Carattere::Rifiuta : Carattere::Virgola;
}

Carattere CarattereData(QChar c, QStringView) {
    return Cifra(c) || c == QLatin1Char('/') || c.unicode() == 10 ? Carattere::Passa : Carattere::Rifiuta;
}

namespace {

// What the field keeps of its text when something is typed or pasted: the selection goes.
QString TestoFuoriSelezione(const QLineEdit *campo) {
    QString t = campo->text();
    if (campo->hasSelectedText()) t.remove(campo->selectionStart(), campo->selectedText().size());
    return t;
}

// The text a paste brings in, as its characters would type it; none when one of them would be refused.
std::optional<QString> Incollato(const QLineEdit *campo, RegolaCaratteri regola) {
    const QString testo = TestoFuoriSelezione(campo);
    QString dentro;
    for (const QChar c : QGuiApplication::clipboard()->text().trimmed()) {
        switch (regola(c, QString(testo + dentro))) {
        case Carattere::Passa: dentro += c; break;
        case Carattere::Virgola: dentro += QLatin1Char(','); break;
        case Carattere::Rifiuta: return std::nullopt;
        }
    }
    return dentro;
}

}  // namespace

bool FiltraTasto(QLineEdit *campo, const QKeyEvent *k, RegolaCaratteri regola, Dialoghi &dialoghi) {
    if (TastoDiModifica(k)) return false;
    if (k->matches(QKeySequence::Paste)) {
        const std::optional<QString> dentro = Incollato(campo, regola);
        if (!dentro) {
            dialoghi.beep();
            return true;
        }
        // Taken as it stands, the field pastes it itself.
        if (*dentro == QGuiApplication::clipboard()->text()) return false;
        campo->insert(*dentro);
        return true;
    }
    // A key that types several characters is judged by its first.
    const QChar c = TastoInvio(k) ? QChar(u'\r') : k->text().at(0);
    switch (regola(c, TestoFuoriSelezione(campo))) {
    case Carattere::Passa: return false;
    case Carattere::Virgola: campo->insert(QStringLiteral(",")); return true;
    case Carattere::Rifiuta: break;
    }
    dialoghi.beep();
    return true;
}

namespace {

class FiltroEscape : public QObject {
public:
    FiltroEscape(QWidget *finestra, std::function<void()> uscita) : QObject(finestra), uscita_(std::move(uscita)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        uscita_();
        return true;
    }

private:
    std::function<void()> uscita_;
};

}  // namespace

void EscapeComeUscita(QWidget *finestra, std::function<void()> uscita) {
    // On the window itself: a key its controls did not use comes to it last.
    finestra->installEventFilter(new FiltroEscape(finestra, std::move(uscita)));
}

void EscapeComeUscita(QWidget *finestra, QAbstractButton *uscita) {
    QPointer<QAbstractButton> b = uscita;
    EscapeComeUscita(finestra, [b] {
        if (b) b->click();
    });
}

}  // namespace corvalda
