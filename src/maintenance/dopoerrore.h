#pragma once
// What an operation does after a file error, as the user chose in ErroriFile.
#include "archives/errorifile.h"
#include "archives/modulo.h"

namespace corvalda {

enum class DopoErrore { Riprova, Salta, Ferma };

// Asks with ErroriFile, saying where when `dove` names it; a stop is said at once with the callers'
// standard message.
inline DopoErrore ChiediDopoErrore(Modulo &m, int numero, const QString &dove = {}) {
    const int16_t esito = ErroriFile(m.dialoghi, numero, dove);
    if (esito == ErroreRiprova) return DopoErrore::Riprova;
    if (esito == ErroreIgnora) return DopoErrore::Salta;
    MostraEsitoErrore(m.dialoghi, esito);
    return DopoErrore::Ferma;
}

}  // namespace corvalda
