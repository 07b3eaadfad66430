#include "maintenance/copie.h"

#include "archives/conti.h"
#include "archives/record.h"
#include "maintenance/dopoerrore.h"
#include "platform/core/blocco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace corvalda {

namespace {

using Dopo = DopoErrore;
Dopo dopoErrore(Modulo &m, int numero, const QString &dove = {}) { return ChiediDopoErrore(m, numero, dove); }

// Where a copy's error happened, under the error's own words.
QString doveFile(const QString &percorso) {
    return QStringLiteral("File: \"%1\"").arg(QDir::toNativeSeparators(percorso));
}
QString doveConto(const QString &codice, const QString &cartella) {
    const QString nome = QDir::toNativeSeparators(senzaSeparatoreFinale(cartella));
    return QStringLiteral("Conto %1, cartella \"%2\"").arg(codice, nome);
}

// The refusal of an update of `cartella` by its journal, with its reason; empty for any other error.
QString rifiutoGiornale(Modulo &m, int numero, const QString &cartella) {
    return m.TestoRifiutoGiornale(numero, cartella,
                                  cartella == m.PercorsoDati ? TestoGiornaleNonRimesso : TestoGiornaleCopieNonRimesso);
}

QString percorsoPulito(const QString &p) {
    const QFileInfo fi(p);
    const QString canonico = fi.canonicalFilePath();
    return canonico.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonico;
}

// The largest an account's file can be as the program writes it, so that a larger one (a
// sparse or planted file of gigabytes) is never read. The movements at the table's bound: a
// deletion by compaction leaves the old last record behind the count, never past the bound.
// The others hold record 1 only.
qint64 massimoCopia(const QString &estensione) {
    if (estensione.compare(Estensioni::Movimenti, Qt::CaseInsensitive) == 0)
        return qint64(Limiti::Movimenti) * DatiMovimento::Lunghezza;
    if (estensione.compare(Estensioni::Conteggio, Qt::CaseInsensitive) == 0) return qint64(sizeof(int16_t));
    if (estensione.compare(Estensioni::Saldo, Qt::CaseInsensitive) == 0) return DatiSaldo::Lunghezza;
    if (estensione.compare(Estensioni::Riporto, Qt::CaseInsensitive) == 0) return DatiRiporto::Lunghezza;
    return 0;
}

enum class Lettura { Letto, Nessuno, NonValido, Saltato, Fermato };

// One account's files on the side read: those it has with their bytes, and those it has not.
struct FileConto {
    std::vector<std::pair<QString, QByteArray>> letti;  // name in the folder, bytes
    QStringList mancanti;
};

// Reads the account's files from `da`. Nessuno: it has none. NonValido: it is not whole and
// must not be copied: a file that is a link, a folder, a pipe or a device, or larger than the
// program writes it, or movements without their count or the other way round (each is
// useless without the other), or a balance or carry-over without either.
Lettura leggiConto(Modulo &m, const QString &da, const QString &codice, FileConto &conto) {
    conto = FileConto();
    // First what is there, without opening anything: a pipe opened could block, a huge file
    // read could exhaust memory.
    QStringList presenti;
    for (const QString &estensione : EstensioniCopie) {
        const QString nome = codice + estensione;
        qint64 byte = 0;
        const int t = m.file.tipo(m.file.risolvi(da + nome), byte);
        if (t == 0) {
            conto.mancanti << nome;
            continue;
        }
        if (t != 1 || byte > massimoCopia(estensione)) return Lettura::NonValido;
        presenti << estensione;
    }
    if (presenti.isEmpty()) return Lettura::Nessuno;
    if (!presenti.contains(Estensioni::Movimenti, Qt::CaseInsensitive) ||
        !presenti.contains(Estensioni::Conteggio, Qt::CaseInsensitive))
        return Lettura::NonValido;
    for (const QString &estensione : presenti) {
        const QString nome = codice + estensione;
        for (;;) {
            QByteArray byte;
            const int e = m.file.leggiTutto(m.file.risolvi(da + nome), byte, massimoCopia(estensione));
            if (!e) {
                conto.letti.emplace_back(nome, byte);
                break;
            }
            // Replaced since it was looked at.
            if (ErroreFile::Rifiutato(e)) return Lettura::NonValido;
            const Dopo d = dopoErrore(m, e, doveFile(da + nome));
            if (d == Dopo::Riprova) continue;
            // Ignored: the account is left out whole, so its files never disagree.
            return d == Dopo::Ferma ? Lettura::Fermato : Lettura::Saltato;
        }
    }
    return Lettura::Letto;
}

// Codes in a box: the first 20, then how many more.
QString elencoCodici(const QStringList &codici) {
    constexpr qsizetype Mostrati = 20;
    QString elenco = codici.mid(0, Mostrati).join(QStringLiteral(", "));
    if (codici.size() > Mostrati) elenco += QStringLiteral(" e altri %1").arg(codici.size() - Mostrati);
    return elenco;
}

// How a step that may fail on a file ends once the user has answered each error.
enum class Fine { Fatto, Saltato, Fermato };

// Runs `passo` (a file error, 0 when done) again for as long as the user asks to try again. An
// update of `cartella` that its journal refused is said and not tried again: one too large, or of
// a file found under two names, is passed over, and a folder whose journal cannot be put back
// stops the copy.
template <class Passo>
Fine finoAllaFine(Modulo &m, Passo passo, const QString &cartella = {}, const QString &dove = {}) {
    for (;;) {
        const int e = passo();
        if (!e) return Fine::Fatto;
        if (const QString rifiuto = rifiutoGiornale(m, e, cartella); !rifiuto.isEmpty()) {
            m.dialoghi.messaggio(rifiuto, Stile::Esclamativo, QStringLiteral("ERRORE"));
            // Too large, or files of one account under two names: only that account is passed over.
            return e == ErroreFile::GiornaleTroppoGrande || e == ErroreFile::NomiDoppi ? Fine::Saltato : Fine::Fermato;
        }
        const Dopo d = dopoErrore(m, e, dove);
        if (d == Dopo::Riprova) continue;
        return d == Dopo::Ferma ? Fine::Fermato : Fine::Saltato;
    }
}

// The accounts a copy takes: the open one, or every account of the table.
QStringList contiDaCopiare(const Modulo &m, const QString &aperto, bool soloContoAttivo) {
    QStringList codici;
    if (soloContoAttivo) {
        codici << aperto;
        return codici;
    }
    for (int i = 1; i <= m.NumConti() && i < int(m.TabConti.size()); ++i)
        // A stored code that cannot name files has no files to copy.
        if (MotivoCodiceContoNonValido(m.TabConti[i].Codice).isEmpty()) codici << m.TabConti[i].Codice.trim();
    return codici;
}

// Both folders are read or written whole account by account: a half-done update in either is put
// back first. A folder whose journal cannot be put back for good is read as it is, and said so;
// nothing is written into it. False when the user stopped, or when the folder to write is so.
bool recuperaCartelle(Modulo &m, const QString &dest, bool ripristino) {
    if (!m.RecuperaAggiornamentoInterrotto()) return false;
    if (ripristino && m.file.giornaleNonRimesso(m.PercorsoDati)) {
        m.dialoghi.messaggio(rifiutoGiornale(m, ErroreFile::GiornaleNonRimesso, m.PercorsoDati), Stile::Esclamativo,
                             QStringLiteral("ERRORE"));
        return false;
    }
    // A backup that a stop left half written is put back to the copy before it, so that no account
    // is restored from files of two different backups.
    bool nonRimesso = false;
    const Fine f = finoAllaFine(m, [&] {
        QString messoDaParte;
        const int e = RecuperaGiornale(m.file, dest, MassimoFileDelProgramma, &messoDaParte);
        if (!messoDaParte.isEmpty())
            m.dialoghi.messaggio(TestoGiornaleCopieMessoDaParte.arg(messoDaParte), Stile::Esclamativo,
                                 QStringLiteral("ERRORE"));
        nonRimesso = e == ErroreFile::GiornaleNonRimesso;
        return nonRimesso ? 0 : e;
    }, {}, doveFile(dest + NomeGiornale));
    if (f == Fine::Fermato) return false;
    if (nonRimesso)
        m.dialoghi.messaggio(rifiutoGiornale(m, ErroreFile::GiornaleNonRimesso, dest), Stile::Esclamativo,
                             QStringLiteral("ERRORE"));
    return !nonRimesso || ripristino;
}

// Takes the folder of the copies for this copy. False, after the message, when another copy
// holds it or no lock can be made in its place. A folder where no file can be made is used
// unlocked: no copy writes there.
bool prendiCartellaCopie(Modulo &m, BloccoCartella &blocco, const QString &dest) {
    const QString nome = QDir::toNativeSeparators(senzaSeparatoreFinale(dest));
    switch (blocco.prendi(dest)) {
    case BloccoCartella::Esito::Preso: return true;
    case BloccoCartella::Esito::Impossibile: return true;
    case BloccoCartella::Esito::InUso:
        m.dialoghi.messaggio(TestoCartellaCopieInUso.arg(nome), Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    case BloccoCartella::Esito::Ostruito:
        m.dialoghi.messaggio(TestoBloccoNonSostituibile.arg(nome, NomeBlocco), Stile::Esclamativo,
                             QStringLiteral("ERRORE"));
        return false;
    }
    return false;
}

// The lock of the folder of the copies, removed with its file at the end: no lock file is left
// among the copies.
struct Blocco {
    BloccoCartella b;
    ~Blocco() { b.rilasciaTogliendo(); }
};

// What became of one account. Assente: it has no file on the side read, or no code that names files
// and the user passed it over. Lasciato: its files are not whole or were not read. Saltato: the
// write failed and the user passed it over.
enum class EsitoConto { Copiato, Assente, Lasciato, Saltato, Fermato };

// One account from `da` to `a`, whole in one update of `a`.
EsitoConto copiaConto(Modulo &m, const QString &da, const QString &a, const QString &codice) {
    if (!CodiceContoUsabile(codice))
        // No account open: there is no file of it to copy.
        return dopoErrore(m, ErroreFile::FileNonTrovato) == Dopo::Salta ? EsitoConto::Assente : EsitoConto::Fermato;
    // The account's files are read whole first; one with none (never opened, or not in the backup)
    // is left as it is on the other side.
    FileConto conto;
    switch (leggiConto(m, da, codice, conto)) {
    case Lettura::Letto: break;
    case Lettura::Nessuno: return EsitoConto::Assente;
    case Lettura::Fermato: return EsitoConto::Fermato;
    case Lettura::NonValido:
    case Lettura::Saltato: return EsitoConto::Lasciato;
    }
    const Fine f = finoAllaFine(
        m,
        [&] {
            Transazione t(m.file, a, MassimoFileDelProgramma);
            for (const auto &[nome, byte] : conto.letti) t.riscrivi(a + nome, byte);
            // What the account lacks on the side read goes on the side written too, or an old
            // carry-over would be left beside other movements.
            for (const QString &nome : conto.mancanti) t.cancella(a + nome);
            return t.esegui();
        },
        a, doveConto(codice, a));
    return f == Fine::Fatto ? EsitoConto::Copiato : f == Fine::Saltato ? EsitoConto::Saltato : EsitoConto::Fermato;
}

// What a copy did over its accounts.
struct GiroCopie {
    bool fermata = false;
    bool trovati = false;        // some account had files on the side read
    bool apertoCopiato = false;  // the open account went over
    QStringList lasciati;        // accounts whose files were not whole or not read
    QStringList copiati;         // accounts that went over
    QString fermatoA;            // the account the copy stopped at
};

GiroCopie copiaConti(Modulo &m, const QStringList &codici, const QString &da, const QString &a, const QString &aperto) {
    GiroCopie g;
    for (const QString &c : codici) {
        const EsitoConto e = copiaConto(m, da, a, c);
        if (e == EsitoConto::Fermato) {
            g.fermata = true;
            g.fermatoA = c;
            break;
        }
        if (e == EsitoConto::Copiato) g.copiati << c;
        if (e != EsitoConto::Assente) g.trovati = true;
        if (e == EsitoConto::Lasciato) g.lasciati << c;
        if (e == EsitoConto::Copiato && c.compare(aperto, Qt::CaseInsensitive) == 0) g.apertoCopiato = true;
    }
    return g;
}

// The errors of a copy said once at its end: the accounts left as they were, and a restore that
// found nothing to restore. False when the latter was said.
bool diciEsito(Modulo &m, bool ripristino, const GiroCopie &g) {
    if (!g.lasciati.isEmpty())
        m.dialoghi.messaggio(
            (ripristino ? TestoContiNonRipristinati : TestoContiNonCopiati).arg(elencoCodici(g.lasciati)),
            Stile::Esclamativo, QStringLiteral("ERRORE"));
    if (g.fermata && !g.fermatoA.isEmpty()) {
        const QString fatti = g.copiati.isEmpty()
                                  ? (ripristino ? TestoNessunContoRipristinato : TestoNessunContoCopiato)
                                  : (ripristino ? TestoContiRipristinati : TestoContiCopiati).arg(elencoCodici(g.copiati));
        m.dialoghi.messaggio((ripristino ? TestoRipristinoInterrotto : TestoCopiaInterrotta).arg(g.fermatoA, fatti),
                             Stile::Esclamativo, QStringLiteral("ERRORE"));
    }
    if (ripristino && !g.fermata && !g.trovati) {
        m.dialoghi.messaggio(TestoNessunaCopia, Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    }
    return true;
}

}  // namespace

QString DestinazioneCopie(const QString &cartella) {
    QString d = cartella;
    while (d.size() > 1 && d.endsWith(QLatin1String("//"))) d.chop(1);
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}

bool StessaCartella(const QString &a, const QString &b) {
    // By what the system finds there: a bind mount or a link reaches the same folder by another path.
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(percorsoPulito(a)).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(percorsoPulito(b)).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return percorsoPulito(a) == percorsoPulito(b);
}

bool EseguiCopie(Modulo &m, ModoCopie modo, const QString &destinazione, bool soloContoAttivo) {
    const bool ripristino = modo == ModoCopie::Ripristino;
    const QString dest = DestinazioneCopie(destinazione);
    // Copying the data folder onto itself would only rewrite every file with its own bytes.
    if (StessaCartella(dest, m.PercorsoDati)) {
        m.dialoghi.messaggio(TestoCopiaSuiDati, Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    }
    // Held to the end: no other copy writes there meanwhile, nor reads it half written.
    Blocco blocco;
    if (!prendiCartellaCopie(m, blocco.b, dest)) return false;
    if (ripristino && m.dialoghi.messaggio(TestoConfermaRipristino,
                                           Stile::OkCancel | Stile::Esclamativo | Stile::SecondoPredefinito,
                                           TitoloAvvertimento) != Risposta::Ok)
        return false;

    const QString aperto = m.CodiceContoAttivo.trimmed();
    const QStringList codici = contiDaCopiare(m, aperto, soloContoAttivo);
    if (!recuperaCartelle(m, dest, ripristino)) return false;
    // Temporary files of a copy stopped there: none is being written now, the folder being ours.
    if (blocco.b.preso()) PulisciTemporanei(m.file, dest);

    const QString da = ripristino ? dest : m.PercorsoDati;
    const QString a = ripristino ? m.PercorsoDati : dest;
    const GiroCopie g = copiaConti(m, codici, da, a, aperto);
    if (!diciEsito(m, ripristino, g)) return false;
    if (!ripristino) return !g.fermata;

    // Memory shows what the files hold: the open account is read again once its files changed, also
    // when the copy stopped after them.
    if (!aperto.isEmpty() && (!g.fermata || g.apertoCopiato)) {
        m.CaricaDatiConto();
        m.ElencoMovimentiDecimali();
    }
    return !g.fermata;
}

}  // namespace corvalda
