/*
 * Records a print as text lines for tests. Each operation first goes through passo(), which counts
 * it and can throw before anything changes. Lines are recorded with the current font, size and
 * bold in front, and testi() strips that prefix again.
 */
#include "platform/core/stampante.h"

namespace corvalda {

QString Stampante::TestoConNumero(const QString &prima, int numero, const QString &dopo) {
    // Widening to qint64 lets qAbs take the lowest int without overflow. For example, "Saldo", -5
    // and "euro" give "Saldo-5 euro".
    return prima + (numero < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(qAbs(qint64(numero))) +
           QLatin1Char(' ') + dopo;
}

void StampanteTrascrizione::passo() {
    ++passi_;
    // The throw comes before the caller changes any state or line, so a failed step leaves font,
    // size, bold and lines unchanged but still uses up its step number.
    if (senzaStampante || passiGuasti.count(passi_)) throw ErroreStampante{QStringLiteral("guasto simulato")};
}

void StampanteTrascrizione::scrivi(const QString &testo) {
    righe << carattere_ + QLatin1Char(' ') + QString::number(punti_) + (grassetto_ ? QStringLiteral(" B|") : QStringLiteral("|")) +
                 testo;
}

void StampanteTrascrizione::carattere(const QString &nome) {
    passo();
    carattere_ = nome;
}

void StampanteTrascrizione::dimensione(double punti) {
    passo();
    punti_ = punti;
}

void StampanteTrascrizione::grassetto(bool si) {
    passo();
    grassetto_ = si;
}

void StampanteTrascrizione::riga(const QString &testo) {
    passo();
    scrivi(testo);
}

void StampanteTrascrizione::rigaVuota() {
    passo();
    scrivi(QString());
}

void StampanteTrascrizione::rigaAColonna(int colonna, const QString &testo) {
    passo();
    scrivi(QStringLiteral("@%1 ").arg(colonna) + testo);
}

void StampanteTrascrizione::nuovaPagina() {
    passo();
    righe << NuovaPagina;
}

void StampanteTrascrizione::fineDocumento() {
    passo();
    righe << FineDocumento;
}

QStringList StampanteTrascrizione::testi() const {
    QStringList t;
    for (const QString &r : righe) {
        // Cut at the first bar, so a bar inside the text stays. The two marks have no bar and are
        // dropped.
        const int bar = r.indexOf(QLatin1Char('|'));
        if (bar >= 0) t << r.mid(bar + 1);
    }
    return t;
}

}  // namespace corvalda
