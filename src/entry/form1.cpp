/*
 * Builds the categories window on the shared table window. The table description gives the base
 * the category services it uses to list, find, check and delete entries. The window adds a group
 * box that is filled from the groups table. The load step reads both tables. When a list line is
 * chosen, mostraVoce fills the fields and matches the stored group against the box entries. The
 * write services receive the box text, whether it was picked or typed, together with the code and
 * the description.
 */
#include "entry/form1.h"

#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/liste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace corvalda {

// ContiDellaCategoria is the check behind the refusal to delete: a category that an account names
// is kept, and CategoriaInUso gives the refusal text.
const FinestraTabella::Tabella Form1::tabella_ = {
    .quante = &Modulo::NumCategorie,
    .righe = RigheCategorie,
    .dellaRiga = CategoriaDellaRiga,
    .chiLaNomina = ContiDellaCategoria,
    .inUso = TestiGruppi::CategoriaInUso,
    .cancella = CancellaCategoria,
    .conferma = TestiGruppi::ConfermaCategoria,
    .aggiuntaEsceDallaModifica = false,
};

Form1::Form1(Programma &p, QWidget *padre)
    : FinestraTabella(p, padre, CorniceComune, tabella_) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Gestione Categorie"));
    resize(twips(5025), twips(4500));
    colori(this, coloreBGR(0x800000), coloreBGR(0xE0E0E0));

    // The base creates both fields; the window's public names are set to point at them.
    costruisciCampi("CodCausale", "DescCausale", 4785);
    CodCausale = codice_;
    DescCausale = descrizione_;
    etichetta(QStringLiteral("gruppo"), 1140, 60, 1000);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);  // the text stays as typed
    colori(Combo1, coloreBGR(0x800000), Qt::white);
    posiziona(Combo1, 1140, 270, 3765, 315);
    costruisciElenco(1290, 4785, 2430, coloreBGR(0xFFFFC0));
    costruisciComandi(1312, 3810);

    // Tab runs from the fields to Conferma and the list, then to the group box, and only after
    // that to the other commands.
    QWidget *ordine[] = {CodCausale, DescCausale, ok, ElencoMovimenti, Combo1, pulisci, del, esci};
    for (size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);
}

void Form1::leggiArchivi() {
    Modulo &m = p_.m;
    m.CaricaTabellaCategorie();
    m.CaricaTabellaGruppi();
    Combo1->clear();
    aggiungiOrdinati(Combo1, DescrizioniGruppi(m));
    // Index -1 leaves no group chosen, so a new category gets a group only if one is picked or
    // typed.
    Combo1->setCurrentIndex(-1);
}

void Form1::mostraVoce(int pos) {
    const Modulo &m = p_.m;
    const DatiCategoria &c = m.TabCategorie[pos];
    // The last entry equal to the category's group wins. With none (a group renamed since) the
    // box shows the group as stored, so that "Conferma" keeps it and does not refile the category
    // under the group of the line shown before.
    const QString gruppo = c.Gruppo.trim();
    int scelta = -1;
    // Only the first NumGruppi entries are compared, and never more than the box holds. For
    // example, with two entries both trimming to "A", scelta ends on the later one.
    for (int j = 0; j < std::min<int>(m.NumGruppi(), Combo1->count()); ++j)
        if (Combo1->itemText(j).trimmed() == gruppo) scelta = j;
    Combo1->setCurrentIndex(scelta);
    Combo1->setEditText(scelta >= 0 ? Combo1->itemText(scelta) : gruppo);
    CodCausale->setText(SenzaBlanchiFinali(c.Codice.testo()));
    DescCausale->setText(SenzaBlanchiFinali(c.Descrizione.testo()));
}

EsitoScrittura Form1::scriviNuova(const QString &codice, const QString &descrizione) {
    return ScriviNuovaCategoria(p_.m, codice, descrizione, Combo1->currentText());
}

EsitoScrittura Form1::scriviModificata(int pos, const QString &codice, const QString &descrizione) {
    return ScriviCategoriaModificata(p_.m, pos, codice, descrizione, Combo1->currentText());
}

// After a delete the box moves to its first entry; an empty box stays at -1.
void Form1::dopoCancellazione() { Combo1->setCurrentIndex(0); }

// Enter in the fields acts as Tab.
void Form1::invioNelCampo(QLineEdit *) { focusNextChild(); }

}  // namespace corvalda
