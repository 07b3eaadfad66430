#pragma once
// What the groups and the categories windows have in common: a code and a description
// typed in, the table's entries in a sorted list, four commands. A line chosen from the
// list is shown for change; "Conferma" saves it in place, or appends a new entry when none
// is shown; "Cancella" deletes the shown entry when nothing names it. Each window says
// which table it serves and lays out its own controls.
#include "archives/gruppi.h"
#include "platform/gui/cornice.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace corvalda {

class Programma;

class FinestraTabella : public QDialog {
    Q_OBJECT
public:
    // Load step: runs once, right after construction.
    void caricamento();

    QListWidget *ElencoMovimenti = nullptr;
    QToolButton *ok = nullptr, *pulisci = nullptr, *del = nullptr, *esci = nullptr;

    // Commands.
    void Conferma();
    void AnnullaImmissione();
    void Cancella();

    // Change mode: on from a click on a list line, off again on "Annulla immissione" and on closing.
    bool inModifica() const { return inModifica_; }
    // The entry shown for change (its position in the table), 0 for none.
    int voceScelta() const { return scelta_; }

protected:
    // The archive side of a table: where the module keeps it, how its entries are listed,
    // found, named elsewhere and deleted, and the texts of its refusals.
    struct Tabella {
        int16_t (Modulo::*quante)() const;
        QStringList (*righe)(const Modulo &);
        int (*dellaRiga)(const Modulo &, const QString &);
        int (*chiLaNomina)(const Modulo &, int);
        QString (*inUso)(int);
        int (*cancella)(Modulo &, int);
        const QString &conferma;
        // The groups window leaves change mode after an append too; the categories window stays in it.
        bool aggiuntaEsceDallaModifica;
    };

    // Modal, destroyed when it closes. The window sets its own name, title, size and colours.
    FinestraTabella(Programma &p, QWidget *padre, Cornice cornice, const Tabella &t);

    // Layout pieces, called by the window in the order its controls are made.
    void etichetta(const QString &testo, int left, int top, int width);
    // "codice" and "descrizione" with their fields; the description is `larghezza` twips wide.
    void costruisciCampi(const char *nomeCodice, const char *nomeDescrizione, int larghezza);
    void costruisciElenco(int top, int width, int height, const QColor &sfondo);
    // The four commands side by side from `left`, then the wiring of fields, list and commands.
    void costruisciComandi(int left, int top);

    // The services behind the windows' own names.
    void mostraScelta();
    void salvaModificata();
    void aggiungi();

    // What each window does its own way.
    virtual void leggiArchivi() = 0;
    // Fills the fields from entry `pos`.
    virtual void mostraVoce(int pos) = 0;
    virtual EsitoScrittura scriviNuova(const QString &codice, const QString &descrizione) = 0;
    virtual EsitoScrittura scriviModificata(int pos, const QString &codice, const QString &descrizione) = 0;
    virtual void dopoCancellazione() {}
    // Enter in a field: the code moves to the description, the description to "Conferma".
    virtual void invioNelCampo(QLineEdit *campo);


    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

    Programma &p_;
    QLineEdit *codice_ = nullptr, *descrizione_ = nullptr;

private:
    void sceltaRiga();
    void riempiElenco();
    void svuotaCampi();
    const Tabella &t_;
    bool aggiornando_ = false;  // the list changes under program control
    bool inModifica_ = false;
    int scelta_ = 0;
};

}  // namespace corvalda
