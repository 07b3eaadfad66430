#pragma once
// A printer that passes every step on to one the test keeps, which outlives the print.
#include "platform/core/stampante.h"

namespace corvalda::prova {

struct Inoltro : Stampante {
    Stampante &s;
    explicit Inoltro(Stampante &a) : s(a) {}
    void carattere(const QString &n) override { s.carattere(n); }
    void dimensione(double p) override { s.dimensione(p); }
    void grassetto(bool b) override { s.grassetto(b); }
    void riga(const QString &t) override { s.riga(t); }
    void rigaVuota() override { s.rigaVuota(); }
    void rigaAColonna(int c, const QString &t) override { s.rigaAColonna(c, t); }
    void nuovaPagina() override { s.nuovaPagina(); }
    void fineDocumento() override { s.fineDocumento(); }
};

}  // namespace corvalda::prova
