/*
 * Keeps the group and category tables of a Modulo: it builds their list lines, finds the entry
 * behind a chosen line, and writes new, changed or deleted entries. Each write first checks the
 * code, in its stored form, against the other stored codes and refuses in its own box; the table
 * then writes the record, and a failed write is also said in a box. Tables refer to each other by
 * description: a category names its group, and an account its category, by that text, which is
 * what is counted before a deletion.
 */
#include "archives/gruppi.h"

#include "archives/errorifile.h"
#include "archives/filerecord.h"

namespace corvalda {

namespace {

// True when an entry other than `escluso` stores the code `codice` (already as stored).
template <class T> bool codiceUsato(const T &tab, int quanti, const QString &codice, int escluso) {
    // Entries run from 1 to `quanti`, so passing 0 as `escluso` compares every entry.
    for (int i = 1; i <= quanti; ++i)
        if (i != escluso && SenzaBlanchiFinali(tab[i].Codice.testo()) == codice) return true;
    return false;
}

// A changed code may not take one that another entry stores; an unchanged code always passes,
// so an entry of an archive that already holds a twin can still be changed.
template <class T> bool codiceCambiatoInUsato(const T &tab, int quanti, int pos, const QString &digitato) {
    // Example: an entry storing "ABC" and retyped as "ABC  " stores "ABC" again, so it passes even
    // when another entry also stores "ABC"; typed as "ABD", it is checked against all the others.
    const QString nuovo = CodiceMemorizzato(digitato);
    return nuovo != SenzaBlanchiFinali(tab[pos].Codice.testo()) && codiceUsato(tab, quanti, nuovo, pos);
}

bool posizioneValida(int pos, int quanti) { return pos >= 1 && pos <= quanti; }

// Returns `esito` so a caller can return it at once; `pieno` is read only for ArchivioPieno, and
// every other result shows CodicePresente.
EsitoScrittura rifiuta(Modulo &m, EsitoScrittura esito, const QString &pieno = QString()) {
    // A full table is refused input like any other; a code already present comes without a beep.
    if (esito == EsitoScrittura::ArchivioPieno) m.dialoghi.beep();
    m.dialoghi.messaggio(esito == EsitoScrittura::ArchivioPieno ? pieno : TestiGruppi::CodicePresente,
                         Stile::Esclamativo, TestiGruppi::TitoloErrore);
    return esito;
}

// Appends `r` or rewrites record `pos` with it: the table's update, its failure said in a box.
template <class R>
EsitoScrittura scriviVoce(Modulo &m, TabellaAnagrafica<R> &tab, int pos, const R &r, const QString &cosa) {
    // A position past the table's count goes through aggiungi, and any other through salva, which
    // rewrites that record alone.
    const int e = pos > tab.numero() ? tab.aggiungi(m.file, m.PercorsoDati, r) : tab.salva(m.file, m.PercorsoDati, pos, r);
    if (e) {
        MostraErroreScrittura(m, e, cosa);
        return EsitoScrittura::ErroreScrittura;
    }
    return EsitoScrittura::Fatto;
}

const QString GruppoNonSalvato = QStringLiteral("il gruppo non è stato salvato.");
const QString CategoriaNonSalvata = QStringLiteral("la categoria non è stata salvata.");

}  // namespace

namespace TestiGruppi {
QString GruppoInUso(int categorie) {
    return QStringLiteral("Il gruppo che vuoi eliminare è presente in ") + QString::number(categorie) +
           QStringLiteral(" categorie, pertanto, non è possibile la sua eliminazione.");
}
QString CategoriaInUso(int conti) {
    return QStringLiteral("La categoria che vuoi eliminare è presente in ") + QString::number(conti) +
           QStringLiteral(" conti, pertanto, non è possibile la sua eliminazione.");
}
}  // namespace TestiGruppi

QString RigaGruppoCategoria(const QString &codice, const QString &descrizione) {
    // Example: code " G1 " and description "Banche" give "G1     - Banche", that is "G1" padded to
    // six columns and then " - ".
    return codice.trimmed().leftJustified(6, QLatin1Char(' ')) + QStringLiteral(" - ") + descrizione;
}

QString RigaElencoGruppi(const DatiGruppo &g) {
    // The description is padded to 25 columns so that lines with short descriptions line up;
    // leftJustified never cuts a longer one.
    return RigaGruppoCategoria(g.Codice.testo(), g.Descrizione.testo().leftJustified(25, QLatin1Char(' ')));
}

QString RigaElencoCategorie(const DatiCategoria &c) {
    return RigaGruppoCategoria(c.Codice.testo(), c.Descrizione.testo().leftJustified(25, QLatin1Char(' ')));
}

QStringList RigheGruppi(const Modulo &m) {
    QStringList r;
    for (int i = 1; i <= m.NumGruppi(); ++i) r << RigaElencoGruppi(m.TabGruppi[i]);
    return r;
}

QStringList RigheCategorie(const Modulo &m) {
    QStringList r;
    for (int i = 1; i <= m.NumCategorie(); ++i) r << RigaElencoCategorie(m.TabCategorie[i]);
    return r;
}

QStringList DescrizioniGruppi(const Modulo &m) {
    QStringList r;
    for (int i = 1; i <= m.NumGruppi(); ++i) r << m.TabGruppi[i].Descrizione.testo().leftJustified(25, QLatin1Char(' '));
    return r;
}

QString CodiceMemorizzato(const QString &digitato) { return SenzaBlanchiFinali(Testo<5>(digitato).testo()); }

int GruppoDellaRiga(const Modulo &m, const QString &riga) {
    // left(5) takes the code part of a line built by RigaGruppoCategoria, as long as the code has
    // at most five characters.
    const QString codice = SenzaBlanchiFinali(riga.left(5));
    for (int i = 1; i <= m.NumGruppi(); ++i)
        if (SenzaBlanchiFinali(m.TabGruppi[i].Codice.testo()) == codice) return i;
    return 0;
}

int CategoriaDellaRiga(const Modulo &m, const QString &riga) {
    const QString codice = riga.left(5).trimmed();
    for (int i = 1; i <= m.NumCategorie(); ++i)
        if (m.TabCategorie[i].Codice.trim() == codice) return i;
    return 0;
}

EsitoScrittura ScriviNuovoGruppo(Modulo &m, const QString &codice, const QString &descrizione) {
    // The new entry goes at count + 1, so the table must be larger than that: with 51 slots and 50
    // entries, 51 >= 51 refuses.
    if (m.NumGruppi() >= Limiti::Gruppi || m.NumGruppi() + 1 >= int(m.TabGruppi.size()))
        return rifiuta(m, EsitoScrittura::ArchivioPieno, TestiGruppi::GruppiPieno);
    // The code is compared in its stored form, so "AB" typed with trailing blanks still clashes
    // with a stored "AB".
    if (codiceUsato(m.TabGruppi, m.NumGruppi(), CodiceMemorizzato(codice), 0))
        return rifiuta(m, EsitoScrittura::CodicePresente);
    const int n = m.NumGruppi() + 1;
    DatiGruppo g;
    g.Numero = int16_t(n);
    g.Codice = codice;
    g.Descrizione = descrizione;
    g.Stato = QStringLiteral(" ");
    return scriviVoce(m, m.TabGruppi, n, g, GruppoNonSalvato);
}

EsitoScrittura ScriviNuovaCategoria(Modulo &m, const QString &codice, const QString &descrizione,
                                    const QString &gruppo) {
    if (m.NumCategorie() >= Limiti::Categorie || m.NumCategorie() + 1 >= int(m.TabCategorie.size()))
        return rifiuta(m, EsitoScrittura::ArchivioPieno, TestiGruppi::CategoriePieno);
    if (codiceUsato(m.TabCategorie, m.NumCategorie(), CodiceMemorizzato(codice), 0))
        return rifiuta(m, EsitoScrittura::CodicePresente);
    const int n = m.NumCategorie() + 1;
    DatiCategoria c;
    c.Numero = int16_t(n);
    c.Codice = codice;
    c.Descrizione = descrizione;
    c.Stato = QStringLiteral("N");
    // The group is stored trimmed, the form that CategorieDelGruppo compares with a group's
    // description.
    c.Gruppo = gruppo.trimmed();
    return scriviVoce(m, m.TabCategorie, n, c, CategoriaNonSalvata);
}

EsitoScrittura ScriviGruppoModificato(Modulo &m, int pos, const QString &codice, const QString &descrizione) {
    // A position outside 1..count writes nothing and shows no box, yet still reports Fatto.
    if (!posizioneValida(pos, m.NumGruppi())) return EsitoScrittura::Fatto;
    if (codiceCambiatoInUsato(m.TabGruppi, m.NumGruppi(), pos, codice)) return rifiuta(m, EsitoScrittura::CodicePresente);
    // Starting from the stored entry keeps every field this form does not set; here Stato2 is
    // marked, while a new group sets Stato.
    DatiGruppo g = m.TabGruppi[pos];
    g.Numero = int16_t(pos);
    g.Codice = codice;
    g.Descrizione = descrizione;
    g.Stato2 = QStringLiteral("N");
    return scriviVoce(m, m.TabGruppi, pos, g, GruppoNonSalvato);
}

EsitoScrittura ScriviCategoriaModificata(Modulo &m, int pos, const QString &codice, const QString &descrizione,
                                         const QString &gruppo) {
    if (!posizioneValida(pos, m.NumCategorie())) return EsitoScrittura::Fatto;
    if (codiceCambiatoInUsato(m.TabCategorie, m.NumCategorie(), pos, codice))
        return rifiuta(m, EsitoScrittura::CodicePresente);
    DatiCategoria c = m.TabCategorie[pos];
    c.Numero = int16_t(pos);
    c.Codice = codice;
    c.Descrizione = descrizione;
    c.Stato = QStringLiteral("N");
    c.Gruppo = gruppo.trimmed();
    return scriviVoce(m, m.TabCategorie, pos, c, CategoriaNonSalvata);
}

int CategorieDelGruppo(const Modulo &m, int pos) {
    if (!posizioneValida(pos, m.NumGruppi())) return 0;
    // A category belongs to a group by description: for a group described "Banche", each category
    // whose Gruppo trims to "Banche" counts, whatever its code.
    const QString descrizione = m.TabGruppi[pos].Descrizione.trim();
    int n = 0;
    for (int i = 1; i <= m.NumCategorie(); ++i)
        if (m.TabCategorie[i].Gruppo.trim() == descrizione) ++n;
    return n;
}

int ContiDellaCategoria(const Modulo &m, int pos) {
    if (!posizioneValida(pos, m.NumCategorie())) return 0;
    // The same rule one level down: an account names its category by that category's description,
    // in Categoria.
    const QString descrizione = m.TabCategorie[pos].Descrizione.trim();
    int n = 0;
    for (int i = 1; i <= m.NumConti(); ++i)
        if (m.TabConti[i].Categoria.trim() == descrizione) ++n;
    return n;
}

int CancellaGruppo(Modulo &m, int pos) {
    const int e = m.TabGruppi.cancella(m.file, m.PercorsoDati, pos);
    if (e) MostraErroreScrittura(m, e, QStringLiteral("il gruppo non è stato cancellato."));
    // The table is loaded again whether or not the deletion failed, so memory follows what the
    // file holds.
    m.CaricaTabellaGruppi();
    return e;
}

int CancellaCategoria(Modulo &m, int pos) {
    const int e = m.TabCategorie.cancella(m.file, m.PercorsoDati, pos);
    if (e) MostraErroreScrittura(m, e, QStringLiteral("la categoria non è stata cancellata."));
    m.CaricaTabellaCategorie();
    return e;
}

}  // namespace corvalda
