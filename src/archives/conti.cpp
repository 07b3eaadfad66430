/*
 * Checks account codes and finds accounts by them, builds the accounts list, appends and saves
 * account records, and deletes an account together with its files. A code is refused when it is
 * blank, holds control characters or characters that Windows-1252 cannot store, holds path
 * characters or "..", or, for a new account, is the reserved "Bak". Lookups trim the code and
 * usually ignore letter case, because codes that differ only in case name the same files.
 * MassimoFileDelProgramma tells which file names belong to the program and their largest size.
 * EliminaConto recovers the journal, decides whether the files are shared, lists them, and then
 * removes record, count and files in one transaction before reloading the table.
 */
#include "archives/conti.h"

#include "archives/errorifile.h"
#include "archives/filerecord.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace corvalda {

namespace {

// C0 controls below 0x20, DEL, and the C1 range 0x80 to 0x9F.
bool controllo(char16_t u) { return u < 0x20 || (u >= 0x7F && u < 0xA0); }

// A stored code as read (up to a zero byte), blanks trimmed, without building a string:
// a walk looks an account up for every account of the table.
struct CodiceLetto {
    std::array<QChar, Testo<10>::Larghezza> c;
    int n = 0;
    // Reads up to the first zero byte or the field's width, mapping each byte through daCp1252.
    explicit CodiceLetto(const Testo<10> &t) {
        while (n < Testo<10>::Larghezza && t.byte[n] != '\0') c[n] = daCp1252(uchar(t.byte[n])), ++n;
    }
    QStringView vista() const { return QStringView(c.data(), n).trimmed(); }
};

}  // namespace

// Emptiness is judged on the trimmed code, but the character checks run over the whole input,
// blanks included. An empty result means the code is accepted.
QString MotivoCodiceContoNonValido(const QString &codice) {
    const QString c = codice.trimmed();
    if (c.isEmpty()) return QStringLiteral("Il nr. di conto non può essere vuoto.");
    for (const QChar ch : codice) {
        if (controllo(ch.unicode()))
            return QStringLiteral("Il nr. di conto non può contenere caratteri di controllo.");
        // The files hold Windows-1252: anything else would be stored as another character.
        if (daCp1252(uchar(aCp1252(ch))) != ch)
            return ch.isPrint() && !ch.isSurrogate()
                       ? QStringLiteral("Il nr. di conto non può contenere il carattere \"%1\".").arg(ch)
                       : QStringLiteral("Il nr. di conto contiene un carattere non ammesso.");
        if (QStringLiteral("/\\*?[]").contains(ch))
            return QStringLiteral("Il nr. di conto non può contenere i caratteri / \\ * ? [ ]");
    }
    if (c.contains(QLatin1String(".."))) return QStringLiteral("Il nr. di conto non può contenere \"..\"");
    return QString();
}

QString MotivoCodiceContoNonValido(const Testo<10> &codice) {
    // Trailing zero and blank bytes are dropped before decoding: "AB" followed by eight zero bytes
    // becomes "AB".
    int n = Testo<10>::Larghezza;
    while (n > 0 && (codice.byte[n - 1] == '\0' || codice.byte[n - 1] == ' ')) --n;
    return MotivoCodiceContoNonValido(decodificaCp1252(QByteArray(codice.byte.data(), n)));
}

QString MotivoCodiceContoNuovoNonValido(const QString &codice) {
    const QString motivo = MotivoCodiceContoNonValido(codice);
    if (!motivo.isEmpty()) return motivo;
    // As it would be stored and name its files: cut to its width, blanks trimmed, any letter case.
    const QString memorizzato = Testo<10>(codice).trim();
    if (memorizzato.compare(QLatin1String("Bak"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Il nr. di conto \"%1\" è riservato: i suoi file avrebbero gli stessi nomi delle copie "
                              "della chiusura periodica. Scegliere un altro nr. di conto.")
            .arg(memorizzato);
    return QString();
}

int ContoConCodice(const Modulo &m, const QString &codice, Qt::CaseSensitivity cs, int da) {
    const QString cercato = codice.trimmed();
    // The smaller of the module's count and the last index the vector holds.
    const int n = std::min<int>(m.NumConti(), int(m.TabConti.size()) - 1);
    // `da` lets a caller continue after a match; any value below 1 starts at 1.
    for (int i = std::max(da, 1); i <= n; ++i)
        if (CodiceLetto(m.TabConti[i].Codice).vista().compare(cercato, cs) == 0) return i;
    return 0;
}

bool CodiceContoPresente(const Modulo &m, const QString &codice, int escluso) {
    const QString memorizzato = Testo<10>(codice).trim();
    // Walks every case-insensitive match in turn: with escluso 4 and matches at 4 and 9 the result
    // is true; with a match only at 4 it is false.
    for (int i = ContoConCodice(m, memorizzato, Qt::CaseInsensitive); i;
         i = ContoConCodice(m, memorizzato, Qt::CaseInsensitive, i + 1))
        if (i != escluso) return true;
    return false;
}

// Groups of valid codes that are equal when case is ignored, in order of first appearance: "ab",
// "cd", "AB" give [["ab", "AB"]].
QList<QStringList> CodiciContoCondivisi(const Modulo &m) {
    QList<QStringList> gruppi;
    QHash<QString, qsizetype> perMinuscolo;  // as the file layer compares names
    const int n = std::min<int>(m.NumConti(), int(m.TabConti.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const Testo<10> &codice = m.TabConti[i].Codice;
        if (!MotivoCodiceContoNonValido(codice).isEmpty()) continue;
        const QString c = codice.trim();
        const auto it = perMinuscolo.constFind(c.toLower());
        if (it == perMinuscolo.constEnd()) {
            perMinuscolo.insert(c.toLower(), gruppi.size());
            gruppi.append(QStringList{c});
        } else {
            gruppi[*it] << c;
        }
    }
    // Codes that no other account shares are dropped.
    gruppi.removeIf([](const QStringList &g) { return g.size() < 2; });
    return gruppi;
}

QStringList RigheConti(const Modulo &m) {
    QStringList r;
    r.reserve(m.NumConti());
    for (int i = 1; i <= m.NumConti(); ++i) r << RigaElencoConti(m.TabConti[i]);
    return r;
}

int AggiungiConto(Modulo &m, const DatiConto &conto) {
    // A full table returns Interno without a box. Write errors below are shown in a box. Zero
    // means success.
    if (m.NumConti() >= Limiti::Conti) return ErroreFile::Interno;
    const int e = m.TabConti.aggiungi(m.file, m.PercorsoDati, conto);
    if (e) MostraErroreScrittura(m, e, QStringLiteral("il conto non è stato salvato."));
    return e;
}

int SalvaContoModificato(Modulo &m, int p, const DatiConto &campi, const QString &testoCategoria) {
    if (p < 1 || p > m.NumConti()) return ErroreFile::Interno;
    // Starts from the stored record, so any field not copied below keeps its stored value.
    DatiConto c = m.TabConti[p];
    c.Numero = int16_t(p);
    c.Codice = campi.Codice;
    // Trimmed and cut to the last 25 characters.
    c.Categoria = testoCategoria.trimmed().right(25);
    c.Nome = campi.Nome;
    c.Indirizzo = campi.Indirizzo;
    c.Cap = campi.Cap;
    c.Localita = campi.Localita;
    c.Provincia = campi.Provincia;
    c.Fido = campi.Fido;
    for (int i = 1; i <= m.NumCategorie(); ++i)
        if (m.TabCategorie[i].Descrizione.trim() == testoCategoria.trimmed()) c.Gruppo = m.TabCategorie[i].Gruppo.trim();
    if (const int e = m.TabConti.salva(m.file, m.PercorsoDati, p, c)) {
        MostraErroreScrittura(m, e, QStringLiteral("il conto non è stato salvato."));
        return e;
    }
    return 0;
}

qint64 MassimoFileDelProgramma(const QString &nome) {
    struct Tabella {
        const QString &nome;
        qint64 massimo;
    };
    static const Tabella tabelle[] = {
        {NomiFile::Conti, qint64(Limiti::Conti) * DatiConto::Lunghezza},
        {NomiFile::Causali, qint64(Limiti::Causali) * DatiCausale::Lunghezza},
        {NomiFile::Gruppi, qint64(Limiti::Gruppi) * DatiGruppo::Lunghezza},
        {NomiFile::Categorie, qint64(Limiti::Categorie) * DatiCategoria::Lunghezza},
        {NomiFile::RecConti, MassimoFileDiUnRecord},
        {NomiFile::RecCausali, MassimoFileDiUnRecord},
        {NomiFile::RecGruppi, MassimoFileDiUnRecord},
        {NomiFile::RecCategorie, MassimoFileDiUnRecord},
        {NomiFile::Registrazioni, MassimoFileDiUnRecord}};
    // The fixed table files must match their whole name, in any letter case.
    for (const Tabella &t : tabelle)
        if (nome.compare(t.nome, Qt::CaseInsensitive) == 0) return t.massimo;
    static const QString suoi[] = {Estensioni::Movimenti, Estensioni::Conteggio, Estensioni::Riporto,
                                   Estensioni::Saldo, Estensioni::Chiusure};
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    // No dot, or a dot at the start such as ".moc", leaves no code before it, so the name is not
    // the program's.
    if (punto <= 0) return -1;
    const QStringView estensione = QStringView(nome).mid(punto);
    if (std::none_of(std::begin(suoi), std::end(suoi),
                     [&](const QString &e) { return estensione.compare(e, Qt::CaseInsensitive) == 0; }))
        return -1;
    // A code as an account stores it: at most its field's width.
    const QString codice = nome.left(punto);
    // In "C00001.moc" the code is "C00001", six characters. A code longer than the field could not
    // be stored by any account.
    if (codice.size() > Testo<10>::Larghezza || !CodiceContoUsabile(codice)) return -1;
    // Only the movement file can grow to the movement limit. Every other account file holds a
    // single record at most.
    return estensione.compare(Estensioni::Movimenti, Qt::CaseInsensitive) == 0
               ? qint64(Limiti::Movimenti) * DatiMovimento::Lunghezza
               : MassimoFileDiUnRecord;
}

bool NomeDiFileDelProgramma(const QString &nome) { return MassimoFileDelProgramma(nome) >= 0; }

void CancellaFileDelConto(Transazione &t, const QString &cartella, const QStringList &nomi) {
    QSet<QString> visti;
    // Each name the program recognises gets one deletion step per lowercase spelling: of "AB.moc"
    // and "ab.MOC" only the first is queued.
    for (const QString &n : nomi) {
        if (!NomeDiFileDelProgramma(n))
            t.cancellaDopo(cartella + n);
        else if (!visti.contains(n.toLower()))  // one step removes every spelling
            t.cancella(cartella + n), visti.insert(n.toLower());
    }
}

int FileDelConto(Modulo &m, const QString &codice, QStringList &trovati) {
    trovati.clear();
    // Zero with an empty list: nothing to delete and no error.
    if (!CodiceContoUsabile(codice)) return 0;  // such a code names no file of its own
    const QString prefisso = codice.trimmed().toLower() + QLatin1Char('.');
    QStringList nomi;
    // An error from listing the folder is returned unchanged, and trovati stays empty.
    if (const int e = m.file.elenca(m.PercorsoDati, nomi)) return e;
    for (const QString &n : nomi) {
        const QString minuscolo = n.toLower();
        // The code, a point, an extension: "AB" owns AB.moc, not ABC.moc nor AB.C.moc.
        if (minuscolo.startsWith(prefisso) && !minuscolo.mid(prefisso.size()).contains(QLatin1Char('.')) &&
            minuscolo.size() > prefisso.size())
            trovati << n;
    }
    return 0;
}

int EliminaConto(Modulo &m, int p) {
    if (p < 1 || p > m.NumConti()) return ErroreFile::Interno;
    const QString codice = m.TabConti[p].Codice.trim();
    // The account's files are listed below: a half-done update is put back first.
    if (const int e = m.RecuperaGiornaleDati()) {
        MostraErroreScrittura(m, e, QStringLiteral("il conto non è stato cancellato."));
        return e;
    }
    // The record, the count and the account's own files go in one update. Files that another
    // account's code also names (it differs only in letter case) stay: they are that account's too.
    QStringList suoi;
    const int primo = ContoConCodice(m, codice, Qt::CaseInsensitive);
    // When the first match is p itself, the search goes on past p. For p = 3 with matching codes
    // at 3 and 7, the account at 7 is found, so suoi stays empty and only the record is deleted.
    const bool condivisi = (primo != p ? primo : ContoConCodice(m, codice, Qt::CaseInsensitive, p + 1)) != 0;
    if (!condivisi) {
        if (const int e = FileDelConto(m, codice, suoi)) {
            MostraErroreScrittura(m, e, QStringLiteral("il conto non è stato cancellato."));
            return e;
        }
    }
    // The file deletions join the same transaction as the record, so either all of them happen or
    // none do. The vector argument is not used.
    const int e = m.TabConti.cancella(m.file, m.PercorsoDati, p, [&](Transazione &t, const std::vector<DatiConto> &) {
        CancellaFileDelConto(t, m.PercorsoDati, suoi);
    });
    if (e) {
        MostraErroreScrittura(m, e, QStringLiteral("il conto non è stato cancellato."));
        return e;
    }
    // Reloaded only after a successful commit, so the table matches the rewritten file.
    m.CaricaTabellaConti();
    return 0;
}

}  // namespace corvalda
