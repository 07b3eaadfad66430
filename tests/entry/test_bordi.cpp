// The borders of the data-entry dialogs: what the window system is asked to draw. No minimize or maximize
// button on any of them; no control box where the window closes only through its own buttons.
#include "entry/form10.h"
#include "entry/form12.h"
#include "entry/form2.h"
#include "entry/form6.h"
#include "support/programmafixture.h"

#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

TEST(Bordi, NessunPulsanteDiRiduzioneOIngrandimento) {
    ProgrammaFixture f;
    f.avvia();
    struct Caso {
        const char *nome;
        std::function<QDialog *()> crea;
        Qt::WindowType tipo;
        bool chiusura;  // a control box with its close button
    };
    const Caso casi[] = {
        {"accounts window: fixed tool-window border", [&] { return &f.p->form2(); }, Qt::Tool, true},
        {"causali window", [&] { return new Form6(*f.p, f.mdi); }, Qt::Dialog, false},
        {"causale picker", [&] { return new FORM12(*f.p, f.mdi); }, Qt::Dialog, false},
        {"account view", [&] { return &f.p->form10(); }, Qt::Dialog, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QDialog *d = c.crea();
        d->show();  // the flags as the window system gets them
        const Qt::WindowFlags fl = d->windowFlags();
        EXPECT_EQ(d->windowType(), c.tipo);
        EXPECT_TRUE(fl & Qt::CustomizeWindowHint) << "without it the window system adds its own buttons";
        EXPECT_TRUE(fl & Qt::WindowTitleHint);
        EXPECT_FALSE(fl & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(bool(fl & Qt::WindowCloseButtonHint), c.chiusura);
        EXPECT_EQ(bool(fl & Qt::WindowSystemMenuHint), c.chiusura);
        EXPECT_FALSE(fl & Qt::WindowContextHelpButtonHint);
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "fixed border";
        d->hide();
    }
}
