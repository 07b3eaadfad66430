/*
 * Shows a modal QMessageBox for a Dialoghi style code and returns the Risposta of the button
 * pressed. The style gives the icon, the buttons and the default answer; mappa pairs each Qt
 * button with its answer and serves for the default button, the Escape button and the result.
 */
#include "platform/gui/dialoghiqt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace corvalda {

namespace {

// Any answer not listed becomes No.
QMessageBox::StandardButton pulsanteQt(int r) {
    switch (r) {
    case Risposta::Ok: return QMessageBox::Ok;
    case Risposta::Cancel: return QMessageBox::Cancel;
    case Risposta::Abort: return QMessageBox::Abort;
    case Risposta::Retry: return QMessageBox::Retry;
    case Risposta::Ignore: return QMessageBox::Ignore;
    case Risposta::Yes: return QMessageBox::Yes;
    default: return QMessageBox::No;
    }
}

QMessageBox::Icon iconaQt(int stile) {
    switch (Stile::icona(stile)) {
    case Stile::Critico: return QMessageBox::Critical;
    case Stile::Domanda: return QMessageBox::Question;
    case Stile::Esclamativo: return QMessageBox::Warning;
    case Stile::Informazione: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Takes Escape for nothing: Qt would otherwise press the Abort button with it.
class NessunEsc : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape;
    }
};

}  // namespace

int DialoghiQt::messaggio(const QString &testo, int stile, const QString &titolo) {
    QMessageBox box(iconaQt(stile), titolo.isEmpty() ? TitoloProgramma : titolo, testo, QMessageBox::NoButton,
                    proprietario_ ? proprietario_ : QApplication::activeWindow());
    const auto pulsanti = pulsantiDelloStile(stile);
    std::vector<std::pair<QAbstractButton *, int>> mappa;
    // Buttons are added in the order pulsantiDelloStile gives them.
    for (int r : pulsanti) mappa.emplace_back(box.addButton(pulsanteQt(r)), r);
    const int predefinita = rispostaPredefinita(stile);
    for (auto &[b, r] : mappa)
        if (r == predefinita) box.setDefaultButton(static_cast<QPushButton *>(b));
    // Escape answers Cancel where there is one; Abort/Retry/Ignore can only be answered by a button.
    for (auto &[b, r] : mappa)
        if (r == Risposta::Cancel || (pulsanti.size() == 1 && r == Risposta::Ok)) box.setEscapeButton(b);
    NessunEsc nessunEsc;
    // The filter lives on the stack and stays installed for the whole exec.
    if (!box.escapeButton()) box.installEventFilter(&nessunEsc);
    // The arrow shows over any override cursor already set, such as an hourglass, and that cursor
    // comes back after the box.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
    for (auto &[b, r] : mappa)
        if (box.clickedButton() == b) return r;
    // When no button of the map was clicked, the default answer is returned.
    return predefinita;
}

void DialoghiQt::beep() { QApplication::beep(); }

}  // namespace corvalda
