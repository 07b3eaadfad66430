/*
 * Builds and prints the lists of accounts, causali, categories and groups, and the chart of
 * accounts. CaricaListeStampa loads each table from the Modulo, turns every record into one
 * fixed-width text line and sorts each list by PrimaRiga. The Stampa functions then pass those
 * lines to an Impaginazione, which calls the matching header function for each page. The chart of
 * accounts reads the Modulo's tables directly: it nests categories under the group whose
 * description they name, and accounts under the category whose description they name.
 */
#include "reports/elenchi.h"

#include "archives/dateimporti.h"
#include "archives/righe.h"
#include "reports/pagina.h"

#include <algorithm>

namespace corvalda {

namespace {

// A field at its full record width, blank-padded; a field never written is all blanks.
template <int N> QString campo(const Testo<N> &t) { return t.testo().leftJustified(N, QLatin1Char(' '), true); }

// Only blanks are removed, so the Fido amount reaches FormattaImporto without its record padding.
QString senzaBlanchiFinali(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

QString blanchi(int n) { return QString(n, QLatin1Char(' ')); }

QStringList ordinate(QStringList righe) {
    // The list is sorted as a whole by PrimaRiga, so any order in the tables is lost.
    std::sort(righe.begin(), righe.end(), PrimaRiga);
    return righe;
}

// The header of the list prints and the chart; the accounts list has its own variant.
void intestazioneElenco(Stampante &s, const QString &titolo, const QString &oggi, const QString &colonne) {
    IntestazioneTitolo(s, blanchi(41) + titolo);
    s.riga(QStringLiteral(" Stampato il ") + oggi);
    s.rigaVuota();
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.grassetto(true);
    s.grassetto(false);
    s.riga(Impaginazione::regola(94));
    s.riga(colonne);
    s.riga(Impaginazione::regola(94));
    s.rigaVuota();
}

// One page setting shared by the causali, categories and groups lists.
const ValoriPagina elenco57{57, false, 57, {}};

void stampaLista(Stampante &s, const QStringList &righe, ValoriPagina v,
                 std::function<void(Stampante &)> intestazione) {
    // The call order matters: inizio once before any line, one riga per line, then fine once after
    // the last.
    Impaginazione p(s, std::move(v), std::move(intestazione));
    p.inizio();
    const qsizetype n = righe.size();
    for (qsizetype i = 0; i < n; ++i) p.riga(righe[i]);
    p.fine();
}

}  // namespace

QString RigaListaConti(const DatiConto &c) {
    // campo already cuts each field to its record width, and left cuts it further. A name field
    // wider than 40 characters keeps only its first 40, so the later columns stay in place.
    return QStringLiteral(" ") + campo(c.Codice) + QLatin1Char(' ') + campo(c.Nome).left(40) + QLatin1Char(' ') +
           campo(c.Gruppo).left(15) + QLatin1Char(' ') + campo(c.Categoria).left(15) + QLatin1Char(' ') +
           FormattaImporto(senzaBlanchiFinali(c.Fido.testo()), QStringLiteral("###,###,###"));
}

QString RigaListaCausali(const DatiCausale &c) {
    return QStringLiteral(" ") + campo(c.Codice) + QStringLiteral(" - ") + campo(c.Descrizione) + blanchi(7) +
           campo(c.DareAvere);
}

QString RigaListaCategorie(const DatiCategoria &c) {
    // leftJustified does not truncate here. A code "12" becomes "12    ", but a code longer than 6
    // characters is kept whole and pushes the description right.
    return QStringLiteral(" ") + c.Codice.trim().leftJustified(6) + QStringLiteral(" - ") + campo(c.Descrizione);
}

QString RigaListaGruppi(const DatiGruppo &g) {
    // Same as the categories line, but without the leading blank.
    return g.Codice.trim().leftJustified(6) + QStringLiteral(" - ") + campo(g.Descrizione);
}

ListeStampa CaricaListeStampa(Modulo &m) {
    ListeStampa l;
    m.CaricaTabellaConti();
    // The tables are read from index 1 up to their count, after each table is loaded. Categories
    // and groups are both loaded before either of their loops runs.
    for (int i = 1; i <= m.NumConti(); ++i) l.listaconti << RigaListaConti(m.TabConti[i]);
    m.CaricaTabellaCausali();
    for (int i = 1; i <= m.NumCausali(); ++i) l.ListaCausali << RigaListaCausali(m.TabCausali[i]);
    m.CaricaTabellaCategorie();
    m.CaricaTabellaGruppi();
    for (int i = 1; i <= m.NumCategorie(); ++i) l.ListaCategorie << RigaListaCategorie(m.TabCategorie[i]);
    for (int i = 1; i <= m.NumGruppi(); ++i) l.ListaGruppi << RigaListaGruppi(m.TabGruppi[i]);
    // Sorting comes only after every line is appended. The unsorted lists are replaced.
    l.listaconti = ordinate(l.listaconti);
    l.ListaCausali = ordinate(l.ListaCausali);
    l.ListaCategorie = ordinate(l.ListaCategorie);
    l.ListaGruppi = ordinate(l.ListaGruppi);
    return l;
}

void IntestazioneElencoCausali(Stampante &s, const QString &oggi) {
    intestazioneElenco(s, QStringLiteral("Elenco Causali"), oggi,
                       QStringLiteral(" Cod.    Descrizione                    D/A "));
}

void IntestazioneElencoConti(Stampante &s, const QString &oggi) {
    // Unlike intestazioneElenco, this header prints two blank lines and a 97-character rule, and
    // makes no bold calls.
    IntestazioneTitolo(s, blanchi(41) + QStringLiteral("Elenco Conti "));
    s.riga(QStringLiteral(" Stampato il ") + oggi);
    s.rigaVuota();
    s.rigaVuota();
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.rigaVuota();
    s.riga(Impaginazione::regola(97));
    s.riga(QStringLiteral(" Codice     Conto                                    Gruppo          Categoria       Fido"));
    s.riga(Impaginazione::regola(97));
    s.rigaVuota();
}

void IntestazioneElencoCategorie(Stampante &s, const QString &oggi) {
    intestazioneElenco(s, QStringLiteral("Elenco Categorie"), oggi, QStringLiteral(" Cod.     Descrizione                     "));
}

void IntestazioneElencoGruppi(Stampante &s, const QString &oggi) {
    intestazioneElenco(s, QStringLiteral("Elenco gruppi"), oggi, QStringLiteral(" Cod.     Descrizione                     "));
}

void IntestazionePianoConti(Stampante &s, const QString &oggi) {
    intestazioneElenco(s, QStringLiteral("Piano dei conti"), oggi,
                       QStringLiteral(" Cod.   Gruppo           Cod.  categoria    Codice     Conto "));
}

void StampaElencoCausali(Stampante &s, const QStringList &righe, const QString &oggi) {
    stampaLista(s, righe, elenco57, [&](Stampante &st) { IntestazioneElencoCausali(st, oggi); });
}

void StampaElencoConti(Stampante &s, const QStringList &righe, const QString &oggi) {
    stampaLista(s, righe, ValoriPagina{56, false, 54, {}}, [&](Stampante &st) { IntestazioneElencoConti(st, oggi); });
}

void StampaElencoCategorie(Stampante &s, const QStringList &righe, const QString &oggi) {
    stampaLista(s, righe, elenco57, [&](Stampante &st) { IntestazioneElencoCategorie(st, oggi); });
}

void StampaElencoGruppi(Stampante &s, const QStringList &righe, const QString &oggi) {
    stampaLista(s, righe, elenco57, [&](Stampante &st) { IntestazioneElencoGruppi(st, oggi); });
}

void StampaPianoConti(Stampante &s, const Modulo &m, const QString &oggi) {
    ValoriPagina v{56, true, 54, blanchi(9) + QStringLiteral("segue...")};
    Impaginazione p(s, v, [&](Stampante &st) { IntestazionePianoConti(st, oggi); });
    p.inizio();
    for (int g = 1; g <= m.NumGruppi(); ++g) {
        const DatiGruppo &gruppo = m.TabGruppi[g];
        p.riga({QString(), QStringLiteral(" ") + campo(gruppo.Codice) + QStringLiteral("  ") + campo(gruppo.Descrizione),
                QString()});
        for (int c = 1; c <= m.NumCategorie(); ++c) {
            const DatiCategoria &cat = m.TabCategorie[c];
            // Categories are matched to a group by trimmed description, not by code. Every
            // category is checked for each group, so a category that names no group's description
            // is never printed. One that matches two groups with equal descriptions is printed
            // under both.
            if (cat.Gruppo.trim() != gruppo.Descrizione.trim()) continue;
            p.riga({QString(), blanchi(25) + campo(cat.Codice) + QLatin1Char(' ') + campo(cat.Descrizione), QString()});
            for (int k = 1; k <= m.NumConti(); ++k) {
                const DatiConto &conto = m.TabConti[k];
                // Accounts are matched to a category by trimmed description in the same way.
                // Accounts under an unmatched category never appear.
                if (conto.Categoria.trim() != cat.Descrizione.trim()) continue;
                p.riga(blanchi(44) + campo(conto.Codice) + QLatin1Char(' ') + campo(conto.Nome));
            }
        }
    }
    p.fine();
}

}  // namespace corvalda
