// Ledger lists: the whole ledger in whole units or with two decimals, and the list of a period and causale.
#include "archives/elenco.h"

#include "archives/causali.h"

#include "archives/dateimporti.h"
#include "archives/filerecord.h"
#include "archives/righe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace corvalda {

namespace {

const QString Trattini = QString(91, QLatin1Char('-'));

struct Formati {
    QString movimento, riporto, totali, saldo;
    QString etichettaTotali, etichettaFuoriLista, etichettaSaldo;
    bool saldoPositivoInAvere;
};

Formati formati(VarianteElenco v, const QString &formatoImporti) {
    switch (v) {
    case VarianteElenco::Interi:
        return {QStringLiteral("###,###,###,##0"), formatoImporti, formatoImporti, QStringLiteral("###,###,###,##0"),
                QStringLiteral(" Totali     "), QStringLiteral("Fuori lista  "), QStringLiteral("    Saldo      "),
                false};
    case VarianteElenco::Decimali:
        return {QStringLiteral("###,###,##0.00"), QStringLiteral("###,###,###.00"), QStringLiteral("###,###,##0.00"),
                QStringLiteral("###,###,##0.00"), QStringLiteral(" Totali      "), QStringLiteral("Fuori lista   "),
                QStringLiteral("    Saldo       "), true};
    default:
        return {QStringLiteral("###,###,##0.00"), QStringLiteral("###,###,###.00"), QStringLiteral("###,###,##0.00"),
                QStringLiteral("###,###,##0.00"), QStringLiteral("  Totali     "), QStringLiteral("   Fuori lista"),
                QStringLiteral("     Saldo      "), true};
    }
}

// Bytes that QString::trimmed() takes for blanks, as their Windows-1252 characters.
bool spazioBianco(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0; }

// A stored field's length as the program reads it: up to its first zero byte.
int lunghezzaCampo(const char *b, int n) {
    const void *zero = std::memchr(b, '\0', size_t(n));
    return zero ? int(static_cast<const char *>(zero) - b) : n;
}

char *blanchi(char *p, int quanti) {
    if (quanti <= 0) return p;
    std::memset(p, ' ', size_t(quanti));
    return p + quanti;
}

// The field as text, padded with blanks to `larghezza` (leftJustified: never cut).
char *campoLargo(char *p, const char *b, int n, int larghezza) {
    const int k = lunghezzaCampo(b, n);
    std::memcpy(p, b, size_t(k));
    return blanchi(p + k, larghezza - k);
}

// The field's text trimmed() of blanks either side.
char *campoSenzaSpazi(char *p, const char *b, int n) {
    int fine = lunghezzaCampo(b, n), inizio = 0;
    while (inizio < fine && spazioBianco(uchar(b[inizio]))) ++inizio;
    while (fine > inizio && spazioBianco(uchar(b[fine - 1]))) --fine;
    std::memcpy(p, b + inizio, size_t(fine - inizio));
    return p + (fine - inizio);
}

// Sort key, two blanks, date, a blank and the number zero-filled to four places: 23 bytes when the
// key has six digits, the date its "dd/mm/yyyy" form and the number four digits.
constexpr int Coperti = 23;
// The longest line: the fixed columns and an amount of every digit a double can have.
constexpr int RigaMassima = 128 + MascheraImporto::Massimo;

// A movement line up to its number, as InizioRigaMovimento makes it. `chiave` gets the integer
// that orders these bytes when they have the common form, else RigheElenco::SenzaChiave.
char *scriviInizio(char *p, const DatiMovimento &mv, uint64_t &chiave) {
    const int chiaveGiorno = 1000000 - NumeroGiornoRapido(mv.Data);
    p = std::to_chars(p, p + 16, chiaveGiorno).ptr;
    p = blanchi(p, 2);
    p = campoLargo(p, mv.Data.byte.data(), 10, 10);
    *p++ = ' ';
    const int numero = mv.Numero;
    if (numero >= 0) {
        char cifre[8];
        const int quante = int(std::to_chars(cifre, cifre + sizeof cifre, numero).ptr - cifre);
        p = std::fill_n(p, std::max(4 - quante, 0), '0');
        std::memcpy(p, cifre, size_t(quante));
        p += quante;
    } else {
        // Never written by the program: the text's own rule places the sign and the zeros.
        for (const QChar c : QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'))) *p++ = char(c.unicode());
    }
    int g, me, a;
    chiave = chiaveGiorno >= 100000 && chiaveGiorno <= 999999 && numero <= 9999 && numero >= 0 &&
                     PartiDataFissa(mv.Data, g, me, a)
                 // Six digits, then "dd", "mm", "yyyy" and four digits: fixed widths, so comparing
                 // the numbers in turn compares the bytes.
                 ? uint64_t(chiaveGiorno) << 42 | uint64_t(g) << 35 | uint64_t(me) << 28 | uint64_t(a) << 14 |
                       uint64_t(numero)
                 : RigheElenco::SenzaChiave;
    return p;
}

uint64_t codiceCausale(const Testo<5> &c) {
    uint64_t k = 0;
    std::memcpy(&k, c.byte.data(), 5);
    return k;
}

// What a movement's causale code gives its line, worked out once per code and list.
struct VoceCausale {
    uint64_t codice = 0;
    char descrizione[18];
    int lunghezza = -1;  // -1: a free place of the table
    bool dentro = true;  // passes the causale filter
};

// The codes an account uses are few: a small open table, found by their five bytes.
class TabellaCausali {
public:
    template <class F>
    const VoceCausale &voce(const Testo<5> &c, F &&calcola) {
        const uint64_t k = codiceCausale(c);
        size_t h = size_t((k * 0x9E3779B97F4A7C15ULL) >> 32) & (posti_.size() - 1);
        while (posti_[h].lunghezza >= 0 && posti_[h].codice != k) h = (h + 1) & (posti_.size() - 1);
        VoceCausale &v = posti_[h];
        if (v.lunghezza < 0) {
            if (++usati_ * 2 > posti_.size()) return cresci(c, calcola);
            v.codice = k;
            calcola(c, v);
        }
        return v;
    }

private:
    template <class F>
    const VoceCausale &cresci(const Testo<5> &c, F &&calcola) {
        std::vector<VoceCausale> vecchi(posti_.size() * 2);
        vecchi.swap(posti_);
        usati_ = 0;
        for (const VoceCausale &v : vecchi)
            if (v.lunghezza >= 0) {
                size_t h = size_t((v.codice * 0x9E3779B97F4A7C15ULL) >> 32) & (posti_.size() - 1);
                while (posti_[h].lunghezza >= 0) h = (h + 1) & (posti_.size() - 1);
                posti_[h] = v;
                ++usati_;
            }
        return voce(c, calcola);
    }
    std::vector<VoceCausale> posti_ = std::vector<VoceCausale>(256);
    size_t usati_ = 0;
};

}  // namespace

QString &AccodaADestra(QString &riga, const QString &valore, int larghezza) {
    const bool riempie = valore.size() >= larghezza && !valore.startsWith(QLatin1Char(' '));
    if (riempie && !riga.isEmpty() && !riga.endsWith(QLatin1Char(' '))) riga += QLatin1Char(' ');
    riga += valore.rightJustified(larghezza, QLatin1Char(' '));
    return riga;
}

QString &AccodaImporto(QString &riga, double valore, const QString &maschera, int larghezza) {
    return AccodaADestra(riga, FormattaImporto(valore, maschera), larghezza);
}

bool HaRiporto(const DatiRiporto &r) { return ValoreNumerico(r.Data.testo()) != 0; }

QString InizioRigaMovimento(const DatiMovimento &mv) {
    return QString::number(1000000 - NumeroGiornoRapido(mv.Data)) + QStringLiteral("  ") +
           mv.Data.testo().leftJustified(10, QLatin1Char(' ')) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(int(mv.Numero), 4, 10, QLatin1Char('0'));
}

QString PrimoInizioRiga(const std::vector<DatiMovimento> &tab, int n) {
    char primo[64], questo[64];
    int lunghezzaPrimo = 0;
    uint64_t chiavePrima = 0;
    for (int i = 1; i <= n; ++i) {
        uint64_t chiave;
        const int lunghezza = int(scriviInizio(questo, tab[size_t(i)], chiave) - questo);
        const bool prima = i == 1 ? true
                           : chiave != RigheElenco::SenzaChiave && chiavePrima != RigheElenco::SenzaChiave
                               ? chiave < chiavePrima
                               : ConfrontaRighe(QByteArrayView(questo, lunghezza), QByteArrayView(primo, lunghezzaPrimo)) < 0;
        if (!prima) continue;
        std::memcpy(primo, questo, size_t(lunghezza));
        lunghezzaPrimo = lunghezza;
        chiavePrima = chiave;
    }
    QString r(lunghezzaPrimo, Qt::Uninitialized);
    for (int k = 0; k < lunghezzaPrimo; ++k) r[k] = daCp1252(uchar(primo[k]));
    return r;
}

namespace {

// The code of the causale the filter names by its description; empty when none has it.
QString codiceDellaDescrizione(const Modulo &m, const QString &causale) {
    for (int i = 1; i <= m.NumCausali(); ++i)
        if (m.TabCausali[i].Descrizione.trim() == causale) return m.TabCausali[i].Codice.trim();
    return {};
}

// The carry-over line that heads the list, when the account has a carry-over.
void aggiungiRiporto(ElencoMovimenti &e, const DatiRiporto &rip, const Formati &f) {
    if (!HaRiporto(rip)) return;
    const QString tredici(13, QLatin1Char(' '));
    e.riporto = true;
    const double assoluto = std::abs(double(rip.Importo));
    QString riga = QStringLiteral("00001   ") + rip.Data.testo().leftJustified(10, QLatin1Char(' ')) +
                   QStringLiteral("     ");
    if (rip.Importo >= 0) {
        AccodaImporto(riga, assoluto, f.riporto, 13) += tredici;
    } else {
        riga += tredici;
        AccodaImporto(riga, assoluto, f.riporto, 13);
    }
    riga += QStringLiteral(" Riporto Chiusura precedente");
    e.righe.aggiungi(riga);
    (rip.Importo >= 0 ? e.totaleDare : e.totaleAvere) += assoluto;
}

// The closing lines: totals, the amount left out of the list, the balance.
void aggiungiTotali(ElencoMovimenti &e, const Formati &f) {
    const QString tredici(13, QLatin1Char(' '));
    RigheElenco &r = e.righe;
    e.saldo = e.fuoriLista + e.totaleAvere - e.totaleDare;
    r.aggiungi(QStringLiteral("99996  ") + Trattini);
    QString totali = QStringLiteral("99997") + QString(6, QLatin1Char(' ')) + f.etichettaTotali;
    AccodaImporto(totali, e.totaleDare, f.totali, 13);
    AccodaImporto(totali, e.totaleAvere, f.totali, 13);
    r.aggiungi(totali);
    r.aggiungi(QStringLiteral("99998  ") + Trattini);
    // Above zero on the Avere side, else its absolute value on the Dare side.
    QString fuori = QStringLiteral("99999") + QString(5, QLatin1Char(' ')) + f.etichettaFuoriLista + QLatin1Char(' ');
    if (e.fuoriLista > 0) fuori += tredici;
    r.aggiungi(AccodaImporto(fuori, std::abs(e.fuoriLista), f.saldo, 12));
    r.aggiungi(QStringLiteral("999991 ") + Trattini);
    const bool saldoInAvere = f.saldoPositivoInAvere ? e.saldo > 0 : !(e.saldo > 0);
    QString saldo = QStringLiteral("999999  ") + f.etichettaSaldo + QLatin1Char(' ');
    if (saldoInAvere) saldo += tredici;
    AccodaImporto(saldo, std::abs(e.saldo), f.saldo, 12);
    r.aggiungi(saldo + QStringLiteral(" Nr. Movimenti: ") + QString::number(e.movimentiElencati));
}

}  // namespace

ElencoMovimenti CostruisciElenco(const Modulo &m, VarianteElenco variante, const FiltroElenco &filtro) {
    const Formati f = formati(variante, m.FormatoImporti);
    ElencoMovimenti e;
    RigheElenco &r = e.righe;
    const int n = std::max<int>(m.NumMovimenti, 0);
    r.riserva(n + 7, qsizetype(n) * 120 + 1024);

    const QString causale = SenzaBlanchiFinali(filtro.causale);
    const bool tutte = causale == QLatin1String(" TUTTE");
    const QString codice = variante == VarianteElenco::Periodo && !tutte ? codiceDellaDescrizione(m, causale) : QString();
    aggiungiRiporto(e, m.TabRiporti[1], f);

    // Each causale code's description and filter answer, decoded once for the whole list.
    TabellaCausali causali;
    const auto calcola = [&](const Testo<5> &c, VoceCausale &v) {
        v.lunghezza = 0;
        if (const int i = PosizioneCausale(m, c)) {
            const QByteArray d = codificaCp1252(m.TabCausali[i].Descrizione.testo().trimmed().left(18));
            v.lunghezza = int(d.size());
            std::memcpy(v.descrizione, d.constData(), size_t(d.size()));
        }
        v.dentro = tutte || c.trim() == codice;
    };

    const MascheraImporto maschera(f.movimento);
    const qsizetype primaMovimento = r.size();
    std::vector<uint64_t> chiavi;
    chiavi.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        const DatiMovimento &mv = m.TabMovimenti[i];
        const bool avere = mv.DareAvere.byte[0] == 'A';
        // The reading puts 0 for an amount that is no number; a table filled another way gets the same.
        const double importo = std::isfinite(mv.Importo) ? mv.Importo : 0.0;
        const VoceCausale &c = causali.voce(mv.Causale, calcola);
        if (variante == VarianteElenco::Periodo) {
            const int32_t g = NumeroGiornoRapido(mv.Data);
            const bool dentro = g >= filtro.dal && g <= filtro.al && c.dentro;
            if (!dentro) {
                e.fuoriLista += avere ? importo : -importo;
                continue;
            }
        }
        char *const inizio = r.spazio(RigaMassima);
        uint64_t chiave;
        char *p = scriviInizio(inizio, mv, chiave);
        chiavi.push_back(chiave);
        // The amount right-aligned in 13 columns, never cut, on its side. A blank always stands before
        // it, so AccodaADestra's rule has nothing to add here.
        char cifre[MascheraImporto::Massimo];
        const int quante = maschera.scrivi(importo, cifre);
        p = blanchi(p, avere ? 14 : 1);
        p = blanchi(p, 13 - quante);
        std::memcpy(p, cifre, size_t(quante));
        p += quante;
        if (avere)
            e.totaleAvere += importo;
        else {
            p = blanchi(p, 13);
            e.totaleDare += importo;
        }
        *p++ = ' ';
        std::memcpy(p, c.descrizione, size_t(c.lunghezza));
        p += c.lunghezza;
        *p++ = '-';
        p = campoSenzaSpazi(p, mv.NumDocumento.byte.data(), 8);
        *p++ = '-';
        p = campoLargo(p, mv.Descrizione.byte.data(), 30, 30);
        // The line carries its movement's place: choosing it never reads the number back from the text.
        r.aggiungiScritta(int(p - inizio), uint32_t(i));
        ++e.movimentiElencati;
    }
    // The list box keeps its lines sorted: newest movements first, same day by number.
    r.ordina(primaMovimento, r.size(), chiavi, Coperti);

    aggiungiTotali(e, f);
    return e;
}

namespace {

void rileggiMovimenti(Modulo &m, Rilettura r) {
    // Movements a failed read left in memory are no account's: they are tried again.
    if (r == Rilettura::NonServe && !m.MovimentiNonLetti) return;
    // The count in memory decides; the count file is not read again.
    (void)m.LeggiTabellaMovimenti(Estensioni::MovimentiMaiuscolo, m.NumMovimenti);  // unreadable: the table stays
}

void costruisciIntero(Modulo &m, VarianteElenco variante, Rilettura rilettura) {
    VistaMovimenti *v = m.finestre ? &m.finestre->movimenti() : nullptr;
    m.CaricaTabellaCausali();
    if (v) {
        QStringList filtro{QStringLiteral(" TUTTE")};
        for (int i = 1; i <= m.NumCausali(); ++i) filtro << m.TabCausali[i].Descrizione.testo().leftJustified(25);
        std::sort(filtro.begin(), filtro.end(), PrimaRiga);
        v->impostaFiltroCausali(filtro);
        v->impostaImporto(QString());
        v->impostaNumeroOperazione(QString::number(m.NumMovimenti + 1));
    }
    rileggiMovimenti(m, rilettura);
    const ElencoMovimenti e = CostruisciElenco(m, variante);
    if (e.riporto) m.RigaRiporto = 1;
    if (v) v->impostaElenco(e.righe);
    if (variante == VarianteElenco::Decimali && m.finestre) {
        VistaPrincipale &p = m.finestre->principale();
        const QString formato = QStringLiteral("###,###,##0.00");
        p.impostaSaldo(1, FormattaImporto(m.SaldoConto.SaldoAdOggi, formato));
        p.impostaSaldo(4, FormattaImporto(m.SaldoConto.SaldoTotale, formato));
        p.impostaSaldo(5, FormattaImporto(m.FidoContoAperto() + m.SaldoConto.SaldoAdOggi, formato));
    }
    const int primo = e.riporto ? 1 : 0;
    const int ultimo = int(e.righe.size()) - 7;
    if (v) {
        if (e.movimentiElencati > 0)
            v->impostaPeriodo(e.righe.riga(ultimo).mid(8, 10), e.righe.riga(primo).mid(8, 10));
        else {
            const QString oggi = m.orologio.oggi().toString(QStringLiteral("dd/MM/yyyy"));
            v->impostaPeriodo(oggi, oggi);
        }
    }
    m.DataInizioElenco = (e.riporto || e.movimentiElencati > 0) ? e.righe.riga(0).mid(8, 10) : QString(10, QLatin1Char(' '));
    if (m.finestre) m.finestre->principale().impostaUltimaData(m.DataUltimoMovimento.testo());
    if (v) v->fuocoDataOperazione();
}

}  // namespace

void Modulo::ElencoMovimentiInteri(Rilettura r) { costruisciIntero(*this, VarianteElenco::Interi, r); }
void Modulo::ElencoMovimentiDecimali(Rilettura r) { costruisciIntero(*this, VarianteElenco::Decimali, r); }

void Modulo::ElencoMovimentiPeriodo() {
    VistaMovimenti *v = finestre ? &finestre->movimenti() : nullptr;
    FiltroElenco filtro;
    if (v) {
        filtro.dal = NumeroGiorno(v->dal());
        filtro.al = NumeroGiorno(v->al());
        filtro.causale = v->testoFiltroCausali();
        v->impostaFormatoImporto(QStringLiteral("##,###,###.00"));
    }
    rileggiMovimenti(*this, Rilettura::Sempre);
    const ElencoMovimenti e = CostruisciElenco(*this, VarianteElenco::Periodo, filtro);
    if (e.riporto) RigaRiporto = 1;
    if (v) v->impostaElenco(e.righe);
    if (finestre) {
        VistaPrincipale &p = finestre->principale();
        const QString formato = QStringLiteral("###,###,##0.00");
        const double fido = FidoContoAperto();
        p.impostaSaldo(1, FormattaImporto(e.saldo, formato));
        p.impostaSaldo(4, FormattaImporto(SaldoConto.SaldoTotale, formato));
        p.impostaSaldo(5, FormattaImporto(fido + SaldoConto.SaldoAdOggi, formato));
        p.impostaSaldo(2, FormattaImporto(fido, QStringLiteral("###,###,###0.00")));
    }
}

}  // namespace corvalda
