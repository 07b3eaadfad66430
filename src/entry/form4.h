#pragma once
// The groups window "Gestione gruppo conto": lists the groups, shows one for change,
// accepts a new one and deletes one that no category names.
#include "entry/finestratabella.h"

namespace corvalda {

class Form4 : public FinestraTabella {
    Q_OBJECT
public:
    // Modal, destroyed when it closes.
    Form4(Programma &p, QWidget *padre);

    QLineEdit *CodGruppi = nullptr, *DescGruppi = nullptr;

    // The services: show the chosen line's group, save the shown group, append a new one.
    void MostraGruppoSelezionato() { mostraScelta(); }
    void SalvaGruppoModificato() { salvaModificata(); }
    void AggiungiGruppo() { aggiungi(); }

protected:
    void leggiArchivi() override;
    void mostraVoce(int pos) override;
    EsitoScrittura scriviNuova(const QString &codice, const QString &descrizione) override;
    EsitoScrittura scriviModificata(int pos, const QString &codice, const QString &descrizione) override;

private:
    static const Tabella tabella_;
};

}  // namespace corvalda
