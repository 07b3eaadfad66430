#pragma once
// Message boxes and the beep, reached by the engine and the windows alike.
// The Qt implementation lives in platform/gui; tests use DialoghiScriptati.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace corvalda {

// Box styles by their standard codes: buttons in the low bits, icon, default button.
namespace Stile {
constexpr int SoloOk = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critico = 16;
constexpr int Domanda = 32;
constexpr int Esclamativo = 48;
constexpr int Informazione = 64;
constexpr int SecondoPredefinito = 256;
constexpr int TerzoPredefinito = 512;
// A question before an operation that cannot be undone: OK and Cancel, Cancel the default.
constexpr int ChiediConferma = OkCancel | Esclamativo | SecondoPredefinito;
// A warning with OK alone.
constexpr int Avviso = SoloOk | Esclamativo;
inline int pulsanti(int stile) { return stile & 7; }
inline int icona(int stile) { return stile & 0x70; }
inline int predefinito(int stile) { return (stile >> 8) & 3; }
}  // namespace Stile

// Button results by their standard codes.
namespace Risposta {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace Risposta

// The buttons of a style, in the order they stand in the box.
std::vector<int> pulsantiDelloStile(int stile);
// The button that answers when the user only presses Enter.
int rispostaPredefinita(int stile);

inline const QString TitoloProgramma = QStringLiteral("Corvalda");

class Dialoghi {
public:
    virtual ~Dialoghi() = default;
    // A box with `testo`; an empty title shows the program's title. Returns the button pressed.
    virtual int messaggio(const QString &testo, int stile = Stile::SoloOk, const QString &titolo = QString()) = 0;
    virtual void beep() = 0;
};

// For tests: records every box and beep, answers from a queue (the default button when empty).
class DialoghiScriptati : public Dialoghi {
public:
    struct Box {
        QString testo;
        int stile;
        QString titolo;  // as shown: the program's title when none was given
        int risposta;
    };
    std::vector<Box> boxes;
    // Every box and beep in order: "beep" or the box text.
    QStringList eventi;
    std::deque<int> risposte;
    int beeps = 0;

    int messaggio(const QString &testo, int stile = Stile::SoloOk, const QString &titolo = QString()) override;
    void beep() override;
    void rispondi(int r) { risposte.push_back(r); }
    const Box *ultimo() const { return boxes.empty() ? nullptr : &boxes.back(); }
    void azzera() { boxes.clear(); eventi.clear(); risposte.clear(); beeps = 0; }
};

}  // namespace corvalda
