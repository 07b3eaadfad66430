// Start-up: the data folder, its files, the selector and the accounts window's list.
#include "archives/causali.h"
#include "archives/errorifile.h"
#include "entry/form2.h"
#include "main/form5.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "maintenance/archivio.h"
#include "platform/core/blocco.h"
#include "platform/core/transazione.h"
#include "support/bloccopiantato.h"
#include "support/cartellatemp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

struct Avvio {
    CartellaTemp programma;
    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2026, 12, 14)};
    std::unique_ptr<Programma> p;
    QString dati() const { return programma.percorso() + "dati/"; }
    MDIForm1 &avvia(QString cartella = {}) {
        if (cartella.isEmpty()) cartella = programma.percorso().chopped(1);
        p = std::make_unique<Programma>(cartella, file, dialoghi, orologio);
        return p->avvia();
    }
    QStringList righeCombo() const {
        QStringList r;
        for (int i = 0; i < p->mdi()->Combo1->count(); ++i) r << p->mdi()->Combo1->itemText(i);
        return r;
    }
    QStringList righeLista() {
        QStringList r;
        for (int i = 0; i < p->form2().listaconti->count(); ++i) r << p->form2().listaconti->item(i)->text();
        return r;
    }
};

// Whether another holder could take the folder now.
bool libera(const QString &cartella) {
    BloccoCartella prova;
    return prova.prendi(cartella) == BloccoCartella::Esito::Preso;
}

// Another copy of the program that makes the data folder and takes it just as this one is about to.
class FileDatiInGara : public FileDatiGuasto {
public:
    BloccoCartella altraCopia;

protected:
    int guasto(Operazione op, const QString &percorso) override {
        if (op == Operazione::CreaCartella) {
            QDir().mkpath(percorso);
            altraCopia.prendi(percorso);
        }
        return FileDatiGuasto::guasto(op, percorso);
    }
};

}  // namespace

TEST(Avvio, CartellaNuovaCreataConISuoiFileVuoti) {
    Avvio a;
    MDIForm1 &mdi = a.avvia();
    EXPECT_TRUE(mdi.isVisible());
    EXPECT_TRUE(mdi.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(a.p->m.PercorsoDati, a.dati());
    EXPECT_EQ(a.p->m.PercorsoProgramma, a.programma.percorso());
    EXPECT_EQ(a.p->m.FormatoImporti, QStringLiteral("##,###,##0.00"));
    EXPECT_EQ(mdi.DataOdierna->text(), QStringLiteral("14/12/2026"));
    EXPECT_EQ(mdi.Perc->text(), a.dati());
    EXPECT_EQ(mdi.Combo1->count(), 0);
    EXPECT_TRUE(a.p->m.CodiceContoAttivo.isEmpty());
    QStringList creati = QDir(a.dati()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(creati, (QStringList{"CONTI.CON", "Causali.CAP", "RecCausa.CAP", "RecConti.CON", "RecTipo.con",
                                   "Tipo.con", "records.rer"}));
    for (const QString &n : creati) EXPECT_EQ(QFileInfo(a.dati() + n).size(), 0) << n.toStdString();
    // Besides the main window only the logo (shown) and the accounts window (hidden) exist.
    ASSERT_TRUE(a.p->esisteForm5());
    EXPECT_TRUE(a.p->form5().isVisible());
    EXPECT_FALSE(a.p->form5().isEnabled());
    EXPECT_EQ(a.p->form5().Label1->text(), QStringLiteral("Ferlanix"));
    ASSERT_TRUE(a.p->esisteForm2());
    EXPECT_FALSE(a.p->form2().isVisible());
    EXPECT_EQ(mdi.area->subWindowList().size(), 1);
    EXPECT_TRUE(a.dialoghi.boxes.empty());
}

TEST(Avvio, ContiOrdinatiPerTestoDellaRiga) {
    Avvio a;
    QDir().mkpath(a.dati());
    const std::vector<DatiConto> conti{conto(1, "2", "Due"), conto(2, "10", "Dieci"), conto(3, "1A", "Uno A"),
                                       conto(4, "ABCDEFGHIJ", "Dieci lettere")};
    QFile f(a.dati() + "Conti.con");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const auto &c : conti) f.write(codifica(c));
    f.close();
    QFile n(a.dati() + "recconti.con");
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.write(QByteArray("\x04\x00", 2));
    n.close();

    a.avvia();
    const QStringList attese{"10         Dieci" + QString(40, ' '), "1A         Uno A" + QString(40, ' '),
                             "2          Due" + QString(42, ' '), "ABCDEFGHIJ Dieci lettere" + QString(32, ' ')};
    EXPECT_EQ(a.righeCombo(), attese);
    EXPECT_EQ(a.righeLista(), attese) << "the list holds each account once";
    EXPECT_EQ(a.p->mdi()->Combo1->currentIndex(), -1) << "no account chosen";
    EXPECT_EQ(attese[3].indexOf("Dieci"), 11);
    // The existing files are used as they are: nothing is added under another spelling.
    EXPECT_FALSE(QFileInfo::exists(a.dati() + "CONTI.CON"));
    EXPECT_FALSE(QFileInfo::exists(a.dati() + "RecConti.CON"));
}

TEST(Avvio, DatiIllegibiliOCartellaImpossibile) {
    {
        Avvio a;
        QFile f(a.programma.percorso() + "dati");  // a file where the folder should be
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        MDIForm1 &mdi = a.avvia();
        EXPECT_TRUE(mdi.isVisible());
        EXPECT_EQ(a.p->m.NumConti(), 0);
        EXPECT_EQ(mdi.Combo1->count(), 0);
        EXPECT_EQ(mdi.Perc->text(), a.dati());
    }
    {
        Avvio a;
        QDir().mkpath(a.dati());
        QFile n(a.dati() + "RecConti.con");
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        n.write(QByteArray("\xff\x7f", 2));  // 32767 accounts claimed, none there
        n.close();
        a.file.falliscoSu = QStringLiteral("Causali");
        a.file.errore = ErroreFile::IO;
        a.avvia();
        EXPECT_EQ(a.p->m.NumConti(), Limiti::Conti);
        EXPECT_EQ(a.p->m.NumCausali(), 0);
        EXPECT_EQ(a.p->mdi()->Combo1->count(), Limiti::Conti);
    }
}

TEST(Avvio, CartellaProgrammaConSeparatoreFinale) {
    Avvio a;
    a.avvia(a.programma.percorso());
    EXPECT_EQ(a.p->m.PercorsoDati, a.dati());
    EXPECT_TRUE(QFileInfo(a.dati()).isDir());
}

TEST(Avvio, IlLogoRestaCentratoDopoUnRidimensionamento) {
    // The logo's frame is 565 x 444 and the main window's frame 4 px larger than the window on
    // this platform: the logo stands centred across it, and 2,000 twips (133 px) higher than
    // centred down it, after every resize, larger or smaller.
    Avvio a;
    MDIForm1 &mdi = a.avvia();
    mdi.showNormal();
    QWidget *cornice = a.p->form5().parentWidget();
    ASSERT_EQ(cornice->size(), QSize(565, 444));
    struct Caso {
        int larghezza, altezza, x, y;
    };
    for (const Caso &c : {Caso{1200, 900, 319, 163}, Caso{800, 600, 119, 13}, Caso{1401, 1001, 420, 214}}) {
        mdi.resize(c.larghezza, c.altezza);
        QApplication::processEvents();
        EXPECT_EQ(cornice->pos(), QPoint(c.x, c.y)) << c.larghezza << "x" << c.altezza;
    }
}

TEST(Avvio, UnGiornalePiantatoSiMetteDaParteConUnSoloAvviso) {
    // A data folder from elsewhere with a journal that names a link out of it: the start says so once,
    // writes nothing outside, and the program saves the next change.
    Avvio a;
    CartellaTemp fuori;
    fuori.scriviByte("vittima", "intatta");
    ASSERT_TRUE(QDir().mkpath(a.dati()));
    ASSERT_TRUE(QFile::link(fuori.file("vittima"), a.dati() + "x.moc"));
    const QByteArray g = giornalePiantato({{"x.moc", true, 6, 0, "ostile"}});
    CartellaTemp::scrivi(a.dati() + NomeGiornale, g);

    a.avvia();
    ASSERT_EQ(a.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(a.dialoghi.boxes[0].testo, TestoGiornaleMessoDaParte.arg(NomeGiornale + ".danneggiato"));
    EXPECT_EQ(fuori.leggiByte("vittima"), "intatta");
    EXPECT_FALSE(QFileInfo::exists(a.dati() + NomeGiornale));
    EXPECT_EQ(AggiungiCausale(a.p->m, "C1", "Prima", "A"), EsitoCausale::Aggiunta);
    EXPECT_EQ(a.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(conteggioDi(CartellaTemp::leggi(a.dati() + "RecCausa.CAP")), 1);
}

TEST(Avvio, UnGiornaleCheNominaUnFileCheIlProgrammaNonScriveSiMetteDaParte) {
    // A journal with a valid checksum whose entry names a file that no update of the program could
    // write: a name longer than the system allows, a file that is not the program's, one that only
    // shares an account's code, the lock that keeps other copies out. The start sets it aside once
    // and says so, touches nothing it names and keeps the folder locked; the next start reads and saves.
    struct Caso {
        const char *nome;
        QByteArray file;
        bool esisteva;
    };
    const Caso casi[] = {
        {"un nome di 300 caratteri", QByteArray(296, 'C') + ".moc", true},
        {"un file che non è del programma", "leggimi.txt", true},
        {"un file che ha solo il codice di un conto", "C1.bak", true},
        {"il file di blocco", NomeBlocco.toUtf8(), false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Avvio a;
        ASSERT_TRUE(QDir().mkpath(a.dati()));
        CartellaTemp::scrivi(a.dati() + "leggimi.txt", "nuovo");
        CartellaTemp::scrivi(a.dati() + "C1.bak", "nuovo");
        CartellaTemp::scrivi(a.dati() + NomeGiornale,
                             giornalePiantato({{c.file, c.esisteva, c.esisteva ? 6 : 0, 0, c.esisteva ? "vecchi" : ""}}));

        a.avvia();
        ASSERT_FALSE(a.p->avvioRifiutato());
        QStringList testi;
        for (const auto &box : a.dialoghi.boxes) testi << box.testo;
        EXPECT_EQ(testi, QStringList{TestoGiornaleMessoDaParte.arg(NomeGiornale + SuffissoGiornaleDanneggiato)});
        EXPECT_FALSE(QFileInfo::exists(a.dati() + NomeGiornale));
        EXPECT_EQ(CartellaTemp::leggi(a.dati() + "leggimi.txt"), "nuovo");
        EXPECT_EQ(CartellaTemp::leggi(a.dati() + "C1.bak"), "nuovo");
        EXPECT_FALSE(libera(a.dati())) << "the lock is still held";

        a.p.reset();
        a.dialoghi.azzera();
        a.avvia();
        EXPECT_TRUE(a.dialoghi.boxes.empty()) << a.dialoghi.eventi.join(" | ").toStdString();
        EXPECT_EQ(AggiungiCausale(a.p->m, "C1", "Prima", "A"), EsitoCausale::Aggiunta);
        EXPECT_TRUE(a.dialoghi.boxes.empty()) << a.dialoghi.eventi.join(" | ").toStdString();
        a.p->m.AvvioArchivi();
        EXPECT_EQ(a.p->m.NumCausali(), 1);
    }
}

TEST(Avvio, UnaSecondaCopiaSullaStessaCartellaSiFermaSenzaToccarla) {
    Avvio a;
    a.avvia();
    ASSERT_FALSE(a.p->avvioRifiutato());
    // What the second copy's start-up would change if it went on: an interrupted update to put
    // back, a temporary file to clear.
    CartellaTemp::scrivi(a.dati() + NomeGiornale, "non un giornale");
    const QString temporaneo = a.dati() + ".CONTI.CON" + SuffissoTemporaneo;
    CartellaTemp::scrivi(temporaneo, "resto");
    const auto foto = fotografia(a.dati());

    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    {
        Programma seconda(a.programma.percorso(), file, dialoghi, a.orologio);
        MDIForm1 &mdi = seconda.avvia();
        EXPECT_TRUE(seconda.avvioRifiutato());
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo,
                  "La cartella dei dati \"" + a.dati().chopped(1) +
                      "\" è già usata da un'altra copia del programma.\nChiudere l'altra copia e riprovare.");
        EXPECT_EQ(dialoghi.boxes[0].stile, Stile::Avviso);
        EXPECT_EQ(dialoghi.boxes[0].titolo, TitoloProgramma);
        // It stopped before showing a window or reaching the folder.
        EXPECT_FALSE(mdi.isVisible());
        EXPECT_FALSE(seconda.esisteForm5());
        EXPECT_FALSE(seconda.esisteForm2());
        EXPECT_EQ(file.operazioni, 0);
        EXPECT_EQ(fotografia(a.dati()), foto);
    }
    EXPECT_FALSE(libera(a.dati())) << "the first copy still holds it";

    // The first copy gone, the next start takes the folder and then puts it in order.
    a.p.reset();
    a.avvia();
    EXPECT_FALSE(a.p->avvioRifiutato());
    EXPECT_FALSE(libera(a.dati()));
    EXPECT_TRUE(QFile::exists(a.dati() + NomeGiornale + ".danneggiato"));
    EXPECT_FALSE(QFile::exists(temporaneo));
}

TEST(Avvio, UnaCartellaNuovaPresaDaUnAltraCopiaMentreLaSiCrea) {
    Avvio a;
    FileDatiInGara file;
    Programma p(a.programma.percorso(), file, a.dialoghi, a.orologio);
    p.avvia();
    EXPECT_TRUE(p.avvioRifiutato());
    ASSERT_EQ(a.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(a.dialoghi.boxes[0].testo, TestoCartellaInUso.arg(a.dati().chopped(1)));
    // Nothing read, so no file made, in the other copy's folder.
    EXPECT_EQ(QDir(a.dati()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(p.m.NumConti(), 0);
}

// What stands in the lock file's place at start-up. Replaceable, it is replaced by the lock file
// and the start goes on, locked, nothing it pointed to touched; a folder there stops the start
// with one message naming the data folder, before anything in it is read or written.
TEST(Avvio, AlPostoDelBloccoUnFileNuovoOUnRifiuto) {
    for (const AlPostoDelBlocco &c : casiAlPostoDelBlocco()) {
        SCOPED_TRACE(c.nome);
        Avvio a;
        CartellaTemp fuori;
        fuori.scriviByte("bersaglio", "contenuto");
        QDir().mkpath(a.dati());
        c.pianta(a.dati() + NomeBlocco, fuori.percorso());
        CartellaTemp::scrivi(a.dati() + NomeGiornale, "non un giornale");
        const QStringList voci = tutteLeVoci(a.dati());  // a pipe is not opened
        MDIForm1 &mdi = a.avvia();
        EXPECT_EQ(a.p->avvioRifiutato(), !c.sostituibile);
        EXPECT_EQ(fotografia(fuori.percorso()), (std::map<QString, QByteArray>{{"bersaglio", "contenuto"}}));
        if (c.sostituibile) {
            EXPECT_TRUE(mdi.isVisible());
            EXPECT_TRUE(a.dialoghi.boxes.size() == 1u &&
                        a.dialoghi.boxes[0].testo == TestoGiornaleMessoDaParte.arg(NomeGiornale + ".danneggiato"));
            EXPECT_TRUE(QFileInfo(a.dati() + NomeBlocco).isFile() && !QFileInfo(a.dati() + NomeBlocco).isSymLink());
            EXPECT_FALSE(libera(a.dati()));
            continue;
        }
        ASSERT_EQ(a.dialoghi.boxes.size(), 1u);
        EXPECT_EQ(a.dialoghi.boxes[0].testo, TestoBloccoNonSostituibile.arg(a.dati().chopped(1), NomeBlocco));
        EXPECT_EQ(a.dialoghi.boxes[0].stile, Stile::Avviso);
        EXPECT_FALSE(mdi.isVisible());
        EXPECT_EQ(a.file.operazioni, 0);
        EXPECT_EQ(tutteLeVoci(a.dati()), voci);
        EXPECT_EQ(CartellaTemp::leggi(a.dati() + NomeGiornale), "non un giornale");
        EXPECT_TRUE(QFileInfo(a.dati() + NomeBlocco).isDir());
    }
}

TEST(Avvio, CambioDiCartellaVersoUnaCartellaOccupata) {
    Avvio a;
    QDir().mkpath(a.dati());
    CartellaTemp::scrivi(a.dati() + "Conti.con", codifica(conto(1, "C1", "Banca")));
    CartellaTemp::scrivi(a.dati() + "RecConti.con", QByteArray("\x01\x00", 2));
    MDIForm1 &mdi = a.avvia();
    SceltaCartellaScriptata scelta;
    mdi.sceltaCartella = &scelta;
    ASSERT_EQ(mdi.Combo1->count(), 1);

    // The folder in use chosen again, also through a link: kept, not refused by its own lock.
    CartellaTemp altrove;
    ASSERT_TRUE(QFile::link(a.dati().chopped(1), altrove.file("dati")));
    for (const QString &stessa : {a.dati().chopped(1), altrove.file("dati")}) {
        scelta.rispondi(stessa);
        mdi.PercorsoArchivi();
        EXPECT_EQ(a.p->m.PercorsoDati, PercorsoConSeparatore(stessa));
        EXPECT_TRUE(a.dialoghi.boxes.empty());
        EXPECT_FALSE(libera(a.dati()));
    }
    scelta.rispondi(a.dati().chopped(1));
    mdi.PercorsoArchivi();

    CartellaTemp occupata;
    occupata.scriviByte("CONTI.CON", codifica(conto(1, "X1", "Altrui")));
    BloccoCartella altraCopia;
    ASSERT_EQ(altraCopia.prendi(occupata.percorso()), BloccoCartella::Esito::Preso);
    const auto foto = fotografia(occupata.percorso());
    scelta.rispondi(occupata.percorso().chopped(1));
    mdi.PercorsoArchivi();
    ASSERT_EQ(a.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(a.dialoghi.boxes[0].testo, TestoCartellaInUso.arg(occupata.percorso().chopped(1)));
    // The folder in use stays, with its accounts and its lock; the other folder is untouched.
    EXPECT_EQ(a.p->m.PercorsoDati, a.dati());
    EXPECT_EQ(mdi.Perc->text(), a.dati());
    EXPECT_EQ(a.righeCombo(), QStringList{"C1        Banca"});
    EXPECT_FALSE(libera(a.dati()));
    EXPECT_EQ(fotografia(occupata.percorso()), foto);

    // A free folder: taken, and only then the old one let go.
    CartellaTemp nuova;
    scelta.rispondi(nuova.percorso());
    mdi.PercorsoArchivi();
    EXPECT_EQ(a.p->m.PercorsoDati, nuova.percorso());
    EXPECT_FALSE(libera(nuova.percorso()));
    EXPECT_TRUE(libera(a.dati()));

    // The other copy gone, its folder can be chosen.
    altraCopia.rilascia();
    scelta.rispondi(occupata.percorso());
    mdi.PercorsoArchivi();
    EXPECT_EQ(a.p->m.PercorsoDati, occupata.percorso());
    EXPECT_FALSE(libera(occupata.percorso()));
    EXPECT_TRUE(libera(nuova.percorso()));

    // A folder whose lock cannot be made, a folder standing in its place, is refused as well.
    CartellaTemp senza;
    QDir().mkpath(senza.file(NomeBlocco));
    senza.scriviByte("CONTI.CON", codifica(conto(1, "Z1", "Bloccato")));
    const auto fotoSenza = fotografia(senza.percorso());
    scelta.rispondi(senza.percorso());
    mdi.PercorsoArchivi();
    ASSERT_EQ(a.dialoghi.boxes.size(), 2u);
    EXPECT_EQ(a.dialoghi.boxes[1].testo, TestoBloccoNonSostituibile.arg(senza.percorso().chopped(1), NomeBlocco));
    EXPECT_EQ(a.p->m.PercorsoDati, occupata.percorso());
    EXPECT_FALSE(libera(occupata.percorso()));
    EXPECT_EQ(fotografia(senza.percorso()), fotoSenza);

    // A folder where nothing can be written is used unlocked; the one left is no longer held.
    if (::geteuid() != 0) {  // the superuser writes in any folder
        CartellaTemp sola;
        ASSERT_EQ(::chmod(QFile::encodeName(sola.percorso()).constData(), 0555), 0);
        scelta.rispondi(sola.percorso());
        mdi.PercorsoArchivi();
        EXPECT_EQ(a.p->m.PercorsoDati, sola.percorso());
        EXPECT_TRUE(libera(occupata.percorso()));
        EXPECT_EQ(a.dialoghi.boxes.size(), 2u);
        (void)::chmod(QFile::encodeName(sola.percorso()).constData(), 0755);
    }
}
