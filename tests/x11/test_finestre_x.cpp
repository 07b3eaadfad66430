// The entry windows on a real X server: keys and clicks come from xdotool, activation and focus are the
// window manager's, or nobody's but the program's when none runs. Run through scripts/xfinestre, with and
// without a window manager.
#include "support/programmafixture.h"
#include "x11/xdotool.h"

#include "entry/form2.h"
#include "platform/gui/dialoghiqt.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

struct FinestreX : ::testing::Test, ProgrammaFixture {
    void SetUp() override {
        avvia();
        mdi->resize(1400, 900);
        mdi->move(0, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mdi));
        QTest::qWait(300);
    }

    // Runs xdotool while the event loop turns; what it does may open a modal dialog, whose own loop turns then.
    // A dialog still open when xdotool ends is closed after a while, so a fault shows as a failure, not a hang.
    static void xdo(const QStringList &argomenti, const std::function<void()> &azione = {}) {
        QProcess pr;
        pr.setProcessChannelMode(QProcess::ForwardedChannels);
        pr.start(QStringLiteral("sh"), {QStringLiteral("-c"), xdotool::comando(argomenti)});
        ASSERT_TRUE(pr.waitForStarted());
        if (azione) {
            QTimer guardia;
            QObject::connect(&guardia, &QTimer::timeout, [&pr] {
                if (pr.state() == QProcess::NotRunning)
                    if (QWidget *m = QApplication::activeModalWidget()) m->close();
            });
            guardia.start(3000);
            azione();
        }
        for (int i = 0; i < 2000 && pr.state() != QProcess::NotRunning; ++i) QTest::qWait(10);
        QTest::qWait(250);
    }
    static QStringList numeri(QPoint p) { return xdotool::numeri(p); }
    static QStringList clic(QWidget *w, int volte = 1, QPoint dove = {-1, -1}) { return xdotool::clic(w, volte, dove); }
    static QStringList scrivi(const QString &testo) { return xdotool::scrivi(testo); }
    static QStringList tasti(const QStringList &k) { return xdotool::tasti(k); }

    bool finestraMovimentiAttiva() {
        auto *c = qobject_cast<QMdiSubWindow *>(f9().parentWidget());
        return QApplication::activeWindow() == mdi && c && c->mdiArea()->activeSubWindow() == c;
    }
    void apriConto(const QString &codice) {
        scegli(codice);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f9()));
        QTest::qWait(300);
    }
};

}  // namespace

// Back from the picker and from "Conferma" the window is active and the date typed next is the date saved.
// Without a window manager nobody but the program gives the activation back when the picker closes.
TEST_F(FinestreX, DopoSceltaCausaleEConfermaLaDataDigitataVaNelMovimento) {
    apriConto("C1");
    Form9 &f = f9();
    struct Caso {
        const char *nome;
        std::function<QStringList(Form9 &)> viaDallaData, conferma;
    };
    const Caso casi[] = {
        {"a click into Caus., Conferma clicked", [](Form9 &f) { return clic(f.Causale); },
         [](Form9 &f) { return clic(f.ok); }},
        {"Tab, Conferma by Enter", [](Form9 &) { return tasti({"Tab"}); },
         [](Form9 &) { return tasti({"Return", "Return", "Return", "Return"}); }},
    };
    struct Salvato {
        QString data, causale;
        double importo;
    };
    std::vector<Salvato> attesi;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(QApplication::focusWidget(), f.dataoper);
        xdo(c.viaDallaData(f));
        ASSERT_NE(QApplication::focusWidget(), f.dataoper);
        // "Seleziona causale", then a double-click on the picker's first line.
        xdo(clic(f.command3d1) + QStringList{"search", "--sync", "--onlyvisible", "--name", "^Elenco Causali$", "sleep",
                                             "0.5", "mousemove", "--window", "%1", "60", "22", "sleep", "0.3", "click",
                                             "--repeat", "2", "--delay", "90", "1"});
        ASSERT_FALSE(f.Causale->text().isEmpty()) << "the picker's choice is in the field";
        attesi.push_back({f.dataOperazione(), f.Causale->text(), 5});
        EXPECT_TRUE(finestraMovimentiAttiva());
        EXPECT_EQ(QApplication::focusWidget(), f.IMPORTO);
        xdo(scrivi("5"));
        xdo(c.conferma(f));
        EXPECT_TRUE(finestraMovimentiAttiva());
        EXPECT_EQ(QApplication::focusWidget(), f.dataoper);
        // The next movement, its date typed first.
        xdo(scrivi("05122026"));
        EXPECT_EQ(f.dataOperazione(), QStringLiteral("05/12/2026"));
        xdo(clic(f.Causale) + scrivi("1") + tasti({"Return"}) + scrivi("7") + tasti({"Return", "Return", "Return", "Return"}));
        attesi.push_back({QStringLiteral("05/12/2026"), QStringLiteral("1"), 7});
    }

    const auto mov = movimentiSuFile("C1");
    ASSERT_EQ(mov.size(), 3 + attesi.size());
    for (size_t i = 0; i < attesi.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mov[3 + i].Data.testo(), attesi[i].data);
        EXPECT_EQ(mov[3 + i].Causale.trim(), attesi[i].causale);
        EXPECT_DOUBLE_EQ(mov[3 + i].Importo, attesi[i].importo);
    }
}

namespace {
// The program's own message boxes, shown on the X server, instead of the scripted ones.
struct FinestreXConAvvisi : FinestreX {
    DialoghiQt veri;
    void SetUp() override {
        altriDialoghi = &veri;
        FinestreX::SetUp();
    }
};
}  // namespace

// A box from "Conferma", "OK" or the causale field, closed by Enter, leaves the movement window active
// with the focus on the field the box names, so what is typed next goes there: over a refused date,
// from its first digit.
TEST_F(FinestreXConAvvisi, DopoUnAvvisoIlFuocoTornaAlCampo) {
    apriConto("C1");
    Form9 &f = f9();
    struct Caso {
        const char *nome;
        std::function<QStringList(Form9 &)> passi;
        std::function<QLineEdit *(Form9 &)> campo;
        const char *scritto, *atteso;
    };
    const Caso casi[] = {
        {"Conferma with no amount", [](Form9 &f) { return clic(f.Causale) + scrivi("1") + tasti({"Return"}) + clic(f.ok); },
         [](Form9 &f) { return f.IMPORTO; }, "5", "5"},
        {"a causale that is not there", [](Form9 &f) { return clic(f.Causale) + scrivi("ZZ") + tasti({"Return"}); },
         [](Form9 &f) { return f.Causale; }, "1", "1"},
        {"a movement date that cannot exist",
         [](Form9 &f) { return clic(f.dataoper) + scrivi("31022024") + clic(f.Causale) + scrivi("1") + tasti({"Return"}) +
                               scrivi("5") + clic(f.ok); },
         [](Form9 &f) { return f.dataoper; }, "29022024", "29/02/2024"},
        {"an \"Al\" that cannot exist", [](Form9 &f) { return clic(f.DataInizSel) + scrivi("31/04") + clic(f.Ag); },
         [](Form9 &f) { return f.DataInizSel; }, "30042024", "30/04/2024"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QLineEdit *campo = c.campo(f);
        f.Causale->clear();
        f.IMPORTO->clear();
        const int quanti = conteggioSuFile("C1.mor");
        // The box opens while xdotool waits; Enter closes it, then the text goes wherever the focus is.
        xdo(c.passi(f) + QStringList{"sleep", "1"} + tasti({"Return"}) + QStringList{"sleep", "0.5"} + scrivi(c.scritto),
            [] { QTest::qWait(6000); });
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Enter closed the box";
        EXPECT_TRUE(finestraMovimentiAttiva());
        EXPECT_EQ(QApplication::focusWidget(), campo);
        EXPECT_EQ(campo->text(), QString::fromLatin1(c.atteso));
        EXPECT_EQ(conteggioSuFile("C1.mor"), quanti) << "nothing saved";
        if (QWidget *m = QApplication::activeModalWidget()) m->close();
    }
}

// A focused command button answers Enter: "Conferma" reached by Enter from "Fido", and the account view
// that opens on "Conferma".
TEST_F(FinestreX, InvioSulPulsanteConFuoco) {
    struct Caso {
        const char *nome;
        std::function<void(FinestreX &)> apri;
        QStringList tasti;
        std::function<bool(FinestreX &)> fatto;
    };
    const Caso casi[] = {
        {"accounts window: Enter in Fido, Enter on Conferma",
         [](FinestreX &t) { t.p->apriGestioneConto(); },
         scrivi("C9") + tasti({"Tab", "Down", "Tab"}) + scrivi("Nuovo conto") + tasti({"Tab", "Tab", "Tab", "Tab", "Tab"}) +
             scrivi("100") + tasti({"Return", "Return"}) + QStringList{"sleep", "0.5"} + tasti({"Escape"}),
         [](FinestreX &t) { return t.conteggioSuFile("RecConti.con") == 3; }},
        {"account view: opens on Conferma, Enter",
         [](FinestreX &t) {
             t.mdi->VisuDati->setChecked(true);
             t.scegli("C1");
         },
         tasti({"Return"}),
         [](FinestreX &t) { return t.p->form9SeEsiste() != nullptr && t.p->m.CodiceContoAttivo == "C1"; }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The dialog opens while xdotool waits, then the keys go to whatever the window manager focused.
        xdo(QStringList{"sleep", "1.5"} + c.tasti, [&] { c.apri(*this); });
        EXPECT_TRUE(c.fatto(*this));
        if (QWidget *m = QApplication::activeModalWidget()) m->close();
        if (p->esisteForm2()) p->form2().close();
    }
}

// One click into a date picker, then the digits: that picker takes the date, the others keep theirs.
TEST_F(FinestreX, ClicEDigitazioneInUnSelettoreDiData) {
    apriConto("C1");
    Form9 &f = f9();
    for (CampoData *d : {f.Datafinesel, f.DataInizSel, f.dataoper}) {
        SCOPED_TRACE(d->objectName().toStdString());
        const QDate altri[] = {f.Datafinesel->data(), f.DataInizSel->data(), f.dataoper->data()};
        xdo(clic(d, 1, QPoint(12, d->height() / 2)) + scrivi("05122026"));
        EXPECT_EQ(d->data(), QDate(2026, 12, 5));
        int i = 0;
        for (CampoData *a : {f.Datafinesel, f.DataInizSel, f.dataoper}) {
            if (a != d) {
                EXPECT_EQ(a->data(), altri[i]) << a->objectName().toStdString();
            }
            ++i;
        }
        d->impostaData(altri[d == f.Datafinesel ? 0 : d == f.DataInizSel ? 1 : 2]);
    }
}

// After "Conferma" on an account of 50 movements, nothing of the ledger list is drawn outside the window.
TEST_F(FinestreX, ZonaChiaveMaiVisibile) {
    std::vector<DatiMovimento> v;
    for (int i = 1; i <= 50; ++i)
        v.push_back(movimento(i, {qPrintable(QDate(2024, 1, 1).addDays(i).toString("dd/MM/yyyy")), "1", 10.0 * i, "A"}));
    CartellaTemp::scrivi(dati + "C2.moc", codificaTutti(v));
    CartellaTemp::scrivi(dati + "C2.mor", conteggio(50));
    apriConto("C2");
    Form9 &f = f9();
    xdo(clic(f.Causale) + scrivi("2") + tasti({"Return"}) + scrivi("3") + tasti({"Return"}));
    xdo(clic(f.ok));
    ASSERT_EQ(movimentiSuFile("C2").size(), 51u);
    xdo(clic(f.ElencoMovim, 1, QPoint(f.ElencoMovim->width() / 2, f.ElencoMovim->height() - 8)) + tasti({"End"}));
    QTest::qWait(300);

    auto *cornice = qobject_cast<QMdiSubWindow *>(f.parentWidget());
    ASSERT_NE(cornice, nullptr);
    QWidget *area = cornice->mdiArea()->viewport();
    const QRect areaGlob(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QRect finestraGlob(cornice->mapToGlobal(QPoint(0, 0)), cornice->size());
    const QImage schermo = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRgb testo = QColor(0x00, 0x00, 0x80).rgb(), sfondo = QColor(0xC0, 0xFF, 0xFF).rgb();
    int fuori = 0;
    for (int y = areaGlob.top(); y <= areaGlob.bottom() && y < schermo.height(); ++y)
        for (int x = areaGlob.left(); x <= areaGlob.right() && x < schermo.width(); ++x)
            if (!finestraGlob.contains(x, y)) {
                const QRgb c = schermo.pixel(x, y) | 0xFF000000;
                if (c == testo || c == sfondo) ++fuori;
            }
    EXPECT_EQ(fuori, 0) << "list pixels outside the movement window";
}

// The main road at the keyboard: open an account, three movements (one causale from the picker), an edit,
// a deletion, a period filter; the movements file then holds what was typed. Only choosing a ledger line
// for the edit and the deletion takes the mouse: the list is no stop of the Tab key and a line is loaded
// by a double-click alone.
TEST_F(FinestreX, StradaMaestraDaTastiera) {
    auto tabFino = [&](QWidget *w, const QString &tasto = QStringLiteral("Tab")) {
        for (int i = 0; i < 25 && QApplication::focusWidget() != w; ++i) xdo(tasti({tasto}));
        ASSERT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
    };
    xdo(QStringList{"mousemove", "--sync"} + numeri(mdi->mapToGlobal(QPoint(mdi->width() / 2, mdi->height() / 2))));
    // The selector is a stop of the Tab key; a letter chooses the first line it begins, C1.
    tabFino(mdi->Combo1);
    xdo(scrivi("C"));
    ASSERT_NE(p->form9SeEsiste(), nullptr);
    Form9 &f = f9();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::qWait(300);
    ASSERT_EQ(QApplication::focusWidget(), f.dataoper);
    // 1: causale typed.
    xdo(scrivi("16032024"));
    tabFino(f.Causale);
    xdo(scrivi("1") + tasti({"Return"}) + scrivi("100") + tasti({"Return"}) + scrivi("D10") + tasti({"Return"}) +
        scrivi("uno") + tasti({"Return", "Return"}));
    ASSERT_EQ(QApplication::focusWidget(), f.dataoper);
    // 2: causale from the picker: it opens on its first line, one line down is "2".
    xdo(scrivi("17032024") + tasti({"shift+Tab"}));
    ASSERT_EQ(QApplication::focusWidget(), f.command3d1);
    xdo(tasti({"Return"}) + QStringList{"sleep", "0.8"} + tasti({"Down", "Tab", "Tab", "Return"}));
    ASSERT_EQ(QApplication::focusWidget(), f.IMPORTO);
    xdo(scrivi("40") + tasti({"Return", "Return", "Return", "Return"}));
    ASSERT_EQ(QApplication::focusWidget(), f.dataoper);
    // 3.
    xdo(scrivi("18032024"));
    tabFino(f.Causale);
    xdo(scrivi("AB") + tasti({"Return"}) + scrivi("12.34") + tasti({"Return", "Return", "Return", "Return"}));
    ASSERT_EQ(movimentiSuFile("C1").size(), 6u);

    auto scegliRiga = [&](int numero) {
        const int riga = rigaDelMovimento(numero);
        ASSERT_GE(riga, 0);
        f.ElencoMovim->scrollTo(f.ElencoMovim->indice(riga));
        QTest::qWait(100);
        xdo(clic(f.ElencoMovim->viewport(), 2, f.ElencoMovim->visualRect(f.ElencoMovim->indice(riga)).center()));
        ASSERT_EQ(f.nroper->text().toInt(), numero);
    };
    // The edit: the amount of the second one.
    scegliRiga(5);
    tabFino(f.IMPORTO);
    xdo(tasti({"ctrl+a"}) + scrivi("45") + tasti({"Return", "Return", "Return", "Return"}));
    // The deletion of the first one.
    scegliRiga(4);
    tabFino(f.del);
    dialoghi.azzera();
    dialoghi.rispondi(Risposta::Ok);
    xdo(tasti({"Return"}));
    // The period: the two left.
    tabFino(f.Datafinesel);
    xdo(scrivi("17032024") + tasti({"Tab"}) + scrivi("18032024"));
    // Backwards: forwards the amount's causale check sends an empty entry back to "Caus.".
    tabFino(f.Ag, QStringLiteral("shift+Tab"));
    xdo(tasti({"space"}));

    // The count says how many records are movements: a deletion may leave a stale record at the end.
    const auto mov = movimentiSuFile("C1");
    ASSERT_EQ(conteggioSuFile("C1.mor"), 5);
    ASSERT_GE(mov.size(), 5u);
    struct Atteso {
        const char *data, *causale;
        double importo;
    };
    const Atteso attesi[] = {{"17/03/2024", "2", 45}, {"18/03/2024", "AB", 12.34}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(mov[3 + i].Data.testo(), QString::fromLatin1(attesi[i].data));
        EXPECT_EQ(mov[3 + i].Causale.trim(), QString::fromLatin1(attesi[i].causale));
        EXPECT_DOUBLE_EQ(mov[3 + i].Importo, attesi[i].importo);
    }
    EXPECT_EQ(f.dal(), QStringLiteral("17/03/2024"));
    EXPECT_EQ(f.al(), QStringLiteral("18/03/2024"));
    int righeMovimento = 0;
    for (const QString &r : righe())
        if (r.mid(8, 10).contains(QLatin1Char('/')) && !r.startsWith(QLatin1String("00001"))) {
            ++righeMovimento;
            EXPECT_TRUE(r.mid(8, 10) == "17/03/2024" || r.mid(8, 10) == "18/03/2024") << r.toStdString();
        }
    EXPECT_EQ(righeMovimento, 2);
}

// "Percorso archivi" at the keyboard: the picker opens on the data folder, where "a", "alt" and "altro"
// are; the full path of "alt" typed, the completion list up and the folder list filling in behind the
// keys, then Enter: "alt" becomes the data folder, and nothing is made in "a", the folder whose name
// the typing passed through.
TEST_F(FinestreX, PercorsoArchiviDigitato) {
    const QString primo = p->m.PercorsoDati;
    for (const char *n : {"a", "alt", "altro"}) ASSERT_TRUE(QDir().mkpath(primo + QLatin1String(n)));
    const QString alt = primo + "alt";
    QString aperta;
    xdo(QStringList{"sleep", "1.5"} + scrivi(alt) + QStringList{"sleep", "1"} + tasti({"Return"}), [&] {
        QTimer::singleShot(500, [&] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                aperta = d->directory().absolutePath();
        });
        mdi->PercorsoArchivi();
    });
    EXPECT_EQ(aperta, QDir::cleanPath(primo));
    EXPECT_EQ(p->m.PercorsoDati, alt + "/");
    EXPECT_EQ(mdi->Perc->text(), alt + "/");
    EXPECT_TRUE(QDir(primo + "a").isEmpty());
}
