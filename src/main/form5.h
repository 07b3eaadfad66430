#pragma once
// The logo window: a borderless child of the main window that takes no input
// and stays open for the whole run.
#include <QPixmap>
#include <QWidget>

class QLabel;

namespace corvalda {

class Programma;

class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(Programma &p);
    void caricamento();
    // Centres it in the main window: left (W - width) / 2, top (H - height - 2000 twips) / 2.
    void centra();
    QLabel *Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Programma &p_;
    QPixmap logo_;
};

}  // namespace corvalda
