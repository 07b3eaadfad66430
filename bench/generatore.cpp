/*
 * Writes a complete data folder of synthetic records for the benchmarks: groups, categories and
 * causali, then for each account its record plus its movement, count, balance and carry-forward
 * files, and finally each table with its two-byte count file. Every random value comes from one
 * std::mt19937 seeded with p.seme and drawn in a fixed order. The same parameters therefore give
 * the same bytes, and adding, removing or reordering a draw changes all the data that follows it.
 * Write errors do not stop generation; they only make the result false.
 */
#include "generatore.h"

#include "archives/record.h"

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <random>

namespace corvalda::banco {

namespace {

// True only when the file opened, was truncated, and took every byte.
bool scrivi(const QString &percorso, const QByteArray &b) {
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

// The record count as a little-endian int16: 10000 becomes the bytes 0x10 0x27.
QByteArray conteggio(int n) {
    char b[2];
    qToLittleEndian(int16_t(n), b);
    return QByteArray(b, 2);
}

template <class R> void aggiungi(QByteArray &b, const R &r) { b += codifica(r); }

}  // namespace

bool generaCartella(const QString &c, const Parametri &p) {
    std::mt19937 rng(p.seme);
    // A number from 0 to n - 1, taken from the shared generator.
    auto caso = [&](int n) { return int(rng() % uint32_t(n)); };
    bool ok = true;

    QByteArray gruppi, categorie, causali, conti;
    for (int i = 1; i <= p.gruppi; ++i) {
        DatiGruppo g;
        g.Numero = int16_t(i);
        g.Codice = QString::number(i);
        g.Descrizione = QStringLiteral("Gruppo %1").arg(i);
        g.Stato = QStringLiteral(" ");
        aggiungi(gruppi, g);
    }
    for (int i = 1; i <= p.categorie; ++i) {
        DatiCategoria t;
        t.Numero = int16_t(i);
        t.Codice = QString::number(i);
        t.Descrizione = QStringLiteral("Categoria %1").arg(i);
        t.Stato = QStringLiteral("N");
        // The same group rule as for accounts below: with 8 groups, category 10 belongs to "Gruppo
        // 2".
        t.Gruppo = QStringLiteral("Gruppo %1").arg(1 + (i - 1) % p.gruppi);
        aggiungi(categorie, t);
    }
    for (int i = 1; i <= p.causali; ++i) {
        DatiCausale ca;
        ca.Numero = int16_t(i);
        ca.Codice = QString::number(i);
        ca.Descrizione = QStringLiteral("Causale %1").arg(i);
        // Odd causali are "D" and even ones "A". Each movement below copies the side of its
        // causale.
        ca.DareAvere = QString(i % 2 ? QStringLiteral("D") : QStringLiteral("A"));
        ca.Stato = QStringLiteral("N");
        aggiungi(causali, ca);
    }
    const QDate inizio(2020, 1, 1);
    for (int i = 1; i <= p.conti; ++i) {
        DatiConto k;
        k.Numero = int16_t(i);
        // The code is zero-padded to five digits, so account 7 is "C00007" and its files are
        // C00007.moc and so on.
        k.Codice = QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
        const int cat = 1 + caso(p.categorie);
        k.Categoria = QStringLiteral("Categoria %1").arg(cat);
        k.Gruppo = QStringLiteral("Gruppo %1").arg(1 + (cat - 1) % p.gruppi);
        k.Nome = QStringLiteral("Conto numero %1").arg(i);
        k.Indirizzo = QStringLiteral("Via Roma %1").arg(i);
        k.Cap = QStringLiteral("10100");
        k.Localita = QStringLiteral("Torino");
        k.Provincia = QStringLiteral("TO");
        k.Fido = QStringLiteral("1.500,00");
        aggiungi(conti, k);

        QByteArray movimenti;
        // Reserved in advance so that appending thousands of fixed-length records does not
        // reallocate.
        movimenti.reserve(qint64(p.movimentiPerConto) * DatiMovimento::Lunghezza);
        for (int n = 1; n <= p.movimentiPerConto; ++n) {
            DatiMovimento mv;
            mv.Numero = int16_t(n);
            // A day drawn within about six years of the start date.
            mv.Data = inizio.addDays(caso(6 * 365)).toString(QStringLiteral("dd/MM/yyyy"));
            const int causale = 1 + caso(p.causali);
            mv.Causale = QString::number(causale);
            // Cents from 0 to 499999, which gives amounts from 0.00 to 4999.99.
            mv.Importo = caso(500000) / 100.0;
            mv.NumDocumento = QString::number(caso(99999));
            mv.Descrizione = QStringLiteral("Movimento %1").arg(n);
            mv.DareAvere = QString(causale % 2 ? QStringLiteral("D") : QStringLiteral("A"));
            mv.Chiuso = QStringLiteral("N");
            aggiungi(movimenti, mv);
        }
        const QString base = c + k.Codice.trim();
        // The &= keeps going after a failed write but leaves ok false.
        ok &= scrivi(base + QStringLiteral(".moc"), movimenti);
        ok &= scrivi(base + QStringLiteral(".mor"), conteggio(p.movimentiPerConto));
        DatiSaldo s;
        ok &= scrivi(base + QStringLiteral(".toc"), codifica(s));
        DatiRiporto r;
        // Only every third account (3, 6, 9, ...) gets a carry-forward from the day before the
        // start date, ranging from -10000 to 9999. The others write a default record.
        if (i % 3 == 0) {
            r.Data = QStringLiteral("31/12/2019");
            r.Importo = caso(20000) - 10000;
        }
        ok &= scrivi(base + QStringLiteral(".rip"), codifica(r));
    }
    // The && short-circuits, so a count file is not written when its table file failed.
    ok &= scrivi(c + QStringLiteral("Gruppi.con"), gruppi) && scrivi(c + QStringLiteral("RecGruppi.con"), conteggio(p.gruppi));
    ok &= scrivi(c + QStringLiteral("Tipo.con"), categorie) && scrivi(c + QStringLiteral("RecTipo.con"), conteggio(p.categorie));
    ok &= scrivi(c + QStringLiteral("Causali.CAP"), causali) &&
          scrivi(c + QStringLiteral("RecCausa.CAP"), conteggio(p.causali));
    ok &= scrivi(c + QStringLiteral("Conti.con"), conti) && scrivi(c + QStringLiteral("RecConti.con"), conteggio(p.conti));
    // The total number of movements, capped at 32767, the largest value an int16 can hold.
    ok &= scrivi(c + QStringLiteral("records.rer"), conteggio(std::min(32767, p.conti * p.movimentiPerConto)));
    return ok;
}

}  // namespace corvalda::banco
