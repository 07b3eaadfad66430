// Updates of several files made whole or not at all: failures, stops, journals left behind.
#include "platform/core/transazione.h"
#include "support/cartellatemp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// A folder with a file written in place, one created, one rewritten and one deleted
// under two spellings.
void prepara(const CartellaTemp &d) {
    d.scriviByte("a.moc", "0123456789");
    d.scriviByte("c.con", "vecchio contenuto");
    d.scriviByte("d.moc", "primo");
    d.scriviByte("D.MOC", "secondo");
    d.scriviByte("estraneo.txt", "non toccare");
}

int aggiorna(FileDati &f, const CartellaTemp &d) {
    Transazione t(f, d.percorso(), ogniNome);
    t.scrivi(d.file("A.MOC"), 2, 3, "xyzw");   // bytes 4-7, in place
    t.scrivi(d.file("a.moc"), 2, 7, "!!");     // past the end: the file grows
    t.scrivi(d.file("b.mor"), 2, 1, QByteArray("\x05\x00", 2));
    t.riscrivi(d.file("C.CON"), "nuovo");
    t.cancella(d.file("d.moc"));
    return t.esegui();
}

struct Stati {
    std::map<QString, QByteArray> prima, dopo;
    int operazioni = 0;
};

Stati stati() {
    CartellaTemp d;
    prepara(d);
    Stati s;
    s.prima = fotografia(d.percorso());
    FileDatiGuasto f;
    EXPECT_EQ(aggiorna(f, d), 0);
    s.operazioni = f.operazioni;
    s.dopo = fotografia(d.percorso());
    return s;
}

}  // namespace

TEST(Transazione, ScriveTuttoInsieme) {
    const Stati s = stati();
    EXPECT_EQ(s.dopo.at("a.moc"), QByteArray("0123xyzw89\0\0!!", 14));
    EXPECT_EQ(s.dopo.at("b.mor"), QByteArray("\x05\x00", 2));
    EXPECT_EQ(s.dopo.at("c.con"), "nuovo");
    EXPECT_FALSE(s.dopo.count("d.moc") || s.dopo.count("D.MOC"));
    EXPECT_EQ(s.dopo.at("estraneo.txt"), "non toccare");
    EXPECT_FALSE(s.dopo.count(NomeGiornale)) << "the journal goes when the update is done";
    EXPECT_EQ(s.dopo.size(), 4u) << "no temporary file stays";
}

TEST(Transazione, UnGuastoRimetteTuttoComePrima) {
    // Each operation fails in turn; the files are as before (or, past the last write, as after),
    // and no journal stays when putting back worked.
    const Stati s = stati();
    for (int k = 1; k <= s.operazioni; ++k) {
        CartellaTemp d;
        prepara(d);
        FileDatiGuasto f;
        f.falliscoAl = k;
        const int e = aggiorna(f, d);
        const auto ora = fotografia(d.percorso());
        if (e)
            EXPECT_EQ(ora, s.prima) << "failure at operation " << k;
        else
            EXPECT_EQ(ora, s.dopo) << "failure at operation " << k;
    }
}

TEST(Transazione, ArrestoEDoppioGuastoSiRecuperanoAllAvvio) {
    // A stop after each operation, and a failure followed by a failure of its undo: the journal
    // left behind puts the folder back at the next start.
    const Stati s = stati();
    int provati = 0;
    for (int k = 1; k <= s.operazioni + 1; ++k) {
        for (int j = k; j <= k + 10; ++j) {
            CartellaTemp d;
            prepara(d);
            FileDatiGuasto f;
            if (j == k)
                f.arrestoDa = k;
            else
                f.falliscoAl = k, f.falliscoAnche = {j};
            (void)aggiorna(f, d);
            FileDati nuovo;
            ASSERT_EQ(RecuperaGiornale(nuovo, d.percorso(), ogniNome), 0) << k << "/" << j;
            PulisciTemporanei(nuovo, d.percorso());
            const auto ora = fotografia(d.percorso());
            EXPECT_TRUE(ora == s.prima || ora == s.dopo) << "stop or double failure at " << k << "/" << j;
            ++provati;
        }
    }
    EXPECT_GT(provati, 100);
}

TEST(Transazione, UnAggiornamentoLasciatoAMetaSiRimetteAlProssimo) {
    const Stati s = stati();
    CartellaTemp d;
    prepara(d);
    FileDatiGuasto f;
    f.falliscoAl = 9;  // a write fails...
    f.falliscoAnche = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};  // ...and so does putting back
    ASSERT_NE(aggiorna(f, d), 0);
    ASSERT_TRUE(d.esiste(NomeGiornale));
    f.sano();
    Transazione t(f, d.percorso(), ogniNome);
    t.scrivi(d.file("estraneo.txt"), 1, 1, "N");
    ASSERT_EQ(t.esegui(), 0);
    auto attesa = s.prima;
    attesa["estraneo.txt"] = "Non toccare";
    EXPECT_EQ(fotografia(d.percorso()), attesa);
}

TEST(Transazione, UnaCartellaAlPostoDelFileNonVieneToccata) {
    CartellaTemp d;
    prepara(d);
    QDir(d.percorso()).mkdir("b.mor");
    const auto prima = fotografia(d.percorso());
    FileDati f;
    EXPECT_EQ(aggiorna(f, d), ErroreFile::AccessoNegato);
    EXPECT_EQ(fotografia(d.percorso()), prima);
    EXPECT_TRUE(QFileInfo(d.file("b.mor")).isDir());
}

TEST(Transazione, GiornaliDanneggiatiOOstiliNonToccanoNulla) {
    // A journal this program did not write whole (or one naming files elsewhere) is put aside.
    CartellaTemp fuori;
    fuori.scriviByte("vittima", "intatta");
    CartellaTemp d;
    prepara(d);
    // A well-formed journal of another folder's file, built by running a real update there.
    CartellaTemp altra;
    altra.scriviByte("x", "vecchio");
    {
        FileDatiGuasto f;
        f.arrestoDa = 7;  // stop after the journal is written
        Transazione t(f, altra.percorso(), ogniNome);
        t.riscrivi(altra.file("x"), "nuovo");
        (void)t.esegui();
    }
    QByteArray buono = altra.leggiByte(NomeGiornale);
    ASSERT_FALSE(buono.isEmpty());
    const QString ostile = "../" + QFileInfo(fuori.percorso().chopped(1)).fileName() + "/vittima";
    const QByteArray casi[] = {
        QByteArray("non un giornale"),
        buono.left(buono.size() - 3),
        QByteArray(buono).replace(QByteArray("x"), ostile.toUtf8()),  // the checksum no longer fits
    };
    for (const QByteArray &b : casi) {
        d.scriviByte(NomeGiornale, b);
        const auto prima = fotografia(d.percorso());
        FileDati f;
        QString messoDaParte;
        EXPECT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome, &messoDaParte), 0);
        EXPECT_EQ(messoDaParte, NomeGiornale + ".danneggiato");
        auto attesa = prima;
        attesa.erase(NomeGiornale);
        attesa[NomeGiornale + ".danneggiato"] = b;
        EXPECT_EQ(fotografia(d.percorso()), attesa);
        EXPECT_EQ(fuori.leggiByte("vittima"), "intatta");
        QFile::remove(d.file(NomeGiornale + ".danneggiato"));
    }
}

namespace {

// Name and size of every entry, without reading any (a planted file may be a pipe or terabytes).
std::map<QString, qint64> dimensioni(const QString &cartella) {
    std::map<QString, qint64> r;
    for (const QFileInfo &i : QDir(cartella).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                           QDir::NoDotAndDotDot)) {
        struct stat st;
        ::lstat(QFile::encodeName(i.filePath()).constData(), &st);
        r[i.fileName()] = S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
    }
    return r;
}

}  // namespace

TEST(Transazione, GiornaliOstiliConImprontaValida) {
    // Journals that pass the checksum but would write outside the folder, into something that is not
    // a regular file, or make a huge file; and journals that are not regular files or are huge.
    // Each is put aside once, nothing outside changes, no file grows, and the next update works.
    const QByteArray buono = giornalePiantato({{"x.moc", true, 6, 0, "ostile"}});
    struct Caso {
        const char *nome;
        std::function<void(const CartellaTemp &d, const QString &vittima)> prepara;
    };
    auto pianta = [](const CartellaTemp &d, const QByteArray &g) { d.scriviByte(NomeGiornale, g); };
    const Caso casi[] = {
        {"un link che esce dalla cartella",
         [&](const CartellaTemp &d, const QString &v) {
             ASSERT_TRUE(QFile::link(v, d.file("x.moc")));
             pianta(d, buono);
         }},
        {"una cartella",
         [&](const CartellaTemp &d, const QString &) {
             ASSERT_TRUE(QDir(d.percorso()).mkdir("x.moc"));
             pianta(d, buono);
         }},
        {"una pipe",
         [&](const CartellaTemp &d, const QString &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(d.file("x.moc")).constData(), 0644), 0);
             pianta(d, buono);
         }},
        {"un dispositivo",
         [&](const CartellaTemp &d, const QString &v) {
             // Without the right to make a device node, a link to one stands in for it.
             if (::mknod(QFile::encodeName(d.file("x.moc")).constData(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
                 ASSERT_TRUE(QFile::link("/dev/null", d.file("x.moc")));
             }
             (void)v;
             pianta(d, buono);
         }},
        {"una lunghezza di 2^40",
         [&](const CartellaTemp &d, const QString &) {
             d.scriviByte("x.moc", "abc");
             pianta(d, giornalePiantato({{"x.moc", true, qint64(1) << 40, 0, "xyz"}}));
         }},
        {"una posizione di 2^40",
         [&](const CartellaTemp &d, const QString &) {
             d.scriviByte("x.moc", "abc");
             pianta(d, giornalePiantato({{"x.moc", true, (qint64(1) << 40) + 3, qint64(1) << 40, "xyz"}}));
         }},
        {"un file mancante fatto lungo 2^40",
         [&](const CartellaTemp &d, const QString &) {
             pianta(d, giornalePiantato({{"nuovo.moc", true, qint64(1) << 40, 0, ""}}));
         }},
        {"un giornale di 4 TiB",
         [&](const CartellaTemp &d, const QString &) {
             pianta(d, buono);
             ASSERT_EQ(::truncate(QFile::encodeName(d.file(NomeGiornale)).constData(), qint64(4) << 40), 0);
         }},
        {"un giornale che è un link",
         [&](const CartellaTemp &d, const QString &v) {
             CartellaTemp::scrivi(v + ".giornale", giornalePiantato({{"x.moc", true, 6, 0, "ostile"}}));
             ASSERT_TRUE(QFile::link(v + ".giornale", d.file(NomeGiornale)));
         }},
        {"un giornale che è una pipe",
         [&](const CartellaTemp &d, const QString &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(d.file(NomeGiornale)).constData(), 0644), 0);
         }},
        {"un giornale che è una cartella",
         [&](const CartellaTemp &d, const QString &) { ASSERT_TRUE(QDir(d.percorso()).mkdir(NomeGiornale)); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemp fuori;
        fuori.scriviByte("vittima", "intatta");
        const QString vittima = fuori.file("vittima");
        CartellaTemp d;
        d.scriviByte("Conti.con", "conti");
        c.prepara(d, vittima);
        auto prima = dimensioni(d.percorso());
        const auto fuoriPrima = fotografia(fuori.percorso());

        FileDati f;
        QString messoDaParte;
        EXPECT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome, &messoDaParte), 0);
        EXPECT_EQ(messoDaParte, NomeGiornale + ".danneggiato");
        EXPECT_EQ(fotografia(fuori.percorso()), fuoriPrima) << "nothing outside the folder changes";
        auto attesa = prima;
        attesa[NomeGiornale + ".danneggiato"] = attesa.at(NomeGiornale);
        attesa.erase(NomeGiornale);
        EXPECT_EQ(dimensioni(d.percorso()), attesa) << "no file grows, the journal is put aside";

        // It does not come back, and it stands in no update's way.
        EXPECT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome, &messoDaParte), 0);
        EXPECT_TRUE(messoDaParte.isEmpty());
        Transazione t(f, d.percorso(), ogniNome);
        t.riscrivi(d.file("CONTI.CON"), "nuovi conti");
        EXPECT_EQ(t.esegui(), 0);
        EXPECT_EQ(d.leggiByte("Conti.con"), "nuovi conti");
        EXPECT_EQ(fotografia(fuori.percorso()), fuoriPrima);
    }
}

TEST(Transazione, UnSecondoGiornaleDanneggiatoNonCopreIlPrimo) {
    CartellaTemp d;
    FileDati f;
    QString messi[3];
    for (int i = 0; i < 3; ++i) {
        d.scriviByte(NomeGiornale, "danneggiato " + QByteArray::number(i));
        ASSERT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome, &messi[i]), 0);
    }
    EXPECT_EQ(messi[0], NomeGiornale + ".danneggiato");
    EXPECT_EQ(messi[1], NomeGiornale + ".danneggiato.2");
    EXPECT_EQ(messi[2], NomeGiornale + ".danneggiato.3");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.leggiByte(messi[i]), "danneggiato " + QByteArray::number(i));
    EXPECT_FALSE(d.esiste(NomeGiornale));
}

TEST(Transazione, UnGiornaleBuonoConUnFileAccorciatoSiRimetteIntero) {
    // A rewrite's journal keeps the whole old file: putting it back may make the file longer than it is now.
    CartellaTemp d;
    d.scriviByte("x.moc", "ab");
    d.scriviByte(NomeGiornale, giornalePiantato({{"x.moc", true, 6, 0, "vecchi"}, {"y.moc", false, 0, 0, ""}}));
    d.scriviByte("y.moc", "creato dall'aggiornamento");
    FileDati f;
    QString messoDaParte;
    EXPECT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome, &messoDaParte), 0);
    EXPECT_TRUE(messoDaParte.isEmpty());
    EXPECT_EQ(d.leggiByte("x.moc"), "vecchi");
    EXPECT_FALSE(d.esiste("y.moc"));
    EXPECT_FALSE(d.esiste(NomeGiornale));
}

TEST(Transazione, UnGiornaleVaNelFileCheIlSuoNomeIndica) {
    // A journal naming C1.MOC where the folder holds C1.moc puts the bytes back into C1.moc, as a
    // write of C1.MOC would go there: no second file is made. With both spellings in the folder it
    // cannot tell which was meant: nothing is written, the journal stays, and the folder takes no
    // update in this run; the refusal keeps both names.
    const QByteArray giornale = giornalePiantato({{"C1.MOC", true, 6, 0, "vecchi"}});
    {
        CartellaTemp d;
        d.scriviByte("C1.moc", "nuovi byte");
        d.scriviByte(NomeGiornale, giornale);
        FileDati f;
        EXPECT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome), 0);
        EXPECT_EQ(fotografia(d.percorso()), (std::map<QString, QByteArray>{{"C1.moc", "vecchi"}}));
    }
    CartellaTemp d;
    d.scriviByte("C1.moc", "nuovi byte");
    d.scriviByte("c1.MOC", "altri");
    d.scriviByte(NomeGiornale, giornale);
    const auto prima = fotografia(d.percorso());
    FileDati f;
    EXPECT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome), ErroreFile::GiornaleNonRimesso);
    EXPECT_EQ(fotografia(d.percorso()), prima);
    const GiornaleNonRimesso *g = f.giornaleNonRimesso(d.percorso());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->errore, ErroreFile::NomiDoppi);
    EXPECT_EQ(g->doppi, (QStringList{d.file("C1.moc"), d.file("c1.MOC")}));
    Transazione t(f, d.percorso(), ogniNome);
    t.scrivi(d.file("altro.mor"), 2, 1, "ab");
    EXPECT_EQ(t.esegui(), ErroreFile::GiornaleNonRimesso);
    EXPECT_EQ(fotografia(d.percorso()), prima);
}

TEST(Transazione, LeVociDiUnFileSiRimettonoDallUltimaAllaPrima) {
    // Regions of one file put back together leave it as putting them back one at a time, the last
    // first, would: each writes its bytes and cuts the file to its length; a file the update made
    // goes, and a region before that one makes it again.
    struct Caso {
        const char *nome;
        std::vector<VoceGiornale> voci;
        std::optional<QByteArray> dopo;  // none: the file goes
    };
    const Caso casi[] = {
        {"una regione dentro il file", {{"x.moc", true, 8, 2, "ab"}}, QByteArray("01ab4567")},
        {"il file intero poi una regione", {{"x.moc", true, 6, 1, "bc"}, {"x.moc", true, 10, 0, "XXXXXXXXXX"}},
         QByteArray("XbcXXX")},
        {"accorciato", {{"x.moc", true, 3, 0, "ab"}}, QByteArray("ab2")},
        {"creato dall'aggiornamento", {{"x.moc", false, 0, 0, ""}, {"x.moc", true, 10, 2, "ZZ"}}, std::nullopt},
        {"rifatto dopo la creazione", {{"x.moc", true, 4, 0, "abcd"}, {"x.moc", false, 0, 0, ""}, {"x.moc", true, 10, 2, "ZZ"}},
         QByteArray("abcd")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemp d;
        d.scriviByte("x.moc", "0123456789");
        d.scriviByte(NomeGiornale, giornalePiantato(c.voci));
        FileDati f;
        QString messoDaParte;
        ASSERT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome, &messoDaParte), 0);
        EXPECT_TRUE(messoDaParte.isEmpty());
        std::map<QString, QByteArray> attesa;
        if (c.dopo) attesa["x.moc"] = *c.dopo;
        EXPECT_EQ(fotografia(d.percorso()), attesa);
    }
}

TEST(Transazione, UnGiornaleDiMolteVociSiRimetteInUnTempoLimitato) {
    // 115,000 entries naming one file, one for each append of a movement, with a valid checksum and
    // just under the journal's bound: put back with one opening and one flush of that file, not one
    // per entry, in a few seconds at most even with every flush made.
    std::vector<VoceGiornale> voci;
    constexpr int Voci = 115000;
    voci.push_back({"C00001.moc", true, 7, 0, "vecchio"});
    for (int i = 1; i < Voci; ++i) {
        const qint64 l = 87 * (qint64(i) * 10000 / Voci);
        voci.push_back({"C00001.moc", true, l, l, ""});
    }
    const QByteArray giornale = giornalePiantato(voci);
    ASSERT_LT(giornale.size(), MassimoGiornale);
    CartellaTemp d;
    d.scriviByte("C00001.moc", QByteArray(870000, 'm'));
    d.scriviByte(NomeGiornale, giornale);
    {
        FileDatiGuasto contato;
        ASSERT_EQ(RecuperaGiornale(contato, d.percorso(), ogniNome), 0);
        EXPECT_LE(contato.operazioni, 10);
    }
    EXPECT_EQ(fotografia(d.percorso()), (std::map<QString, QByteArray>{{"C00001.moc", "vecchio"}}));

    d.scriviByte("C00001.moc", QByteArray(870000, 'm'));
    d.scriviByte(NomeGiornale, giornale);
    FileDati f;
    QElapsedTimer tempo;
    tempo.start();
    ASSERT_EQ(RecuperaGiornale(f, d.percorso(), ogniNome), 0);
    EXPECT_LT(tempo.elapsed(), 3000);
    EXPECT_EQ(d.leggiByte("C00001.moc"), "vecchio");
}
