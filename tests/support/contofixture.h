#pragma once
// A data folder with one open account, built by the test: movements, carry-over, causali, account record.
#include "archives/modulo.h"
#include "support/cartellatemp.h"
#include "support/finestrefinte.h"

namespace corvalda::prova {

struct Mov {
    const char *data;
    const char *causale;
    double importo;
    const char *lato;
    const char *doc = "";
    const char *descrizione = "";
};

inline DatiMovimento movimento(int numero, const Mov &m) {
    DatiMovimento r;
    r.Numero = int16_t(numero);
    r.Data = QString::fromUtf8(m.data);
    r.Causale = QString::fromUtf8(m.causale);
    r.Importo = m.importo;
    r.NumDocumento = QString::fromUtf8(m.doc);
    r.Descrizione = QString::fromUtf8(m.descrizione);
    r.DareAvere = QString::fromUtf8(m.lato);
    r.Chiuso = QStringLiteral("N");
    return r;
}

inline DatiCausale causale(int numero, const char *codice, const char *descrizione, const char *lato) {
    DatiCausale c;
    c.Numero = int16_t(numero);
    c.Codice = QString::fromUtf8(codice);
    c.Descrizione = QString::fromUtf8(descrizione);
    c.DareAvere = QString::fromUtf8(lato);
    c.Stato = QStringLiteral("N");
    return c;
}

// The accounts file of a folder whose stored codes cannot all name files: one account a code,
// as raw stored bytes, named "Conto 1", "Conto 2"...; the count claims two more than the records.
inline void scriviContiNonSicuri(const QString &dati, const std::vector<QByteArray> &codici) {
    QByteArray conti;
    for (size_t i = 0; i < codici.size(); ++i) {
        DatiConto c = conto(int(i + 1), QString(), QStringLiteral("Conto %1").arg(i + 1));
        c.Codice.byte.fill(' ');
        std::copy(codici[i].begin(), codici[i].end(), c.Codice.byte.begin());
        conti += codifica(c);
    }
    CartellaTemp::scrivi(dati + "Conti.con", conti);
    CartellaTemp::scrivi(dati + "RecConti.con", QByteArray("\x07\x00", 2));
}

// Today is fixed; the account "BANCA" is account 1 and, once aperto() runs, the open one.
struct ContoFixture {
    CartellaTemp d;
    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    OrologioFisso orologio{QDate(2024, 3, 15)};
    Modulo m{file, dialoghi, orologio};
    FinestreFinte finestre;
    int caricato = 0;  // the movement loaded for change, as the movement window keeps it
    QString codice = QStringLiteral("BANCA");

    ContoFixture() {
        m.PercorsoDati = d.percorso();
        m.FormatoImporti = QStringLiteral("##,###,##0.00");
        m.finestre = &finestre;
    }
    void causali(const std::vector<DatiCausale> &c) {
        d.scriviRecords("Causali.CAP", c);
        d.scriviConteggio("RecCausa.CAP", int16_t(c.size()));
        m.CaricaTabellaCausali();
    }
    void movimenti(const std::vector<Mov> &v, const QString &cod = {}) {
        std::vector<DatiMovimento> r;
        for (size_t i = 0; i < v.size(); ++i) r.push_back(movimento(int(i + 1), v[i]));
        const QString c = cod.isEmpty() ? codice : cod;
        d.scriviRecords(c + ".moc", r);
        d.scriviConteggio(c + ".mor", int16_t(r.size()));
    }
    void riporto(const char *data, int32_t importo, const QString &cod = {}) {
        DatiRiporto r;
        r.Data = QString::fromUtf8(data);
        r.Importo = importo;
        d.scriviRecords((cod.isEmpty() ? codice : cod) + ".rip", std::vector<DatiRiporto>{r});
    }
    void conti(const char *fido = "") {
        DatiConto c = conto(1, codice, QStringLiteral("Banca di prova"));
        c.Fido = QString::fromUtf8(fido);
        d.scriviRecords("Conti.con", std::vector<DatiConto>{c});
        d.scriviConteggio("RecConti.con", 1);
        m.CaricaTabellaConti();
    }
    // Opens the account as the selector does: position, code, load.
    void aperto() {
        m.PosConto = 1;
        m.RigaRiporto = 0;
        m.CodiceContoAttivo = codice;
        m.CaricaDatiConto();
    }
    DatiSaldo saldoSuFile() const {
        QByteArray b = d.leggiByte(codice + ".toc");
        b.resize(DatiSaldo::Lunghezza, '\0');
        return decodifica<DatiSaldo>(b.constData());
    }
    std::vector<DatiMovimento> movimentiSuFile() const { return d.leggiRecords<DatiMovimento>(codice + ".moc"); }
    int16_t conteggioSuFile(const QString &nome) const { return int16_t(conteggioDi(d.leggiByte(nome))); }
};

// Two totals side by side, each right-aligned in 13 columns with no blank of the layout between them:
// where the second fills its columns or runs past them it would touch the first, which always ends in
// a digit, and one blank keeps them apart; otherwise the columns stay as laid out.
inline QString dueTotali(const QString &primo, const QString &secondo) {
    const QString a = primo.rightJustified(13), b = secondo.rightJustified(13);
    return a + (b.startsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + b;
}

// Totals of two touching amount columns, the first and the second, and the line they make after its
// label: at the columns' width, one under and one over, as the rule above and as written out.
struct TotaliDueColonne {
    double primo, secondo;
    const char *totali;
};
inline constexpr TotaliDueColonne CasiTotaliDueColonne[] = {
    {99999999.99, 99999999.99, "99.999.999,99 99.999.999,99"},
    {9999999.99, 99999999.99, " 9.999.999,99 99.999.999,99"},
    {99999999.99, 9999999.99, "99.999.999,99 9.999.999,99"},
    {9999999.99, 9999999.99, " 9.999.999,99 9.999.999,99"},
    {100000000, 100000000, "100.000.000,00 100.000.000,00"},
    {100, 20, "       100,00        20,00"},
    {1017466.44, 13349313.32, " 1.017.466,44 13.349.313,32"},
    {12345682.71, 11001246.06, "12.345.682,71 11.001.246,06"},
    {1248923042.56, 1251646768.04, "1.248.923.042,56 1.251.646.768,04"},
    {1248923042.56, 99999999.99, "1.248.923.042,56 99.999.999,99"},
    {12, 1251646768.04, "        12,00 1.251.646.768,04"},
    {1248923042.56, 12, "1.248.923.042,56        12,00"},
};

}  // namespace corvalda::prova
