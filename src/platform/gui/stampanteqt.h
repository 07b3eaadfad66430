#pragma once
// The printer on QPrinter and QPainter: every line at the left edge of the printable area,
// its height set by the current font's size, Liberation fonts for Arial and Courier New.
#include "platform/core/dialoghi.h"
#include "platform/core/stampante.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <memory>

class QPageLayout;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace corvalda {

class FilePdfVerificato;

// The box of a print that went to a PDF file because its printer could not take it: %1 is
// why, %2 the file, or the folder when not even the file could be written.
inline const QString TitoloStampa = QStringLiteral("Stampa");
inline const QString TestoStampaNelFile = QStringLiteral("%1: la stampa è stata salvata nel file \"%2\".");
inline const QString TestoStampaNonEseguita =
    QStringLiteral("%1 e il file della stampa non si è potuto scrivere nella cartella \"%2\": "
                   "la stampa non è stata eseguita.");
// Why a print's file is not there whole: %1 the folder, %2 the cause.
inline const QString TestoFileNonScritto =
    QStringLiteral("Il file della stampa non si è potuto scrivere nella cartella \"%1\" (%2)");
// A print to a file that is not there whole: %1 why (TestoFileNonScritto).
inline const QString TestoStampaFallita = QStringLiteral("%1: la stampa non è stata eseguita.");
// A print to the file chosen in the printer set-up, whose name an earlier print holds.
inline const QString TestoStampaConAltroNome =
    QStringLiteral("Il file \"%1\" esiste già: la stampa è stata salvata nel file \"%2\".");

class StampanteQt : public Stampante {
public:
    // A job on `stampante` as it is set, named `report` in the print queue, as a PDF file is
    // named; `stampante` must outlive this object.
    StampanteQt(QPrinter &stampante, const QString &report);
    // A new PDF file in `cartella` (made when missing), named by `report` and `quando`, on the A4
    // sheet. It asks nothing of the print system. The file is written under a temporary name and
    // takes its own at the end of the document, once it is known whole on the disk, with a suffix
    // when the name is taken: an earlier print is never replaced, and a torn one never left.
    static std::unique_ptr<StampanteQt> inPdf(const QString &cartella, const QString &report, const QDateTime &quando);
    // The same into the file `percorso` chosen in the printer set-up, on `foglio`: when an
    // earlier print holds that name, the next free one with a suffix ("print_2.pdf").
    static std::unique_ptr<StampanteQt> inFile(const QString &percorso, const QString &report,
                                               const QPageLayout &foglio);
    // An unfinished job is dropped; an unfinished PDF leaves no file.
    ~StampanteQt() override;

    // False when the job could not start: every operation then fails and nothing is printed.
    bool avviata() const { return pittore_.isActive(); }
    // The PDF file written, once the document has ended; empty otherwise.
    QString filePdf() const { return filePdf_; }
    // The folder of the PDF file, as the user reads it.
    QString cartella() const { return cartella_; }
    // The name the PDF file takes when it is free (a suffix is added when it is not).
    QString nomeVoluto() const { return destinazione_ + estensione_; }
    // Why a PDF file could not start or was not written whole, as a sentence for the user
    // (TestoFileNonScritto); empty otherwise.
    QString motivo() const { return motivo_; }
    // Pages begun so far, those a line too many for the sheet opened included.
    int pagine() const { return pagine_; }

    void carattere(const QString &nome) override;
    void dimensione(double punti) override;
    void grassetto(bool si) override;
    void riga(const QString &testo) override;
    void rigaVuota() override;
    void rigaAColonna(int colonna, const QString &testo) override;
    void nuovaPagina() override;
    void fineDocumento() override;

    // Every print follows one rule, so that each report's fullest page takes one sheet: an A4
    // sheet with MargineMm all round, which printers commonly reach (813.5 x 566.9 points, 96
    // characters of Courier New 9.75 a line), and lines as high as their font's size times a
    // factor. The fullest page of any report, the closing's list of removed movements (3 lines at
    // 18 points, 2 at 12, 67 at 9.75), is PaginaPiuPiena points of type: with FattoreInterlinea,
    // a little under the fonts' own spacing (1.13 and 1.15, which made it 830 points), it takes
    // 804.4. A printer whose own margins leave less height gets a smaller factor, down to 1.
    static constexpr double MargineMm = 5;
    static constexpr double FattoreInterlinea = 1.1;
    static constexpr double PaginaPiuPiena = 3 * 18 + 2 * 12 + 67 * 9.75;
    // The A4 sheet and its margins.
    static QPageLayout foglioA4();
    static void preparaFoglio(QPrinter &stampante);

    // Why a job on `stampante` would not reach it, as a sentence for the user, asked of the print
    // system itself: the spooler takes a job and reports success even when its queue refuses it or
    // the scheduler is down. Empty when the printer takes jobs, or when the print goes to a file.
    static QString motivoNonPronta(const QPrinter &stampante);
    // Why no printer can be reached although a print system is set up for this process (CUPS_SERVER,
    // a ServerName in a client configuration, or the scheduler's socket present): it does not answer
    // within AttesaMassimaMs, however it keeps silent (a name that does not resolve, a connection
    // taken and never answered). Empty when it answers, and when none is set up: then no printer is
    // installed. Asked before anything that waits on the print system without a bound.
    // With `stampante`, the printer chosen or known, the reason names it.
    static QString motivoServizioMuto(const QString &stampante = {});
    static QString irraggiungibile(const QString &stampante);
    // How long the print system is given to take the connection, and again to answer: a down or
    // stuck scheduler must not hold the program. The whole question, the name's lookup included,
    // is given AttesaMassimaMs.
    static constexpr int AttesaServizioMs = 2000;
    static constexpr int AttesaMassimaMs = 5000;
    // A print whose printer cannot take it (`motivo`) goes to a new PDF file in `cartella`, as
    // inPdf; at the end of the document the user is told once where the file went, or that
    // the print was not made. That end never fails: the user has been told.
    static std::unique_ptr<Stampante> inPdfAlPostoDi(const QString &motivo, const QString &cartella,
                                                     const QString &report, const QDateTime &quando,
                                                     Dialoghi &dialoghi);
    // A print to the file `pdf` (inPdf, inFile) whose end never fails: a file not written whole is
    // told to the user, and so is, when the user chose the name (`nomeScelto`), another name taken.
    static std::unique_ptr<Stampante> segnalata(std::unique_ptr<StampanteQt> pdf, bool nomeScelto, Dialoghi &dialoghi);

private:
    StampanteQt();
    static std::unique_ptr<StampanteQt> pdf(const QString &cartella, const QString &nome, const QString &estensione,
                                            const QString &report, const QPageLayout &foglio);
    void avvia(QPagedPaintDevice &foglio, int risoluzione);
    void rinomina();
    void controlla() const;
    void aggiornaCarattere();
    void scriviA(qreal x, const QString &testo);

    // A PDF file's device and writer, when this object prints to one; destroyed in this order.
    std::unique_ptr<FilePdfVerificato> file_;
    std::unique_ptr<QPdfWriter> scrittore_;
    QPrinter *stampante_ = nullptr;   // the printer's job, when it prints to one
    QPagedPaintDevice *foglio_ = nullptr;
    int risoluzione_ = 0;
    QPainter pittore_;
    QString nomeCarattere_ = QStringLiteral("Arial");
    double punti_ = 12;
    bool grassetto_ = false;
    QFont font_;
    qreal ascesa_ = 0, interlinea_ = 0, larghezzaMedia_ = 0, altezzaPagina_ = 0;
    double fattore_ = FattoreInterlinea;  // line height over font size on this sheet
    qreal y_ = 0;
    int pagine_ = 1;
    QString cartella_, temporaneo_, destinazione_, estensione_, filePdf_, motivo_;
};

}  // namespace corvalda
