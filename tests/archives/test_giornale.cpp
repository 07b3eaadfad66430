// The update journal as the data folder meets it: files with other names outside.
#include "archives/conti.h"
#include "archives/causali.h"
#include "archives/errorifile.h"
#include "maintenance/archivio.h"
#include "support/contofixture.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// The open account BANCA of the only account record, three movements, a carry-over, causali.
struct Cartella : ContoFixture {
    Cartella() {
        causali({causale(1, "ENT", "Entrate", "A"), causale(2, "USC", "Uscite", "D")});
        movimenti({{"01/03/2024", "ENT", 1500, "A"}, {"05/03/2024", "USC", 200.5, "D"}, {"20/03/2024", "USC", 40, "D"}});
        riporto("31/12/2023", -300);
        conti();
        d.scriviConteggio("records.rer", 7);
    }
    void avvio() {
        m.AvvioArchivi();
        aperto();
        m.ElencoMovimentiDecimali();
    }
    bool aggiungiMovimento() {
        const int n = ++m.NumMovimenti;
        m.TabMovimenti[n] = movimento(n, {"10/03/2024", "USC", 75.25, "D"});
        return m.AggiungiMovimento();  // a refusal takes the count back
    }
};

}  // namespace

TEST(Giornale, NessunaScritturaRaggiungeUnFileFuoriAttraversoUnCollegamento) {
    // A file of the folder that is a second name (a hard link) of a file outside it: whatever the
    // program writes into it goes into a file of the folder's own, and the one outside keeps its bytes.
    struct Caso {
        const char *nome;
        const char *file;
        std::function<void(Cartella &)> scrivi;
    };
    const Caso casi[] = {
        {"il ripristino di un giornale", "BANCA.mor",
         [](Cartella &c) {
             c.d.scriviByte(NomeGiornale, giornalePiantato({{"BANCA.mor", true, 2, 0, QByteArray("\x02\x00", 2)}}));
             EXPECT_TRUE(c.m.RecuperaAggiornamentoInterrotto());
             EXPECT_EQ(c.conteggioSuFile("BANCA.mor"), 2);
         }},
        {"l'aggiunta di un movimento", "BANCA.moc",
         [](Cartella &c) {
             EXPECT_TRUE(c.aggiungiMovimento());
             EXPECT_EQ(c.movimentiSuFile().size(), 4u);
         }},
        {"la scrittura del saldo", "BANCA.toc",
         [](Cartella &c) { c.m.RicalcolaSaldi(); }},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        Cartella c;
        c.avvio();
        c.d.scriviByte("BANCA.toc", QByteArray(36, 't'));
        CartellaTemp fuori;
        const QString nome = QString::fromUtf8(caso.file);
        const QByteArray vecchi = c.d.leggiByte(nome);
        ASSERT_EQ(::link(QFile::encodeName(c.d.file(nome)).constData(),
                         QFile::encodeName(fuori.file("vittima")).constData()),
                  0);
        c.dialoghi.azzera();

        caso.scrivi(c);

        EXPECT_EQ(fuori.leggiByte("vittima"), vecchi);
        EXPECT_NE(c.d.leggiByte(nome), vecchi);
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(c.d.file(nome)).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_TRUE(c.dialoghi.boxes.empty()) << c.dialoghi.eventi.join(" | ").toStdString();
    }
}
