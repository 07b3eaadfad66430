/*
 * Tests the periodic closing and its restore. The closing removes an account's movements up to a
 * date, prints them to a printer and to an archive file, and keeps Bak.* copies with an owner
 * record. It then writes a new carry-over. The restore puts the last closing back. The Chiusura
 * fixture builds the BANCA account with two causali and gives the closing fake printers whose
 * transcripts outlive it. Each test compares byte snapshots of the data folder: refusals must
 * change nothing, and a restore after a closing must give back the files of before. The later
 * tests cover amount texts, page layout, damaged, foreign or irregular copies, and a failure or
 * stop at each file operation.
 */
#include "maintenance/chiusura.h"

#include "archives/dateimporti.h"
#include "archives/errorifile.h"

#include "support/contofixture.h"
#include "support/inoltro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// ultima and ultimoArchivio point at the latest printer and archive transcripts. stampe owns those
// transcripts, so the pointers stay valid after the closing drops the Stampante it was given.
struct Chiusura : ContoFixture {
    StampanteTrascrizione *ultima = nullptr, *ultimoArchivio = nullptr;
    std::vector<std::unique_ptr<StampanteTrascrizione>> stampe;
    bool senzaStampante = false, stampanteAssente = false;
    // The archive file: none, one that cannot start, or one whose end fails.
    bool archivioAssente = false, archivioNonParte = false, archivioNonSiChiude = false;
    // The printer cannot take the job: apri gives this reason.
    QString motivoRifiuto;

    // Every test starts from one account and the two causali VERS and PREL.
    Chiusura() {
        conti();
        causali({causale(1, "VERS", "Versamento", "A"), causale(2, "PREL", "Prelievo", "D")});
    }
    // Builds the closing's print settings: the account row, a fixed print date and two factories.
    // Each factory returns a wrapped transcript, or null when its "absent" flag is set.
    StampaChiusura stampa() {
        StampaChiusura s;
        s.rigaConto = RigaElencoConti(m.TabConti[1]);
        s.dataOdierna = QStringLiteral("15/03/2024");
        s.apri = [this]() -> std::unique_ptr<Stampante> {
            // This tests isNull, not isEmpty, so only a default QString leaves the printer
            // willing.
            if (!motivoRifiuto.isNull()) throw ErroreStampante{motivoRifiuto};
            if (stampanteAssente) return nullptr;
            auto t = std::make_unique<StampanteTrascrizione>();
            t->senzaStampante = senzaStampante;
            ultima = t.get();
            return inoltro(std::move(t));
        };
        s.apriArchivio = [this]() -> std::unique_ptr<Stampante> {
            if (archivioAssente) return nullptr;
            auto t = std::make_unique<StampanteTrascrizione>();
            // archivioNonParte gives the archive transcript the senzaStampante behaviour, so the
            // archive cannot start.
            t->senzaStampante = archivioNonParte;
            ultimoArchivio = t.get();
            return inoltro(std::move(t), archivioNonSiChiude);
        };
        return s;
    }
    // A printer that leaves its transcript behind when the closing drops it.
    std::unique_ptr<Stampante> inoltro(std::unique_ptr<StampanteTrascrizione> t, bool fineGuasta = false) {
        // The wrapper forwards everything to the transcript, and only its end of document can be
        // made to fail.
        struct InoltroGuasto : Inoltro {
            bool fineGuasta;
            InoltroGuasto(Stampante &x, bool f) : Inoltro(x), fineGuasta(f) {}
            void fineDocumento() override {
                if (fineGuasta) throw ErroreStampante{QStringLiteral("file non scritto")};
                s.fineDocumento();
            }
        };
        auto r = std::make_unique<InoltroGuasto>(*t, fineGuasta);
        // The transcript moves into stampe after the wrapper has taken a reference to it. Moving
        // the unique_ptr leaves the object where it is, so the reference stays good.
        stampe.push_back(std::move(t));
        return r;
    }
    // Queues OK for the closing's warning and closes the active account at the given date.
    EsitoChiusura chiudi(const char *data) {
        dialoghi.rispondi(Risposta::Ok);
        return CancellaMovimentiPrecedenti(m, m.CodiceContoAttivo, QString::fromUtf8(data), stampa());
    }
    // This account closed, then "CASSA" with these movements after it: the copies are its own now.
    // This account is open again at the end.
    void chiusoDopoUnAltroConto(const std::vector<Mov> &altri, const char *riportoAltro) {
        // After both closings, the Bak.* copies come from CASSA's closing and no longer lead to
        // BANCA's.
        ASSERT_EQ(chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        codice = "CASSA";
        movimenti(altri, "CASSA");
        riporto(riportoAltro, 0, "CASSA");
        aperto();
        ASSERT_EQ(chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        codice = "BANCA";
        aperto();
    }
    EsitoChiusura ripristina() {
        dialoghi.rispondi(Risposta::Ok);
        return RipristinaUltimaChiusura(m, m.CodiceContoAttivo);
    }
    DatiRiporto riportoSuFile() const {
        // Padding with zero bytes lets a short or missing file decode as a record of full length.
        QByteArray b = d.leggiByte(codice + ".rip");
        b.resize(DatiRiporto::Lunghezza, '\0');
        return decodifica<DatiRiporto>(b.constData());
    }
    DatiChiusura chiusuraSuFile() const {
        QByteArray b = d.leggiByte(codice + ".chi");
        b.resize(DatiChiusura::Lunghezza, '\0');
        return decodifica<DatiChiusura>(b.constData());
    }
    // The folder without the closing copies, which a restore leaves in place.
    std::map<QString, QByteArray> fileConto() const {
        auto f = fotografia(d.percorso());
        // startsWith is case-sensitive here, so only names beginning exactly with "Bak." are
        // dropped.
        for (auto it = f.begin(); it != f.end();) it = it->first.startsWith("Bak.") ? f.erase(it) : std::next(it);
        return f;
    }
};

// Every entry of a folder without following links or opening anything but a regular file of
// sane size: what a planted link, pipe, folder or huge file in it is, and the bytes of the rest.
std::map<QString, QByteArray> fotografiaSicura(const QString &cartella) {
    std::map<QString, QByteArray> r;
    // Hidden and system entries, and links whose target is gone, are listed too, so nothing
    // planted escapes the snapshot.
    const auto voci = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &n : QDir(cartella).entryList(voci)) {
        const QString p = cartella + n;
        struct stat st;
        // lstat describes a link instead of following it. Only regular files up to 16 MiB are
        // read; any other kind is recorded by its octal mode.
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
            r[n] = "<sparito>";
        else if (S_ISLNK(st.st_mode))
            r[n] = "<link " + QFile::symLinkTarget(p).toUtf8() + ">";
        else if (!S_ISREG(st.st_mode))
            r[n] = "<non un file " + QByteArray::number(st.st_mode, 8) + ">";
        else if (st.st_size > 16 * 1024 * 1024)
            r[n] = "<" + QByteArray::number(qint64(st.st_size)) + " byte>";
        else
            r[n] = CartellaTemp::leggi(p);
    }
    return r;
}

// The owner record as closings wrote it before the hash: the closing record, the closing date,
// then size and 16-bit check of each copy.
QByteArray proprietarioCrc(const CartellaTemp &d, const QString &codice, const QString &data) {
    // The layout is the first DatiChiusura::Lunghezza bytes of the account's closing record, then
    // the date padded or cut to 10 Latin-1 characters. Then come 8 bytes per copy: its size and
    // its qChecksum, each in little-endian order.
    QByteArray b = d.leggiByte(codice + ".chi").left(DatiChiusura::Lunghezza);
    b += data.leftJustified(10, QLatin1Char(' '), true).toLatin1();
    // Bak.chi itself is not in the list; the record describes the four data copies.
    for (const char *nome : {"Bak.moc", "Bak.MOR", "Bak.TOC", "Bak.RIP"}) {
        const QByteArray c = d.leggiByte(QString::fromUtf8(nome));
        char n[8];
        qToLittleEndian(qint32(c.size()), n);
        qToLittleEndian(quint32(qChecksum(QByteArrayView(c))), n + 4);
        b.append(n, 8);
    }
    return b;
}

DatiChiusura chiusura(const char *data, int32_t importo, const char *codice) {
    DatiChiusura c;
    c.Data = QString::fromUtf8(data);
    c.Importo = importo;
    c.CodiceConto = QString::fromUtf8(codice);
    return c;
}

}  // namespace

// The new carry-over adds Dare and subtracts Avere, and the closing day is included. Case one: 0 +
// 100 - 5 = 95. Halves round to even: 10 + 100 - 30,50 = 79,50 gives 80, while 10 + 100 - 31,50 =
// 78,50 gives 78.
TEST(ChiusuraPeriodica, CasiDiChiusura) {
    struct Caso {
        const char *nome;
        std::vector<Mov> movimenti;
        int32_t riporto;
        const char *data;
        std::vector<const char *> tenuti;  // dates of the kept movements, in order
        int32_t nuovoRiporto;
    };
    const std::vector<Caso> casi = {
        {"giorno di chiusura tolto, il seguente tenuto",
         {{"01/01/2024", "VERS", 5, "A"}, {"31/01/2024", "PREL", 100, "D"}, {"01/02/2024", "VERS", 7, "A"}},
         0, "31/01/2024", {"01/02/2024"}, 95},
        {"nulla da togliere", {{"01/02/2024", "VERS", 7, "A"}}, 42, "31/01/2024", {"01/02/2024"}, 42},
        {"tutto tolto", {{"01/01/2024", "VERS", 5, "A"}, {"02/01/2024", "PREL", 3, "D"}}, 0, "31/12/2024", {}, -2},
        {"79,5 va al pari 80",
         {{"01/01/2024", "PREL", 100, "D"}, {"02/01/2024", "VERS", 30.50, "A"}}, 10, "31/01/2024", {}, 80},
        {"78,5 va al pari 78",
         {{"01/01/2024", "PREL", 100, "D"}, {"02/01/2024", "VERS", 31.50, "A"}}, 10, "31/01/2024", {}, 78},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Chiusura f;
        f.movimenti(c.movimenti);
        f.riporto("31/12/2023", c.riporto);
        f.aperto();
        const QByteArray mocPrima = f.d.leggiByte("BANCA.moc");
        // The events are printed on failure, to show where the closing stopped.
        ASSERT_EQ(f.chiudi(c.data), EsitoChiusura::Eseguita) << f.dialoghi.eventi.join(" | ").toStdString();

        // The count file holds only the kept movements. They are renumbered from 1 at the front of
        // the movements file.
        EXPECT_EQ(f.conteggioSuFile("BANCA.mor"), int16_t(c.tenuti.size()));
        const auto suFile = f.movimentiSuFile();
        // The old records beyond the count stay in the file.
        EXPECT_EQ(f.d.leggiByte("BANCA.moc").size(), mocPrima.size());
        for (size_t i = 0; i < c.tenuti.size(); ++i) {
            EXPECT_EQ(suFile[i].Numero, int16_t(i + 1));
            EXPECT_EQ(suFile[i].Data.testo(), c.tenuti[i]);
        }
        // When nothing is removed, the movements file does not change by a single byte.
        if (c.tenuti.size() == c.movimenti.size()) {
            EXPECT_EQ(f.d.leggiByte("BANCA.moc"), mocPrima);
        }
        // BANCA.chi keeps the carry-over as it stood before the closing, with its date and amount.
        EXPECT_EQ(f.chiusuraSuFile(), chiusura("31/12/2023", c.riporto, "BANCA"));
        // The carry-over file takes the closing date and the new amount.
        EXPECT_EQ(f.riportoSuFile().Data.testo(), c.data);
        EXPECT_EQ(f.riportoSuFile().Importo, c.nuovoRiporto);
        // Memory is what the files hold.
        EXPECT_EQ(f.m.NumMovimenti, int16_t(c.tenuti.size()));
        EXPECT_EQ(f.m.TabRiporti[1], f.riportoSuFile());
        // All five copies exist after any closing, also when nothing was removed.
        for (const char *bak : {"Bak.moc", "Bak.MOR", "Bak.TOC", "Bak.RIP", "Bak.chi"})
            EXPECT_TRUE(f.d.esiste(bak)) << bak;
        EXPECT_EQ(f.d.leggiByte("Bak.moc"), mocPrima);
        // The list holds the kept movements beside the carry-over and the footer.
        int righeMovimento = 0;
        // Lines containing "/2024" are the kept movements plus the carry-over line. The carry-over
        // line carries the closing date, which is in 2024 in every case here.
        for (const QString &r : f.finestre.movimentiF.elenco) righeMovimento += r.contains("/2024");
        EXPECT_EQ(righeMovimento, int(c.tenuti.size()) + (QString(c.data).endsWith("2024") ? 1 : 0))
            << f.finestre.movimentiF.elenco.join("\n").toStdString();
    }
}

// A second closing overwrites the closing record with the first closing's carry-over: 100 at the
// first date. The new carry-over is 100 + 50 = 150, with one movement left.
TEST(ChiusuraPeriodica, SecondaChiusuraSalvaIlRiportoDellaPrima) {
    Chiusura f;
    f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}, {"10/03/2024", "VERS", 1, "A"}});
    f.riporto("", 0);
    f.aperto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    EXPECT_EQ(f.chiusuraSuFile(), chiusura("", 0, "BANCA"));
    ASSERT_EQ(f.chiudi("29/02/2024"), EsitoChiusura::Eseguita);
    EXPECT_EQ(f.chiusuraSuFile(), chiusura("31/01/2024", 100, "BANCA"));
    EXPECT_EQ(f.riportoSuFile().Importo, 150);
    EXPECT_EQ(f.conteggioSuFile("BANCA.mor"), 1);
}

// Every refusal or failed print must leave the folder byte-identical. An empty message means the
// user refused, so the result is Rifiutata. Otherwise the closing is Annullata and the message is
// the last box.
TEST(ChiusuraPeriodica, RifiutiSenzaCambiareNulla) {
    struct Caso {
        const char *nome;
        std::function<void(Chiusura &)> prepara;
        QString messaggio;
    };
    const std::vector<Caso> casi = {
        {"avviso rifiutato", [](Chiusura &f) { f.dialoghi.rispondi(Risposta::Cancel); }, QString()},
        {"nessun conto aperto", [](Chiusura &f) { f.m.CodiceContoAttivo.clear(); }, TitoloErroreDisco},
        {"nessun archivio", [](Chiusura &f) { f.archivioAssente = true; }, TestoStampaNonRiuscita},
        {"l'archivio non parte", [](Chiusura &f) { f.archivioNonParte = true; }, TestoStampaNonRiuscita},
        {"l'archivio non si chiude", [](Chiusura &f) { f.archivioNonSiChiude = true; }, TestoStampaNonRiuscita},
        {"la stampa non parte", [](Chiusura &f) { f.senzaStampante = true; }, TestoStampaNonRiuscita},
        {"la stampante non accetta stampe",
         [](Chiusura &f) { f.motivoRifiuto = QStringLiteral("La stampante \"Prova\" non accetta stampe"); },
         QStringLiteral("La stampante \"Prova\" non accetta stampe: la chiusura è stata annullata, "
                        "nessun movimento è stato eliminato.")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Chiusura f;
        f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}});
        f.riporto("", 0);
        f.aperto();
        const auto prima = fotografia(f.d.percorso());
        f.dialoghi.azzera();
        // prepara runs before OK is queued, so in the first case Cancel is the answer the warning
        // receives.
        c.prepara(f);
        f.dialoghi.rispondi(Risposta::Ok);
        const EsitoChiusura e = CancellaMovimentiPrecedenti(f.m, f.m.CodiceContoAttivo, "31/01/2024", f.stampa());
        EXPECT_EQ(e, c.messaggio.isEmpty() ? EsitoChiusura::Rifiutata : EsitoChiusura::Annullata);
        EXPECT_EQ(fotografia(f.d.percorso()), prima);
        if (c.messaggio == TitoloErroreDisco) {
            // The missing file's own box first.
            ASSERT_GE(f.dialoghi.boxes.size(), 2u);
            EXPECT_EQ(f.dialoghi.boxes[1].titolo, TitoloErroreDisco);
        } else if (!c.messaggio.isEmpty()) {
            ASSERT_NE(f.dialoghi.ultimo(), nullptr);
            EXPECT_EQ(f.dialoghi.ultimo()->testo, c.messaggio);
        }
        // The first movement is still marked as not closed.
        EXPECT_EQ(f.m.TabMovimenti[1].Chiuso.testo(), "N");
        // A job whose archive was not written whole is never released to the printer.
        if (f.ultima) {
            EXPECT_FALSE(f.ultima->righe.contains(StampanteTrascrizione::FineDocumento));
        }
    }
}

// The closing and its restore name the account they work on: with another account in memory
// neither runs, since the kept movements and the restored account's state come from memory.
TEST(ChiusuraPeriodica, UnAltroContoInMemoriaNonSiChiudeNeSiRipristina) {
    const QString banca = QStringLiteral("BANCA");
    const std::pair<const char *, std::function<EsitoChiusura(Chiusura &)>> casi[] = {
        {"chiusura", [&](Chiusura &f) { return CancellaMovimentiPrecedenti(f.m, banca, "29/02/2024", f.stampa()); }},
        {"ripristino", [&](Chiusura &f) { return RipristinaUltimaChiusura(f.m, banca); }},
    };
    for (const auto &[caso, esegui] : casi) {
        SCOPED_TRACE(caso);
        Chiusura f;
        f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}, {"10/03/2024", "VERS", 1, "A"}});
        f.riporto("", 0);
        f.aperto();
        // BANCA is closed, then CASSA is loaded, so memory holds a different account from the one
        // named in the calls.
        ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        f.codice = "CASSA";
        f.movimenti({{"05/01/2024", "PREL", 9, "D"}, {"06/02/2024", "VERS", 4, "A"}}, "CASSA");
        f.aperto();
        const auto prima = fotografia(f.d.percorso());
        f.dialoghi.azzera();
        f.dialoghi.rispondi(Risposta::Ok);
        EXPECT_EQ(esegui(f), EsitoChiusura::Annullata);
        EXPECT_EQ(fotografia(f.d.percorso()), prima);
        // Both calls stop with the unread-movements text and leave CASSA in memory with its two
        // movements.
        EXPECT_EQ(f.dialoghi.ultimo() ? f.dialoghi.ultimo()->testo : QString(), TestoMovimentiNonLetti);
        EXPECT_EQ(f.m.CodiceContoAttivo, QStringLiteral("CASSA"));
        EXPECT_EQ(f.m.NumMovimenti, 2);
    }
}

TEST(ChiusuraPeriodica, UnAggiornamentoInterrottoCheNonSiPuoAnnullareLaFermaPrimaDellaStampa) {
    // The data folder's journal cannot be put back (the count file may not be written): the closing
    // could not write, so it prints nothing, says why in the words of the start, and changes nothing.
    Chiusura f;
    f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}});
    f.riporto("", 0);
    // A journal planted for BANCA.mor, which is then made unwritable, can be neither replayed nor
    // discarded.
    f.d.scriviByte(NomeGiornale, giornalePiantato({{"BANCA.mor", true, 2, 0, QByteArray("\x01\x00", 2)}}));
    FileNonScrivibile bloccato(f.d.file("BANCA.mor"));
    // The test is skipped where the file cannot be protected against writing.
    if (!bloccato.preso) GTEST_SKIP() << "no way to make a file that may not be written here";
    f.aperto();
    // The message names the file and the reason. Opening the account already showed it once.
    const QString detto = TestoGiornaleNonRimesso.arg(f.d.file("BANCA.mor"), "permesso negato");
    ASSERT_EQ(f.dialoghi.boxes.size(), 1u);
    EXPECT_EQ(f.dialoghi.boxes[0].testo, detto);
    const auto prima = fotografia(f.d.percorso());
    f.dialoghi.azzera();

    // The closing stops after its warning with the same message, before either printer or archive
    // is opened.
    EXPECT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Annullata);
    ASSERT_EQ(f.dialoghi.boxes.size(), 2u);
    EXPECT_EQ(f.dialoghi.boxes[0].testo, TestoAvvisoChiusura);
    EXPECT_EQ(f.dialoghi.boxes[1].testo, detto);
    EXPECT_EQ(f.ultimoArchivio, nullptr);
    EXPECT_EQ(f.ultima, nullptr);
    EXPECT_EQ(fotografia(f.d.percorso()), prima);
}

TEST(ChiusuraPeriodica, UnFileDelContoSottoDueNomiLaFermaPrimaDellaStampa) {
    // The carry-over file beside a copy under another case: the closing could not write the account,
    // so it prints nothing, names both files, and changes nothing.
    Chiusura f;
    f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}});
    f.riporto("31/12/2023", 0);
    // A second carry-over file whose name differs from BANCA.rip only in case.
    f.d.scriviByte("BANCA.RIP", f.d.leggiByte("BANCA.rip"));
    f.aperto();
    // The message lists both names, and the closing must repeat it right after its warning.
    const QString detto = TestoFileDoppi.arg(ElencoFileDoppi({f.d.file("BANCA.RIP"), f.d.file("BANCA.rip")}));
    EXPECT_EQ(f.dialoghi.eventi, QStringList{detto}) << "said on opening";
    const auto prima = fotografia(f.d.percorso());
    f.dialoghi.azzera();

    EXPECT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Annullata);
    EXPECT_EQ(f.dialoghi.eventi, (QStringList{TestoAvvisoChiusura, detto}));
    EXPECT_EQ(f.ultimoArchivio, nullptr);
    EXPECT_EQ(f.ultima, nullptr);
    EXPECT_EQ(fotografia(f.d.percorso()), prima);
}

// With no printer installed the archive file is the print: the closing goes ahead on it alone.
TEST(ChiusuraPeriodica, SenzaStampanteBastaLArchivio) {
    Chiusura f;
    // The printer factory returns null, so only the archive transcript receives the list.
    f.stampanteAssente = true;
    f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}});
    f.riporto("", 0);
    f.aperto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    EXPECT_EQ(f.conteggioSuFile("BANCA.mor"), 1);
    ASSERT_NE(f.ultimoArchivio, nullptr);
    // The row has 100 in the Dare column, an empty Avere, a balance of -100 and the causale's
    // description, then 30 blanks.
    EXPECT_TRUE(f.ultimoArchivio->testi().contains(
        " 10/01/2024           100                    -100 Prelievo  " + QString(30, ' ')));
    EXPECT_EQ(f.ultimoArchivio->righe.last(), StampanteTrascrizione::FineDocumento);
}

// 72 removed rows put 59 rows on page 1 and 13 on page 2. Page 2 is then padded to 59 rows with 46
// blank lines before its footer.
TEST(ChiusuraPeriodica, StampaSuDuePagine) {
    Chiusura f;
    std::vector<Mov> v;
    // 70 removed: the running balance goes negative and the big amounts are grouped.
    for (int i = 0; i < 70; ++i) v.push_back({"05/01/2024", "PREL", i == 0 ? 1234567.0 : 10.0, "D", "D1", "uscita"});
    v.push_back({"06/01/2024", "VERS", 1000000, "A", "", "entrata"});
    v.push_back({"07/01/2024", "VERS", 1234.5, "A", "", "centesimi"});
    v.push_back({"01/02/2024", "VERS", 1, "A"});
    f.movimenti(v);
    f.riporto("", 0);
    f.aperto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    const QStringList t = f.ultima->righe;
    EXPECT_EQ(f.ultimoArchivio->righe, t);  // the archive file holds the same list
    const QString trattini = " " + QString(95, '-');
    QStringList atteso{
        "Arial 18|",
        "Arial 18|" + QString(34, ' ') + "Elenco Movimenti Eliminati",
        "Arial 18|",
        "Arial 12| Banca di prova  " + QString(23, ' ') + "Stampato il 15/03/2024",
        "Arial 12|",
        "Courier New 9.75 B|  al 31/01/2024",
        "Courier New 9.75|" + trattini,
        "Courier New 9.75|    Data       Mov. Dare  Mov. Avere       Saldo   Descr. Movimento",
        "Courier New 9.75|" + trattini,
        "Courier New 9.75|",
        "Courier New 9.75| 05/01/2024     1.234.567              -1.234.567 Prelievo D1 uscita                        ",
        "Courier New 9.75| 05/01/2024            10              -1.234.577 Prelievo D1 uscita                        ",
    };
    // Dare amounts end in column 25, Avere amounts in 36, balances in 49.
    EXPECT_EQ(t[10].indexOf("1.234.567") + 9 - 17, 25);
    // The transcript prefix "Courier New 9.75|" is 17 characters long. Subtracting 17 turns a
    // position in the line into a printed column, and adding the number's length gives its last
    // column.
    EXPECT_EQ(t[10].indexOf("-1.234.567") + 10 - 17, 49);
    ASSERT_GT(t.size(), atteso.size());
    for (int i = 0; i < atteso.size(); ++i) EXPECT_EQ(t[i], atteso[i]) << i;
    // 59 rows on page 1, then the page line and the header again.
    const int rottura = 10 + 59;
    EXPECT_EQ(t[rottura], "Courier New 9.75|" + trattini);
    EXPECT_EQ(t[rottura + 1], "Courier New 9.75|");
    EXPECT_EQ(t[rottura + 2], "Courier New 9.75|" + QString(42, ' ') + "Pagina  1 ");
    EXPECT_EQ(t[rottura + 3], StampanteTrascrizione::NuovaPagina);
    EXPECT_EQ(t[rottura + 4], "Arial 18|");
    // corpo2 skips the footer and page-break lines and page 2's 10 header lines: 69 + 4 + 10 = 83.
    const int corpo2 = rottura + 4 + 10;
    // The 11 remaining Dare rows come first. The balance is then -1.234.567 - 69 × 10 =
    // -1.235.257, and adding 1.000.000 gives -235.257.
    EXPECT_EQ(t[corpo2 + 11],
              "Courier New 9.75| 06/01/2024                1.000.000     -235.257 Versamento  entrata                       ");
    EXPECT_EQ(t[corpo2 + 11].indexOf("1.000.000") + 9 - 17, 36);
    // Adding 1.234,50 gives -234.022,50. Cents appear only on amounts that have them.
    EXPECT_EQ(t[corpo2 + 12],
              "Courier New 9.75| 07/01/2024                 1.234,50  -234.022,50 Versamento  centesimi                     ");
    // 13 rows on page 2, 46 fill lines, then the end.
    for (int i = corpo2 + 13; i < corpo2 + 13 + 46; ++i) EXPECT_EQ(t[i], "Courier New 9.75|") << i;
    EXPECT_EQ(t[corpo2 + 59], "Courier New 9.75|" + trattini);
    EXPECT_EQ(t[corpo2 + 60], "Courier New 9.75|");
    // Only the last page's footer carries the end-of-print mark, followed by the end of the
    // document.
    EXPECT_EQ(t[corpo2 + 61], "Courier New 9.75|" + QString(42, ' ') + "Pagina  2 " + QString(17, ' ') + "....fine stampa");
    EXPECT_EQ(t[corpo2 + 62], StampanteTrascrizione::FineDocumento);
    EXPECT_EQ(t.size(), corpo2 + 63);
}

// Whole amounts print with dot-grouped thousands and no decimals. Fractional ones use a comma and
// two decimals. 1e12 comes out ungrouped.
TEST(ChiusuraPeriodica, TestiImporti) {
    const std::vector<std::pair<double, const char *>> casi = {
        {0, "0"},          {999, "999"},         {1000, "1.000"},           {-123, "-123"},
        {-1234, "-1.234"}, {1000000, "1.000.000"}, {-123456789, "-123.456.789"}, {30.5, "30,50"},
        {-1234.5, "-1.234,50"}, {1e12, "1000000000000"},
    };
    for (const auto &[v, t] : casi) EXPECT_EQ(TestoImportoChiusura(v), t) << v;
}

// Cents are shown exactly when the masks show them: an x,xx5 amount rounds up to its cent as the masks
// round it, and a value just below a half cent, which the masks' 15 digits read as a half, too.
TEST(ChiusuraPeriodica, CentesimiComeLaMaschera) {
    const std::vector<std::pair<double, const char *>> casi = {
        {1.005, "1,01"},          {-1.005, "-1,01"},       {2.675, "2,68"},   {1234.005, "1.234,01"},
        {0.995, "1"},             {-0.995, "-1"},          {999.995, "1.000"}, {99999.995, "100.000"},
        {std::nextafter(0.005, 0.0), "0,01"}, {std::nextafter(1.125, 0.0), "1,13"}, {0.00499999, "0"},
        {1.00499999, "1"},        {1.015, "1,02"},
    };
    for (const auto &[v, t] : casi) {
        EXPECT_EQ(TestoImportoChiusura(v), t) << v;
        // What the two-decimal mask shows, its ",00" left out.
        QString maschera = FormattaImporto(v, "#,##0.00");
        if (maschera.endsWith(",00")) maschera.chop(3);
        // A negative value that rounds to zero can give "-0" under the mask; the closing's text is
        // compared against 0.
        if (maschera == "-0") maschera = "0";
        EXPECT_EQ(TestoImportoChiusura(v), maschera) << v;
    }
    // In the list: the amounts and the running balance they make.
    Chiusura f;
    // 1,005 and 0,995 add up to 2. The rows show amounts 1,01 and 1 and running balances 1,01 and
    // 2, each rounded on its own.
    f.movimenti({{"10/01/2024", "VERS", 1.005, "A"}, {"11/01/2024", "VERS", 0.995, "A"}});
    f.riporto("", 0);
    f.aperto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    const QStringList t = f.ultimoArchivio->testi();
    const QString coda = " Versamento  " + QString(30, ' ');
    // After the date come 12 blanks where the Dare amount would be, then the amount and the
    // balance, each right-justified in 13 columns.
    EXPECT_TRUE(t.contains(" 10/01/2024" + QString(12, ' ') + QString("1,01").rightJustified(13) +
                           QString("1,01").rightJustified(13) + coda));
    EXPECT_TRUE(t.contains(" 11/01/2024" + QString(12, ' ') + QString("1").rightJustified(13) +
                           QString("2").rightJustified(13) + coda));
}

// An Avere amount's columns touch the running balance's: a balance as wide as its 13 columns, or wider,
// keeps a blank before it; narrower ones stay as laid out. A Dare amount has blanks after it.
TEST(ChiusuraPeriodica, ImportoESaldoAllaLarghezzaDelleColonne) {
    struct Caso {
        std::vector<Mov> movimenti;
        const char *riga;  // the last removed row, after its date
    };
    // 9.999.999,99 has 12 characters, so right-justified in 13 columns it keeps its own blank.
    // 99.999.999,99 fills the 13 columns and wider texts overflow them, and each of these gets one
    // blank put before it.
    const Caso casi[] = {
        {{{"10/01/2024", "VERS", 99999999.99, "A"}}, "            99.999.999,99 99.999.999,99"},
        {{{"10/01/2024", "VERS", 9999999.99, "A"}}, "             9.999.999,99 9.999.999,99"},
        {{{"10/01/2024", "VERS", 1e12, "A"}}, "            1000000000000 1000000000000"},
        {{{"09/01/2024", "VERS", 99999999.99, "A"}, {"10/01/2024", "VERS", 12, "A"}},
         "                       12 100.000.011,99"},
        {{{"10/01/2024", "PREL", 99999999.99, "D"}}, " 99.999.999,99           -99.999.999,99"},
        {{{"10/01/2024", "VERS", 1234567890.12, "A"}}, "            1.234.567.890,12 1.234.567.890,12"},
        {{{"10/01/2024", "VERS", 1e13, "A"}}, "            10000000000000 10000000000000"},
        {{{"09/01/2024", "PREL", 1234567890.12, "D"}, {"10/01/2024", "VERS", 12, "A"}},
         "                       12 -1.234.567.878,12"},
        {{{"09/01/2024", "VERS", 1234567890.12, "A"}, {"10/01/2024", "VERS", 12, "A"}},
         "                       12 1.234.567.902,12"},
        {{{"10/01/2024", "PREL", 1234567890.12, "D"}}, " 1.234.567.890,12           -1.234.567.890,12"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.riga);
        Chiusura f;
        f.movimenti(c.movimenti);
        f.riporto("", 0);
        f.aperto();
        ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        const Mov &ultimo = c.movimenti.back();
        // The row's tail depends on the last movement's side: Versamento for Avere, Prelievo for
        // Dare.
        const QString coda = QString(ultimo.lato) == "A" ? " Versamento  " : " Prelievo  ";
        EXPECT_TRUE(f.ultimoArchivio->testi().contains(" 10/01/2024" + QString::fromLatin1(c.riga) + coda + QString(30, ' ')))
            << f.ultimoArchivio->testi().join('\n').toStdString();
    }
}

// Closing and then restoring gives back every account file and the list. BANCA.chi is removed, and
// the Bak.* copies stay.
TEST(RipristinoChiusura, ChiusuraERipristinoRidannoIFileDiPrima) {
    Chiusura f;
    f.movimenti({{"10/12/2023", "PREL", 100, "D"}, {"31/12/2023", "VERS", 20.5, "A"}, {"02/01/2024", "VERS", 7, "A"}});
    f.riporto("30/06/2023", 12);
    f.aperto();
    f.m.ElencoMovimentiDecimali();
    const auto prima = f.fileConto();
    const QStringList elencoPrima = f.finestre.movimentiF.elenco;
    ASSERT_EQ(f.chiudi("31/12/2023"), EsitoChiusura::Eseguita);
    ASSERT_TRUE(f.d.esiste("BANCA.chi"));
    ASSERT_EQ(f.ripristina(), EsitoChiusura::Eseguita) << f.dialoghi.eventi.join(" | ").toStdString();
    EXPECT_EQ(f.fileConto(), prima);
    EXPECT_FALSE(f.d.esiste("BANCA.chi"));
    EXPECT_EQ(f.finestre.movimentiF.elenco, elencoPrima);
    EXPECT_EQ(f.m.NumMovimenti, 3);
    // A second restore finds no closing record.
    f.dialoghi.azzera();
    // The restore used up the closing record, so a second restore stops with the other-account
    // text.
    EXPECT_EQ(f.ripristina(), EsitoChiusura::Annullata);
    EXPECT_EQ(f.dialoghi.ultimo()->testo, TestoAltroConto);
    EXPECT_EQ(f.fileConto(), prima);
}

// In every case the copies must not be restored to BANCA. The restore stops with TestoAltroConto
// under the title Errore and changes no byte.
TEST(RipristinoChiusura, RifiutiSenzaCambiareNulla) {
    struct Caso {
        const char *nome;
        std::function<void(Chiusura &)> prepara;
    };
    const std::vector<Caso> casi = {
        {"mai chiuso", [](Chiusura &) {}},
        {"nessun conto aperto",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             f.m.CodiceContoAttivo.clear();
         }},
        {"chiuso dopo un altro conto",
         [](Chiusura &f) { f.chiusoDopoUnAltroConto({{"05/01/2024", "PREL", 9, "D"}}, ""); }},
        {"copia rovinata",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             QByteArray b = f.d.leggiByte("Bak.moc");
             // Flipping one bit of a copy must break its check.
             b[5] = char(b[5] ^ 1);
             f.d.scriviByte("Bak.moc", b);
         }},
        {"copia mancante",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             QFile::remove(f.d.percorso() + "Bak.TOC");
         }},
        {"record del proprietario con un byte in più",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             f.d.scriviByte("Bak.chi", f.d.leggiByte("Bak.chi") + "x");
         }},
        {"record del proprietario senza il segno",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             QByteArray b = f.d.leggiByte("Bak.chi");
             // Flipping one bit of the first byte spoils the record's leading mark.
             b[0] = char(b[0] ^ 1);
             f.d.scriviByte("Bak.chi", b);
         }},
        {"record del proprietario vuoto",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             f.d.scriviByte("Bak.chi", QByteArray());
         }},
        // Without the owner record: the copies must lead to this account's closing.
        {"senza proprietario, mai chiuso",
         [](Chiusura &f) {
             // These copies are made from BANCA's current files without any closing, so they lead
             // to no closing of BANCA.
             f.d.scriviByte("Bak.moc", f.d.leggiByte("BANCA.moc"));
             f.d.scriviByte("Bak.MOR", f.d.leggiByte("BANCA.mor"));
             f.d.scriviByte("Bak.TOC", f.d.leggiByte("BANCA.toc"));
             f.d.scriviByte("Bak.RIP", f.d.leggiByte("BANCA.rip"));
         }},
        // Same carry-over before, same date: only the sum of the removed movements tells them apart.
        {"senza proprietario, chiuso dopo un altro conto dallo stesso riporto",
         [](Chiusura &f) {
             // Both accounts start from an empty carry-over and close on the same date. Only the
             // removed sum differs: 9 for CASSA, 100 for BANCA.
             ASSERT_NO_FATAL_FAILURE(
                 f.chiusoDopoUnAltroConto({{"05/01/2024", "PREL", 9, "D"}, {"10/02/2024", "PREL", 50, "D"}}, ""));
             QFile::remove(f.d.percorso() + "Bak.chi");
         }},
        {"senza proprietario, chiuso dopo un altro conto con altro riporto",
         [](Chiusura &f) {
             ASSERT_NO_FATAL_FAILURE(f.chiusoDopoUnAltroConto({{"05/01/2024", "PREL", 100, "D"}}, "31/12/2022"));
             QFile::remove(f.d.percorso() + "Bak.chi");
         }},
        {"senza proprietario, copia mancante",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             QFile::remove(f.d.percorso() + "Bak.chi");
             QFile::remove(f.d.percorso() + "Bak.RIP");
         }},
        {"senza proprietario, movimento tolto cambiato nella copia",
         [](Chiusura &f) {
             ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
             QFile::remove(f.d.percorso() + "Bak.chi");
             QByteArray b = f.d.leggiByte("Bak.moc");
             DatiMovimento mv = decodifica<DatiMovimento>(b.constData());
             // The removed movement's amount becomes 101 instead of 100 in the copy, and no owner
             // record is there to check it.
             mv.Importo = 101;
             codifica(mv, b.data());
             f.d.scriviByte("Bak.moc", b);
         }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Chiusura f;
        f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}});
        f.riporto("", 0);
        f.aperto();
        c.prepara(f);
        const auto prima = fotografia(f.d.percorso());
        f.dialoghi.azzera();
        EXPECT_EQ(f.ripristina(), EsitoChiusura::Annullata);
        ASSERT_NE(f.dialoghi.ultimo(), nullptr);
        EXPECT_EQ(f.dialoghi.ultimo()->testo, TestoAltroConto);
        EXPECT_EQ(f.dialoghi.ultimo()->titolo, "Errore");
        EXPECT_EQ(fotografia(f.d.percorso()), prima);
    }
}

// The balance record that the closing and the restore write in their update is the one the
// recomputation of an opening keeps: recomputing changes no byte of it.
TEST(ChiusuraPeriodica, IlSaldoNellAggiornamentoEQuelloDellaRicalcolo) {
    struct Caso {
        const char *nome;
        std::vector<Mov> movimenti;
        const char *riporto;
        const char *data;
        QDate ripristino;  // the day of the restore
        QByteArray codaSaldo = {};  // bytes past the balance record
    };
    const std::vector<Caso> casi = {
        {"movimenti futuri e centesimi",
         {{"10/01/2024", "PREL", 100.25, "D"}, {"10/02/2024", "VERS", 30.5, "A"}, {"10/04/2024", "PREL", 7.75, "D"}},
         "31/12/2023", "31/01/2024", QDate(2024, 4, 20)},
        {"tutto tolto, mai chiuso prima",
         {{"10/01/2024", "PREL", 100, "D"}, {"20/01/2024", "VERS", 1, "A"}}, "", "31/01/2024", QDate(2024, 3, 15)},
        {"data illeggibile in mezzo",
         {{"10/01/2024", "PREL", 5, "D"}, {"10/02/2024", "VERS", 6, "A"}, {"xx/yy", "VERS", 7, "A"},
          {"10/03/2024", "PREL", 8, "D"}},
         "", "15/01/2024", QDate(2024, 2, 1)},
        {"byte dopo il record del saldo", {{"10/01/2024", "PREL", 5, "D"}, {"10/05/2024", "VERS", 6, "A"}},
         "31/12/2023", "31/01/2024", QDate(2024, 6, 1), QByteArray("coda", 4)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Chiusura f;
        f.movimenti(c.movimenti);
        f.riporto(c.riporto, 12);
        f.aperto();
        // Bytes appended after the balance record must survive both the closing and the restore.
        f.d.scriviByte("BANCA.toc", f.d.leggiByte("BANCA.toc") + c.codaSaldo);
        const QByteArray saldoPrima = f.d.leggiByte("BANCA.toc");
        ASSERT_EQ(f.chiudi(c.data), EsitoChiusura::Eseguita);
        const QByteArray chiuso = f.d.leggiByte("BANCA.toc");
        // Recomputing after the closing changes nothing, because the closing already wrote the
        // recomputed record.
        f.m.RicalcolaSaldi(f.m.CodiceContoAttivo);
        EXPECT_EQ(f.d.leggiByte("BANCA.toc"), chiuso);

        // The clock is set to the restore's day, which is later than the closing in every case.
        f.orologio.data = c.ripristino;
        ASSERT_EQ(f.ripristina(), EsitoChiusura::Eseguita);
        const QByteArray ripristinato = f.d.leggiByte("BANCA.toc");
        EXPECT_EQ(ripristinato.mid(DatiSaldo::Lunghezza), c.codaSaldo);
        // The restored record keeps the list start date it had before the closing.
        EXPECT_EQ(f.saldoSuFile().DataInizioElenco, decodifica<DatiSaldo>(saldoPrima.constData()).DataInizioElenco);
        f.m.CaricaDatiConto();
        // Loading the account after the restore leaves the balance file exactly as the restore
        // wrote it.
        EXPECT_EQ(f.d.leggiByte("BANCA.toc"), ripristinato);
    }
}

// A closing copy changed on purpose so that its 16-bit check still holds: movement 1 gets an
// amount of 17.000,00 and two bytes of its description put the old check back. The hash in the
// owner record gives it away.
TEST(RipristinoChiusura, CopiaAlterataCheTieneIlControlloA16BitRifiutata) {
    Chiusura f;
    f.movimenti({{"10/01/2024", "PREL", 100, "D", "", "affitto gennaio"}, {"10/02/2024", "PREL", 50, "D"}});
    f.riporto("", 0);
    f.aperto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    const QByteArray vero = f.d.leggiByte("Bak.moc");
    QByteArray b = vero;
    DatiMovimento mv = decodifica<DatiMovimento>(b.constData());
    mv.Importo = 17000;
    codifica(mv, b.data());
    const qsizetype libero = b.indexOf("fitto");
    ASSERT_GT(libero, 0);
    bool tenuto = false;
    // Tries every value of two description bytes until the whole copy's 16-bit checksum equals the
    // genuine one's. The 65536 values cover every pair.
    for (int v = 0; v < 65536 && !tenuto; ++v) {
        b[libero] = char(v & 0xff);
        b[libero + 1] = char(v >> 8);
        tenuto = qChecksum(QByteArrayView(b)) == qChecksum(QByteArrayView(vero));
    }
    ASSERT_TRUE(tenuto);
    const QByteArray crcVero = proprietarioCrc(f.d, "BANCA", "31/01/2024");
    f.d.scriviByte("Bak.moc", b);
    // Size and 16-bit check are those of the genuine copy.
    ASSERT_EQ(proprietarioCrc(f.d, "BANCA", "31/01/2024"), crcVero);
    EXPECT_EQ(decodifica<DatiMovimento>(b.constData()).Importo, 17000);

    const auto prima = fotografia(f.d.percorso());
    f.dialoghi.azzera();
    // Size and 16-bit check both match, yet the restore refuses the altered copy.
    EXPECT_EQ(f.ripristina(), EsitoChiusura::Annullata);
    ASSERT_NE(f.dialoghi.ultimo(), nullptr);
    EXPECT_EQ(f.dialoghi.ultimo()->testo, TestoAltroConto);
    EXPECT_EQ(fotografia(f.d.percorso()), prima);
}

// A closing made before the owner record held hashes is still restored.
TEST(RipristinoChiusura, RecordDelProprietarioDiPrimaAccettato) {
    Chiusura f;
    f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "VERS", 50, "A"}});
    f.riporto("31/12/2023", 4);
    f.aperto();
    const auto prima = f.fileConto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    const QByteArray vecchio = proprietarioCrc(f.d, "BANCA", "31/01/2024");
    // Length of the old layout: the closing record, 10 date characters, and 8 bytes for each of
    // the four copies.
    ASSERT_EQ(vecchio.size(), DatiChiusura::Lunghezza + 10 + 4 * 8);
    f.d.scriviByte("Bak.chi", vecchio);
    ASSERT_EQ(f.ripristina(), EsitoChiusura::Eseguita) << f.dialoghi.eventi.join(" | ").toStdString();
    EXPECT_EQ(f.fileConto(), prima);
    EXPECT_EQ(f.m.NumMovimenti, 2);
}

// A closing made before the owner record existed left the copies alone. The restore asks once,
// naming the account and the closing date; Cancel changes nothing, OK puts back what the same
// restore puts back with the owner record there, movements added or changed since included.
TEST(RipristinoChiusura, SenzaRecordDelProprietarioChiedeEPoiRipristina) {
    struct Caso {
        const char *nome;
        std::function<void(Chiusura &)> dopoLaChiusura;
    };
    const std::vector<Caso> casi = {
        {"appena chiuso", [](Chiusura &) {}},
        {"movimento aggiunto dopo",
         [](Chiusura &f) {
             f.movimenti({{"10/02/2024", "VERS", 50, "A"}, {"01/03/2024", "PREL", 3, "D"}});
             f.aperto();
         }},
        {"movimento tenuto cambiato dopo",
         [](Chiusura &f) {
             f.movimenti({{"11/02/2024", "PREL", 49, "D", "X", "cambiato"}});
             f.aperto();
         }},
    };
    // The third movement falls after the closing date and is kept, so the restored files differ
    // from the closed ones.
    auto prepara = [](Chiusura &f) {
        f.movimenti(
            {{"10/12/2023", "PREL", 100, "D"}, {"31/01/2024", "VERS", 20.5, "A"}, {"10/02/2024", "VERS", 50, "A"}});
        f.riporto("31/12/2023", 4);
        f.aperto();
        f.m.ElencoMovimentiDecimali();
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The same closing restored with its owner record.
        Chiusura atteso;
        prepara(atteso);
        const auto primaDellaChiusura = atteso.fileConto();
        const QStringList elencoPrima = atteso.finestre.movimentiF.elenco;
        ASSERT_EQ(atteso.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        c.dopoLaChiusura(atteso);
        ASSERT_EQ(atteso.ripristina(), EsitoChiusura::Eseguita);
        ASSERT_EQ(atteso.fileConto(), primaDellaChiusura);

        Chiusura f;
        prepara(f);
        ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        c.dopoLaChiusura(f);
        // Removing Bak.chi makes the copies look like those of a closing made before owner records
        // existed.
        ASSERT_TRUE(QFile::remove(f.d.percorso() + "Bak.chi"));
        const auto chiuso = fotografia(f.d.percorso());
        const int16_t movimenti = f.m.NumMovimenti;
        const QStringList elencoChiuso = f.finestre.movimentiF.elenco;

        // Cancel is tried first on the same fixture. It must change nothing, so the OK round
        // starts from the same closed state.
        for (int risposta : {Risposta::Cancel, Risposta::Ok}) {
            f.dialoghi.azzera();
            // The first OK answers the restore's first question. The second answer goes to the
            // question about copies without an owner.
            f.dialoghi.rispondi(Risposta::Ok);
            f.dialoghi.rispondi(risposta);
            const EsitoChiusura e = RipristinaUltimaChiusura(f.m, f.m.CodiceContoAttivo);
            ASSERT_EQ(f.dialoghi.boxes.size(), 2u) << f.dialoghi.eventi.join(" | ").toStdString();
            const auto &domanda = f.dialoghi.boxes[1];
            EXPECT_EQ(domanda.testo, TestoCopieSenzaProprietario.arg("BANCA \"Banca di prova\"", "31/01/2024"));
            EXPECT_EQ(domanda.stile, Stile::ChiediConferma);
            EXPECT_EQ(domanda.titolo, "AVVERTIMENTO!");
            if (risposta == Risposta::Cancel) {
                EXPECT_EQ(e, EsitoChiusura::Annullata);
                EXPECT_EQ(fotografia(f.d.percorso()), chiuso);
                EXPECT_EQ(f.m.NumMovimenti, movimenti);
                EXPECT_EQ(f.finestre.movimentiF.elenco, elencoChiuso);
            } else {
                EXPECT_EQ(e, EsitoChiusura::Eseguita);
                // With OK, the files equal both the restore made with the owner record and the
                // files from before the closing.
                EXPECT_EQ(f.fileConto(), atteso.fileConto());
                EXPECT_EQ(f.fileConto(), primaDellaChiusura);
                EXPECT_FALSE(f.d.esiste("BANCA.chi"));
                EXPECT_EQ(f.m.NumMovimenti, 3);
                EXPECT_EQ(f.m.TabRiporti[1], atteso.m.TabRiporti[1]);
                EXPECT_EQ(f.finestre.movimentiF.elenco, elencoPrima);
            }
        }
    }
}

// A copy, or the closing record, that is a link out of the folder, a pipe, a folder or a huge
// sparse file: refused with the restore's own message at once, nothing inside or outside changes.
TEST(RipristinoChiusura, CopieCheNonSonoFileRegolariRifiutate) {
    struct Caso {
        const char *nome;
        const char *file;
        std::function<void(const QString &percorso, const QString &fuori)> prepara;
    };
    const std::vector<Caso> casi = {
        // The genuine copy lies outside: followed, the link would pass every check.
        {"link fuori dalla cartella", "Bak.moc",
         [](const QString &p, const QString &fuori) {
             ASSERT_TRUE(QFile::rename(p, fuori + "Bak.moc"));
             ASSERT_TRUE(QFile::link(fuori + "Bak.moc", p));
         }},
        {"link al proprietario fuori", "Bak.chi",
         [](const QString &p, const QString &fuori) {
             ASSERT_TRUE(QFile::rename(p, fuori + "Bak.chi"));
             ASSERT_TRUE(QFile::link(fuori + "Bak.chi", p));
         }},
        {"link sospeso al posto del proprietario", "Bak.chi",
         [](const QString &p, const QString &fuori) {
             QFile::remove(p);
             ASSERT_TRUE(QFile::link(fuori + "nessuno", p));
         }},
        {"pipe", "Bak.MOR",
         [](const QString &p, const QString &) {
             QFile::remove(p);
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0);
         }},
        {"pipe al posto del record di chiusura", "BANCA.chi",
         [](const QString &p, const QString &) {
             QFile::remove(p);
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0);
         }},
        {"cartella", "Bak.TOC",
         [](const QString &p, const QString &) {
             QFile::remove(p);
             ASSERT_TRUE(QDir().mkdir(p));
         }},
        {"file sparso di 100 GiB", "Bak.moc",
         [](const QString &p, const QString &) { ASSERT_TRUE(QFile(p).resize(qint64(100) << 30)); }},
        {"proprietario sparso di 100 GiB", "Bak.chi",
         [](const QString &p, const QString &) { ASSERT_TRUE(QFile(p).resize(qint64(100) << 30)); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Chiusura f;
        f.movimenti({{"10/01/2024", "PREL", 100, "D"}, {"10/02/2024", "PREL", 50, "D"}});
        f.riporto("", 0);
        f.aperto();
        ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        QTemporaryDir altrove;
        const QString fuori = altrove.path() + "/";
        c.prepara(f.d.file(c.file), fuori);
        // A setup failure, such as mkfifo being refused, ends the whole test here.
        if (::testing::Test::HasFatalFailure()) return;
        // These snapshots are taken inside and outside the folder without reading through a link,
        // a pipe or a huge file.
        const auto prima = fotografiaSicura(f.d.percorso());
        const auto primaFuori = fotografiaSicura(fuori);
        const int16_t movimenti = f.m.NumMovimenti;
        const DatiRiporto riporto = f.m.TabRiporti[1];
        f.dialoghi.azzera();
        f.dialoghi.rispondi(Risposta::Ok);
        // The restore runs on another thread with a time limit, because opening a pipe can block
        // without end. A hung thread cannot be waited for, since the future's destructor would
        // block, so the process ends at once.
        auto esito = std::async(std::launch::async, [&] { return RipristinaUltimaChiusura(f.m, f.m.CodiceContoAttivo); });
        if (esito.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the restore hangs";
            std::_Exit(1);
        }
        EXPECT_EQ(esito.get(), EsitoChiusura::Annullata);
        ASSERT_NE(f.dialoghi.ultimo(), nullptr);
        EXPECT_EQ(f.dialoghi.ultimo()->testo, TestoAltroConto);
        // Two boxes appear: the restore's first question, answered OK, and the refusal.
        EXPECT_EQ(f.dialoghi.boxes.size(), 2u) << f.dialoghi.eventi.join(" | ").toStdString();
        EXPECT_EQ(fotografiaSicura(f.d.percorso()), prima);
        EXPECT_EQ(fotografiaSicura(fuori), primaFuori);
        EXPECT_EQ(f.m.NumMovimenti, movimenti);
        EXPECT_EQ(f.m.TabRiporti[1], riporto);
    }
}

// The largest account there can be: its copies are no larger than a copy may be.
TEST(RipristinoChiusura, ContoPienoChiusoERipristinato) {
    Chiusura f;
    // Limiti::Movimenti movements in all. The first 10 are dated before the closing and are
    // removed.
    std::vector<Mov> v(Limiti::Movimenti, Mov{"10/02/2024", "VERS", 1, "A"});
    for (int i = 0; i < 10; ++i) v[size_t(i)] = {"10/01/2024", "PREL", 2, "D"};
    f.movimenti(v);
    f.riporto("", 0);
    f.aperto();
    // The movements file is exactly full: the maximum count times the record length.
    ASSERT_EQ(f.d.lunghezza("BANCA.moc"), qint64(Limiti::Movimenti) * DatiMovimento::Lunghezza);
    const auto prima = f.fileConto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    EXPECT_EQ(f.m.NumMovimenti, Limiti::Movimenti - 10);
    ASSERT_EQ(f.ripristina(), EsitoChiusura::Eseguita) << f.dialoghi.eventi.join(" | ").toStdString();
    EXPECT_EQ(f.fileConto(), prima);
}

TEST(RipristinoChiusura, CancellaSoloIFileDelConto) {
    Chiusura f;
    f.movimenti({{"10/01/2024", "PREL", 100, "D"}});
    f.riporto("", 0);
    f.d.scriviByte("BANCA1.moc", "altro");
    f.d.scriviByte("BANCA.X.moc", "altro");
    // The restore is expected to delete banca.vecchio, whose name starts with the account code in
    // another case. It must leave BANCA1.moc and BANCA.X.moc alone.
    f.d.scriviByte("banca.vecchio", "suo");
    f.aperto();
    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
    ASSERT_EQ(f.ripristina(), EsitoChiusura::Eseguita);
    EXPECT_EQ(f.d.leggiByte("BANCA1.moc"), "altro");
    EXPECT_EQ(f.d.leggiByte("BANCA.X.moc"), "altro");
    EXPECT_FALSE(f.d.esiste("banca.vecchio"));
}

// Each file operation of the closing, then of the restore, fails in turn; then the program stops at each
// (and once after the last). After every run and the next start the folder is wholly as before or
// wholly as after, the balance record included, and the account opens.
TEST(ChiusuraGuasti, OgniOperazioneFallitaOInterrotta) {
    auto prepara = [](Chiusura &f) {
        f.movimenti({{"10/01/2024", "PREL", 100, "D"},
                     {"31/01/2024", "VERS", 30.5, "A"},
                     {"10/02/2024", "PREL", 50, "D"},
                     {"10/04/2024", "VERS", 8, "A"}});
        f.riporto("31/12/2023", 10);
        f.aperto();
    };
    int provati = 0;
    // Phase 0 injects into a closing. Phase 1 injects into a restore that follows a clean closing.
    for (int fase = 0; fase < 2; ++fase) {
        const char *nome = fase == 0 ? "chiusura" : "ripristino";
        // The restore comes a month later: the balance to date it keeps differs from the copy's.
        auto esegui = [&](Chiusura &f) {
            if (fase == 0) return f.chiudi("31/01/2024");
            f.orologio.data = QDate(2024, 4, 15);
            return f.ripristina();
        };
        // A clean run gives the after-state and the number of file operations that the injections
        // then walk through.
        Chiusura pulita;
        prepara(pulita);
        if (fase == 1) {
            ASSERT_EQ(pulita.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
        }
        const auto prima = fotografia(pulita.d.percorso());
        pulita.file.sano();
        ASSERT_EQ(esegui(pulita), EsitoChiusura::Eseguita);
        const int operazioni = pulita.file.operazioni;
        const auto dopo = fotografia(pulita.d.percorso());
        for (int arresto = 0; arresto < 2; ++arresto) {
            // When stopping, k goes one past the last operation, so a stop after everything is
            // tried too.
            for (int k = 1; k <= operazioni + arresto; ++k) {
                Chiusura f;
                prepara(f);
                if (fase == 1) {
                    ASSERT_EQ(f.chiudi("31/01/2024"), EsitoChiusura::Eseguita);
                }
                f.file.sano();
                f.dialoghi.azzera();
                (arresto ? f.file.arrestoDa : f.file.falliscoAl) = k;
                const EsitoChiusura e = esegui(f);
                if (arresto) {
                    // A fresh Modulo on a working file layer acts as the next start, replaying or
                    // discarding whatever journal was left.
                    FileDati sano;
                    DialoghiScriptati d;
                    Modulo m{sano, d, f.orologio};
                    m.PercorsoDati = f.d.percorso();
                    EXPECT_TRUE(m.RecuperaAggiornamentoInterrotto()) << nome << " " << k;
                }
                const auto ora = fotografia(f.d.percorso());
                // The folder is all or nothing: it must equal one of the two snapshots.
                EXPECT_TRUE(ora == prima || ora == dopo) << nome << (arresto ? ": stop at " : ": failure at ") << k;
                // A reported failure must leave exactly the before-state, while a stop may leave
                // either one.
                if (!arresto && e != EsitoChiusura::Eseguita) {
                    EXPECT_EQ(ora, prima) << nome << " " << k;
                }
                // The program goes on: the account opens from what the files hold.
                f.file.sano();
                f.aperto();
                EXPECT_FALSE(f.m.MovimentiNonLetti) << nome << " " << k;
                ++provati;
            }
        }
    }
    std::cout << "[ closing and restore: failure and stop points tried: " << provati << " ]\n";
    // The count must exceed 20, so the walk cannot pass by trying almost nothing.
    EXPECT_GT(provati, 20);
}
