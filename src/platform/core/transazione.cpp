#include "platform/core/transazione.h"

#include "platform/core/blocco.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <climits>

namespace corvalda {

// The journal's own access to the writes that the file layer keeps for it.
class Giornale {
public:
    static int ripristina(FileDati &f, const QString &p, const std::vector<const RegioneVecchia *> &regioni) {
        return f.ripristina(p, regioni);
    }
    static int scrivi(FileDati &f, const QString &p, const QByteArray &contenuto) { return f.riscriviEsatto(p, contenuto); }
    static int leggi(FileDati &f, const QString &p, QByteArray &b, qint64 massimo) {
        if (int g = f.guasto(FileDati::Operazione::Leggi, p)) return g;
        return f.leggiTuttoEsatto(p, b, massimo);
    }
    static int rimuovi(FileDati &f, const QString &p) { return f.rimuovi(p); }
    static int rinomina(FileDati &f, const QString &p, const QString &nuovo) { return f.rinominaSenzaSostituire(p, nuovo); }
    static int sincronizza(FileDati &f, const QString &cartella) { return f.sincronizzaCartella(cartella); }
    static void nonRimesso(FileDati &f, const QString &cartella, const QString &nome, int errore) {
        f.segnaNonRimesso(cartella, {nome, errore, errore == ErroreFile::NomiDoppi ? f.nomiDoppi(cartella) : QStringList()});
    }
};

namespace {

// One region of one file as it was before the update.
struct Voce : RegioneVecchia {
    QString nome;         // a name in the folder, never a path
    qint64 massimo = -1;  // the largest file of that name the program writes
    QString percorso;     // the file it goes back to (not in the journal)
};

const QByteArray Firma = QByteArrayLiteral("CVJ1");

quint64 impronta(const char *p, qsizetype n) {
    quint64 h = 1469598103934665603ull;  // FNV-1a
    for (qsizetype i = 0; i < n; ++i) {
        h ^= quint8(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

template <class T> void metti(QByteArray &b, T v) {
    char t[sizeof(T)];
    qToLittleEndian(v, t);
    b.append(t, sizeof(T));
}

QByteArray componi(const std::vector<Voce> &voci) {
    QByteArray b = Firma;
    metti<quint32>(b, quint32(voci.size()));
    for (const Voce &v : voci) {
        const QByteArray nome = v.nome.toUtf8();
        metti<quint32>(b, quint32(nome.size()));
        b += nome;
        metti<quint8>(b, v.esisteva ? 1 : 0);
        metti<qint64>(b, v.lunghezza);
        metti<qint64>(b, v.da);
        metti<quint32>(b, quint32(v.vecchi.size()));
        b += v.vecchi;
    }
    metti<quint64>(b, impronta(b.constData(), b.size()));
    return b;
}

// The largest file of this name an update may write, or -1 when it may not name it: only the
// program's own (`massimo`), under a name the system can hold, and never the journal's own files
// or the lock that keeps other copies out.
qint64 massimoScrivibile(const QString &nome, MassimoPerNome massimo) {
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome == QLatin1String(".") ||
        nome == QLatin1String("..") || nome.contains(QChar(0)))
        return -1;
    if (nome.startsWith(NomeGiornale, Qt::CaseInsensitive) || nome.compare(NomeBlocco, Qt::CaseInsensitive) == 0)
        return -1;
    return QFile::encodeName(nome).size() <= NAME_MAX ? std::max<qint64>(massimo(nome), -1) : -1;
}

// Reads a journal; false when it is not one written whole by componi() or names a file that
// no update of the program writes.
bool scomponi(const QByteArray &b, std::vector<Voce> &voci, MassimoPerNome massimo) {
    voci.clear();
    if (b.size() < Firma.size() + 12 || !b.startsWith(Firma)) return false;
    const qsizetype fine = b.size() - 8;
    if (qFromLittleEndian<quint64>(b.constData() + fine) != impronta(b.constData(), fine)) return false;
    qsizetype p = Firma.size();
    auto prendi = [&](auto &v) {
        using T = std::remove_reference_t<decltype(v)>;
        if (fine - p < qsizetype(sizeof(T))) return false;
        v = qFromLittleEndian<T>(b.constData() + p);
        p += sizeof(T);
        return true;
    };
    auto byte = [&](quint32 n, QByteArray &out) {
        if (quint64(fine - p) < n) return false;
        out = b.mid(p, n);
        p += n;
        return true;
    };
    quint32 quante = 0;
    if (!prendi(quante)) return false;
    QHash<QByteArray, std::pair<QString, qint64>> nomi;  // each name is checked once, however many entries name it
    for (quint32 i = 0; i < quante; ++i) {
        Voce v;
        quint32 n = 0;
        quint8 esisteva = 0;
        QByteArray nome;
        if (!prendi(n) || !byte(n, nome) || !prendi(esisteva) || !prendi(v.lunghezza) || !prendi(v.da) ||
            !prendi(n) || !byte(n, v.vecchi))
            return false;
        auto noto = nomi.find(nome);
        if (noto == nomi.end()) {
            const QString testo = QString::fromUtf8(nome);
            noto = nomi.insert(nome, {testo, massimoScrivibile(testo, massimo)});
        }
        v.nome = noto->first;
        v.massimo = noto->second;
        v.esisteva = esisteva != 0;
        // Only the program's names in this folder, no longer than it makes them: a journal never
        // reaches outside the folder, and never puts back a file the program would not write.
        if (v.massimo < 0 || v.lunghezza < 0 || v.da < 0 || v.lunghezza > v.massimo) return false;
        // The old bytes lie inside the old file; with none, the offset is no further than its end.
        if (v.da > v.lunghezza || v.lunghezza - v.da < v.vecchi.size()) return false;
        voci.push_back(std::move(v));
    }
    return p == fine;
}

// Whether putting the regions back would only touch regular files of the folder, and make no
// file longer than its present size or the journal's own bytes explain (a planted length or
// offset of terabytes would otherwise make a huge sparse file). Checked before anything is
// written, following the sizes that putting back, the last region first, leaves each file.
bool attendibile(FileDati &f, const std::vector<Voce> &voci) {
    QHash<QString, qint64> lunghezze;  // by path; -1: missing
    for (auto it = voci.rbegin(); it != voci.rend(); ++it) {
        auto l = lunghezze.find(it->percorso);
        if (l == lunghezze.end()) {
            qint64 byte = 0;
            const int t = f.tipo(it->percorso, byte);
            if (t == 2) return false;
            l = lunghezze.insert(it->percorso, t == 1 ? byte : -1);
        }
        if (!it->esisteva) {
            *l = -1;
            continue;
        }
        const bool tutto = it->da == 0 && it->vecchi.size() == it->lunghezza;
        if (!tutto && it->lunghezza > std::max<qint64>(*l, 0)) return false;
        *l = it->lunghezza;
    }
    return true;
}

// The file each entry of a journal found in the folder goes back to, by the rule every write
// follows. A name the journal holds under several spellings was that many files (an update that
// removed every spelling) and keeps each. NomiDoppi when several files answer to a name the
// journal holds under one spelling: which of them it meant cannot be told.
int percorsiDelleVoci(FileDati &f, const QString &cartella, std::vector<Voce> &voci) {
    QHash<QString, QSet<QString>> grafie;  // lower-case name -> its spellings in the journal
    for (const Voce &v : voci) grafie[v.nome.toLower()].insert(v.nome);
    QHash<QString, QString> percorsi;
    bool rileggi = true;
    for (Voce &v : voci) {
        auto it = percorsi.constFind(v.nome);
        if (it == percorsi.constEnd()) {
            QString p = cartella + v.nome;
            if (grafie.value(v.nome.toLower()).size() == 1) {
                const QString nome = p;
                if (int e = f.perScrivere(nome, p, rileggi)) return e;
                rileggi = false;
            }
            it = percorsi.insert(v.nome, p);
        }
        v.percorso = *it;
    }
    return 0;
}

// Keeps a journal that cannot be trusted aside, under the first free name; removes it when
// a hundred are kept already, so it never stands in the way of an update.
int mettiDaParte(FileDati &f, const QString &cartella, QString *messoDaParte) {
    const QString giornale = cartella + NomeGiornale;
    for (int i = 1; i <= 100; ++i) {
        const QString nome = NomeGiornale + SuffissoGiornaleDanneggiato + (i > 1 ? QStringLiteral(".%1").arg(i) : QString());
        const int e = Giornale::rinomina(f, giornale, cartella + nome);
        if (e == ErroreFile::AccessoNegato) continue;  // that name is taken
        if (e) return e;
        if (messoDaParte) *messoDaParte = nome;
        return Giornale::sincronizza(f, cartella);
    }
    if (int e = Giornale::rimuovi(f, giornale)) return e;
    return Giornale::sincronizza(f, cartella);
}

// Puts the first `quante` regions back, the last first: each file once, with all its regions.
// Stops at the first failure, giving in `fallito` the name it could not write.
int rimetti(FileDati &f, const QString &cartella, const std::vector<Voce> &voci, size_t quante, QString *fallito) {
    std::vector<QString> ordine;
    QHash<QString, std::vector<const RegioneVecchia *>> perFile;  // in the journal's order
    for (size_t i = 0; i < std::min(quante, voci.size()); ++i) {
        auto &regioni = perFile[voci[i].percorso];
        if (regioni.empty()) ordine.push_back(voci[i].percorso);
        regioni.push_back(&voci[i]);
    }
    for (auto it = ordine.rbegin(); it != ordine.rend(); ++it) {
        if (const int e = Giornale::ripristina(f, *it, perFile[*it])) {
            if (fallito) *fallito = nomeDi(*it);
            return e;
        }
    }
    return Giornale::sincronizza(f, cartella);
}

// Puts the first `quante` regions back (those of the steps that may have changed a file)
// and, when that worked, removes the journal.
int annulla(FileDati &f, const QString &cartella, const std::vector<Voce> &voci, size_t quante,
            QString *fallito = nullptr) {
    if (int e = rimetti(f, cartella, voci, quante, fallito)) return e;
    if (fallito) *fallito = NomeGiornale;
    if (int e = Giornale::rimuovi(f, cartella + NomeGiornale)) return e;
    return Giornale::sincronizza(f, cartella);
}

// What the journal keeps of the file at `percorso` before a step writes it up to byte `fine`:
// the whole file, or with `dati` only the old bytes under a write of them at byte `da`.
int vecchiaRegione(FileDati &f, MassimoPerNome massimo, const QString &percorso, qint64 fine, Voce &v, qint64 da = 0,
                   const QByteArray *dati = nullptr) {
    v.nome = nomeDi(percorso);
    v.percorso = percorso;
    // The program never writes a journal its own recovery would not trust.
    v.massimo = massimoScrivibile(v.nome, massimo);
    if (v.massimo < 0) return ErroreFile::Interno;
    qint64 lunghezza = 0;
    const int t = f.tipo(percorso, lunghezza);
    if (t == 2) return ErroreFile::AccessoNegato;  // a folder or a device where a file belongs
    // Nor a file larger than the program writes, before the update or after it.
    if (lunghezza > v.massimo || fine > v.massimo) return ErroreFile::FileTroppoGrande;
    v.esisteva = t == 1;
    v.lunghezza = lunghezza;
    if (!v.esisteva) return 0;
    if (!dati) return f.leggiTuttoEsatto(percorso, v.vecchi, v.massimo);
    const qint64 quanti = std::clamp<qint64>(lunghezza - da, 0, dati->size());
    if (quanti > 0) {
        if (int e = f.leggi(percorso, 1, int(da + 1), int(quanti), v.vecchi, false)) return e;
    }
    v.da = std::min(da, lunghezza);  // no old bytes past the end
    return 0;
}

}  // namespace

struct Transazione::Piano {
    std::vector<Voce> voci;
    std::vector<QStringList> bersagli;  // the exact paths each step writes
    std::vector<size_t> vociFinoA;      // the regions of steps 0..i are voci[0, vociFinoA[i])
};

Transazione::Transazione(FileDati &file, const QString &cartella, MassimoPerNome massimo)
    : file_(file), cartella_(cartella), massimo_(massimo) {}

void Transazione::scrivi(const QString &percorso, int lunghezza, int primo, const QByteArray &dati) {
    passi_.push_back({Tipo::Scrivi, percorso, qint64(std::max(primo, 1) - 1) * lunghezza, dati});
}

void Transazione::riscrivi(const QString &percorso, const QByteArray &contenuto) {
    passi_.push_back({Tipo::Riscrivi, percorso, 0, contenuto});
}

void Transazione::cancella(const QString &percorso) { passi_.push_back({Tipo::Cancella, percorso, 0, {}}); }

void Transazione::cancellaDopo(const QString &percorso) { dopo_ << percorso; }

void Transazione::controlla(const QString &percorso) { passi_.push_back({Tipo::Controlla, percorso, 0, {}}); }

int Transazione::pianifica(Piano &piano) {
    bool rileggi = true;  // the folder is listed anew before the first name is looked up
    for (const Passo &p : passi_) {
        if (cartellaDi(p.percorso) != cartella_) return ErroreFile::Interno;
        QStringList percorsi;
        if (p.tipo == Tipo::Cancella) {
            percorsi = file_.varianti(p.percorso, rileggi);
        } else {
            QString trovato;
            if (int e = file_.perScrivere(p.percorso, trovato, rileggi)) return e;
            if (p.tipo != Tipo::Controlla) percorsi << trovato;
        }
        rileggi = false;
        const bool inPosto = p.tipo == Tipo::Scrivi;
        const qint64 fine = p.tipo == Tipo::Cancella ? 0 : p.da + p.dati.size();
        for (const QString &percorso : percorsi) {
            Voce v;
            if (int e = vecchiaRegione(file_, massimo_, percorso, fine, v, p.da, inPosto ? &p.dati : nullptr)) return e;
            piano.voci.push_back(std::move(v));
        }
        piano.bersagli.push_back(percorsi);
        piano.vociFinoA.push_back(piano.voci.size());
    }
    return 0;
}

int Transazione::scriviPassi(const Piano &piano) {
    const std::vector<Voce> &voci = piano.voci;
    for (size_t i = 0; i < passi_.size(); ++i) {
        const Passo &p = passi_[i];
        const QStringList &bersagli = piano.bersagli[i];
        int e = 0;
        // A rewrite and a removal that fail leave their file as it was; a write in place may not.
        bool toccato = false;
        switch (p.tipo) {
        case Tipo::Scrivi: e = file_.scrivi(bersagli.first(), 1, int(p.da + 1), p.dati, true, &toccato); break;
        case Tipo::Riscrivi: e = file_.riscrivi(bersagli.first(), p.dati); break;
        case Tipo::Cancella:
            for (const QString &percorso : bersagli)
                if (!e) e = Giornale::rimuovi(file_, percorso), toccato = toccato || !e;
            break;
        case Tipo::Controlla: break;
        }
        if (e) {
            // If this fails too, the journal stays for the next start.
            const size_t quante = toccato ? piano.vociFinoA[i] : (i ? piano.vociFinoA[i - 1] : 0);
            (void)annulla(file_, cartella_, voci, quante);
            return e;
        }
    }
    if (int e = Giornale::sincronizza(file_, cartella_)) {
        (void)annulla(file_, cartella_, voci, voci.size());
        return e;
    }
    // The update is done when the journal is gone.
    if (int e = Giornale::rimuovi(file_, cartella_ + NomeGiornale)) {
        (void)annulla(file_, cartella_, voci, voci.size());
        return e;
    }
    (void)Giornale::sincronizza(file_, cartella_);
    return 0;
}

void Transazione::cancellaAltri() {
    bool tolti = false;
    for (const QString &percorso : std::as_const(dopo_)) {
        const QString nome = nomeDi(percorso);
        // Never the journal's files, the lock or a rewrite's temporary file, whatever a caller lists.
        if (cartellaDi(percorso) != cartella_ || nome.startsWith(NomeGiornale, Qt::CaseInsensitive) ||
            nome.compare(NomeBlocco, Qt::CaseInsensitive) == 0 || nome.endsWith(SuffissoTemporaneo))
            continue;
        tolti = Giornale::rimuovi(file_, percorso) == 0 || tolti;
    }
    if (tolti) (void)Giornale::sincronizza(file_, cartella_);
}

int Transazione::esegui() {
    if (vuota()) return 0;
    if (int e = file_.permettiCambio(cartella_)) return e;
    // An update left half done by an earlier stop is put back before anything else.
    if (int e = RecuperaGiornale(file_, cartella_, massimo_)) return e;
    if (!passi_.empty()) {
        Piano piano;
        if (int e = pianifica(piano)) return e;
        const QByteArray giornale = componi(piano.voci);
        if (giornale.size() > MassimoGiornale) return ErroreFile::GiornaleTroppoGrande;
        if (int e = Giornale::scrivi(file_, cartella_ + NomeGiornale, giornale)) return e;
        if (int e = Giornale::sincronizza(file_, cartella_)) {
            (void)annulla(file_, cartella_, piano.voci, 0);
            return e;
        }
        if (int e = scriviPassi(piano)) return e;
    }
    cancellaAltri();
    return 0;
}

void PulisciTemporanei(FileDati &file, const QString &cartella) {
    // A rewrite of another copy may be under way there.
    if (file.permettiCambio(cartella)) return;
    QStringList nomi;
    if (file.elenca(cartella, nomi)) return;
    for (const QString &n : nomi)
        if (n.startsWith(QLatin1Char('.')) && n.endsWith(SuffissoTemporaneo)) (void)Giornale::rimuovi(file, cartella + n);
}

bool ErrorePermanente(int numero) {
    if (ErroreFile::Rifiutato(numero)) return true;
    switch (numero) {
    case ErroreFile::NomeNonValido:
    case ErroreFile::NomeFileNonValido:
    case ErroreFile::PermessoNegato:
    case ErroreFile::AccessoNegato:
    case ErroreFile::NomiDoppi: return true;
    default: return false;
    }
}

namespace {

// A put-back or a setting aside that failed: one that trying again will not change marks the
// folder for the rest of the run.
int nonRiuscito(FileDati &file, const QString &cartella, const QString &nome, int errore) {
    if (!ErrorePermanente(errore)) return errore;
    Giornale::nonRimesso(file, cartella, nome.isEmpty() ? NomeGiornale : nome, errore);
    return ErroreFile::GiornaleNonRimesso;
}

}  // namespace

int RecuperaGiornale(FileDati &file, const QString &cartella, MassimoPerNome massimo, QString *messoDaParte) {
    if (messoDaParte) messoDaParte->clear();
    // Tried once in this run: the folder stays as it is until the next start.
    if (file.giornaleNonRimesso(cartella)) return ErroreFile::GiornaleNonRimesso;
    const QString giornale = cartella + NomeGiornale;
    qint64 lunghezza = 0;
    const int t = file.tipo(giornale, lunghezza);
    if (t == 0) return 0;
    // Another copy's update in flight is its own; one that cannot be put back for good is marked.
    if (int e = file.permettiCambio(cartella)) {
        if (e == ErroreFile::CartellaInUso || e == ErroreFile::CartellaCambiata) return e;
        return nonRiuscito(file, cartella, NomeGiornale, e);
    }
    QByteArray b;
    std::vector<Voce> voci;
    bool buono = t == 1 && lunghezza <= MassimoGiornale;
    if (buono) {
        const int e = Giornale::leggi(file, giornale, b, MassimoGiornale);
        if (ErroreFile::Rifiutato(e))
            buono = false;
        else if (e)
            return e;
    }
    buono = buono && scomponi(b, voci, massimo);
    if (buono) {
        if (const int e = percorsiDelleVoci(file, cartella, voci)) {
            const QStringList doppi = file.nomiDoppi(cartella);
            return nonRiuscito(file, cartella, doppi.isEmpty() ? QString() : nomeDi(doppi.first()), e);
        }
    }
    // Not a journal this program wrote whole, or not one to trust: keep it aside, touch nothing else.
    if (!buono || !attendibile(file, voci)) {
        const int e = mettiDaParte(file, cartella, messoDaParte);
        return e ? nonRiuscito(file, cartella, NomeGiornale, e) : 0;
    }
    QString fallito;
    const int e = annulla(file, cartella, voci, voci.size(), &fallito);
    return e ? nonRiuscito(file, cartella, fallito, e) : 0;
}

}  // namespace corvalda
