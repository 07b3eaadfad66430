#pragma once
// The main window: top panel with captions and the account selector, the area
// that holds the child windows, the bottom panel with the data folder.
#include <QMainWindow>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace corvalda {

class Programma;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(Programma &p);

    // The start-up: runs once, when the program starts.
    void caricamento();
    // Puts a window into the child-window area; returns its frame.
    QMdiSubWindow *aggiungiFiglia(QWidget *w);

    QMdiArea *area = nullptr;
    QFrame *Panel3D1 = nullptr;
    QFrame *PannelloBasso = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *DataOdierna = nullptr;
    QLabel *Perc = nullptr;
    QLabel *UltimaData = nullptr;
    QLabel *TipoConto = nullptr;
    QLabel *Label10 = nullptr;
    std::array<QLabel *, 6> saldi{};  // members 1, 2, 4 and 5
    QCheckBox *VisuDati = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void costruisci();
    QLabel *etichetta(QWidget *padre, const QString &nome, const QString &testo, int left, int top, int width,
                      Qt::Alignment allineamento, uint32_t colore, bool grassetto = true, double punti = 8.25);
    Programma &p_;
};

}  // namespace corvalda
