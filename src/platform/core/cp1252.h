#pragma once
// Windows-1252, the one code page of the data files. Conversion happens only here.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace corvalda {

// One byte per character; a character the code page cannot hold becomes '?'.
char aCp1252(QChar c);
QChar daCp1252(unsigned char b);

// Writes `testo` into `dest` of `larghezza` bytes: cut to the width, padded with blanks.
void scriviTestoFisso(char *dest, int larghezza, const QString &testo);
// Reads a fixed text up to its first zero byte (a field never assigned reads as "").
QString leggiTestoFisso(const char *src, int larghezza);

QByteArray codificaCp1252(const QString &testo);
QString decodificaCp1252(QByteArrayView b);

}  // namespace corvalda
