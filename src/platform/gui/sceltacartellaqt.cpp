#include "platform/gui/sceltacartellaqt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace corvalda {

namespace {

// Qt's own dialog also keeps the rows it chose while a name was being typed: typing ".../alt"
// passes through ".../a", and when "a" exists its row can stay chosen next to "alt" (the folder
// list fills in behind the typing, and the completion list holds the focus), so that the dialog
// returns "a". The text of the name field is the choice (empty, the folder shown): the rows
// are let go before the dialog reads it.
class DialogoCartella : public QFileDialog {
public:
    DialogoCartella(QWidget *padre, const QString &titolo, const QString &inizio) : QFileDialog(padre, titolo, inizio) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
    }
    // The folder that the name field named when the choice was made; "" for a dialog of the system.
    const QString &digitata() const { return digitata_; }

    void accept() override {
        const auto *campo = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString testo = campo ? campo->text() : QString();
        digitata_ = campo ? CartellaDigitata(directory().absolutePath(), testo) : QString();
        if (const auto *v = findChild<QAbstractItemView *>(QStringLiteral("listView")); campo && v && v->selectionModel())
            v->selectionModel()->clearSelection();
        QFileDialog::accept();
    }

private:
    QString digitata_;
};

}  // namespace

QString CartellaDigitata(const QString &aperta, const QString &testo) {
    const QString base = QDir::cleanPath(aperta);
    if (testo.isEmpty()) return base;
    const QString sotto = base + QLatin1Char('/') + testo;
    if (!QDir::isAbsolutePath(testo) && QFileInfo::exists(sotto)) return QDir::cleanPath(sotto);
    if (testo == QLatin1String("~")) return QDir::cleanPath(QDir::homePath());
    if (testo.startsWith(QLatin1String("~/"))) return QDir::cleanPath(QDir::homePath() + testo.mid(1));
    return QDir::cleanPath(QDir::isAbsolutePath(testo) ? testo : sotto);
}

QString SceltaCartellaQt::scegli(const QString &titolo, const QString &inizio) {
    // The caller may be showing the hourglass; the picker needs the ordinary pointer.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    DialogoCartella d(proprietario_ ? proprietario_ : QApplication::activeWindow(), titolo,
                      inizio.isEmpty() ? QDir::homePath() : inizio);
    QString scelta;
    if (d.exec() == QDialog::Accepted) {
        scelta = QDir::cleanPath(d.selectedFiles().value(0));
        // The folder typed, existing, or nothing.
        const bool comeDigitata = d.digitata().isEmpty() || scelta == d.digitata();
        if (!comeDigitata || !QFileInfo(scelta).isDir()) scelta.clear();
    }
    QApplication::restoreOverrideCursor();
    return scelta;
}

}  // namespace corvalda
