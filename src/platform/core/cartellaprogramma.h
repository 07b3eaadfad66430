#pragma once
// The program's own folder as the system spells it. Every path of the program is text, and a
// folder name whose bytes are not text in the local encoding (UTF-8) has no such spelling: read
// as text it names another folder, or none, so the data folder beside the program is out of reach.
#include <QByteArray>
#include <QString>

namespace corvalda {

// The folder of the running executable, in the system's bytes; empty when it cannot be told.
QByteArray CartellaEseguibile();

// Empty when the folder `cartella` (bytes) reads as text and back unchanged; otherwise what the
// user is told: which folder (bytes that are not text shown as \xNN) and what to do.
QString TestoCartellaNonLeggibile(const QByteArray &cartella);

}  // namespace corvalda
