#pragma once
// The one place where file-error texts live, and the folder picker used by the
// change of data folder. The Qt picker lives in platform/gui; tests use
// SceltaCartellaScriptata.
#include "platform/core/dialoghi.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>

namespace corvalda {

// What the user chose in an ErroriFile box.
constexpr int16_t ErroreRiprova = 0;      // Retry
constexpr int16_t ErroreIgnora = 1;       // Ignore
constexpr int16_t ErroreAbbandona = 2;    // OK, Cancel or Abort
constexpr int16_t ErroreSconosciuto = 3;  // a number with no message: no box was shown

inline const QString TitoloErroreDisco = QStringLiteral("Errore Disco");

// The callers' messages for a result, each in a plain OK box with the program's title.
namespace MessaggiErrore {
inline const QString Irrecuperabile = QStringLiteral("Errore irrecuperabile");
inline const QString NonRiconosciuto = QStringLiteral("Erore non riconosciuto");
inline const QString Interno = QStringLiteral("Errore interno");
}  // namespace MessaggiErrore

// Shows the message of a file-error number titled "Errore Disco" and returns
// the user's choice; a number without a message gives ErroreSconosciuto and no box.
int16_t ErroriFile(Dialoghi &dialoghi, int32_t numero);
// The same with where it happened (`dove`, a line naming the file or the account) under the message.
int16_t ErroriFile(Dialoghi &dialoghi, int32_t numero, const QString &dove);

// The callers' standard message for a result they have no action of their own for:
// "Errore irrecuperabile" for ErroreAbbandona, "Erore non riconosciuto" for
// ErroreSconosciuto, "Errore interno" for anything else.
QString TestoEsitoErrore(int esito);
void MostraEsitoErrore(Dialoghi &dialoghi, int esito);

// What a file-error number means, in a few words ("disco pieno"); the number for one with none.
QString MotivoErroreFile(int numero);

// A failed update, in one box: "Errore di scrittura (disco pieno): " followed by
// `esito`, which says what was not done ("il movimento non è stato salvato.").
QString TestoErroreScrittura(int numero, const QString &esito);
void MostraErroreScrittura(Dialoghi &dialoghi, int numero, const QString &esito);

// The system's folder picker.
class SceltaCartella {
public:
    virtual ~SceltaCartella() = default;
    // The chosen folder's full path, "" on cancel or when it has no file-system path. The
    // picker opens on `inizio`.
    virtual QString scegli(const QString &titolo, const QString &inizio) = 0;
};

// For tests: answers from a queue (cancel when empty) and records every title.
class SceltaCartellaScriptata : public SceltaCartella {
public:
    std::deque<QString> risposte;
    QStringList titoli, inizi;

    QString scegli(const QString &titolo, const QString &inizio) override;
    void rispondi(const QString &percorso) { risposte.push_back(percorso); }
    void annulla() { risposte.push_back(QString()); }
};

// The chosen folder without a trailing separator (the root keeps its "/"), or ""
// on cancel; callers add the separator themselves. The picker opens on `inizio`.
QString SfogliaCartelle(SceltaCartella &scelta, const QString &titolo, const QString &inizio = QString());

}  // namespace corvalda
