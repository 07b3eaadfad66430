// Makes a synthetic data folder: genera_dati FOLDER [accounts] [movements per account] [seed]
#include "generatore.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

// Exit status is 2 when the folder is missing, 1 when any file could not be written, 0 otherwise.
int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: genera_dati CARTELLA [conti] [movimenti] [seme]\n");
        return 2;
    }
    corvalda::banco::Parametri p;
    // atoi gives 0 for text that is not a number.
    if (argc > 2) p.conti = std::atoi(argv[2]);
    if (argc > 3) p.movimentiPerConto = std::atoi(argv[3]);
    if (argc > 4) p.seme = uint32_t(std::strtoul(argv[4], nullptr, 10));
    QString c = QString::fromLocal8Bit(argv[1]);
    // generaCartella joins file names straight onto the folder, so it needs the trailing
    // separator.
    if (!c.endsWith('/')) c += '/';
    QDir().mkpath(c);
    return corvalda::banco::generaCartella(c, p) ? 0 : 1;
}
