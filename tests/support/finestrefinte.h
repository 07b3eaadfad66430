/*
 * Fakes that keep, in plain fields, whatever the engine writes to the main window and to the
 * movements window, so a test can read it back. PrincipaleFinta stores balances, the last date and
 * a sorted selector with the index of its chosen line. MovimentiFinta stores the list with the
 * number behind each line, the period, the filter and the entry fields, and its getters and
 * `digitato()` return what was last set. FinestreFinte hands out both and counts how often the
 * movements window is taken up again after being let go.
 */
#pragma once
// Recording stand-ins for the windows the engine writes to.
#include "archives/finestre.h"
#include "archives/modulo.h"

#include <QMap>

namespace corvalda::prova {

struct PrincipaleFinta : VistaPrincipale {
    QMap<int, QString> saldi;
    QString ultimaData;
    bool manutenzione = false;
    int scritture = 0;
    // Only balance and last-date writes raise `scritture`; switching maintenance on or off does
    // not.
    void impostaSaldo(int i, const QString &t) override { saldi[i] = t, ++scritture; }
    void impostaUltimaData(const QString &t) override { ultimaData = t, ++scritture; }
    void abilitaManutenzione(bool si) override { manutenzione = si; }

    QStringList selettore;  // sorted
    int sceltaSelettore = -1;
    // With nothing chosen the index is -1, and `value` out of range gives an empty string.
    QString rigaSelettore() const override { return selettore.value(sceltaSelettore); }
    void riempiSelettore(const QStringList &r) override {
        selettore = r;
        selettore.sort();
        sceltaSelettore = -1;
    }
    void aggiungiAlSelettore(const QString &riga) override {
        const QString scelta = rigaSelettore();
        selettore << riga;
        selettore.sort();
        // The old choice is found again by its text after sorting, so it follows its line: with
        // {"B","C"} and "B" chosen, adding "A" moves the choice from 0 to 1.
        sceltaSelettore = scelta.isEmpty() ? -1 : int(selettore.indexOf(scelta));
    }
    void selezionaContoSenzaAprire(const QString &codice) override {
        sceltaSelettore = -1;
        if (codice.trimmed().isEmpty()) return;
        for (int i = 0; i < selettore.size(); ++i)
            if (selettore[i].left(10).trimmed() == codice.trimmed()) {
                sceltaSelettore = i;
                return;
            }
    }
    QMdiSubWindow *aggiungiFiglia(QWidget *) override { return nullptr; }
};

struct MovimentiFinta : VistaMovimenti {
    QStringList elenco, filtroCausali;
    QList<uint32_t> dati;  // what each line of `elenco` stands for
    QString filtroScelto, dalTesto, alTesto, nroper, formatoImporto;
    int sceltaElenco = -1;
    QString dataoper, causaleTesto, descrCausale, dA, importoTesto, nrDoc, descMovim;
    bool cancella = false;
    int fuochi = 0;

    void impostaElenco(const RigheElenco &r) override {
        elenco = r.tutte(), sceltaElenco = -1;
        dati.clear();
        for (qsizetype i = 0; i < r.size(); ++i) dati << r.dato(i);
    }
    // With no line chosen, `value(-1)` gives 0.
    int movimentoScelto() const override { return int(dati.value(sceltaElenco)); }
    void impostaFiltroCausali(const QStringList &r) override { filtroCausali = r, filtroScelto = r.value(0); }
    QString testoFiltroCausali() const override { return filtroScelto; }
    void impostaPeriodo(const QString &d, const QString &a) override { dalTesto = d, alTesto = a; }
    QString dal() const override { return dalTesto; }
    QString al() const override { return alTesto; }
    void impostaNumeroOperazione(const QString &t) override { nroper = t; }
    void impostaFormatoImporto(const QString &f) override { formatoImporto = f; }
    // The fields as "Conferma" hands them to the engine.
    MovimentoDigitato digitato() const {
        // These are set by position, so their order follows the members of MovimentoDigitato.
        return {dataoper, causaleTesto, importoTesto, nrDoc, descMovim, dA, dalTesto, alTesto};
    }
    QString dataOperazione() const override { return dataoper; }
    void impostaDataOperazione(const QString &d) override { dataoper = d; }
    QString causale() const override { return causaleTesto; }
    void impostaCausale(const QString &t) override { causaleTesto = t; }
    void impostaDescrizioneCausale(const QString &t) override { descrCausale = t; }
    QString dareAvere() const override { return dA; }
    void impostaDareAvere(const QString &t) override { dA = t; }
    QString importo() const override { return importoTesto; }
    void impostaImporto(const QString &t) override { importoTesto = t; }
    QString numeroDocumento() const override { return nrDoc; }
    void impostaNumeroDocumento(const QString &t) override { nrDoc = t; }
    QString descrizione() const override { return descMovim; }
    void impostaDescrizione(const QString &t) override { descMovim = t; }
    void abilitaCancella(bool si) override { cancella = si; }
    void fuocoDataOperazione() override { ++fuochi; }
    // Chooses the line that shows movement `numero` (its digits from column 20, five at 10000).
    bool scegliMovimento(int numero) {
        // The first line that matches wins. Lines of 24 characters or fewer, and those starting
        // "9999" or "00001", are never chosen.
        for (int i = 0; i < elenco.size(); ++i)
            if (elenco[i].size() > 24 && elenco[i].mid(19, 5).trimmed().toInt() == numero &&
                !elenco[i].startsWith("9999") && !elenco[i].startsWith("00001")) {
                sceltaElenco = i;
                return true;
            }
        return false;
    }
};

struct FinestreFinte : Finestre {
    PrincipaleFinta principaleF;
    MovimentiFinta movimentiF;
    int creazioniMovimenti = 0, scaricamenti = 0;
    bool movimentiCreata = false;
    VistaPrincipale &principale() override { return principaleF; }
    VistaMovimenti &movimenti() override {
        // A creation is counted only on the first call after a discard; later calls return the
        // same window.
        if (!movimentiCreata) movimentiCreata = true, ++creazioniMovimenti;
        return movimentiF;
    }
    // Only the flag resets: `movimentiF` keeps its fields, so the next creation sees what the old
    // window held.
    void scaricaFinestreConto() override { movimentiCreata = false, ++scaricamenti; }
};

}  // namespace corvalda::prova
