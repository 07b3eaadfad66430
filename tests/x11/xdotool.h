#pragma once
// Keys and clicks for the window tests on a real X server, as xdotool arguments, and the shell
// line that runs them.
#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace corvalda::prova::xdotool {

// "type" takes every argument after it as text: each ";" starts another xdotool, one after the other.
inline QString comando(const QStringList &argomenti) {
    QStringList comandi{QString()};
    for (const QString &a : argomenti) {
        if (a == QLatin1String(";")) {
            comandi << QString();
            continue;
        }
        comandi.last() += QStringLiteral(" '") + QString(a).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
    }
    comandi.removeAll(QString());
    if (comandi.isEmpty()) return QStringLiteral("true");
    return QStringLiteral("xdotool") + comandi.join(QStringLiteral(" && xdotool"));
}

inline QStringList numeri(QPoint p) { return {QString::number(p.x()), QString::number(p.y())}; }
inline QStringList clic(QWidget *w, int volte = 1, QPoint dove = {-1, -1}) {
    if (dove.x() < 0) dove = w->rect().center();
    return QStringList{"mousemove", "--sync"} + numeri(w->mapToGlobal(dove)) +
           QStringList{"click", "--repeat", QString::number(volte), "--delay", "90", "1"};
}
inline QStringList scrivi(const QString &testo) { return {"type", "--delay", "40", testo, ";"}; }
inline QStringList tasti(const QStringList &k) { return QStringList{"key", "--delay", "50"} + k; }

}  // namespace corvalda::prova::xdotool
