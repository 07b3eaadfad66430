#pragma once
// The drive list and the folder list of the backup window: the mounted volumes and the
// home folder, and the folders of the chosen one (its path from the top, then the folders in it).
#include <QComboBox>
#include <QListWidget>
#include <QStringList>

namespace corvalda {

// The drives of this system: the home folder and every mounted volume that is ready.
QStringList UnitaDisponibili();
// The drive that holds a folder: the longest of `unita` that the path starts with.
QString UnitaDi(const QString &cartella, const QStringList &unita);

class ElencoUnita : public QComboBox {
    Q_OBJECT
public:
    explicit ElencoUnita(QWidget *padre = nullptr);
    void impostaUnita(const QStringList &unita);
    QString unita() const { return currentData().toString(); }
    // Shows the drive without a change signal.
    void mostra(const QString &unita);
};

class ElencoCartelle : public QListWidget {
    Q_OBJECT
public:
    explicit ElencoCartelle(QWidget *padre = nullptr);
    // The open folder, without a trailing "/" (the root is "/").
    QString percorso() const { return percorso_; }
    // Opens a folder under `radice` (the drive): its path from the drive down, then its folders.
    void impostaPercorso(const QString &radice, const QString &percorso);
    // Opens the folder of a line, as a double click or Enter does.
    void apri(int riga);

signals:
    void percorsoCambiato(const QString &percorso);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QString radice_, percorso_;
};

}  // namespace corvalda
