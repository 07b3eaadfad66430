#pragma once
// The chart of accounts: checks on a new code, append, save in place, deletion with the account's files.
#include "archives/modulo.h"

#include <QString>
#include <QStringList>

namespace corvalda {

// An account code names the account's files: a code that could reach outside the data
// folder or match other files is refused, and so is an empty one and a character the files
// cannot hold. Returns the reason, empty when the code is fine.
QString MotivoCodiceContoNonValido(const QString &codice);
// The same rule on a code as stored: every byte counts, so a zero byte inside the field
// (where the text as read stops) refuses it; trailing blanks and zero bytes are padding.
QString MotivoCodiceContoNonValido(const Testo<10> &codice);
inline bool CodiceContoUsabile(const QString &codice) { return MotivoCodiceContoNonValido(codice).isEmpty(); }

// A code typed for a new account: the rule above, and not "Bak" in any letter case, the name the
// closing gives its copies (Bak.moc, Bak.rip, ...), which such an account would take for its own
// files. An account already stored under it still opens: only a new one is refused.
QString MotivoCodiceContoNuovoNonValido(const QString &codice);

// The index in TabConti of the first account from `da` on whose code, blanks trimmed, equals
// `codice` trimmed; 0 when none. Letter case counts unless `cs` says otherwise.
int ContoConCodice(const Modulo &m, const QString &codice, Qt::CaseSensitivity cs = Qt::CaseSensitive, int da = 1);

// True when an account other than `escluso` already has this code as it would be stored (cut to
// its width, blanks trimmed), letter case ignored: the files are found under any spelling.
bool CodiceContoPresente(const Modulo &m, const QString &codice, int escluso = 0);

// The accounts that would share their files: codes equal but for letter case, each group in
// table order. Codes that name no file are left out.
QList<QStringList> CodiciContoCondivisi(const Modulo &m);

// Lines of the selector and of the accounts list, one per account, as start-up builds them.
QStringList RigheConti(const Modulo &m);

// Appends `conto` after the last account (record and count, one update); a failure is said in a box.
int AggiungiConto(Modulo &m, const DatiConto &conto);

// Stores `conto`'s fields into the account at place `p` of the table and rewrites its record: the
// category is the last 25 characters of the trimmed category text, the group that category's group.
int SalvaContoModificato(Modulo &m, int p, const DatiConto &campi, const QString &testoCategoria);

// Deletes the account at place `p` of the table: its record by compaction and every file named by its code
// and an extension, nothing else. The table is read again. Returns a file error number or 0.
int EliminaConto(Modulo &m, int p);

// The account's own files in the data folder: code, a point and an extension, matched without regard to case.
// A file error of the folder listing, or 0.
int FileDelConto(Modulo &m, const QString &codice, QStringList &trovati);

// Removes the files `nomi` (names in `cartella`, as FileDelConto lists them) in the update `t`: those
// with an extension the program writes in the update, the others only sharing the code once it is
// done, so that their bytes never go into the journal.
void CancellaFileDelConto(Transazione &t, const QString &cartella, const QStringList &nomi);

}  // namespace corvalda
