#pragma once
// The page pattern every report follows: a header at the top of each page, body rows
// counted per page, a page break closed by a rule and the page number, and an end of
// print that fills the last page and closes it with ".....fine stampa".
// A printer error skips the step it hits (the rest of a header, when it hits a header)
// and the print goes on.
#include "platform/core/stampante.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace corvalda {

struct ValoriPagina {
    int16_t valoreSalto = 57;
    bool saltoAlmeno = false;  // break when the count reaches the value or passes it, not only on equality
    int16_t valoreRiempimento = 57;
    QString codaSalto;  // after the page number on a break's page line
    bool rigaVuotaFinale = true;  // the empty line between the end rule and the last page line
    QString fineStampa = QStringLiteral(".....fine stampa");
    int16_t trattiniSalto = 95;  // the rule closing a page at a break
    // The end rule's dashes and the blanks before the last page line.
    int16_t trattiniFine = 94;
    int16_t spaziFine = 43;
};

class Impaginazione {
public:
    // `intestazione` prints the report's header; it runs at the start and after every break.
    Impaginazione(Stampante &s, ValoriPagina valori, std::function<void(Stampante &)> intestazione);

    // The header, then PaginaStampa = 1 and RigheStampate = 0.
    void inizio();
    // One body row of `righe` printed lines (an empty text is an empty line), kept on one page.
    void riga(const QStringList &righe);
    void riga(const QString &testo) { riga(QStringList{testo}); }
    // Fill lines, the end rule and the last page line, then the end of the document.
    void fine();

    int16_t RigheStampate = 0;
    int16_t PaginaStampa = 1;

    // The rules and page lines, as every report prints them.
    static QString regola(int trattini) { return QStringLiteral(" ") + QString(trattini, QLatin1Char('-')); }

private:
    void passo(const std::function<void()> &f);
    Stampante &s_;
    ValoriPagina v_;
    std::function<void(Stampante &)> intestazione_;
};

// The header's first steps, common to the reports: Arial 18, an empty line, the title line,
// a line of 37 blanks, then size 12.
void IntestazioneTitolo(Stampante &s, const QString &rigaTitolo);

}  // namespace corvalda
