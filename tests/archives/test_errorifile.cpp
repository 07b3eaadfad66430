// File-error boxes and their results, the callers' messages, the folder picker.
#include "archives/errorifile.h"
#include "platform/core/blocco.h"
#include "platform/core/filedati.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

using namespace corvalda;

namespace {

// One error number's expected box: its text, its style, and each button that style offers paired
// with the result ErroriFile must return for it. The order of esiti matters, because the first
// pair is also what Enter alone gives.
struct CasoErrore {
    int numero;
    QString testo;
    int stile;
    std::vector<std::pair<int, int>> esiti;  // button pressed, result
};

// Numbers 52 and 64 both show these same words, so the text is kept once.
const QString NomeNonValido = QStringLiteral("Nome o numero di file non valido");

std::vector<CasoErrore> tabella() {
    using namespace Risposta;
    const std::vector<std::pair<int, int>> soloOk{{Ok, ErroreAbbandona}};
    const std::vector<std::pair<int, int>> ari{{Abort, ErroreAbbandona}, {Retry, ErroreRiprova}, {Ignore, ErroreIgnora}};
    const std::vector<std::pair<int, int>> rc{{Retry, ErroreRiprova}, {Cancel, ErroreAbbandona}};
    return {
        {52, NomeNonValido, 48, soloOk},
        {53, QStringLiteral("Il file non esiste."), 48, soloOk},
        {54, QStringLiteral("Modalità di file non valida."), 50, ari},
        {55, QStringLiteral("File già aperto."), 48, soloOk},
        {57, QStringLiteral("Errore di I/O di periferica"), 53, rc},
        {61, QStringLiteral("Disco pieno. Continuare?"), 50, ari},
        {62,
         QStringLiteral("Input oltre la fine del file; è stata raggiunta la fine del file e non si può continuare "
                        "con la lettura."),
         48, soloOk},
        {64, NomeNonValido, 48, soloOk},
        {68, QStringLiteral("Periferica non disponibile."), 53, rc},
        {71, QStringLiteral("Disco non pronto. Inserire un dischetto"), 53, rc},
        {76, QStringLiteral("Il percorso non esiste"), 48, soloOk},
        // The file layer's other errors.
        {51, QStringLiteral("Errore imprevisto del sistema nell'accesso al file."), 53, rc},
        {67, QStringLiteral("Troppi file aperti."), 53, rc},
        {70, QStringLiteral("Permesso negato: il file o la cartella è protetto e non può essere scritto."), 53, rc},
        {75,
         QStringLiteral("Errore di accesso al percorso o al file: il disco è di sola lettura o il file non è "
                        "accessibile."),
         53, rc},
        {80, QStringLiteral("File troppo grande: non è un file scritto dal programma."), 48, soloOk},
        {81, QStringLiteral("Al posto del file c'è una cartella, un collegamento o una periferica."), 48, soloOk},
        {82,
         QStringLiteral("Nella cartella c'è un aggiornamento interrotto che non può essere annullato: nessuna "
                        "modifica viene salvata."),
         48, soloOk},
        {83, QStringLiteral("L'operazione riguarda file più grandi di quelli che il programma scrive."), 48, soloOk},
        {84, QStringLiteral("La cartella è usata da un'altra copia del programma."), 48, soloOk},
        {85,
         QStringLiteral("I file della cartella sono stati cambiati da un'altra copia del programma dopo che questa "
                        "copia li ha letti."),
         48, soloOk},
        {86,
         QStringLiteral("Più file della cartella hanno lo stesso nome, a meno di maiuscole e minuscole: non si può "
                        "sapere quale contenga i dati."),
         48, soloOk},
    };
}

}  // namespace

// Each number is answered once with each of its buttons. Every call must show exactly one box
// titled "Errore Disco", never beep, and return that button's result.
TEST(ErroriFile, OgniNumeroConOgniPulsante) {
    for (const CasoErrore &c : tabella()) {
        for (const auto &[pulsante, esito] : c.esiti) {
            DialoghiScriptati d;
            d.rispondi(pulsante);
            EXPECT_EQ(ErroriFile(d, c.numero), esito) << c.numero << " answered " << pulsante;
            ASSERT_EQ(d.boxes.size(), 1u) << c.numero;
            EXPECT_EQ(d.boxes[0].testo, c.testo) << c.numero;
            EXPECT_EQ(d.boxes[0].stile, c.stile) << c.numero;
            EXPECT_EQ(d.boxes[0].titolo, QStringLiteral("Errore Disco")) << c.numero;
            EXPECT_EQ(d.beeps, 0) << c.numero;
        }
        // The buttons listed are exactly the box's, and Enter alone presses the first.
        std::vector<int> pulsanti;
        for (const auto &e : c.esiti) pulsanti.push_back(e.first);
        EXPECT_EQ(pulsantiDelloStile(c.stile), pulsanti) << c.numero;
        // A script with no answer queued stands for Enter, so the result is the first listed
        // button's. For example, 54 gives Abort and so ErroreAbbandona, while 57 gives Retry and
        // so ErroreRiprova.
        DialoghiScriptati d;
        EXPECT_EQ(ErroriFile(d, c.numero), c.esiti.front().second) << c.numero << " answered with Enter";
    }
}

TEST(ErroriFile, NumeriSenzaMessaggioNonMostranoNulla) {
    // These are gaps between the table's numbers plus zero, negatives and both int extremes. Each
    // must return ErroreSconosciuto and record no event at all, neither a box nor a beep.
    const std::vector<int> numeri{56, 58, 59, 60, 63, 65, 66, 69, 72, 73, 74, 77, 87, 0, 1000, -1, -53, INT_MIN, INT_MAX};
    for (int n : numeri) {
        DialoghiScriptati d;
        EXPECT_EQ(ErroriFile(d, n), ErroreSconosciuto) << n;
        EXPECT_TRUE(d.eventi.isEmpty()) << n;
    }
}

// Whatever the system answers, the file layer's number has words of its own, and where it happened
// comes under them.
TEST(ErroriFile, OgniErroreDelLivelloDeiFileHaLeSueParole) {
    // The seven file-layer codes, plus whatever erroreDaErrno makes of errno 1 to 199. Each must
    // reach a known result and have a reason other than the generic "errore N" text.
    std::vector<int> numeri{ErroreFile::FileTroppoGrande,    ErroreFile::NonUnFile,     ErroreFile::GiornaleNonRimesso,
                            ErroreFile::GiornaleTroppoGrande, ErroreFile::CartellaInUso, ErroreFile::CartellaCambiata,
                            ErroreFile::NomiDoppi};
    for (int e = 1; e < 200; ++e) numeri.push_back(erroreDaErrno(e));
    for (int n : numeri) {
        DialoghiScriptati d;
        // Cancel is queued so every box this number opens has an answer to take.
        d.rispondi(Risposta::Cancel);
        EXPECT_NE(ErroriFile(d, n), ErroreSconosciuto) << n;
        EXPECT_NE(MotivoErroreFile(n), QStringLiteral("errore %1").arg(n)) << n;
    }
    DialoghiScriptati d;
    d.rispondi(Risposta::Cancel);
    EXPECT_EQ(ErroriFile(d, ErroreFile::PermessoNegato, QStringLiteral("File: /dati/A.moc")), ErroreAbbandona);
    ASSERT_EQ(d.boxes.size(), 1u);
    EXPECT_EQ(d.boxes[0].testo,
              QStringLiteral("Permesso negato: il file o la cartella è protetto e non può essere scritto.\n"
                             "File: /dati/A.moc"));
}

// MostraEsitoErrore shows one OK-only box titled "Corvalda", and TestoEsitoErrore must return the
// same words without a box. Only ErroreAbbandona and ErroreSconosciuto have words of their own.
// Riprova, Ignora and any other value, such as 7 or -1, share "Errore interno".
TEST(ErroriFile, MessaggiDeiChiamanti) {
    const std::vector<std::pair<int, QString>> casi{
        {ErroreAbbandona, QStringLiteral("Errore irrecuperabile")},
        {ErroreSconosciuto, QStringLiteral("Erore non riconosciuto")},
        {ErroreRiprova, QStringLiteral("Errore interno")},
        {ErroreIgnora, QStringLiteral("Errore interno")},
        {7, QStringLiteral("Errore interno")},
        {-1, QStringLiteral("Errore interno")},
    };
    for (const auto &[esito, testo] : casi) {
        DialoghiScriptati d;
        MostraEsitoErrore(d, esito);
        ASSERT_EQ(d.boxes.size(), 1u) << esito;
        EXPECT_EQ(d.boxes[0].testo, testo) << esito;
        EXPECT_EQ(d.boxes[0].stile, Stile::SoloOk) << esito;
        EXPECT_EQ(d.boxes[0].titolo, QStringLiteral("Corvalda")) << esito;
        EXPECT_EQ(TestoEsitoErrore(esito), testo) << esito;
    }
}

TEST(SfogliaCartelle, PercorsoSenzaSeparatoreFinale) {
    // A trailing separator is dropped, but the root stays "/", and "//" becomes "/" rather than
    // empty. An empty answer, as on cancel, comes back empty.
    const std::vector<std::pair<QString, QString>> casi{
        {QString(), QString()},                                       // cancelled
        {QStringLiteral("/dati/Archivio"), QStringLiteral("/dati/Archivio")},
        {QStringLiteral("/dati/Archivio/"), QStringLiteral("/dati/Archivio")},
        {QStringLiteral("/home/anna/Contabilità 2024/"), QStringLiteral("/home/anna/Contabilità 2024")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("//"), QStringLiteral("/")},
    };
    for (const auto &[scelto, atteso] : casi) {
        SceltaCartellaScriptata s;
        s.rispondi(scelto);
        EXPECT_EQ(SfogliaCartelle(s, QStringLiteral("Cartella dati")), atteso) << scelto.toStdString();
        // titoli records every title the picker was opened with, so each call must open it once
        // with the caller's title.
        EXPECT_EQ(s.titoli, QStringList{QStringLiteral("Cartella dati")});
    }
}

// With nothing queued the result is empty. annulla queues a cancel ahead of "/dati/", so the
// second call gets empty and the third gets "/dati". The three titles show that the picker opened
// each time.
TEST(SfogliaCartelle, SenzaRispostaEAnnullato) {
    SceltaCartellaScriptata s;
    EXPECT_EQ(SfogliaCartelle(s, QStringLiteral("Scegli")), QString());
    s.annulla();
    s.rispondi(QStringLiteral("/dati/"));
    EXPECT_EQ(SfogliaCartelle(s, QStringLiteral("Scegli")), QString());
    EXPECT_EQ(SfogliaCartelle(s, QStringLiteral("Scegli")), QStringLiteral("/dati"));
    // Three titles means the call made with nothing queued also opened the picker.
    EXPECT_EQ(s.titoli.size(), 3);
}
