// The period closing window and the restore, from the main window's menu, as a user would.
#include "maintenance/chiusura.h"
#include "maintenance/windows/form19.h"
#include "platform/core/stampante.h"
#include "support/cupsprivato.h"
#include "support/datedigitate.h"
#include "support/discopieno.h"
#include "support/programmafixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

// The closing date typed part by part is the carry-over date written, byte for byte; one that cannot
// exist is refused with the date message, the field is emptied and keeps the focus, and no file changes.
TEST(Form19, DataDiChiusuraComeDigitata) {
    for (const DataDigitata &c : DateDigitate) {
        SCOPED_TRACE(std::string(c.prima) + " + " + c.tasti);
        ProgrammaFixture f;
        f.avvia();
        f.scegli("C1");
        f.p->fabbricaStampe = [](const QString &) { return std::unique_ptr<Stampante>(new StampanteTrascrizione); };
        const QStringList nomi = {"C1.moc", "C1.mor", "C1.rip", "C1.toc"};
        std::vector<QByteArray> prima;
        for (const QString &n : nomi) prima.push_back(CartellaTemp::leggi(f.dati + n));
        QString digitata, rimasta;
        bool fuocoSulCampo = false;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<Form19 *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            w->DataChiusura->impostaData(QDate::fromString(c.prima, "dd/MM/yyyy"));
            digitaData(w->DataChiusura, c.tasti);
            digitata = w->DataChiusura->testo();
            f.dialoghi.azzera();
            f.dialoghi.rispondi(Risposta::Ok);
            w->salva->click();
            if (w->isVisible()) {
                rimasta = w->DataChiusura->displayText();
                fuocoSulCampo = QApplication::focusWidget() == w->DataChiusura;
                w->esci->click();
            }
        });
        f.mdi->AnnualeSimulata->trigger();
        EXPECT_EQ(digitata, c.dopo);
        if (c.reale) {
            EXPECT_EQ(CartellaTemp::leggi(f.dati + "C1.rip").left(10), QByteArray(c.dopo));
            continue;
        }
        ASSERT_FALSE(f.dialoghi.boxes.empty());
        EXPECT_EQ(f.dialoghi.boxes[0].testo, TestoDataErrata);
        EXPECT_EQ(rimasta, "__/__/____");
        EXPECT_TRUE(fuocoSulCampo);
        for (qsizetype i = 0; i < nomi.size(); ++i) EXPECT_EQ(CartellaTemp::leggi(f.dati + nomi[i]), prima[size_t(i)]) << nomi[i].toStdString();
    }
}

TEST(Form19, ChiusuraERipristinoDalMenu) {
    ProgrammaFixture f;
    f.avvia();
    f.scegli("C1");
    int stampe = 0;
    f.p->fabbricaStampe = [&](const QString &) {
        ++stampe;
        return std::unique_ptr<Stampante>(new StampanteTrascrizione);
    };
    QString dataVista, dataRiaperta;
    bool fuocoSuEsegui = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<Form19 *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        dataVista = w->DataChiusura->displayText();
        // An empty field is refused, then a date that does not exist.
        w->DataChiusura->clear();
        w->EseguiChiusura();
        w->DataChiusura->setText("31022024");
        w->EseguiChiusura();
        EXPECT_EQ(w->DataChiusura->displayText(), "__/__/____");
        // Enter moves on to "esegui".
        w->DataChiusura->setFocus();
        w->DataChiusura->setText("05032024");
        QTest::keyClick(w->DataChiusura, Qt::Key_Return);
        fuocoSuEsegui = w->focusWidget() == w->salva;
        f.dialoghi.rispondi(Risposta::Ok);
        w->salva->click();
    });
    f.mdi->AnnualeSimulata->trigger();
    EXPECT_EQ(dataVista, "15/03/2024");
    EXPECT_TRUE(fuocoSuEsegui);
    QStringList testi;
    for (const auto &b : f.dialoghi.boxes) testi << b.testo;
    EXPECT_EQ(testi.value(0), "Campo data obbligatorio");
    EXPECT_EQ(f.dialoghi.beeps, 1);
    EXPECT_EQ(testi.last(), TestoAvvisoChiusura);
    EXPECT_EQ(stampe, 1);
    EXPECT_EQ(f.conteggioSuFile("C1.mor"), 1);  // the 10/03 movement stays
    EXPECT_EQ(f.p->m.TabRiporti[1].Data.testo(), "05/03/2024");

    // Opened again in the same run, the window shows the date last entered.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<Form19 *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        dataRiaperta = w->DataChiusura->displayText();
        EXPECT_EQ(w->findChild<QLabel *>("ChiusPrec")->text(), "05/03/2024");
        w->esci->click();
    });
    f.mdi->AnnualeSimulata->trigger();
    EXPECT_EQ(dataRiaperta, "05/03/2024");

    f.dialoghi.rispondi(Risposta::Ok);
    f.mdi->riprchiu->trigger();
    EXPECT_EQ(f.conteggioSuFile("C1.mor"), 3);
    EXPECT_EQ(f.p->m.NumMovimenti, 3);
    EXPECT_FALSE(QFile::exists(f.dati + "C1.chi"));
}

namespace {

// The closing on `data` through its window, the warning answered OK.
void chiudiDallaFinestra(ProgrammaFixture &f, const QString &data) {
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<Form19 *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->DataChiusura->setText(data);
        f.dialoghi.rispondi(Risposta::Ok);
        w->salva->click();
        if (w->isVisible()) w->esci->click();
    });
    f.mdi->AnnualeSimulata->trigger();
}

// The boxes, each with what "stampe" held while it was up.
struct DialoghiConStampe : DialoghiScriptati {
    QString stampe;
    QStringList visti;
    int messaggio(const QString &testo, int stile, const QString &titolo) override {
        visti << QDir(stampe).entryList(QDir::Files | QDir::Hidden).join(' ');
        return DialoghiScriptati::messaggio(testo, stile, titolo);
    }
};

}  // namespace

// The closing list's heading names the account closed, whatever line the selector shows: none
// after a letter-bar refill without it, none after "Selezione Conto" of another account is left
// with "Esci". The printer gets it, and so does the archive PDF.
TEST(Form19, LIntestazioneNominaIlContoChiuso) {
    const std::vector<std::pair<const char *, std::function<void(ProgrammaFixture &)>>> casi{
        {"letter bar C", [](ProgrammaFixture &) {}},
        {"view of C2 left with Esci",
         [](ProgrammaFixture &f) {
             f.mdi->VisuDati->setChecked(true);
             QTimer::singleShot(0, [&] { f.p->form10SeEsiste()->esci->click(); });
             f.scegli("C2");
         }},
    };
    for (const auto &[caso, poi] : casi) {
        SCOPED_TRACE(caso);
        ProgrammaFixture f;
        f.avvia();
        QStringList righe;
        struct Trascritta : StampanteTrascrizione {
            QStringList &dove;
            explicit Trascritta(QStringList &d) : dove(d) {}
            ~Trascritta() override { dove = righe; }
        };
        f.p->fabbricaStampe = [&](const QString &) { return std::make_unique<Trascritta>(righe); };
        f.scegli("C1");
        QTest::mouseClick(f.mdi->Label1[2], Qt::LeftButton);  // "C": Cassa alone
        poi(f);
        ASSERT_EQ(f.p->m.CodiceContoAttivo, "C1");
        ASSERT_EQ(f.mdi->Combo1->currentText(), QString());
        chiudiDallaFinestra(f, "05032024");
        ASSERT_EQ(f.conteggioSuFile("C1.mor"), 1);
        ASSERT_GT(righe.size(), 3);
        EXPECT_EQ(righe[3], "Arial 12| Banca Uno  " + QString(23, ' ') + "Stampato il 15/03/2024");
        const QString stampe = f.programma.percorso() + "stampe/";
        const QStringList pdf = QDir(stampe).entryList({"*.pdf"}, QDir::Files);
        ASSERT_EQ(pdf.size(), 1);
        const QString pagina1 = parole(esegui("pdftotext", {"-layout", "-f", "1", "-l", "1", stampe + pdf[0], "-"}));
        EXPECT_TRUE(pagina1.startsWith("Elenco Movimenti Eliminati Banca Uno Stampato il 15/03/2024 al 05/03/2024"))
            << pagina1.toStdString();
    }
}

// The closing on a real print system, a scheduler of the test's own: a queue that refuses jobs,
// or a scheduler stopped after "Imposta Stampante" chose the printer or before the program first
// looked for printers, removes nothing and says why; a queue that takes jobs gets the list, which
// is in a PDF file in "stampe" as well; with no printer installed, or no print system at all, the
// file alone is the print.
TEST(Form19, ChiusuraSulServizioDiStampa) {
    const QString annullata = QStringLiteral(": la chiusura è stata annullata, nessun movimento è stato eliminato.");
    enum Servizio { Attivo, FermoPrimaDellAvvio, Nessuno };
    struct Caso {
        const char *nome;
        bool coda, scelta;  // a queue "Prova" exists; "Imposta Stampante" chose it (else it is the default)
        std::function<bool(CupsPrivato &)> dopoLaScelta;
        QString messaggio;  // none: the closing goes ahead
        int lavori;
        Servizio servizio = Attivo;
    };
    const auto niente = [](CupsPrivato &) { return true; };
    const std::vector<Caso> casi = {
        {"la coda rifiuta", true, true, [](CupsPrivato &c) { return c.rifiuta("Prova"); },
         "La stampante \"Prova\" non accetta stampe" + annullata, 0},
        {"la predefinita rifiuta", true, false, [](CupsPrivato &c) { return c.rifiuta("Prova"); },
         "La stampante \"Prova\" non accetta stampe" + annullata, 0},
        {"servizio fermato dopo la scelta", true, true, [](CupsPrivato &c) { return c.ferma(); },
         "La stampante \"Prova\" non è raggiungibile (il servizio di stampa non risponde)" + annullata, -1},
        {"servizio fermato prima dell'avvio", true, false, niente, "Il servizio di stampa non risponde" + annullata,
         -1, FermoPrimaDellAvvio},
        {"la coda accetta", true, true, niente, QString(), 1},
        {"nessuna stampante installata", false, false, niente, QString(), -1},
        {"nessun servizio di stampa", false, false, niente, QString(), -1, Nessuno},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        std::optional<CupsPrivato> cups;
        std::optional<ClientCups> client;
        if (c.servizio == Nessuno) {
            client.emplace();
            // The machine's own scheduler would list its own printers: a closing must not reach them.
            if (ClientCups::socketDellaMacchina()) continue;
        } else {
            cups.emplace();
            ASSERT_TRUE(cups->avviato()) << cups->errore.toStdString();
        }
        if (c.coda) {
            ASSERT_TRUE(cups->aggiungiCoda("Prova", !c.scelta)) << cups->errore.toStdString();
        }
        if (c.servizio == FermoPrimaDellAvvio) {
            ASSERT_TRUE(cups->ferma());  // CUPS_SERVER still names it
        }
        ProgrammaFixture f;
        f.avvia();
        f.scegli("C1");
        if (c.scelta) {
            ASSERT_NO_FATAL_FAILURE(f.scegliStampanteProva());
        }
        if (cups) {
            ASSERT_TRUE(c.dopoLaScelta(*cups)) << cups->errore.toStdString();
        }
        const auto prima = fotografia(f.dati);
        f.dialoghi.azzera();
        chiudiDallaFinestra(f, "05032024");

        const QString stampe = f.programma.percorso() + "stampe/";
        const QStringList file = QDir(stampe).entryList(QDir::Files | QDir::Hidden);
        if (c.lavori >= 0) {
            EXPECT_EQ(cups->lavori("Prova"), c.lavori);
        }
        if (c.lavori == 1) {
            EXPECT_EQ(cups->titoli("Prova"), QStringList{"Chiusura-C1"});  // the job bears the report's name
        }
        if (!c.messaggio.isEmpty()) {
            EXPECT_EQ(fotografia(f.dati), prima);
            EXPECT_EQ(f.p->m.NumMovimenti, 3);
            ASSERT_EQ(f.dialoghi.boxes.size(), 2u);  // the warning, then why nothing was removed
            EXPECT_EQ(f.dialoghi.boxes[1].testo, c.messaggio);
            EXPECT_EQ(f.dialoghi.boxes[1].stile, Stile::Avviso);
            EXPECT_TRUE(file.isEmpty()) << file.join(' ').toStdString();  // no archive of a closing not made
            continue;
        }
        EXPECT_EQ(f.conteggioSuFile("C1.mor"), 1);
        EXPECT_EQ(f.dialoghi.boxes.size(), 1u);  // the warning alone
        ASSERT_EQ(file.size(), 1) << file.join(' ').toStdString();
        EXPECT_TRUE(QRegularExpression("^Chiusura-C1_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.pdf$").match(file[0]).hasMatch())
            << file[0].toStdString();
        const QString pdf = stampe + file[0];
        const QString info = esegui("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        const QString pagina1 = parole(esegui("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"}));
        EXPECT_TRUE(pagina1.startsWith("Elenco Movimenti Eliminati Banca Uno Stampato il ")) << pagina1.toStdString();
        EXPECT_TRUE(pagina1.contains("al 05/03/2024 ---")) << pagina1.toStdString();
        EXPECT_TRUE(pagina1.contains("01/03/2024 1.000 1.000 Versamento D1 stipendio 05/03/2024 200 800 Prelievo D2 spesa"))
            << pagina1.toStdString();
        const QString testo = parole(esegui("pdftotext", {"-layout", pdf, "-"}));
        EXPECT_TRUE(testo.endsWith("Pagina 1 ....fine stampa")) << testo.toStdString();
    }
}

// A print system that takes the connection and never answers, or whose name does not resolve,
// holds a closing a few seconds at most: nothing is removed, no archive is left, and the box says why.
TEST(Form19, UnServizioMutoNonTrattieneLaChiusura) {
    ServizioMuto().perOgniModo([] {
        ProgrammaFixture f;
        DialoghiConStampe d;
        d.stampe = f.programma.percorso() + "stampe";
        f.altriDialoghi = &d;
        f.avvia();
        f.scegli("C1");
        const auto prima = fotografia(f.dati);
        d.azzera();
        d.rispondi(Risposta::Ok);
        QElapsedTimer tempo;
        tempo.start();
        chiudiDallaFinestra(f, "05032024");
        EXPECT_LT(tempo.elapsed(), 10000);

        EXPECT_EQ(fotografia(f.dati), prima);
        EXPECT_EQ(f.p->m.NumMovimenti, 3);
        ASSERT_EQ(d.boxes.size(), 2u);  // the warning, then why nothing was removed
        EXPECT_EQ(d.boxes[1].testo, "Il servizio di stampa non risponde: la chiusura è stata annullata, "
                                    "nessun movimento è stato eliminato.");
        // No archive of a closing not made, not even while the user reads why.
        EXPECT_EQ(d.visti, (QStringList{"", ""}));
        EXPECT_EQ(QDir(d.stampe).entryList(QDir::Files | QDir::Hidden), QStringList{});
    });
}

// A disk that fills while the closing's archive is written, at several sizes from none to one
// byte short, with no printer: the archive is all that would stay of the removed movements, so
// nothing is removed, no file is left in "stampe", torn or temporary, and the box says why. With
// room the same closing removes 1,000 of 2,000 movements and leaves their whole list.
TEST(Form19, ArchivioSuUnDiscoCheSiRiempie) {
    const auto prepara = [](ProgrammaFixture &f) {
        std::vector<DatiMovimento> v;
        for (int i = 1; i <= 2000; ++i)
            v.push_back(movimento(i, {i <= 1000 ? "01/03/2024" : "10/03/2024", "1", 10.0 * i, i % 2 ? "A" : "D", "",
                                      "riga"}));
        CartellaTemp::scrivi(f.dati + "C2.moc", ProgrammaFixture::codificaTutti(v));
        CartellaTemp::scrivi(f.dati + "C2.mor", ProgrammaFixture::conteggio(2000));
        f.avvia();
        f.scegli("C2");
        f.p->fabbricaStampe = [](const QString &) { return nullptr; };  // no printer installed
        f.dialoghi.azzera();
    };
    qint64 byte = 0;
    {
        ProgrammaFixture f;
        prepara(f);
        chiudiDallaFinestra(f, "05032024");
        EXPECT_EQ(f.conteggioSuFile("C2.mor"), 1000);
        const QString stampe = f.programma.percorso() + "stampe/";
        const QStringList file = QDir(stampe).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(file.size(), 1) << file.join(' ').toStdString();
        const QString pdf = stampe + file[0];
        byte = QFileInfo(pdf).size();
        EXPECT_TRUE(esegui("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+17\\n")));
        const QString testo = parole(esegui("pdftotext", {"-layout", pdf, "-"}));
        EXPECT_TRUE(testo.contains("01/03/2024 20 -10 Versamento riga")) << testo.left(600).toStdString();
        EXPECT_TRUE(testo.contains("01/03/2024 10.000 -5.000 Versamento riga ---")) << testo.right(600).toStdString();
        EXPECT_TRUE(testo.endsWith("Pagina 17 ....fine stampa")) << testo.toStdString();
    }
    ASSERT_GT(byte, 32768);
    for (const qint64 limite : {qint64(0), qint64(4096), qint64(32768), byte / 2, byte - 1}) {
        SCOPED_TRACE(limite);
        ProgrammaFixture f;
        DialoghiConStampe d;
        d.stampe = f.programma.percorso() + "stampe";
        f.altriDialoghi = &d;
        prepara(f);
        const auto prima = fotografia(f.dati);
        d.azzera();
        d.rispondi(Risposta::Ok);
        {
            DiscoPieno disco{rlim_t(limite)};
            ASSERT_TRUE(disco.attivo());
            chiudiDallaFinestra(f, "05032024");
        }
        EXPECT_EQ(fotografia(f.dati), prima);
        EXPECT_EQ(f.p->m.NumMovimenti, 2000);
        const QString stampe = f.programma.percorso() + "stampe";
        EXPECT_EQ(QDir(stampe).entryList(QDir::Files | QDir::Hidden), QStringList{});
        ASSERT_EQ(d.boxes.size(), 2u);  // the warning, then why nothing was removed
        EXPECT_EQ(d.boxes[1].testo, "Il file della stampa non si è potuto scrivere nella cartella \"" + stampe +
                                        "\" (file troppo grande): la chiusura è stata annullata, nessun "
                                        "movimento è stato eliminato.");
        EXPECT_EQ(d.visti, (QStringList{"", ""}));  // not even a torn part while the user reads why
    }
}

namespace {
// The boxes as scripted, each noted with whether the hourglass was on when it came up.
struct DialoghiConPuntatore : DialoghiScriptati {
    std::vector<std::pair<QString, bool>> visti;
    int messaggio(const QString &testo, int stile, const QString &titolo) override {
        const QCursor *c = QApplication::overrideCursor();
        visti.emplace_back(testo, c && c->shape() == Qt::WaitCursor);
        return DialoghiScriptati::messaggio(testo, stile, titolo);
    }
};
}  // namespace

// The closing's and the restore's warnings come up with the normal pointer; the hourglass is on from
// the answer to the end: over the closing's print, over the restore's refusal of an account never closed.
TEST(Form19, LaClessidraDopoLaRispostaAllAvviso) {
    ProgrammaFixture f;
    DialoghiConPuntatore d;
    f.altriDialoghi = &d;
    f.avvia();
    f.scegli("C1");
    std::vector<bool> stampeConClessidra;
    f.p->fabbricaStampe = [&](const QString &) {
        const QCursor *c = QApplication::overrideCursor();
        stampeConClessidra.push_back(c && c->shape() == Qt::WaitCursor);
        return std::unique_ptr<Stampante>(new StampanteTrascrizione);
    };
    using Visti = std::vector<std::pair<QString, bool>>;
    struct Caso {
        const char *nome;
        int risposta;
        std::function<void()> azione;
        Visti attesi;
        std::vector<bool> stampe;
    };
    const Caso casi[] = {
        {"closing refused", Risposta::Cancel, [&] { chiudiDallaFinestra(f, "05032024"); }, {{TestoAvvisoChiusura, false}}, {}},
        {"closing", Risposta::Ok, [&] { chiudiDallaFinestra(f, "05032024"); }, {{TestoAvvisoChiusura, false}}, {true}},
        {"restore refused", Risposta::Cancel, [&] { f.mdi->riprchiu->trigger(); }, {{TestoAvvisoRipristino, false}}, {}},
        {"restore of an account never closed", Risposta::Ok,
         [&] {
             f.scegli("C2");
             f.mdi->riprchiu->trigger();
         },
         {{TestoAvvisoRipristino, false}, {TestoAltroConto, true}}, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Back in the main loop between two commands: a window discarded is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        d.visti.clear();
        stampeConClessidra.clear();
        d.azzera();
        d.rispondi(c.risposta);
        c.azione();
        EXPECT_EQ(d.visti, c.attesi);
        EXPECT_EQ(stampeConClessidra, c.stampe);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}
