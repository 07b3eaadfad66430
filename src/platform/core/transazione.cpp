#include "platform/core/transazione.h"

#include "platform/core/blocco.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <map>

namespace corvalda {

// The journal's own access to the writes that the file layer keeps for it.
class Giornale {
public:
    static int ripristina(FileDati &f, const QString &p, qint64 lunghezza, qint64 da, const QByteArray &vecchi) {
        return f.ripristina(p, lunghezza, da, vecchi);
    }
    static int rimuovi(FileDati &f, const QString &p) { return f.rimuovi(p); }
    static int rinomina(FileDati &f, const QString &p, const QString &nuovo) { return f.rinominaSenzaSostituire(p, nuovo); }
    static int sincronizza(FileDati &f, const QString &cartella) { return f.sincronizzaCartella(cartella); }
    static void nonRimesso(FileDati &f, const QString &cartella, const QString &nome, int errore) {
        f.segnaNonRimesso(cartella, {nome, errore});
    }
};

namespace {

// One region of one file as it was before the update.
struct Voce {
    QString nome;          // a name in the folder, never a path
    bool esisteva = false; // false: the update created the file, so putting back removes it
    qint64 lunghezza = 0;  // the file's length before
    qint64 da = 0;
    QByteArray vecchi;     // the bytes from `da` that the file held before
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

// Whether an update may name this file: one of the program's own (`ammesso`), under a name the
// system can hold, and never the journal's own files or the lock that keeps other copies out.
bool nomeScrivibile(const QString &nome, NomeAmmesso ammesso) {
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome == QLatin1String(".") ||
        nome == QLatin1String("..") || nome.contains(QChar(0)))
        return false;
    if (nome.startsWith(NomeGiornale, Qt::CaseInsensitive) || nome.compare(NomeBlocco, Qt::CaseInsensitive) == 0)
        return false;
    return QFile::encodeName(nome).size() <= NAME_MAX && ammesso(nome);
}

// Reads a journal; false when it is not one written whole by componi() or names a file that
// no update of the program writes.
bool scomponi(const QByteArray &b, std::vector<Voce> &voci, NomeAmmesso ammesso) {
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
    for (quint32 i = 0; i < quante; ++i) {
        Voce v;
        quint32 n = 0;
        quint8 esisteva = 0;
        QByteArray nome;
        if (!prendi(n) || !byte(n, nome) || !prendi(esisteva) || !prendi(v.lunghezza) || !prendi(v.da) ||
            !prendi(n) || !byte(n, v.vecchi))
            return false;
        v.nome = QString::fromUtf8(nome);
        v.esisteva = esisteva != 0;
        // Only the program's names in this folder: a journal never reaches outside it.
        if (!nomeScrivibile(v.nome, ammesso) || v.lunghezza < 0 || v.da < 0) return false;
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
bool attendibile(FileDati &f, const QString &cartella, const std::vector<Voce> &voci) {
    std::map<QString, qint64> lunghezze;  // -1: missing
    for (auto it = voci.rbegin(); it != voci.rend(); ++it) {
        auto l = lunghezze.find(it->nome);
        if (l == lunghezze.end()) {
            qint64 byte = 0;
            const int t = f.tipo(cartella + it->nome, byte);
            if (t == 2) return false;
            l = lunghezze.emplace(it->nome, t == 1 ? byte : -1).first;
        }
        if (!it->esisteva) {
            l->second = -1;
            continue;
        }
        const bool tutto = it->da == 0 && it->vecchi.size() == it->lunghezza;
        if (!tutto && it->lunghezza > std::max<qint64>(l->second, 0)) return false;
        l->second = it->lunghezza;
    }
    return true;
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

// Puts the first `quante` regions back, the last first. Stops at the first failure, giving in
// `fallito` the name it could not write.
int rimetti(FileDati &f, const QString &cartella, const std::vector<Voce> &voci, size_t quante, QString *fallito) {
    for (auto it = voci.rend() - qsizetype(std::min(quante, voci.size())); it != voci.rend(); ++it) {
        const QString p = cartella + it->nome;
        const int e = it->esisteva ? Giornale::ripristina(f, p, it->lunghezza, it->da, it->vecchi) : Giornale::rimuovi(f, p);
        if (e) {
            if (fallito) *fallito = it->nome;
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

}  // namespace

struct Transazione::Piano {
    std::vector<Voce> voci;
    std::vector<QStringList> bersagli;  // the exact paths each step writes
    std::vector<size_t> vociFinoA;      // the regions of steps 0..i are voci[0, vociFinoA[i])
};

Transazione::Transazione(FileDati &file, const QString &cartella, NomeAmmesso ammesso)
    : file_(file), cartella_(cartella), ammesso_(ammesso) {}

void Transazione::scrivi(const QString &percorso, int lunghezza, int primo, const QByteArray &dati) {
    passi_.push_back({Tipo::Scrivi, percorso, qint64(std::max(primo, 1) - 1) * lunghezza, dati});
}

void Transazione::riscrivi(const QString &percorso, const QByteArray &contenuto) {
    passi_.push_back({Tipo::Riscrivi, percorso, 0, contenuto});
}

void Transazione::cancella(const QString &percorso) { passi_.push_back({Tipo::Cancella, percorso, 0, {}}); }

void Transazione::cancellaDopo(const QString &percorso) { dopo_ << percorso; }

int Transazione::pianifica(Piano &piano) {
    for (const Passo &p : passi_) {
        if (cartellaDi(p.percorso) != cartella_) return ErroreFile::Interno;
        QStringList percorsi =
            p.tipo == Tipo::Cancella ? file_.varianti(p.percorso) : QStringList{file_.risolvi(p.percorso)};
        for (const QString &percorso : percorsi) {
            Voce v;
            v.nome = nomeDi(percorso);
            // The program never writes a journal its own recovery would not trust.
            if (!nomeScrivibile(v.nome, ammesso_)) return ErroreFile::Interno;
            qint64 lunghezza = 0;
            const int t = file_.tipo(percorso, lunghezza);
            if (t == 2) return ErroreFile::AccessoNegato;  // a folder or a device where a file belongs
            v.esisteva = t == 1;
            v.lunghezza = lunghezza;
            if (v.esisteva) {
                QByteArray tutto;
                if (p.tipo == Tipo::Scrivi) {
                    const qint64 quanti = std::clamp<qint64>(lunghezza - p.da, 0, p.dati.size());
                    if (quanti > 0) {
                        if (int e = file_.leggi(percorso, 1, int(p.da + 1), int(quanti), tutto, false)) return e;
                    }
                    v.da = std::min(p.da, lunghezza);  // no old bytes past the end
                } else if (int e = file_.leggiTutto(percorso, tutto)) {
                    return e;
                }
                v.vecchi = tutto;
            }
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
    if (int e = RecuperaGiornale(file_, cartella_, ammesso_)) return e;
    if (!passi_.empty()) {
        Piano piano;
        if (int e = pianifica(piano)) return e;
        const QByteArray giornale = componi(piano.voci);
        if (giornale.size() > MassimoGiornale) return ErroreFile::GiornaleTroppoGrande;
        if (int e = file_.riscrivi(cartella_ + NomeGiornale, giornale)) return e;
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
    case ErroreFile::AccessoNegato: return true;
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

int RecuperaGiornale(FileDati &file, const QString &cartella, NomeAmmesso ammesso, QString *messoDaParte) {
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
        const int e = file.leggiTutto(giornale, b, MassimoGiornale);
        if (ErroreFile::Rifiutato(e))
            buono = false;
        else if (e)
            return e;
    }
    // Not a journal this program wrote whole, or not one to trust: keep it aside, touch nothing else.
    if (!buono || !scomponi(b, voci, ammesso) || !attendibile(file, cartella, voci)) {
        const int e = mettiDaParte(file, cartella, messoDaParte);
        return e ? nonRiuscito(file, cartella, NomeGiornale, e) : 0;
    }
    QString fallito;
    const int e = annulla(file, cartella, voci, voci.size(), &fallito);
    return e ? nonRiuscito(file, cartella, fallito, e) : 0;
}

}  // namespace corvalda
