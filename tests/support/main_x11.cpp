// Window tests on the X server of DISPLAY, with its window manager.
#include "support/cupsprivato.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // No printer: a print system of the tests' own that answers and has no queue, so a print
    // becomes a PDF file beside the data folder, where the tests find it, with no box. One named
    // but not answering would be a print system down, and a closing would remove nothing.
    corvalda::prova::CupsPrivato cups;
    if (!cups.avviato()) {
        std::fprintf(stderr, "%s\n", qPrintable(cups.errore));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
