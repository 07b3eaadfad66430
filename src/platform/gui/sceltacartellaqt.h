#pragma once
#include "archives/errorifile.h"

class QWidget;

namespace corvalda {

// The folder picker with QFileDialog: folders only. What the user typed is the folder taken.
class SceltaCartellaQt : public SceltaCartella {
public:
    explicit SceltaCartellaQt(QWidget *proprietario = nullptr) : proprietario_(proprietario) {}
    void impostaProprietario(QWidget *w) { proprietario_ = w; }
    // Opens on `inizio` (the home folder when it is empty). "" on cancel, and when the folder the
    // dialog gives is not the existing folder that its name field says.
    QString scegli(const QString &titolo, const QString &inizio) override;

private:
    QWidget *proprietario_;
};

// The folder that the picker's name field names, read as the dialog reads it: an absolute
// path, "~" for the home folder, else a name under `aperta` (the folder the picker shows);
// an empty field names `aperta` itself. The path is cleaned, with no trailing "/".
QString CartellaDigitata(const QString &aperta, const QString &testo);

}  // namespace corvalda
