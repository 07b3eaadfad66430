// The file layer: any spelling finds a file, short reads give zeros, rewrites are all or nothing.
#include "platform/core/filedati.h"
#include "platform/core/transazione.h"
#include "support/cartellatemp.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

TEST(FileDati, TrovaOgniGrafiaDelNome) {
    CartellaTemp d;
    d.scriviByte("CONTI.CON", "abc");
    FileDati f;
    for (const char *nome : {"Conti.con", "CONTI.CON", "CONTI.con", "conti.CON"}) {
        QByteArray b;
        EXPECT_EQ(f.leggi(d.file(nome), 1, 1, 3, b), 0);
        EXPECT_EQ(b, QByteArray("abc")) << nome;
    }
    EXPECT_EQ(QDir(d.percorso()).entryList(QDir::Files), QStringList{"CONTI.CON"}) << "no second file created";
    // A write under another spelling goes to the same file.
    EXPECT_EQ(f.scrivi(d.file("conti.con"), 1, 2, "X"), 0);
    EXPECT_EQ(d.leggiByte("CONTI.CON"), QByteArray("aXc"));
}

TEST(FileDati, LetturaOltreLaFineDaZeriECreaIlFileMancante) {
    CartellaTemp d;
    FileDati f;
    QByteArray b;
    EXPECT_EQ(f.leggi(d.file("nuovo.moc"), 4, 1, 2, b), 0);
    EXPECT_EQ(b, QByteArray(8, '\0'));
    EXPECT_TRUE(d.esiste("nuovo.moc"));
    EXPECT_EQ(d.lunghezza("nuovo.moc"), 0);

    d.scriviByte("corto", "12345");  // one record and a torn second one
    EXPECT_EQ(f.leggi(d.file("corto"), 4, 1, 3, b), 0);
    EXPECT_EQ(b, QByteArray("12345\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(f.leggi(d.file("corto"), 4, 2, 1, b), 0);
    EXPECT_EQ(b, QByteArray("5\0\0\0", 4));
}

TEST(FileDati, ErroriConIlNumeroDelProgramma) {
    CartellaTemp d;
    FileDati f;
    QByteArray b;
    EXPECT_EQ(f.leggi(d.file("manca/x.con"), 2, 1, 1, b), ErroreFile::PercorsoNonTrovato);
    EXPECT_EQ(b, QByteArray(2, '\0'));
    EXPECT_EQ(f.scrivi(d.file("manca/x.con"), 2, 1, "ab"), ErroreFile::PercorsoNonTrovato);
    EXPECT_EQ(f.leggiTutto(d.file("nessuno"), b), ErroreFile::FileNonTrovato);
    EXPECT_EQ(erroreDaErrno(ENOSPC), ErroreFile::DiscoPieno);
    EXPECT_EQ(erroreDaErrno(EIO), ErroreFile::IO);
    EXPECT_EQ(erroreDaErrno(ENOMEDIUM), ErroreFile::DiscoNonPronto);
    if (::geteuid() != 0) {  // root reads everything
        d.scriviByte("chiuso", "x");
        ::chmod(d.file("chiuso").toLocal8Bit(), 0);
        EXPECT_EQ(f.leggi(d.file("chiuso"), 1, 1, 1, b), ErroreFile::PermessoNegato);
    }
}

TEST(FileDati, RiscritturaTuttoONiente) {
    CartellaTemp d;
    d.scriviByte("Tipo.con", "vecchio");
    for (auto op : {FileDati::Operazione::Riscrivi, FileDati::Operazione::RiscriviRinomina}) {
        struct Guasto : FileDati {
            Operazione quale;
            int guasto(Operazione o, const QString &) override { return o == quale ? ErroreFile::DiscoPieno : 0; }
        } f;
        f.quale = op;
        EXPECT_EQ(f.riscrivi(d.file("TIPO.CON"), "nuovo contenuto"), ErroreFile::DiscoPieno);
        EXPECT_EQ(d.leggiByte("Tipo.con"), QByteArray("vecchio"));
        EXPECT_EQ(QDir(d.percorso()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tipo.con"})
            << "no temporary file left behind";
    }
    FileDati f;
    EXPECT_EQ(f.riscrivi(d.file("TIPO.CON"), "nuovo"), 0);
    EXPECT_EQ(d.leggiByte("Tipo.con"), QByteArray("nuovo"));
    EXPECT_EQ(QDir(d.percorso()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tipo.con"});
}

TEST(FileDati, CancellaSoloIlNomeEsatto) {
    CartellaTemp d;
    for (const char *n : {"AB.moc", "ab.MOC", "ABC.moc", "XAB.moc", "AB.mor"}) d.scriviByte(n, "x");
    FileDati f;
    auto cancella = [&](const char *nome) {
        Transazione t(f, d.percorso(), ogniNome);
        t.cancella(d.file(nome));
        return t.esegui();
    };
    const QStringList restano{"AB.mor", "ABC.moc", "XAB.moc"};
    EXPECT_EQ(cancella("Ab.Moc"), 0);
    EXPECT_EQ(QDir(d.percorso()).entryList(QDir::Files, QDir::Name), restano);
    EXPECT_EQ(cancella("AB.moc"), 0) << "a missing file is no error";
    EXPECT_EQ(cancella("*.mor"), 0);
    EXPECT_EQ(QDir(d.percorso()).entryList(QDir::Files, QDir::Name), restano) << "a pattern is a name, not a wildcard";
}

TEST(FileDati, IlNomeCreatoAltroveVieneTrovato) {
    // A file that appears after the folder was listed is still found under any spelling.
    CartellaTemp d;
    FileDati f;
    QByteArray b;
    f.leggi(d.file("Conti.con"), 1, 1, 1, b);
    d.scriviByte("RIP.RIP", "z");
    struct timespec t[2] = {{::time(nullptr) + 10, 0}, {::time(nullptr) + 10, 0}};
    ::utimensat(AT_FDCWD, d.percorso().toLocal8Bit(), t, 0);  // a later change of the folder
    EXPECT_EQ(f.risolvi(d.file("rip.rip")), d.file("RIP.RIP"));
}

// A file opened by the walk and read later on another thread: it reads the file that was opened,
// even after its name is taken by a link; a link in its place is refused at the opening, as a read
// refuses it; with nothing to read no file stays open.
TEST(FileDati, LetturaDifferitaLeggeIlFileAperto) {
    CartellaTemp d;
    d.scriviByte("C1.moc", "abcdef");
    d.scriviByte("altro", "zzzzzz");
    FileDati f;
    LetturaDifferita l;
    ASSERT_EQ(f.apriPerLeggere(d.file("c1.MOC"), 2, l), 0);
    ASSERT_EQ(::unlink(QFile::encodeName(d.file("C1.moc")).constData()), 0);
    ASSERT_EQ(::symlink("altro", QFile::encodeName(d.file("C1.moc")).constData()), 0);
    char letti[8];
    int esito = -1;
    std::thread([&] { esito = l.leggi(4, 1, 2, letti); }).join();
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(QByteArray(letti, 8), QByteArray("abcdef\0\0", 8));

    LetturaDifferita collegamento;
    EXPECT_EQ(f.apriPerLeggere(d.file("C1.moc"), 2, collegamento), ErroreFile::NonUnFile);
    EXPECT_EQ(collegamento.leggi(4, 1, 2, letti), 0);
    EXPECT_EQ(QByteArray(letti, 8), QByteArray(8, '\0'));

    LetturaDifferita vuota;
    EXPECT_EQ(f.apriPerLeggere(d.file("C2.moc"), 0, vuota), 0);
    EXPECT_TRUE(d.esiste("C2.moc")) << "created as a read would create it";
    EXPECT_EQ(vuota.leggi(4, 1, 0, letti), 0);
}

// One name, two files told apart only by case (a folder copied from elsewhere): every read takes
// the same one whatever the spelling, and no write goes to either; the refusal names both. A name
// with one file is written as before, and a deletion takes every spelling.
TEST(FileDati, UnNomeConDueFileSiLeggeSempreUgualeENonSiScrive) {
    CartellaTemp d;
    d.scriviByte("C1.moc", "minuscolo");
    d.scriviByte("C1.MOC", "MAIUSCOLO");
    d.scriviByte("C1.mor", QByteArray("\x01\x00", 2));
    FileDati f;
    const QStringList doppi{d.file("C1.MOC"), d.file("C1.moc")};
    for (const char *nome : {"C1.moc", "C1.MOC", "c1.Moc"}) {
        QByteArray b;
        EXPECT_EQ(f.leggi(d.file(nome), 9, 1, 1, b), 0);
        EXPECT_EQ(b, QByteArray("MAIUSCOLO")) << nome;
        EXPECT_EQ(f.risolvi(d.file(nome)), d.file("C1.MOC")) << nome;
        EXPECT_EQ(f.scrivi(d.file(nome), 1, 1, "X"), ErroreFile::NomiDoppi) << nome;
        EXPECT_EQ(f.riscrivi(d.file(nome), "X"), ErroreFile::NomiDoppi) << nome;
        EXPECT_EQ(f.nomiDoppi(d.percorso()), doppi);
    }
    const auto prima = fotografia(d.percorso());
    for (const char *nome : {"C1.moc", "C1.MOC"}) {
        Transazione scrive(f, d.percorso(), ogniNome);
        scrive.scrivi(d.file("C1.MOR"), 2, 1, QByteArray("\x02\x00", 2));
        scrive.scrivi(d.file(nome), 1, 1, "X");
        EXPECT_EQ(scrive.esegui(), ErroreFile::NomiDoppi) << nome;
        Transazione controlla(f, d.percorso(), ogniNome);
        controlla.scrivi(d.file("C1.MOR"), 2, 1, QByteArray("\x02\x00", 2));
        controlla.controlla(d.file(nome));
        EXPECT_EQ(controlla.esegui(), ErroreFile::NomiDoppi) << nome;
        EXPECT_EQ(fotografia(d.percorso()), prima) << "nothing written, no journal left";
    }
    Transazione t(f, d.percorso(), ogniNome);
    t.scrivi(d.file("C1.MOR"), 2, 1, QByteArray("\x02\x00", 2));
    t.cancella(d.file("c1.moc"));
    EXPECT_EQ(t.esegui(), 0);
    EXPECT_EQ(QDir(d.percorso()).entryList(QDir::Files | QDir::Hidden), QStringList{"C1.mor"});
    EXPECT_EQ(d.leggiByte("C1.mor"), QByteArray("\x02\x00", 2));
}
