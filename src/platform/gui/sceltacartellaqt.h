#pragma once
#include "archives/errorifile.h"

class QWidget;

namespace corvalda {

// The folder picker with QFileDialog: folders only, starting from the desktop.
class SceltaCartellaQt : public SceltaCartella {
public:
    explicit SceltaCartellaQt(QWidget *proprietario = nullptr) : proprietario_(proprietario) {}
    void impostaProprietario(QWidget *w) { proprietario_ = w; }
    QString scegli(const QString &titolo) override;

private:
    QWidget *proprietario_;
};

}  // namespace corvalda
