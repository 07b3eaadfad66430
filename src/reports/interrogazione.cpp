#include "reports/interrogazione.h"

#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/filerecord.h"
#include "reports/pagina.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace corvalda {

// --- Lines ---

QString RigheInterrogazione::riga(qsizetype i) const {
    const Voce &v = voci_[size_t(i)];
    QString r(v.lunghezza, Qt::Uninitialized);
    QChar *d = r.data();
    const auto *b = reinterpret_cast<const unsigned char *>(testo_.data()) + v.inizio;
    for (int k = 0; k < v.lunghezza; ++k) d[k] = daCp1252(b[k]);
    return r;
}

QStringList RigheInterrogazione::tutte() const {
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r << riga(i);
    return r;
}

void RigheInterrogazione::aggiungi(const char *byte, int lunghezza) {
    Voce v{{0, 0, 0}, uint32_t(testo_.size()), uint16_t(lunghezza), false};
    for (int i = 0; i < 24 && i < lunghezza; ++i) {
        const auto b = uchar(byte[i]);
        v.testa[i / 8] |= uint64_t(b) << (56 - 8 * (i % 8));
        v.alto = v.alto || b > 0x7F;
    }
    voci_.push_back(v);
    testo_.insert(testo_.end(), byte, byte + lunghezza);
}

void RigheInterrogazione::aggiungi(const QString &riga) {
    const QByteArray b = codificaCp1252(riga);
    aggiungi(b.constData(), int(b.size()));
}

void RigheInterrogazione::riserva(qsizetype righe, qsizetype byte) {
    voci_.reserve(size_t(righe));
    testo_.reserve(size_t(byte));
}

RigheInterrogazione RigheInterrogazione::daTesti(const QStringList &righe) {
    RigheInterrogazione r;
    for (const QString &t : righe) r.aggiungi(t);
    return r;
}

void RigheInterrogazione::ordina() {
    // The text order of the characters, not of their bytes: bytes 0x80-0x9F stand for characters
    // far above the others.
    static const auto codici = [] {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = daCp1252(uchar(i)).unicode();
        return t;
    }();
    const auto *base = reinterpret_cast<const unsigned char *>(testo_.data());
    std::sort(voci_.begin(), voci_.end(), [&](const Voce &a, const Voce &b) {
        int da = 0;
        if (!a.alto && !b.alto) {
            for (int k = 0; k < 3; ++k)
                if (a.testa[k] != b.testa[k]) return a.testa[k] < b.testa[k];
            da = 24;
        }
        const unsigned char *x = base + a.inizio, *y = base + b.inizio;
        const int n = std::min(a.lunghezza, b.lunghezza);
        for (int i = da; i < n; ++i)
            if (x[i] != y[i]) return codici[x[i]] < codici[y[i]];
        return a.lunghezza < b.lunghezza;
    });
}

bool RigaDiMovimento(const QString &riga) {
    for (const char *chiave : {"99996 ", "99997 ", "99998 ", "999999 "})
        if (riga.startsWith(QLatin1String(chiave))) return false;
    return !riga.isEmpty();
}

// --- The query ---

namespace {

const QString MascheraImporti = QStringLiteral("##,###,##0.00");

// A stored field as the program reads it (up to its first zero byte), blank-padded to `larghezza`.
void campoFisso(QByteArray &r, const char *byte, int campo, int larghezza) {
    int n = 0;
    while (n < campo && n < larghezza && byte[n] != '\0') ++n;
    r.append(byte, n);
    r.append(larghezza - n, ' ');
}

uint64_t chiaveCausale(const Testo<5> &c) {
    uint64_t k = 0;
    std::memcpy(&k, c.byte.data(), 5);
    return k;
}

// The first entry whose trimmed description equals the filter's text without its trailing blanks.
template <class T, class F>
QString trovaFiltro(const std::vector<T> &tab, int quanti, const QString &testo, F &&valore) {
    const QString cercato = SenzaBlanchiFinali(testo);
    for (int i = 1; i <= quanti && i < int(tab.size()); ++i)
        if (tab[size_t(i)].Descrizione.trim() == cercato) return valore(tab[size_t(i)]);
    return QString();
}

}  // namespace

EsitoInterrogazione CaricaMovimentiFiltrati(Modulo &m, const FiltriInterrogazione &f) {
    EsitoInterrogazione e;
    const int32_t dal = NumeroGiorno(QStringView(f.dal)), al = NumeroGiorno(QStringView(f.al));
    (void)m.CaricaTabellaConti();  // unreadable: the table in memory is walked

    const QString gruppo = trovaFiltro(m.TabGruppi, m.NumGruppi, f.gruppo, [](const DatiGruppo &g) { return g.Descrizione.trim(); });
    const QString categoria =
        trovaFiltro(m.TabCategorie, m.NumCategorie, f.categoria, [](const DatiCategoria &c) { return c.Descrizione.trim(); });
    const QString causale = trovaFiltro(m.TabCausali, m.NumCausali, f.causale, [](const DatiCausale &c) { return c.Codice.trim(); });
    const bool tuttiGruppi = SenzaBlanchiFinali(f.gruppo) == FiltroTutte;
    const bool tutteCategorie = SenzaBlanchiFinali(f.categoria) == FiltroTutte;
    const bool tutteCausali = SenzaBlanchiFinali(f.causale) == FiltroTutte;

    // The last causale with the movement's 5-character code gives the description.
    std::unordered_map<uint64_t, const DatiCausale *> causali;
    for (int i = 1; i <= m.NumCausali && i < int(m.TabCausali.size()); ++i)
        causali[chiaveCausale(m.TabCausali[size_t(i)].Codice)] = &m.TabCausali[size_t(i)];

    RigheInterrogazione &righe = e.righe;
    QByteArray riga;
    riga.reserve(128);
    char numero[16];
    {
        RipristinoContoAperto ripristino(m);
        const int conti = std::min<int>(m.NumConti, int(m.TabConti.size()) - 1);
        for (int i = 1; i <= conti; ++i) {
            const DatiConto &conto = m.TabConti[size_t(i)];
            if (!tuttiGruppi && conto.Gruppo.trim() != gruppo) continue;
            if (!tutteCategorie && conto.Categoria.trim() != categoria) continue;
            const QString codice = conto.Codice.trim();
            // A missing file reads as an empty account; one that cannot be read lists nothing.
            if (m.RendiCorrente(codice) != 0) continue;
            const QByteArray codiceByte = codificaCp1252(m.CodiceContoAttivo).left(15).leftJustified(15, ' ');
            if (righe.size() == 0) righe.riserva(qsizetype(m.NumConti) * m.NumMovimenti + 4, qsizetype(m.NumConti) * m.NumMovimenti * 111);
            for (int n = 1; n <= m.NumMovimenti; ++n) {
                const DatiMovimento &mv = m.TabMovimenti[size_t(n)];
                const int32_t g = NumeroGiornoRapido(mv.Data);
                if (g < dal || g > al) continue;
                if (!tutteCausali && mv.Causale.trim() != causale) continue;
                const double importo = std::isfinite(mv.Importo) ? mv.Importo : 0.0;
                const bool dare = mv.DareAvere.byte[0] == 'D';
                riga.clear();
                riga.append(numero, std::snprintf(numero, sizeof numero, "%d  ", int(g)));
                campoFisso(riga, mv.Data.byte.data(), 10, 10);
                const int cifre = std::snprintf(numero, sizeof numero, " %04d ", int(mv.Numero));
                riga.append(numero, cifre);
                // The amount right-aligned in 13 columns, never cut; digits, "." and "," only.
                const QString testo = FormattaImporto(importo, MascheraImporti);
                const int cifreImporto = int(testo.size());
                if (dare) riga.append(13, ' ');
                if (cifreImporto < 13) riga.append(13 - cifreImporto, ' ');
                for (int k = 0; k < cifreImporto; ++k) riga.append(char(testo.at(k).unicode()));
                if (!dare) riga.append(13, ' ');
                (dare ? e.totaleDare : e.totaleAvere) += importo;
                riga.append(' ');
                const auto c = causali.find(chiaveCausale(mv.Causale));
                if (c != causali.end())
                    campoFisso(riga, c->second->Descrizione.byte.data(), 25, 12);
                else
                    riga.append(12, ' ');
                riga.append('-');
                campoFisso(riga, mv.NumDocumento.byte.data(), 8, 8);
                campoFisso(riga, mv.Descrizione.byte.data(), 30, 23);
                riga.append(codiceByte);
                righe.aggiungi(riga.constData(), int(riga.size()));
                ++e.movimenti;
            }
        }
    }  // the open account is put back here

    const QString tredici(13, QLatin1Char(' '));
    const QString trattini(91, QLatin1Char('-'));
    righe.aggiungi(QStringLiteral("99996  ") + trattini);
    righe.aggiungi(QStringLiteral("99997   ") + QStringLiteral(" Totali        ") + CampoImporto(e.totaleAvere, MascheraImporti, 13) +
                   CampoImporto(e.totaleDare, MascheraImporti, 13));
    righe.aggiungi(QStringLiteral("99998  ") + trattini);
    const double saldo = e.totaleAvere - e.totaleDare;
    const QString parteSaldo = saldo > 0 ? CampoImporto(saldo, MascheraImporti, 12) + tredici
                                         : tredici + CampoImporto(std::abs(saldo), MascheraImporti, 12);
    righe.aggiungi(QStringLiteral("999999  ") + QStringLiteral(" Saldo         ") + QLatin1Char(' ') + parteSaldo +
                   QStringLiteral(" Nr. Movimenti: ") + QString::number(e.movimenti));
    righe.ordina();
    return e;
}

// --- Print ---

void IntestazioneMovimentiFiltrati(Stampante &s, const DatiStampaInterrogazione &d) {
    IntestazioneTitolo(s, QString(37, QLatin1Char(' ')) + QStringLiteral("Elenco Movimenti "));
    // The line's one-position lead item is a blank.
    s.riga(QStringLiteral(" Stampato il: ") + d.dataOdierna + QString(17, QLatin1Char(' ')) + QStringLiteral("Valuta: ") +
           QStringLiteral("Euro"));
    s.rigaVuota();
    s.carattere(QStringLiteral("Courier New"));
    s.dimensione(9.75);
    s.grassetto(true);
    const FiltriInterrogazione &f = d.filtri;
    s.riga(QStringLiteral("    dal ") + f.dal + QStringLiteral("   al ") + f.al + QStringLiteral("    Gruppi: ") +
           f.gruppo.trimmed() + QStringLiteral("   Categoria: ") + f.categoria.trimmed() + QStringLiteral("   Causali: ") +
           f.causale.trimmed());
    s.grassetto(false);
    // Each heading over its columns, counted from 1.
    QString intestazioni(93, QLatin1Char(' '));
    const std::pair<int, const char *> colonne[] = {{5, "Data"},      {12, "N.Mov."},  {20, "Mov. Avere"},
                                                    {34, "Mov. Dare"}, {44, "Causale"}, {57, "N.Mov."},
                                                    {66, "Descrizione Movimento"}, {89, "Conto"}};
    for (const auto &[colonna, testo] : colonne) {
        const QString t = QString::fromLatin1(testo);
        intestazioni.replace(colonna - 1, t.size(), t);
    }
    s.riga(Impaginazione::regola(96));
    s.riga(intestazioni);
    s.riga(Impaginazione::regola(96));
    s.rigaVuota();
}

void StampaMovimentiFiltrati(Stampante &s, const RigheInterrogazione &righe, const DatiStampaInterrogazione &d) {
    ValoriPagina v{56, false, 55, {}};
    v.trattiniSalto = 101;
    v.trattiniFine = 100;
    Impaginazione p(s, v, [&](Stampante &st) { IntestazioneMovimentiFiltrati(st, d); });
    p.inizio();
    for (qsizetype i = 0; i < righe.size(); ++i) p.riga(righe.riga(i).mid(7));
    p.fine();
}

// --- Detail ---

DettaglioMovimento LeggiDettaglioMovimento(Modulo &m, const QString &rigaScelta) {
    DettaglioMovimento d;
    const QString codice = rigaScelta.right(15).trimmed();
    // The number's digits from column 20: a number above 9999 takes a fifth column.
    int numero = 0;
    for (qsizetype i = 19; i < rigaScelta.size() && i < 24 && rigaScelta.at(i).isDigit(); ++i)
        numero = numero * 10 + rigaScelta.at(i).digitValue();
    d.conto = codice;
    for (int i = 1; i <= m.NumConti && i < int(m.TabConti.size()); ++i)
        if (m.TabConti[size_t(i)].Codice.trim() == codice) {
            d.descconto = m.TabConti[size_t(i)].Nome.trim();
            break;
        }
    if (!CodiceContoUsabile(codice)) return d;
    int16_t quanti = 0;
    if (leggiConteggio(m.file, m.fileConto(codice, Estensioni::Conteggio), quanti) != 0) return d;
    if (numero < 1 || numero > conteggioSicuro(quanti, Limiti::Movimenti)) return d;
    DatiMovimento mv;
    if (leggiRecord(m.file, m.fileConto(codice, Estensioni::Movimenti), numero, mv) != 0) return d;
    d.nrmov = QString::number(mv.Numero);
    d.datop = mv.Data.testo();
    d.nroper = mv.NumDocumento.testo();
    d.da = mv.DareAvere.testo();
    d.an = mv.Chiuso.testo();
    d.ccau = mv.Causale.testo();
    d.impo = FormattaImporto(std::isfinite(mv.Importo) ? mv.Importo : 0.0, QStringLiteral("#,###,###.00"));
    d.descr = mv.Descrizione.testo();
    const QString cau = mv.Causale.trim();
    for (int i = 1; i <= m.NumCausali && i < int(m.TabCausali.size()); ++i)
        if (m.TabCausali[size_t(i)].Codice.trim() == cau) {
            d.dcau = m.TabCausali[size_t(i)].Descrizione.testo();
            break;
        }
    return d;
}

}  // namespace corvalda
