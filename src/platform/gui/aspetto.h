#pragma once
// Colours stored as &H00BBGGRR&, fonts by the names the windows were designed with,
// and placing controls by twips.
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

class QLabel;
class QRect;
class QWidget;

namespace corvalda {

inline QColor coloreBGR(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QFont carattere(const QString &nome, double punti, bool grassetto = false);

// Places a widget at left, top, width, height given in twips.
void posiziona(QWidget *w, int left, int top, int width, int height);

// Places the top-level window `finestra` centred in `zona` (screen coordinates), its top left corner inside it.
void CollocaIn(QWidget *finestra, const QRect &zona);

// Sets a widget's text colour and, when given, its background, in every state, disabled included.
void colori(QWidget *w, const QColor &testo, const QColor &sfondo = QColor());
// Gives a control the system's colours for its disabled state back, which colori() on a window it
// stands in took away: disabled, it looks disabled.
void coloriDisabilitatiDiSistema(QWidget *w);

}  // namespace corvalda
