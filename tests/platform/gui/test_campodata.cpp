// The date field's calendar: opened from the keyboard or its button, a day chosen in it is the field's
// date; closed without a choice, the field keeps what was typed. A field without one has no button.
#include "platform/gui/campodata.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;

TEST(CampoData, CalendarioDaTastieraEDalPulsante) {
    QWidget finestra;
    auto *l = new QVBoxLayout(&finestra);
    auto *conCalendario = new CampoData(&finestra, "conCalendario", CampoData::Calendario::Si);
    auto *senza = new CampoData(&finestra, "senza");
    l->addWidget(conCalendario);
    l->addWidget(senza);
    finestra.show();
    // The window must be active and shown before any key click, or the clicks and focus checks
    // below have no focus widget to act on.
    QApplication::setActiveWindow(&finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));

    // Each case gives how the calendar is opened, the one key pressed inside it, and the text the
    // field must show once the calendar has closed.
    struct Caso {
        const char *nome;
        std::function<void()> apri;
        Qt::Key tasto;  // in the calendar
        const char *dopo;
    } casi[] = {
        {"F4, a week on, Enter", [&] { QTest::keyClick(conCalendario, Qt::Key_F4); }, Qt::Key_Down, "07/02/2024"},
        {"Alt+Down, Enter", [&] { QTest::keyClick(conCalendario, Qt::Key_Down, Qt::AltModifier); }, Qt::Key_Return,
         "31/01/2024"},
        {"the button, Escape", [&] { conCalendario->actions().value(0)->trigger(); }, Qt::Key_Escape, "31/05/2024"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Focus and date are set again each round so that one case's typed text or chosen day
        // never carries into the next.
        conCalendario->setFocus();
        conCalendario->impostaData(QDate(2024, 1, 31));
        if (c.tasto == Qt::Key_Escape) QTest::keyClicks(conCalendario, "/05");  // typed, not chosen
        c.apri();
        // The popup appears through the event loop, so events are processed before asking whether
        // it is open.
        QApplication::processEvents();
        ASSERT_TRUE(conCalendario->calendarioAperto());
        auto *calendario = conCalendario->findChild<QCalendarWidget *>();
        ASSERT_NE(calendario, nullptr);
        // Only the Escape case skips this, because its text was edited by hand before opening and
        // the calendar's selection is not what that case checks.
        if (c.tasto != Qt::Key_Escape) {
            EXPECT_EQ(calendario->selectedDate(), QDate(2024, 1, 31));
        }
        // Keys go to whatever widget took focus when the calendar opened, not to the field itself.
        QTest::keyClick(QApplication::focusWidget(), c.tasto);
        // Down moves the calendar one week on; Return then chooses that day.
        if (c.tasto == Qt::Key_Down) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(conCalendario->calendarioAperto());
        EXPECT_EQ(conCalendario->testo(), c.dopo);
        // Closing, whether by choosing or by Escape, must give focus back to the field.
        EXPECT_EQ(QApplication::focusWidget(), conCalendario);
    }

    // A field built without the calendar option has no actions, so it has no button, and F4 must
    // neither open a calendar nor create one as a child.
    EXPECT_TRUE(senza->actions().isEmpty());
    senza->setFocus();
    senza->impostaData(QDate(2024, 1, 31));
    QTest::keyClick(senza, Qt::Key_F4);
    EXPECT_FALSE(senza->calendarioAperto());
    EXPECT_EQ(senza->findChild<QCalendarWidget *>(), nullptr);
}
