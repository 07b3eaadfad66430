// The real message box of each style the program shows: its title, icon, buttons in order,
// the button Enter presses and what Escape does.
#include "platform/gui/dialoghiqt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace corvalda;

namespace {

// Runs `dentro` on the box once it is shown, then returns what messaggio() answered.
int conBox(int stile, const QString &titolo, const std::function<void(QMessageBox &)> &dentro) {
    // A fresh DialoghiQt for each call, so nothing is shared between boxes.
    DialoghiQt d;
    bool visto = false;
    QTimer t;
    t.setInterval(10);
    // messaggio() blocks in the box's own event loop, so the box can only be reached from a timer
    // that fires inside that loop; every 10 ms it looks for the active modal widget.
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer keeps firing after the case has run; visto makes `dentro` run once, on the
        // first visible box only.
        if (!box || !box->isVisible() || visto) return;
        visto = true;
        dentro(*box);
        // Whatever the case did, the box must close for the test to go on.
        QTimer::singleShot(200, box, [box] {
            if (box->isVisible()) box->done(0);
        });
    });
    t.start();
    const int r = d.messaggio(QStringLiteral("testo"), stile, titolo);
    // Fails the case when no box was ever seen, for example when messaggio() returned without
    // showing one.
    EXPECT_TRUE(visto) << stile;
    return r;
}

// Sorted by enum value, so the comparison checks which standard buttons exist but not their order
// on screen.
QList<QMessageBox::StandardButton> pulsanti(const QMessageBox &box) {
    QList<QMessageBox::StandardButton> r;
    for (QAbstractButton *b : box.buttons()) r << box.standardButton(b);
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace

TEST(DialoghiQt, OgniStileNelBoxVero) {
    using B = QMessageBox;
    struct Caso {
        int stile;
        QList<B::StandardButton> pulsanti;
        B::StandardButton invio;            // what Enter presses
        int rispostaInvio;
        QMessageBox::Icon icona;
        bool esc;  // whether Escape closes it
        int rispostaEsc;
    };
    // One row per style: its buttons, the default button and the answer Enter gives, its icon, and
    // whether Escape closes it and with what answer; where Escape does not close, the answer
    // column is unused.
    const Caso casi[] = {
        {0, {B::Ok}, B::Ok, Risposta::Ok, B::NoIcon, true, Risposta::Ok},
        {48, {B::Ok}, B::Ok, Risposta::Ok, B::Warning, true, Risposta::Ok},
        {16, {B::Ok}, B::Ok, Risposta::Ok, B::Critical, true, Risposta::Ok},
        {64, {B::Ok}, B::Ok, Risposta::Ok, B::Information, true, Risposta::Ok},
        {49, {B::Ok, B::Cancel}, B::Ok, Risposta::Ok, B::Warning, true, Risposta::Cancel},
        {50, {B::Abort, B::Retry, B::Ignore}, B::Abort, Risposta::Abort, B::Warning, false, 0},
        {53, {B::Retry, B::Cancel}, B::Retry, Risposta::Retry, B::Warning, true, Risposta::Cancel},
        {305, {B::Ok, B::Cancel}, B::Cancel, Risposta::Cancel, B::Warning, true, Risposta::Cancel},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.stile);
        // First pass: an explicit title, and Enter pressed on the default button.
        const int invio = conBox(c.stile, QStringLiteral("Titolo"), [&](QMessageBox &box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Titolo"));
            EXPECT_EQ(box.text(), QStringLiteral("testo"));
            EXPECT_EQ(box.icon(), c.icona);
            auto attesi = c.pulsanti;
            std::sort(attesi.begin(), attesi.end());
            EXPECT_EQ(pulsanti(box), attesi);
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.standardButton(box.defaultButton()), c.invio);
            QTest::keyClick(&box, Qt::Key_Return);
        });
        EXPECT_EQ(invio, c.rispostaInvio);

        bool chiusoDaEsc = false;
        // Second pass: an empty title, and Escape.
        const int esc = conBox(c.stile, QString(), [&](QMessageBox &box) {
            EXPECT_EQ(box.windowTitle(), TitoloProgramma) << "no title shows the program's";
            QTest::keyClick(&box, Qt::Key_Escape);
            // Visibility is read straight after the key, before the fallback timer can close the
            // box.
            chiusoDaEsc = !box.isVisible();
        });
        EXPECT_EQ(chiusoDaEsc, c.esc);
        // When Escape left the box open, the fallback's done(0) closed it, so that answer says
        // nothing about the style and is not compared.
        if (c.esc) {
            EXPECT_EQ(esc, c.rispostaEsc);
        }
    }
}
