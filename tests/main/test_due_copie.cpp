// Two copies of the program on one data folder, as separate processes: the second says so and
// ends having written nothing; once the first has ended, however it ended, a new start works.
#include "archives/errorifile.h"
#include "main/programma.h"
#include "maintenance/copie.h"
#include "platform/core/blocco.h"
#include "platform/core/cartellaprogramma.h"
#include "platform/core/transazione.h"
#include "support/bloccopiantato.h"
#include "support/contofixture.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

constexpr int Attesa = 60000;  // ms; the sanitizer build starts slowly

// Every entry under a folder, links not followed: path, kind, size, modification time, bytes.
QStringList elencoCompleto(const QString &radice) {
    QStringList r;
    QDirIterator it(radice, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0) continue;
        QString riga = QStringLiteral("%1 %2 %3 %4.%5")
                           .arg(p.mid(radice.size()))
                           .arg(st.st_mode, 0, 8)
                           .arg(qint64(st.st_size))
                           .arg(qint64(st.st_mtim.tv_sec))
                           .arg(qint64(st.st_mtim.tv_nsec));
        if (S_ISREG(st.st_mode) && st.st_size < (1 << 20))
            riga += QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(CartellaTemp::leggi(p),
                                                                                     QCryptographicHash::Sha256)
                                                               .toHex());
        r << riga;
    }
    r.sort();
    return r;
}

// A copy of the program (the test copy, or the real one) on a program folder.
struct Copia {
    QProcess p;
    QByteArray uscita;

    explicit Copia(const QString &programma, const QString &eseguibile = QStringLiteral(CORVALDA_COPIA)) {
        p.setProgram(eseguibile);
        if (eseguibile == QStringLiteral(CORVALDA_COPIA)) p.setArguments({programma});
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
    }
    ~Copia() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(Attesa);
        }
    }
    // Waits for the end of its start-up; false when it ended instead.
    bool avviata() {
        const QDeadlineTimer fine(Attesa);
        while (!uscita.contains("avviato\n")) {
            if (p.state() == QProcess::NotRunning || fine.hasExpired()) return false;
            p.waitForReadyRead(200);
            uscita += p.readAllStandardOutput();
        }
        return true;
    }
    // Waits for its end; the exit code, or -1 when it did not end normally.
    int fine() {
        p.closeWriteChannel();
        if (!p.waitForFinished(Attesa)) return -1;
        uscita += p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Sends a command and waits for its answer: what follows "esito ", or "" when none came.
    QByteArray comando(const QByteArray &riga) {
        const qsizetype prima = uscita.count("esito ");
        p.write(riga + '\n');
        p.waitForBytesWritten(Attesa);
        const QDeadlineTimer fine(Attesa);
        while (uscita.count("esito ") == prima) {
            if (p.state() == QProcess::NotRunning || fine.hasExpired()) return {};
            p.waitForReadyRead(200);
            uscita += p.readAllStandardOutput();
        }
        const qsizetype i = uscita.lastIndexOf("esito ") + 6;
        return uscita.mid(i, uscita.indexOf('\n', i) - i);
    }
    QStringList boxes() const {
        QStringList r;
        for (const QByteArray &riga : uscita.split('\n'))
            if (riga.startsWith("box ")) r << QString::fromUtf8(QByteArray::fromPercentEncoding(riga.mid(4)));
        return r;
    }
};

// Whether another holder has the folder's lock.
bool occupata(const QString &cartella) {
    BloccoCartella prova;
    return prova.prendi(cartella) == BloccoCartella::Esito::InUso;
}

// The second copy, started while the folder is held: refused with the message, nothing written.
void secondaRifiutata(const QString &programma) {
    const QString dati = programma + "dati/";
    const QStringList prima = elencoCompleto(programma);
    Copia seconda(programma);
    EXPECT_EQ(seconda.fine(), 1);
    EXPECT_EQ(seconda.boxes(), QStringList{TestoCartellaInUso.arg(dati.chopped(1))});
    EXPECT_FALSE(seconda.uscita.contains("avviato"));
    EXPECT_EQ(elencoCompleto(programma), prima);
}

// A data folder made with one account A, named `nome`, of one movement.
void unConto(const QString &dati, const char *nome) {
    ASSERT_TRUE(QDir().mkpath(dati));
    CartellaTemp::scrivi(dati + "CONTI.CON", codifica(conto(1, "A", nome)));
    CartellaTemp::scrivi(dati + "RecConti.CON", QByteArray("\x01\x00", 2));
    CartellaTemp::scrivi(dati + "A.moc", codifica(movimento(1, {"01/03/2024", "1", 5, "A"})));
    CartellaTemp::scrivi(dati + "A.MOR", QByteArray("\x01\x00", 2));
}

}  // namespace

TEST(DueCopie, LaSecondaSiFermaSenzaScrivereELaCartellaTornaLibera) {
    CartellaTemp programma;
    const QString dati = programma.percorso() + "dati/";
    Copia prima(programma.percorso());
    ASSERT_TRUE(prima.avviata());
    EXPECT_TRUE(prima.boxes().isEmpty());
    // What a second start-up would change if it went on: an interrupted update to put back,
    // a temporary file to clear.
    CartellaTemp::scrivi(dati + NomeGiornale, "non un giornale");
    const QString temporaneo = dati + ".CONTI.CON" + SuffissoTemporaneo;
    CartellaTemp::scrivi(temporaneo, "resto");

    secondaRifiutata(programma.percorso());

    ASSERT_EQ(prima.fine(), 0);
    Copia terza(programma.percorso());
    ASSERT_TRUE(terza.avviata());
    // It took the folder, and only then put it in order.
    EXPECT_TRUE(occupata(dati));
    EXPECT_FALSE(QFile::exists(dati + NomeGiornale));
    EXPECT_TRUE(QFile::exists(dati + NomeGiornale + ".danneggiato"));
    EXPECT_FALSE(QFile::exists(temporaneo));
    EXPECT_EQ(terza.fine(), 0);
    EXPECT_FALSE(occupata(dati));
}

// What stands in the lock file's place of the data folder, with two copies started on it: the
// second never runs beside the first. A link or a pipe is replaced by the lock file, nothing it
// pointed to touched, and the second is refused as for a plain lock; a folder there, which
// cannot be replaced, stops both with one message and nothing written.
TEST(DueCopie, QualunqueCosaStiaAlPostoDelBloccoLaSecondaNonParte) {
    for (const AlPostoDelBlocco &c : casiAlPostoDelBlocco()) {
        SCOPED_TRACE(c.nome);
        CartellaTemp programma, fuori;
        fuori.scriviByte("bersaglio", "contenuto");
        const QString dati = programma.percorso() + "dati/";
        ASSERT_TRUE(QDir().mkpath(dati));
        c.pianta(dati + NomeBlocco, fuori.percorso());
        const QStringList fuoriPrima = elencoCompleto(fuori.percorso());
        if (c.sostituibile) {
            Copia prima(programma.percorso());
            ASSERT_TRUE(prima.avviata());
            EXPECT_TRUE(prima.boxes().isEmpty());
            EXPECT_TRUE(occupata(dati));
            secondaRifiutata(programma.percorso());
            EXPECT_EQ(prima.fine(), 0);
        } else {
            const QStringList prima = elencoCompleto(programma.percorso());
            const QString testo = TestoBloccoNonSostituibile.arg(dati.chopped(1), NomeBlocco);
            for (int volta = 0; volta < 2; ++volta) {
                Copia copia(programma.percorso());
                EXPECT_EQ(copia.fine(), 1);
                EXPECT_EQ(copia.boxes(), QStringList{testo});
                EXPECT_FALSE(copia.uscita.contains("avviato"));
            }
            EXPECT_EQ(elencoCompleto(programma.percorso()), prima);
        }
        EXPECT_EQ(elencoCompleto(fuori.percorso()), fuoriPrima);
    }
}

// A backup into, or a restore from, the data folder of a running copy: refused with one message
// naming the folder, before its journal is put back or anything there is written or removed.
TEST(DueCopie, CopieNellaCartellaDiUnAltraCopiaRifiutate) {
    CartellaTemp programma;
    const QString dati = programma.percorso() + "dati/";
    unConto(dati, "Altrui");
    Copia altra(programma.percorso());
    ASSERT_TRUE(altra.avviata());
    // An update of the running copy in flight, and a rewrite of it under way.
    CartellaTemp::scrivi(dati + NomeGiornale, giornalePiantato({{"A.moc", true, 0, 0, {}}}));
    CartellaTemp::scrivi(dati + ".A.MOR.x1Y2z3" + SuffissoTemporaneo, "in corso");
    const QStringList primaAltra = elencoCompleto(programma.percorso());

    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        ContoFixture f;
        f.codice = QStringLiteral("A");
        f.d.scriviRecords("Conti.con", std::vector<DatiConto>{conto(1, "A", "Mio")});
        f.d.scriviConteggio("RecConti.con", 1);
        f.m.CaricaTabellaConti();
        f.movimenti({{"02/03/2024", "1", 9, "D"}, {"03/03/2024", "1", 4, "A"}});
        f.aperto();
        const QStringList primaMia = elencoCompleto(f.d.percorso());
        f.dialoghi.rispondi(Risposta::Ok);
        EXPECT_FALSE(EseguiCopie(f.m, modo == 1 ? ModoCopie::Ripristino : ModoCopie::Backup, dati, false));
        QStringList testi;
        for (const auto &b : f.dialoghi.boxes) testi << b.testo;
        EXPECT_EQ(testi, QStringList{TestoCartellaCopieInUso.arg(dati.chopped(1))});
        EXPECT_EQ(elencoCompleto(programma.percorso()), primaAltra);
        EXPECT_EQ(elencoCompleto(f.d.percorso()), primaMia);
    }
    EXPECT_TRUE(occupata(dati));
    EXPECT_EQ(altra.fine(), 0);
}

// Two copies started on a data folder where no lock could be made: both read it. Once it can be
// written, the first change takes the lock and is made; the other copy's change is refused while
// the first runs, and after it too, since the files it read have changed: no movement is lost.
TEST(DueCopie, SenzaBloccoAllAvvioUnaSolaScriveELAltraNonSovrascrive) {
    CartellaTemp programma;
    const QString dati = programma.percorso() + "dati/";
    unConto(dati, "Conto");
    auto chiusa = std::make_unique<CartellaNonScrivibile>(dati);
    if (!chiusa->preso) GTEST_SKIP() << "no way to make a folder that may not be written here";
    Copia prima(programma.percorso()), seconda(programma.percorso());
    ASSERT_TRUE(prima.avviata());
    ASSERT_TRUE(seconda.avviata());
    EXPECT_TRUE(prima.boxes().isEmpty());
    EXPECT_TRUE(seconda.boxes().isEmpty());
    chiusa.reset();
    auto movimenti = [&] { return conteggioDi(CartellaTemp::leggi(dati + "A.MOR")); };
    const QString nome = dati.chopped(1);
    const QString nonSalvato = QStringLiteral("il movimento non è stato salvato.");

    EXPECT_EQ(prima.comando("aggiungi A"), "1");
    EXPECT_TRUE(occupata(dati));
    EXPECT_EQ(seconda.comando("aggiungi A"), "0");
    EXPECT_EQ(seconda.boxes().value(seconda.boxes().size() - 1),
              TestoErroreScrittura(ErroreFile::CartellaInUso, nonSalvato) + "\n\n" + TestoCartellaInUso.arg(nome));
    EXPECT_EQ(movimenti(), 2);

    ASSERT_EQ(prima.fine(), 0);
    EXPECT_EQ(seconda.comando("aggiungi A"), "0");
    EXPECT_EQ(seconda.boxes().value(seconda.boxes().size() - 1),
              TestoErroreScrittura(ErroreFile::CartellaCambiata, nonSalvato) + "\n\n" +
                  TestoCartellaCambiata.arg(nome));
    EXPECT_EQ(movimenti(), 2);
    EXPECT_EQ(CartellaTemp::leggi(dati + "A.moc").size(), 2 * DatiMovimento::Lunghezza);
    EXPECT_FALSE(occupata(dati)) << "the copy left behind does not keep the folder from the others";

    Copia terza(programma.percorso());
    ASSERT_TRUE(terza.avviata());
    EXPECT_EQ(terza.comando("aggiungi A"), "1");
    EXPECT_EQ(movimenti(), 3);
    EXPECT_EQ(terza.fine(), 0);
    EXPECT_EQ(seconda.fine(), 0);
}

// A program folder whose name is not text (UTF-8) cannot be reached through the program's paths:
// the start says which folder and what is wrong, and reads and writes nothing, there or elsewhere.
TEST(DueCopie, UnaCartellaDelProgrammaIlCuiNomeNonETestoLoDice) {
    EXPECT_EQ(TestoCartellaNonLeggibile("/tmp/caffè"), QString());
    CartellaTemp radice;
    const QByteArray programma = QFile::encodeName(radice.percorso()) + "caff\xe8 \xff\xfe";
    ASSERT_EQ(::mkdir(programma.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((programma + "/dati").constData(), 0755), 0);
    const int fd = ::open((programma + "/dati/CONTI.CON").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray conti = codifica(conto(1, "A", "Conto"));
    ASSERT_EQ(::write(fd, conti.constData(), size_t(conti.size())), conti.size());
    ::close(fd);
    const QString testo = TestoCartellaNonLeggibile(programma);
    EXPECT_TRUE(testo.startsWith("Il nome della cartella del programma \"" + radice.percorso() + "caff\\xE8 \\xFF\\xFE\"")) << testo.toStdString();
    const QStringList prima = elencoCompleto(radice.percorso());

    Copia copia(QString::fromLatin1(programma.toPercentEncoding("/")));
    EXPECT_EQ(copia.fine(), 1);
    EXPECT_EQ(copia.boxes(), QStringList{testo});
    EXPECT_EQ(elencoCompleto(radice.percorso()), prima);
}

#ifdef CORVALDA_PROGRAMMA
TEST(DueCopie, IlProgrammaTieneLaCartellaFinoAllaSuaFineAncheBrusca) {
    // The program takes `dati` beside its executable: it runs from a folder of its own.
    CartellaTemp programma;
    const QString eseguibile = programma.file("corvalda");
    if (::link(CORVALDA_PROGRAMMA, QFile::encodeName(eseguibile).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVALDA_PROGRAMMA), eseguibile));
    }
    const QString dati = programma.percorso() + "dati/";
    Copia prima(programma.percorso(), eseguibile);
    // Its start-up is over once the files of a new folder are there. Probing the lock earlier
    // could take it from under the starting program.
    const QDeadlineTimer limite(Attesa);
    while (QDir(dati).entryList(QDir::Files).size() < 7 && !limite.hasExpired() &&
           prima.p.state() != QProcess::NotRunning)
        QThread::msleep(50);
    ASSERT_EQ(QDir(dati).entryList(QDir::Files).size(), 7);
    ASSERT_TRUE(occupata(dati));

    secondaRifiutata(programma.percorso());

    // Killed, it leaves no lock behind.
    prima.p.kill();
    ASSERT_TRUE(prima.p.waitForFinished(Attesa));
    Copia terza(programma.percorso());
    ASSERT_TRUE(terza.avviata());
    EXPECT_TRUE(terza.boxes().isEmpty());
    EXPECT_EQ(terza.fine(), 0);
}
#endif
