#pragma once
// The categories window "Gestione Categorie": lists the categories, shows one for change
// with its group, accepts a new one and deletes one that no account names. Other windows
// read its lists: the accounts window the number of categories, the query and summary
// windows both lists.
#include "entry/finestratabella.h"

class QComboBox;

namespace corvalda {

class Form1 : public FinestraTabella {
    Q_OBJECT
public:
    // Modal, destroyed when it closes. Its load step reads the categories and the groups.
    Form1(Programma &p, QWidget *padre);

    QLineEdit *CodCausale = nullptr, *DescCausale = nullptr;
    // ElencoMovimenti: one line per category, the code padded to 6, " - ", the description from column 10.
    // The groups' descriptions as stored, sorted; its text can also be typed.
    QComboBox *Combo1 = nullptr;

    // The services: show the chosen line's category, save the shown category, append a new one.
    void MostraCategoria() { mostraScelta(); }
    void SalvaCategoriaModificata() { salvaModificata(); }
    void AggiungiCategoria() { aggiungi(); }

protected:
    void leggiArchivi() override;
    void mostraVoce(int pos) override;
    EsitoScrittura scriviNuova(const QString &codice, const QString &descrizione) override;
    EsitoScrittura scriviModificata(int pos, const QString &codice, const QString &descrizione) override;
    void dopoCancellazione() override;
    void invioNelCampo(QLineEdit *campo) override;

private:
    static const Tabella tabella_;
};

}  // namespace corvalda
