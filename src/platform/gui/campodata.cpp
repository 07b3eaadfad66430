#include "platform/gui/campodata.h"

#include "platform/gui/tasti.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace corvalda {

namespace {
const QString Formato = QStringLiteral("dd/MM/yyyy");
const QString Vuota = QStringLiteral("__/__/____");

// The arrow of a drop-down list, as the style draws it: the button reads as one that opens a list.
QIcon frecciaGiu(const QWidget *w) {
    QPixmap immagine(QSize(16, 16) * w->devicePixelRatio());
    immagine.setDevicePixelRatio(w->devicePixelRatio());
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    QStyleOption o;
    o.initFrom(w);
    o.rect = QRect(3, 3, 10, 10);
    w->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, w);
    return QIcon(immagine);
}
}  // namespace

CampoData::CampoData(QWidget *padre, const char *nome, Calendario calendario)
    : QLineEdit(padre), conCalendario_(calendario == Calendario::Si) {
    setObjectName(QString::fromLatin1(nome));
    setInputMask(QStringLiteral("99/99/9999;_"));
    setMaxLength(10);
    CursoreAllInizio(this);
    if (conCalendario_) {
        QAction *a = addAction(frecciaGiu(this), QLineEdit::TrailingPosition);
        a->setToolTip(QStringLiteral("Calendario"));
        connect(a, &QAction::triggered, this, &CampoData::apriCalendario);
    }
}

bool CampoData::vuoto() const { return displayText() == Vuota; }

QDate CampoData::data() const { return QDate::fromString(displayText(), Formato); }

void CampoData::impostaData(const QDate &d) {
    if (!d.isValid()) return;
    setText(d.toString(Formato));
    // A date set while the field has the focus is typed over from its first digit.
    setCursorPosition(0);
}

bool CampoData::calendarioAperto() const { return calendario_ && calendario_->isVisible(); }

void CampoData::apriCalendario() {
    if (!conCalendario_ || calendarioAperto() || !isEnabled()) return;
    auto *c = new QCalendarWidget(this);
    c->setWindowFlags(Qt::Popup);
    c->setAttribute(Qt::WA_DeleteOnClose);
    c->setFirstDayOfWeek(Qt::Monday);
    if (const QDate d = data(); d.isValid()) c->setSelectedDate(d);
    auto scelta = [this, c](QDate d) {
        impostaData(d);
        c->close();
    };
    connect(c, &QCalendarWidget::clicked, this, scelta);
    connect(c, &QCalendarWidget::activated, this, scelta);
    // Under the field, kept whole on its screen.
    const QSize dimensione = c->sizeHint();
    QPoint punto = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        if (punto.y() + dimensione.height() > area.bottom()) punto.setY(mapToGlobal(QPoint(0, 0)).y() - dimensione.height());
        punto.setX(std::clamp(punto.x(), area.left(), std::max(area.left(), area.right() - dimensione.width())));
    }
    c->move(punto);
    c->resize(dimensione);
    calendario_ = c;
    c->show();
    c->setFocus(Qt::PopupFocusReason);
}

void CampoData::keyPressEvent(QKeyEvent *e) {
    if (conCalendario_ && (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)))) {
        apriCalendario();
        return;
    }
    const int finePrecedente = fineParte_;
    fineParte_ = -1;
    if (e->text() == QLatin1String("/")) {
        // The part just filled took the cursor past its "/" already.
        if (cursorPosition() != finePrecedente) barra();
        return;
    }
    const int prima = cursorPosition();
    QLineEdit::keyPressEvent(e);
    const int dopo = cursorPosition();
    const bool cifra = e->text().size() == 1 && e->text().at(0).isDigit();
    if (cifra && ((prima < 3 && dopo == 3) || (prima >= 3 && prima < 6 && dopo == 6))) fineParte_ = dopo;
}

// "/" ends the day or the month: one digit typed becomes that digit with a zero in front, and the cursor
// goes on to the next part, whose digits stay until they are typed over.
void CampoData::barra() {
    const int pos = cursorPosition();
    if (pos >= 6) return;
    const int inizio = pos < 3 ? 0 : 3;
    deselect();
    if (const QChar cifra = displayText().at(inizio); pos == inizio + 1 && cifra.isDigit()) {
        setCursorPosition(inizio);
        insert(QStringLiteral("0") + cifra);
    }
    setCursorPosition(inizio + 3);
}

}  // namespace corvalda
