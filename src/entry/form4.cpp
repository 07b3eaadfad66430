/*
 * Fills in the groups window on top of the shared table-window base class. A static table gives
 * the base the group count, the list lines, the line-to-entry lookup, the in-use check and the
 * delete and confirm routines. The overrides here load the group table, show one entry, and write
 * a new or changed group through the module.
 */
#include "entry/form4.h"

#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace corvalda {

// Built once and passed by reference to every Form4 at construction, so it outlives each window.
// The base class reads these routines and the final flag; this file calls none of them itself.
const FinestraTabella::Tabella Form4::tabella_ = {
    .quante = &Modulo::NumGruppi,
    .righe = RigheGruppi,
    .dellaRiga = GruppoDellaRiga,
    .chiLaNomina = CategorieDelGruppo,
    .inUso = TestiGruppi::GruppoInUso,
    .cancella = CancellaGruppo,
    .conferma = TestiGruppi::ConfermaGruppo,
    .aggiuntaEsceDallaModifica = true,
};

Form4::Form4(Programma &p, QWidget *padre)
    : FinestraTabella(p, padre, {.chiusura = true}, tabella_) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Gestione gruppo conto"));
    // Sizes and positions are given in twips and turned into pixels by twips().
    setFixedSize(twips(4470), twips(4425));
    colori(this, coloreBGR(0x800000), coloreBGR(0xFFFFC0));

    costruisciCampi("CodGruppi", "DescGruppi", 4230);
    // The base builds the two fields into codice_ and descrizione_. These public names point at
    // those same widgets.
    CodGruppi = codice_;
    DescGruppi = descrizione_;
    etichetta(QStringLiteral("Elenco gruppi presenti"), 120, 1290, 3000);
    costruisciElenco(1500, 4230, 2130, Qt::white);
    costruisciComandi(1035, 3720);

    // ElencoMovimenti and the four buttons come from the base builders called above, so the tab
    // order can only be set after them.
    QWidget *ordine[] = {CodGruppi, DescGruppi, ElencoMovimenti, ok, pulisci, del, esci};
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);
}

void Form4::leggiArchivi() { p_.m.CaricaTabellaGruppi(); }

void Form4::mostraVoce(int pos) {
    // pos is a position in TabGruppi handed in by the base. Trailing blanks of the stored text are
    // dropped before display.
    const DatiGruppo &g = p_.m.TabGruppi[pos];
    CodGruppi->setText(SenzaBlanchiFinali(g.Codice.testo()));
    DescGruppi->setText(SenzaBlanchiFinali(g.Descrizione.testo()));
}

EsitoScrittura Form4::scriviNuova(const QString &codice, const QString &descrizione) {
    return ScriviNuovoGruppo(p_.m, codice, descrizione);
}

EsitoScrittura Form4::scriviModificata(int pos, const QString &codice, const QString &descrizione) {
    return ScriviGruppoModificato(p_.m, pos, codice, descrizione);
}

}  // namespace corvalda
