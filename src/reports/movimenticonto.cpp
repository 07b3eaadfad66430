/*
 * Prints the open account's movement list page by page. StampaMovimentiConto drives an
 * Impaginazione that calls IntestazioneMovimentiConto at the start and again after every page
 * break. It feeds the pager each list line with its first seven characters cut off.
 */
#include "reports/movimenticonto.h"

#include "reports/pagina.h"

namespace corvalda {

void IntestazioneMovimentiConto(Stampante &s, const DatiStampaMovimenti &d) {
    const QString causali = d.filtroCausali.trimmed();
    const QString valuta = QStringLiteral("Euro");
    // The title step ends at size 12, which the account line below uses; Courier New is set only
    // after it.
    IntestazioneTitolo(s, QString(37, QLatin1Char(' ')) + QStringLiteral("Elenco Movimenti "));
    // The line's one-position lead item is a blank.
    s.riga(QStringLiteral(" ") + d.rigaConto.mid(10, 30).trimmed() + QStringLiteral("  ") + QString(21, QLatin1Char(' ')) +
           QStringLiteral("Stampato il ") + d.dataOdierna + QString(9, QLatin1Char(' ')) + QStringLiteral("Valuta: ") +
           valuta);
    s.rigaVuota();
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.grassetto(true);
    s.riga(QStringLiteral("    dal ") + d.dal + QStringLiteral("   al ") + d.al + QString(8, QLatin1Char(' ')) +
           QStringLiteral("Causali selezionate: ") + causali);
    s.grassetto(false);
    s.riga(Impaginazione::regola(94));
    s.riga(QStringLiteral("    Data   N.Mov.   Mov. Dare   Mov. Avere Causale        N.Mov. Descrizione Movimento"));
    s.riga(Impaginazione::regola(94));
    s.rigaVuota();
}

void StampaMovimentiConto(Stampante &s, const DatiStampaMovimenti &d) {
    // A page breaks when the row count is exactly 56, and the last page is filled up to 56. The
    // header lambda holds `d` by reference, so `d` must outlive the print.
    Impaginazione p(s, ValoriPagina{56, false, 56, {}}, [&](Stampante &st) { IntestazioneMovimentiConto(st, d); });
    p.inizio();
    const qsizetype n = d.righe.size();
    // mid(7) of a line of seven characters or fewer is empty, so that row prints as an empty line.
    for (qsizetype i = 0; i < n; ++i) p.riga(d.righe[i].mid(7));
    p.fine();
}

}  // namespace corvalda
