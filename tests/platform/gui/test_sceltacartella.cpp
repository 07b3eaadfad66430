// The folder picker as a user drives it: the name of a folder typed into its field, then Enter.
#include "platform/gui/sceltacartellaqt.h"
#include "support/cartellatemp.h"
#include "support/selettorecartella.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Opens the picker on `inizio` and runs `dentro` on it while it is up; what the picker gave. A
// message box the picker shows is answered OK and its text kept in `avvisi`.
QString conSelettore(const QString &inizio, const std::function<void(QFileDialog &)> &dentro,
                     QStringList *avvisi = nullptr) {
    bool visto = false;
    QTimer rispondi;
    QObject::connect(&rispondi, &QTimer::timeout, [&] {
        if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (avvisi) *avvisi << m->text();
            m->accept();
        }
    });
    rispondi.start(50);
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d) return;
        visto = true;
        d->activateWindow();
        QApplication::setActiveWindow(d);
        dentro(*d);
        if (d->isVisible()) d->reject();
    });
    SceltaCartellaQt scelta;
    const QString r = scelta.scegli(QStringLiteral("archivio di lavoro"), inizio);
    EXPECT_TRUE(visto);
    return r;
}

// "a" (the folder in use) begins "alt", which "altro" begins in turn.
struct Selettore : ::testing::Test {
    CartellaTemp radice;
    QString a, alt, altro;
    void SetUp() override {
        for (const char *n : {"a", "alt", "altro", "b"}) ASSERT_TRUE(QDir().mkpath(radice.file(QString::fromLatin1(n))));
        a = radice.file("a");
        alt = radice.file("alt");
        altro = radice.file("altro");
    }
};

}  // namespace

TEST(CartellaDigitata, ComeLaLeggeIlSelettore) {
    CartellaTemp t;
    ASSERT_TRUE(QDir().mkpath(t.file("x/~y")));
    const QString x = QDir::cleanPath(t.file("x"));
    const struct {
        QString testo, attesa;
    } casi[] = {
        {"", x},
        {"/srv/dati", "/srv/dati"},
        {"/srv/dati/", "/srv/dati"},
        {"/srv//dati/../altro", "/srv/altro"},
        {"sotto", x + "/sotto"},
        {"sotto/", x + "/sotto"},
        {"~", QDir::cleanPath(QDir::homePath())},
        {"~/dati", QDir::cleanPath(QDir::homePath() + "/dati")},
        {"~y", x + "/~y"},  // a folder of that name where the picker stands
    };
    for (const auto &c : casi) EXPECT_EQ(CartellaDigitata(x + "/", c.testo), c.attesa) << c.testo.toStdString();
}

// The folder typed is the folder given, also when the row of a shorter folder whose name begins
// it was left chosen on the way, and when a longer one's name begins with it.
TEST_F(Selettore, LaCartellaDigitataELaCartellaPresa) {
    const struct {
        QString digitato, attesa;
    } casi[] = {
        {alt, alt},
        {alt + "/", alt},
        {altro, altro},
        {radice.file("b"), radice.file("b")},
    };
    for (const auto &c : casi) {
        const QString r = conSelettore(a, [&](QFileDialog &d) {
            QLineEdit *campo = campoNome(d);
            ASSERT_NE(campo, nullptr);
            digitaNelSelettore(campo, c.digitato);
            rigaRimastaScelta(d, a);
            invioNelSelettore(d, campo);
        });
        EXPECT_EQ(r, QDir::cleanPath(c.attesa)) << c.digitato.toStdString();
    }
}

// A name that is no folder is not taken: the dialog says so and stays, and the cancel gives nothing.
TEST_F(Selettore, UnaCartellaCheNonCeNonEPresa) {
    QStringList avvisi;
    bool aperta = false;
    const QString r = conSelettore(
        a,
        [&](QFileDialog &d) {
            QLineEdit *campo = campoNome(d);
            ASSERT_NE(campo, nullptr);
            digitaNelSelettore(campo, radice.file("alx"));
            rigaRimastaScelta(d, a);
            invioNelSelettore(d, campo);
            aperta = d.isVisible();
        },
        &avvisi);
    EXPECT_EQ(r, QString());
    EXPECT_TRUE(aperta);
    ASSERT_FALSE(avvisi.isEmpty());
    EXPECT_TRUE(avvisi[0].contains("alx")) << avvisi[0].toStdString();
}

// The picker opens on the folder it is given, and Enter there takes that folder.
TEST_F(Selettore, SiApreSullaCartellaDataEInvioLaPrende) {
    QString aperta;
    QStringList avvisi;
    const QString r = conSelettore(
        a,
        [&](QFileDialog &d) {
            aperta = d.directory().absolutePath();
            QTest::keyClick(campoNome(d), Qt::Key_Return);
        },
        &avvisi);
    EXPECT_EQ(aperta, QDir::cleanPath(a));
    EXPECT_EQ(r, QDir::cleanPath(a));
    EXPECT_EQ(avvisi, QStringList());
}
