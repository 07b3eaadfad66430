#pragma once
// The movement window: entry fields, ledger list, period and causale filter.
#include "archives/finestre.h"
#include "platform/gui/campodata.h"

#include <QWidget>

class QComboBox;
class QFocusEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace corvalda {

class Programma;
class ElencoRighe;

class Form9 : public QWidget, public VistaMovimenti {
    Q_OBJECT
public:
    explicit Form9(Programma &p);
    // Load step: runs once, when the window is created.
    void caricamento();

    // The code of the account whose movements the window holds; entries always go to its files.
    QString codiceConto;

    QFrame *pannelloImmissione = nullptr, *pannelloElenco = nullptr;
    QLabel *nroper = nullptr, *DescrCausale = nullptr, *D_A = nullptr;
    // The names are the other way round from their captions: `Datafinesel` is the "Dal" picker
    // (the period's first day) and `DataInizSel` the "Al" one (its last).
    CampoData *dataoper = nullptr, *Datafinesel = nullptr, *DataInizSel = nullptr;
    QLineEdit *Causale = nullptr, *IMPORTO = nullptr, *NrDoc = nullptr, *DescMovim = nullptr;
    QToolButton *command3d1 = nullptr, *ok = nullptr, *pulisci = nullptr, *del = nullptr, *PulStampe = nullptr,
                *Command3D8 = nullptr;
    QPushButton *Command3 = nullptr, *Ag = nullptr;
    QComboBox *Combo1 = nullptr;
    ElencoRighe *ElencoMovim = nullptr;
    QString formatoImporto;

    // Commands.
    void Conferma();
    void AnnullaImmissione();
    void Cancella();
    void Esci();
    void TutteLeDate();
    void EseguiFiltro();
    void SelezionaCausale();
    void doppioClicElenco(int riga);
    // Drops an edit in progress (as "Annulla immissione"), before another account is opened.
    void abbandonaModifica();
    // The position of the movement loaded for change, 0 during a new entry.
    int movimentoCaricato() const { return caricato_; }
    // Activation: the window's size and place, and the account it works on.
    void attivazione();
    // Fits the window and its list to the main window (the main window's resize rule).
    void adattaAllaPrincipale(int larghezzaTwips, int altezzaTwips);

    // What the engine reads and writes.
    void impostaElenco(const RigheElenco &righe) override;
    int movimentoScelto() const override;
    void impostaFiltroCausali(const QStringList &righe) override;
    QString testoFiltroCausali() const override;
    void impostaPeriodo(const QString &dal, const QString &al) override;
    QString dal() const override;
    QString al() const override;
    void impostaNumeroOperazione(const QString &testo) override;
    void impostaFormatoImporto(const QString &formato) override;
    QString dataOperazione() const override;
    void impostaDataOperazione(const QString &data) override;
    QString causale() const override;
    void impostaCausale(const QString &testo) override;
    void impostaDescrizioneCausale(const QString &testo) override;
    QString dareAvere() const override;
    void impostaDareAvere(const QString &testo) override;
    QString importo() const override;
    void impostaImporto(const QString &testo) override;
    QString numeroDocumento() const override;
    void impostaNumeroDocumento(const QString &testo) override;
    QString descrizione() const override;
    void impostaDescrizione(const QString &testo) override;
    void abilitaCancella(bool si) override;
    void fuocoDataOperazione() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void costruisci();
    void costruisciCampi(QFrame *pannello);
    void costruisciPulsanti(QFrame *pannello);
    void costruisciFiltro(QFrame *pannello);
    void costruisciElenco(QFrame *pannello);
    void installaFiltri();
    void collegaComandi();
    // Key and focus rules, one handler each.
    void giornoPerPrimo(QObject *o);
    void fuocoEntrato(QObject *o, const QFocusEvent *f);
    void importoLasciato(const QFocusEvent *f);
    bool tastoPremuto(QObject *o, const QKeyEvent *k);
    bool tastoImporto(const QKeyEvent *k);
    bool tastoData(CampoData *data, const QKeyEvent *k);
    // The period's dates as typed, each a real date; else the date message and the focus on the field.
    bool periodoAccettato();
    // A date refused: the focus back on its field.
    void dataDaRifare(CampoData *data);
    void controlloCausale();
    // A causale code the check refused: its fields emptied, the focus back on the code.
    void causaleDaRifare();
    void fuocoSuData();
    void svuotaCampi();
    int larghezzaElenco(double larghezzaTw) const;
    void riportaFuoco(QWidget *campo);
    QLabel *intestazioneUltima = nullptr;
    Programma &p_;
    int caricato_ = 0;
};

}  // namespace corvalda
