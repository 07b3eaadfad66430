/*
 * Runs the page pattern on a Stampante. inizio prints the header and resets the counters. Each
 * riga call adds its lines to the count, and when the count hits the break value it closes the
 * page first. fine pads the last page and ends the document. Every printer call goes through
 * passo, so an ErroreStampante loses only that one step.
 */
#include "reports/pagina.h"

namespace corvalda {

Impaginazione::Impaginazione(Stampante &s, ValoriPagina valori, std::function<void(Stampante &)> intestazione)
    : s_(s), v_(std::move(valori)), intestazione_(std::move(intestazione)) {}

void Impaginazione::passo(const std::function<void()> &f) {
    try {
        f();
    } catch (const ErroreStampante &) {
        // The failing step is skipped; the print goes on.
    }
}

void Impaginazione::inizio() {
    passo([&] { intestazione_(s_); });
    PaginaStampa = 1;
    RigheStampate = 0;
}

void Impaginazione::riga(const QStringList &righe) {
    const int16_t conteggio = int16_t(righe.size());
    RigheStampate = int16_t(RigheStampate + conteggio);
    // With valoreSalto 56 and saltoAlmeno false, a two-line row taking the count from 55 to 57
    // never equals 56, so no break happens there.
    const bool salto = v_.saltoAlmeno ? RigheStampate >= v_.valoreSalto : RigheStampate == v_.valoreSalto;
    if (salto) {
        passo([&] { s_.riga(regola(v_.trattiniSalto)); });
        passo([&] { s_.rigaVuota(); });
        passo([&] { s_.rigaConNumero(QString(42, QLatin1Char(' ')) + QStringLiteral("Pagina "), PaginaStampa, v_.codaSalto); });
        passo([&] { s_.nuovaPagina(); });
        passo([&] { intestazione_(s_); });
        // The row that caused the break opens the new page, so the count restarts at its size.
        RigheStampate = conteggio;
        PaginaStampa = int16_t(PaginaStampa + 1);
    }
    for (const QString &r : righe)
        passo([&] { r.isEmpty() ? s_.rigaVuota() : s_.riga(r); });
}

void Impaginazione::fine() {
    // When the count already reaches valoreRiempimento, the bound is zero or negative and nothing
    // is filled.
    for (int i = 0; i < v_.valoreRiempimento - RigheStampate; ++i) passo([&] { s_.rigaVuota(); });
    passo([&] { s_.riga(regola(v_.trattiniFine)); });
    if (v_.rigaVuotaFinale) passo([&] { s_.rigaVuota(); });
    passo([&] {
        s_.rigaConNumero(QString(v_.spaziFine, QLatin1Char(' ')) + QStringLiteral("Pagina "), PaginaStampa,
                         QString(17, QLatin1Char(' ')) + v_.fineStampa);
    });
    passo([&] { s_.fineDocumento(); });
}

void IntestazioneTitolo(Stampante &s, const QString &rigaTitolo) {
    s.carattere(QStringLiteral("Arial"));
    s.dimensione(18);
    s.rigaVuota();
    s.riga(rigaTitolo);
    s.riga(QString(37, QLatin1Char(' ')));
    s.dimensione(12);
}

}  // namespace corvalda
