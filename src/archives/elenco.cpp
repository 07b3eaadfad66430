// Ledger lists: the whole ledger in whole units or with two decimals, and the list of a period and causale.
#include "archives/elenco.h"

#include "archives/dateimporti.h"
#include "archives/filerecord.h"

#include <algorithm>
#include <cmath>

namespace corvalda {

namespace {

const QString Trattini = QString(91, QLatin1Char('-'));

struct Formati {
    QString movimento, riporto, totali, saldo;
    QString etichettaTotali, etichettaFuoriLista, etichettaSaldo;
    bool saldoPositivoInAvere;
};

Formati formati(VarianteElenco v, const QString &formatoImporti) {
    switch (v) {
    case VarianteElenco::Interi:
        return {QStringLiteral("###,###,###,##0"), formatoImporti, formatoImporti, QStringLiteral("###,###,###,##0"),
                QStringLiteral(" Totali     "), QStringLiteral("Fuori lista  "), QStringLiteral("    Saldo      "),
                false};
    case VarianteElenco::Decimali:
        return {QStringLiteral("###,###,##0.00"), QStringLiteral("###,###,###.00"), QStringLiteral("###,###,##0.00"),
                QStringLiteral("###,###,##0.00"), QStringLiteral(" Totali      "), QStringLiteral("Fuori lista   "),
                QStringLiteral("    Saldo       "), true};
    default:
        return {QStringLiteral("###,###,##0.00"), QStringLiteral("###,###,###.00"), QStringLiteral("###,###,##0.00"),
                QStringLiteral("###,###,##0.00"), QStringLiteral("  Totali     "), QStringLiteral("   Fuori lista"),
                QStringLiteral("     Saldo      "), true};
    }
}

QString descrizioneCausale(const Modulo &m, const Testo<5> &codice) {
    for (int i = 1; i <= m.NumCausali; ++i)
        if (m.TabCausali[i].Codice == codice) return m.TabCausali[i].Descrizione.testo();
    return QString();
}

}  // namespace

QString CampoImporto(double valore, const QString &maschera, int larghezza) {
    return FormattaImporto(valore, maschera).rightJustified(larghezza, QLatin1Char(' '));
}

bool HaRiporto(const DatiRiporto &r) { return ValoreNumerico(r.Data.testo()) != 0; }

QString InizioRigaMovimento(const DatiMovimento &mv) {
    return QString::number(1000000 - NumeroGiornoRapido(mv.Data)) + QStringLiteral("  ") +
           mv.Data.testo().leftJustified(10, QLatin1Char(' ')) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(int(mv.Numero), 4, 10, QLatin1Char('0'));
}

ElencoMovimenti CostruisciElenco(const Modulo &m, VarianteElenco variante, const FiltroElenco &filtro) {
    const Formati f = formati(variante, m.FormatoImporti);
    const QString tredici(13, QLatin1Char(' '));
    ElencoMovimenti e;
    QStringList &r = e.righe;
    r.reserve(m.NumMovimenti + 7);

    const QString causale = SenzaBlanchiFinali(filtro.causale);
    const bool tutte = causale == QLatin1String(" TUTTE");
    QString codice;
    if (variante == VarianteElenco::Periodo && !tutte)
        for (int i = 1; i <= m.NumCausali; ++i)
            if (m.TabCausali[i].Descrizione.trim() == causale) {
                codice = m.TabCausali[i].Codice.trim();
                break;
            }

    const DatiRiporto &rip = m.TabRiporti[1];
    if (HaRiporto(rip)) {
        e.riporto = true;
        const double assoluto = std::abs(double(rip.Importo));
        const QString campo = CampoImporto(assoluto, f.riporto, 13);
        QString riga = QStringLiteral("00001   ") + rip.Data.testo().leftJustified(10, QLatin1Char(' ')) +
                       QStringLiteral("     ");
        riga += rip.Importo >= 0 ? campo + tredici : tredici + campo;
        riga += QStringLiteral(" Riporto Chiusura precedente");
        r << riga;
        (rip.Importo >= 0 ? e.totaleDare : e.totaleAvere) += assoluto;
    }

    const int primaMovimento = int(r.size());
    for (int i = 1; i <= m.NumMovimenti; ++i) {
        const DatiMovimento &mv = m.TabMovimenti[i];
        const QString data = mv.Data.testo();
        const bool avere = mv.DareAvere.byte[0] == 'A';
        // The reading puts 0 for an amount that is no number; a table filled another way gets the same.
        const double importo = std::isfinite(mv.Importo) ? mv.Importo : 0.0;
        if (variante == VarianteElenco::Periodo) {
            const int32_t g = NumeroGiornoRapido(mv.Data);
            const bool dentro = g >= filtro.dal && g <= filtro.al && (tutte || mv.Causale.trim() == codice);
            if (!dentro) {
                e.fuoriLista += avere ? importo : -importo;
                continue;
            }
        }
        QString riga = InizioRigaMovimento(mv);
        const QString campo = CampoImporto(importo, f.movimento, 13);
        if (avere) {
            riga += QString(14, QLatin1Char(' ')) + campo;
            e.totaleAvere += importo;
        } else {
            riga += QLatin1Char(' ') + campo + tredici;
            e.totaleDare += importo;
        }
        riga += QLatin1Char(' ') + descrizioneCausale(m, mv.Causale).trimmed().left(18) + QLatin1Char('-') +
                mv.NumDocumento.trim() + QLatin1Char('-') + mv.Descrizione.testo().leftJustified(30, QLatin1Char(' '));
        r << riga;
        ++e.movimentiElencati;
    }
    // The list box keeps its lines sorted: newest movements first, same day by number.
    std::sort(r.begin() + primaMovimento, r.end());

    e.saldo = e.fuoriLista + e.totaleAvere - e.totaleDare;
    r << QStringLiteral("99996  ") + Trattini;
    r << QStringLiteral("99997") + QString(6, QLatin1Char(' ')) + f.etichettaTotali +
             CampoImporto(e.totaleDare, f.totali, 13) + CampoImporto(e.totaleAvere, f.totali, 13);
    r << QStringLiteral("99998  ") + Trattini;
    const QString campoFuori = e.fuoriLista > 0 ? tredici + CampoImporto(e.fuoriLista, f.saldo, 12)
                                                : CampoImporto(std::abs(e.fuoriLista), f.saldo, 12);
    r << QStringLiteral("99999") + QString(5, QLatin1Char(' ')) + f.etichettaFuoriLista + QLatin1Char(' ') + campoFuori;
    r << QStringLiteral("999991 ") + Trattini;
    QString campoSaldo;
    if (f.saldoPositivoInAvere)
        campoSaldo = e.saldo > 0 ? tredici + CampoImporto(e.saldo, f.saldo, 12)
                                 : CampoImporto(std::abs(e.saldo), f.saldo, 12);
    else
        campoSaldo = e.saldo > 0 ? CampoImporto(e.saldo, f.saldo, 12)
                                 : tredici + CampoImporto(std::abs(e.saldo), f.saldo, 12);
    r << QStringLiteral("999999  ") + f.etichettaSaldo + QLatin1Char(' ') + campoSaldo +
             QStringLiteral(" Nr. Movimenti: ") + QString::number(e.movimentiElencati);
    return e;
}

namespace {

void rileggiMovimenti(Modulo &m) {
    // The count in memory decides; the count file is not read again.
    (void)m.LeggiTabellaMovimenti(Estensioni::MovimentiMaiuscolo, m.NumMovimenti);  // unreadable: the table stays
}

void costruisciIntero(Modulo &m, VarianteElenco variante) {
    VistaMovimenti *v = m.finestre ? &m.finestre->movimenti() : nullptr;
    m.CaricaTabellaCausali();
    if (v) {
        QStringList filtro{QStringLiteral(" TUTTE")};
        for (int i = 1; i <= m.NumCausali; ++i) filtro << m.TabCausali[i].Descrizione.testo().leftJustified(25);
        std::sort(filtro.begin(), filtro.end());
        v->impostaFiltroCausali(filtro);
        v->impostaImporto(QString());
        v->impostaNumeroOperazione(QString::number(m.NumMovimenti + 1));
    }
    rileggiMovimenti(m);
    const ElencoMovimenti e = CostruisciElenco(m, variante);
    if (e.riporto) m.RigaRiporto = 1;
    if (v) v->impostaElenco(e.righe);
    if (variante == VarianteElenco::Decimali && m.finestre) {
        VistaPrincipale &p = m.finestre->principale();
        const QString formato = QStringLiteral("###,###,##0.00");
        p.impostaSaldo(1, FormattaImporto(m.SaldoConto.SaldoAdOggi, formato));
        p.impostaSaldo(4, FormattaImporto(m.SaldoConto.SaldoTotale, formato));
        p.impostaSaldo(5, FormattaImporto(m.FidoContoAperto() + m.SaldoConto.SaldoAdOggi, formato));
    }
    const int primo = e.riporto ? 1 : 0;
    const int ultimo = int(e.righe.size()) - 7;
    if (v) {
        if (e.movimentiElencati > 0)
            v->impostaPeriodo(e.righe[ultimo].mid(8, 10), e.righe[primo].mid(8, 10));
        else {
            const QString oggi = m.orologio.oggi().toString(QStringLiteral("dd/MM/yyyy"));
            v->impostaPeriodo(oggi, oggi);
        }
    }
    m.DataInizioElenco = (e.riporto || e.movimentiElencati > 0) ? e.righe[0].mid(8, 10) : QString(10, QLatin1Char(' '));
    if (m.finestre) m.finestre->principale().impostaUltimaData(m.DataUltimoMovimento.testo());
    if (v) v->fuocoDataOperazione();
}

}  // namespace

void Modulo::ElencoMovimentiInteri() { costruisciIntero(*this, VarianteElenco::Interi); }
void Modulo::ElencoMovimentiDecimali() { costruisciIntero(*this, VarianteElenco::Decimali); }

void Modulo::ElencoMovimentiPeriodo() {
    VistaMovimenti *v = finestre ? &finestre->movimenti() : nullptr;
    FiltroElenco filtro;
    if (v) {
        filtro.dal = NumeroGiorno(v->dal());
        filtro.al = NumeroGiorno(v->al());
        filtro.causale = v->testoFiltroCausali();
        v->impostaFormatoImporto(QStringLiteral("##,###,###.00"));
    }
    rileggiMovimenti(*this);
    const ElencoMovimenti e = CostruisciElenco(*this, VarianteElenco::Periodo, filtro);
    if (e.riporto) RigaRiporto = 1;
    if (v) v->impostaElenco(e.righe);
    if (finestre) {
        VistaPrincipale &p = finestre->principale();
        const QString formato = QStringLiteral("###,###,##0.00");
        const double fido = FidoContoAperto();
        p.impostaSaldo(1, FormattaImporto(e.saldo, formato));
        p.impostaSaldo(4, FormattaImporto(SaldoConto.SaldoTotale, formato));
        p.impostaSaldo(5, FormattaImporto(fido + SaldoConto.SaldoAdOggi, formato));
        p.impostaSaldo(2, FormattaImporto(fido, QStringLiteral("###,###,###0.00")));
    }
}

}  // namespace corvalda
