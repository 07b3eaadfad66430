/*
 * Turns file error numbers into the box a user answers and into short reasons for written
 * messages. ErroriFile looks the number up in messaggioDi's table and shows its text, with the
 * place added when given. The entry's style decides the buttons, and the answer becomes retry,
 * ignore or give up. A number outside the table shows nothing and returns ErroreSconosciuto.
 * MotivoErroreFile gives the terse reasons that TestoErroreScrittura wraps.
 * SceltaCartellaScriptata hands out folder answers queued beforehand, and SfogliaCartelle removes
 * the trailing separator from whatever is chosen.
 */
#include "archives/errorifile.h"
#include "platform/core/filedati.h"

namespace corvalda {

namespace {

// A message's text and the style bits for its box. The entries are function statics, so the
// pointers messaggioDi returns stay valid for the whole run.
struct MessaggioErrore {
    const char16_t *testo;
    int stile;
};

// 52 and 64 share their text, as they always have.
const MessaggioErrore *messaggioDi(int32_t numero) {
    // Ok is a plain notice. Ari and Rc add the exclamation style and the button sets that their
    // Stile flags name.
    constexpr int Ok = Stile::Avviso;
    constexpr int Ari = Stile::Esclamativo | Stile::AbortRetryIgnore;
    constexpr int Rc = Stile::Esclamativo | Stile::RetryCancel;
    static const MessaggioErrore m52{u"Nome o numero di file non valido", Ok};
    static const MessaggioErrore m53{u"Il file non esiste.", Ok};
    static const MessaggioErrore m54{u"Modalità di file non valida.", Ari};
    static const MessaggioErrore m55{u"File già aperto.", Ok};
    static const MessaggioErrore m57{u"Errore di I/O di periferica", Rc};
    static const MessaggioErrore m61{u"Disco pieno. Continuare?", Ari};
    static const MessaggioErrore m62{u"Input oltre la fine del file; è stata "
                                     u"raggiunta la fine del file e non si "
                                     u"può continuare con la lettura.",
                                     Ok};
    static const MessaggioErrore m68{u"Periferica non disponibile.", Rc};
    static const MessaggioErrore m71{u"Disco non pronto. Inserire un dischetto", Rc};
    static const MessaggioErrore m76{u"Il percorso non esiste", Ok};
    // The errors the file layer meets besides those above, each with its own words.
    static const MessaggioErrore m51{u"Errore imprevisto del sistema nell'accesso al file.", Rc};
    static const MessaggioErrore m67{u"Troppi file aperti.", Rc};
    static const MessaggioErrore m70{u"Permesso negato: il file o la cartella è protetto e non può essere scritto.", Rc};
    static const MessaggioErrore m75{u"Errore di accesso al percorso o al file: il disco è di sola lettura o il file "
                                     u"non è accessibile.",
                                     Rc};
    static const MessaggioErrore m80{u"File troppo grande: non è un file scritto dal programma.", Ok};
    static const MessaggioErrore m81{u"Al posto del file c'è una cartella, un collegamento o una periferica.", Ok};
    static const MessaggioErrore m82{u"Nella cartella c'è un aggiornamento interrotto che non può essere annullato: "
                                     u"nessuna modifica viene salvata.",
                                     Ok};
    static const MessaggioErrore m83{u"L'operazione riguarda file più grandi di quelli che il programma scrive.", Ok};
    static const MessaggioErrore m84{u"La cartella è usata da un'altra copia del programma.", Ok};
    static const MessaggioErrore m85{u"I file della cartella sono stati cambiati da un'altra copia del programma dopo "
                                     u"che questa copia li ha letti.",
                                     Ok};
    static const MessaggioErrore m86{u"Più file della cartella hanno lo stesso nome, a meno di maiuscole e minuscole: "
                                     u"non si può sapere quale contenga i dati.",
                                     Ok};
    // A number absent from this switch gives nullptr, which ErroriFile turns into
    // ErroreSconosciuto without showing any box.
    switch (numero) {
    case 52: return &m52;
    case 53: return &m53;
    case 54: return &m54;
    case 55: return &m55;
    case 57: return &m57;
    case 61: return &m61;
    case 62: return &m62;
    case 64: return &m52;
    case 68: return &m68;
    case 71: return &m71;
    case 76: return &m76;
    case 51: return &m51;
    case 67: return &m67;
    case 70: return &m70;
    case 75: return &m75;
    case 80: return &m80;
    case 81: return &m81;
    case 82: return &m82;
    case 83: return &m83;
    case 84: return &m84;
    case 85: return &m85;
    case 86: return &m86;
    default: return nullptr;
    }
}

}  // namespace

// The form with no place to add shows the bare message.
int16_t ErroriFile(Dialoghi &dialoghi, int32_t numero) { return ErroriFile(dialoghi, numero, QString()); }

int16_t ErroriFile(Dialoghi &dialoghi, int32_t numero, const QString &dove) {
    const MessaggioErrore *m = messaggioDi(numero);
    if (!m) return ErroreSconosciuto;
    QString testo = QString::fromUtf16(m->testo);
    // The place goes on its own line under the message, e.g. a path below "Il file non esiste.".
    if (!dove.isEmpty()) testo += QLatin1Char('\n') + dove;
    switch (dialoghi.messaggio(testo, m->stile, TitoloErroreDisco)) {
    case Risposta::Retry: return ErroreRiprova;
    case Risposta::Ignore: return ErroreIgnora;
    // OK, Cancel, Abort, and a box closed some other way: nothing more can be done.
    default: return ErroreAbbandona;
    }
}

// Text for an outcome ErroriFile returned. Give-up and unknown each have their own text; any other
// value, ErroreRiprova and ErroreIgnora included, gets the internal-error text.
QString TestoEsitoErrore(int esito) {
    switch (esito) {
    case ErroreAbbandona: return MessaggiErrore::Irrecuperabile;
    case ErroreSconosciuto: return MessaggiErrore::NonRiconosciuto;
    default: return MessaggiErrore::Interno;
    }
}

void MostraEsitoErrore(Dialoghi &dialoghi, int esito) {
    dialoghi.messaggio(TestoEsitoErrore(esito), Stile::SoloOk);
}

// A short lower-case reason, meant to sit inside a longer message. Unlike messaggioDi, it has no
// case for 54, 55 or 62, so those fall to the default: 62 gives "errore 62".
QString MotivoErroreFile(int numero) {
    switch (numero) {
    case 52:
    case 64: return QStringLiteral("nome di file non valido");
    case 53: return QStringLiteral("file non trovato");
    case 57: return QStringLiteral("errore di I/O");
    case 61: return QStringLiteral("disco pieno");
    case 67: return QStringLiteral("troppi file aperti");
    case 68: return QStringLiteral("periferica non disponibile");
    case 70: return QStringLiteral("permesso negato");
    case 71: return QStringLiteral("disco non pronto");
    case 75: return QStringLiteral("accesso negato");
    case 76: return QStringLiteral("percorso non trovato");
    case 80: return QStringLiteral("file troppo grande");
    case 81: return QStringLiteral("non è un file");
    case 82: return QStringLiteral("aggiornamento interrotto non annullato");
    case 83: return QStringLiteral("file troppo grandi");
    case 51: return QStringLiteral("errore imprevisto");
    case 84: return QStringLiteral("cartella usata da un'altra copia del programma");
    case 85: return QStringLiteral("dati cambiati da un'altra copia del programma");
    case 86: return QStringLiteral("più file con lo stesso nome");
    default: return QStringLiteral("errore %1").arg(numero);
    }
}

// For example, 61 with esito "salvataggio" gives "Errore di scrittura (disco pieno): salvataggio".
QString TestoErroreScrittura(int numero, const QString &esito) {
    return QStringLiteral("Errore di scrittura (%1): %2").arg(MotivoErroreFile(numero), esito);
}

// Uses the exclamation style and the title "ERRORE", not the disk-error title ErroriFile uses.
void MostraErroreScrittura(Dialoghi &dialoghi, int numero, const QString &esito) {
    dialoghi.messaggio(TestoErroreScrittura(numero, esito), Stile::Esclamativo, QStringLiteral("ERRORE"));
}

// Records each request's title and starting folder, even when no answer is left. It then returns
// the queued answers in order, and an empty text once they run out.
QString SceltaCartellaScriptata::scegli(const QString &titolo, const QString &inizio) {
    titoli << titolo;
    inizi << inizio;
    if (risposte.empty()) return QString();
    QString r = risposte.front();
    risposte.pop_front();
    return r;
}

// Whichever SceltaCartella answers, its path reaches the caller without a final separator.
QString SfogliaCartelle(SceltaCartella &scelta, const QString &titolo, const QString &inizio) {
    return senzaSeparatoreFinale(scelta.scegli(titolo, inizio));
}

}  // namespace corvalda
