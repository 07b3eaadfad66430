#include "archives/conti.h"

#include "archives/errorifile.h"
#include "archives/filerecord.h"

namespace corvalda {

QString MotivoCodiceContoNonValido(const QString &codice) {
    const QString c = codice.trimmed();
    for (const QChar ch : c) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return QStringLiteral("Il nr. di conto non può contenere caratteri di controllo.");
        if (QStringLiteral("/\\*?[]").contains(ch))
            return QStringLiteral("Il nr. di conto non può contenere i caratteri / \\ * ? [ ]");
    }
    if (c.contains(QLatin1String(".."))) return QStringLiteral("Il nr. di conto non può contenere \"..\"");
    return QString();
}

bool CodiceContoPresente(const Modulo &m, const QString &codice) {
    const QString memorizzato = Testo<10>(codice).trim();
    for (int i = 1; i <= m.NumConti; ++i)
        if (m.TabConti[i].Codice.trim() == memorizzato) return true;
    return false;
}

QStringList RigheConti(const Modulo &m) {
    QStringList r;
    r.reserve(m.NumConti);
    for (int i = 1; i <= m.NumConti; ++i) r << RigaElencoConti(m.TabConti[i]);
    return r;
}

int AggiungiConto(Modulo &m) {
    const int n = m.NumConti;
    if (n < 1 || n > Limiti::Conti) return ErroreFile::Interno;
    Transazione t = m.aggiornamento();
    scriviRecord(t, m.fileDati(NomiFile::Conti), n, m.TabConti[n]);
    scriviConteggio(t, m.fileDati(NomiFile::RecConti), int16_t(n));
    const int e = t.esegui();
    if (e) {
        m.NumConti = int16_t(n - 1);
        MostraErroreScrittura(m.dialoghi, e, QStringLiteral("il conto non è stato salvato."));
    }
    return e;
}

int SalvaContoModificato(Modulo &m, const DatiConto &campi, const QString &testoCategoria) {
    const int p = m.PosConto;
    if (p < 1 || p > m.NumConti) return ErroreFile::Interno;
    DatiConto c = m.TabConti[p];
    c.Numero = int16_t(p);
    c.Codice = campi.Codice;
    c.Categoria = testoCategoria.trimmed().right(25);
    c.Nome = campi.Nome;
    c.Indirizzo = campi.Indirizzo;
    c.Cap = campi.Cap;
    c.Localita = campi.Localita;
    c.Provincia = campi.Provincia;
    c.Fido = campi.Fido;
    for (int i = 1; i <= m.NumCategorie; ++i)
        if (m.TabCategorie[i].Descrizione.trim() == testoCategoria.trimmed()) c.Gruppo = m.TabCategorie[i].Gruppo.trim();
    Transazione t = m.aggiornamento();
    scriviRecord(t, m.fileDati(NomiFile::Conti), p, c);
    if (const int e = t.esegui()) {
        MostraErroreScrittura(m.dialoghi, e, QStringLiteral("il conto non è stato salvato."));
        return e;
    }
    m.TabConti[p] = c;
    return 0;
}

QStringList FileDelConto(Modulo &m, const QString &codice) {
    const QString prefisso = codice.trimmed().toLower() + QLatin1Char('.');
    QStringList nomi, trovati;
    m.file.elenca(m.PercorsoDati, nomi);
    for (const QString &n : nomi) {
        const QString minuscolo = n.toLower();
        // The code, a point, an extension: "AB" owns AB.moc, not ABC.moc nor AB.C.moc.
        if (minuscolo.startsWith(prefisso) && !minuscolo.mid(prefisso.size()).contains(QLatin1Char('.')) &&
            minuscolo.size() > prefisso.size())
            trovati << n;
    }
    return trovati;
}

int EliminaConto(Modulo &m) {
    const int p = m.PosConto;
    if (p < 1 || p > m.NumConti) return ErroreFile::Interno;
    const QString codice = m.TabConti[p].Codice.trim();
    // The record, the count and the account's own files go in one update.
    const QStringList suoi = codice.isEmpty() ? QStringList() : FileDelConto(m, codice);
    const int e = cancellaPerCompattazione(m.file, m.fileDati(NomiFile::Conti), m.fileDati(NomiFile::RecConti),
                                           m.TabConti, m.NumConti, p,
                                           [&](Transazione &t, const std::vector<DatiConto> &) {
                                               for (const QString &n : suoi) t.cancella(m.PercorsoDati + n);
                                           });
    if (e) {
        MostraErroreScrittura(m.dialoghi, e, QStringLiteral("il conto non è stato cancellato."));
        return e;
    }
    m.CaricaTabellaConti();
    return 0;
}

}  // namespace corvalda
