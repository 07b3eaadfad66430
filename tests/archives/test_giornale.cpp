// The update journal as the data folder meets it: one that cannot be put back, updates far larger
// than the program makes, stops while an account's files go, files with other names outside.
#include "archives/conti.h"
#include "archives/causali.h"
#include "archives/errorifile.h"
#include "maintenance/archivio.h"
#include "platform/core/blocco.h"
#include "support/contofixture.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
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
    bool aggiungiMovimento() { return m.AggiungiMovimento(m.CodiceContoAttivo, movimento(0, {"10/03/2024", "USC", 75.25, "D"})); }
};

// A start of the program on the folder with a file layer of its own, as after a restart.
struct NuovoAvvio {
    FileDati file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    Modulo m{file, dialoghi, orologio};
    explicit NuovoAvvio(const CartellaTemp &d) {
        m.PercorsoDati = d.percorso();
        m.AvvioArchivi();
    }
};

std::map<QString, QByteArray> senza(std::map<QString, QByteArray> f, const QString &nome) {
    f.erase(nome);
    return f;
}

}  // namespace

TEST(Giornale, UnGiornaleCheNonSiPuoRimettereSiDiceUnaVoltaELeLettureVannoAvanti) {
    // The journal of an append stopped after its count was written, the count file then made one that
    // may not be written: putting it back fails for good. One box names the file and why, the account
    // opens with the movements its files hold and no read brings a box; every save is refused with the
    // same words and changes nothing; once the file is writable, the next start puts the journal back.
    Cartella c;
    c.d.scriviByte(NomeGiornale, giornalePiantato({{"BANCA.mor", true, 2, 0, QByteArray("\x02\x00", 2)}}));
    FileNonScrivibile bloccato(c.d.file("BANCA.mor"));
    if (!bloccato.preso) GTEST_SKIP() << "no way to make a file that may not be written here";

    c.avvio();
    const QString detto = TestoGiornaleNonRimesso.arg(c.d.file("BANCA.mor"), "permesso negato");
    ASSERT_EQ(c.dialoghi.boxes.size(), 1u) << c.dialoghi.eventi.join(" | ").toStdString();
    EXPECT_EQ(c.dialoghi.boxes[0].testo, detto);
    EXPECT_EQ(c.dialoghi.boxes[0].titolo, "ERRORE");
    EXPECT_EQ(c.m.NumMovimenti, 3);
    EXPECT_FALSE(c.m.MovimentiNonLetti);
    for (int i = 0; i < 3; ++i) c.aperto(), c.m.ElencoMovimentiDecimali();
    EXPECT_EQ(c.m.NumMovimenti, 3);
    EXPECT_EQ(c.dialoghi.boxes.size(), 1u) << "no box with each read";

    // The balance record is the opening's own, rewritten by each read.
    const auto prima = senza(fotografia(c.d.percorso()), "BANCA.toc");
    struct Salvataggio {
        const char *esito;
        std::function<bool(Cartella &)> salva;
    };
    const Salvataggio salvataggi[] = {
        {"il movimento non è stato salvato.", [](Cartella &c) { return c.aggiungiMovimento(); }},
        {"la causale non è stata salvata.",
         [](Cartella &c) { return AggiungiCausale(c.m, "BON", "Bonifici", "D") == EsitoCausale::Aggiunta; }},
    };
    for (const Salvataggio &s : salvataggi) {
        SCOPED_TRACE(s.esito);
        c.dialoghi.azzera();
        EXPECT_FALSE(s.salva(c));
        EXPECT_EQ(c.dialoghi.eventi,
                  QStringList{TestoErroreScrittura(ErroreFile::GiornaleNonRimesso, s.esito) + "\n\n" + detto});
        EXPECT_EQ(senza(fotografia(c.d.percorso()), "BANCA.toc"), prima);
    }
    EXPECT_EQ(c.m.NumMovimenti, 3);
    EXPECT_EQ(c.m.NumCausali(), 2);

    bloccato.libera();
    NuovoAvvio dopo(c.d);
    EXPECT_TRUE(dopo.dialoghi.boxes.empty()) << dopo.dialoghi.eventi.join(" | ").toStdString();
    EXPECT_FALSE(c.d.esiste(NomeGiornale));
    EXPECT_EQ(c.conteggioSuFile("BANCA.mor"), 2);
}

namespace {

// The two commands that remove every file named by the open account's code.
struct Rimozione {
    const char *nome;
    std::function<void(Cartella &)> esegui;
    const char *esito;  // how a refusal ends its message
};

const Rimozione rimozioni[] = {
    {"Cancella movimenti",
     [](Cartella &c) {
         c.dialoghi.rispondi(Risposta::Ok);
         c.dialoghi.rispondi(Risposta::Ok);
         CancellaMovimenti(c.m, c.m.CodiceContoAttivo);
     },
     "i movimenti del conto non sono stati cancellati."},
    {"cancellazione del conto",
     [](Cartella &c) {
         (void)EliminaConto(c.m, 1);
     },
     "il conto non è stato cancellato."},
};

// The files whose bytes the account's state is: its own and the accounts table with its count.
std::map<QString, QByteArray> propri(const std::map<QString, QByteArray> &tutti) {
    std::map<QString, QByteArray> r;
    for (const auto &[n, b] : tutti)
        if (NomeDiFileDelProgramma(n)) r.insert({n, b});
    return r;
}

}  // namespace

TEST(Giornale, UnArrestoMentreSiTolgonoIFileDelContoLoLasciaIntero) {
    // Five files of a megabyte beside the account's own, that only share its code. A stop at each
    // file operation of the command: the next start trusts the program's own journal (none is set
    // aside), and the account's own files are all as before or all as after; each other file is
    // whole or gone. Run to its end, the command removes them all.
    const QByteArray mega(1000 * 1000, 'x');
    for (const Rimozione &r : rimozioni) {
        SCOPED_TRACE(r.nome);
        std::map<QString, QByteArray> prima, dopo;
        int provati = 0;
        for (int k = 1;; ++k) {
            Cartella c;
            c.d.scriviByte("BANCA.chi", QByteArray(29, 'c'));
            for (const char *e : {"a", "b", "c", "d", "e"}) c.d.scriviByte(QStringLiteral("BANCA.%1").arg(e), mega);
            c.avvio();
            if (k == 1) prima = propri(fotografia(c.d.percorso()));
            c.file.sano();
            c.file.arrestoDa = k;
            r.esegui(c);
            if (c.file.operazioni < k) {
                // Not stopped: the whole command.
                for (const char *e : {"a", "b", "c", "d", "e"}) EXPECT_FALSE(c.d.esiste(QStringLiteral("BANCA.%1").arg(e)));
                for (const auto &box : c.dialoghi.boxes) EXPECT_NE(box.titolo, "ERRORE") << box.testo.toStdString();
                break;
            }
            if (dopo.empty()) {
                Cartella pulita;
                pulita.avvio();
                r.esegui(pulita);
                dopo = propri(fotografia(pulita.d.percorso()));
            }
            FileDati sano;
            QString messoDaParte;
            ASSERT_EQ(RecuperaGiornale(sano, c.d.percorso(), MassimoFileDelProgramma, &messoDaParte), 0) << k;
            EXPECT_TRUE(messoDaParte.isEmpty()) << "stop at " << k;
            EXPECT_FALSE(c.d.esiste(NomeGiornale));
            const auto ora = fotografia(c.d.percorso());
            // Reads after the update create the files they open, empty, then the balance record.
            bool comeDopo = true;
            for (const auto &[n, b] : propri(ora)) comeDopo = comeDopo && dopo.count(n) && (dopo.at(n) == b || b.isEmpty());
            EXPECT_TRUE(propri(ora) == prima || comeDopo) << "stop at " << k;
            for (const char *e : {"a", "b", "c", "d", "e"}) {
                const auto it = ora.find(QStringLiteral("BANCA.%1").arg(e));
                EXPECT_TRUE(it == ora.end() || it->second == mega) << "stop at " << k;
            }
            ++provati;
        }
        EXPECT_GT(provati, 10);
    }
}

TEST(Giornale, UnAggiornamentoPiuGrandeDiQuantoIlProgrammaScriveSiRifiutaPrimaDiCominciare) {
    // The account's movement file under five spellings, each as large as a movement file can be:
    // removing them would take a journal larger than any the program writes. Refused before
    // anything changes, and said.
    const QByteArray mega(870000, 'm');
    for (const Rimozione &r : rimozioni) {
        SCOPED_TRACE(r.nome);
        Cartella c;
        for (const char *n : {"BANCA.MOC", "banca.moc", "Banca.moc", "bANCA.moc", "BaNCA.moc"}) c.d.scriviByte(n, mega);
        c.avvio();
        const auto prima = senza(fotografia(c.d.percorso()), "BANCA.toc");
        c.dialoghi.azzera();
        r.esegui(c);
        EXPECT_EQ(senza(fotografia(c.d.percorso()), "BANCA.toc"), prima);
        // The account is read again after the refusal, and says again that it has files under two names.
        EXPECT_TRUE(c.dialoghi.eventi.contains(TestoErroreScrittura(ErroreFile::GiornaleTroppoGrande, r.esito) +
                                               "\n\n" + TestoAggiornamentoTroppoGrande))
            << c.dialoghi.eventi.join(" | ").toStdString();
        EXPECT_EQ(c.m.NumMovimenti, 3);
    }
}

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
         [](Cartella &c) { c.m.RicalcolaSaldi(c.m.CodiceContoAttivo); }},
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

namespace {

// The three updates of an account's movements, each ending its refusal with its own words.
struct Aggiornamento {
    const char *nome;
    std::function<bool(Cartella &)> esegui;
    const char *esito;
};

const Aggiornamento aggiornamenti[] = {
    {"aggiunta", [](Cartella &c) { return c.aggiungiMovimento(); }, "il movimento non è stato salvato."},
    {"modifica",
     [](Cartella &c) {
         return c.m.SalvaMovimentoModificato(c.m.CodiceContoAttivo, 2, movimento(2, {"05/03/2024", "USC", 99, "D"}));
     },
     "il movimento non è stato salvato."},
    {"cancellazione",
     [](Cartella &c) {
         c.caricato = 2;
         c.dialoghi.rispondi(Risposta::Ok);
         return c.m.CancellaMovimento(c.m.CodiceContoAttivo, c.caricato);
     },
     "il movimento non è stato cancellato."},
};

}  // namespace

TEST(Giornale, UnFileDelContoSottoDueNomiFermaOgniAggiornamentoDelConto) {
    // A file of the account beside a copy of it whose name differs only in case, as files copied
    // from elsewhere can be: the opening says so naming both, reads go on, and each update of the
    // account's movements is refused with both names, whichever file it writes, with no file changed.
    for (const char *doppio : {"BANCA.MOC", "banca.toc", "Banca.RIP"}) {
        SCOPED_TRACE(doppio);
        const QString nome = QString::fromUtf8(doppio);
        for (const Aggiornamento &a : aggiornamenti) {
            SCOPED_TRACE(a.nome);
            Cartella c;
            c.d.scriviByte("BANCA.toc", QByteArray(DatiSaldo::Lunghezza, '\0'));
            const QString originale = nome.left(5).toUpper() + nome.mid(5).toLower();
            c.d.scriviByte(nome, c.d.leggiByte(originale));
            const QStringList doppi{c.d.file(std::min(nome, originale)), c.d.file(std::max(nome, originale))};
            const QString detto = TestoFileDoppi.arg(ElencoFileDoppi(doppi));
            c.avvio();
            EXPECT_EQ(c.dialoghi.eventi, QStringList{detto});
            EXPECT_EQ(c.m.NumMovimenti, 3);
            // The balance record is the reads' own: the list built after a refused deletion writes it.
            const auto prima = senza(fotografia(c.d.percorso()), "BANCA.toc");
            c.dialoghi.azzera();
            EXPECT_FALSE(a.esegui(c));
            ASSERT_NE(c.dialoghi.ultimo(), nullptr);
            EXPECT_EQ(c.dialoghi.ultimo()->testo,
                      TestoErroreScrittura(ErroreFile::NomiDoppi, a.esito) + "\n\n" + detto);
            EXPECT_EQ(senza(fotografia(c.d.percorso()), "BANCA.toc"), prima);
            EXPECT_EQ(c.m.NumMovimenti, 3);
        }
    }
}

TEST(Giornale, UnaTabellaSottoDueNomiNonSiAggiorna) {
    // The causali file and its copy under another case: adding, changing and deleting a causale
    // are refused, naming both, and nothing changes.
    Cartella c;
    c.causali({causale(1, "ENT", "Entrate", "A"), causale(2, "USC", "Uscite", "D"), causale(3, "ALT", "Altro", "D")});
    c.d.scriviByte("CAUSALI.CAP", c.d.leggiByte("Causali.CAP"));
    c.avvio();
    const QString detto =
        TestoFileDoppi.arg(ElencoFileDoppi({c.d.file("CAUSALI.CAP"), c.d.file("Causali.CAP")}));
    // The check before a deletion reads every account, which writes its balance record.
    const auto prima = senza(fotografia(c.d.percorso()), "BANCA.toc");
    c.dialoghi.azzera();
    EXPECT_EQ(AggiungiCausale(c.m, "BON", "Bonifici", "D"), EsitoCausale::ErroreScrittura);
    EXPECT_EQ(SalvaCausaleModificata(c.m, 1, "ENT", "Entrate varie", "A"), EsitoCausale::ErroreScrittura);
    c.dialoghi.rispondi(Risposta::Ok);
    EXPECT_EQ(CancellaCausale(c.m, 3), EsitoCancellazione::ErroreScrittura);
    QStringList errori;
    for (const auto &b : c.dialoghi.boxes)
        if (b.titolo == "ERRORE") errori << b.testo;
    EXPECT_EQ(errori, (QStringList{TestoErroreScrittura(ErroreFile::NomiDoppi, "la causale non è stata salvata.") +
                                       "\n\n" + detto,
                                   TestoErroreScrittura(ErroreFile::NomiDoppi, "la causale non è stata salvata.") +
                                       "\n\n" + detto,
                                   TestoErroreScrittura(ErroreFile::NomiDoppi, "la causale non è stata cancellata.") +
                                       "\n\n" + detto}));
    EXPECT_EQ(senza(fotografia(c.d.percorso()), "BANCA.toc"), prima);
    EXPECT_EQ(c.m.NumCausali(), 3);
}

TEST(Giornale, UnGiornaleCheNominaLAltraGrafiaVaNelFileDelConto) {
    // A journal naming BANCA.MOR, where the count file is BANCA.mor: the count goes back into that
    // file, no second one is made, and the movements the count names are those the account shows.
    Cartella c;
    c.d.scriviByte(NomeGiornale, giornalePiantato({{"BANCA.MOR", true, 2, 0, QByteArray("\x02\x00", 2)}}));
    c.avvio();
    EXPECT_TRUE(c.dialoghi.boxes.empty()) << c.dialoghi.eventi.join(" | ").toStdString();
    EXPECT_FALSE(c.d.esiste(NomeGiornale));
    EXPECT_FALSE(c.d.esiste("BANCA.MOR"));
    EXPECT_EQ(c.conteggioSuFile("BANCA.mor"), 2);
    EXPECT_EQ(c.m.NumMovimenti, 2);
    EXPECT_TRUE(c.aggiungiMovimento());
    EXPECT_EQ(c.conteggioSuFile("BANCA.mor"), 3);
    EXPECT_EQ(c.movimentiSuFile().at(2).Importo, 75.25);
}

TEST(Giornale, NessunFilePiuGrandeDiQuantoIlProgrammaScrive) {
    // A whole file in a journal larger than the program ever makes that kind of file (the movements
    // of 10,000 records, a file of one record with a little room) was not written by it: the journal
    // is put aside once and nothing is put back. One at the bound is put back. An update of a file
    // already larger than that is refused before it starts.
    struct Caso {
        const char *nome;
        qint64 byte;
        bool rimesso;
    };
    const Caso casi[] = {
        {"BANCA.moc", 870000, true},  {"BANCA.moc", 870087, false},     {"BANCA.mor", 1024, true},
        {"BANCA.mor", 1025, false},   {"Causali.CAP", 4600, true},      {"Causali.CAP", 4646, false},
        {"BANCA.moc", 4000000, false},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(std::string(caso.nome) + " " + std::to_string(caso.byte));
        Cartella c;
        const QString nome = QString::fromUtf8(caso.nome);
        const QByteArray giornale = giornalePiantato({{caso.nome, true, caso.byte, 0, QByteArray(caso.byte, 'g')}});
        c.d.scriviByte(NomeGiornale, giornale);
        const QByteArray prima = c.d.leggiByte(nome);
        NuovoAvvio dopo(c.d);
        EXPECT_FALSE(c.d.esiste(NomeGiornale));
        EXPECT_EQ(c.d.esiste(NomeGiornale + SuffissoGiornaleDanneggiato), !caso.rimesso);
        EXPECT_EQ(c.d.leggiByte(nome), caso.rimesso ? QByteArray(caso.byte, 'g') : prima);
        EXPECT_EQ(dopo.dialoghi.boxes.size(), caso.rimesso ? 0u : 1u);
    }
    Cartella c;
    c.d.scriviByte("BANCA.moc", c.d.leggiByte("BANCA.moc") + QByteArray(870000, 'x'));
    c.avvio();
    const auto prima = fotografia(c.d.percorso());
    c.dialoghi.azzera();
    EXPECT_FALSE(c.aggiungiMovimento());
    EXPECT_EQ(c.dialoghi.eventi,
              QStringList{TestoErroreScrittura(ErroreFile::FileTroppoGrande, "il movimento non è stato salvato.")});
    EXPECT_EQ(fotografia(c.d.percorso()), prima);
}

// A data folder whose lock could not be made at the start: read unlocked, and an update first takes
// the lock. Refused with the usual words while the folder cannot be written or another copy holds it,
// whose journal in flight is left alone; taken once free, and the update is made.
TEST(Giornale, UnAggiornamentoSenzaBloccoPrimaLoPrende) {
    Cartella c;
    CustodeCartella custode;
    c.file.custode = [&](const QString &cartella) { return custode.permetti(cartella); };
    const QString nome = QDir::toNativeSeparators(c.d.percorso().chopped(1));
    auto chiusa = std::make_unique<CartellaNonScrivibile>(c.d.percorso());
    if (!chiusa->preso) GTEST_SKIP() << "no way to make a folder that may not be written here";
    ASSERT_EQ(custode.prendi(c.d.percorso()), BloccoCartella::Esito::Impossibile);
    c.avvio();
    ASSERT_EQ(c.m.NumMovimenti, 3);
    const auto prima = fotografia(c.d.percorso());

    c.dialoghi.azzera();
    EXPECT_FALSE(c.aggiungiMovimento());
    EXPECT_EQ(c.dialoghi.eventi,
              QStringList{TestoErroreScrittura(ErroreFile::PermessoNegato, "il movimento non è stato salvato.")});

    chiusa.reset();
    BloccoCartella altro;
    ASSERT_EQ(altro.prendi(c.d.percorso()), BloccoCartella::Esito::Preso);
    c.dialoghi.azzera();
    EXPECT_FALSE(c.aggiungiMovimento());
    EXPECT_EQ(c.dialoghi.eventi,
              QStringList{TestoErroreScrittura(ErroreFile::CartellaInUso, "il movimento non è stato salvato.") +
                          "\n\n" + TestoCartellaInUso.arg(nome)});
    const QByteArray inVolo = giornalePiantato({{"BANCA.moc", true, 0, 0, {}}});
    c.d.scriviByte(NomeGiornale, inVolo);
    EXPECT_TRUE(c.m.RecuperaAggiornamentoInterrotto());
    EXPECT_EQ(c.d.leggiByte(NomeGiornale), inVolo) << "the other copy's update is its own";
    EXPECT_EQ(senza(senza(fotografia(c.d.percorso()), NomeGiornale), NomeBlocco), prima);
    QFile::remove(c.d.file(NomeGiornale));
    EXPECT_FALSE(custode.preso());

    altro.rilascia();
    c.dialoghi.azzera();
    EXPECT_TRUE(c.aggiungiMovimento()) << c.dialoghi.eventi.join('|').toStdString();
    EXPECT_TRUE(c.dialoghi.boxes.empty());
    EXPECT_TRUE(custode.preso());
    EXPECT_EQ(c.conteggioSuFile("BANCA.mor"), 4);
    EXPECT_EQ(c.movimentiSuFile().size(), 4u);
    c.file.custode = nullptr;
}
