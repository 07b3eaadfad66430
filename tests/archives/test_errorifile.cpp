// File-error boxes and their results, the callers' messages, the folder picker.
#include "archives/errorifile.h"
#include "platform/core/filedati.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

using namespace corvalda;

namespace {

struct CasoErrore {
    int numero;
    QString testo;
    int stile;
    std::vector<std::pair<int, int>> esiti;  // button pressed, result
};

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
    };
}

}  // namespace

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
        DialoghiScriptati d;
        EXPECT_EQ(ErroriFile(d, c.numero), c.esiti.front().second) << c.numero << " answered with Enter";
    }
}

TEST(ErroriFile, NumeriSenzaMessaggioNonMostranoNulla) {
    const std::vector<int> numeri{56, 58, 59, 60, 63, 65, 66, 67, 69, 70, 72, 73, 74, 75, 51, 77,
                                  0,  1000, -1, -53, INT_MIN, INT_MAX,
                                  // failures of the file layer that have no text of their own
                                  ErroreFile::Interno, ErroreFile::TroppiFile, ErroreFile::PermessoNegato,
                                  ErroreFile::AccessoNegato};
    for (int n : numeri) {
        DialoghiScriptati d;
        EXPECT_EQ(ErroriFile(d, n), ErroreSconosciuto) << n;
        EXPECT_TRUE(d.eventi.isEmpty()) << n;
    }
}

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
        EXPECT_EQ(s.titoli, QStringList{QStringLiteral("Cartella dati")});
    }
}

TEST(SfogliaCartelle, SenzaRispostaEAnnullato) {
    SceltaCartellaScriptata s;
    EXPECT_EQ(SfogliaCartelle(s, QStringLiteral("Scegli")), QString());
    s.annulla();
    s.rispondi(QStringLiteral("/dati/"));
    EXPECT_EQ(SfogliaCartelle(s, QStringLiteral("Scegli")), QString());
    EXPECT_EQ(SfogliaCartelle(s, QStringLiteral("Scegli")), QStringLiteral("/dati"));
    EXPECT_EQ(s.titoli.size(), 3);
}
