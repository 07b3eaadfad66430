// Backup copies and their restore: which files, which folders, and what a failure at any step leaves.
#include "archives/errorifile.h"
#include "maintenance/copie.h"
#include "support/contofixture.h"

#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Files of a folder by lower-case name: the program finds them under any spelling.
std::map<QString, QByteArray> perNome(const QString &cartella) {
    std::map<QString, QByteArray> r;
    for (const auto &[n, b] : fotografia(cartella)) r[n.toLower()] = b;
    return r;
}

// Accounts A (open: its four files and a closing record), B (movements only, never opened), C (no file).
struct CopieFixture : ContoFixture {
    CartellaTemp copie;
    QString dest;

    CopieFixture() {
        codice = QStringLiteral("A");
        d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "A", "Uno"), conto(2, "B", "Due"),
                                                            conto(3, "C", "Tre")});
        d.scriviConteggio("RecConti.con", 3);
        m.CaricaTabellaConti();
        movimenti({{"01/03/2024", "1", 100, "A"}, {"02/03/2024", "1", 30, "D"}});
        riporto("31/12/2023", 50);
        movimenti({{"05/03/2024", "1", 7, "D"}}, QStringLiteral("B"));
        d.scriviByte("A.chi", QByteArray(29, 'x'));
        d.scriviByte("AB.moc", QByteArray(87, 'z'));  // another account's file
        aperto();
        dest = copie.percorso();
    }
    bool esegui(int modo, bool soloAttivo = false) {
        m.FlagOperazione = int16_t(modo);
        return EseguiCopie(m, dest, soloAttivo);
    }
    QStringList testiBox() const {
        QStringList r;
        for (const auto &b : dialoghi.boxes) r << b.testo;
        return r;
    }
};

}  // namespace

TEST(Copie, DestinazioneConUnSoloSeparatore) {
    EXPECT_EQ(DestinazioneCopie("/tmp/copie"), "/tmp/copie/");
    EXPECT_EQ(DestinazioneCopie("/tmp/copie/"), "/tmp/copie/");
    EXPECT_EQ(DestinazioneCopie("/"), "/");
}

TEST(Copie, BackupDiTuttiIContiCopiaSoloIQuattroFileDiOgniConto) {
    CopieFixture f;
    f.copie.scriviByte("a.moc", "vecchia copia");  // an earlier backup, spelled otherwise
    f.copie.scriviByte("altro.txt", "resta");
    const auto dati = f.d.leggiByte("A.moc");
    const auto primaDati = fotografia(f.d.percorso());

    EXPECT_TRUE(f.esegui(0));
    EXPECT_TRUE(f.dialoghi.boxes.empty()) << f.testiBox().join('|').toStdString();
    const auto copie = perNome(f.dest);
    std::map<QString, QByteArray> attese{{"altro.txt", "resta"}};
    for (const char *n : {"A.moc", "A.mor", "A.toc", "A.rip", "B.moc", "B.mor"})
        attese[QString(n).toLower()] = f.d.leggiByte(n);
    EXPECT_EQ(copie, attese);  // no .chi, no tables, no other account's file, nothing hidden
    EXPECT_EQ(fotografia(f.dest).count("a.moc"), 1u);  // replaced, not doubled
    EXPECT_EQ(fotografia(f.d.percorso()), primaDati);
    EXPECT_EQ(f.m.CodiceContoAttivo, "A");
    EXPECT_EQ(f.m.FlagOperazione, 0);
    EXPECT_EQ(copie.at("a.moc"), dati);
}

TEST(Copie, ContoAttivoCopiaSoloIlContoAperto) {
    CopieFixture f;
    EXPECT_TRUE(f.esegui(0, true));
    const auto copie = perNome(f.dest);
    EXPECT_EQ(copie.size(), 4u);
    for (const auto &[n, b] : copie) EXPECT_TRUE(n.startsWith("a.")) << n.toStdString();
}

TEST(Copie, ContoAttivoSenzaContoApertoFinisceNelPercorsoDiErrore) {
    CopieFixture f;
    f.m.ChiudiConto();
    EXPECT_FALSE(f.esegui(0, true));
    ASSERT_EQ(f.dialoghi.boxes.size(), 2u);
    EXPECT_EQ(f.dialoghi.boxes[0].testo, "Il file non esiste.");
    EXPECT_EQ(f.dialoghi.boxes[0].titolo, "Errore Disco");
    EXPECT_EQ(f.dialoghi.boxes[1].testo, "Errore irrecuperabile");
    EXPECT_TRUE(fotografia(f.dest).empty());
    EXPECT_EQ(f.m.CodiceContoAttivo, "");
}

TEST(Copie, CopiaNellaCartellaDeiDatiRifiutata) {
    CopieFixture f;
    const auto prima = fotografia(f.d.percorso());
    for (int modo : {0, 1}) {
        f.dialoghi.azzera();
        f.dest = f.d.percorso() + "./";  // the same folder, spelled otherwise
        EXPECT_FALSE(f.esegui(modo));
        ASSERT_EQ(f.dialoghi.boxes.size(), 1u);
        EXPECT_EQ(f.dialoghi.boxes[0].testo, TestoCopiaSuiDati);
        EXPECT_EQ(fotografia(f.d.percorso()), prima);
        EXPECT_EQ(f.m.FlagOperazione, modo);
    }
}

TEST(Copie, RipristinoAnnullatoNonCopiaNulla) {
    CopieFixture f;
    ASSERT_TRUE(f.esegui(0));
    f.d.scriviByte("A.moc", QByteArray());
    const auto prima = fotografia(f.d.percorso());
    f.dialoghi.rispondi(Risposta::Cancel);
    EXPECT_FALSE(f.esegui(1));
    ASSERT_EQ(f.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(f.dialoghi.boxes[0].testo, TestoConfermaRipristino);
    EXPECT_EQ(f.dialoghi.boxes[0].stile, 305);
    EXPECT_EQ(f.dialoghi.boxes[0].titolo, "AVVERTIMENTO!");
    EXPECT_EQ(fotografia(f.d.percorso()), prima);
    EXPECT_EQ(f.m.FlagOperazione, 1);
}

TEST(Copie, RipristinoDelContoApertoRicaricaElencoESaldi) {
    CopieFixture f;
    ASSERT_TRUE(f.esegui(0));
    f.m.ElencoMovimentiDecimali();
    const QStringList elencoPrima = f.finestre.movimentiF.elenco;
    const QString saldoPrima = f.finestre.principaleF.saldi[4];
    // A movement is damaged and the count lowered after the backup.
    DatiMovimento guasto = movimento(1, {"01/03/2024", "1", 999999, "A"});
    f.d.scriviByte("A.moc", codifica(guasto));
    f.d.scriviConteggio("A.mor", 1);
    f.d.scriviByte("B.mor", QByteArray(2, '\x05'));
    f.aperto();
    f.m.ElencoMovimentiDecimali();
    ASSERT_NE(f.finestre.movimentiF.elenco, elencoPrima);
    ASSERT_NE(f.finestre.principaleF.saldi[4], saldoPrima);

    f.dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(f.esegui(1));
    EXPECT_EQ(f.m.FlagOperazione, 0);
    for (const auto &[n, b] : perNome(f.dest)) EXPECT_EQ(perNome(f.d.percorso())[n], b) << n.toStdString();
    EXPECT_EQ(f.m.NumMovimenti, 2);
    EXPECT_EQ(f.finestre.movimentiF.elenco, elencoPrima);
    EXPECT_EQ(f.finestre.principaleF.saldi[4], saldoPrima);
    EXPECT_EQ(f.m.CodiceContoAttivo, "A");
}

TEST(Copie, RipristinoLasciaIFileCheLaCopiaNonHa) {
    CopieFixture f;
    f.copie.scriviConteggio("A.mor", 1);  // only the count was kept
    const auto rip = f.d.leggiByte("A.rip");
    f.dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(f.esegui(1, true));
    EXPECT_EQ(f.conteggioSuFile("A.mor"), 1);
    EXPECT_EQ(f.d.leggiByte("A.rip"), rip);
    EXPECT_EQ(f.m.NumMovimenti, 1);

    // A folder with no copy at all says so and restores nothing.
    CopieFixture g;
    const auto prima = fotografia(g.d.percorso());
    g.dialoghi.rispondi(Risposta::Ok);
    EXPECT_FALSE(g.esegui(1));
    EXPECT_EQ(g.dialoghi.ultimo()->testo, TestoNessunaCopia);
    EXPECT_EQ(fotografia(g.d.percorso()), prima);
    EXPECT_EQ(g.m.FlagOperazione, 1);
}

TEST(Copie, RipristinoDaUnBackupInterrottoUsaLaCopiaPrecedente) {
    CopieFixture f;
    ASSERT_TRUE(f.esegui(0, true));
    const auto copiaBuona = perNome(f.dest);
    // A later backup of A stopped halfway: its journal is still in the backup folder.
    {
        FileDatiGuasto file;
        Transazione t(file, f.dest);
        t.riscrivi(f.dest + "A.moc", "nuovo");
        t.riscrivi(f.dest + "A.MOR", "nu");
        file.arrestoDa = 8;  // after A.moc, before A.MOR
        ASSERT_NE(t.esegui(), 0);
    }
    ASSERT_TRUE(f.copie.esiste(NomeGiornale));
    ASSERT_EQ(f.copie.leggiByte("A.moc"), "nuovo");
    f.d.scriviByte("A.moc", QByteArray());
    f.dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(f.esegui(1, true));
    EXPECT_EQ(perNome(f.dest), copiaBuona);
    for (const char *n : {"a.moc", "a.mor", "a.rip"}) EXPECT_EQ(perNome(f.d.percorso())[n], copiaBuona.at(n)) << n;
    EXPECT_EQ(f.m.NumMovimenti, 2);
}

// Each operation of a copy fails in turn, answered as the case says. Every file in either folder
// is whole, before or after; an account's files move together; the open account is named again,
// and after a restore memory shows what its files hold.
struct CasoGuasto {
    int modo;
    int risposta;  // to the ErroriFile box
};
class CopieGuaste : public ::testing::TestWithParam<CasoGuasto> {};

TEST_P(CopieGuaste, NessunFileTroncatoEContoApertoRinominato) {
    const auto [modo, risposta] = GetParam();
    bool arrivatoInFondo = false;
    for (int n = 1; n < 400 && !arrivatoInFondo; ++n) {
        CopieFixture f;
        // The folder written holds other bytes than the one read: an earlier backup, or data
        // changed since the backup (bytes past the last record, so memory still agrees).
        ASSERT_TRUE(f.esegui(0));
        if (modo == 0)
            for (const auto &[nome, b] : fotografia(f.dest)) f.copie.scriviByte(nome, b + "vecchio");
        else
            for (const char *nome : {"A.moc", "A.mor", "A.rip", "B.moc", "B.mor"})
                f.d.scriviByte(nome, f.d.leggiByte(nome) + "vecchio");
        const auto da = perNome(modo == 0 ? f.d.percorso() : f.dest);
        const auto a = perNome(modo == 0 ? f.dest : f.d.percorso());
        const QString cartellaA = modo == 0 ? f.dest : f.d.percorso();
        f.dialoghi.azzera();
        if (modo == 1) f.dialoghi.rispondi(Risposta::Ok);
        f.dialoghi.rispondi(risposta);
        f.file.sano();
        f.file.falliscoAl = n;
        const bool fatto = f.esegui(modo);
        arrivatoInFondo = f.file.operazioni < n;
        SCOPED_TRACE(n);

        const auto dopo = perNome(cartellaA);
        for (const QString conto : {"a", "b"}) {
            int nuovi = 0, vecchi = 0;
            for (const QString est : {".moc", ".mor", ".toc", ".rip"}) {
                const QString nome = conto + est;
                if (!da.count(nome)) continue;
                // The reload of the open account writes its balance record afresh.
                if (modo == 1 && nome == "a.toc") continue;
                const QByteArray ora = dopo.count(nome) ? dopo.at(nome) : QByteArray("<manca>");
                if (ora == da.at(nome)) ++nuovi;
                else if (a.count(nome) && ora == a.at(nome)) ++vecchi;
                else ADD_FAILURE() << "file guasto: " << nome.toStdString();
            }
            EXPECT_TRUE(nuovi == 0 || vecchi == 0) << conto.toStdString() << " a metà";
        }
        for (const auto &[nome, b] : dopo) EXPECT_FALSE(nome.endsWith(".corvalda-tmp")) << nome.toStdString();
        EXPECT_EQ(perNome(modo == 0 ? f.d.percorso() : f.dest), da);  // the other side is never written
        EXPECT_EQ(f.m.CodiceContoAttivo, "A");
        if (!fatto) {
            EXPECT_TRUE(f.testiBox().contains("Errore irrecuperabile"));
            EXPECT_EQ(f.m.FlagOperazione, modo);
        }
        if (risposta == Risposta::Retry) {
            EXPECT_TRUE(fatto);
        }
        if (modo == 1 && !f.m.MovimentiNonLetti) {
            const auto suFile = f.movimentiSuFile();
            ASSERT_GE(int(suFile.size()), int(f.m.NumMovimenti));
            for (int i = 1; i <= f.m.NumMovimenti; ++i) EXPECT_EQ(f.m.TabMovimenti[i], suFile[i - 1]);
            EXPECT_EQ(f.m.NumMovimenti, f.conteggioSuFile("A.mor"));
        }
    }
    EXPECT_TRUE(arrivatoInFondo);
}

INSTANTIATE_TEST_SUITE_P(Casi, CopieGuaste,
                         ::testing::Values(CasoGuasto{0, Risposta::Abort}, CasoGuasto{0, Risposta::Retry},
                                           CasoGuasto{0, Risposta::Ignore}, CasoGuasto{1, Risposta::Abort},
                                           CasoGuasto{1, Risposta::Retry}, CasoGuasto{1, Risposta::Ignore}));
