// The data folder's lock: one holder at a time, by any path to the folder; released on
// demand or when its holder goes; nothing but a regular file in the folder is ever used.
#include "platform/core/blocco.h"
#include "support/cartellatemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <gtest/gtest.h>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

using Esito = BloccoCartella::Esito;

// Whether some other holder could take the folder now.
bool libera(const QString &cartella) {
    BloccoCartella altro;
    return altro.prendi(cartella) == Esito::Preso;
}

// What sits at an exact path, without following a link.
mode_t tipoDi(const QString &percorso) {
    struct stat st {};
    return ::lstat(QFile::encodeName(percorso).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

}  // namespace

TEST(BloccoCartella, UnSoloDetentoreAllaVoltaPerOgniVia) {
    CartellaTemp d;
    BloccoCartella primo;
    ASSERT_EQ(primo.prendi(d.percorso()), Esito::Preso);
    EXPECT_TRUE(primo.preso());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(d.file(NomeBlocco)).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & ~mode_t(0644) & 07777, 0u) << "no more than rw-r--r--";

    // The same folder by its path without the separator, and through a link to it.
    CartellaTemp altrove;
    const QString collegamento = altrove.file("dati");
    ASSERT_TRUE(QFile::link(d.percorso().chopped(1), collegamento));
    for (const QString &via : {d.percorso(), d.percorso().chopped(1), collegamento + "/"}) {
        BloccoCartella secondo;
        EXPECT_EQ(secondo.prendi(via), Esito::InUso) << via.toStdString();
        EXPECT_FALSE(secondo.preso());
    }
    // Its own holder reaching it again, by another path, keeps it.
    EXPECT_EQ(primo.prendi(collegamento), Esito::Preso);
    EXPECT_FALSE(libera(d.percorso()));

    // A program started meanwhile does not inherit it.
    QProcess figlio;
    figlio.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(figlio.waitForStarted());
    primo.rilascia();
    EXPECT_FALSE(primo.preso());
    EXPECT_TRUE(libera(d.percorso())) << "released while the other program still runs";
    figlio.kill();
    figlio.waitForFinished();
    EXPECT_TRUE(d.esiste(NomeBlocco)) << "the file stays: another copy may be opening it";
    {
        BloccoCartella terzo;
        EXPECT_EQ(terzo.prendi(d.percorso()), Esito::Preso);
        EXPECT_FALSE(libera(d.percorso()));
    }
    EXPECT_TRUE(libera(d.percorso())) << "a holder that goes away releases it";
}

TEST(BloccoCartella, IlCambioPrendeLaNuovaPrimaDiLasciareLaVecchia) {
    CartellaTemp vecchia, occupata, nuova;
    BloccoCartella io, altro;
    ASSERT_EQ(io.prendi(vecchia.percorso()), Esito::Preso);
    ASSERT_EQ(altro.prendi(occupata.percorso()), Esito::Preso);

    // Refused, or impossible: the folder held before stays held.
    EXPECT_EQ(io.prendi(occupata.percorso()), Esito::InUso);
    EXPECT_EQ(io.prendi(vecchia.file("manca/")), Esito::Impossibile);
    EXPECT_FALSE(libera(vecchia.percorso()));

    EXPECT_EQ(io.prendi(nuova.percorso()), Esito::Preso);
    EXPECT_FALSE(libera(nuova.percorso()));
    EXPECT_TRUE(libera(vecchia.percorso())) << "the old folder is let go once the new one is held";
}

TEST(BloccoCartella, CartellaMancanteONonScrivibile) {
    CartellaTemp d;
    BloccoCartella b;
    EXPECT_EQ(b.prendi(d.file("manca/")), Esito::Impossibile);
    EXPECT_FALSE(QFileInfo::exists(d.file("manca"))) << "the folder is not made here";
    d.scriviByte("file", "x");
    EXPECT_EQ(b.prendi(d.file("file/")), Esito::Impossibile);
    if (::geteuid() != 0) {  // the superuser writes in any folder
        const QString sola = d.file("sola/");
        ASSERT_TRUE(QDir().mkpath(sola));
        ASSERT_EQ(::chmod(QFile::encodeName(sola).constData(), 0555), 0);
        EXPECT_EQ(b.prendi(sola), Esito::Impossibile);
        EXPECT_FALSE(QFileInfo::exists(sola + NomeBlocco));
        // No copy can write there: a link in the lock file's place is left, and so is the folder.
        (void)::chmod(QFile::encodeName(sola).constData(), 0755);
        ASSERT_TRUE(QFile::link("/dev/null", sola + NomeBlocco));
        ASSERT_EQ(::chmod(QFile::encodeName(sola).constData(), 0555), 0);
        EXPECT_EQ(b.prendi(sola), Esito::Impossibile);
        EXPECT_EQ(tipoDi(sola + NomeBlocco), mode_t(S_IFLNK));
        (void)::chmod(QFile::encodeName(sola).constData(), 0755);
    }
    EXPECT_FALSE(b.preso());
}

// Anything but a file or a folder in the lock file's place is replaced by a file of its own,
// without following it: the folder is locked, and nothing outside changes or is locked. A folder
// there cannot be replaced: the lock is refused as such, never taken nor left off unsaid.
TEST(BloccoCartella, AlPostoDelFileUnFileRegolareOUnRifiuto) {
    struct Caso {
        const char *nome;
        std::function<void(const QString &posto, const QString &fuori)> pianta;
        Esito esito;
    };
    const std::vector<Caso> casi{
        {"link to a file outside", [](const QString &p, const QString &f) { QFile::link(f + "bersaglio", p); },
         Esito::Preso},
        {"link to nothing outside", [](const QString &p, const QString &f) { QFile::link(f + "nuovo", p); },
         Esito::Preso},
        {"link to the folder outside", [](const QString &p, const QString &f) { QFile::link(f, p); }, Esito::Preso},
        {"link to /dev/null", [](const QString &p, const QString &) { QFile::link("/dev/null", p); }, Esito::Preso},
        {"link to itself", [](const QString &p, const QString &) { QFile::link(p, p); }, Esito::Preso},
        {"pipe", [](const QString &p, const QString &) { ::mkfifo(QFile::encodeName(p).constData(), 0644); },
         Esito::Preso},
        {"socket", [](const QString &p, const QString &) { ::mknod(QFile::encodeName(p).constData(), S_IFSOCK | 0644, 0); },
         Esito::Preso},
        {"folder", [](const QString &p, const QString &) { QDir().mkpath(p + "/dentro"); }, Esito::Ostruito},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemp d, fuori, prima;
        fuori.scriviByte("bersaglio", "contenuto");
        const QString posto = d.file(NomeBlocco);
        c.pianta(posto, fuori.percorso());
        const mode_t tipo = tipoDi(posto);
        ASSERT_NE(tipo, 0u);
        const auto foto = fotografia(fuori.percorso());

        BloccoCartella b;
        ASSERT_EQ(b.prendi(prima.percorso()), Esito::Preso);
        EXPECT_EQ(b.prendi(d.percorso()), c.esito);
        if (c.esito == Esito::Preso) {
            EXPECT_EQ(tipoDi(posto), mode_t(S_IFREG));
            EXPECT_FALSE(libera(d.percorso()));
            EXPECT_TRUE(libera(prima.percorso()));
        } else {
            EXPECT_EQ(tipoDi(posto), tipo) << "what cannot be replaced is left as it is";
            EXPECT_TRUE(QFileInfo::exists(posto + "/dentro"));
            EXPECT_FALSE(libera(prima.percorso())) << "the folder held before stays held";
            BloccoCartella altro;
            EXPECT_EQ(altro.prendi(d.percorso()), Esito::Ostruito) << "nor can another holder take it";
        }
        EXPECT_EQ(fotografia(fuori.percorso()), foto);
        EXPECT_EQ(QDir(fuori.percorso()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"bersaglio"});
        // Nothing outside was locked either.
        const int fd = ::open(QFile::encodeName(fuori.file("bersaglio")).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
    }
}

// Several copies finding a link in the lock file's place at once: each may replace it, but one
// alone ends up holding the lock, on the file that stands in the folder.
TEST(BloccoCartella, InGaraSulLinkUnoSoloLoPrende) {
    constexpr int Copie = 8;
    for (int giro = 0; giro < 300; ++giro) {
        CartellaTemp d;
        ASSERT_TRUE(QFile::link("/dev/null", d.file(NomeBlocco)));
        std::vector<std::unique_ptr<BloccoCartella>> blocchi;
        for (int i = 0; i < Copie; ++i) blocchi.push_back(std::make_unique<BloccoCartella>());
        std::vector<Esito> esiti(Copie);
        std::atomic<int> pronti{0};
        std::vector<std::thread> fili;
        for (int i = 0; i < Copie; ++i)
            fili.emplace_back([&, i] {
                ++pronti;
                while (pronti < Copie) std::this_thread::yield();
                esiti[size_t(i)] = blocchi[size_t(i)]->prendi(d.percorso());
            });
        for (std::thread &f : fili) f.join();
        ASSERT_EQ(std::count(esiti.begin(), esiti.end(), Esito::Preso), 1) << "giro " << giro;
        EXPECT_EQ(std::count(esiti.begin(), esiti.end(), Esito::InUso), Copie - 1);
        EXPECT_EQ(tipoDi(d.file(NomeBlocco)), mode_t(S_IFREG));
        EXPECT_FALSE(libera(d.percorso()));
    }
}

// Holders that each remove the lock file as they let go, and others opening it meanwhile: one
// that opened the file just removed and locks it must not count as a holder beside the one that
// made the next file.
TEST(BloccoCartella, ChiLoTogliePassandoloNonLasciaDueDetentori) {
    CartellaTemp d;
    constexpr int Copie = 6;
    std::atomic<int> detentori{0}, presi{0}, doppi{0};
    std::vector<std::thread> fili;
    for (int i = 0; i < Copie; ++i)
        fili.emplace_back([&] {
            for (int volta = 0; volta < 400; ++volta) {
                BloccoCartella b;
                if (b.prendi(d.percorso()) != Esito::Preso) continue;
                ++presi;
                if (++detentori > 1) ++doppi;
                std::this_thread::yield();
                --detentori;
                b.rilasciaTogliendo();
            }
        });
    for (std::thread &f : fili) f.join();
    EXPECT_EQ(doppi.load(), 0);
    EXPECT_GT(presi.load(), 0);
}

// A folder that is not this copy's own is left as found: its lock file goes with the lock.
TEST(BloccoCartella, RilasciataTogliendoNonLasciaNulla) {
    CartellaTemp d;
    BloccoCartella b;
    ASSERT_EQ(b.prendi(d.percorso()), Esito::Preso);
    ASSERT_TRUE(d.esiste(NomeBlocco));
    b.rilasciaTogliendo();
    EXPECT_FALSE(b.preso());
    EXPECT_FALSE(d.esiste(NomeBlocco));
    EXPECT_TRUE(libera(d.percorso()));
    // Refused, it removes nothing: the file is the other holder's.
    BloccoCartella altro, io;
    ASSERT_EQ(altro.prendi(d.percorso()), Esito::Preso);
    EXPECT_EQ(io.prendi(d.percorso()), Esito::InUso);
    io.rilasciaTogliendo();
    EXPECT_TRUE(d.esiste(NomeBlocco));
    EXPECT_FALSE(libera(d.percorso()));
}

// A data folder whose lock could not be made at the start is read unlocked; its first change takes
// the lock, and is refused while another holder has it or while it still cannot be made.
TEST(CustodeCartella, IlPrimoCambioPrendeIlBloccoORifiuta) {
    CartellaTemp d, altra;
    d.scriviByte("A.moc", "movimenti");
    CustodeCartella custode;
    {
        CartellaNonScrivibile chiusa(d.percorso());
        if (!chiusa.preso) GTEST_SKIP() << "no way to make a folder that may not be written here";
        EXPECT_EQ(custode.prendi(d.percorso()), Esito::Impossibile);
        EXPECT_FALSE(custode.preso());
        EXPECT_EQ(custode.permetti(d.percorso()), ErroreFile::PermessoNegato) << "the usual words for the folder";
        EXPECT_EQ(custode.permetti(d.percorso().chopped(1)), ErroreFile::PermessoNegato) << "by another spelling";
        EXPECT_EQ(custode.permetti(altra.percorso()), 0) << "another folder is not its concern";
    }
    // Writable again; another copy took the lock meanwhile.
    BloccoCartella altro;
    ASSERT_EQ(altro.prendi(d.percorso()), Esito::Preso);
    EXPECT_EQ(custode.permetti(d.percorso()), ErroreFile::CartellaInUso);
    EXPECT_FALSE(custode.preso());
    altro.rilascia();
    // A file made empty by a read reads as a missing one: no change.
    d.scriviByte("B.mor", "");
    EXPECT_EQ(custode.permetti(d.percorso()), 0);
    EXPECT_TRUE(custode.preso());
    EXPECT_FALSE(libera(d.percorso()));
    // Held now, a copy like any other.
    d.scriviByte("A.moc", "cambiati da sé");
    EXPECT_EQ(custode.permetti(d.percorso()), 0);
}

// Files that another copy changed while this one read unlocked: its memory is stale, so every
// change is refused for the rest of the run and the lock is let go for the others.
TEST(CustodeCartella, FileCambiatiSottoDiLuiRifiutanoOgniCambio) {
    struct Caso {
        const char *nome;
        std::function<void(CartellaTemp &)> cambia;
    };
    const std::vector<Caso> casi{
        {"a record rewritten in place", [](CartellaTemp &d) {
             QFile f(d.file("A.moc"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("M");
         }},
        {"a file replaced", [](CartellaTemp &d) { d.scriviByte("A.moc", "movimentX"); }},
        {"a new file", [](CartellaTemp &d) { d.scriviByte("B.moc", "altri"); }},
        {"a file removed", [](CartellaTemp &d) { QFile::remove(d.file("A.mor")); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemp d;
        d.scriviByte("A.moc", "movimenti");
        d.scriviByte("A.mor", "\x01");
        CustodeCartella custode;
        {
            CartellaNonScrivibile chiusa(d.percorso());
            if (!chiusa.preso) GTEST_SKIP() << "no way to make a folder that may not be written here";
            ASSERT_EQ(custode.prendi(d.percorso()), Esito::Impossibile);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the clock's step
        c.cambia(d);
        EXPECT_EQ(custode.permetti(d.percorso()), ErroreFile::CartellaCambiata);
        EXPECT_TRUE(libera(d.percorso())) << "the lock is let go again";
        EXPECT_EQ(custode.permetti(d.percorso()), ErroreFile::CartellaCambiata);
        // A new start, or a change of folder, reads it afresh.
        EXPECT_EQ(custode.prendi(d.percorso()), Esito::Preso);
        EXPECT_EQ(custode.permetti(d.percorso()), 0);
    }
}
