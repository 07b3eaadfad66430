#include "support/cartellatemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <stdexcept>

namespace corvalda::prova {

CartellaTemp::CartellaTemp() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    percorso_ = dir_.path() + QLatin1Char('/');
}

void CartellaTemp::scriviByte(const QString &nome, const QByteArray &b) const { scrivi(file(nome), b); }

void CartellaTemp::scrivi(const QString &percorso, const QByteArray &b) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write fixture");
    f.write(b);
}

QByteArray CartellaTemp::leggiByte(const QString &nome) const { return leggi(file(nome)); }

QByteArray CartellaTemp::leggi(const QString &percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool CartellaTemp::esiste(const QString &nome) const { return QFileInfo::exists(file(nome)); }
qint64 CartellaTemp::lunghezza(const QString &nome) const { return QFileInfo(file(nome)).size(); }

void CartellaTemp::scriviConteggio(const QString &nome, int16_t n) const {
    char b[2];
    qToLittleEndian(n, b);
    scriviByte(nome, QByteArray(b, 2));
}

std::map<QString, QByteArray> fotografia(const QString &cartella) {
    std::map<QString, QByteArray> r;
    const QDir d(cartella);
    for (const QFileInfo &i : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(i.filePath());
        r[i.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<illeggibile>");
    }
    return r;
}

DatiConto conto(int numero, const QString &codice, const QString &nome) {
    DatiConto c;
    c.Numero = int16_t(numero);
    c.Codice = codice;
    c.Nome = nome;
    return c;
}

}  // namespace corvalda::prova
