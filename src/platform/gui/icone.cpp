/*
 * Draws the command-button pictures in code and hands them out as icons. icona() looks a name up
 * in a process-wide cache; the first time a name is asked for, it has disegna() paint it at four
 * pixel sizes into one QIcon. disegna() draws on a 32-unit grid scaled to the side asked for, so
 * one set of coordinates serves every size. A name outside its list comes out as its first letter.
 */
#include "platform/gui/icone.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace corvalda {

namespace {

// Long: one short drawing per icon name, a flat table that reads best whole.
QPixmap disegna(const QString &nome, int lato) {
    // Transparent first, so only the strokes and fills show over the button face.
    QPixmap pm(lato, lato);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is on a 32-by-32 grid: at lato 16 the factor is 0.5, so point (28,
    // 16) lands on pixel (14, 8) and a 2.2 pen draws 1.1 pixels wide.
    p.scale(lato / 32.0, lato / 32.0);
    const QColor blu(31, 78, 121), rosso(192, 32, 32), verde(30, 130, 60), giallo(230, 180, 40), grigio(90, 90, 90);
    // Any branch that sets no pen of its own draws with this one.
    QPen penna(blu, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(penna);
    // Draws n horizontal strokes of length lung from x, five units apart from y0: righe(10, 9, 4,
    // 12) gives lines at y 9, 14, 19 and 24, from x 10 to 22.
    auto righe = [&](int x, int y0, int n, int lung) {
        for (int i = 0; i < n; ++i) p.drawLine(x, y0 + i * 5, x + lung, y0 + i * 5);
    };
    if (nome == QLatin1String("cartella")) {
        p.setBrush(giallo);
        QPainterPath c;
        c.moveTo(3, 9), c.lineTo(12, 9), c.lineTo(15, 12), c.lineTo(29, 12), c.lineTo(29, 26), c.lineTo(3, 26);
        c.closeSubpath();
        p.drawPath(c);
    } else if (nome == QLatin1String("causali")) {
        p.setBrush(Qt::white);
        p.drawRect(6, 3, 20, 26);
        righe(10, 9, 4, 12);
    } else if (nome == QLatin1String("gruppi")) {
        p.setBrush(QColor(200, 220, 240));
        p.drawEllipse(QPointF(11, 12), 6, 6), p.drawEllipse(QPointF(21, 12), 6, 6), p.drawEllipse(QPointF(16, 21), 6, 6);
    } else if (nome == QLatin1String("categorie")) {
        p.setBrush(QColor(200, 220, 240));
        p.drawRect(4, 4, 10, 10), p.drawRect(18, 4, 10, 10), p.drawRect(4, 18, 10, 10), p.drawRect(18, 18, 10, 10);
    } else if (nome == QLatin1String("conti")) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(3, 7, 26, 18, 3, 3);
        // The pen turns green before the strokes, so the circle after them is outlined in green
        // too, while the brush stays white.
        p.setPen(QPen(verde, 2.2));
        righe(7, 13, 2, 10);
        p.drawEllipse(QPointF(23, 16), 3, 3);
    } else if (nome == QLatin1String("totale")) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(28);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("\u03A3"));
    } else if (nome == QLatin1String("stampa")) {
        p.setBrush(Qt::white);
        p.drawRect(9, 3, 14, 9);
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(3, 12, 26, 11, 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(9, 19, 14, 10);
    } else if (nome == QLatin1String("piano")) {
        // A tree: a group, its categories, their accounts.
        p.setBrush(QColor(200, 220, 240));
        p.drawRect(3, 3, 9, 7);
        p.drawLine(7, 10, 7, 25), p.drawLine(7, 16, 14, 16), p.drawLine(7, 25, 14, 25);
        p.drawRect(14, 13, 14, 6), p.drawRect(14, 22, 14, 6);
    } else if (nome == QLatin1String("esci")) {
        p.setPen(QPen(grigio, 2.2));
        p.drawRect(5, 4, 13, 24);
        p.setPen(QPen(rosso, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(13, 16, 28, 16), p.drawLine(23, 11, 28, 16), p.drawLine(23, 21, 28, 16);
    } else if (nome == QLatin1String("conferma")) {
        p.setPen(QPen(verde, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(5, 17, 13, 25), p.drawLine(13, 25, 27, 7);
    } else if (nome == QLatin1String("annulla")) {
        p.setPen(QPen(blu, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and runs
        // 280, leaving a gap on the right, and the two strokes after it meet its upper end near
        // (24, 11).
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 280 * 16);
        p.drawLine(24, 4, 24, 11), p.drawLine(24, 11, 17, 11);
    } else if (nome == QLatin1String("cancella")) {
        p.setBrush(QColor(230, 230, 230));
        p.setPen(QPen(rosso, 2.2));
        p.drawRect(8, 9, 16, 20);
        p.drawLine(5, 7, 27, 7), p.drawLine(13, 4, 19, 4);
        p.drawLine(13, 13, 13, 25), p.drawLine(19, 13, 19, 25);
    } else if (nome == QLatin1String("cerca")) {
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.setPen(QPen(blu, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(19, 19, 28, 28);
    } else if (nome == QLatin1String("filtro")) {
        p.setBrush(QColor(200, 220, 240));
        QPainterPath f;
        f.moveTo(4, 5), f.lineTo(28, 5), f.lineTo(18, 17), f.lineTo(18, 27), f.lineTo(14, 25), f.lineTo(14, 17);
        f.closeSubpath();
        p.drawPath(f);
    } else if (nome == QLatin1String("indietro") || nome == QLatin1String("avanti")) {
        // For "avanti" the grid is mirrored before drawing: x becomes 32 - x, so the tip at x 4
        // ends at x 28.
        if (nome == QLatin1String("avanti")) p.translate(32, 0), p.scale(-1, 1);
        p.setBrush(verde);
        p.setPen(QPen(verde.darker(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath f;
        f.moveTo(4, 16), f.lineTo(16, 5), f.lineTo(16, 11), f.lineTo(28, 11), f.lineTo(28, 21), f.lineTo(16, 21);
        f.lineTo(16, 27);
        f.closeSubpath();
        p.drawPath(f);
    } else if (nome == QLatin1String("termina")) {
        p.setBrush(rosso);
        p.setPen(QPen(rosso.darker(), 1.5));
        p.drawPolygon(QPolygonF({{11, 3}, {21, 3}, {29, 11}, {29, 21}, {21, 29}, {11, 29}, {3, 21}, {3, 11}}));
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(11, 11, 21, 21), p.drawLine(21, 11, 11, 21);
    } else if (nome == QLatin1String("aggiorna")) {
        p.setPen(QPen(verde, 3, Qt::SolidLine, Qt::RoundCap));
        // From 60 degrees through 300, so the gap is at the upper right, where the triangle goes.
        p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 300 * 16);
        p.setBrush(verde);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({{15, 1}, {24, 6}, {15, 11}}));
    } else if (nome == QLatin1String("casa")) {
        p.setBrush(QColor(200, 220, 240));
        p.drawPolygon(QPolygonF({{3, 16}, {16, 4}, {29, 16}}));
        p.setBrush(Qt::white);
        p.drawRect(7, 16, 18, 13);
        p.setBrush(rosso);
        p.drawRect(14, 21, 5, 8);
    } else {  // "tutte" and anything else: a plain letter
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        // An empty name gives an empty left(1) and so a blank picture.
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, nome == QLatin1String("tutte") ? QStringLiteral("T") : nome.left(1));
    }
    return pm;
}

}  // namespace

QIcon icona(const QString &nome) {
    // Every distinct name asked for, known or not, is drawn once and kept for the life of the
    // process.
    static QHash<QString, QIcon> fatte;
    auto it = fatte.find(nome);
    if (it != fatte.end()) return *it;
    QIcon i;
    // QIcon serves each size a button asks for from these four.
    for (int lato : {16, 24, 32, 48}) i.addPixmap(disegna(nome, lato));
    fatte.insert(nome, i);
    return i;
}

}  // namespace corvalda
