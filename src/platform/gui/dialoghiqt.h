#pragma once
#include "platform/core/dialoghi.h"

class QWidget;

namespace corvalda {

// Message boxes with QMessageBox: the style's buttons, icon and default button.
class DialoghiQt : public Dialoghi {
public:
    explicit DialoghiQt(QWidget *proprietario = nullptr) : proprietario_(proprietario) {}
    void impostaProprietario(QWidget *w) { proprietario_ = w; }
    int messaggio(const QString &testo, int stile = Stile::SoloOk, const QString &titolo = QString()) override;
    void beep() override;

private:
    QWidget *proprietario_;
};

}  // namespace corvalda
