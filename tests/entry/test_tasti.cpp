// The key rules the entry windows share.
#include "platform/gui/tasti.h"

#include <QKeyEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvalda;

TEST(Tasti, SoleCifre) {
    struct Caso {
        Qt::Key tasto;
        QString testo;
        bool passa;
    } casi[] = {
        {Qt::Key_0, "0", true},          {Qt::Key_9, "9", true},           {Qt::Key_A, "a", false},
        {Qt::Key_Comma, ",", false},     {Qt::Key_Space, " ", false},      {Qt::Key_Backspace, "\b", true},
        {Qt::Key_Tab, "\t", true},       {Qt::Key_Backtab, "", true},      {Qt::Key_Left, "", true},
        {Qt::Key_Shift, "", true},       {Qt::Key_Return, "\r", false},    {Qt::Key_Enter, "", false},
        {Qt::Key_unknown, "\u0663", false},  // a digit of another script
    };
    for (const Caso &c : casi) {
        const QKeyEvent k(QEvent::KeyPress, c.tasto, Qt::NoModifier, c.testo);
        EXPECT_EQ(TastoPerSoleCifre(&k), c.passa) << c.tasto;
        EXPECT_EQ(TastoInvio(&k), c.tasto == Qt::Key_Return || c.tasto == Qt::Key_Enter) << c.tasto;
    }
}

TEST(Tasti, InvioSuPulsante) {
    QToolButton b;
    int clic = 0;
    QObject::connect(&b, &QToolButton::clicked, [&] { ++clic; });
    const QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    const QKeyEvent spazio(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QObject altro;
    EXPECT_TRUE(InvioSuPulsante(&b, &invio));
    EXPECT_EQ(clic, 1);
    EXPECT_FALSE(InvioSuPulsante(&b, &spazio));
    EXPECT_FALSE(InvioSuPulsante(&altro, &invio));
    b.setEnabled(false);
    EXPECT_TRUE(InvioSuPulsante(&b, &invio)) << "the key is used, the click does nothing";
    EXPECT_EQ(clic, 1);
}

TEST(Tasti, ImportoEData) {
    using enum TastoImporto;
    struct Caso {
        Qt::Key tasto;
        QString testo;
        TastoImporto importo, importoConVirgola;
        bool data;
    } casi[] = {
        {Qt::Key_0, "0", Passa, Passa, true},           {Qt::Key_9, "9", Passa, Passa, true},
        {Qt::Key_Comma, ",", Virgola, Rifiuta, false},  {Qt::Key_Period, ".", Virgola, Rifiuta, false},
        {Qt::Key_Slash, "/", Rifiuta, Rifiuta, true},   {Qt::Key_J, "\n", Rifiuta, Rifiuta, true},
        {Qt::Key_A, "a", Rifiuta, Rifiuta, false},      {Qt::Key_Space, " ", Rifiuta, Rifiuta, false},
        {Qt::Key_Escape, "\x1b", Rifiuta, Rifiuta, false},
        {Qt::Key_Backspace, "\b", Passa, Passa, false}, {Qt::Key_Tab, "\t", Passa, Passa, true},
        {Qt::Key_Backtab, "", Passa, Passa, true},      {Qt::Key_Left, "", Passa, Passa, false},
        {Qt::Key_Return, "\r", Rifiuta, Rifiuta, false},
        {Qt::Key_unknown, "\u0663", Rifiuta, Rifiuta, false},  // a digit of another script
        {Qt::Key_unknown, "1a", Passa, Passa, true},           // judged by the first character
    };
    for (const Caso &c : casi) {
        const QKeyEvent k(QEvent::KeyPress, c.tasto, Qt::NoModifier, c.testo);
        EXPECT_EQ(TastoPerImporto(&k, "12"), c.importo) << c.tasto;
        EXPECT_EQ(TastoPerImporto(&k, "1,2"), c.importoConVirgola) << c.tasto;
        EXPECT_EQ(TastoPerData(&k), c.data) << c.tasto;
    }
}
