// Deleting by compaction in each of the five tables (accounts, causali, groups, categories, an
// account's movements): the records after it move up and are renumbered, the old last record stays
// behind the count, memory reads back what the files hold; a failure at any file operation of the
// deletion leaves the folder as it was or as the deletion leaves it, and memory says which.
#include "archives/causali.h"
#include "archives/conti.h"
#include "archives/gruppi.h"
#include "support/contofixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// "number code" of each record, for a readable comparison.
template <class R> QStringList voci(const std::vector<R> &tab, int da, int a) {
    QStringList r;
    for (int i = da; i <= a && i < int(tab.size()); ++i) {
        if constexpr (std::is_same_v<R, DatiMovimento>)
            r << QStringLiteral("%1 %2").arg(tab[i].Numero).arg(tab[i].Descrizione.trim());
        else
            r << QStringLiteral("%1 %2").arg(tab[i].Numero).arg(tab[i].Codice.trim());
    }
    return r;
}
template <class R> QStringList vociSuFile(const CartellaTemp &d, const QString &nome) {
    auto r = d.leggiRecords<R>(nome);
    r.insert(r.begin(), R());  // tables count from 1
    return voci(r, 1, int(r.size()) - 1);
}

DatiGruppo gruppo(int n, const char *codice) {
    DatiGruppo g;
    g.Numero = int16_t(n), g.Codice = QString::fromUtf8(codice), g.Descrizione = QStringLiteral("Gruppo %1").arg(n);
    return g;
}
DatiCategoria categoria(int n, const char *codice) {
    DatiCategoria c;
    c.Numero = int16_t(n), c.Codice = QString::fromUtf8(codice), c.Descrizione = QStringLiteral("Categoria %1").arg(n);
    return c;
}

struct Tabella {
    const char *nome;
    QString dati, conteggio;                              // the table's file and its count file
    std::function<void(ContoFixture &)> prepara;          // five records, the second about to go
    std::function<void(ContoFixture &)> cancella;         // deletes the second
    std::function<QStringList(const ContoFixture &)> memoria, suFile;
    QStringList dopo;                                     // the records on file after the deletion
    // Where a deletion that does not happen is followed by its own step, the folder it leaves
    // (a movement not deleted goes back into the running balances): what "as before" means.
    std::function<void(ContoFixture &)> rinuncia = {};
};

const std::vector<Tabella> &tabelle() {
    static const std::vector<Tabella> t = {
        {"conti", "Conti.con", "RecConti.con",
         [](ContoFixture &f) {
             std::vector<DatiConto> c;
             const char *codici[] = {"A", "AB", "C", "D", "E"};
             for (int i = 0; i < 5; ++i) c.push_back(conto(i + 1, codici[i], QStringLiteral("Conto %1").arg(i + 1)));
             f.d.scriviRecords("Conti.con", c);
             f.d.scriviConteggio("RecConti.con", 5);
             for (const char *n : {"AB.moc", "AB.mor", "AB.toc", "AB.rip"}) f.d.scriviByte(n, "x");
             f.m.CaricaTabellaConti();
         },
         [](ContoFixture &f) {
             (void)EliminaConto(f.m, 2);
         },
         [](const ContoFixture &f) { return voci(f.m.TabConti.elementi(), 1, f.m.NumConti()); },
         [](const ContoFixture &f) { return vociSuFile<DatiConto>(f.d, "Conti.con"); },
         {"1 A", "2 C", "3 D", "4 E", "5 E"}},
        {"causali", "Causali.CAP", "RecCausa.CAP",
         [](ContoFixture &f) {
             f.causali({causale(1, "C1", "Uno", "A"), causale(2, "C2", "Due", "D"), causale(3, "C3", "Tre", "A"),
                        causale(4, "C4", "Quattro", "D"), causale(5, "C5", "Cinque", "A")});
         },
         [](ContoFixture &f) {
             f.dialoghi.rispondi(Risposta::Ok);
             (void)CancellaCausale(f.m, 2);
         },
         [](const ContoFixture &f) { return voci(f.m.TabCausali.elementi(), 1, f.m.NumCausali()); },
         [](const ContoFixture &f) { return vociSuFile<DatiCausale>(f.d, "Causali.CAP"); },
         {"1 C1", "2 C3", "3 C4", "4 C5", "5 C5"}},
        {"gruppi", "Gruppi.con", "RecGruppi.con",
         [](ContoFixture &f) {
             f.d.scriviRecords("Gruppi.con", std::vector<DatiGruppo>{gruppo(1, "G1"), gruppo(2, "G2"), gruppo(3, "G3"),
                                                                     gruppo(4, "G4"), gruppo(5, "G5")});
             f.d.scriviConteggio("RecGruppi.con", 5);
             f.m.CaricaTabellaGruppi();
         },
         [](ContoFixture &f) { (void)CancellaGruppo(f.m, 2); },
         [](const ContoFixture &f) { return voci(f.m.TabGruppi.elementi(), 1, f.m.NumGruppi()); },
         [](const ContoFixture &f) { return vociSuFile<DatiGruppo>(f.d, "Gruppi.con"); },
         {"1 G1", "2 G3", "3 G4", "4 G5", "5 G5"}},
        {"categorie", "Tipo.con", "RecTipo.con",
         [](ContoFixture &f) {
             f.d.scriviRecords("Tipo.con", std::vector<DatiCategoria>{categoria(1, "K1"), categoria(2, "K2"),
                                                                      categoria(3, "K3"), categoria(4, "K4"),
                                                                      categoria(5, "K5")});
             f.d.scriviConteggio("RecTipo.con", 5);
             f.m.CaricaTabellaCategorie();
         },
         [](ContoFixture &f) { (void)CancellaCategoria(f.m, 2); },
         [](const ContoFixture &f) { return voci(f.m.TabCategorie.elementi(), 1, f.m.NumCategorie()); },
         [](const ContoFixture &f) { return vociSuFile<DatiCategoria>(f.d, "Tipo.con"); },
         {"1 K1", "2 K3", "3 K4", "4 K5", "5 K5"}},
        {"movimenti", "BANCA.moc", "BANCA.mor",
         [](ContoFixture &f) {
             f.conti();
             f.movimenti({{"01/03/2024", "1", 100, "A", "d1", "uno"},
                          {"02/03/2024", "2", 20, "D", "d2", "due"},
                          {"03/03/2024", "1", 300, "A", "d3", "tre"},
                          {"04/03/2024", "2", 40, "D", "d4", "quattro"},
                          {"05/03/2024", "1", 500, "A", "d5", "cinque"}});
             f.aperto();
             f.m.ElencoMovimentiDecimali();
             ASSERT_TRUE(f.finestre.movimentiF.scegliMovimento(2));
             ASSERT_TRUE(f.m.CaricaMovimentoModifica(f.m.CodiceContoAttivo, f.caricato));
         },
         [](ContoFixture &f) {
             f.dialoghi.rispondi(Risposta::Ok);
             (void)f.m.CancellaMovimento(f.m.CodiceContoAttivo, f.caricato);
         },
         [](const ContoFixture &f) { return voci(f.m.TabMovimenti, 1, f.m.NumMovimenti); },
         [](const ContoFixture &f) { return vociSuFile<DatiMovimento>(f.d, "BANCA.moc"); },
         {"1 uno", "2 tre", "3 quattro", "4 cinque", "5 cinque"},
         [](ContoFixture &f) {
             f.dialoghi.rispondi(Risposta::Cancel);
             (void)f.m.CancellaMovimento(f.m.CodiceContoAttivo, f.caricato);
         }},
    };
    return t;
}

}  // namespace

TEST(Compattazione, CinqueTabelleCancellazioneEGuastoAdOgniPasso) {
    int provati = 0;
    for (const Tabella &t : tabelle()) {
        SCOPED_TRACE(t.nome);
        // The deletion as it goes when nothing fails.
        ContoFixture pulito;
        t.prepara(pulito);
        auto prima = fotografia(pulito.d.percorso());
        const QStringList primaInMemoria = t.memoria(pulito);
        if (t.rinuncia) {
            ContoFixture r;
            t.prepara(r);
            t.rinuncia(r);
            prima = fotografia(r.d.percorso());
        }
        ASSERT_EQ(primaInMemoria.size(), 5);
        pulito.file.sano();
        t.cancella(pulito);
        const int operazioni = pulito.file.operazioni;
        const auto dopo = fotografia(pulito.d.percorso());
        EXPECT_EQ(t.suFile(pulito), t.dopo) << "renumbered, the old last record behind the count";
        EXPECT_EQ(conteggioDi(pulito.d.leggiByte(t.conteggio)), 4);
        EXPECT_EQ(t.memoria(pulito), t.dopo.mid(0, 4));

        // A failure at each file operation of the deletion.
        for (int n = 1; n <= operazioni; ++n, ++provati) {
            SCOPED_TRACE(n);
            ContoFixture f;
            t.prepara(f);
            f.file.sano();
            f.file.falliscoAl = n;
            t.cancella(f);
            f.file.sano();
            const auto ora = fotografia(f.d.percorso());
            if (t.memoria(f).size() == 5) {
                EXPECT_TRUE(ora == prima) << "the folder as before";
                EXPECT_EQ(t.memoria(f), primaInMemoria);
            } else {
                EXPECT_TRUE(ora == dopo) << "the folder as the deletion leaves it";
                EXPECT_EQ(t.memoria(f), t.dopo.mid(0, 4));
            }
        }
    }
    EXPECT_GT(provati, 10);
}

TEST(Compattazione, RipetutaDopoUnGuastoNonAnnullatoLasciaFileEMemoriaGiusti) {
    // A deletion fails and so does putting its files back: the journal stays. Asked again on a sound
    // disk, the deletion must work from the files as they were before, not from the half-done ones.
    int provati = 0;
    for (const Tabella &t : tabelle()) {
        SCOPED_TRACE(t.nome);
        ContoFixture pulito;
        t.prepara(pulito);
        pulito.file.sano();
        t.cancella(pulito);
        const int operazioni = pulito.file.operazioni;
        for (int n = 1; n <= operazioni; ++n) {
            SCOPED_TRACE(n);
            ContoFixture f;
            t.prepara(f);
            f.file.sano();
            f.file.falliscoAl = n;
            for (int k = n + 1; k <= n + 30; ++k) f.file.falliscoAnche.insert(k);
            t.cancella(f);
            f.file.sano();
            if (!f.d.esiste(NomeGiornale) || t.memoria(f).size() != 5) continue;
            ++provati;
            if (QString(t.nome) == QLatin1String("movimenti")) {
                f.m.ElencoMovimentiDecimali();
                ASSERT_TRUE(f.finestre.movimentiF.scegliMovimento(2));
                ASSERT_TRUE(f.m.CaricaMovimentoModifica(f.m.CodiceContoAttivo, f.caricato));
            }
            t.cancella(f);
            EXPECT_FALSE(f.d.esiste(NomeGiornale));
            EXPECT_EQ(t.suFile(f), t.dopo);
            EXPECT_EQ(conteggioDi(f.d.leggiByte(t.conteggio)), 4);
            EXPECT_EQ(t.memoria(f), t.dopo.mid(0, 4));
        }
    }
    EXPECT_GT(provati, 5);
}
