#pragma once
// The running program: the shared module and the single instance of each
// window, created on first use.
#include "archives/modulo.h"
#include "platform/core/blocco.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <QString>

class QMdiSubWindow;
class QPrinter;
class QWidget;

namespace corvalda {

class Stampante;
class StampanteQt;
class GuardiaAttivazione;
class MDIForm1;
class Form2;
class Form5;
class Form9;
class Form10;
class Form1;
class aiuto;
class Form22;
class Form19;
class Form3;
class Form71;

// The lines of the causali, groups and categories windows' lists, as the query's filters read them.
struct ListeFiltri {
    QStringList causali, gruppi, categorie;
};

class Programma : public Finestre {
public:
    // `cartellaProgramma` is the folder of the executable.
    Programma(const QString &cartellaProgramma, FileDati &file, Dialoghi &dialoghi, const Orologio &orologio);
    ~Programma();
    Programma(const Programma &) = delete;
    Programma &operator=(const Programma &) = delete;

    const QString cartellaProgramma;
    Modulo m;

    // Creates and shows the main window; its load step is the start-up.
    MDIForm1 &avvia();
    // Set when the data folder could not be taken (another copy holds it, or its lock cannot be
    // made): the start-up said so and stopped.
    bool avvioRifiutato() const { return avvioRifiutato_; }
    // Takes `cartella` as this copy's data folder, before anything reads or writes it. False, after
    // the message, when another copy holds it or its lock file's place holds a folder: the folder
    // held before stays. A folder that cannot be locked (missing, not writable) is read unlocked;
    // its first change takes the lock, or is refused (CustodeCartella).
    bool prendiCartellaDati(const QString &cartella);

    MDIForm1 *mdi() const { return mdi_; }
    // The main window as the other windows reach it; none before the start.
    VistaPrincipale *principaleSeEsiste() const;
    QWidget *finestraPrincipale() const;
    // Today's date as the main window shows it; empty before the start.
    QString dataOdierna() const;
    // "Imposta Stampante" over `padre`, then the focus back where it was; nothing before the start.
    void impostaStampante(QWidget *padre);
    Form2 &form2();
    Form5 &form5();
    bool esisteForm2() const { return !form2_.isNull(); }
    bool esisteForm5() const { return !form5_.isNull(); }
    // The movement window; creating it runs its load step and shows it.
    Form9 &form9();
    Form9 *form9SeEsiste() const;
    // The categories window: other windows read its list, so it may exist hidden.
    Form1 &form1();
    // The account view, created hidden.
    Form10 &form10();
    Form10 *form10SeEsiste() const;
    // The help viewer, top-level and modeless: shown, or brought forward when open.
    aiuto &mostraAiuto();

    // Opening an account: the choice of a selector line, and the account view's "Conferma".
    void sceltaSelettore(const QString &riga);
    void confermaVistaConto(Form10 &vista);
    // Shows the movement window, bringing it forward.
    void mostraForm9();

    // The windows the main window opens, and what it tells them.
    void apriCausali();
    void apriGruppi();
    void apriCategorie();
    // Closes the open account and opens the accounts window.
    void apriGestioneConto();
    void stampaMovimenti();
    // The line of an account as the start-up lists it, for the print headers that name it; "" for none.
    QString rigaDelConto(const QString &codice) const;
    // "Totale conti": the summary window, created once; a later call brings it to the front.
    void apriRiepilogo();
    Form22 *form22SeEsiste() const;
    // The period closing window (hidden between closings, it keeps its date), and the restore of the last closing.
    void apriChiusura();
    void ripristinaChiusura();
    // The query over all accounts, single instance, and the detail of one of its lines.
    Form3 &apriInterrogazione();
    Form3 *form3SeEsiste() const;
    void apriDettaglio(const QString &riga);
    Form71 *form71SeEsiste() const;
    // Reading the windows' lists creates the windows hidden when they are not open.
    ListeFiltri listeFiltri();
    // The accounts window's list, filled at the start.
    void riempiElencoConti(const QStringList &righe);
    // After a change of data folder, once its tables are read: the windows kept between uses list
    // the new folder's tables, and none goes on showing the other folder's data.
    void cartellaCambiata();
    // Puts a movement loaded for change back, as "Annulla immissione" does; nothing when none is.
    void abbandonaModificaMovimento();
    void figliaAttivata(QMdiSubWindow *w);
    void principaleRidimensionata(int larghezzaTw, int altezzaTw);

    // What the engine reaches of the windows.
    VistaPrincipale &principale() override;
    VistaMovimenti &movimenti() override;
    void scaricaFinestreConto() override;

    // The printer chosen in "Imposta Stampante"; every print goes to it.
    QPrinter &stampante();
    // Set once "Imposta Stampante" is confirmed.
    bool stampanteScelta = false;
    // Where a print goes: the printer chosen, else the system's printer, else, with no printer
    // at all, a new PDF file in the folder "stampe" beside the data folder. A printer that cannot
    // take the job sends the print to such a file too, and the user is told. A job that cannot
    // start gives a printer on which every operation fails. A print to a file that is not written
    // whole, or that could not take the name chosen in "Imposta Stampante", is told to the user.
    std::unique_ptr<Stampante> apriStampa(const QString &report);
    // The printer alone: the chosen one or the system's; none when no printer is installed. A
    // printer that cannot take the job, or a print system set up that does not answer within a few
    // seconds, gives ErroreStampante, the reason a sentence for the user. A file chosen in
    // "Imposta Stampante" is a new file each time, never an earlier print's.
    std::unique_ptr<Stampante> apriStampante(const QString &report);
    // A new PDF file in "stampe", whatever the printer.
    std::unique_ptr<Stampante> apriFileStampa(const QString &report);
    QString cartellaStampe() const;
    // Tests replace where prints go.
    std::function<std::unique_ptr<Stampante>(const QString &report)> fabbricaStampe;

private:
    // A top-level window of the program placed over the main window's area of child windows.
    void collocaSullArea(QWidget *finestra) const;
    // The print to the file chosen in "Imposta Stampante"; none when a printer was chosen.
    std::unique_ptr<StampanteQt> fileScelto(const QString &report);
    CustodeCartella custode_;
    bool avvioRifiutato_ = false;
    MDIForm1 *mdi_ = nullptr;
    QPointer<Form2> form2_;
    QPointer<Form5> form5_;
    QPointer<Form9> form9_;
    QPointer<Form10> form10_;
    QPointer<Form1> form1_;
    QPointer<aiuto> aiuto_;
    QPointer<Form22> form22_;
    QPointer<Form19> form19_;
    QPointer<Form3> form3_;
    QPointer<Form71> form71_;
    std::unique_ptr<QPrinter> stampante_;
    std::unique_ptr<GuardiaAttivazione> guardia_;
};

}  // namespace corvalda
