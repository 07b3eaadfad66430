#pragma once
// The date field of every window: "dd/mm/yyyy" typed over the mask "__/__/____". Each digit lands where
// it is typed and nothing is read while the date is typed, so no part is ever cut to fit the day, month
// or year shown before: the date used is the one typed, and one that cannot exist is refused where it
// is used (ControllaDataDigitata).
#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

namespace corvalda {

class CampoData : public QLineEdit {
    Q_OBJECT
public:
    // With a calendar: a button at the right end, F4 and Alt+Down open a month to choose the day from.
    enum class Calendario { No, Si };
    CampoData(QWidget *padre, const char *nome, Calendario calendario = Calendario::No);

    // The text as shown: "_" where no digit stands.
    QString testo() const { return displayText(); }
    bool vuoto() const;
    // The date shown; invalid when the text is no real date.
    QDate data() const;
    // An invalid date leaves the field as it is; a valid one is typed over from its first digit.
    void impostaData(const QDate &d);

    void apriCalendario();
    bool calendarioAperto() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void barra();
    bool conCalendario_;
    // Where the cursor went when a digit filled the day or the month, until the next key.
    int fineParte_ = -1;
    QPointer<QCalendarWidget> calendario_;
};

}  // namespace corvalda
