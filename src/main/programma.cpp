#include "main/programma.h"

#include "archives/causali.h"
#include "archives/conti.h"
#include "archives/gruppi.h"
#include "archives/dateimporti.h"
#include "archives/righe.h"
#include "entry/form1.h"
#include "entry/form10.h"
#include "entry/form2.h"
#include "entry/form4.h"
#include "entry/form6.h"
#include "entry/form9.h"
#include "help/aiuto.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/attivazione.h"
#include "platform/gui/clessidra.h"
#include "reports/movimenticonto.h"
#include "reports/windows/form22.h"
#include "maintenance/chiusura.h"
#include "maintenance/windows/form19.h"
#include "reports/windows/form3.h"
#include "reports/windows/form71.h"
#include "platform/gui/liste.h"
#include "platform/gui/stampanteqt.h"
#include "main/form5.h"
#include "main/mdiform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPointer>
#include <QDateTime>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

// The pictures live in a static library: register them before the first window needs one.
static void registraRisorse() { Q_INIT_RESOURCE(corvalda); }

namespace corvalda {

Programma::Programma(const QString &cartella, FileDati &file, Dialoghi &dialoghi, const Orologio &orologio)
    : cartellaProgramma(cartella), m(file, dialoghi, orologio) {
    registraRisorse();
    m.finestre = this;
    // Every change of the data folder first makes sure this copy holds it.
    m.file.custode = [this](const QString &c) { return custode_.permetti(c); };
    // Without a window manager the program alone gives its windows the activation.
    guardia_ = std::make_unique<GuardiaAttivazione>([this]() -> QWidget * { return mdi_; });
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(guardia_.get());
}

Programma::~Programma() {
    m.file.custode = nullptr;
    guardia_.reset();
    m.finestre = nullptr;
    delete aiuto_.data();
    delete mdi_;
}

MDIForm1 &Programma::avvia() {
    if (!mdi_) {
        mdi_ = new MDIForm1(*this);
        avvioRifiutato_ = !mdi_->caricamento();
    }
    return *mdi_;
}

bool Programma::prendiCartellaDati(const QString &cartella) {
    const QString nome = QDir::toNativeSeparators(senzaSeparatoreFinale(cartella));
    switch (custode_.prendi(cartella)) {
    case BloccoCartella::Esito::Preso: return true;
    case BloccoCartella::Esito::InUso:
        m.dialoghi.messaggio(TestoCartellaInUso.arg(nome), Stile::Avviso);
        return false;
    case BloccoCartella::Esito::Ostruito:
        // Used unlocked, it could be opened by a second copy as well.
        m.dialoghi.messaggio(TestoBloccoNonSostituibile.arg(nome, NomeBlocco), Stile::Avviso);
        return false;
    // Read unlocked; the first change takes the lock (CustodeCartella).
    case BloccoCartella::Esito::Impossibile: break;
    }
    return true;
}

Form2 &Programma::form2() {
    if (form2_.isNull()) {
        form2_ = new Form2(*this, mdi_);
        form2_->caricamento();
    }
    return *form2_;
}

Form5 &Programma::form5() {
    if (form5_.isNull()) {
        form5_ = new Form5(*this);
        mdi_->aggiungiFiglia(form5_);
        form5_->caricamento();
    }
    return *form5_;
}

}  // namespace corvalda

namespace corvalda {

QPrinter &Programma::stampante() {
    if (!stampante_) {
        stampante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        StampanteQt::preparaFoglio(*stampante_);
    }
    return *stampante_;
}

QString Programma::cartellaStampe() const {
    QDir d(m.PercorsoDati);
    d.cdUp();
    return d.absoluteFilePath(QStringLiteral("stampe")) + QLatin1Char('/');
}

std::unique_ptr<StampanteQt> Programma::fileScelto(const QString &report) {
    if (!stampanteScelta || !stampante_ || stampante_->outputFormat() != QPrinter::PdfFormat ||
        stampante_->outputFileName().isEmpty())
        return nullptr;
    return StampanteQt::inFile(stampante_->outputFileName(), report, stampante_->pageLayout());
}

std::unique_ptr<Stampante> Programma::apriStampante(const QString &report) {
    if (fabbricaStampe) return fabbricaStampe(report);
    if (std::unique_ptr<StampanteQt> f = fileScelto(report)) return f;
    // A printer once known stays the one to check, even when the print system no longer lists it.
    const QString nome = stampante_ ? stampante_->printerName() : QString();
    // Listing the printers, finding the default one and opening a job wait on the print system
    // without a bound: it is asked first with one.
    if (const QString motivo = StampanteQt::motivoServizioMuto(nome); !motivo.isEmpty()) throw ErroreStampante{motivo};
    // No printer listed: none installed.
    if (!stampanteScelta && nome.isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) return nullptr;
    if (const QString motivo = StampanteQt::motivoNonPronta(stampante()); !motivo.isEmpty())
        throw ErroreStampante{motivo};
    return std::make_unique<StampanteQt>(stampante(), report);
}

std::unique_ptr<Stampante> Programma::apriFileStampa(const QString &report) {
    return StampanteQt::inPdf(cartellaStampe(), report, QDateTime::currentDateTime());
}

std::unique_ptr<Stampante> Programma::apriStampa(const QString &report) {
    if (fabbricaStampe) return fabbricaStampe(report);
    if (std::unique_ptr<StampanteQt> f = fileScelto(report)) return StampanteQt::segnalata(std::move(f), true, m.dialoghi);
    try {
        if (std::unique_ptr<Stampante> s = apriStampante(report)) return s;
        return StampanteQt::segnalata(StampanteQt::inPdf(cartellaStampe(), report, QDateTime::currentDateTime()),
                                      false, m.dialoghi);
    } catch (const ErroreStampante &e) {
        return StampanteQt::inPdfAlPostoDi(e.motivo, cartellaStampe(), report, QDateTime::currentDateTime(), m.dialoghi);
    }
}

}  // namespace corvalda

namespace corvalda {

Form9 &Programma::form9() {
    if (form9_.isNull()) {
        form9_ = new Form9(*this);
        form9_->codiceConto = m.CodiceContoAttivo;
        QMdiSubWindow *cornice = mdi_->aggiungiFiglia(form9_);
        cornice->setWindowIcon(QIcon(QStringLiteral(":/corvalda.png")));
        cornice->setAttribute(Qt::WA_DeleteOnClose, false);
        form9_->caricamento();
        cornice->show();  // a child window becomes visible when it is created
    }
    return *form9_;
}

void Programma::mostraForm9() {
    Form9 &f = form9();
    auto *cornice = qobject_cast<QMdiSubWindow *>(f.parentWidget());
    if (!cornice) return;
    cornice->show();
    f.show();
    mdi_->area->setActiveSubWindow(cornice);
    f.attivazione();
}

Form1 &Programma::form1() {
    if (form1_.isNull()) {
        form1_ = new Form1(*this, mdi_);
        form1_->caricamento();
    }
    return *form1_;
}

Form10 &Programma::form10() {
    if (form10_.isNull()) form10_ = new Form10(*this, mdi_);
    return *form10_;
}

aiuto &Programma::mostraAiuto() {
    if (aiuto_.isNull()) {
        aiuto_ = new aiuto(m.PercorsoProgramma);
        aiuto_->setAttribute(Qt::WA_DeleteOnClose);  // closed, it opens again from its introductory line
        aiuto_->caricamento();
        collocaSullArea(aiuto_);
    }
    if (aiuto_->isMinimized()) aiuto_->showNormal();
    else aiuto_->show();
    aiuto_->raise();
    aiuto_->activateWindow();
    return *aiuto_;
}

void Programma::collocaSullArea(QWidget *finestra) const {
    // Over the main window's client area, as its child windows are, clear of the menus and the top panel:
    // without a window manager nothing else would move it off them.
    if (!mdi_) return;
    const QWidget *zona = mdi_->area->viewport();
    CollocaIn(finestra, QRect(zona->mapToGlobal(QPoint(0, 0)), zona->size()));
}

Form9 *Programma::form9SeEsiste() const { return form9_.data(); }
Form10 *Programma::form10SeEsiste() const { return form10_.data(); }

VistaPrincipale &Programma::principale() { return *mdi_; }
VistaPrincipale *Programma::principaleSeEsiste() const { return mdi_; }
QWidget *Programma::finestraPrincipale() const { return mdi_; }

QString Programma::dataOdierna() const { return mdi_ ? mdi_->DataOdierna->text() : QString(); }

void Programma::impostaStampante(QWidget *padre) {
    // The keys go back to the control that opened the set-up, not to the window's first stop: an Enter
    // typed next must not print.
    QPointer<QWidget> prima = QApplication::focusWidget();
    if (mdi_) mdi_->ImpostaStampante(padre);
    if (prima && prima->isVisible()) RiportaFuoco(prima);
}

void Programma::apriCausali() {
    auto *f = new Form6(*this, mdi_);  // destroyed by its own "Esci"
    f->caricamento();
    f->exec();
}

void Programma::apriGruppi() {
    auto *f = new Form4(*this, mdi_);  // destroyed when it closes
    f->caricamento();
    f->exec();
}

void Programma::apriCategorie() {
    // Made earlier, hidden, for another window's sake: it lists the tables as they are now, not
    // as they were then (a group renamed since would be missing from its group box).
    if (!form1_.isNull()) form1_->caricamento();
    form1().exec();
}

void Programma::apriRiepilogo() {
    if (form22_.isNull()) {
        form22_ = new Form22(*this);
        QMdiSubWindow *cornice = mdi_->aggiungiFiglia(form22_);
        cornice->setWindowIcon(QIcon(QStringLiteral(":/corvalda.png")));
        cornice->adjustSize();
        cornice->show();
        form22_->caricamento();
        return;
    }
    if (auto *cornice = qobject_cast<QMdiSubWindow *>(form22_->parentWidget())) mdi_->area->setActiveSubWindow(cornice);
    form22_->raise();
}

Form22 *Programma::form22SeEsiste() const { return form22_.data(); }

void Programma::apriGestioneConto() {
    m.ChiudiConto();
    Form2 &f = form2();
    f.svuotaCampi();
    f.CodConto->setEnabled(true);
    f.exec();
}

void Programma::stampaMovimenti() {
    Clessidra attesa;
    // Reading the movement window's list creates the window when it does not exist.
    Form9 &f = form9();
    DatiStampaMovimenti d;
    d.righe = f.ElencoMovim->righe().tutte();
    d.filtroCausali = f.testoFiltroCausali();
    d.dal = f.dal();
    d.al = f.al();
    d.rigaConto = rigaDelConto(f.codiceConto.isEmpty() ? m.CodiceContoAttivo : f.codiceConto);
    d.dataOdierna = mdi_ ? mdi_->DataOdierna->text() : QString();
    const QString codice = m.CodiceContoAttivo.trimmed();
    std::unique_ptr<Stampante> s =
        apriStampa(codice.isEmpty() ? QStringLiteral("MovimentiConto") : QStringLiteral("MovimentiConto-") + codice);
    StampaMovimentiConto(*s, d);
}

QString Programma::rigaDelConto(const QString &codice) const {
    // From the accounts table, as the start-up lays it out: the selector may show another line, or
    // none (a letter-bar refill, the account view left with "Esci").
    const QString c = codice.trimmed();
    const int pos = c.isEmpty() ? 0 : ContoConCodice(m, c);
    return pos ? RigaElencoConti(m.TabConti[pos]) : QString();
}

void Programma::apriChiusura() {
    if (form19_.isNull()) form19_ = new Form19(*this, mdi_);
    // Centred on the main window.
    if (mdi_) form19_->move(mdi_->geometry().center() - form19_->rect().center());
    form19_->exec();
}

void Programma::ripristinaChiusura() {
    // A movement loaded for change belongs to the files about to be replaced.
    abbandonaModificaMovimento();
    // The hourglass once the warning is answered, not over it.
    std::optional<Clessidra> attesa;
    RipristinaUltimaChiusura(m, m.CodiceContoAttivo, [&] { attesa.emplace(); });
}

void Programma::abbandonaModificaMovimento() {
    if (Form9 *f = form9SeEsiste(); f && f->movimentoCaricato() > 0) f->abbandonaModifica();
}

void Programma::riempiElencoConti(const QStringList &righe) {
    QListWidget *lista = form2().listaconti;
    lista->clear();
    aggiungiOrdinati(lista, righe);
}

void Programma::cartellaCambiata() {
    // The categories window first: the summary and the query read their filters from its list.
    if (!form1_.isNull()) form1_->caricamento();
    if (!form71_.isNull()) form71_->close();  // a movement of the other folder
    if (!form3_.isNull()) form3_->cartellaCambiata();
    if (!form22_.isNull()) form22_->cartellaCambiata();
}

void Programma::figliaAttivata(QMdiSubWindow *w) {
    Form9 *f = form9SeEsiste();
    if (f && w && w->widget() == f) f->attivazione();
    if (Form3 *q = form3SeEsiste(); q && w && w->widget() == q) q->attivazione();
}

namespace {
QStringList righeDi(const QListWidget *l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

QStringList ordinate(QStringList righe) {
    std::sort(righe.begin(), righe.end(), PrimaRiga);
    return righe;
}
}  // namespace

// The causali and groups as their windows list them, read afresh from the files as those windows
// read them when they open; the categories as their window, kept, lists them now.
ListeFiltri Programma::listeFiltri() {
    ListeFiltri l;
    m.CaricaTabellaCausali();
    l.causali = ordinate(RigheElencoCausali(m));
    m.CaricaTabellaGruppi();
    l.gruppi = ordinate(RigheGruppi(m));
    l.categorie = righeDi(form1().ElencoMovimenti);
    return l;
}

Form3 &Programma::apriInterrogazione() {
    if (form3_.isNull()) {
        form3_ = new Form3(*this);
        QMdiSubWindow *cornice = mdi_->aggiungiFiglia(form3_);
        cornice->setWindowIcon(QIcon(QStringLiteral(":/corvalda.png")));
        form3_->caricamento();
    }
    auto *cornice = qobject_cast<QMdiSubWindow *>(form3_->parentWidget());
    if (cornice) {
        cornice->show();
        mdi_->area->setActiveSubWindow(cornice);
    }
    form3_->show();
    form3_->attivazione();
    return *form3_;
}

Form3 *Programma::form3SeEsiste() const { return form3_.data(); }
Form71 *Programma::form71SeEsiste() const { return form71_.data(); }

void Programma::apriDettaglio(const QString &riga) {
    // One instance: while it is open it keeps the movement it was created with.
    if (form71_.isNull()) {
        form71_ = new Form71(*this, riga);
        collocaSullArea(form71_);
    }
    form71_->show();
    form71_->raise();
    form71_->activateWindow();
}

void Programma::principaleRidimensionata(int larghezzaTw, int altezzaTw) {
    if (Form9 *f = form9SeEsiste()) f->adattaAllaPrincipale(larghezzaTw, altezzaTw);
}
VistaMovimenti &Programma::movimenti() { return form9(); }

void Programma::scaricaFinestreConto() {
    if (!form10_.isNull()) delete form10_.data();
    if (!form9_.isNull()) {
        QWidget *cornice = form9_->parentWidget();
        delete form9_.data();
        delete cornice;
    }
}

namespace {

// What an opening writes on the main window before the account loads: the credit line (as
// each way of opening formats it), the print menu, the maintenance menu, the category and its group.
void didascalieApertura(Modulo &m, MDIForm1 &mdi, const QString &fido, const DatiConto &conto) {
    mdi.impostaSaldo(2, fido);
    mdi.Stampe->setEnabled(true);
    mdi.abilitaManutenzione(true);
    mdi.TipoConto->setText(conto.Categoria.testo().leftJustified(25, QLatin1Char(' ')));
    for (int j = 1; j <= m.NumCategorie(); ++j)
        if (conto.Categoria.trim() == m.TabCategorie[j].Descrizione.trim())
            mdi.Label10->setText(m.TabCategorie[j].Gruppo.trim());
}

}  // namespace

void Programma::sceltaSelettore(const QString &riga) {
    if (riga.isEmpty()) return;
    const int pos = ContoConCodice(m, riga.left(10));
    if (!pos) return;  // a line no list of the program makes
    if (!m.ContoApribile(pos)) {
        // Nothing opens: the selector goes back to the account that is open, if any.
        mdi_->selezionaContoSenzaAprire(m.CodiceContoAttivo);
        return;
    }
    // An edit in progress belongs to the account it was made on: drop it there first (the window's
    // writes name that account).
    abbandonaModificaMovimento();
    Form10 &vista = form10();
    vista.riempi(m.TabConti[pos]);
    if (mdi_->VisuDati->isChecked()) {
        vista.exec();  // its "Conferma" opens the account
        // Left without opening, the selector must not go on naming the account only looked at.
        mdi_->selezionaContoSenzaAprire(m.CodiceContoAttivo);
        return;
    }
    Clessidra attesa;
    const bool aperto = m.ApriConto(vista.CodConto->text(), [&](const DatiConto &conto) {
        didascalieApertura(m, *mdi_, FormattaImporto(conto.Fido.testo().trimmed(), QStringLiteral("###,###,###.00")),
                           conto);
    });
    if (!aperto) return;
    form9().codiceConto = m.CodiceContoAttivo;
    mostraForm9();
    m.ElencoMovimentiDecimali(Rilettura::NonServe);  // the opening has just read the movements
}

void Programma::confermaVistaConto(Form10 &vista) {
    // The number may have been edited in the view: it must name an account of the table.
    const QString codice = vista.CodConto->text().trimmed();
    if (!ContoConCodice(m, codice)) {
        m.dialoghi.messaggio(QStringLiteral("CONTO NON PRESENTE!"), Stile::Esclamativo, QStringLiteral("ERRORE"));
        vista.CodConto->setFocus();
        return;
    }
    std::optional<Clessidra> attesa;
    const bool aperto = m.ApriConto(codice, [&](const DatiConto &conto) {
        vista.hide();
        attesa.emplace();
        // The credit line of the account opened, not the view's field: its number may have been
        // changed to another account's.
        const QString fido = SenzaBlanchiFinali(conto.Fido.testo());
        didascalieApertura(m, *mdi_, FormattaImporto(fido, QStringLiteral("###,###,###,###")), conto);
    });
    if (!aperto) {
        vista.CodConto->setFocus();
        return;
    }
    mdi_->update();
    vista.close();
    vista.deleteLater();
    // The selector shows the account that is open now.
    mdi_->selezionaContoSenzaAprire(codice);
    const bool nuova = form9SeEsiste() == nullptr;
    form9().codiceConto = codice;
    if (nuova || !form9_->isVisible()) mostraForm9();
    m.ElencoMovimentiDecimali(Rilettura::NonServe);  // the opening has just read the movements
}

}  // namespace corvalda
