#include "reports/riepiloghi.h"

#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/filerecord.h"
#include "archives/righe.h"
#include "reports/pagina.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace corvalda {

namespace {

QString blanchi(int n) { return QString(n, QLatin1Char(' ')); }
// A code right-aligned in `n` columns at the start of a line; a longer one is written whole.
QString destra(const QString &t, int n) { return t.rightJustified(n, QLatin1Char(' '), false); }

// Amounts in whole cents, each rounded as the amount masks (and so the main window's captions) show it:
// a line shows what its caption shows, and a total is the exact sum of the lines. A value outside
// what 64 bits of cents hold stays at the limit rather than wrapping.
int64_t centesimi(double v) { return std::isfinite(v) ? CentesimiImporto(v) : 0; }
int64_t piu(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
QString importo(int64_t c, const char *maschera) {
    return FormattaImporto(double(c) / 100.0, QAnyStringView(maschera));
}

const char *const MascheraVista = "##,###,##0.00";
const char *const MascheraStampa = "##,###,###.00";
const char *const MascheraStampaLibera = "##,###,###.##";

// One account made current: its carry-over read, its balances recomputed (and its balance
// record rewritten when it changes), the balance up to today as that record holds it, in cents and,
// in `esatto`, as stored. An account whose code cannot name files has no files: its balance is 0 and
// nothing is read.
int passoConto(Modulo &m, GiroSaldi &giro, const DatiConto &c, int64_t &saldo, ErroreRiepilogo &err,
               double *esatto = nullptr) {
    saldo = 0;
    if (esatto) *esatto = 0;
    const QString codice = c.Codice.trim();
    if (codice.isEmpty() || !CodiceContoUsabile(codice) || !MotivoCodiceContoNonValido(c.Codice).isEmpty()) return 0;
    // Each account is current in its turn, as the walk has always left it; the reads below name it.
    int e = m.RendiCorrenteNelGiro(codice);
    bool registrato = false;
    // Movements that could not be read leave the old balance record: no balance to show.
    if (!e) e = m.RicalcolaSaldiNelGiro(codice, giro, registrato);
    if (!e) {
        // The record is read back unless the file is known to hold it.
        DatiSaldo s = m.SaldoConto;
        if (!registrato) e = leggiRecord(m.file, m.fileConto(codice, Estensioni::Saldo), 1, s);
        if (!e) {
            saldo = centesimi(s.SaldoAdOggi);
            if (esatto) *esatto = s.SaldoAdOggi;
        }
    }
    if (e) {
        err.numero = e;
        err.conto = codice;
    }
    return e;
}

double fidoEsatto(const DatiConto &c) { return ImportoDaTesto(c.Fido.testo()); }
int64_t fido(const DatiConto &c) { return centesimi(fidoEsatto(c)); }
// As the main window's availability caption: the balance plus the credit line, then rounded.
int64_t disponibilita(double saldo, const DatiConto &c) { return centesimi(saldo + fidoEsatto(c)); }

QString nome32(const DatiConto &c) { return c.Nome.testo().leftJustified(32, QLatin1Char(' '), true); }

QString rigaVoce(const QString &descrizione, int64_t somma) {
    QString r = blanchi(11) + descrizione.trimmed().leftJustified(25) + blanchi(8);
    return AccodaADestra(r, importo(somma, MascheraVista), 13) + QLatin1Char(' ');
}

QString totaliVoci(int64_t totale) {
    QString r = QStringLiteral("         Totali ");
    return AccodaADestra(r, importo(totale, MascheraVista), 13) + blanchi(32);
}

bool passaFiltroVista(const QString &filtro, const DatiConto &c) {
    return filtro.left(6) == TestiRiepilogo::Tutte || filtro.trimmed() == c.Categoria.trim();
}

bool passaFiltroStampa(const QString &filtro, const DatiConto &c) {
    QString f = filtro;
    while (f.endsWith(QLatin1Char(' '))) f.chop(1);
    return filtro.left(6) == TestiRiepilogo::Tutte || f == c.Categoria.trim();
}

int contiInTabella(const Modulo &m) { return std::min<int>(m.NumConti(), int(m.TabConti.size()) - 1); }

// The walk of a view: tables reloaded, the open account set aside; at its end, whichever way, the open
// account is read back and recomputed. No step of it, the put-back included, changes the main window's
// captions.
Riepilogo vista(Modulo &m, bool gruppi, const std::function<void(Riepilogo &, GiroSaldi &)> &corpo) {
    Riepilogo r;
    // A half-done update is put back before any account is read.
    if (int e = m.RecuperaGiornaleDati()) {
        r.errore.numero = e;
        return r;
    }
    if (int e = m.CaricaTabellaConti()) {
        r.errore.numero = e;
        return r;
    }
    if (gruppi) {
        if (int e = m.CaricaTabellaGruppi()) {
            r.errore.numero = e;
            return r;
        }
    }
    RipristinoContoAperto ripristino(m, Didascalie::Invariate);
    GiroSaldi giro;
    corpo(r, giro);
    if (r.errore.presente()) {
        // A view cut short would show wrong totals: it shows nothing.
        r.righe.clear();
        r.totali.clear();
    } else {
        std::sort(r.righe.begin(), r.righe.end(), PrimaRiga);
    }
    return r;
}

// Records the first printer failure, then lets the page pattern skip the step as it does.
class StampanteOsservata : public Stampante {
public:
    explicit StampanteOsservata(Stampante &s) : s_(s) {}
    void carattere(const QString &n) override { f([&] { s_.carattere(n); }); }
    void dimensione(double p) override { f([&] { s_.dimensione(p); }); }
    void grassetto(bool si) override { f([&] { s_.grassetto(si); }); }
    void riga(const QString &t) override { f([&] { s_.riga(t); }); }
    void rigaVuota() override { f([&] { s_.rigaVuota(); }); }
    void rigaAColonna(int c, const QString &t) override { f([&] { s_.rigaAColonna(c, t); }); }
    void nuovaPagina() override { f([&] { s_.nuovaPagina(); }); }
    void fineDocumento() override { f([&] { s_.fineDocumento(); }); }
    QString guasto;

private:
    template <class F> void f(F &&op) {
        try {
            op();
        } catch (const ErroreStampante &e) {
            if (guasto.isEmpty()) guasto = e.motivo.isEmpty() ? QStringLiteral("stampante non disponibile") : e.motivo;
            throw;
        }
    }
    Stampante &s_;
};

void intestazioneRiepilogo(Stampante &s, const QString &titolo, const QString &rigaGrassetto, const QString &colonne) {
    s.carattere(QStringLiteral("Arial"));
    s.dimensione(18);
    s.rigaVuota();
    s.riga(titolo + QLatin1Char(' '));
    s.rigaVuota();
    s.dimensione(12);
    s.rigaVuota();
    s.rigaVuota();
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.grassetto(true);
    s.riga(rigaGrassetto);
    s.grassetto(false);
    s.riga(Impaginazione::regola(94));
    s.riga(colonne);
    s.riga(Impaginazione::regola(94));
    s.rigaVuota();
}

const QString ColonneVoci = QStringLiteral("         Descrizione                           Saldo  ");

// The summaries' print: the open account set aside (put back with no caption changed), accounts
// reloaded, the header, the rows; then their own end (an empty line, the page rule, the totals line,
// the fill lines, the end rule and the last page line with no empty line before it). A printer failure
// skips its step, as in every report, and is told once at the end.
ErroreRiepilogo stampa(Modulo &m, Stampante &uscita, ValoriPagina valori, std::function<void(Stampante &)> testata,
                       const std::function<void(Impaginazione &, ErroreRiepilogo &, QString &, GiroSaldi &)> &righe) {
    ErroreRiepilogo err;
    StampanteOsservata s(uscita);
    {
        RipristinoContoAperto ripristino(m, Didascalie::Invariate);
        const int recupero = m.RecuperaGiornaleDati();
        if (int e = recupero ? recupero : m.CaricaTabellaConti()) {
            err.numero = e;
        } else {
            valori.rigaVuotaFinale = false;
            Impaginazione p(s, valori, std::move(testata));
            p.inizio();
            QString totali;
            GiroSaldi giro;
            righe(p, err, totali, giro);
            auto passo = [&](const std::function<void()> &f) {
                try {
                    f();
                } catch (const ErroreStampante &) {
                }
            };
            passo([&] { s.rigaVuota(); });
            passo([&] { s.riga(Impaginazione::regola(95)); });
            passo([&] { s.riga(totali); });
            p.fine();
        }
    }
    err.motivoStampante = s.guasto;
    return err;
}

QString rigaStampaVoce(const QString &descrizione, int64_t somma) {
    QString r = blanchi(10) + descrizione.trimmed().leftJustified(25) + blanchi(7);
    return AccodaADestra(r, importo(somma, MascheraStampa), 13) + QLatin1Char(' ');
}

QString totaliStampaVoci(int64_t totale) {
    QString r = blanchi(35) + QStringLiteral("Totali ");
    return AccodaADestra(r, importo(totale, MascheraStampa), 13);
}

}  // namespace

QString DataRiepilogo(const QDate &d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

Riepilogo RiepilogoDettagli(Modulo &m, const QString &filtro) {
    return vista(m, false, [&](Riepilogo &r, GiroSaldi &giro) {
        int64_t totSaldi = 0, totFidi = 0, totDisp = 0;
        const int n = contiInTabella(m);
        for (int i = 1; i <= n; ++i) {
            const DatiConto &c = m.TabConti[i];
            if (!passaFiltroVista(filtro, c)) continue;
            int64_t saldo;
            double esatto;
            if (passoConto(m, giro, c, saldo, r.errore, &esatto)) return;
            if (saldo == 0) continue;
            const int64_t f = fido(c), disp = disponibilita(esatto, c);
            QString riga = destra(c.Codice.trim(), 10) + QLatin1Char(' ') + nome32(c) + QLatin1Char(' ');
            AccodaADestra(riga, importo(saldo, MascheraVista), 13) += QLatin1Char(' ');
            AccodaADestra(riga, importo(f, MascheraVista), 15) += QLatin1Char(' ');
            r.righe << AccodaADestra(riga, importo(disp, MascheraVista), 15);
            totSaldi = piu(totSaldi, saldo);
            totFidi = piu(totFidi, f);
            totDisp = piu(totDisp, disp);
        }
        // "Totali" has no blank of its own before the first column.
        QString totali = QStringLiteral("     Totali");
        AccodaADestra(totali, importo(totSaldi, MascheraVista), 13) += QLatin1Char(' ');
        AccodaADestra(totali, importo(totFidi, MascheraVista), 15) += blanchi(3);
        r.totali = AccodaADestra(totali, importo(totDisp, MascheraVista), 13);
    });
}

Riepilogo RiepilogoCategorie(Modulo &m) {
    return vista(m, false, [&](Riepilogo &r, GiroSaldi &giro) {
        int64_t totale = 0;
        const int n = contiInTabella(m);
        const int nc = std::min<int>(m.NumCategorie(), int(m.TabCategorie.size()) - 1);
        for (int k = 1; k <= nc; ++k) {
            const QString descr = m.TabCategorie[k].Descrizione.trim();
            int64_t somma = 0;
            for (int i = 1; i <= n; ++i) {
                const DatiConto &c = m.TabConti[i];
                if (c.Categoria.trim() != descr) continue;
                int64_t saldo;
                if (passoConto(m, giro, c, saldo, r.errore)) return;
                somma = piu(somma, saldo);
            }
            r.righe << rigaVoce(descr, somma);
            totale = piu(totale, somma);
        }
        r.totali = totaliVoci(totale);
    });
}

Riepilogo RiepilogoGruppi(Modulo &m) {
    return vista(m, true, [&](Riepilogo &r, GiroSaldi &giro) {
        int64_t totale = 0;
        const int n = contiInTabella(m);
        const int nc = std::min<int>(m.NumCategorie(), int(m.TabCategorie.size()) - 1);
        const int ng = std::min<int>(m.NumGruppi(), int(m.TabGruppi.size()) - 1);
        QStringList categorie;
        for (int i = 1; i <= n; ++i) categorie << m.TabConti[i].Categoria.trim();
        for (int g = 1; g <= ng; ++g) {
            const QString gruppo = m.TabGruppi[g].Descrizione.trim();
            int64_t somma = 0;
            for (int k = 1; k <= nc; ++k) {
                if (m.TabCategorie[k].Gruppo.trim() != gruppo) continue;
                const QString descr = m.TabCategorie[k].Descrizione.trim();
                for (int i = 1; i <= n; ++i) {
                    if (categorie[i - 1] != descr) continue;
                    int64_t saldo;
                    if (passoConto(m, giro, m.TabConti[i], saldo, r.errore)) return;
                    somma = piu(somma, saldo);
                }
            }
            r.righe << rigaVoce(gruppo, somma);
            totale = piu(totale, somma);
        }
        r.totali = totaliVoci(totale);
    });
}

void IntestazioneRiepCategorie(Stampante &s, const QString &dataVis) {
    intestazioneRiepilogo(s, blanchi(39) + QStringLiteral("Riepilogo per Categorie"),
                          QStringLiteral("    al ") + dataVis + blanchi(31) + QStringLiteral("Valuta: Euro"),
                          ColonneVoci);
}

void IntestazioneRiepGruppi(Stampante &s, const QString &dataVis) {
    intestazioneRiepilogo(s, blanchi(40) + QStringLiteral("Riepilogo per Gruppi"),
                          QStringLiteral("    al ") + dataVis + blanchi(26) + QStringLiteral("Valuta: Euro"),
                          ColonneVoci);
}

void IntestazioneRiepConti(Stampante &s, const QString &dataVis, const QString &filtro) {
    intestazioneRiepilogo(
        s, blanchi(42) + QStringLiteral("Riepilogo Conti"),
        QStringLiteral("    al ") + dataVis + blanchi(16) + QStringLiteral("Tipo di Conto: ") + filtro + blanchi(5) +
            QStringLiteral("Valuta: Euro"),
        QStringLiteral("        Conto   Descrizione                            Saldo           Fido      Disponibilità"));
}

// The rows of a print by category or by group: for each entry the sum of the accounts whose
// own `campo` names it, then the totals line.
static void righeVoci(Modulo &m, GiroSaldi &giro, Impaginazione &p, ErroreRiepilogo &err, QString &totali,
                      const QStringList &voci, Testo<25> DatiConto::*campo) {
    int64_t totale = 0;
    const int n = contiInTabella(m);
    for (const QString &voce : voci) {
        int64_t somma = 0;
        for (int i = 1; i <= n; ++i) {
            const DatiConto &c = m.TabConti[i];
            if ((c.*campo).trim() != voce) continue;
            int64_t saldo;
            if (passoConto(m, giro, c, saldo, err)) return;
            somma = piu(somma, saldo);
        }
        p.riga(rigaStampaVoce(voce, somma));
        totale = piu(totale, somma);
    }
    totali = totaliStampaVoci(totale);
}

ErroreRiepilogo StampaRiepilogoCategorie(Modulo &m, Stampante &s, const QString &dataVis) {
    QStringList categorie;
    const int nc = std::min<int>(m.NumCategorie(), int(m.TabCategorie.size()) - 1);
    for (int k = 1; k <= nc; ++k) categorie << m.TabCategorie[k].Descrizione.trim();
    return stampa(m, s, ValoriPagina{56, false, 49, {}},
                  [dataVis](Stampante &st) { IntestazioneRiepCategorie(st, dataVis); },
                  [&](Impaginazione &p, ErroreRiepilogo &err, QString &totali, GiroSaldi &giro) {
                      righeVoci(m, giro, p, err, totali, categorie, &DatiConto::Categoria);
                  });
}

ErroreRiepilogo StampaRiepilogoGruppi(Modulo &m, Stampante &s, const QString &dataVis) {
    QStringList gruppi;
    const int ng = std::min<int>(m.NumGruppi(), int(m.TabGruppi.size()) - 1);
    for (int g = 1; g <= ng; ++g) gruppi << m.TabGruppi[g].Descrizione.trim();
    return stampa(m, s, ValoriPagina{55, false, 49, {}},
                  [dataVis](Stampante &st) { IntestazioneRiepGruppi(st, dataVis); },
                  [&](Impaginazione &p, ErroreRiepilogo &err, QString &totali, GiroSaldi &giro) {
                      righeVoci(m, giro, p, err, totali, gruppi, &DatiConto::Gruppo);
                  });
}

ErroreRiepilogo StampaRiepilogoConti(Modulo &m, Stampante &s, const QString &dataVis, const QString &filtro) {
    return stampa(m, s, ValoriPagina{56, false, 53, {}},
                  [dataVis, filtro](Stampante &st) { IntestazioneRiepConti(st, dataVis, filtro); },
                  [&](Impaginazione &p, ErroreRiepilogo &err, QString &totali, GiroSaldi &giro) {
                      int64_t totSaldi = 0, totFidi = 0, totDisp = 0;
                      const int n = contiInTabella(m);
                      for (int i = 1; i <= n; ++i) {
                          const DatiConto &c = m.TabConti[i];
                          if (!passaFiltroStampa(filtro, c)) continue;
                          int64_t saldo;
                          double esatto;
                          if (passoConto(m, giro, c, saldo, err, &esatto)) return;
                          const int64_t f = fido(c), disp = disponibilita(esatto, c);
                          QString riga = destra(c.Codice.trim(), 15) + QLatin1Char(' ') + nome32(c) + QLatin1Char(' ');
                          AccodaADestra(riga, importo(saldo, MascheraStampa), 13) += QLatin1Char(' ');
                          AccodaADestra(riga, importo(f, MascheraStampaLibera), 15) += QLatin1Char(' ');
                          p.riga(AccodaADestra(riga, importo(disp, MascheraStampaLibera), 13));
                          totSaldi = piu(totSaldi, saldo);
                          totFidi = piu(totFidi, f);
                          totDisp = piu(totDisp, disp);
                      }
                      totali = blanchi(42) + QStringLiteral("Totali ");
                      AccodaADestra(totali, importo(totSaldi, MascheraStampa), 13) += QLatin1Char(' ');
                      AccodaADestra(totali, importo(totFidi, MascheraStampa), 15) += QLatin1Char(' ');
                      AccodaADestra(totali, importo(totDisp, MascheraStampa), 13) += QLatin1Char(' ');
                  });
}

void MostraErroreRiepilogo(Dialoghi &d, const ErroreRiepilogo &e, bool stampa) {
    if (!e.presente()) return;
    const QString fine = stampa ? QStringLiteral("La stampa del riepilogo è stata interrotta.")
                                : QStringLiteral("Il riepilogo non è stato completato.");
    QString testo;
    if (!e.motivoStampante.isEmpty() && e.numero == 0)
        testo = QStringLiteral("Errore della stampante: ") + e.motivoStampante + QStringLiteral(". ") + fine;
    else if (e.conto.isEmpty())
        testo = QStringLiteral("Impossibile leggere l'archivio dei conti (errore ") + QString::number(e.numero) +
                QStringLiteral("). ") + fine;
    else
        testo = QStringLiteral("Impossibile leggere i dati del conto ") + e.conto + QStringLiteral(" (errore ") +
                QString::number(e.numero) + QStringLiteral("). ") + fine;
    d.messaggio(testo, Stile::Avviso, TestiRiepilogo::TitoloErrore);
}

}  // namespace corvalda
