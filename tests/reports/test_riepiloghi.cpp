// The summary views and prints over a small data folder: lines and totals to the column, the
// open account left as it was, the transcripts of the three prints, and a folder that fails.
#include "archives/dateimporti.h"
#include "reports/riepiloghi.h"
#include "support/contofixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <bit>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

QString sp(int n) { return QString(n, QLatin1Char(' ')); }
QString C(const QString &t = {}) { return QStringLiteral("Courier New 9.75|") + t; }
QString CB(const QString &t) { return QStringLiteral("Courier New 9.75 B|") + t; }
QString trattini(int n) { return QStringLiteral(" ") + QString(n, QLatin1Char('-')); }
QString r(const QString &t, int n) { return t.rightJustified(n); }

struct ContoProva {
    const char *codice, *nome, *categoria, *gruppo, *fido;
    std::vector<Mov> movimenti;
};

// Categories Banche and Casse in group Attivo, Vuota in Passivo; group Senza has no category.
// Accounts 10 and 2 hold 100,40 each (2 also a movement after today), ZERO holds nothing, ALTRO's
// category is none of the table, BANCA (open) holds 7,50 and stores a group unlike its category's.
struct Riepiloghi : ::testing::Test, ContoFixture {
    std::vector<ContoProva> elenco = {
        {"10", "Conto dieci", "Banche", "Attivo", "1.000,00", {{"01/03/2024", "VE", 100.40, "A"}}},
        {"2", "Conto due", "Banche", "Attivo", "1.000,00",
         {{"01/03/2024", "VE", 100.40, "A"}, {"16/03/2024", "VE", 50, "A"}}},
        {"ZERO", "Conto vuoto", "Casse", "Attivo", "", {}},
        {"ALTRO", "Conto fuori", "Ignota", "Passivo", "abc", {{"02/02/2024", "VE", 7, "A"}}},
        {"BANCA", "Banca di prova", "Casse", "Senza", "", {{"01/02/2024", "VE", 10, "A"}, {"03/02/2024", "AC", 2.50, "D"}}},
    };
    void prepara() {
        std::vector<DatiConto> cs;
        for (size_t i = 0; i < elenco.size(); ++i) {
            const ContoProva &p = elenco[i];
            DatiConto c = conto(int(i + 1), QString::fromUtf8(p.codice), QString::fromUtf8(p.nome));
            c.Categoria = QString::fromUtf8(p.categoria);
            c.Gruppo = QString::fromUtf8(p.gruppo);
            c.Fido = QString::fromUtf8(p.fido);
            cs.push_back(c);
            movimenti(p.movimenti, QString::fromUtf8(p.codice));
        }
        d.scriviRecords("Conti.con", cs);
        d.scriviConteggio("RecConti.con", int16_t(cs.size()));
        categorie({{"Banche", "Attivo"}, {"Casse", "Attivo"}, {"Vuota", "Passivo"}});
        gruppi({"Attivo", "Passivo", "Senza"});
        m.CaricaTabellaConti();
        m.PosConto = 5;
        m.CodiceContoAttivo = codice;
        m.CaricaDatiConto();
    }
    void categorie(const std::vector<std::pair<QString, QString>> &v) {
        std::vector<DatiCategoria> r;
        for (const auto &[descr, gruppo] : v) {
            DatiCategoria c;
            c.Numero = int16_t(r.size() + 1);
            c.Codice = QString::number(r.size() + 1);
            c.Descrizione = descr;
            c.Gruppo = gruppo;
            r.push_back(c);
        }
        d.scriviRecords("Tipo.con", r);
        d.scriviConteggio("RecTipo.con", int16_t(r.size()));
        m.CaricaTabellaCategorie();
    }
    void gruppi(const QStringList &v) {
        std::vector<DatiGruppo> r;
        for (const QString &descr : v) {
            DatiGruppo g;
            g.Numero = int16_t(r.size() + 1);
            g.Codice = QString::number(r.size() + 1);
            g.Descrizione = descr;
            r.push_back(g);
        }
        d.scriviRecords("Gruppi.con", r);
        d.scriviConteggio("RecGruppi.con", int16_t(r.size()));
        m.CaricaTabellaGruppi();  // the print by group reads the table as the window loaded it
    }
    // The open account's files and the main window's captions, to compare after a walk.
    struct Stato {
        QByteArray moc, rip, toc;
        QMap<int, QString> saldi;
        int scritture;
        bool operator==(const Stato &) const = default;
    };
    Stato stato() const {
        return {d.leggiByte("BANCA.moc"), d.leggiByte("BANCA.rip"), d.leggiByte("BANCA.toc"),
                finestre.principaleF.saldi, finestre.principaleF.scritture};
    }
    void tornatoComePrima(const Stato &prima) {
        EXPECT_EQ(stato(), prima);
        EXPECT_EQ(m.CodiceContoAttivo, codice);
        EXPECT_EQ(m.NumMovimenti, 2);
        EXPECT_EQ(m.TabMovimenti[2].Importo, 2.50);
    }
};

QString rigaDettaglio(const char *cod, const char *nome, const char *saldo, const char *fido, const char *disp) {
    return r(cod, 10) + " " + QString(nome).leftJustified(32) + " " + r(saldo, 13) + " " + r(fido, 15) + " " + r(disp, 15);
}
QString rigaVoce(const char *descr, const char *somma) {
    return sp(11) + QString(descr).leftJustified(25) + sp(8) + r(somma, 13) + " ";
}
QString totaliVoci(const char *t) { return sp(9) + "Totali " + r(t, 13) + sp(32); }

TEST_F(Riepiloghi, VistePerContoCategoriaGruppoConTotali) {
    prepara();
    const Stato prima = stato();
    struct Caso {
        const char *nome;
        std::function<Riepilogo()> vista;
        QStringList righe;
        QString totali;
    };
    const std::vector<Caso> casi = {
        // ZERO has no line; ALTRO is listed though its category is none; 2 before 10; the movement after today counts nowhere.
        {"tutte", [&] { return RiepilogoDettagli(m, " Tutte" + sp(24)); },
         {rigaDettaglio("2", "Conto due", "100,40", "1.000,00", "1.100,40"),
          rigaDettaglio("10", "Conto dieci", "100,40", "1.000,00", "1.100,40"),
          rigaDettaglio("ALTRO", "Conto fuori", "7,00", "0,00", "7,00"),
          rigaDettaglio("BANCA", "Banca di prova", "7,50", "0,00", "7,50")},
         "     Totali" + r("215,30", 13) + " " + r("2.000,00", 15) + "   " + r("2.215,30", 13)},
        {"filtro", [&] { return RiepilogoDettagli(m, "Banche" + sp(24)); },
         {rigaDettaglio("2", "Conto due", "100,40", "1.000,00", "1.100,40"),
          rigaDettaglio("10", "Conto dieci", "100,40", "1.000,00", "1.100,40")},
         "     Totali" + r("200,80", 13) + " " + r("2.000,00", 15) + "   " + r("2.200,80", 13)},
        // ZERO counts as 0 in Casse; Vuota has no account; ALTRO is in no line nor total.
        {"categorie", [&] { return RiepilogoCategorie(m); },
         {rigaVoce("Banche", "200,80"), rigaVoce("Casse", "7,50"), rigaVoce("Vuota", "0,00")}, totaliVoci("208,30")},
        // Placed through the category: BANCA is in Attivo although its record says Senza.
        {"gruppi", [&] { return RiepilogoGruppi(m); },
         {rigaVoce("Attivo", "208,30"), rigaVoce("Passivo", "0,00"), rigaVoce("Senza", "0,00")}, totaliVoci("208,30")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Riepilogo v = c.vista();
        EXPECT_EQ(v.righe, c.righe);
        EXPECT_EQ(v.totali, c.totali);
        EXPECT_FALSE(v.errore.presente());
        for (const QString &riga : v.righe) EXPECT_EQ(riga.size(), c.righe.front().size());
        tornatoComePrima(prima);
    }
    EXPECT_TRUE(dialoghi.boxes.empty());
}

TEST_F(Riepiloghi, SenzaContoApertoNullaVieneRicalcolatoAllaFine) {
    prepara();
    m.ChiudiConto();
    const int scritture = finestre.principaleF.scritture;
    const Riepilogo v = RiepilogoGruppi(m);
    EXPECT_EQ(v.righe.size(), 3);
    EXPECT_TRUE(m.CodiceContoAttivo.isEmpty());
    EXPECT_EQ(m.NumMovimenti, 0);
    EXPECT_EQ(finestre.principaleF.scritture, scritture);
}

// A thousand balances of 0,10 (which binary doubles cannot hold) add up to exactly 100,00.
TEST_F(Riepiloghi, MilleSaldiSiSommanoSenzaDeriva) {
    std::vector<DatiConto> cs;
    for (int i = 1; i <= 1000; ++i) {
        DatiConto c = conto(i, QString::number(i), QStringLiteral("Conto"));
        c.Categoria = QStringLiteral("Banche");
        c.Fido = QStringLiteral("0,10");
        cs.push_back(c);
        movimenti({{"01/03/2024", "VE", 0.10, "A"}}, QString::number(i));
    }
    d.scriviRecords("Conti.con", cs);
    d.scriviConteggio("RecConti.con", 1000);
    categorie({{"Banche", "Attivo"}});
    const Riepilogo v = RiepilogoDettagli(m, TestiRiepilogo::Tutte);
    EXPECT_EQ(v.righe.size(), 1000);
    EXPECT_EQ(v.totali, "     Totali" + r("100,00", 13) + " " + r("100,00", 15) + "   " + r("200,00", 13));
    EXPECT_EQ(RiepilogoCategorie(m).totali, totaliVoci("100,00"));
}

// The data folder gives way in the middle of a view or a print: one box, no half view,
// the open account put back, no caption changed.
TEST_F(Riepiloghi, UnErroreDiFileFermaLaVistaELaStampaConUnSoloMessaggio) {
    prepara();
    const Stato prima = stato();
    file.errore = ErroreFile::IO;
    // Every file of the account, or only its movements (whose old balance record must not be shown).
    for (const QString guasto : {"ALTRO.", "ALTRO.moc"}) {
        SCOPED_TRACE(guasto.toStdString());
        file.falliscoSu = guasto;
        dialoghi.azzera();
        const Riepilogo v = RiepilogoDettagli(m, TestiRiepilogo::Tutte);
        EXPECT_TRUE(v.righe.isEmpty());
        EXPECT_TRUE(v.totali.isEmpty());
        EXPECT_EQ(v.errore.conto, "ALTRO");
        MostraErroreRiepilogo(dialoghi, v.errore, false);
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo,
                  "Impossibile leggere i dati del conto ALTRO (errore 57). Il riepilogo non è stato completato.");
        tornatoComePrima(prima);
    }
    file.falliscoSu = QStringLiteral("ALTRO.");

    StampanteTrascrizione s;
    const ErroreRiepilogo e = StampaRiepilogoConti(m, s, "15-03-2024", TestiRiepilogo::Tutte);
    EXPECT_EQ(e.conto, "ALTRO");
    EXPECT_EQ(s.righe.back(), StampanteTrascrizione::FineDocumento);
    tornatoComePrima(prima);

    file.sano();
    StampanteTrascrizione senza;
    senza.senzaStampante = true;
    const ErroreRiepilogo p = StampaRiepilogoCategorie(m, senza, "15-03-2024");
    EXPECT_FALSE(p.motivoStampante.isEmpty());
    MostraErroreRiepilogo(dialoghi, p, true);
    EXPECT_TRUE(dialoghi.boxes.back().testo.startsWith("Errore della stampante: "));
    EXPECT_TRUE(dialoghi.boxes.back().testo.endsWith("La stampa del riepilogo è stata interrotta."));
    tornatoComePrima(prima);
}

// Each walked account's balance record carries the latest date of the movements read just before
// it (the open account's for the first), found by the calendar: a date that cannot be read ends the
// search, two-digit years are 1930-2029, of equal dates the first stays; the start date is the open
// account's. The balances count every movement, the unreadable date too.
TEST_F(Riepiloghi, OgniContoRicevePerUltimaDataQuellaDeiMovimentiLettiPrimaDiLui) {
    elenco = {
        {"A", "Calendario", "Banche", "Attivo", "",
         {{"31/01/2024", "VE", 1, "A"}, {"01/02/2024", "VE", 2, "A"}, {"15/01/2024", "VE", 4, "A"}}},
        {"B", "Data illeggibile", "Banche", "Attivo", "",
         {{"01/03/2024", "VE", 1, "A"}, {"xx/03/2024", "VE", 2, "A"}, {"05/03/2024", "AC", 4, "D"}}},
        {"C", "Anni a due cifre", "Banche", "Attivo", "", {{"1/3/24", "VE", 1, "A"}, {"31/12/99", "VE", 2, "A"}}},
        {"D", "Date uguali", "Banche", "Attivo", "", {{"1/3/2024", "VE", 1, "A"}, {"01/03/2024", "VE", 2, "A"}}},
        {"BANCA", "Banca di prova", "Casse", "Senza", "",
         {{"01/02/2024", "VE", 10, "A"}, {"03/02/2024", "AC", 2.50, "D"}}},
        {"E", "Prima non data", "Banche", "Attivo", "", {{"31/02/2024", "VE", 1, "A"}, {"01/01/2024", "VE", 2, "A"}}},
        {"F", "Vuoto", "Banche", "Attivo", "", {}},
        {"G", "Dopo oggi", "Banche", "Attivo", "", {{"20/03/2024", "VE", 1, "A"}, {"01/03/2024", "AC", 2, "D"}}},
        {"H", "Ultimo", "Banche", "Attivo", "", {{"05/03/2024", "VE", 1, "A"}}},
    };
    prepara();
    const Testo<10> inizio = m.DataInizioElenco;
    auto record = [&](double oggi, double totale, const char *ultima) {
        DatiSaldo s;
        s.SaldoAdOggi = oggi;
        s.SaldoTotale = totale;
        s.DataInizioElenco = inizio;
        s.DataUltimoMovimento = QString::fromUtf8(ultima);
        return codifica(s);
    };
    struct Caso {
        const char *codice;
        double oggi, totale;
        const char *ultima;  // the latest date of the account walked before
    };
    // BANCA, the open account, comes between D and E: E gets its date; its own record is the one
    // rewritten when it is put back.
    const std::vector<Caso> casi = {
        {"A", 7, 7, "03/02/2024"}, {"B", -1, -1, "01/02/2024"}, {"C", 3, 3, "01/03/2024"},
        {"D", 3, 3, "1/3/24"},     {"E", 3, 3, "03/02/2024"},   {"F", 0, 0, "31/02/2024"},
        {"G", -2, -1, ""},         {"H", 1, 1, "20/03/2024"},
    };
    const std::vector<std::pair<const char *, std::function<void()>>> giri = {
        {"vista", [&] { EXPECT_FALSE(RiepilogoDettagli(m, TestiRiepilogo::Tutte).errore.presente()); }},
        {"stampa", [&] {
             StampanteTrascrizione s;
             EXPECT_FALSE(StampaRiepilogoConti(m, s, "15-03-2024", TestiRiepilogo::Tutte).presente());
         }},
    };
    for (const auto &[nome, giro] : giri) {
        SCOPED_TRACE(nome);
        giro();
        for (const Caso &c : casi) {
            SCOPED_TRACE(c.codice);
            EXPECT_EQ(d.leggiByte(QString::fromUtf8(c.codice) + ".toc"), record(c.oggi, c.totale, c.ultima));
        }
        EXPECT_EQ(d.leggiByte("BANCA.toc"), record(7.5, 7.5, "03/02/2024"));
    }
    EXPECT_EQ(m.DataUltimoMovimento.trim(), "03/02/2024");
    EXPECT_TRUE(dialoghi.boxes.empty());
}

// A walk sums the movements as it reads them from the files: every date and amount, of whatever
// form, counts as when the account itself is recomputed, and the latest date handed on is the one
// that recomputation finds (a date that is none ends its search).
TEST_F(Riepiloghi, IlGiroContaOgniMovimentoComeIlRicalcoloDelConto) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<const char *> date = {
        "29/02/2024", "29/02/2023", "29/02/2000", "29/02/1900", "00/01/2024", "31/04/2024", "15/13/2024",
        "15/00/2024", "01/01/0000", "15/03/2024", "16/03/2024", "31/12/9999", "1/3/2024",   "01/03/24",
        "xx/03/2024", "01-03-2024", "",           "  /  /    ", "01/03/2O24", "\xC2\xB0" "1/03/2024",
    };
    std::deque<std::string> codici;
    auto codice = [&](std::string c) { return codici.emplace_back(std::move(c)).c_str(); };
    elenco = {{"BANCA", "Banca di prova", "Casse", "Senza", "", {{"01/02/2024", "VE", 10, "A"}}}};
    for (size_t i = 0; i < date.size(); ++i) {
        // The odd date between two plain ones, and first in a second account.
        elenco.push_back({codice("S" + std::to_string(i)), "Strana", "Banche", "Attivo", "",
                          {{"10/01/2024", "VE", 1, "A"}, {date[i], "VE", 2, "A"}, {"20/01/2024", "AC", 4, "D"}}});
        elenco.push_back({codice("P" + std::to_string(i)), "Prima", "Banche", "Attivo", "",
                          {{date[i], "VE", 8, "D"}, {"05/01/2024", "VE", 16, "A"}}});
    }
    // Amounts that are no number count 0; two huge ones add up past the largest double.
    for (const double importo : {nan, inf, -inf, -0.0, 1e308})
        elenco.push_back({codice("I" + std::to_string(elenco.size())), "Importi", "Banche", "Attivo", "",
                          {{"01/03/2024", "VE", importo, "A"},
                           {"02/03/2024", "VE", 1e308, "A"},
                           {"03/03/2024", "AC", importo, "D"}}});
    prepara();
    // Each account recomputed on its own: its balances and the latest date of its movements.
    std::vector<DatiSaldo> proprio;
    {
        RipristinoContoAperto ripristino(m, Didascalie::Invariate);
        for (const ContoProva &c : elenco) {
            ASSERT_EQ(m.RendiCorrente(QString::fromUtf8(c.codice)), 0);
            m.RicalcolaSaldi(m.CodiceContoAttivo, Didascalie::Invariate);
            proprio.push_back(m.SaldoConto);
        }
    }
    dialoghi.azzera();
    ASSERT_FALSE(RiepilogoDettagli(m, TestiRiepilogo::Tutte).errore.presente());
    for (size_t i = 1; i < elenco.size(); ++i) {
        SCOPED_TRACE(elenco[i].codice);
        const DatiSaldo s = recordDi<DatiSaldo>(d.leggiByte(QString::fromUtf8(elenco[i].codice) + ".toc")).at(0);
        EXPECT_EQ(std::bit_cast<uint64_t>(s.SaldoAdOggi), std::bit_cast<uint64_t>(proprio[i].SaldoAdOggi));
        EXPECT_EQ(std::bit_cast<uint64_t>(s.SaldoTotale), std::bit_cast<uint64_t>(proprio[i].SaldoTotale));
        EXPECT_EQ(s.DataUltimoMovimento, proprio[i - 1].DataUltimoMovimento);
        EXPECT_EQ(s.DataInizioElenco, m.DataInizioElenco);
    }
    EXPECT_TRUE(dialoghi.boxes.empty());
}

// A walk writes an account's balance record only when its bytes change: the files end as a write
// would leave them (a short file made whole, a longer one keeping its tail), the unchanged ones untouched.
TEST_F(Riepiloghi, IlRecordDelSaldoSiScriveSoloSeCambia) {
    prepara();
    ASSERT_FALSE(RiepilogoDettagli(m, TestiRiepilogo::Tutte).errore.presente());
    const QStringList altri = {"10", "2", "ZERO", "ALTRO"};  // BANCA, put back, is recomputed as when opened
    std::map<QString, QByteArray> prima;
    for (const QString &c : altri) prima[c] = d.leggiByte(c + ".toc");
    const QDateTime vecchia = QDateTime::fromSecsSinceEpoch(1000000000);
    auto invecchia = [&](const QString &c) {
        const timespec t[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(d.percorso() + c + ".toc").constData(), t, 0), 0);
    };
    auto scritto = [&](const QString &c) { return QFileInfo(d.percorso() + c + ".toc").lastModified() != vecchia; };
    // ZERO's record cut short; ALTRO's longer than a record.
    d.scriviByte("ZERO.toc", prima["ZERO"].left(30));
    d.scriviByte("ALTRO.toc", prima["ALTRO"] + "coda");
    for (const QString &c : altri) invecchia(c);

    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        std::function<void()> giro;
        QStringList scritti;
    };
    const std::vector<Caso> casi = {
        {"vista", [] {}, [&] { EXPECT_FALSE(RiepilogoDettagli(m, TestiRiepilogo::Tutte).errore.presente()); },
         {"ZERO"}},
        {"stampa", [] {},
         [&] {
             StampanteTrascrizione s;
             EXPECT_FALSE(StampaRiepilogoConti(m, s, "15-03-2024", TestiRiepilogo::Tutte).presente());
         },
         {}},
        // A later movement in 10 changes its balance and the latest date handed on to 2.
        {"movimento nuovo",
         [&] {
             movimenti({{"01/03/2024", "VE", 100.40, "A"}, {"05/03/2024", "VE", 1, "A"}}, "10");
             prima["10"] = d.leggiByte("10.toc");
             prima["2"] = d.leggiByte("2.toc");
         },
         [&] { EXPECT_FALSE(RiepilogoCategorie(m).errore.presente()); }, {"10", "2"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        c.giro();
        for (const QString &conto : altri) {
            SCOPED_TRACE(conto.toStdString());
            EXPECT_EQ(scritto(conto), c.scritti.contains(conto));
            if (!c.scritti.contains(conto)) continue;
            invecchia(conto);
            if (conto == "ZERO") {
                EXPECT_EQ(d.leggiByte("ZERO.toc"), prima["ZERO"]);
            }
        }
    }
    EXPECT_EQ(d.leggiByte("ALTRO.toc"), prima["ALTRO"] + "coda");
    EXPECT_NE(d.leggiByte("10.toc"), prima["10"]);
    EXPECT_NE(d.leggiByte("2.toc"), prima["2"]);
    EXPECT_EQ(d.leggiByte("2.toc").mid(26), QByteArray("05/03/2024"));
    EXPECT_TRUE(dialoghi.boxes.empty());
}

// The print after a view may take the sums the view made of a movement file left as it was; whatever
// changed in between (the file in place at the same size, the count beside it, today's date) shows
// in the print and in the next view as it would after a fresh start.
TEST_F(Riepiloghi, CiòCheCambiaDopoLaVistaSiVedeNellaStampa) {
    prepara();
    // Files last changed a while ago, as a user's folder holds them.
    QThread::sleep(3);
    auto dettaglio = [](const char *cod, const char *nome, const char *saldo, const char *disp) {
        return rigaDettaglio(cod, nome, saldo, "1.000,00", disp);
    };
    auto stampata = [](const char *cod, const char *nome, const char *saldo, const char *disp) {
        return C(r(cod, 15) + " " + QString(nome).leftJustified(32) + " " + r(saldo, 13) + " " + r("1.000,", 15) +
                 " " + r(disp, 13));
    };
    struct Caso {
        const char *nome;
        std::function<void()> cambia;
        QString vista2, vista10;
        QString stampa2, stampa10;
    };
    const std::vector<Caso> casi = {
        {"nulla", [] {}, dettaglio("2", "Conto due", "100,40", "1.100,40"),
         dettaglio("10", "Conto dieci", "100,40", "1.100,40"), stampata("2", "Conto due", "100,40", "1.100,4"),
         stampata("10", "Conto dieci", "100,40", "1.100,4")},
        {"importo sul posto", [&] { movimenti({{"01/03/2024", "VE", 200.40, "A"}}, "10"); },
         dettaglio("2", "Conto due", "100,40", "1.100,40"), dettaglio("10", "Conto dieci", "200,40", "1.200,40"),
         stampata("2", "Conto due", "100,40", "1.100,4"), stampata("10", "Conto dieci", "200,40", "1.200,4")},
        // Account 2's movements stay as they were; only the date of today moves past its second one.
        {"oggi", [&] { orologio.data = QDate(2024, 3, 20); }, dettaglio("2", "Conto due", "150,40", "1.150,40"),
         dettaglio("10", "Conto dieci", "200,40", "1.200,40"), stampata("2", "Conto due", "150,40", "1.150,4"),
         stampata("10", "Conto dieci", "200,40", "1.200,4")},
        // Account 2 counts one movement of the two its file still holds.
        {"conteggio", [&] { d.scriviConteggio("2.mor", 1); }, dettaglio("2", "Conto due", "100,40", "1.100,40"),
         dettaglio("10", "Conto dieci", "200,40", "1.200,40"), stampata("2", "Conto due", "100,40", "1.100,4"),
         stampata("10", "Conto dieci", "200,40", "1.200,4")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        c.cambia();
        for (int volta = 0; volta < 2; ++volta) {
            const Riepilogo v = RiepilogoDettagli(m, TestiRiepilogo::Tutte);
            ASSERT_GE(v.righe.size(), 2);
            EXPECT_EQ(v.righe.mid(0, 2), (QStringList{c.vista2, c.vista10}));
            StampanteTrascrizione s;
            EXPECT_FALSE(StampaRiepilogoConti(m, s, "15-03-2024", TestiRiepilogo::Tutte).presente());
            ASSERT_GE(s.righe.size(), 12);
            EXPECT_EQ(s.righe.mid(10, 2), (QStringList{c.stampa10, c.stampa2}));
        }
    }
    EXPECT_TRUE(dialoghi.boxes.empty());
}

// A balance file that can be neither read nor written: the write is tried and said once, and the
// view stops on that account as for any file error.
TEST_F(Riepiloghi, UnRecordDelSaldoIlleggibileFermaLaVista) {
    prepara();
    const Stato prima = stato();
    file.errore = ErroreFile::IO;
    file.falliscoSu = QStringLiteral("ALTRO.toc");
    const Riepilogo v = RiepilogoDettagli(m, TestiRiepilogo::Tutte);
    EXPECT_TRUE(v.righe.isEmpty());
    EXPECT_EQ(v.errore.numero, ErroreFile::IO);
    EXPECT_EQ(v.errore.conto, "ALTRO");
    ASSERT_EQ(dialoghi.boxes.size(), 1u);
    EXPECT_TRUE(dialoghi.boxes[0].testo.contains("il saldo del conto non è stato aggiornato."))
        << dialoghi.boxes[0].testo.toStdString();
    tornatoComePrima(prima);
}

QStringList testata(const QString &titolo, const QString &grassetto, const QString &colonne) {
    return {"Arial 18|", "Arial 18|" + titolo, "Arial 18|", "Arial 12|", "Arial 12|", CB(grassetto),
            C(trattini(94)), C(colonne), C(trattini(94)), C()};
}
const QString ColonneVoci = "         Descrizione                           Saldo  ";
QStringList testataCategorie() {
    return testata(sp(39) + "Riepilogo per Categorie ", "    al 15-03-2024" + sp(31) + "Valuta: Euro", ColonneVoci);
}
QStringList testataGruppi() {
    return testata(sp(40) + "Riepilogo per Gruppi ", "    al 15-03-2024" + sp(26) + "Valuta: Euro", ColonneVoci);
}
QString rigaStampa(const char *descr, const char *somma) {
    return C(sp(10) + QString(descr).leftJustified(25) + sp(7) + r(somma, 13) + " ");
}
QStringList fine(const QString &totali, int vuote, int pagina) {
    QStringList l = {C(), C(trattini(95)), C(totali)};
    for (int i = 0; i < vuote; ++i) l << C();
    l << C(trattini(94)) << C(sp(43) + "Pagina  " + QString::number(pagina) + " " + sp(17) + ".....fine stampa")
      << StampanteTrascrizione::FineDocumento;
    return l;
}

TEST_F(Riepiloghi, StampaPerCategorieEPerGruppiSuUnaPagina) {
    prepara();
    const Stato prima = stato();
    StampanteTrascrizione s;
    EXPECT_FALSE(StampaRiepilogoCategorie(m, s, "15-03-2024").presente());
    const QStringList righeCategorie = {rigaStampa("Banche", "200,80"), rigaStampa("Casse", "7,50"), rigaStampa("Vuota", ",00")};
    EXPECT_EQ(s.righe, testataCategorie() + righeCategorie + fine(sp(35) + "Totali " + r("208,30", 13), 46, 1));
    tornatoComePrima(prima);
    // By the group text of each account's own record: BANCA counts under Senza, ALTRO under Passivo.
    StampanteTrascrizione g;
    EXPECT_FALSE(StampaRiepilogoGruppi(m, g, "15-03-2024").presente());
    const QStringList righeGruppi = {rigaStampa("Attivo", "200,80"), rigaStampa("Passivo", "7,00"), rigaStampa("Senza", "7,50")};
    EXPECT_EQ(g.righe, testataGruppi() + righeGruppi + fine(sp(35) + "Totali " + r("215,30", 13), 46, 1));
    tornatoComePrima(prima);
}

TEST_F(Riepiloghi, SessantaCategorieESessantaGruppiVannoAPagina2AlSaltoDelloro) {
    prepara();
    std::vector<std::pair<QString, QString>> cat;
    QStringList gr;
    for (int i = 1; i <= 60; ++i) {
        cat.push_back({QStringLiteral("Cat %1").arg(i, 2, 10, QLatin1Char('0')), "G"});
        gr << QStringLiteral("Gru %1").arg(i, 2, 10, QLatin1Char('0'));
    }
    categorie(cat);
    gruppi(gr);
    struct Caso {
        const char *nome;
        std::function<void(StampanteTrascrizione &)> stampa;
        QStringList testata;
        QString prefisso;
        int riga;  // the row that opens page 2
    };
    const std::vector<Caso> casi = {
        {"categorie", [&](StampanteTrascrizione &s) { (void)StampaRiepilogoCategorie(m, s, "15-03-2024"); },
         testataCategorie(), "Cat ", 56},
        {"gruppi", [&](StampanteTrascrizione &s) { (void)StampaRiepilogoGruppi(m, s, "15-03-2024"); }, testataGruppi(),
         "Gru ", 55},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        StampanteTrascrizione s;
        c.stampa(s);
        QStringList atteso = c.testata;
        for (int i = 1; i <= 60; ++i) {
            if (i == c.riga)
                atteso << C(trattini(95)) << C() << C(sp(42) + "Pagina  1 ") << StampanteTrascrizione::NuovaPagina
                       << c.testata;
            atteso << rigaStampa(qPrintable(c.prefisso + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))), ",00");
        }
        const int righe2 = 60 - c.riga + 1;
        atteso += fine(sp(35) + "Totali " + r(",00", 13), 49 - righe2, 2);
        EXPECT_EQ(s.righe, atteso);
    }
}

TEST_F(Riepiloghi, StampaPerContoConFiltroEImportiSenzaDecimaliSuperflui) {
    // 100,40 with the credit line 1.500,00; a total of 0,50 prints as ,50.
    elenco = {{"1", "Unico", "Banche", "Attivo", "1.500,00", {{"01/03/2024", "VE", 100.40, "A"}}},
              {"5", "Mezzo", "Casse", "Attivo", "", {{"01/03/2024", "VE", 0.50, "A"}}},
              {"6", "Nulla", "Casse", "Attivo", "", {}}};
    prepara();
    const QString colonne =
        "        Conto   Descrizione                            Saldo           Fido      Disponibilità";
    auto intest = [&](const QString &filtro) {
        return testata(sp(42) + "Riepilogo Conti ",
                       "    al 15-03-2024" + sp(16) + "Tipo di Conto: " + filtro + sp(5) + "Valuta: Euro", colonne);
    };
    auto riga = [](const char *cod, const char *nome, const char *s, const char *f, const char *d) {
        return C(r(cod, 15) + " " + QString(nome).leftJustified(32) + " " + r(s, 13) + " " + r(f, 15) + " " + r(d, 13));
    };
    const QString banche = "Banche" + sp(24);
    StampanteTrascrizione s;
    EXPECT_FALSE(StampaRiepilogoConti(m, s, "15-03-2024", banche).presente());
    const QStringList unica = {riga("1", "Unico", "100,40", "1.500,", "1.600,4")};
    EXPECT_EQ(s.righe, intest(banche) + unica +
                           fine(sp(42) + "Totali " + r("100,40", 13) + " " + r("1.500,00", 15) + " " +
                                    r("1.600,40", 13) + " ",
                                52, 1));
    // The zero balance of account 6 is printed too.
    StampanteTrascrizione c;
    EXPECT_FALSE(StampaRiepilogoConti(m, c, "15-03-2024", "Casse" + sp(25)).presente());
    EXPECT_EQ(c.righe.mid(10, 2), (QStringList{riga("5", "Mezzo", ",50", ",", ",5"), riga("6", "Nulla", ",00", ",", ",")}));
    EXPECT_EQ(c.righe[14], C(sp(42) + "Totali " + r(",50", 13) + " " + r(",00", 15) + " " + r(",50", 13) + " "));
}

// Balances under, at and over their columns' width, negative ones too: the lines of every view and print
// keep their layout byte for byte; only the detail view's totals line, whose "Totali" has no blank of
// its own, gets one before a total that fills its columns.
TEST_F(Riepiloghi, ImportiAllaLarghezzaDelleColonne) {
    struct Caso {
        double importo;
        const char *lato, *testo;
    };
    const Caso casi[] = {
        {1655563.36, "A", "1.655.563,36"},     {18655563.36, "A", "18.655.563,36"},
        {118655563.36, "A", "118.655.563,36"}, {147662.23, "D", "-147.662,23"},
        {1476625.23, "D", "-1.476.625,23"},    {11476625.23, "D", "-11.476.625,23"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        elenco = {{"1", "Unico", "Banche", "Attivo", "", {{"01/03/2024", "VE", c.importo, c.lato}}}};
        prepara();
        const QString t = QString::fromLatin1(c.testo);
        const Riepilogo v = RiepilogoDettagli(m, TestiRiepilogo::Tutte);
        EXPECT_EQ(v.righe, QStringList{rigaDettaglio("1", "Unico", c.testo, "0,00", c.testo)});
        const QString staccato = t.size() >= 13 ? " " : "";
        EXPECT_EQ(v.totali, "     Totali" + staccato + r(t, 13) + " " + r("0,00", 15) + "   " + r(t, 13));
        const Riepilogo k = RiepilogoCategorie(m);
        EXPECT_EQ(k.righe.value(0), rigaVoce("Banche", c.testo));
        EXPECT_EQ(k.totali, totaliVoci(c.testo));
        StampanteTrascrizione conti, categorie;
        EXPECT_FALSE(StampaRiepilogoConti(m, conti, "15-03-2024", TestiRiepilogo::Tutte).presente());
        EXPECT_EQ(conti.righe.value(10), C(r("1", 15) + " " + QString("Unico").leftJustified(32) + " " + r(t, 13) + " " +
                                           r(",", 15) + " " + r(t, 13)));
        EXPECT_TRUE(conti.righe.contains(C(sp(42) + "Totali " + r(t, 13) + " " + r(",00", 15) + " " + r(t, 13) + " ")));
        EXPECT_FALSE(StampaRiepilogoCategorie(m, categorie, "15-03-2024").presente());
        EXPECT_EQ(categorie.righe.value(10), rigaStampa("Banche", c.testo));
        EXPECT_TRUE(categorie.righe.contains(C(sp(35) + "Totali " + r(t, 13))));
    }
}

// Balances of x,005 and x,995 held in binary just below the half cent (1.005 is 1.00499999...):
// every line shows what the account's own caption shows, in the views and in the prints, and
// every sum is the sum of the cents shown, not the cents of the summed doubles.
TEST_F(Riepiloghi, OgniSaldoComeLaSuaDidascaliaEITotaliComeSommaDelleRighe) {
    struct Caso {
        ContoProva conto;
        const char *saldo, *disponibilita;  // as the main window shows them
    };
    const std::vector<Caso> casi = {
        {{"A1", "Uno", "Banche", "Attivo", "1.000,00", {{"01/03/2024", "VE", 1.005, "A"}}}, "1,01", "1.001,01"},
        {{"A2", "Due", "Banche", "Attivo", "", {{"01/03/2024", "VE", 8.995, "A"}}}, "9,00", "9,00"},
        {{"A3", "Tre", "Banche", "Attivo", "", {{"01/03/2024", "VE", 1.015, "A"}}}, "1,02", "1,02"},
        {{"A4", "Quattro", "Casse", "Attivo", "", {{"01/03/2024", "VE", 1234.995, "A"}}}, "1.235,00", "1.235,00"},
        {{"A5", "Cinque", "Debiti", "Passivo", "500,00", {{"01/03/2024", "AC", 1.005, "D"}}}, "-1,01", "499,00"},
        {{"A6", "Sei", "Debiti", "Passivo", "", {{"01/03/2024", "AC", 8.995, "D"}}}, "-9,00", "-9,00"},
    };
    elenco.clear();
    for (const Caso &c : casi) elenco.push_back(c.conto);
    prepara();
    categorie({{"Banche", "Attivo"}, {"Casse", "Attivo"}, {"Debiti", "Passivo"}});
    gruppi({"Attivo", "Passivo"});
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.conto.codice);
        ASSERT_TRUE(m.ApriConto(QString::fromUtf8(c.conto.codice)));
        EXPECT_EQ(finestre.principaleF.saldi[1], c.saldo);
        EXPECT_EQ(finestre.principaleF.saldi[5], c.disponibilita);
    }
    ASSERT_TRUE(dialoghi.boxes.empty());

    // The detail view: the balance in columns 45-57, the availability in 75-89.
    const Riepilogo v = RiepilogoDettagli(m, TestiRiepilogo::Tutte);
    ASSERT_EQ(v.righe.size(), qsizetype(casi.size()));
    for (size_t i = 0; i < casi.size(); ++i) {
        SCOPED_TRACE(casi[i].conto.codice);
        EXPECT_EQ(v.righe[qsizetype(i)].mid(44, 13).trimmed(), casi[i].saldo);
        EXPECT_EQ(v.righe[qsizetype(i)].mid(74, 15).trimmed(), casi[i].disponibilita);
    }
    // Each column totals its own lines: the availability of A5 is 498,995 rounded, not -1,01 + 500,00.
    EXPECT_EQ(v.totali, "     Totali" + r("1.236,02", 13) + " " + r("1.500,00", 15) + "   " + r("2.736,03", 13));

    // Banche is 1,01 + 9,00 + 1,02, where the sum of its doubles (11,015) would show 11,02.
    EXPECT_EQ(RiepilogoCategorie(m).righe,
              (QStringList{rigaVoce("Banche", "11,03"), rigaVoce("Casse", "1.235,00"), rigaVoce("Debiti", "-10,01")}));
    EXPECT_EQ(RiepilogoCategorie(m).totali, totaliVoci("1.236,02"));
    const Riepilogo g = RiepilogoGruppi(m);
    EXPECT_EQ(g.righe, (QStringList{rigaVoce("Attivo", "1.246,03"), rigaVoce("Passivo", "-10,01")}));
    EXPECT_EQ(g.totali, totaliVoci("1.236,02"));

    // The prints, with their own masks: the balance in columns 50-62, the availability in 80-92.
    StampanteTrascrizione conti;
    EXPECT_FALSE(StampaRiepilogoConti(m, conti, "15-03-2024", TestiRiepilogo::Tutte).presente());
    for (size_t i = 0; i < casi.size(); ++i) {
        SCOPED_TRACE(casi[i].conto.codice);
        const QString riga = conti.righe[qsizetype(10 + i)];
        ASSERT_TRUE(riga.startsWith(C()));
        const QString t = riga.mid(C().size());
        EXPECT_EQ(t.mid(49, 13).trimmed(), FormattaImporto(QString::fromUtf8(casi[i].saldo), "##,###,###.00"));
        EXPECT_EQ(t.mid(79, 13).trimmed(), FormattaImporto(QString::fromUtf8(casi[i].disponibilita), "##,###,###.##"));
    }
    EXPECT_TRUE(conti.righe.contains(C(sp(42) + "Totali " + r("1.236,02", 13) + " " + r("1.500,00", 15) + " " +
                                       r("2.736,03", 13) + " ")));
    StampanteTrascrizione cat;
    EXPECT_FALSE(StampaRiepilogoCategorie(m, cat, "15-03-2024").presente());
    EXPECT_EQ(cat.righe.mid(10, 3),
              (QStringList{rigaStampa("Banche", "11,03"), rigaStampa("Casse", "1.235,00"), rigaStampa("Debiti", "-10,01")}));
    EXPECT_TRUE(cat.righe.contains(C(sp(35) + "Totali " + r("1.236,02", 13))));
    StampanteTrascrizione gru;
    EXPECT_FALSE(StampaRiepilogoGruppi(m, gru, "15-03-2024").presente());
    EXPECT_EQ(gru.righe.mid(10, 2), (QStringList{rigaStampa("Attivo", "1.246,03"), rigaStampa("Passivo", "-10,01")}));
    EXPECT_TRUE(gru.righe.contains(C(sp(35) + "Totali " + r("1.236,02", 13))));
    EXPECT_TRUE(dialoghi.boxes.empty());
}

}  // namespace
