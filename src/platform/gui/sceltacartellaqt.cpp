#include "platform/gui/sceltacartellaqt.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

namespace corvalda {

QString SceltaCartellaQt::scegli(const QString &titolo) {
    const QString inizio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The caller may be showing the hourglass; the picker needs the ordinary pointer.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString scelta = QFileDialog::getExistingDirectory(
        proprietario_ ? proprietario_ : QApplication::activeWindow(), titolo, inizio, QFileDialog::ShowDirsOnly);
    QApplication::restoreOverrideCursor();
    return scelta;
}

}  // namespace corvalda
