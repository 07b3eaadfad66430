/*
 * Runs the causali table of the module: it pads list lines to the stored field widths, finds
 * causali by code under several ways of treating blanks, and adds, edits and deletes them, showing
 * its boxes through m.dialoghi. Positions start at 1. Every loop stops at the first position that
 * valida rejects, so it never goes past NumCausali() or the table's size. ConfermaCausale chooses
 * between saving in place and appending. CancellaCausale first counts the causale's uses in every
 * account with MovimentiConCausale, then asks for confirmation, rewrites the file and reloads the
 * table.
 */
#include "archives/causali.h"

#include "archives/errorifile.h"
#include "archives/filerecord.h"

namespace corvalda {

namespace {

// Pads with blanks and also truncates, so each field takes exactly N columns: a code "12" becomes
// "12   ".
template <int N> QString comeMemorizzato(const Testo<N> &t) { return t.testo().leftJustified(N, QLatin1Char(' '), true); }

// Both bounds are needed: the count from the module and the real size of the vector.
bool valida(const Modulo &m, int i) { return i >= 1 && i <= m.NumCausali() && i < int(m.TabCausali.size()); }

// Numero follows the position. Fields not set here, such as Stato, keep whatever c already held.
void compila(DatiCausale &c, int numero, const QString &codice, const QString &descrizione, const QString &dareAvere) {
    c.Numero = int16_t(numero);
    c.Codice = codice;
    c.Descrizione = descrizione;
    c.DareAvere = dareAvere;
}

EsitoCausale rifiuta(Modulo &m, EsitoCausale esito) {
    // Any outcome other than CodicePresente gets the text for a full table.
    const QString &testo = esito == EsitoCausale::CodicePresente ? TestiCausali::CodicePresente : TestiCausali::ArchivioPieno;
    // A full table is refused input like any other; a code already present comes without a beep.
    if (esito == EsitoCausale::ArchivioPieno) m.dialoghi.beep();
    m.dialoghi.messaggio(testo, Stile::Esclamativo, TestiCausali::TitoloErrore);
    return esito;
}

}  // namespace


QString RigaElencoCausali(const DatiCausale &c) {
    return comeMemorizzato(c.Codice) + QLatin1Char(' ') + comeMemorizzato(c.Descrizione) + QLatin1Char(' ') +
           comeMemorizzato(c.DareAvere);
}

QString RigaSceltaCausale(const DatiCausale &c) {
    return comeMemorizzato(c.Codice) + QStringLiteral(" - ") + comeMemorizzato(c.Descrizione);
}

QStringList RigheElencoCausali(const Modulo &m) {
    QStringList r;
    for (int i = 1; valida(m, i); ++i) r << RigaElencoCausali(m.TabCausali[i]);
    return r;
}

QStringList RigheSceltaCausali(const Modulo &m) {
    QStringList r;
    for (int i = 1; valida(m, i); ++i) r << RigaSceltaCausale(m.TabCausali[i]);
    return r;
}

// The == compares all five stored characters, blanks included. Without `ultima` the loop stops at
// the first match; with it, later matches overwrite trovata.
int PosizioneCausale(const Modulo &m, const Testo<5> &codice, bool ultima) {
    int trovata = 0;
    for (int i = 1; valida(m, i); ++i)
        if (m.TabCausali[i].Codice == codice) {
            trovata = i;
            if (!ultima) break;
        }
    return trovata;
}

// Only the stored side is trimmed here, so the caller must pass a code that is already trimmed.
int PosizioneCausale(const Modulo &m, const QString &senzaBlanchi) {
    for (int i = 1; valida(m, i); ++i)
        if (m.TabCausali[i].Codice.trim() == senzaBlanchi) return i;
    return 0;
}

QString CodiceCausaleMemorizzato(const QString &digitato) {
    // " AB  X" is cut to " AB  " and becomes " AB". The leading blank stays.
    return SenzaBlanchiFinali(Testo<5>(digitato).testo());
}

// Leading blanks count here, unlike in the QString overload of PosizioneCausale. The default
// esclusa of 0 excludes nothing, because positions start at 1.
int CausaleConCodice(const Modulo &m, const QString &digitato, int esclusa) {
    const QString codice = CodiceCausaleMemorizzato(digitato);
    for (int i = 1; valida(m, i); ++i)
        if (i != esclusa && SenzaBlanchiFinali(m.TabCausali[i].Codice.testo()) == codice) return i;
    return 0;
}

int MostraCausale(const Modulo &m, const QString &riga) {
    // The first five characters of a window line are the code as comeMemorizzato padded it.
    const QString codice = SenzaBlanchiFinali(riga.left(5));
    for (int i = 1; valida(m, i); ++i)
        if (SenzaBlanchiFinali(m.TabCausali[i].Codice.testo()) == codice) return i;
    return 0;
}

EsitoCausale AggiungiCausale(Modulo &m, const QString &codice, const QString &descrizione, const QString &dareAvere) {
    const int n = m.NumCausali() + 1;
    // A full table is refused before the duplicate check, so a full table with a repeated code
    // reports ArchivioPieno.
    if (n > Limiti::Causali || n >= int(m.TabCausali.size())) return rifiuta(m, EsitoCausale::ArchivioPieno);
    if (CausaleConCodice(m, codice)) return rifiuta(m, EsitoCausale::CodicePresente);
    DatiCausale c;
    compila(c, n, codice, descrizione, dareAvere);
    c.Stato = QStringLiteral("N");
    // A nonzero result is an error code, which is shown in a box. Zero means the record was
    // written.
    if (const int e = m.TabCausali.aggiungi(m.file, m.PercorsoDati, c)) {
        MostraErroreScrittura(m, e, QStringLiteral("la causale non è stata salvata."));
        return EsitoCausale::ErroreScrittura;
    }
    return EsitoCausale::Aggiunta;
}

EsitoCausale SalvaCausaleModificata(Modulo &m, int p, const QString &codice, const QString &descrizione,
                                    const QString &dareAvere) {
    if (!valida(m, p)) return EsitoCausale::NessunaScelta;
    // The causale being edited is excluded, so keeping its own code is not a duplicate.
    if (CausaleConCodice(m, codice, p)) return rifiuta(m, EsitoCausale::CodicePresente);
    // Copied from the table so that Stato and the other fields that compila does not set stay as
    // stored.
    DatiCausale c = m.TabCausali[p];
    compila(c, p, codice, descrizione, dareAvere);
    if (const int e = m.TabCausali.salva(m.file, m.PercorsoDati, p, c)) {
        MostraErroreScrittura(m, e, QStringLiteral("la causale non è stata salvata."));
        return EsitoCausale::ErroreScrittura;
    }
    return EsitoCausale::Salvata;
}

EsitoCausale ConfermaCausale(Modulo &m, int scelta, const QString &codice, const QString &descrizione, const QString &dareAvere) {
    // A code or description of blanks only would make a causale that nothing can name.
    if (codice.trimmed().isEmpty() || descrizione.trimmed().isEmpty()) {
        m.dialoghi.beep();
        m.dialoghi.messaggio(TestiCausali::CampiObbligatori, Stile::Esclamativo, TestiCausali::TitoloErrore);
        return EsitoCausale::CampiMancanti;
    }
    if (valida(m, scelta)) return SalvaCausaleModificata(m, scelta, codice, descrizione, dareAvere);
    return AggiungiCausale(m, codice, descrizione, dareAvere);
}

bool ScegliCausaleMovimento(const Modulo &m, const QString &riga, VistaMovimenti &movimenti) {
    // Trimmed, so the lookup uses the QString overload, which compares against the trimmed stored
    // code.
    const QString codice = riga.left(5).trimmed();
    if (codice.isEmpty()) return false;  // no line chosen: the movement window checks its own code
    const int i = PosizioneCausale(m, codice);
    if (!i) return false;
    const DatiCausale &c = m.TabCausali[i];
    movimenti.impostaCausale(c.Codice.trim());
    movimenti.impostaDescrizioneCausale(c.Descrizione.trim());
    movimenti.impostaDareAvere(c.DareAvere.testo());
    return true;
}

int MovimentiConCausale(Modulo &m, const QString &codice) {
    const QString cercato = codice.trimmed();
    int n = 0;
    // A journal that cannot be recovered ends the count before any account is made current.
    if (m.RecuperaGiornaleDati()) return -1;
    // Declared before the walk so that it covers every RendiCorrente below, including an early
    // return.
    RipristinoContoAperto ripristino(m);
    for (int i = 1; i <= m.NumConti() && i < int(m.TabConti.size()); ++i) {
        const QString conto = m.TabConti[i].Codice.trim();
        // Accounts with a blank code are skipped, not counted as failures.
        if (conto.isEmpty()) continue;  // no files are named by an empty code
        if (m.RendiCorrente(conto)) return -1;
        for (int k = 1; k <= m.NumMovimenti; ++k)
            if (m.TabMovimenti[k].Causale.trim() == cercato) ++n;
    }
    return n;
}

EsitoCancellazione CancellaCausale(Modulo &m, int p) {
    if (!valida(m, p)) return EsitoCancellazione::NessunaScelta;
    // The stored code goes in with its padding; MovimentiConCausale trims it.
    const int n = MovimentiConCausale(m, m.TabCausali[p].Codice.testo());
    if (n < 0) {
        m.dialoghi.messaggio(TestiCausali::MovimentiIlleggibili, Stile::Esclamativo, TestiCausali::TitoloErrore);
        // A read failure is reported with the same outcome as a write failure, but nothing has
        // been changed.
        return EsitoCancellazione::ErroreScrittura;
    }
    if (n > 0) {
        m.dialoghi.messaggio(TestiCausali::InUsoPrima + QString::number(n) + TestiCausali::InUsoDopo, Stile::SoloOk);
        return EsitoCancellazione::InUso;
    }
    const int stile = Stile::ChiediConferma;
    // Any answer other than Ok, such as closing the box, cancels the deletion.
    if (m.dialoghi.messaggio(TestiCausali::Conferma, stile, TestiCausali::TitoloConferma) != Risposta::Ok)
        return EsitoCancellazione::Annullata;
    if (const int e = m.TabCausali.cancella(m.file, m.PercorsoDati, p)) {
        MostraErroreScrittura(m, e, QStringLiteral("la causale non è stata cancellata."));
        return EsitoCancellazione::ErroreScrittura;
    }
    // Reloaded so that the table and NumCausali() match the rewritten file.
    m.CaricaTabellaCausali();
    return EsitoCancellazione::Cancellata;
}

}  // namespace corvalda
