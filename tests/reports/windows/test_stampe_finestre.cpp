// The prints as the windows ask for them: "Stampe" and its buttons, the ledger print from the
// main menu and from the movement window, the hourglass, where a print goes with no printer,
// and where it goes, with a word to the user, when the printer cannot take it.
#include "platform/core/stampante.h"
#include "reports/windows/form21.h"
#include "reports/windows/form22.h"
#include "reports/windows/form3.h"
#include "support/cupsprivato.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

struct Stampa {
    QString report;
    QStringList righe;
    bool clessidra;  // the hourglass was on when the print started
};

// A transcript that files itself when the print is over.
class Registrata : public StampanteTrascrizione {
public:
    Registrata(std::vector<Stampa> &dove, QString report) : dove_(dove), report_(std::move(report)) {
        clessidra_ = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    ~Registrata() override { dove_.push_back({report_, righe, clessidra_}); }

private:
    std::vector<Stampa> &dove_;
    QString report_;
    bool clessidra_;
};

// Opens "Stampe" from the main window's button and runs `dentro` while it is up.
void conForm21In(MDIForm1 &mdi, const std::function<void(Form21 &)> &dentro) {
    bool vista = false;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<Form21 *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        vista = true;
        dentro(*f);
        if (f->isVisible()) f->Esc->click();
    });
    mdi.PulStampe->click();
    EXPECT_TRUE(vista);
}

struct Stampe : ::testing::Test, ProgrammaFixture {
    std::vector<Stampa> stampe;
    void SetUp() override {
        avvia();
        p->fabbricaStampe = [this](const QString &report) { return std::make_unique<Registrata>(stampe, report); };
    }
    void conForm21(const std::function<void(Form21 &)> &dentro) { conForm21In(*mdi, dentro); }
};

}  // namespace

TEST_F(Stampe, Form21PulsantiListeEStampe) {
    conForm21([&](Form21 &f) {
        EXPECT_EQ(f.windowTitle(), "Stampe");
        QStringList suggerimenti;
        for (QToolButton *b : {f.Command3D5, f.conti, f.gruppi, f.tipi, f.SSCommand1, f.PulStampe, f.Esc}) {
            suggerimenti << b->toolTip();
            EXPECT_FALSE(b->icon().isNull());
            EXPECT_TRUE(b->isVisible());
        }
        EXPECT_EQ(suggerimenti, (QStringList{" Causali ", "conti", "gruppi", "categorie", "piano dei conti",
                                             "Imposta stampante", " Uscita "}));
        EXPECT_EQ(f.Command3D5->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(f.PulStampe->focusPolicy(), Qt::ClickFocus);
        for (QListWidget *l : {f.listaconti, f.ListaCausali, f.ListaGruppi, f.ListaCategorie}) EXPECT_FALSE(l->isVisible());
        EXPECT_EQ(Form21::righe(f.ListaCausali),
                  (QStringList{" 1     - Versamento                      A", " 2     - Prelievo                        D",
                               " AB    - Bonifico                        A"}));
        EXPECT_EQ(Form21::righe(f.listaconti).size(), 2);
        EXPECT_TRUE(Form21::righe(f.listaconti)[0].endsWith(" 1.000"));

        f.Command3D5->click();
        f.conti->click();
        f.gruppi->click();
        f.tipi->click();
        f.SSCommand1->click();
        EXPECT_TRUE(f.isVisible());  // the window stays up between prints
    });
    ASSERT_EQ(stampe.size(), 5u);
    QStringList report;
    for (const Stampa &s : stampe) report << s.report;
    EXPECT_EQ(report, (QStringList{"ElencoCausali", "ElencoConti", "ElencoGruppi", "ElencoCategorie", "PianoConti"}));
    // Only the causali print shows the hourglass.
    EXPECT_TRUE(stampe[0].clessidra);
    for (size_t i = 1; i < stampe.size(); ++i) EXPECT_FALSE(stampe[i].clessidra) << i;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(stampe[0].righe.contains("Courier New 9.75| AB    - Bonifico                        A"));
    EXPECT_TRUE(stampe[0].righe.contains("Arial 12| Stampato il 15/03/2024"));
    const QString sp15(15, ' ');
    EXPECT_TRUE(stampe[1].righe.contains("Courier New 9.75| C1         " + QString("Banca Uno").leftJustified(40) + " " +
                                         sp15 + " " + QString("Banche").leftJustified(15) + " 1.000"));
}

// Each opening reads the files again: a causale added between two openings shows in the second.
TEST_F(Stampe, OgniAperturaRileggeGliArchivi) {
    QStringList prima, seconda, terza;
    conForm21([&](Form21 &f) { prima = Form21::righe(f.ListaCausali); });
    conForm21([&](Form21 &f) { seconda = Form21::righe(f.ListaCausali); });
    EXPECT_EQ(prima, seconda);
    CartellaTemp::scrivi(dati + "Causali.CAP",
                         codificaTutti(std::vector<DatiCausale>{causale(1, "9", "Ultima", "D"), causale(2, "0", "Prima", "A")}));
    CartellaTemp::scrivi(dati + "RecCausa.CAP", conteggio(2));
    conForm21([&](Form21 &f) { terza = Form21::righe(f.ListaCausali); });
    EXPECT_EQ(terza, (QStringList{" 0     - Prima                           A", " 9     - Ultima                          D"}));
    EXPECT_EQ(p->m.NumCausali(), 2);
}

TEST_F(Stampe, ImpostaStampanteDallaFinestra) {
    int chiamate = 0;
    mdi->dialogoStampante = [&](QPrinter &) {
        ++chiamate;
        return false;
    };
    conForm21([&](Form21 &f) {
        f.PulStampe->click();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(chiamate, 1);
    EXPECT_FALSE(p->stampanteScelta);
    EXPECT_TRUE(stampe.empty());
}

// The ledger print reads the movement window's list, pickers and filter as they are when it
// prints, from the menu item and from the window's button, under the hourglass.
TEST_F(Stampe, StampaMovimentiDalMenuEDallaFinestra) {
    scegli("C1");
    mdi->Stampe->trigger();
    f9().PulStampe->click();
    ASSERT_EQ(stampe.size(), 2u);
    EXPECT_EQ(stampe[0].report, "MovimentiConto-C1");
    EXPECT_TRUE(stampe[0].clessidra);
    EXPECT_TRUE(stampe[1].clessidra);
    EXPECT_EQ(stampe[0].righe, stampe[1].righe);
    const QStringList lista = righe();
    const QStringList testi = [&] {
        QStringList t;
        for (const QString &r : stampe[0].righe) t << r.mid(r.indexOf('|') + 1);
        return t;
    }();
    EXPECT_EQ(testi[3], " Banca Uno  " + QString(21, ' ') + "Stampato il 15/03/2024" + QString(9, ' ') + "Valuta: Euro");
    EXPECT_EQ(testi[5], "    dal 01/03/2024   al 10/03/2024        Causali selezionate: TUTTE");
    EXPECT_EQ(testi.mid(10, lista.size()), [&] {
        QStringList l;
        for (const QString &r : lista) l << r.mid(7);
        return l;
    }());

    // A period list, printed with the pickers and the filter that produced it.
    Form9 &f = f9();
    f.Datafinesel->impostaData(QDate(2024, 3, 2));
    f.DataInizSel->impostaData(QDate(2024, 3, 12));
    f.Combo1->setCurrentIndex(f.Combo1->findText("Prelievo", Qt::MatchStartsWith));
    ASSERT_GT(f.Combo1->currentIndex(), 0);
    f.EseguiFiltro();
    const QStringList periodo = righe();
    mdi->Stampe->trigger();
    ASSERT_EQ(stampe.size(), 3u);
    const Stampa &s = stampe[2];
    EXPECT_EQ(s.righe[5], "Courier New 9.75 B|    dal 02/03/2024   al 12/03/2024        Causali selezionate: Prelievo");
    int trovate = 0;
    for (const QString &r : periodo) trovate += s.righe.contains("Courier New 9.75|" + r.mid(7));
    EXPECT_EQ(trovate, periodo.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The ledger print's header names the account whose movements it prints, whatever line the
// selector shows: another account looked at in "Selezione Conto" and left, a letter-bar refill
// without the open account's line, the movement window's "Esci" (which deselects the selector).
TEST_F(Stampe, StampaMovimentiNominaIlContoAperto) {
    const QString rigaConto = " Banca Uno  " + QString(21, ' ') + "Stampato il 15/03/2024" + QString(9, ' ') + "Valuta: Euro";
    const std::vector<std::pair<const char *, std::function<void()>>> casi{
        {"view of C2 left with Esci",
         [&] {
             mdi->VisuDati->setChecked(true);
             QTimer::singleShot(0, [&] { p->form10SeEsiste()->esci->click(); });
             scegli("C2");
             mdi->VisuDati->setChecked(false);
         }},
        {"letter bar C", [&] { QTest::mouseClick(mdi->Label1[2], Qt::LeftButton); }},
        {"movement window's Esci",
         [&] {
             QTest::mouseClick(mdi->Label1[23], Qt::LeftButton);
             f9().Command3D8->click();
         }},
    };
    scegli("C1");
    for (const auto &[caso, prima] : casi) {
        prima();
        stampe.clear();
        mdi->Stampe->trigger();
        ASSERT_EQ(stampe.size(), 1u) << caso;
        ASSERT_GT(stampe[0].righe.size(), 3) << caso;
        EXPECT_EQ(stampe[0].righe[3], "Arial 12|" + rigaConto) << caso;
        EXPECT_EQ(p->m.CodiceContoAttivo, "C1") << caso;
    }
}

// With no printer, a print becomes a new PDF in "stampe" beside the data folder, without a word;
// when that cannot be written nothing is made and one box says so.
TEST_F(Stampe, SenzaStampanteUnPdfAccantoAiDati) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this system has a printer";
    p->fabbricaStampe = nullptr;
    scegli("C1");
    mdi->Stampe->trigger();
    mdi->Stampe->trigger();
    const QString stampeDir = programma.percorso() + "stampe/";
    EXPECT_EQ(QDir(p->cartellaStampe()), QDir(stampeDir));
    const QStringList pdf = QDir(stampeDir).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(pdf.size(), 2) << pdf.join(' ').toStdString();
    for (const QString &n : pdf) EXPECT_TRUE(n.startsWith("MovimentiConto-C1_") && n.endsWith(".pdf")) << n.toStdString();

    QDir(stampeDir).removeRecursively();
    CartellaTemp::scrivi(programma.percorso() + "stampe", "occupa il nome");
    EXPECT_TRUE(dialoghi.eventi.isEmpty());
    mdi->Stampe->trigger();
    EXPECT_TRUE(QFileInfo(programma.percorso() + "stampe").isFile());
    ASSERT_EQ(dialoghi.boxes.size(), 1u) << dialoghi.eventi.join(" | ").toStdString();
    EXPECT_EQ(dialoghi.boxes[0].testo, "Il file della stampa non si è potuto scrivere nella cartella \"" +
                                           programma.percorso() + "stampe\" (la cartella non si è potuta creare): "
                                                                  "la stampa non è stata eseguita.");
    EXPECT_EQ(dialoghi.boxes[0].titolo, "Stampa");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Stampe, StampaMovimentiDopoChiudiNonCreaFile) {
    // With no account open the ledger print reads no account's files, and so creates none.
    scegli("C1");
    mdi->Close->trigger();
    auto elenco = [&] { return tutteLeVoci(p->m.PercorsoDati); };
    const QStringList prima = elenco();
    mdi->Stampe->trigger();
    f9().PulStampe->click();
    EXPECT_EQ(elenco(), prima);
    EXPECT_EQ(stampe.size(), 2u);
}

// On a real print system (a scheduler of the test's own) whose printer cannot take the job, or
// that was stopped before the program looked for a printer and lists none, every report opened
// through the common path goes to a new PDF file in "stampe" instead, and one box says why and
// where the file went; nothing reaches the queue. When not even the file can be written, the one
// box says the print was not made.
TEST(StampeSulServizioDiStampa, StampanteCheNonPuoStampare) {
    const QString rifiuta = QStringLiteral("La stampante \"Prova\" non accetta stampe");
    const QString irraggiungibile =
        QStringLiteral("La stampante \"Prova\" non è raggiungibile (il servizio di stampa non risponde)");
    const auto rifiutaProva = [](CupsPrivato &c) { return c.rifiuta("Prova"); };
    const QString muto = QStringLiteral("Il servizio di stampa non risponde");
    const auto niente = [](CupsPrivato &) { return true; };
    const auto movimenti = [](ProgrammaFixture &f) { f.mdi->Stampe->trigger(); };
    const auto riepilogo = [](ProgrammaFixture &f) {
        f.mdi->TotConti->trigger();
        QApplication::processEvents();
        ASSERT_NE(f.p->form22SeEsiste(), nullptr);
        f.p->form22SeEsiste()->PulStampe->click();
    };
    struct Caso {
        const char *nome;
        bool scelta;  // "Imposta Stampante" chose it, else it is the default
        std::function<bool(CupsPrivato &)> dopoLaScelta;
        QString report, motivo;
        std::function<void(ProgrammaFixture &)> stampa;
        bool stampeOccupata = false;  // "stampe" is a file: not even the PDF can be written
        bool fermoPrimaDellAvvio = false;  // the scheduler stopped before the program looked for printers
    };
    const std::vector<Caso> casi = {
        {"movimenti, coda che rifiuta", true, rifiutaProva, "MovimentiConto-C1", rifiuta, movimenti},
        {"movimenti, predefinita che rifiuta", false, rifiutaProva, "MovimentiConto-C1", rifiuta, movimenti},
        {"movimenti, servizio fermato dopo la scelta", true, [](CupsPrivato &c) { return c.ferma(); },
         "MovimentiConto-C1", irraggiungibile, movimenti},
        {"elenco causali", false, rifiutaProva, "ElencoCausali", rifiuta,
         [](ProgrammaFixture &f) { conForm21In(*f.mdi, [](Form21 &w) { w.Command3D5->click(); }); }},
        {"riepilogo", false, rifiutaProva, "RiepilogoConti", rifiuta, riepilogo},
        {"interrogazione", false, rifiutaProva, "MovimentiFiltrati", rifiuta,
         [](ProgrammaFixture &f) {
             f.mdi->findChild<QToolButton *>("totMov")->click();
             QApplication::processEvents();
             Form3 *q = f.p->form3SeEsiste();
             ASSERT_NE(q, nullptr);
             q->saldi->click();
             q->Stampa->click();
         }},
        {"movimenti, nemmeno il file", false, rifiutaProva, "MovimentiConto-C1", rifiuta, movimenti, true},
        {"movimenti, servizio fermato prima dell'avvio", false, niente, "MovimentiConto-C1", muto, movimenti, false,
         true},
        {"riepilogo, servizio fermato prima dell'avvio", false, niente, "RiepilogoConti", muto, riepilogo, false, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CupsPrivato cups;
        ASSERT_TRUE(cups.avviato()) << cups.errore.toStdString();
        ASSERT_TRUE(cups.aggiungiCoda("Prova", !c.scelta)) << cups.errore.toStdString();
        if (c.fermoPrimaDellAvvio) {
            ASSERT_TRUE(cups.ferma());  // CUPS_SERVER still names it
        }
        ProgrammaFixture f;
        f.avvia();
        f.scegli("C1");
        if (c.scelta) {
            ASSERT_NO_FATAL_FAILURE(f.scegliStampanteProva());
        }
        ASSERT_TRUE(c.dopoLaScelta(cups)) << cups.errore.toStdString();
        const QString stampe = f.programma.percorso() + "stampe";
        if (c.stampeOccupata) CartellaTemp::scrivi(stampe, "occupa il nome");
        f.dialoghi.azzera();
        c.stampa(f);

        // A stopped scheduler has no queue to ask.
        if (c.motivo == rifiuta) {
            EXPECT_EQ(cups.lavori("Prova"), 0);
        }
        ASSERT_EQ(f.dialoghi.boxes.size(), 1u) << f.dialoghi.eventi.join(" | ").toStdString();
        const auto &box = f.dialoghi.boxes[0];
        EXPECT_EQ(box.titolo, "Stampa");
        EXPECT_EQ(box.stile, Stile::Avviso);
        if (c.stampeOccupata) {
            EXPECT_EQ(box.testo, c.motivo + " e il file della stampa non si è potuto scrivere nella cartella \"" +
                                     stampe + "\": la stampa non è stata eseguita.");
            EXPECT_TRUE(QFileInfo(stampe).isFile());
            continue;
        }
        const QStringList file = QDir(stampe).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(file.size(), 1) << file.join(' ').toStdString();
        EXPECT_TRUE(file[0].startsWith(c.report + "_")) << file[0].toStdString();
        EXPECT_EQ(box.testo, c.motivo + ": la stampa è stata salvata nel file \"" + stampe + "/" + file[0] + "\".");
        EXPECT_GT(QFileInfo(stampe + "/" + file[0]).size(), 1000);
    }
}

// A scheduler of the test's own whose default queue "Prova" takes jobs, and the program on C1.
struct SullaCodaProva : ::testing::Test {
    CupsPrivato cups;
    ProgrammaFixture f;
    void SetUp() override {
        ASSERT_TRUE(cups.avviato()) << cups.errore.toStdString();
        ASSERT_TRUE(cups.aggiungiCoda("Prova", true)) << cups.errore.toStdString();
        f.avvia();
        f.scegli("C1");
    }
};

// Every print reaches the queue under its report's name, the name its PDF file would have.
TEST_F(SullaCodaProva, OgniLavoroHaIlNomeDelReport) {
    f.mdi->Stampe->trigger();
    conForm21In(*f.mdi, [](Form21 &w) {
        w.Command3D5->click();
        w.SSCommand1->click();
    });
    f.mdi->TotConti->trigger();
    QApplication::processEvents();
    ASSERT_NE(f.p->form22SeEsiste(), nullptr);
    f.p->form22SeEsiste()->PulStampe->click();
    f.mdi->findChild<QToolButton *>("totMov")->click();
    QApplication::processEvents();
    Form3 *q = f.p->form3SeEsiste();
    ASSERT_NE(q, nullptr);
    q->saldi->click();
    q->Stampa->click();
    EXPECT_TRUE(f.dialoghi.boxes.empty()) << f.dialoghi.eventi.join(" | ").toStdString();
    EXPECT_EQ(cups.titoli("Prova"),
              (QStringList{"MovimentiConto-C1", "ElencoCausali", "PianoConti", "RiepilogoConti", "MovimentiFiltrati"}));
    EXPECT_FALSE(QFileInfo::exists(f.programma.percorso() + "stampe"));  // all went to the printer
}

// A print system that takes the connection and never answers, or whose name does not resolve,
// holds a print a few seconds at most: the print goes to a new PDF file in "stampe" and one box
// says why and where.
TEST(StampeSulServizioDiStampa, UnServizioMutoNonTrattieneLaStampa) {
    ServizioMuto().perOgniModo([] {
        ProgrammaFixture f;
        f.avvia();
        f.scegli("C1");
        f.dialoghi.azzera();
        QElapsedTimer tempo;
        tempo.start();
        f.mdi->Stampe->trigger();
        EXPECT_LT(tempo.elapsed(), 10000);

        const QString stampe = f.programma.percorso() + "stampe";
        const QStringList file = QDir(stampe).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(file.size(), 1) << file.join(' ').toStdString();
        ASSERT_EQ(f.dialoghi.boxes.size(), 1u) << f.dialoghi.eventi.join(" | ").toStdString();
        EXPECT_EQ(f.dialoghi.boxes[0].testo, "Il servizio di stampa non risponde: la stampa è stata salvata nel file \"" +
                                                 stampe + "/" + file[0] + "\".");
        const QString testo = parole(esegui("pdftotext", {"-layout", stampe + "/" + file[0], "-"}));
        EXPECT_TRUE(testo.endsWith(".....fine stampa")) << testo.toStdString();
    });
}

// The printer set-up does not wait on a print system that does not answer either: it says so and
// leaves the printer as it was, without opening the dialog.
TEST(StampeSulServizioDiStampa, UnServizioMutoNonTrattieneLImpostazione) {
    ServizioMuto().perOgniModo([] {
        ProgrammaFixture f;
        f.avvia();
        bool aperto = false;
        f.mdi->dialogoStampante = [&](QPrinter &) { return aperto = true; };
        f.dialoghi.azzera();
        QElapsedTimer tempo;
        tempo.start();
        f.mdi->ImpostaStampante();
        EXPECT_LT(tempo.elapsed(), 10000);
        EXPECT_FALSE(aperto);
        EXPECT_FALSE(f.p->stampanteScelta);
        ASSERT_EQ(f.dialoghi.boxes.size(), 1u) << f.dialoghi.eventi.join(" | ").toStdString();
        EXPECT_EQ(f.dialoghi.boxes[0].testo, "Il servizio di stampa non risponde: non è possibile impostare la stampante.");
        EXPECT_EQ(f.dialoghi.boxes[0].titolo, "Imposta Stampante");
    });
}

// A file chosen in "Imposta Stampante" ("Stampa su file (PDF)") takes the first print; every later
// print takes the next free name beside it, and the user is told which: no print replaces another.
// A print system with a default queue is there, and gets nothing.
TEST_F(SullaCodaProva, IlFileSceltoNonVieneSovrascritto) {
    const QString cartella = f.programma.percorso() + "mie stampe/";
    QDir().mkpath(cartella);
    f.mdi->dialogoStampante = [&](QPrinter &s) {
        s.setOutputFormat(QPrinter::PdfFormat);
        s.setOutputFileName(cartella + "print.pdf");
        return true;
    };
    f.mdi->ImpostaStampante();
    f.dialoghi.azzera();
    f.mdi->Stampe->trigger();
    EXPECT_TRUE(f.dialoghi.boxes.empty()) << f.dialoghi.eventi.join(" | ").toStdString();
    conForm21In(*f.mdi, [](Form21 &w) { w.Command3D5->click(); });
    f.mdi->Stampe->trigger();

    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"print.pdf", "print_2.pdf", "print_3.pdf"}));
    const auto testo = [&](const QString &nome) {
        return parole(esegui("pdftotext", {"-layout", cartella + nome, "-"}));
    };
    EXPECT_TRUE(testo("print.pdf").startsWith("Elenco Movimenti")) << testo("print.pdf").toStdString();
    EXPECT_TRUE(testo("print_2.pdf").startsWith("Elenco Causali")) << testo("print_2.pdf").toStdString();
    EXPECT_EQ(testo("print_3.pdf"), testo("print.pdf"));
    QStringList testi;
    for (const auto &b : f.dialoghi.boxes) testi << b.testo;
    const QString altro = "Il file \"" + cartella + "print.pdf\" esiste già: la stampa è stata salvata nel file \"" +
                          cartella + "print_%1.pdf\".";
    EXPECT_EQ(testi, (QStringList{altro.arg(2), altro.arg(3)}));
    EXPECT_EQ(cups.lavori("Prova"), 0);
    EXPECT_FALSE(QFileInfo::exists(f.programma.percorso() + "stampe"));
}
