// Every update of the program, stopped or broken at each of its file operations: the folder
// is always as before or as after the update, the next start opens every account, and after a
// failure memory says what the files hold.
#include "archives/causali.h"
#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/gruppi.h"
#include "support/contofixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <random>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Three accounts (the open one, one to delete, one whose name starts like it), causali,
// groups and categories, movements and a carry-over.
struct Banco : ContoFixture {
    // The data files are all written first, then the archives are started and the groups are
    // loaded, and only after that is the account opened and its movements listed, as a start of
    // the program would do. The open account has 3 movements and records.rer holds 7. Both
    // categories name "Gruppo uno", so group 2 ("Gruppo due") is referenced by none.
    Banco() {
        causali({causale(1, "ENT", "Entrate", "A"), causale(2, "USC", "Uscite", "D"), causale(3, "BON", "Bonifici", "D")});
        movimenti({{"01/03/2024", "ENT", 1500, "A"}, {"05/03/2024", "USC", 200.5, "D"}, {"20/03/2024", "USC", 40, "D"}});
        riporto("31/12/2023", -300);
        movimenti({{"02/02/2024", "ENT", 10, "A"}}, "ALTRO");
        movimenti({{"03/02/2024", "ENT", 20, "A"}}, "ALTROX");
        d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, codice, "Banca"), conto(2, "ALTRO", "Altro"),
                                                            conto(3, "ALTROX", "Altro X")});
        d.scriviConteggio("RecConti.con", 3);
        DatiGruppo g1, g2;
        g1.Numero = 1, g1.Codice = QStringLiteral("G1"), g1.Descrizione = QStringLiteral("Gruppo uno");
        g2.Numero = 2, g2.Codice = QStringLiteral("G2"), g2.Descrizione = QStringLiteral("Gruppo due");
        d.scriviRecords("Gruppi.con", std::vector<DatiGruppo>{g1, g2});
        d.scriviConteggio("RecGruppi.con", 2);
        DatiCategoria k1, k2;
        k1.Numero = 1, k1.Codice = QStringLiteral("K1"), k1.Descrizione = QStringLiteral("Banche"), k1.Gruppo = QStringLiteral("Gruppo uno");
        k2.Numero = 2, k2.Codice = QStringLiteral("K2"), k2.Descrizione = QStringLiteral("Casse"), k2.Gruppo = QStringLiteral("Gruppo uno");
        d.scriviRecords("Tipo.con", std::vector<DatiCategoria>{k1, k2});
        d.scriviConteggio("RecTipo.con", 2);
        d.scriviConteggio("records.rer", 7);
        m.AvvioArchivi();
        m.CaricaTabellaGruppi();
        aperto();
        m.ElencoMovimentiDecimali();
    }
    // Picks movement numero in the fake list window and loads it for editing, with its position
    // kept in caricato. An ASSERT here returns only from scegli, not from the calling test.
    void scegli(int numero) {
        ASSERT_TRUE(finestre.movimentiF.scegliMovimento(numero));
        ASSERT_TRUE(m.CaricaMovimentoModifica(m.CodiceContoAttivo, caricato));
    }
};

struct Caso {
    const char *nome;
    std::function<void(Banco &)> prepara;  // runs before the update, with no failure
    // The update under test: it is run once without failures to count its file operations, then
    // once per failure point.
    std::function<void(Banco &)> aggiorna;
    // What the user's giving up leaves, where a refused update is followed by its own step
    // (a movement not deleted goes back into the running balances).
    std::function<void(Banco &)> rinuncia = {};
    // Files that reads and recomputations along the way create or refresh on their own
    // (empty carry-overs of accounts walked, the open account's balance record): not the update's.
    std::set<QString> derivati = {};
};

// One entry per kind of update, 15 in all. The Range in INSTANTIATE_TEST_SUITE_P must be kept
// equal to this size. The list is static, so every parameter reuses the same objects.
const std::vector<Caso> &casi() {
    static const std::vector<Caso> c = {
        {"aggiunta movimento", {},
         [](Banco &b) {
             // The new movement uses "BON", which no starting movement uses. That is also why the
             // case deleting causale 3 ("BON") can succeed.
             b.m.AggiungiMovimento(b.m.CodiceContoAttivo, movimento(0, {"10/03/2024", "BON", 75.25, "D", "DOC1", "Affitto"}));
         }},
        {"modifica movimento", [](Banco &b) { b.scegli(2); },
         [](Banco &b) {
             // The changed amount and date are typed as text into the fake window, with a decimal
             // comma, before confirming.
             b.finestre.movimentiF.importoTesto = QStringLiteral("99,50");
             b.finestre.movimentiF.dataoper = QStringLiteral("06/03/2024");
             b.m.ConfermaMovimento(b.m.CodiceContoAttivo, b.finestre.movimentiF.digitato(), b.caricato);
         }},
        {"cancellazione movimento", [](Banco &b) { b.scegli(2); },
         [](Banco &b) {
             // The confirmation is scripted before the call, so the deletion goes ahead.
             b.dialoghi.rispondi(Risposta::Ok);
             b.m.CancellaMovimento(b.m.CodiceContoAttivo, b.caricato);
         },
         [](Banco &b) {
             // Cancel refuses the deletion, which gives the give-up state to compare with.
             b.dialoghi.rispondi(Risposta::Cancel);
             b.m.CancellaMovimento(b.m.CodiceContoAttivo, b.caricato);
         }},
        {"aggiunta causale", {}, [](Banco &b) { AggiungiCausale(b.m, "NEW", "Nuova", "A"); }},
        {"modifica causale", {},
         [](Banco &b) {
             SalvaCausaleModificata(b.m, 3, "BON", "Bonifici esteri", "A");
         }},
        {"cancellazione causale", {},
         [](Banco &b) {
             b.dialoghi.rispondi(Risposta::Ok);
             CancellaCausale(b.m, 3);
         },
         // The check over all accounts puts the open account back and keeps its balances.
         [](Banco &b) {
             b.dialoghi.rispondi(Risposta::Cancel);
             CancellaCausale(b.m, 3);
         },
         {"BANCA.toc", "ALTRO.rip", "ALTROX.rip"}},
        {"aggiunta gruppo", {}, [](Banco &b) { ScriviNuovoGruppo(b.m, "G3", "Gruppo tre"); }},
        {"modifica gruppo", {}, [](Banco &b) { ScriviGruppoModificato(b.m, 2, "G2", "Gruppo secondo"); }},
        {"cancellazione gruppo", {}, [](Banco &b) { (void)CancellaGruppo(b.m, 2); }},
        {"aggiunta categoria", {}, [](Banco &b) { ScriviNuovaCategoria(b.m, "K3", "Carte", "Gruppo due"); }},
        {"modifica categoria", {}, [](Banco &b) { ScriviCategoriaModificata(b.m, 2, "K2", "Contanti", "Gruppo due"); }},
        {"cancellazione categoria", {}, [](Banco &b) { (void)CancellaCategoria(b.m, 2); }},
        {"aggiunta conto", {},
         [](Banco &b) {
             // The new account takes the next number after those in the table.
             const int n = b.m.NumConti() + 1;
             (void)AggiungiConto(b.m, conto(n, "NUOVO", "Nuovo conto"));
         }},
        {"modifica conto", {},
         [](Banco &b) {
             (void)SalvaContoModificato(b.m, 2, conto(2, "ALTRO", "Altro rinominato"), "Casse");
         }},
        {"cancellazione conto con i suoi file", {},
         [](Banco &b) {
             (void)EliminaConto(b.m, 2);
         }},
    };
    return c;
}

// The names whose bytes differ between two folders, for a readable failure.
std::string differenze(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b) {
    // Names whose bytes differ or that exist only in a, then names that exist only in b.
    QStringList r;
    for (const auto &[n, v] : a)
        if (!b.count(n) || b.at(n) != v) r << n;
    for (const auto &[n, v] : b)
        if (!a.count(n)) r << n;
    return r.join(", ").toStdString();
}

// The map is taken by value, so removing the derived files never touches the caller's snapshot.
std::map<QString, QByteArray> senza(std::map<QString, QByteArray> f, const std::set<QString> &nomi) {
    for (const QString &n : nomi) f.erase(n);
    return f;
}

// Snapshots of the clean run before and after the update, and of the give-up path where one
// exists. Operazioni is the number of file operations the clean update took, which is how many
// failure points the tests try.
struct Esito {
    std::map<QString, QByteArray> prima, dopo, rinuncia;
    std::set<QString> derivati;
    int operazioni = 0;
    // Equal to the clean result once the derived files are ignored on both sides.
    bool comeDopo(const std::map<QString, QByteArray> &ora) const {
        return senza(ora, derivati) == senza(dopo, derivati);
    }
    // A folder is admitted when it matches, ignoring derived files, the state before the update,
    // the state after it, or the give-up state. An empty rinuncia map means the case has no
    // give-up path.
    bool ammesso(const std::map<QString, QByteArray> &ora) const {
        const auto o = senza(ora, derivati);
        return o == senza(prima, derivati) || comeDopo(ora) || (!rinuncia.empty() && o == senza(rinuncia, derivati));
    }
};

// The operation count and the after snapshot come from this run, so each failure test replays
// exactly these operations.
Esito esitoPulito(const Caso &c) {
    Banco b;
    if (c.prepara) c.prepara(b);
    Esito e;
    e.derivati = c.derivati;
    e.prima = fotografia(b.d.percorso());
    b.file.sano();
    c.aggiorna(b);
    e.operazioni = b.file.operazioni;
    e.dopo = fotografia(b.d.percorso());
    EXPECT_NE(e.prima, e.dopo) << c.nome << ": the update changes the folder";
    // The give-up state is taken on a separate fresh fixture, because b has already been updated.
    if (c.rinuncia) {
        Banco r;
        if (c.prepara) c.prepara(r);
        c.rinuncia(r);
        e.rinuncia = fotografia(r.d.percorso());
    }
    return e;
}

// A new start on the folder: it puts back what was left half done, then every account opens.
void nuovoAvvio(const CartellaTemp &d) {
    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    Modulo m{file, dialoghi, orologio};
    m.PercorsoDati = d.percorso();
    m.AvvioArchivi();
    EXPECT_TRUE(dialoghi.boxes.empty()) << dialoghi.eventi.join(" | ").toStdString();
    for (int i = 1; i <= m.NumConti(); ++i) {
        m.CodiceContoAttivo = m.TabConti[i].Codice.trim();
        m.PosConto = int16_t(i);
        m.CaricaDatiConto();
        const QByteArray n = d.leggiByte(m.CodiceContoAttivo + ".mor");
        EXPECT_EQ(m.NumMovimenti, n.size() >= 2 ? qFromLittleEndian<int16_t>(n.constData()) : 0) << "account " << i;
    }
}

// What memory holds equals what the files hold.
void memoriaComeIFile(const Banco &b, const char *nome, int k) {
    const Modulo &m = b.m;
    auto conteggio = [&](const char *f) { return b.conteggioSuFile(QString::fromUtf8(f)); };
    EXPECT_EQ(m.NumConti(), conteggio("RecConti.con")) << nome << " " << k;
    EXPECT_EQ(m.NumCausali(), conteggio("RecCausa.CAP")) << nome << " " << k;
    EXPECT_EQ(m.NumGruppi(), conteggio("RecGruppi.con")) << nome << " " << k;
    EXPECT_EQ(m.NumCategorie(), conteggio("RecTipo.con")) << nome << " " << k;
    EXPECT_EQ(m.ContatoreRegistrazioni, conteggio("records.rer")) << nome << " " << k;
    const auto conti = b.d.leggiRecords<DatiConto>("Conti.con");
    for (int i = 1; i <= m.NumConti(); ++i) EXPECT_TRUE(m.TabConti[i] == conti.at(i - 1)) << nome << " " << k;
    const auto causali = b.d.leggiRecords<DatiCausale>("Causali.CAP");
    for (int i = 1; i <= m.NumCausali(); ++i) EXPECT_TRUE(m.TabCausali[i] == causali.at(i - 1)) << nome << " " << k;
    const auto categorie = b.d.leggiRecords<DatiCategoria>("Tipo.con");
    for (int i = 1; i <= m.NumCategorie(); ++i) EXPECT_TRUE(m.TabCategorie[i] == categorie.at(i - 1)) << nome << " " << k;
    if (!m.CodiceContoAttivo.isEmpty() && !m.MovimentiNonLetti) {
        EXPECT_EQ(m.NumMovimenti, b.conteggioSuFile(b.codice + ".mor")) << nome << " " << k;
        const auto mov = b.movimentiSuFile();
        for (int i = 1; i <= m.NumMovimenti; ++i) {
            // The loaded movement keeps what was typed until it is saved.
            if (i == b.caricato) continue;
            EXPECT_TRUE(m.TabMovimenti[i] == mov.at(i - 1)) << nome << " " << k << " movement " << i;
        }
    }
}

}  // namespace

// The parameter is an index into casi().
class IntegritaPerCaso : public ::testing::TestWithParam<size_t> {};

// For each k from 1 to the clean operation count, a fresh fixture fails at operation k. The folder
// must be admitted, and any result other than the after state must bring exactly one error box.
// Memory must then match the files.
TEST_P(IntegritaPerCaso, UnGuastoAdOgniPassoLasciaCartellaEMemoriaCoerenti) {
    int provati = 0;
    {
        const Caso &c = casi()[GetParam()];
        const Esito pulito = esitoPulito(c);
        for (int k = 1; k <= pulito.operazioni; ++k) {
            Banco b;
            if (c.prepara) c.prepara(b);
            b.file.sano();
            // Dialogs from the preparation are cleared, so only the boxes of the update are
            // counted.
            b.dialoghi.azzera();
            b.file.falliscoAl = k;
            c.aggiorna(b);
            const auto ora = fotografia(b.d.percorso());
            EXPECT_TRUE(pulito.ammesso(ora)) << c.nome << ": failure at operation " << k << "; differs from before in "
                                             << differenze(ora, pulito.prima) << "; from after in "
                                             << differenze(ora, pulito.dopo);
            if (!pulito.comeDopo(ora)) {
                // Refused: said once, in an error box (after the confirmation, where one is asked).
                int errori = 0;
                for (const auto &box : b.dialoghi.boxes) errori += box.titolo == "ERRORE";
                EXPECT_EQ(errori, 1) << c.nome << " " << k << ": " << b.dialoghi.eventi.join(" | ").toStdString();
            }
            memoriaComeIFile(b, c.nome, k);
            ++provati;
        }
    }
    // This also shows that the clean update took more than 3 file operations, so the loop really
    // covered them.
    EXPECT_GT(provati, 3);
}

TEST_P(IntegritaPerCaso, ArrestoODoppioGuastoSiRecuperanoAlNuovoAvvio) {
    // A stop of the program after each operation, and a failure whose undo fails too.
    int provati = 0;
    {
        const Caso &c = casi()[GetParam()];
        const Esito pulito = esitoPulito(c);
        for (int k = 1; k <= pulito.operazioni; ++k) {
            // For every k, one run stops the program at operation k (j == k). Six more runs fail
            // at k and again at each j from k+1 to k+6, so the undo of the failed update fails
            // too.
            for (int j = k; j <= k + 6; ++j) {
                Banco b;
                if (c.prepara) c.prepara(b);
                b.file.sano();
                if (j == k)
                    b.file.arrestoDa = k;
                else
                    b.file.falliscoAl = k, b.file.falliscoAnche = {j};
                c.aggiorna(b);
                {
                    // The next start, before anything reads the folder.
                    FileDati sano;
                    DialoghiScriptati dialoghi;
                    Modulo m{sano, dialoghi, b.orologio};
                    m.PercorsoDati = b.d.percorso();
                    EXPECT_TRUE(m.RecuperaAggiornamentoInterrotto());
                }
                const auto ora = fotografia(b.d.percorso());
                EXPECT_TRUE(pulito.ammesso(ora))
                    << c.nome << (j == k ? ": stop at operation " : ": double failure at ") << k << "/" << j;
                // After recovery the folder must also start cleanly and open every account.
                nuovoAvvio(b.d);
                ++provati;
            }
        }
    }
    std::cout << "[ " << casi()[GetParam()].nome << ": crash points and double failures tried: " << provati << " ]\n";
    EXPECT_GT(provati, 20);
}

// The cases are named caso0 to caso14, in the order of casi().
INSTANTIATE_TEST_SUITE_P(Aggiornamenti, IntegritaPerCaso, ::testing::Range<size_t>(0, 15),
                         [](const ::testing::TestParamInfo<size_t> &i) { return "caso" + std::to_string(i.param); });

// Only writes matched by ".MOC" fail here. The single error box, the unchanged count and counter,
// the identical folder and the unchanged list and balances together show that nothing was half
// applied.
TEST(Integrita, AggiuntaMovimentoFallitaNonCambiaNulla) {
    Banco b;
    const auto prima = fotografia(b.d.percorso());
    const QStringList elenco = b.finestre.movimentiF.elenco;
    const auto saldi = b.finestre.principaleF.saldi;
    b.file.falliscoSu = QStringLiteral(".MOC");
    EXPECT_FALSE(b.m.AggiungiMovimento(b.m.CodiceContoAttivo, movimento(0, {"10/03/2024", "BON", 75.25, "D"})));
    ASSERT_EQ(b.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(b.dialoghi.boxes[0].testo, "Errore di scrittura (disco pieno): il movimento non è stato salvato.");
    EXPECT_EQ(b.dialoghi.boxes[0].titolo, "ERRORE");
    EXPECT_EQ(b.m.NumMovimenti, 3);
    EXPECT_EQ(b.m.ContatoreRegistrazioni, 7);
    EXPECT_EQ(fotografia(b.d.percorso()), prima);
    EXPECT_EQ(b.finestre.movimentiF.elenco, elenco);
    EXPECT_EQ(b.finestre.principaleF.saldi, saldi);
}

// Each table's append is made to fail on its own file. The reported result, the count in memory,
// the folder and the one message must all show the append did not happen.
TEST(Integrita, AggiuntaAlleTabelleFallitaNonCambiaNulla) {
    struct Tabella {
        const char *file;
        std::function<bool(Banco &)> aggiungi;  // true when it says it was done
        std::function<int(const Banco &)> quante;
        int attese;
        const char *esito;
    };
    const Tabella tabelle[] = {
        {"Causali.CAP", [](Banco &b) { return AggiungiCausale(b.m, "NEW", "Nuova", "A") == EsitoCausale::Aggiunta; },
         [](const Banco &b) { return int(b.m.NumCausali()); }, 3, "la causale non è stata salvata."},
        {"Gruppi.con", [](Banco &b) { return ScriviNuovoGruppo(b.m, "G3", "Tre") == EsitoScrittura::Fatto; },
         [](const Banco &b) { return int(b.m.NumGruppi()); }, 2, "il gruppo non è stato salvato."},
        {"Tipo.con", [](Banco &b) { return ScriviNuovaCategoria(b.m, "K3", "Tre", "Gruppo uno") == EsitoScrittura::Fatto; },
         [](const Banco &b) { return int(b.m.NumCategorie()); }, 2, "la categoria non è stata salvata."},
        {"Conti.con",
         [](Banco &b) {
             const int n = b.m.NumConti() + 1;
             // AggiungiConto reports success with 0.
             return AggiungiConto(b.m, conto(n, "NUOVO", "Nuovo")) == 0;
         },
         [](const Banco &b) { return int(b.m.NumConti()); }, 3, "il conto non è stato salvato."},
    };
    for (const Tabella &t : tabelle) {
        Banco b;
        const auto prima = fotografia(b.d.percorso());
        b.file.falliscoSu = QString::fromUtf8(t.file);
        EXPECT_FALSE(t.aggiungi(b)) << t.file;
        EXPECT_EQ(t.quante(b), t.attese) << t.file;
        EXPECT_EQ(fotografia(b.d.percorso()), prima) << t.file;
        ASSERT_EQ(b.dialoghi.boxes.size(), 1u) << t.file;
        EXPECT_EQ(b.dialoghi.boxes[0].testo, "Errore di scrittura (disco pieno): " + QString::fromUtf8(t.esito));
    }
}

// The movement file is replaced by a folder of the same name, so writing to it is refused as
// access denied. The count, records.rer and the counter in memory must stay as they were.
TEST(Integrita, MovimentiInUnaCartellaRifiutati) {
    Banco b;
    QFile::remove(b.d.file(b.codice + ".moc"));
    QDir(b.d.percorso()).mkdir(b.codice + ".moc");
    const auto prima = fotografia(b.d.percorso());
    EXPECT_FALSE(b.m.AggiungiMovimento(b.m.CodiceContoAttivo, movimento(0, {"10/03/2024", "BON", 75.25, "D"})));
    ASSERT_EQ(b.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(b.dialoghi.boxes[0].testo, "Errore di scrittura (accesso negato): il movimento non è stato salvato.");
    EXPECT_EQ(fotografia(b.d.percorso()), prima) << "count and records.rer unchanged";
    EXPECT_EQ(b.m.ContatoreRegistrazioni, 7);
}

namespace {

// What the files must hold: the records up to each count, the counts, the movement counter.
struct Modello {
    // The expected contents, kept apart from the program: it is updated only when an update
    // reports success and is compared with the files after every step.
    std::vector<DatiCausale> causali;
    std::vector<DatiGruppo> gruppi;
    std::vector<DatiCategoria> categorie;
    std::vector<DatiConto> conti;
    std::map<QString, std::vector<DatiMovimento>> movimenti;
    int16_t registrazioni = 0;
};

// The count is an int16 read little-endian, or 0 when its file holds fewer than 2 bytes, and a
// negative count is treated as 0. Records past the count are dropped, because deletions leave
// stale records behind it. For example a count of 4 over 5 records keeps the first 4.
template <class R> std::vector<R> primi(const CartellaTemp &d, const QString &file, const QString &conteggio) {
    const QByteArray c = d.leggiByte(conteggio);
    const int n = c.size() >= 2 ? qFromLittleEndian<int16_t>(c.constData()) : 0;
    std::vector<R> r = d.leggiRecords<R>(file);
    EXPECT_GE(int(r.size()), n) << file.toStdString() << ": the count is above the records";
    r.resize(std::min<size_t>(r.size(), size_t(std::max(n, 0))));
    return r;
}

// Only the movements of BANCA and ALTRO are modelled, since those are the two accounts the random
// test opens.
Modello daiFile(const CartellaTemp &d) {
    Modello m;
    m.causali = primi<DatiCausale>(d, "Causali.CAP", "RecCausa.CAP");
    m.gruppi = primi<DatiGruppo>(d, "Gruppi.con", "RecGruppi.con");
    m.categorie = primi<DatiCategoria>(d, "Tipo.con", "RecTipo.con");
    m.conti = primi<DatiConto>(d, "Conti.con", "RecConti.con");
    for (const char *c : {"BANCA", "ALTRO"}) m.movimenti[c] = primi<DatiMovimento>(d, QString(c) + ".moc", QString(c) + ".mor");
    m.registrazioni = int16_t(conteggioDi(d.leggiByte("records.rer")));
    return m;
}
Modello daiFile(const Banco &b) { return daiFile(b.d); }

// What the files hold once the journal left in them is put back, seen on a copy of the folder.
Modello daiFileRecuperati(const Banco &b) {
    CartellaTemp copia;
    for (const auto &[nome, byte] : fotografia(b.d.percorso())) copia.scriviByte(nome, byte);
    FileDati f;
    EXPECT_EQ(RecuperaGiornale(f, copia.percorso(), MassimoFileDelProgramma), 0);
    return daiFile(copia);
}

// Mirrors the renumbering a deletion does on file: positions 1 to n after removal.
template <class R> void rinumera(std::vector<R> &v) {
    for (size_t i = 0; i < v.size(); ++i) v[i].Numero = int16_t(i + 1);
}

// The sizes are compared first, so std::equal never reads past the end of b.
template <class R> bool uguali(const std::vector<R> &a, const std::vector<R> &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

TEST(Integrita, OperazioniACasoConGuastiACasoSeguonoIlModello) {
    // Appends, changes and deletions in the four tables and in the movements of two accounts,
    // with failures injected at random file operations (now and then two at once, or a failing
    // undo that leaves the journal behind). A journal left behind is put back by a new start, or
    // else the program runs on and the next reads and updates meet it. After each step the files
    // hold exactly what the model says (once a journal left in them is put back), and memory
    // holds what the files hold.
    Banco b;
    // A fixed seed makes every run replay the same steps and failures.
    std::mt19937 caso(20261214);
    // Both ends are included.
    auto tra = [&](int a, int z) { return std::uniform_int_distribution<int>(a, z)(caso); };
    Modello atteso = daiFile(b);
    QString aperto = b.codice;
    int guasti = 0, riusciti = 0, nuovoCodice = 0, proseguiti = 0;
    const int Passi = 3000;
    for (int passo = 0; passo < Passi; ++passo) {
        b.file.sano();
        b.dialoghi.azzera();
        // About one step in three gets a failure at operation 1 to 18. One in three of those gets
        // a second failure 1 to 6 operations later, and half of those a run of 12 more after it.
        if (tra(1, 3) == 1) {
            b.file.falliscoAl = tra(1, 18);
            if (tra(1, 3) == 1) {
                // A second failure, now and then a run of them, so that putting back fails too.
                const int k = b.file.falliscoAl + tra(1, 6);
                b.file.falliscoAnche = {k};
                if (tra(0, 1))
                    for (int j = 1; j <= 12; ++j) b.file.falliscoAnche.insert(k + j);
            }
            ++guasti;
        }
        // Only 13 codes are used, C0 to C12, so duplicates come up often and refusals are
        // exercised.
        const QString cod = QStringLiteral("C%1").arg(tra(0, 12));
        // Kind 13 falls to the default branch and skips the step.
        const int tipo = tra(0, 13);
        bool fatto = false;
        // The step works on a copy, and the model takes it only if the update reports success.
        Modello dopo = atteso;
        switch (tipo) {
        case 0: {  // causale appended
            const bool presente = std::any_of(atteso.causali.begin(), atteso.causali.end(),
                                              [&](const DatiCausale &c) { return c.Codice.trim() == cod; });
            const EsitoCausale e = AggiungiCausale(b.m, cod, "Causale " + cod, tra(0, 1) ? "A" : "D");
            // A code already on file, or a table already holding 100 causali, must never be
            // reported as added.
            if (presente || atteso.causali.size() >= 100) {
                EXPECT_TRUE(e != EsitoCausale::Aggiunta) << passo;
            }
            fatto = e == EsitoCausale::Aggiunta;
            // The appended record is taken from memory, with the number and padding the program
            // gave it, and the files are checked against it at the end of the step.
            if (fatto) dopo.causali.push_back(b.m.TabCausali[b.m.NumCausali()]);
            if (fatto) {
                EXPECT_EQ(dopo.causali.back().Codice.trim(), cod);
            }
            break;
        }
        case 1: {  // causale changed
            // A continue skips the checks at the end of the step, so it is used only where nothing
            // was attempted.
            if (atteso.causali.empty()) continue;
            const int p = tra(1, int(atteso.causali.size()));
            const QString descrizione = QStringLiteral("Cambiata %1").arg(passo);
            // The causale keeps its own code, so the change cannot clash with another code.
            fatto = SalvaCausaleModificata(b.m, p, atteso.causali[p - 1].Codice.trim(), descrizione, "A") ==
                    EsitoCausale::Salvata;
            if (fatto) dopo.causali[p - 1].Descrizione = descrizione, dopo.causali[p - 1].DareAvere = QStringLiteral("A");
            break;
        }
        case 2: {  // causale deleted, unless a movement uses it
            if (atteso.causali.empty()) continue;
            const int p = tra(1, int(atteso.causali.size()));
            bool usata = false;
            // A causale is in use when any movement of either modelled account names it, compared
            // trimmed.
            for (const auto &[conto, mov] : atteso.movimenti)
                for (const DatiMovimento &mv : mov) usata = usata || mv.Causale.trim() == atteso.causali[p - 1].Codice.trim();
            b.dialoghi.rispondi(Risposta::Ok);
            const EsitoCancellazione e = CancellaCausale(b.m, p);
            if (usata) {
                EXPECT_TRUE(e != EsitoCancellazione::Cancellata) << passo;
            }
            fatto = e == EsitoCancellazione::Cancellata;
            if (fatto) dopo.causali.erase(dopo.causali.begin() + (p - 1)), rinumera(dopo.causali);
            break;
        }
        case 3:
        case 4: {  // group or category appended
            if (tipo == 3) {
                fatto = ScriviNuovoGruppo(b.m, cod, "Gruppo " + cod) == EsitoScrittura::Fatto;
                if (fatto) dopo.gruppi.push_back(b.m.TabGruppi[b.m.NumGruppi()]);
            } else {
                fatto = ScriviNuovaCategoria(b.m, cod, "Categoria " + cod, "Gruppo uno") == EsitoScrittura::Fatto;
                if (fatto) dopo.categorie.push_back(b.m.TabCategorie[b.m.NumCategorie()]);
            }
            break;
        }
        case 5: {  // group or category changed
            const bool gruppo = tra(0, 1);
            const int n = int(gruppo ? atteso.gruppi.size() : atteso.categorie.size());
            if (n == 0) continue;
            const int p = tra(1, n);
            const QString descrizione = QStringLiteral("Nuova %1").arg(passo);
            if (gruppo) {
                // Each changed record keeps its own code, so a refusal can only come from an
                // injected failure.
                fatto = ScriviGruppoModificato(b.m, p, atteso.gruppi[p - 1].Codice.trim(), descrizione) == EsitoScrittura::Fatto;
                if (fatto) dopo.gruppi[p - 1] = b.m.TabGruppi[p];
            } else {
                fatto = ScriviCategoriaModificata(b.m, p, atteso.categorie[p - 1].Codice.trim(), descrizione, "Gruppo due") ==
                        EsitoScrittura::Fatto;
                if (fatto) dopo.categorie[p - 1] = b.m.TabCategorie[p];
            }
            if (fatto) {
                EXPECT_EQ((gruppo ? b.m.TabGruppi[p].Descrizione : b.m.TabCategorie[p].Descrizione).trim(), descrizione);
            }
            break;
        }
        case 6: {  // group or category deleted
            const bool gruppo = tra(0, 1);
            const int n = int(gruppo ? atteso.gruppi.size() : atteso.categorie.size());
            if (n == 0) continue;
            const int p = tra(1, n);
            // Deletion reports success with 0. A group that categories still reference, or a
            // category that accounts still name, is refused and leaves the model as it was.
            fatto = (gruppo ? CancellaGruppo(b.m, p) : CancellaCategoria(b.m, p)) == 0;
            if (fatto && gruppo) dopo.gruppi.erase(dopo.gruppi.begin() + (p - 1)), rinumera(dopo.gruppi);
            if (fatto && !gruppo) dopo.categorie.erase(dopo.categorie.begin() + (p - 1)), rinumera(dopo.categorie);
            break;
        }
        case 7: {  // an account appended, or one without movements deleted
            // With 3 accounts or fewer the step always appends. Deletion picks positions 4 and up,
            // so the three starting accounts, which hold movements, are never deleted. Appends
            // stop at 30 accounts.
            if (tra(0, 1) || atteso.conti.size() <= 3) {
                if (atteso.conti.size() >= 30) continue;
                const int n = b.m.NumConti() + 1;
                // nuovoCodice grows even when the append fails, so codes never repeat.
                fatto = AggiungiConto(b.m, conto(n, QStringLiteral("X%1").arg(++nuovoCodice), "Conto nuovo")) == 0;
                if (fatto) dopo.conti.push_back(b.m.TabConti[n]);
            } else {
                const int p = tra(4, int(atteso.conti.size()));
                fatto = EliminaConto(b.m, p) == 0;
                if (fatto) dopo.conti.erase(dopo.conti.begin() + (p - 1)), rinumera(dopo.conti);
                // The open account's position moved with the deletion.
                b.m.PosConto = int16_t(ContoConCodice(b.m, aperto));
            }
            break;
        }
        case 8: {  // another account opened
            // The open account switches between the two modelled ones. b.codice follows it, so the
            // movement comparison reads the right file.
            aperto = aperto == "BANCA" ? QStringLiteral("ALTRO") : QStringLiteral("BANCA");
            b.codice = aperto;
            b.m.ApriConto(aperto);
            b.m.ElencoMovimentiDecimali();
            continue;  // nothing the model counts changes
        }
        case 9:
        case 10: {  // a movement appended
            // When the movements cannot be written the step still goes to the checks, as a
            // failure.
            if (!b.m.MovimentiScrivibili(true)) break;
            const int n = b.m.NumMovimenti + 1;
            // The amount is a multiple of 1.25, and the date is replaced by a random day of March
            // 2024.
            DatiMovimento mv = movimento(n, {"10/03/2024", "ENT", 1.25 * tra(1, 1000), tra(0, 1) ? "A" : "D"});
            mv.Data = QStringLiteral("%1/03/2024").arg(tra(1, 28), 2, 10, QLatin1Char('0'));
            // The causale is taken from the model, or left empty when no causale is left.
            mv.Causale = atteso.causali.empty() ? QString() : atteso.causali[tra(0, int(atteso.causali.size()) - 1)].Codice.trim();
            fatto = b.m.AggiungiMovimento(b.m.CodiceContoAttivo, mv);
            if (!fatto) {
                EXPECT_EQ(b.m.NumMovimenti, n - 1) << passo;
            }
            // The counter goes up only with an appended movement.
            if (fatto) dopo.movimenti[aperto].push_back(mv), ++dopo.registrazioni;
            break;
        }
        case 11:
        case 12: {  // a movement changed or deleted
            auto &mov = atteso.movimenti[aperto];
            // Changing or deleting needs movements on file that were also read into memory.
            if (mov.empty() || b.m.MovimentiNonLetti) continue;
            const int p = tra(1, int(mov.size()));
            b.file.sano();  // choosing is not what is tried here
            b.m.ElencoMovimentiDecimali();
            // A movement that cannot be chosen or loaded skips the step.
            if (!b.finestre.movimentiF.scegliMovimento(p) || !b.m.CaricaMovimentoModifica(b.m.CodiceContoAttivo, b.caricato)) continue;
            b.dialoghi.azzera();
            // A new failure point, drawn up to 25, because choosing cleared the earlier one.
            if (tra(1, 3) == 1) b.file.falliscoAl = tra(1, 25);
            if (tipo == 11) {
                MovimentiFinta &v = b.finestre.movimentiF;
                const QString importo = QStringLiteral("%1,50").arg(tra(1, 999));
                const QString data = QStringLiteral("%1/02/2024").arg(tra(1, 28), 2, 10, QLatin1Char('0'));
                v.importoTesto = importo;
                v.dataoper = data;
                // A copy, so that a failed confirmation can be shown to leave the movement in
                // memory untouched.
                const DatiMovimento prima = b.m.TabMovimenti[p];
                fatto = b.m.ConfermaMovimento(b.m.CodiceContoAttivo, v.digitato(), b.caricato).salvato;
                if (fatto) {
                    DatiMovimento &mv = dopo.movimenti[aperto][p - 1];
                    mv = b.m.TabMovimenti[p];
                    EXPECT_EQ(mv.Data.trim(), data) << passo;
                    // An amount that cannot be parsed gives -1, which no stored amount equals.
                    EXPECT_EQ(mv.Importo, ImportoDigitato(importo).value_or(-1)) << passo;
                } else {
                    EXPECT_TRUE(b.m.TabMovimenti[p] == prima) << passo;
                    // Given up, as "Annulla immissione" does.
                    b.m.AnnullaModifica(b.m.CodiceContoAttivo, b.caricato);
                }
            } else {
                b.dialoghi.rispondi(Risposta::Ok);
                fatto = b.m.CancellaMovimento(b.m.CodiceContoAttivo, b.caricato);
                if (fatto) {
                    auto &v = dopo.movimenti[aperto];
                    v.erase(v.begin() + (p - 1));
                    rinumera(v);
                }
            }
            break;
        }
        default: continue;
        }
        // Failures are cleared before recovery and the reads that check the step.
        b.file.sano();
        // When a journal was left behind, two runs in three let the program run on over it. The
        // others recover it as a new start would.
        const bool prosegue = b.d.esiste(NomeGiornale) && tra(0, 2) > 0;
        proseguiti += prosegue;
        if (b.d.esiste(NomeGiornale) && !prosegue) {
            // Left by a failing undo: the next start puts it back, then the program reads the folder again.
            FileDati f;
            ASSERT_EQ(RecuperaGiornale(f, b.d.percorso(), MassimoFileDelProgramma), 0) << passo;
            // The reload follows the same order as the fixture's start: archives, groups, the
            // account, its movement list.
            b.m.AvvioArchivi();
            b.m.CaricaTabellaGruppi();
            b.m.ApriConto(aperto);
            b.m.ElencoMovimentiDecimali();
        }
        // A failed update that left the movements unread is followed by the user opening the
        // account again, unless the program runs on over a journal.
        if (!fatto && b.m.MovimentiNonLetti && !prosegue) {
            b.m.ApriConto(aperto);  // the user opens the account again
            b.m.ElencoMovimentiDecimali();
        }
        riusciti += fatto;
        atteso = fatto ? dopo : atteso;
        const bool pendente = b.d.esiste(NomeGiornale);
        // While a journal is pending the files are compared only after recovering it on a copy,
        // because it is the recovered state that must equal the model.
        const Modello ora = pendente ? daiFileRecuperati(b) : daiFile(b);
        ASSERT_TRUE(uguali(ora.causali, atteso.causali)) << "step " << passo << " kind " << tipo;
        ASSERT_TRUE(uguali(ora.gruppi, atteso.gruppi)) << "step " << passo << " kind " << tipo;
        ASSERT_TRUE(uguali(ora.categorie, atteso.categorie)) << "step " << passo << " kind " << tipo;
        ASSERT_TRUE(uguali(ora.conti, atteso.conti)) << "step " << passo << " kind " << tipo;
        for (const auto &[conto, mov] : atteso.movimenti)
            ASSERT_TRUE(uguali(ora.movimenti.at(conto), mov)) << "step " << passo << " kind " << tipo << " " << conto.toStdString();
        ASSERT_EQ(ora.registrazioni, atteso.registrazioni) << "step " << passo;
        // Memory is compared with the files only when no journal is pending.
        if (!pendente) memoriaComeIFile(b, "random", passo);
        // Ends the test once a fatal failure has been recorded, including one raised inside a
        // helper, where an ASSERT returns only from that helper.
        if (HasFatalFailure()) return;
    }
    std::cout << "[ " << Passi << " steps, " << riusciti << " updates done, " << guasti << " with failures injected, "
              << proseguiti << " run on over a journal left behind ]\n";
    // These bounds show that the run-on path and successful updates were really exercised, not
    // just failures.
    EXPECT_GT(proseguiti, 5);
    EXPECT_GT(riusciti, Passi / 3);
}
