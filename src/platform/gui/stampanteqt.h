#pragma once
// The printer on QPrinter and QPainter: every line at the left edge of the printable area,
// its height set by the current font's size, Liberation fonts for Arial and Courier New.
#include "platform/core/dialoghi.h"
#include "platform/core/stampante.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <memory>

class QPrinter;

namespace corvalda {

// The box of a print that went to a PDF file because its printer could not take it: %1 is
// why, %2 the file, or the folder when not even the file could be written.
inline const QString TitoloStampa = QStringLiteral("Stampa");
inline const QString TestoStampaNelFile = QStringLiteral("%1: la stampa è stata salvata nel file \"%2\".");
inline const QString TestoStampaNonEseguita =
    QStringLiteral("%1 e il file della stampa non si è potuto scrivere nella cartella \"%2\": "
                   "la stampa non è stata eseguita.");

class StampanteQt : public Stampante {
public:
    // A job on `stampante` as it is set, named `report` in the print queue, as a PDF file is
    // named; `stampante` must outlive this object.
    StampanteQt(QPrinter &stampante, const QString &report);
    // A new PDF file in `cartella` (made when missing), named by `report` and `quando`.
    // The file is written under a temporary name and takes its own at the end of the
    // document, with a suffix when the name is taken: an earlier print is never replaced.
    static std::unique_ptr<StampanteQt> inPdf(const QString &cartella, const QString &report, const QDateTime &quando);
    // An unfinished job is dropped; an unfinished PDF leaves no file.
    ~StampanteQt() override;

    // False when the job could not start: every operation then fails and nothing is printed.
    bool avviata() const { return pittore_.isActive(); }
    // The PDF file written, once the document has ended; empty otherwise.
    QString filePdf() const { return filePdf_; }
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
    static void preparaFoglio(QPrinter &stampante);

    // Why a job on `stampante` would not reach it, as a sentence for the user, asked of the print
    // system itself: the spooler takes a job and reports success even when its queue refuses it or
    // the scheduler is down. Empty when the printer takes jobs, or when the print goes to a file.
    static QString motivoNonPronta(const QPrinter &stampante);
    // Why no printer can be listed although a print system is set up for this process (CUPS_SERVER,
    // a ServerName in a client configuration, or the scheduler's socket present): it does not answer.
    // Empty when it answers, and when none is set up: then no printer is installed.
    static QString motivoServizioMuto();
    // How long the print system is given to take the connection, and again to answer: a down or
    // stuck scheduler must not hold the program.
    static constexpr int AttesaServizioMs = 2000;
    // A print whose printer cannot take it (`motivo`) goes to a new PDF file in `cartella`, as
    // inPdf; at the end of the document the user is told once where the file went, or that
    // the print was not made. That end never fails: the user has been told.
    static std::unique_ptr<Stampante> inPdfAlPostoDi(const QString &motivo, const QString &cartella,
                                                     const QString &report, const QDateTime &quando,
                                                     Dialoghi &dialoghi);

private:
    StampanteQt() = default;
    void avvia(QPrinter &stampante);
    void controlla() const;
    void aggiornaCarattere();
    void scriviA(qreal x, const QString &testo);

    std::unique_ptr<QPrinter> proprio_;  // the PDF printer, when this object made it
    QPrinter *stampante_ = nullptr;
    QPainter pittore_;
    QString nomeCarattere_ = QStringLiteral("Arial");
    double punti_ = 12;
    bool grassetto_ = false;
    QFont font_;
    qreal ascesa_ = 0, interlinea_ = 0, larghezzaMedia_ = 0, altezzaPagina_ = 0;
    double fattore_ = FattoreInterlinea;  // line height over font size on this sheet
    qreal y_ = 0;
    int pagine_ = 1;
    QString temporaneo_, destinazione_, filePdf_;
};

}  // namespace corvalda
