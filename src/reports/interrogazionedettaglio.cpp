// The detail of one movement chosen from the query's lines, read alone from its account's files.
#include "reports/interrogazione.h"

#include "archives/causali.h"
#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/filerecord.h"

#include <cmath>

namespace corvalda {

DettaglioMovimento LeggiDettaglioMovimento(Modulo &m, const QString &rigaScelta) {
    DettaglioMovimento d;
    const QString codice = rigaScelta.right(15).trimmed();
    // The number's digits from column 20: a number above 9999 takes a fifth column.
    int numero = 0;
    for (qsizetype i = 19; i < rigaScelta.size() && i < 24 && rigaScelta.at(i).isDigit(); ++i)
        numero = numero * 10 + rigaScelta.at(i).digitValue();
    d.conto = codice;
    bool nellaTabella = false;
    for (int i = 1; i <= m.NumConti() && i < int(m.TabConti.size()); ++i)
        if (m.TabConti[size_t(i)].Codice.trim() == codice) {
            d.descconto = m.TabConti[size_t(i)].Nome.trim();
            nellaTabella = true;
            break;
        }
    // Only an account of the table has files to read.
    if (!nellaTabella || !CodiceContoUsabile(codice)) return d;
    int16_t quanti = 0;
    if (leggiConteggio(m.file, m.fileConto(codice, Estensioni::Conteggio), quanti) != 0) return d;
    if (numero < 1 || numero > conteggioSicuro(quanti, Limiti::Movimenti)) return d;
    DatiMovimento mv;
    if (leggiRecord(m.file, m.fileConto(codice, Estensioni::Movimenti), numero, mv) != 0) return d;
    d.nrmov = QString::number(mv.Numero);
    d.datop = mv.Data.testo();
    d.nroper = mv.NumDocumento.testo();
    d.da = mv.DareAvere.testo();
    d.an = mv.Chiuso.testo();
    d.ccau = mv.Causale.testo();
    d.impo = FormattaImporto(std::isfinite(mv.Importo) ? mv.Importo : 0.0, QStringLiteral("#,###,###.00"));
    d.descr = mv.Descrizione.testo();
    if (const int i = PosizioneCausale(m, mv.Causale.trim())) d.dcau = m.TabCausali[size_t(i)].Descrizione.testo();
    return d;
}

}  // namespace corvalda
