// Running balances (whole units, one movement at a time) and recomputed balances (exact sums).
#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/errorifile.h"
#include "archives/filerecord.h"
#include "archives/modulo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvalda {

namespace {
const QString FormatoProgressivo = QStringLiteral("###,###,##0.00");
bool eAvere(const Testo<1> &lato) { return lato.byte[0] == 'A'; }
}  // namespace

int32_t Modulo::limita(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (v >= lo && v <= hi) return int32_t(v);
    dialoghi.messaggio(QStringLiteral("Importo troppo grande per il saldo progressivo: il saldo mostrato è "
                                      "approssimato fino alla prossima conferma."),
                       Stile::Esclamativo, QStringLiteral("ERRORE"));
    return int32_t(v < lo ? lo : hi);
}

int32_t Modulo::NumeroGiornoOggi() const {
    return NumeroGiorno(orologio.oggi().toString(QStringLiteral("dd/MM/yyyy")));
}

double Modulo::FidoContoAperto() const {
    if (PosConto < 0 || PosConto > Limiti::Conti) return 0;
    return ImportoDaTesto(TabConti[PosConto].Fido.testo());
}

void Modulo::mostraSaldo(int indice, const QString &testo) {
    if (finestre) finestre->principale().impostaSaldo(indice, testo);
}

void Modulo::scriviSaldoConto() {
    if (saldoGiaScritto_) return;
    // No account, or a code that may not name a file: nothing to keep.
    if (!CodiceContoUsabile(CodiceContoAttivo)) return;
    // One small record that every opening recomputes: written in place, without a journal or a
    // flush, so that a walk over a thousand accounts stays quick. A failure is said once until
    // a write succeeds again.
    const int e = file.scrivi(fileContoAttivo(Estensioni::Saldo), DatiSaldo::Lunghezza, 1, codifica(SaldoConto));
    if (e && !erroreSaldoDetto_)
        MostraErroreScrittura(dialoghi, e, QStringLiteral("il saldo del conto non è stato aggiornato."));
    erroreSaldoDetto_ = e != 0;
}

DatiSaldo Modulo::saldoDopo(const QString &data, int32_t importo, const QString &dareAvere,
                            const Testo<10> &inizioElenco) const {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    const int64_t delta = dareAvere == QLatin1String("A") ? int64_t(importo) : -int64_t(importo);
    const bool entro = NumeroGiorno(data) <= NumeroGiornoOggi();
    DatiSaldo s = SaldoConto;
    s.SaldoTotale = double(std::clamp<int64_t>(SaldoTotale + delta, lo, hi));
    s.SaldoAdOggi = double(std::clamp<int64_t>(SaldoAdOggi + (entro ? delta : 0), lo, hi));
    s.DataInizioElenco = inizioElenco;
    s.DataUltimoMovimento = DataUltimoMovimento;
    return s;
}

void Modulo::AggiornaSaldi(const QString &data, int32_t importo, const QString &dareAvere) {
    const int32_t oggi = NumeroGiornoOggi();
    const int64_t delta = dareAvere == QLatin1String("A") ? int64_t(importo) : -int64_t(importo);
    SaldoTotale = limita(SaldoTotale + delta);
    if (NumeroGiorno(data) <= oggi) SaldoAdOggi = limita(SaldoAdOggi + delta);
    mostraSaldo(1, FormattaImporto(double(SaldoAdOggi), FormatoProgressivo));
    mostraSaldo(4, FormattaImporto(double(SaldoTotale), FormatoProgressivo));
    FidoConto = limita(ArrotondaUnita(FidoContoAperto()));
    mostraSaldo(5, FormattaImporto(double(FidoConto) + double(SaldoAdOggi), FormatoProgressivo));
    SaldoConto.SaldoAdOggi = SaldoAdOggi;
    SaldoConto.SaldoTotale = SaldoTotale;
    SaldoConto.DataInizioElenco = DataInizioElenco;
    SaldoConto.DataUltimoMovimento = DataUltimoMovimento;
    scriviSaldoConto();  // a code that names no file keeps none
}

void Modulo::StornaMovimentoSaldi(const QString &data, int32_t importo, const QString &dareAvere) {
    const int32_t oggi = NumeroGiornoOggi();
    const int64_t delta = dareAvere == QLatin1String("A") ? -int64_t(importo) : int64_t(importo);
    SaldoTotale = limita(SaldoTotale + delta);
    if (NumeroGiorno(data) <= oggi) SaldoAdOggi = limita(SaldoAdOggi + delta);
    SaldoConto.SaldoAdOggi = SaldoAdOggi;
    SaldoConto.SaldoTotale = SaldoTotale;
    SaldoConto.DataInizioElenco = DataInizioElenco;
    SaldoConto.DataUltimoMovimento = DataUltimoMovimento;
    scriviSaldoConto();
}

namespace {

// The latest date of tab[1..n], as far as the dates can be read.
Testo<10> ultimaData(const std::vector<DatiMovimento> &tab, int n) {
    n = std::min<int>(n, int(tab.size()) - 1);
    if (n <= 0) return Testo<10>(QString());
    // A calendar date as yyyymmdd, so later dates compare greater; none when it is no date.
    auto comeData = [](const Testo<10> &t) -> std::optional<int> {
        int g, me, a;
        if (PartiDataFissa(t, g, me, a)) {
            if (a == 0 || me < 1 || me > 12 || g < 1 || g > GiorniDelMese(me, a)) return std::nullopt;
        } else {
            const QString testo = t.trim();
            QDate d = QDate::fromString(testo, QStringLiteral("d/M/yyyy"));
            // Older files hold two-digit years: 00-29 are this century, 30-99 the last one.
            if (!d.isValid()) {
                d = QDate::fromString(testo, QStringLiteral("d/M/yy"));
                if (d.isValid() && d.year() < 1930) d = d.addYears(100);
            }
            if (!d.isValid()) return std::nullopt;
            g = d.day(), me = d.month(), a = d.year();
        }
        return a * 10000 + me * 100 + g;
    };
    Testo<10> data = tab[1].Data;
    std::optional<int> ultima = comeData(data);
    if (!ultima) return data;  // a date that cannot be read ends the search
    for (int i = 2; i <= n; ++i) {
        const std::optional<int> d = comeData(tab[i].Data);
        if (!d) return data;
        if (*d > *ultima) {
            ultima = d;
            data = tab[i].Data;
        }
    }
    return data;
}

struct Saldi {
    double adOggi, totale;
};

// The balances of tab[1..n] with the carry-over: to `oggi` (a day number) and in all.
Saldi saldiDi(const std::vector<DatiMovimento> &tab, int n, int32_t oggi, const DatiRiporto &rip) {
    n = std::min<int>(n, int(tab.size()) - 1);
    double avere = 0, dare = 0, avereOggi = 0, dareOggi = 0;
    for (int i = 1; i <= n; ++i) {
        const DatiMovimento &mv = tab[i];
        const bool entro = NumeroGiornoRapido(mv.Data) <= oggi;
        if (eAvere(mv.DareAvere)) {
            avere += mv.Importo;
            if (entro) avereOggi += mv.Importo;
        } else {
            dare += mv.Importo;
            if (entro) dareOggi += mv.Importo;
        }
    }
    const double riporto = rip.Importo;
    // Huge stored amounts can add up past the largest double: no balance is shown or kept as one.
    auto finito = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return {finito(avereOggi - dareOggi - riporto), finito(avere - dare - riporto)};
}

}  // namespace

void Modulo::UltimaDataMovimento() { DataUltimoMovimento = ultimaData(TabMovimenti, NumMovimenti); }

DatiSaldo Modulo::saldoRicalcolato(const std::vector<DatiMovimento> &tab, int n, const DatiRiporto &riporto,
                                   const Testo<10> &inizioElenco) const {
    const Saldi s = saldiDi(tab, n, NumeroGiornoOggi(), riporto);
    DatiSaldo r;
    r.SaldoAdOggi = s.adOggi;
    r.SaldoTotale = s.totale;
    r.DataInizioElenco = inizioElenco;
    r.DataUltimoMovimento = ultimaData(tab, n);
    return r;
}

void Modulo::RicalcolaSaldi() { ricalcolaSaldi(Rilettura::Sempre); }

void Modulo::ricalcolaSaldi(Rilettura r) {
    UltimaDataMovimento();
    const int32_t oggi = NumeroGiornoOggi();
    // Balances are never computed, shown or kept from movements that could not be read.
    if (r == Rilettura::Sempre || MovimentiNonLetti) {
        if (LeggiMovimentiConto()) return;
    }
    const Saldi s = saldiDi(TabMovimenti, NumMovimenti, oggi, TabRiporti[1]);
    const double saldoOggi = s.adOggi;
    const double saldoTotale = s.totale;
    if (FlagOperazione == 0 && finestre) {
        VistaPrincipale &v = finestre->principale();
        v.impostaSaldo(1, FormattaImporto(saldoOggi, FormatoImporti));
        v.impostaSaldo(4, FormattaImporto(saldoTotale, FormatoImporti));
        v.impostaUltimaData(DataUltimoMovimento.testo());
        v.impostaSaldo(5, FormattaImporto(FidoContoAperto() + saldoOggi, FormatoImporti));
    }
    SaldoConto.SaldoAdOggi = saldoOggi;
    SaldoConto.SaldoTotale = saldoTotale;
    SaldoConto.DataInizioElenco = DataInizioElenco;
    SaldoConto.DataUltimoMovimento = DataUltimoMovimento;
    scriviSaldoConto();
}

}  // namespace corvalda
