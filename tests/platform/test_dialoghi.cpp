/*
 * Checks that a dialog style gives its buttons and default answer, and that the twips conversion
 * and Windows-1252 code page give the expected values.
 */
#include "platform/core/cp1252.h"
#include "platform/core/dialoghi.h"
#include "platform/core/twips.h"

#include <gtest/gtest.h>

using namespace corvalda;

TEST(Dialoghi, PulsantiEPredefinitoDelloStile) {
    struct Caso {
        int stile;
        std::vector<int> pulsanti;
        int predefinito;
    };
    using namespace Risposta;
    for (const Caso &c : std::vector<Caso>{{0, {Ok}, Ok},
                                           {48, {Ok}, Ok},
                                           {49, {Ok, Cancel}, Ok},
                                           {50, {Abort, Retry, Ignore}, Abort},
                                           {53, {Retry, Cancel}, Retry},
                                           {305, {Ok, Cancel}, Cancel}}) {
        // The buttons are compared as a whole list, so their order counts as well as which are
        // present.
        EXPECT_EQ(pulsantiDelloStile(c.stile), c.pulsanti) << c.stile;
        EXPECT_EQ(rispostaPredefinita(c.stile), c.predefinito) << c.stile;
    }
    EXPECT_EQ(Stile::icona(305), Stile::Esclamativo);
}

TEST(Piattaforma, TwipsECodicePagina) {
    EXPECT_EQ(twips(600), 40);
    EXPECT_EQ(twips(1335), 89);
    // 8 gives 1, not 0: a small value is not cut to zero.
    EXPECT_EQ(twips(8), 1);
    // Decoding each of the 256 bytes and encoding the character again must give back the same
    // byte.
    for (int b = 0; b < 256; ++b) {
        const QChar c = daCp1252(static_cast<unsigned char>(b));
        EXPECT_EQ(static_cast<unsigned char>(aCp1252(c)), b) << b;
    }
    EXPECT_EQ(aCp1252(QChar(0x20AC)), '\x80');
    // A character outside the code page becomes '?'.
    EXPECT_EQ(aCp1252(QChar(0x3A9)), '?');
}
