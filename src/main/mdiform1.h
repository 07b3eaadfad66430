#pragma once
// The main window: top panel with its buttons, captions, account selector and
// letter bar; the area that holds the child windows; the bottom panel with the
// data folder; the menus.
#include "archives/finestre.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolButton;

namespace corvalda {

enum class ModoCopie;
class Programma;
class SceltaCartella;

class MDIForm1 : public QMainWindow, public VistaPrincipale {
    Q_OBJECT
public:
    explicit MDIForm1(Programma &p);
    ~MDIForm1() override;

    // The start-up: runs once, when the program starts. False when another copy of the
    // program holds the data folder: it has said so, and nothing in the folder has been read or written.
    bool caricamento();
    QMdiSubWindow *aggiungiFiglia(QWidget *w) override;

    // Child-window arrangement by its codes: 0 cascade, 1 tile horizontally, 2 tile vertically, 3 arrange icons.
    void Arrange(int codice);

    QMdiArea *area = nullptr;
    QFrame *Panel3D1 = nullptr;
    QFrame *PannelloBasso = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *DataOdierna = nullptr;
    QLabel *Perc = nullptr;
    QLabel *UltimaData = nullptr;
    QLabel *TipoConto = nullptr;
    QLabel *Label10 = nullptr;
    std::array<QLabel *, 6> saldi{};   // members 1, 2, 4 and 5
    std::array<QLabel *, 24> Label1{};  // the letter bar
    QCheckBox *VisuDati = nullptr;

    // Top-panel buttons, from the left.
    QToolButton *per = nullptr, *Command3D4 = nullptr, *Gruppi = nullptr, *tipi = nullptr, *Vista = nullptr,
                *totMov = nullptr, *PulStampe = nullptr, *Command3D8 = nullptr;

    // Menus and their items.
    QMenu *File = nullptr, *Arch = nullptr, *Manut = nullptr, *FN = nullptr;
    QAction *parc = nullptr, *Close = nullptr, *ImpStam = nullptr, *Causali = nullptr, *Stampe = nullptr,
            *TM = nullptr, *TotConti = nullptr, *esci = nullptr;
    QAction *GestCau = nullptr, *gr = nullptr, *GesTipi = nullptr, *NuovoConto = nullptr;
    QAction *AnnualeSimulata = nullptr, *ra = nullptr, *riprchiu = nullptr, *Sicur = nullptr, *RiprCopie = nullptr,
            *CancMov = nullptr;
    QAction *SV = nullptr, *Aor = nullptr, *AFFVer = nullptr, *rdico = nullptr, *help = nullptr;

    // The print set-up dialog; tests replace it. Returns true when confirmed.
    std::function<bool(QPrinter &)> dialogoStampante;

    // Captions and menu state that the engine writes.
    void impostaSaldo(int indice, const QString &testo) override;
    void impostaUltimaData(const QString &testo) override;
    void abilitaManutenzione(bool si) override;
    QString rigaSelettore() const override;
    void riempiSelettore(const QStringList &righe) override;
    void aggiungiAlSelettore(const QString &riga) override;
    void selezionaContoSenzaAprire(const QString &codice) override;

    // The letter bar: narrows the selector to the accounts whose name begins so.
    void BarraLettere(int indice);
    // "&Gestione Conto" and "conti": closes the open account and opens the accounts window.
    void GestioneConto();
    // The causali window, modal.
    void GestioneCausali();
    // The groups and categories windows, modal.
    void GestioneGruppi();
    void GestioneCategorie();
    // "&Stampa Movimenti": the ledger print.
    void StampaMovimenti();
    // "Stampa Archivi" and " Stampe ": the print-lists window, modal.
    void StampaArchivi();

    // Data folder and maintenance: "Percorso archivi" (and "cambia percorso archivi"), the reload
    // of the accounts it ends with, "Riordina archivio", "Cancella movimenti", and the backup
    // window in backup (0) or restore (1) mode.
    void PercorsoArchivi();
    void CaricaContiNelleListe();
    void RiordinaArchivioConto();
    void CancellaMovimentiConto();
    void CopieDiSicurezza(ModoCopie modo);
    // The folder picker; tests put theirs here. The system's own when none is set.
    SceltaCartella *sceltaCartella = nullptr;

    // Asks before ending the program; true when the user said OK.
    bool Esci();
    // "Imposta Stampante": the chosen printer serves every later print; Cancel changes nothing.
    void ImpostaStampante(QWidget *padre = nullptr);

signals:
    void programmaTerminato();

public slots:
    // Commands whose windows are not part of the program yet: they do nothing.

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void costruisci();
    void costruisciPulsanti();
    void costruisciBarraLettere();
    void costruisciMenu();
    // The accounts' lines into the selector and the accounts list, the folder in use into the caption.
    void mostraConti(const QStringList &righe);
    void termina();
    // After a child window is closed or hidden: the keys go on somewhere in sight.
    void fuocoDopoFiglia();
    // The keys that move between the child windows and the top panel.
    void costruisciTastiFinestre();
    // Ctrl+Tab, Ctrl+F6 (`passo` 1) and with Shift (-1): the next or the previous child window; from the
    // top panel, back to the active one.
    void figliaVicina(int passo);
    // F6: from a child window to the top panel's control used last, from the top panel to the active child window.
    void cambiaRiquadro();
    // The child windows that take input, in the order they were made.
    QList<QMdiSubWindow *> figlieUsabili() const;
    // Makes `w` the active child window, with the focus where it last was in it.
    void entraNellaFiglia(QMdiSubWindow *w);
    QLabel *etichetta(QWidget *padre, const QString &nome, const QString &testo, int left, int top, int width,
                      Qt::Alignment allineamento, uint32_t colore, bool grassetto = true, double punti = 8.25);
    Programma &p_;
    bool terminando_ = false;
    std::unique_ptr<SceltaCartella> sceltaSistema_;
};

}  // namespace corvalda
