#pragma once
// The printer as the reports drive it: a font, a size, bold, and lines one under the other.
// Any operation may fail with ErroreStampante; each report decides what a failure skips.
#include <QString>
#include <QStringList>
#include <set>

namespace corvalda {

struct ErroreStampante {
    QString motivo;
    // The reason is a sentence for the user (why a print's file is not there whole).
    bool perUtente = false;
};

class Stampante {
public:
    virtual ~Stampante() = default;
    virtual void carattere(const QString &nome) = 0;  // "Arial", "Courier New"
    virtual void dimensione(double punti) = 0;        // 18, 12, 9.75
    virtual void grassetto(bool si) = 0;
    // A line of text; the next line follows at the height of the current font.
    virtual void riga(const QString &testo) = 0;
    virtual void rigaVuota() = 0;
    // A line whose text starts at the given column (1 is the left edge).
    virtual void rigaAColonna(int colonna, const QString &testo) = 0;
    // Text, a whole number and more text on one line.
    void rigaConNumero(const QString &prima, int numero, const QString &dopo = {}) {
        riga(TestoConNumero(prima, numero, dopo));
    }
    virtual void nuovaPagina() = 0;
    // The job goes to the printer.
    virtual void fineDocumento() = 0;

    // A whole number after text takes the place of its sign before it and one blank after it:
    // "Pagina " and 3 give "Pagina  3 ".
    static QString TestoConNumero(const QString &prima, int numero, const QString &dopo);
};

// Records what a print puts on paper, one text line per printed line with its font,
// size and bold, and a mark for each new page and the end of the document.
class StampanteTrascrizione : public Stampante {
public:
    void carattere(const QString &nome) override;
    void dimensione(double punti) override;
    void grassetto(bool si) override;
    void riga(const QString &testo) override;
    void rigaVuota() override;
    void rigaAColonna(int colonna, const QString &testo) override;
    void nuovaPagina() override;
    void fineDocumento() override;

    static inline const QString NuovaPagina = QStringLiteral("=== nuova pagina ===");
    static inline const QString FineDocumento = QStringLiteral("=== fine documento ===");

    // "Arial 18|text", "Courier New 9.75 B|text" (B while bold), and the two marks.
    QStringList righe;
    // Operations counted from 1 (every call, font changes included) that fail, printing nothing.
    std::set<int> passiGuasti;
    // Every operation fails, as with no printer at all.
    bool senzaStampante = false;

    // The printed texts alone, without fonts and marks.
    QStringList testi() const;

private:
    void passo();
    void scrivi(const QString &testo);
    QString carattere_ = QStringLiteral("Arial");
    double punti_ = 12;
    bool grassetto_ = false;
    int passi_ = 0;
};

}  // namespace corvalda
