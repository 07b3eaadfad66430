// The print of the query's lines: its page header and its pages.
#include "reports/interrogazione.h"

#include "reports/pagina.h"

#include <utility>

namespace corvalda {

// Writes the page header that StampaMovimentiFiltrati hands to Impaginazione: the title and print
// date, then, in a fixed-width face, the bold filter line and the column headings between two
// rules.
void IntestazioneMovimentiFiltrati(Stampante &s, const DatiStampaInterrogazione &d) {
    IntestazioneTitolo(s, QString(37, QLatin1Char(' ')) + QStringLiteral("Elenco Movimenti "));
    // The line's one-position lead item is a blank.
    s.riga(QStringLiteral(" Stampato il: ") + d.dataOdierna + QString(17, QLatin1Char(' ')) + QStringLiteral("Valuta: ") +
           QStringLiteral("Euro"));
    s.rigaVuota();
    // The font, size and bold set here carry over to the lines written after them, so bold is
    // switched off again once the filter line is out.
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.grassetto(true);
    const FiltriInterrogazione &f = d.filtri;
    s.riga(QStringLiteral("    dal ") + f.dal + QStringLiteral("   al ") + f.al + QStringLiteral("    Gruppi: ") +
           f.gruppo.trimmed() + QStringLiteral("   Categoria: ") + f.categoria.trimmed() + QStringLiteral("   Causali: ") +
           f.causale.trimmed());
    s.grassetto(false);
    // Each heading over its columns, counted from 1.
    QString intestazioni(93, QLatin1Char(' '));
    const std::pair<int, const char *> colonne[] = {{5, "Data"},      {12, "N.Mov."},  {20, "Mov. Avere"},
                                                    {34, "Mov. Dare"}, {44, "Causale"}, {57, "N.Mov."},
                                                    {66, "Descrizione Movimento"}, {89, "Conto"}};
    for (const auto &[colonna, testo] : colonne) {
        const QString t = QString::fromLatin1(testo);
        // Each heading replaces exactly its own length, so the row stays 93 characters long:
        // "Conto" at column 89 fills indices 88 to 92, the row's last.
        intestazioni.replace(colonna - 1, t.size(), t);
    }
    s.riga(Impaginazione::regola(96));
    s.riga(intestazioni);
    s.riga(Impaginazione::regola(96));
    s.rigaVuota();
}

void StampaMovimentiFiltrati(Stampante &s, const RigheInterrogazione &righe, const DatiStampaInterrogazione &d) {
    ValoriPagina v{56, false, 55, {}};
    v.trattiniSalto = 101;
    v.trattiniFine = 100;
    Impaginazione p(s, v, [&](Stampante &st) { IntestazioneMovimentiFiltrati(st, d); });
    p.inizio();
    // Every row, whether text or movement, goes out in the list's order without its first seven
    // characters.
    for (qsizetype i = 0; i < righe.size(); ++i) p.riga(righe.riga(i).mid(7));
    p.fine();
}

}  // namespace corvalda
