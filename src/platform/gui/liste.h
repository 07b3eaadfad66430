#pragma once
// Sorted list and combo boxes: lines ordered by plain character code.
#include <QStringList>

class QComboBox;
class QListWidget;

namespace corvalda {

// Adds one line at its sorted place.
void aggiungiOrdinato(QComboBox *c, const QString &riga);
void aggiungiOrdinato(QListWidget *l, const QString &riga);
// Adds many lines with one sort, not one per line.
void aggiungiOrdinati(QComboBox *c, QStringList righe);
void aggiungiOrdinati(QListWidget *l, QStringList righe);

}  // namespace corvalda
