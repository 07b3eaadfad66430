#pragma once
// A data folder made by the test itself, with helpers to lay down record files.
#include "archives/filerecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <vector>

#include <ostream>

// Readable failures: gtest prints QString as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace corvalda::prova {

// Every record of a file, as stored (a short tail is left out).
template <class R> std::vector<R> recordDi(const QByteArray &b) {
    std::vector<R> r;
    for (qint64 o = 0; o + R::Lunghezza <= b.size(); o += R::Lunghezza) r.push_back(decodifica<R>(b.constData() + o));
    return r;
}

// The count a count file holds; `seManca` when the file is shorter than a count.
inline int conteggioDi(const QByteArray &b, int seManca = 0) {
    return b.size() >= 2 ? int16_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8)) : seManca;
}

class CartellaTemp {
public:
    CartellaTemp();
    // The folder, ending in "/".
    QString percorso() const { return percorso_; }
    QString file(const QString &nome) const { return percorso_ + nome; }
    void scriviByte(const QString &nome, const QByteArray &b) const;
    // Writes a whole file at any path.
    static void scrivi(const QString &percorso, const QByteArray &b);
    // Reads a whole file at any path; nothing when it cannot be read.
    static QByteArray leggi(const QString &percorso);
    QByteArray leggiByte(const QString &nome) const;
    template <class R> std::vector<R> leggiRecords(const QString &nome) const { return recordDi<R>(leggiByte(nome)); }
    bool esiste(const QString &nome) const;
    qint64 lunghezza(const QString &nome) const;
    void scriviConteggio(const QString &nome, int16_t n) const;
    template <class R> void scriviRecords(const QString &nome, const std::vector<R> &rs) const {
        QByteArray b;
        for (const R &r : rs) b += codifica(r);
        scriviByte(nome, b);
    }

private:
    QTemporaryDir dir_;
    QString percorso_;
};

// A file that may not be written while this lives: read-only for a user, and for root (whom the
// mode does not stop) immutable, on a file system that has the flag. `preso` is false when neither
// holds it; the test then leaves the case out. Declared after its folder, so it goes first.
class FileNonScrivibile {
public:
    explicit FileNonScrivibile(const QString &percorso);
    ~FileNonScrivibile() { libera(); }
    FileNonScrivibile(const FileNonScrivibile &) = delete;
    FileNonScrivibile &operator=(const FileNonScrivibile &) = delete;
    bool preso = false;
    // Makes it writable again, as a user who fixes it would.
    void libera();

private:
    QString percorso_;
};

// A folder in which no file may be made while this lives, as FileNonScrivibile for a file: for a
// user its mode, for root the immutable flag. `preso` is false when neither holds it.
class CartellaNonScrivibile {
public:
    explicit CartellaNonScrivibile(const QString &percorso);
    ~CartellaNonScrivibile() { libera(); }
    CartellaNonScrivibile(const CartellaNonScrivibile &) = delete;
    CartellaNonScrivibile &operator=(const CartellaNonScrivibile &) = delete;
    bool preso = false;
    void libera();

private:
    QString percorso_;
};

// Every name: for tests of the journal itself, whose files need not be the program's.
inline qint64 ogniNome(const QString &) { return MassimoFileDati; }

// One entry of a journal a test plants: the file's name, whether it existed, its old length,
// where its old bytes start and the old bytes.
struct VoceGiornale {
    QByteArray nome;
    bool esisteva;
    qint64 lunghezza, da;
    QByteArray vecchi;
};
// A journal as the program writes one, with a valid checksum: anybody can compute it, so a
// planted journal passes that check.
QByteArray giornalePiantato(const std::vector<VoceGiornale> &voci);

// The standard output of a program run to its end (empty when it does not end in 30 s).
QString esegui(const QString &programma, const QStringList &argomenti);
// Words, not spacing: pdftotext lays columns out its own way.
QString parole(const QString &testo);
// The sheets of a PDF file as pdfinfo counts them; -1 when it cannot.
int fogliPdf(const QString &pdf);

// A file layer that fails the n-th operation (counting from 1) with an error number.
class FileDatiGuasto : public FileDati {
public:
    FileDatiGuasto() { durevole = false; }
    int falliscoAl = 0;  // 0: never
    int errore = ErroreFile::DiscoPieno;
    int operazioni = 0;
    // Fails every operation on paths that contain this text.
    QString falliscoSu;
    // Further operations that fail once each.
    std::set<int> falliscoAnche;
    // From this operation on every one fails, as if the program had stopped there; 0: never.
    int arrestoDa = 0;
    // The file names read, in lower case, with how many times each was.
    std::map<QString, int> letture;
    // Starts counting again with no failure set.
    void sano() { falliscoAl = 0, arrestoDa = 0, operazioni = 0, falliscoSu.clear(), falliscoAnche.clear(); }

protected:
    int guasto(Operazione o, const QString &percorso) override {
        ++operazioni;
        if (o == Operazione::Leggi) ++letture[percorso.section(QLatin1Char('/'), -1).toLower()];
        if (arrestoDa && operazioni >= arrestoDa) return errore;
        if (!falliscoSu.isEmpty() && percorso.contains(falliscoSu, Qt::CaseInsensitive)) return errore;
        if (falliscoAnche.count(operazioni)) return errore;
        return operazioni == falliscoAl ? errore : 0;
    }
};

// Every regular file of a folder with its bytes, by name.
std::map<QString, QByteArray> fotografia(const QString &cartella);
// The same by lower-case name: the program finds its files under any spelling.
std::map<QString, QByteArray> perNome(const QString &cartella);
// Every file and folder under `radice`, hidden ones too, by path below it, sorted.
QStringList tutteLeVoci(const QString &radice);

DatiConto conto(int numero, const QString &codice, const QString &nome);

}  // namespace corvalda::prova
