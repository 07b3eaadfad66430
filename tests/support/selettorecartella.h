#pragma once
// Driving Qt's folder picker as a user does: the name of a folder typed into its field, one key
// at a time while the folder list and the completion fill in.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace corvalda::prova {

inline QLineEdit *campoNome(QFileDialog &d) { return d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); }

// Where a key goes: the completion list while it is up, else the name field.
inline QWidget *bersaglio(QLineEdit *campo) {
    const QCompleter *c = campo->completer();
    return c && c->popup() && c->popup()->isVisible() ? c->popup() : static_cast<QWidget *>(campo);
}

// The folders' path at once, then the last name key by key with a pause after each.
inline void digitaNelSelettore(QLineEdit *campo, const QString &testo) {
    const qsizetype ultimo = testo.endsWith(QLatin1Char('/')) ? testo.lastIndexOf(QLatin1Char('/'), -2)
                                                               : testo.lastIndexOf(QLatin1Char('/'));
    QTest::keyClicks(campo, testo.left(ultimo + 1));
    QTest::qWait(100);
    for (const QChar c : testo.mid(ultimo + 1)) {
        QTest::keyClicks(bersaglio(campo), QString(c));
        QTest::qWait(100);
    }
}

// The row of `percorso` left chosen in the folder list ahead of the rows chosen for what is typed:
// what Qt's dialog leaves, now and then, of a folder whose name the typing passed through ("a" on
// the way to "alt"), when its folder list fills in behind the keys. Done here, so that every run
// meets it, with the completion list closed, so that nothing the list does at Enter changes it.
inline void rigaRimastaScelta(QFileDialog &d, const QString &percorso) {
    if (QCompleter *c = campoNome(d)->completer(); c && c->popup()) c->popup()->hide();
    const auto *modello = d.findChild<QFileSystemModel *>();
    const auto *lista = d.findChild<QAbstractItemView *>(QStringLiteral("listView"));
    ASSERT_TRUE(modello && lista && lista->model() == modello);
    QItemSelectionModel *scelte = lista->selectionModel();
    const QModelIndexList dopo = scelte->selectedRows();
    constexpr auto riga = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    scelte->clearSelection();
    scelte->select(modello->index(percorso), riga);
    for (const QModelIndex &i : dopo) scelte->select(i, riga);
    ASSERT_EQ(scelte->selectedRows().value(0), modello->index(percorso));
}

// Enter, as the user presses it; a second one when the completion list took the first.
inline void invioNelSelettore(QFileDialog &d, QLineEdit *campo) {
    QTest::keyClick(bersaglio(campo), Qt::Key_Return);
    QTest::qWait(50);
    if (d.isVisible()) QTest::keyClick(bersaglio(campo), Qt::Key_Return);
}

}  // namespace corvalda::prova
