#pragma once
// What the engine needs of the windows, and nothing more. The windows
// implement these; tests use plain recording doubles.
#include "archives/righe.h"

#include <QString>
#include <QStringList>

class QMdiSubWindow;
class QWidget;

namespace corvalda {

// The main window's captions and menu state.
class VistaPrincipale {
public:
    virtual ~VistaPrincipale() = default;
    // saldi(1), (2), (4) and (5).
    virtual void impostaSaldo(int indice, const QString &testo) = 0;
    virtual void impostaUltimaData(const QString &testo) = 0;
    virtual void abilitaManutenzione(bool si) = 0;

    // The account selector. Its chosen line, empty when none is chosen.
    virtual QString rigaSelettore() const = 0;
    // Fills it with these account lines, sorted, none chosen.
    virtual void riempiSelettore(const QStringList &righe) = 0;
    // Adds one line in its sorted place; the chosen line stays chosen.
    virtual void aggiungiAlSelettore(const QString &riga) = 0;
    // Chooses the line of the account with this code without opening it again;
    // an empty code, or a code with no line, chooses none.
    virtual void selezionaContoSenzaAprire(const QString &codice) = 0;

    // Puts a window into the child-window area; returns its frame. For the windows that the
    // program loads at run time: they reach the main window through this interface alone.
    virtual QMdiSubWindow *aggiungiFiglia(QWidget *w) = 0;
};

// The movement window: its ledger list, causale filter, period pickers and entry fields.
class VistaMovimenti {
public:
    virtual ~VistaMovimenti() = default;
    // The ledger list; `righe` are already in sorted order.
    virtual void impostaElenco(const RigheElenco &righe) = 0;
    // The place in the movement table of the movement whose line is chosen; 0 when no line is
    // chosen or the chosen one is no movement's (carry-over, rule, totals).
    virtual int movimentoScelto() const = 0;
    // The causale filter: " TUTTE" and the descriptions, sorted, line 0 chosen.
    virtual void impostaFiltroCausali(const QStringList &righe) = 0;
    virtual QString testoFiltroCausali() const = 0;
    // "Dal" and "Al" as "dd/mm/yyyy" texts.
    virtual void impostaPeriodo(const QString &dal, const QString &al) = 0;
    virtual QString dal() const = 0;
    virtual QString al() const = 0;
    virtual void impostaNumeroOperazione(const QString &testo) = 0;
    virtual void impostaFormatoImporto(const QString &formato) = 0;

    // Entry fields.
    virtual QString dataOperazione() const = 0;  // "dd/mm/yyyy"
    virtual void impostaDataOperazione(const QString &data) = 0;
    virtual QString causale() const = 0;
    virtual void impostaCausale(const QString &testo) = 0;
    virtual void impostaDescrizioneCausale(const QString &testo) = 0;
    virtual QString dareAvere() const = 0;
    virtual void impostaDareAvere(const QString &testo) = 0;
    virtual QString importo() const = 0;
    virtual void impostaImporto(const QString &testo) = 0;
    virtual QString numeroDocumento() const = 0;
    virtual void impostaNumeroDocumento(const QString &testo) = 0;
    virtual QString descrizione() const = 0;
    virtual void impostaDescrizione(const QString &testo) = 0;
    virtual void abilitaCancella(bool si) = 0;
    virtual void fuocoDataOperazione() = 0;
};

// The windows as the engine reaches them: each is created on first use.
class Finestre {
public:
    virtual ~Finestre() = default;
    virtual VistaPrincipale &principale() = 0;
    // Creates the movement window when it does not exist (its load step runs first).
    virtual VistaMovimenti &movimenti() = 0;
    // Unloads the account view and the movement window, where they exist.
    virtual void scaricaFinestreConto() = 0;
};

}  // namespace corvalda
