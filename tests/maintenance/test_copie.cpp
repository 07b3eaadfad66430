// Backup copies and their restore: which files, which folders, and what a failure at any step leaves.
#include "archives/errorifile.h"
#include "maintenance/copie.h"
#include "platform/core/blocco.h"
#include "support/contofixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <QScopeGuard>
#include <iostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

ModoCopie modoCopie(int modo) { return modo == 1 ? ModoCopie::Ripristino : ModoCopie::Backup; }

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
    bool esegui(int modo, bool soloAttivo = false) { return EseguiCopie(m, modoCopie(modo), dest, soloAttivo); }
    QStringList testiBox() const {
        QStringList r;
        for (const auto &b : dialoghi.boxes) r << b.testo;
        return r;
    }
};


// What a folder holds, without following a link or opening anything but a small regular file:
// a planted entry may be a pipe or hundreds of gigabytes. Names in lower case.
std::map<QString, QByteArray> istantanea(const QString &cartella) {
    std::map<QString, QByteArray> r;
    for (const QFileInfo &i :
         QDir(cartella).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st;
        if (::lstat(QFile::encodeName(i.filePath()).constData(), &st) != 0) continue;
        QByteArray &b = r[i.fileName().toLower()];
        if (S_ISREG(st.st_mode) && st.st_size <= 4 * 1024 * 1024) {
            QFile f(i.filePath());
            b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<illeggibile>");
        } else {
            b = "<" + QByteArray::number(st.st_mode & S_IFMT, 8) + " " + QByteArray::number(qint64(st.st_size)) + " " +
                QFile::encodeName(i.symLinkTarget()) + ">";
        }
    }
    return r;
}

// An account's four files out of an istantanea.
std::map<QString, QByteArray> fileDelConto(const std::map<QString, QByteArray> &tutti, const QString &conto) {
    std::map<QString, QByteArray> r;
    for (const QString est : {".moc", ".mor", ".toc", ".rip"})
        if (const auto it = tutti.find(conto.toLower() + est); it != tutti.end()) r.insert(*it);
    return r;
}

// A journal that puts `vecchi` back into `nome`, checksum and all.
QByteArray giornale(const QByteArray &nome, qint64 lunghezza, const QByteArray &vecchi) {
    return giornalePiantato({{nome, true, lunghezza, 0, vecchi}});
}

void sparso(const QString &percorso, qint64 byte) {
    if (!QFile::exists(percorso)) CartellaTemp::scrivi(percorso, {});
    ASSERT_EQ(::truncate(QFile::encodeName(percorso).constData(), byte), 0) << "truncate";
}
void pipe(const QString &percorso) {
    QFile::remove(percorso);
    ASSERT_EQ(::mkfifo(QFile::encodeName(percorso).constData(), 0644), 0);
}
void cartella(const QString &percorso) {
    QFile::remove(percorso);
    ASSERT_TRUE(QDir().mkdir(percorso));
}
void link(const QString &percorso, const QString &verso) {
    QFile::remove(percorso);
    ASSERT_TRUE(QFile::link(verso, percorso));
}

// A read that blocked on a pipe would hang the test run: the process ends instead.
struct Sveglia {
    Sveglia() { ::alarm(60); }
    ~Sveglia() { ::alarm(0); }
};

constexpr qint64 GiB = qint64(1) << 30;

// A file planted in a folder of the copy, with what the copy must then leave alone.
struct CasoOstile {
    const char *nome;
    std::function<void(CopieFixture &f, const QString &vittima)> prepara;
    QStringList lasciati;          // the accounts named in the one message, left as they were
    bool giornaleMesso = false;    // a journal put aside and said so
};


// Stops the process for good as the n-th temporary file is about to take its file's place: the
// temporary file stays, as after a power cut.
class FileDatiCheSiFerma : public FileDati {
public:
    explicit FileDatiCheSiFerma(int n) : n_(n) { durevole = false; }

protected:
    int guasto(Operazione o, const QString &) override {
        if (o == Operazione::RiscriviRinomina && --n_ == 0) ::_exit(0);
        return 0;
    }

private:
    int n_;
};

// A backup of every account into the fixture's folder of the copies, run in a child process
// that stops at the n-th temporary file; true when it stopped there.
bool backupFermato(CopieFixture &f, int n) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileDatiCheSiFerma file(n);
        Modulo m{file, f.dialoghi, f.orologio};
        m.PercorsoDati = f.d.percorso();
        m.CaricaTabellaConti();
        (void)EseguiCopie(m, ModoCopie::Backup, f.dest, false);
        ::_exit(1);
    }
    int stato = 0;
    return pid > 0 && ::waitpid(pid, &stato, 0) == pid && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

QStringList temporanei(const QString &cartella) {
    return QDir(cartella).entryList({"*" + SuffissoTemporaneo}, QDir::Files | QDir::Hidden | QDir::System);
}

// Looks, at each file operation of a copy, whether another holder could take the folder.
class FileDatiSpia : public FileDati {
public:
    explicit FileDatiSpia(const QString &cartella) : cartella_(cartella) { durevole = false; }
    int operazioni = 0, libera = 0;

protected:
    int guasto(Operazione, const QString &) override {
        ++operazioni;
        BloccoCartella altro;
        if (altro.prendi(cartella_) != BloccoCartella::Esito::InUso) ++libera;
        return 0;
    }

private:
    QString cartella_;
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

// The data folder itself, reached by any path, held by this copy as the running program holds it:
// said to be the data folder, never taken for another copy's folder.
TEST(Copie, CopiaNellaCartellaDeiDatiRifiutata) {
    CopieFixture f;
    BloccoCartella mio;
    ASSERT_EQ(mio.prendi(f.d.percorso()), BloccoCartella::Esito::Preso);
    CartellaTemp altrove;
    ASSERT_TRUE(QFile::link(f.d.percorso().chopped(1), altrove.file("collegamento")));
    const QString montata = altrove.file("montata");
    ASSERT_TRUE(QDir().mkpath(montata));
    const bool montato = ::mount(QFile::encodeName(f.d.percorso()).constData(), QFile::encodeName(montata).constData(),
                                 nullptr, MS_BIND, nullptr) == 0;
    const auto smonta = qScopeGuard([&] {
        if (montato) ::umount2(QFile::encodeName(montata).constData(), MNT_DETACH);
    });
    QStringList vie{f.d.percorso() + "./", altrove.file("collegamento/")};
    if (montato) vie << montata + "/";
    else std::cout << "[ INFO     ] no bind mount here: that path is left out\n";
    const auto prima = fotografia(f.d.percorso());
    for (const QString &via : vie)
        for (int modo : {0, 1}) {
            SCOPED_TRACE(via.toStdString() + (modo ? " restore" : " backup"));
            f.dialoghi.azzera();
            f.dest = via;
            EXPECT_FALSE(f.esegui(modo));
            EXPECT_EQ(f.testiBox(), QStringList{TestoCopiaSuiDati});
            EXPECT_EQ(fotografia(f.d.percorso()), prima);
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
    for (const auto &[n, b] : perNome(f.dest)) EXPECT_EQ(perNome(f.d.percorso())[n], b) << n.toStdString();
    EXPECT_EQ(f.m.NumMovimenti, 2);
    EXPECT_EQ(f.finestre.movimentiF.elenco, elencoPrima);
    EXPECT_EQ(f.finestre.principaleF.saldi[4], saldoPrima);
    EXPECT_EQ(f.m.CodiceContoAttivo, "A");
}

TEST(Copie, RipristinoFermatoDopoIlContoApertoLoMostraRipristinato) {
    // The open account goes back, then the restore stops on the next one: memory, the ledger list and
    // the main window's balance captions show the files restored.
    CopieFixture f;
    ASSERT_TRUE(f.esegui(0));
    f.m.ElencoMovimentiDecimali();
    const QStringList elencoCopiato = f.finestre.movimentiF.elenco;
    const auto didascalie = f.finestre.principaleF.saldi;
    const QString ultimaData = f.finestre.principaleF.ultimaData;
    f.d.scriviByte("A.moc", codifica(movimento(1, {"01/03/2024", "1", 999999, "A"})));
    f.d.scriviConteggio("A.mor", 1);
    f.aperto();
    f.m.ElencoMovimentiDecimali();
    ASSERT_NE(f.finestre.movimentiF.elenco, elencoCopiato);
    ASSERT_NE(f.finestre.principaleF.saldi, didascalie);

    f.file.falliscoSu = QStringLiteral("/B.moc");
    f.dialoghi.rispondi(Risposta::Ok);
    f.dialoghi.rispondi(Risposta::Abort);
    EXPECT_FALSE(f.esegui(1));
    EXPECT_TRUE(f.testiBox().contains("Errore irrecuperabile")) << f.testiBox().join('|').toStdString();
    EXPECT_EQ(f.m.NumMovimenti, 2);
    EXPECT_EQ(f.finestre.movimentiF.elenco, elencoCopiato);
    EXPECT_EQ(f.finestre.principaleF.saldi, didascalie);
    EXPECT_EQ(f.finestre.principaleF.ultimaData, ultimaData);
}

TEST(Copie, RipristinoDaUnaCartellaSenzaCopieLoDice) {
    // A folder with no copy at all says so and restores nothing.
    CopieFixture g;
    const auto prima = fotografia(g.d.percorso());
    g.dialoghi.rispondi(Risposta::Ok);
    EXPECT_FALSE(g.esegui(1));
    EXPECT_EQ(g.dialoghi.ultimo()->testo, TestoNessunaCopia);
    EXPECT_EQ(fotografia(g.d.percorso()), prima);
}

TEST(Copie, UnContoSenzaAlcuniFileVaEVieneComE) {
    // B was copied before it was ever opened: movements and count only. Opened since, it has a
    // balance and a carry-over; restored, it is again as copied, none of its later files left
    // beside the earlier movements. C has no file on either side and stays so, unnamed.
    CopieFixture f;
    ASSERT_TRUE(f.esegui(0));
    f.d.scriviByte("B.moc", f.d.leggiByte("B.moc") + "dopo");
    f.d.scriviByte("b.TOC", QByteArray(36, 's'));
    f.d.scriviByte("B.rip", QByteArray(14, 'r'));
    const auto copia = perNome(f.dest);
    f.dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(f.esegui(1));
    EXPECT_EQ(f.testiBox(), QStringList{TestoConfermaRipristino});
    auto dati = perNome(f.d.percorso());
    for (const char *n : {"b.moc", "b.mor"}) EXPECT_EQ(dati[n], copia.at(n)) << n;
    for (const char *n : {"b.toc", "b.rip", "c.moc", "c.mor", "c.toc", "c.rip"}) EXPECT_FALSE(dati.count(n)) << n;

    // The same the other way: an older copy of B with a balance and a carry-over is replaced whole.
    f.copie.scriviByte("B.TOC", QByteArray(36, 'v'));
    f.copie.scriviByte("B.RIP", QByteArray(14, 'v'));
    f.d.scriviByte("B.moc", f.d.leggiByte("B.moc") + "ancora");
    f.dialoghi.azzera();
    EXPECT_TRUE(f.esegui(0));
    EXPECT_TRUE(f.dialoghi.boxes.empty()) << f.testiBox().join('|').toStdString();
    dati = perNome(f.d.percorso());
    const auto copie = perNome(f.dest);
    EXPECT_EQ(copie.at("b.moc"), dati.at("b.moc"));
    for (const char *n : {"b.toc", "b.rip", "c.moc"}) EXPECT_FALSE(copie.count(n)) << n;
}

TEST(Copie, RipristinoDaUnBackupInterrottoUsaLaCopiaPrecedente) {
    CopieFixture f;
    ASSERT_TRUE(f.esegui(0, true));
    const auto copiaBuona = perNome(f.dest);
    // A later backup of A stopped halfway: its journal is still in the backup folder.
    {
        FileDatiGuasto file;
        Transazione t(file, f.dest, MassimoFileDelProgramma);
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

// Copies planted or damaged in the backup folder. Nothing outside either folder changes, nothing
// hangs or aborts, every account is whole, all as it was or all as copied, and one message names
// the accounts left; the folder of the copies is only read, but for a journal put aside.
TEST(Copie, RipristinoDaCopieOstili) {
    auto in = [](CopieFixture &f, const char *nome) { return f.copie.file(nome); };
    const CasoOstile casi[] = {
        {"una copia sparsa di 100 GiB", [&](CopieFixture &f, const QString &) { sparso(in(f, "B.moc"), 100 * GiB); },
         {"B"}},
        {"una copia sparsa di 2 GiB", [&](CopieFixture &f, const QString &) { sparso(in(f, "A.moc"), 2 * GiB); },
         {"A"}},
        {"una copia che è una pipe", [&](CopieFixture &f, const QString &) { pipe(in(f, "B.moc")); }, {"B"}},
        {"una copia che è una cartella", [&](CopieFixture &f, const QString &) { cartella(in(f, "A.MOR")); }, {"A"}},
        {"una copia che è un link fuori dalla cartella",
         [&](CopieFixture &f, const QString &v) { link(in(f, "B.moc"), v); }, {"B"}},
        {"una copia che è un link a un dispositivo",
         [&](CopieFixture &f, const QString &) { link(in(f, "A.RIP"), "/dev/zero"); }, {"A"}},
        {"i movimenti mancano accanto a conteggio, saldo e riporto",
         [&](CopieFixture &f, const QString &) { QFile::remove(in(f, "A.moc")); }, {"A"}},
        {"c'è solo il conteggio", [&](CopieFixture &f, const QString &) { QFile::remove(in(f, "B.moc")); }, {"B"}},
        {"i movimenti senza il conteggio",
         [&](CopieFixture &f, const QString &) { QFile::remove(in(f, "B.MOR")); }, {"B"}},
        {"un saldo senza movimenti né conteggio",
         [&](CopieFixture &f, const QString &) {
             QFile::remove(in(f, "B.moc"));
             QFile::remove(in(f, "B.MOR"));
             f.copie.scriviByte("B.TOC", QByteArray(36, 's'));
         },
         {"B"}},
        {"due conti guasti in un messaggio",
         [&](CopieFixture &f, const QString &) {
             sparso(in(f, "A.TOC"), 100 * GiB);
             pipe(in(f, "B.MOR"));
         },
         {"A", "B"}},
        {"un giornale che è una pipe",
         [&](CopieFixture &f, const QString &) { pipe(f.copie.file(NomeGiornale)); }, {}, true},
        {"un giornale che è una cartella",
         [&](CopieFixture &f, const QString &) { cartella(f.copie.file(NomeGiornale)); }, {}, true},
        {"un giornale sparso di 4 TiB",
         [&](CopieFixture &f, const QString &) {
             f.copie.scriviByte(NomeGiornale, giornale("A.moc", 6, "ostile"));
             sparso(f.copie.file(NomeGiornale), qint64(4) << 40);
         },
         {}, true},
        {"un giornale valido che nomina un link fuori dalla cartella",
         [&](CopieFixture &f, const QString &v) {
             link(in(f, "B.rip"), v);
             f.copie.scriviByte(NomeGiornale, giornale("B.rip", 6, "ostile"));
         },
         {"B"}, true},
    };
    for (const CasoOstile &c : casi) {
        SCOPED_TRACE(c.nome);
        Sveglia sveglia;
        CartellaTemp fuori;
        fuori.scriviByte("vittima", "intatta");
        CopieFixture f;
        ASSERT_TRUE(f.esegui(0));
        // The data changed since the backup (bytes past the last record, so memory still agrees).
        for (const char *nome : {"A.moc", "A.mor", "A.rip", "B.moc", "B.mor"})
            f.d.scriviByte(nome, f.d.leggiByte(nome) + "dopo");
        c.prepara(f, fuori.file("vittima"));
        if (::testing::Test::HasFatalFailure()) continue;
        const auto fuoriPrima = istantanea(fuori.percorso());
        const auto datiPrima = istantanea(f.d.percorso());
        const auto copiePrima = istantanea(f.dest);
        f.dialoghi.azzera();
        f.dialoghi.rispondi(Risposta::Ok);

        EXPECT_TRUE(f.esegui(1));

        EXPECT_EQ(istantanea(fuori.percorso()), fuoriPrima);
        auto copieAttese = copiePrima;
        if (c.giornaleMesso) {
            copieAttese[(NomeGiornale + SuffissoGiornaleDanneggiato).toLower()] = copieAttese.at(NomeGiornale);
            copieAttese.erase(NomeGiornale);
        }
        EXPECT_EQ(istantanea(f.dest), copieAttese);
        const auto datiDopo = istantanea(f.d.percorso());
        for (const QString conto : {"A", "B", "C"}) {
            auto dopo = fileDelConto(datiDopo, conto);
            auto attesi = fileDelConto(c.lasciati.contains(conto) || conto == "C" ? datiPrima : copiePrima, conto);
            // The reload of the open account writes its balance record afresh.
            if (conto == "A") dopo.erase("a.toc"), attesi.erase("a.toc");
            EXPECT_EQ(dopo, attesi) << conto.toStdString();
        }
        EXPECT_EQ(datiDopo.at("a.chi"), datiPrima.at("a.chi"));
        QStringList testi{TestoConfermaRipristino};
        if (c.giornaleMesso) testi << TestoGiornaleCopieMessoDaParte.arg(NomeGiornale + SuffissoGiornaleDanneggiato);
        if (!c.lasciati.isEmpty()) testi << TestoContiNonRipristinati.arg(c.lasciati.join(", "));
        EXPECT_EQ(f.testiBox(), testi);
        EXPECT_EQ(f.m.NumMovimenti, f.conteggioSuFile("A.mor"));
    }
}

// A data folder with links, pipes and huge files in an account's place: the backup follows no
// link, opens no pipe, reads no huge file, leaves that account's copies as they were and says so once.
TEST(Copie, BackupDaUnaCartellaDatiOstile) {
    auto in = [](CopieFixture &f, const char *nome) { return f.d.file(nome); };
    const CasoOstile casi[] = {
        {"un saldo che è un link fuori dalla cartella",
         [&](CopieFixture &f, const QString &v) { link(in(f, "A.toc"), v); }, {"A"}},
        {"movimenti che sono un link fuori dalla cartella",
         [&](CopieFixture &f, const QString &v) { link(in(f, "B.moc"), v); }, {"B"}},
        {"un conteggio che è una pipe", [&](CopieFixture &f, const QString &) { pipe(in(f, "B.mor")); }, {"B"}},
        {"movimenti sparsi di 100 GiB",
         [&](CopieFixture &f, const QString &) { sparso(in(f, "A.moc"), 100 * GiB); }, {"A"}},
        {"un giornale valido nella cartella delle copie che nomina un link fuori",
         [&](CopieFixture &f, const QString &v) {
             link(f.copie.file("Z.moc"), v);
             f.copie.scriviByte(NomeGiornale, giornale("Z.moc", 6, "ostile"));
         },
         {}, true},
    };
    for (const CasoOstile &c : casi) {
        SCOPED_TRACE(c.nome);
        Sveglia sveglia;
        CartellaTemp fuori;
        fuori.scriviByte("vittima", "intatta");
        CopieFixture f;
        ASSERT_TRUE(f.esegui(0));
        // An older backup in the folder.
        for (const auto &[nome, b] : fotografia(f.dest)) f.copie.scriviByte(nome, b + "vecchio");
        c.prepara(f, fuori.file("vittima"));
        if (::testing::Test::HasFatalFailure()) continue;
        const auto fuoriPrima = istantanea(fuori.percorso());
        const auto datiPrima = istantanea(f.d.percorso());
        const auto copiePrima = istantanea(f.dest);
        f.dialoghi.azzera();

        EXPECT_TRUE(f.esegui(0));

        EXPECT_EQ(istantanea(fuori.percorso()), fuoriPrima);
        EXPECT_EQ(istantanea(f.d.percorso()), datiPrima);
        const auto copieDopo = istantanea(f.dest);
        for (const QString conto : {"A", "B", "C"}) {
            auto attesi = fileDelConto(c.lasciati.contains(conto) || conto == "C" ? copiePrima : datiPrima, conto);
            EXPECT_EQ(fileDelConto(copieDopo, conto), attesi) << conto.toStdString();
        }
        QStringList testi;
        if (c.giornaleMesso) testi << TestoGiornaleCopieMessoDaParte.arg(NomeGiornale + SuffissoGiornaleDanneggiato);
        if (!c.lasciati.isEmpty()) testi << TestoContiNonCopiati.arg(c.lasciati.join(", "));
        EXPECT_EQ(f.testiBox(), testi);
        EXPECT_EQ(f.m.CodiceContoAttivo, "A");
    }
}

// Each copy is refused one byte past what the program ever writes into its file, never at it.
TEST(Copie, OgniCopiaHaLaSuaLunghezzaMassima) {
    const std::pair<const char *, qint64> limiti[] = {{"B.moc", 10000 * 87}, {"B.MOR", 2}, {"B.TOC", 36}, {"B.RIP", 14}};
    for (const auto &[nome, massimo] : limiti)
        for (const qint64 oltre : {0, 1}) {
            SCOPED_TRACE(QString("%1 %2").arg(nome).arg(massimo + oltre).toStdString());
            CopieFixture f;
            f.copie.scriviByte("B.moc", QByteArray(87, 'm'));
            f.copie.scriviByte("B.MOR", QByteArray(2, '\x01'));
            f.copie.scriviByte("B.TOC", QByteArray(36, 't'));
            f.copie.scriviByte("B.RIP", QByteArray(14, 'r'));
            f.copie.scriviByte(nome, QByteArray(massimo + oltre, 'x'));
            const auto datiPrima = fileDelConto(istantanea(f.d.percorso()), "B");
            f.dialoghi.rispondi(Risposta::Ok);
            EXPECT_TRUE(f.esegui(1));
            const auto dopo = fileDelConto(istantanea(f.d.percorso()), "B");
            if (oltre) {
                EXPECT_EQ(dopo, datiPrima);
                EXPECT_EQ(f.testiBox().value(1), TestoContiNonRipristinati.arg("B"));
            } else {
                EXPECT_EQ(dopo, fileDelConto(istantanea(f.dest), "B"));
                EXPECT_EQ(f.testiBox(), QStringList{TestoConfermaRipristino});
            }
        }
}

TEST(Copie, MoltiContiLasciatiInUnSoloMessaggio) {
    CopieFixture f;
    std::vector<DatiConto> tabella;
    for (int i = 1; i <= 25; ++i) {
        const QString c = QString("C%1").arg(i, 2, 10, QChar('0'));
        tabella.push_back(conto(i, c, "Conto " + c));
        f.copie.scriviConteggio(c + ".MOR", 1);  // the count without its movements
    }
    f.d.scriviRecords("Conti.con", tabella);
    f.d.scriviConteggio("RecConti.con", 25);
    f.m.CaricaTabellaConti();
    f.dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(f.esegui(1));
    const auto dati = istantanea(f.d.percorso());
    for (const auto &c : tabella) EXPECT_TRUE(fileDelConto(dati, c.Codice.trim()).empty());
    ASSERT_EQ(f.dialoghi.boxes.size(), 2u);
    EXPECT_EQ(f.dialoghi.boxes[1].testo,
              TestoContiNonRipristinati.arg("C01, C02, C03, C04, C05, C06, C07, C08, C09, C10, C11, C12, C13, C14, "
                                            "C15, C16, C17, C18, C19, C20 e altri 5"));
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

TEST(Copie, UnGiornaleCheNominaUnFileCheIlProgrammaNonScriveSiMetteDaParte) {
    // In the folder of the copies, a journal with a valid checksum whose entry names a file that no
    // copy could write: a name longer than the system allows, a file that is not the program's, one
    // that only shares an account's code, the lock. The restore sets it aside once and says so,
    // touches nothing it names and restores; the next backup there goes with no word.
    struct Caso {
        const char *nome;
        QByteArray file;
        bool esisteva;
    };
    const Caso casi[] = {
        {"un nome di 300 caratteri", QByteArray(296, 'A') + ".moc", true},
        {"un file che non è del programma", "leggimi.txt", true},
        {"un file che ha solo il codice di un conto", "A.bak", true},
        {"il file di blocco", NomeBlocco.toUtf8(), false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CopieFixture f;
        ASSERT_TRUE(f.esegui(0));
        for (const char *n : {"leggimi.txt", "A.bak"}) f.copie.scriviByte(n, "nuovo");
        f.copie.scriviByte(NomeGiornale,
                           giornalePiantato({{c.file, c.esisteva, c.esisteva ? 6 : 0, 0, c.esisteva ? "vecchi" : ""}}));
        f.d.scriviByte("A.moc", f.d.leggiByte("A.moc") + "dopo");
        f.dialoghi.azzera();
        f.dialoghi.rispondi(Risposta::Ok);

        EXPECT_TRUE(f.esegui(1));
        EXPECT_EQ(f.testiBox(), (QStringList{TestoConfermaRipristino, TestoGiornaleCopieMessoDaParte.arg(
                                                                          NomeGiornale + SuffissoGiornaleDanneggiato)}));
        EXPECT_FALSE(f.copie.esiste(NomeGiornale));
        for (const char *n : {"leggimi.txt", "A.bak"}) EXPECT_EQ(f.copie.leggiByte(n), "nuovo") << n;
        EXPECT_EQ(f.d.leggiByte("A.moc"), f.copie.leggiByte("A.moc"));

        f.dialoghi.azzera();
        EXPECT_TRUE(f.esegui(0));
        EXPECT_TRUE(f.dialoghi.boxes.empty()) << f.testiBox().join('|').toStdString();
    }
}

// A restore that one account's file stops part way: the error says what and where, and the end
// names the accounts restored and the one it stopped at, which is left as it was.
TEST(Copie, RipristinoInterrottoNominaIContiRipristinatiEQuelloDoveSiFerma) {
    for (const bool vero : {true, false}) {
        SCOPED_TRACE(vero ? "an immutable file" : "an injected failure");
        CopieFixture f;
        ASSERT_TRUE(f.esegui(0));
        f.d.scriviByte("A.moc", QByteArray());
        const QByteArray bPrima = f.d.leggiByte("B.moc") + "dopo";
        f.d.scriviByte("B.moc", bPrima);
        std::optional<FileNonScrivibile> bloccato;
        if (vero) {
            bloccato.emplace(f.d.file("B.moc"));
            if (!bloccato->preso) {
                std::cout << "[ INFO     ] no immutable file here: only the injected failure\n";
                continue;
            }
        } else {
            f.file.falliscoSu = f.d.percorso() + "B.";
            f.file.errore = ErroreFile::PermessoNegato;
        }
        f.dialoghi.azzera();
        f.dialoghi.rispondi(Risposta::Ok);
        f.dialoghi.rispondi(Risposta::Cancel);
        EXPECT_FALSE(f.esegui(1));
        const QString dati = QDir::toNativeSeparators(f.d.percorso().chopped(1));
        EXPECT_EQ(f.testiBox(),
                  (QStringList{TestoConfermaRipristino,
                               "Permesso negato: il file o la cartella è protetto e non può essere scritto.\nConto B, "
                               "cartella \"" + dati + "\"",
                               "Errore irrecuperabile",
                               TestoRipristinoInterrotto.arg("B", TestoContiRipristinati.arg("A"))}));
        EXPECT_EQ(f.d.leggiByte("A.moc"), f.copie.leggiByte("A.moc"));
        EXPECT_EQ(f.d.leggiByte("B.moc"), bPrima);
    }
}

TEST(Copie, UnGiornaleCheNonSiPuoRimettereNellaCartellaDelleCopie) {
    // The journal of a backup stopped after A.MOR was written, then A.MOR made one that may not be
    // written. A restore from there says once which file and why, and restores the copies as they
    // are; a backup there is refused with the same words and writes nothing; once the file is
    // writable, the next start's backup puts the journal back first.
    CopieFixture f;
    ASSERT_TRUE(f.esegui(0));
    f.copie.scriviByte(NomeGiornale, giornalePiantato({{"A.MOR", true, 2, 0, QByteArray("\x01\x00", 2)}}));
    FileNonScrivibile bloccato(f.copie.file("A.MOR"));
    if (!bloccato.preso) GTEST_SKIP() << "no way to make a file that may not be written here";
    const QString detto = TestoGiornaleCopieNonRimesso.arg(f.copie.file("A.MOR"), "permesso negato");

    f.d.scriviByte("B.moc", f.d.leggiByte("B.moc") + "dopo");
    f.dialoghi.azzera();
    f.dialoghi.rispondi(Risposta::Ok);
    EXPECT_TRUE(f.esegui(1));
    EXPECT_EQ(f.testiBox(), (QStringList{TestoConfermaRipristino, detto}));
    EXPECT_EQ(f.d.leggiByte("B.moc"), f.copie.leggiByte("B.moc"));
    EXPECT_EQ(f.m.NumMovimenti, 2);

    const auto copiePrima = istantanea(f.dest);
    f.d.scriviByte("B.moc", f.d.leggiByte("B.moc") + "ancora");
    f.dialoghi.azzera();
    EXPECT_FALSE(f.esegui(0));
    EXPECT_EQ(f.testiBox(), QStringList{detto});
    EXPECT_EQ(istantanea(f.dest), copiePrima);

    bloccato.libera();
    FileDati file;
    DialoghiScriptati dialoghi;
    Modulo m(file, dialoghi, f.orologio);
    m.PercorsoDati = f.d.percorso();
    m.AvvioArchivi();
    EXPECT_TRUE(EseguiCopie(m, ModoCopie::Backup, f.dest, false));
    EXPECT_TRUE(dialoghi.boxes.empty()) << dialoghi.eventi.join(" | ").toStdString();
    EXPECT_FALSE(f.copie.esiste(NomeGiornale));
    EXPECT_EQ(f.copie.leggiByte("B.moc"), f.d.leggiByte("B.moc"));
    EXPECT_EQ(f.copie.leggiByte("A.MOR"), f.d.leggiByte("A.mor"));
}

TEST(Copie, NessunaScritturaRaggiungeUnFileFuoriAttraversoUnCollegamento) {
    // A file of either folder that is a second name (a hard link) of a file outside: the copy writes
    // a file of the folder's own, the one outside keeps its bytes.
    struct Caso {
        const char *nome;
        bool nelleCopie;  // the linked file's folder
        const char *file;
        int modo;
    };
    const Caso casi[] = {
        {"il ripristino di un giornale nella cartella delle copie", true, "A.MOR", 1},
        {"una copia sopra la copia precedente", true, "A.moc", 0},
        {"un ripristino sopra i dati", false, "A.moc", 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CopieFixture f;
        ASSERT_TRUE(f.esegui(0));
        f.copie.scriviByte("A.moc", f.copie.leggiByte("A.moc") + "copia");
        f.d.scriviByte("A.moc", f.d.leggiByte("A.moc") + "dati");
        if (c.modo == 1 && c.nelleCopie)
            f.copie.scriviByte(NomeGiornale, giornalePiantato({{"A.MOR", true, 2, 0, QByteArray("\x01\x00", 2)}}));
        const CartellaTemp &cartella = c.nelleCopie ? f.copie : f.d;
        const QString nome = QString::fromUtf8(c.file);
        const QByteArray vecchi = cartella.leggiByte(nome);
        CartellaTemp fuori;
        ASSERT_EQ(::link(QFile::encodeName(cartella.file(nome)).constData(),
                         QFile::encodeName(fuori.file("vittima")).constData()),
                  0);
        f.dialoghi.azzera();
        if (c.modo == 1) f.dialoghi.rispondi(Risposta::Ok);

        EXPECT_TRUE(f.esegui(c.modo));

        EXPECT_EQ(fuori.leggiByte("vittima"), vecchi);
        EXPECT_NE(cartella.leggiByte(nome), vecchi);
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(cartella.file(nome)).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
    }
}

// A copy stopped midway leaves a temporary file in the folder of the copies; the next backup or
// restore there, holding that folder, clears it with the journal, and leaves the copies whole.
TEST(Copie, ITemporaneiDiUnaCopiaFermataSiTolgonoAllaCopiaSeguente) {
    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        CopieFixture f;
        ASSERT_TRUE(f.esegui(0));
        const auto copia = perNome(f.dest);
        // The second: the journal is in place, the first account's movements in their temporary file.
        ASSERT_TRUE(backupFermato(f, 2));
        ASSERT_EQ(temporanei(f.dest).size(), 1u);
        ASSERT_TRUE(f.copie.esiste(NomeGiornale));
        f.dialoghi.azzera();
        if (modo == 1) f.dialoghi.rispondi(Risposta::Ok);
        EXPECT_TRUE(f.esegui(modo));
        EXPECT_EQ(temporanei(f.dest), QStringList{});
        EXPECT_EQ(perNome(f.dest), copia);
        EXPECT_EQ(f.testiBox(), modo == 1 ? QStringList{TestoConfermaRipristino} : QStringList{});
    }
}

// The folder of the copies is held from before anything there is read or written to the end, then
// left as found. What stands in its lock file's place is replaced, nothing it points to touched;
// a folder there refuses the copy with one message naming the folder, with nothing done.
TEST(Copie, LaCartellaDelleCopieTenutaPerTuttaLaCopia) {
    struct Caso {
        const char *nome;
        std::function<void(const QString &posto, const QString &fuori)> pianta;
        bool fatta;
    };
    const std::vector<Caso> casi{
        {"nothing", [](const QString &, const QString &) {}, true},
        {"link to a file outside", [](const QString &p, const QString &f) { QFile::link(f + "bersaglio", p); }, true},
        {"link to /dev/null", [](const QString &p, const QString &) { QFile::link("/dev/null", p); }, true},
        {"pipe", [](const QString &p, const QString &) { ::mkfifo(QFile::encodeName(p).constData(), 0644); }, true},
        {"folder", [](const QString &p, const QString &) { QDir().mkpath(p); }, false},
    };
    for (const Caso &c : casi)
        for (int modo : {0, 1}) {
            SCOPED_TRACE(c.nome + std::string(modo ? " restore" : " backup"));
            CopieFixture f;
            ASSERT_TRUE(f.esegui(0));
            f.dialoghi.azzera();
            CartellaTemp fuori;
            fuori.scriviByte("bersaglio", "contenuto");
            c.pianta(f.copie.file(NomeBlocco), fuori.percorso());
            const auto primaCopie = istantanea(f.dest);
            const auto primaDati = istantanea(f.d.percorso());

            FileDatiSpia spia(f.dest);
            Modulo m{spia, f.dialoghi, f.orologio};
            m.PercorsoDati = f.d.percorso();
            m.CaricaTabellaConti();
            f.dialoghi.rispondi(Risposta::Ok);
            spia.operazioni = spia.libera = 0;
            EXPECT_EQ(EseguiCopie(m, modoCopie(modo), f.dest, false), c.fatta);
            EXPECT_EQ(spia.libera, 0) << "another copy could have taken the folder midway";
            EXPECT_EQ(fotografia(fuori.percorso()), (std::map<QString, QByteArray>{{"bersaglio", "contenuto"}}));
            BloccoCartella dopo;
            if (c.fatta) {
                EXPECT_GT(spia.operazioni, 0);
                EXPECT_FALSE(f.copie.esiste(NomeBlocco)) << "the folder of the copies is left as found";
                EXPECT_EQ(dopo.prendi(f.dest), BloccoCartella::Esito::Preso);
                continue;
            }
            QStringList testi;
            for (const auto &b : f.dialoghi.boxes) testi << b.testo;
            EXPECT_EQ(testi, QStringList{TestoBloccoNonSostituibile.arg(f.dest.chopped(1), NomeBlocco)});
            EXPECT_EQ(spia.operazioni, 0);
            EXPECT_EQ(istantanea(f.dest), primaCopie);
            EXPECT_EQ(istantanea(f.d.percorso()), primaDati);
        }
}
