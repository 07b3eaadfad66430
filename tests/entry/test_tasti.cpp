// The key rules the entry windows share.
#include "platform/gui/tasti.h"

#include "platform/core/dialoghi.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;

// InvioSuPulsante gets the watched object and the key event: Return on a button clicks it and
// reports the key as used, while Space on the button or Return on a plain QObject is left alone.
// On a disabled button the key is still used, but the click emits nothing, so the count stays at
// 1.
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

// Each rule, character by character: what it takes, what it turns into a comma, what it refuses.
TEST(Tasti, RegoleDeiCaratteri) {
    using enum Carattere;
    // Each row gives one character's verdict under every rule. CarattereImporto is asked twice,
    // once with "12" as the current text and once with "1,2". The second column shows '.' and ','
    // turned into a comma, and the third shows them refused once a comma is already there.
    struct Caso {
        QChar c;
        Carattere cifra, importo, importoConVirgola, data;
    } casi[] = {
        {'0', Passa, Passa, Passa, Passa},         {'9', Passa, Passa, Passa, Passa},
        {',', Rifiuta, Virgola, Rifiuta, Rifiuta}, {'.', Rifiuta, Virgola, Rifiuta, Rifiuta},
        {'/', Rifiuta, Rifiuta, Rifiuta, Passa},   {'\n', Rifiuta, Rifiuta, Rifiuta, Passa},
        {'a', Rifiuta, Rifiuta, Rifiuta, Rifiuta}, {' ', Rifiuta, Rifiuta, Rifiuta, Rifiuta},
        {'-', Rifiuta, Rifiuta, Rifiuta, Rifiuta},
        {QChar(0x0663), Rifiuta, Rifiuta, Rifiuta, Rifiuta},  // a digit of another script
    };
    for (const Caso &c : casi) {
        // The code point goes into the trace, so a failing row for a control character like '\n'
        // or the other-script digit can still be told apart.
        SCOPED_TRACE(int(c.c.unicode()));
        EXPECT_EQ(CarattereCifra(c.c, u"12"), c.cifra);
        EXPECT_EQ(CarattereImporto(c.c, u"12"), c.importo);
        EXPECT_EQ(CarattereImporto(c.c, u"1,2"), c.importoConVirgola);
        EXPECT_EQ(CarattereData(c.c, u"12"), c.data);
    }
}

// Keys that edit pass every filter, whatever they type; Enter and a paste are no such keys.
TEST(Tasti, TastiDiModifica) {
    // modifica is the expected TastoDiModifica result. It is true for keys that move, select,
    // delete, copy, cut, undo, tab or escape. It is false for the pasting keys, for Return and
    // keypad Enter, and for every key that types a character.
    struct Caso {
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        QString testo;
        bool modifica;
    } casi[] = {
        {Qt::Key_A, Qt::ControlModifier, "\x01", true},      {Qt::Key_C, Qt::ControlModifier, "\x03", true},
        {Qt::Key_X, Qt::ControlModifier, "\x18", true},      {Qt::Key_Z, Qt::ControlModifier, "\x1a", true},
        {Qt::Key_Home, Qt::NoModifier, "", true},            {Qt::Key_End, Qt::ShiftModifier, "", true},
        {Qt::Key_Left, Qt::ShiftModifier, "", true},         {Qt::Key_Delete, Qt::NoModifier, "\x7f", true},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", true},     {Qt::Key_Escape, Qt::NoModifier, "\x1b", true},
        {Qt::Key_Tab, Qt::NoModifier, "\t", true},           {Qt::Key_F6, Qt::NoModifier, "", true},
        {Qt::Key_V, Qt::ControlModifier, "\x16", false},     {Qt::Key_Insert, Qt::ShiftModifier, "", false},
        {Qt::Key_Return, Qt::NoModifier, "\r", false},       {Qt::Key_Enter, Qt::KeypadModifier, "\r", false},
        {Qt::Key_5, Qt::NoModifier, "5", false},             {Qt::Key_A, Qt::NoModifier, "a", false},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "€", false},  // AltGr on some systems types
    };
    for (const Caso &c : casi) {
        // Each event carries the text a real press would, such as "\x01" for Ctrl+A and "" for
        // Home. So a printable or control text alone cannot decide the result.
        const QKeyEvent k(QEvent::KeyPress, c.tasto, c.mod, c.testo);
        EXPECT_EQ(TastoDiModifica(&k), c.modifica) << c.tasto;
    }
}

namespace {
// A field with a key filter of `regola`, as the windows put one on theirs.
struct CampoFiltrato : QObject {
    // The scripted dialogs count the beeps FiltraTasto gives for a refusal, which the cases
    // compare with their beep column.
    QLineEdit campo;
    DialoghiScriptati dialoghi;
    RegolaCaratteri regola;
    // The field is shown, made the active window and given focus, so QTest key clicks and the
    // shortcuts for undo, copy and paste reach it as real keys would.
    explicit CampoFiltrato(RegolaCaratteri r) : regola(r) {
        campo.installEventFilter(this);
        campo.show();
        QApplication::setActiveWindow(&campo);
        campo.setFocus();
    }
    // Only key presses go to FiltraTasto, and its return value alone decides whether the press is
    // eaten. Every other event reaches the field untouched.
    bool eventFilter(QObject *, QEvent *e) override {
        return e->type() == QEvent::KeyPress && FiltraTasto(&campo, static_cast<QKeyEvent *>(e), regola, dialoghi);
    }
};
}  // namespace

// Real keys into a filtered field: the editing keys work as in any field, a paste goes in only when all
// of it would be typed so, and then as it would be typed.
TEST(Tasti, FiltroConTastiVeri) {
    using T = std::function<void(QLineEdit *)>;
    // scrivi and tasto wrap QTest calls as steps, so each case lists its keystrokes in order and
    // the loop replays them against the field.
    auto scrivi = [](const char *t) { return T([t](QLineEdit *c) { QTest::keyClicks(c, t); }); };
    auto tasto = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return T([k, m](QLineEdit *c) { QTest::keyClick(c, k, m); });
    };
    const auto ctrl = Qt::ControlModifier;
    // prima is the text before the keys, appunti the clipboard, dopo the expected text and beep
    // the expected refusals. For example, three Shift+Left from the end of "5,00" select ",00".
    // The typed '.' then replaces the only comma, so it is taken and turned into a comma, giving
    // "5,". Likewise Backspace on "5,00" gives "5,0", then Home and Delete give ",0".
    struct Caso {
        const char *nome;
        RegolaCaratteri regola;
        QString prima, appunti;
        std::vector<T> tasti;
        QString dopo;
        int beep;
    } casi[] = {
        {"Ctrl+A, then a new amount", CarattereImporto, "5,00", "", {tasto(Qt::Key_A, ctrl), scrivi("7.77")}, "7,77", 0},
        {"Home, a digit", CarattereImporto, "5,00", "", {tasto(Qt::Key_Home), scrivi("1")}, "15,00", 0},
        {"Backspace, Delete", CarattereImporto, "5,00", "", {tasto(Qt::Key_Backspace), tasto(Qt::Key_Home), tasto(Qt::Key_Delete)}, ",0", 0},
        {"the comma selected by Shift+Left is replaced",
         CarattereImporto, "5,00", "",
         {tasto(Qt::Key_Left, Qt::ShiftModifier), tasto(Qt::Key_Left, Qt::ShiftModifier), tasto(Qt::Key_Left, Qt::ShiftModifier), scrivi(".")},
         "5,", 0},
        {"a second comma", CarattereImporto, "5,00", "", {scrivi(".")}, "5,00", 1},
        {"a letter", CarattereImporto, "5", "", {scrivi("a")}, "5", 1},
        {"Ctrl+Z", CarattereImporto, "5,00", "", {tasto(Qt::Key_A, ctrl), scrivi("7"), tasto(Qt::Key_Z, ctrl)}, "5,00", 0},
        {"Ctrl+C, End, Ctrl+V", CarattereImporto, "57", "", {tasto(Qt::Key_A, ctrl), tasto(Qt::Key_C, ctrl), tasto(Qt::Key_End), tasto(Qt::Key_V, ctrl)}, "5757", 0},
        {"Ctrl+X", CarattereImporto, "57", "", {tasto(Qt::Key_A, ctrl), tasto(Qt::Key_X, ctrl)}, "", 0},
        {"a paste as typed", CarattereImporto, "", " 12.50\n", {tasto(Qt::Key_V, ctrl)}, "12,50", 0},
        {"a paste over the selection", CarattereImporto, "5,00", "3", {tasto(Qt::Key_A, ctrl), tasto(Qt::Key_V, ctrl)}, "3", 0},
        {"Shift+Insert", CarattereImporto, "", "3", {tasto(Qt::Key_Insert, Qt::ShiftModifier)}, "3", 0},
        {"a paste with a second comma", CarattereImporto, "", "1.234,56", {tasto(Qt::Key_V, ctrl)}, "", 1},
        {"a paste that adds a comma", CarattereImporto, "5,00", ",5", {tasto(Qt::Key_V, ctrl)}, "5,00", 1},
        {"a paste with a letter", CarattereImporto, "5", "12a", {tasto(Qt::Key_V, ctrl)}, "5", 1},
        {"Enter, no rule takes it", CarattereCifra, "12", "", {tasto(Qt::Key_Return), tasto(Qt::Key_Enter, Qt::KeypadModifier)}, "12", 2},
        {"digits: Ctrl+A, then digits", CarattereCifra, "123", "", {tasto(Qt::Key_A, ctrl), scrivi("45")}, "45", 0},
        {"digits: a paste of digits", CarattereCifra, "", "0042", {tasto(Qt::Key_V, ctrl)}, "0042", 0},
        {"digits: a paste with a comma", CarattereCifra, "", "1,5", {tasto(Qt::Key_V, ctrl)}, "", 1},
        {"date: Backspace and a slash", CarattereData, "05/12", "", {tasto(Qt::Key_Backspace), scrivi("/")}, "05/1/", 0},
        {"date: a paste", CarattereData, "", "05/12/2026", {tasto(Qt::Key_V, ctrl)}, "05/12/2026", 0},
        {"date: a paste with dashes", CarattereData, "", "05-12-2026", {tasto(Qt::Key_V, ctrl)}, "", 1},
    };
    // A new CampoFiltrato for each case starts with zero beeps and no undo history. The clipboard
    // is set even when appunti is empty, so a paste from an earlier case cannot reach this one.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CampoFiltrato f(c.regola);
        f.campo.setText(c.prima);
        QApplication::clipboard()->setText(c.appunti);
        // The steps run in list order. In "Ctrl+C, End, Ctrl+V", the copy of "57" must happen
        // before the paste, and End must place the cursor after the selection, to give "5757".
        for (const T &t : c.tasti) t(&f.campo);
        EXPECT_EQ(f.campo.text(), c.dopo);
        EXPECT_EQ(f.dialoghi.beeps, c.beep);
    }
}
