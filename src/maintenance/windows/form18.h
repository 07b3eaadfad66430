#pragma once
// The backup window: copies the files of the open account, or of every account, to a folder
// the user chooses, or back into the data folder, in the mode the main window opens it in.
#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace corvalda {

enum class ModoCopie;
class Programma;
class ElencoUnita;
class ElencoCartelle;

class Form18 : public QDialog {
    Q_OBJECT
public:
    // Modal; destroyed when it closes or when "esegui" is done.
    Form18(Programma &p, ModoCopie modo, QWidget *padre);

    QFrame *Panel3D1 = nullptr;
    QLabel *NomeFile = nullptr;
    ElencoUnita *Drive1 = nullptr;
    ElencoCartelle *Dir1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *ContoAttivo = nullptr, *TuttiConti = nullptr;
    QToolButton *salva = nullptr, *esci = nullptr;

    // The destination: the path of the folder list ending in one "/".
    QString destinazione() const;
    void attivazione();
    // A drive chosen in the drive list: the folder list moves to it.
    void cambioUnita();
    void esegui();

    void done(int r) override;
    // The way "esegui" copies; back to backup once the window closes.
    ModoCopie modo() const { return modo_; }

protected:
    bool event(QEvent *e) override;

private:
    Programma &p_;
    ModoCopie modo_;
    QString unitaAttuale_;
};

}  // namespace corvalda
