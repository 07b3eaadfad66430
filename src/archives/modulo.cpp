/*
 * Holds the engine's shared state (the file layer, dialogs, clock and record tables) and loads
 * each table from the data folder. Before anything reads that folder, an update that a stop left
 * half done is put back. The refusals that this recovery or a later update can meet become message
 * texts, and a journal that cannot be put back is reported only once per folder. The same code
 * also builds the account list lines and reads the code and name back out of them.
 */
#include "archives/modulo.h"

#include "archives/conti.h"
#include "archives/errorifile.h"
#include "archives/filerecord.h"
#include "platform/core/blocco.h"

#include <QDir>

namespace corvalda {

// Tables are indexed from 1, so the movement table holds its bound plus slot 0, and the carry-over
// table holds one entry.
Modulo::Modulo(FileDati &f, Dialoghi &d, const Orologio &o)
    : file(f),
      dialoghi(d),
      orologio(o),
      TabMovimenti(Limiti::Movimenti + 1),
      TabRiporti(2) {}

int Modulo::CaricaTabellaConti() {
    return TabConti.carica(file, PercorsoDati);
}
int Modulo::CaricaTabellaCausali() {
    return TabCausali.carica(file, PercorsoDati);
}
int Modulo::CaricaTabellaGruppi() {
    return TabGruppi.carica(file, PercorsoDati);
}
int Modulo::CaricaTabellaCategorie() {
    return TabCategorie.carica(file, PercorsoDati);
}
int Modulo::CaricaContatoreRegistrazioni() {
    // On a failed read ContatoreRegistrazioni keeps its value, because leggiConteggio assigns it
    // only on success.
    return leggiConteggio(file, fileDati(NomiFile::Registrazioni), ContatoreRegistrazioni);
}

int Modulo::RecuperaGiornaleDati() {
    QString messoDaParte;
    const int e = RecuperaGiornale(file, PercorsoDati, MassimoFileDelProgramma, &messoDaParte);
    // A journal that recovery set aside is reported before its result is looked at, whatever that
    // result is.
    if (!messoDaParte.isEmpty())
        dialoghi.messaggio(TestoGiornaleMessoDaParte.arg(messoDaParte), Stile::Esclamativo, QStringLiteral("ERRORE"));
    // Another copy holds the folder, its update in flight its own; or this copy's memory is stale
    // and it writes nothing more there: the folder is read as it is.
    if (e == ErroreFile::CartellaInUso || e == ErroreFile::CartellaCambiata) return 0;
    if (e != ErroreFile::GiornaleNonRimesso) return e;
    // Trying again will not help: the user is told once, and the folder is read as it is.
    if (!nonRimessiDetti_.contains(PercorsoDati)) {
        // nonRimessiDetti_ lists the folders already reported, so a later failing recovery in the
        // same folder shows no box.
        nonRimessiDetti_ << PercorsoDati;
        dialoghi.messaggio(TestoRifiutoGiornale(e, PercorsoDati), Stile::Esclamativo, QStringLiteral("ERRORE"));
    }
    return 0;
}

// Example: a, b, c give "a", "b" e "c"; one path gives "a" in quotes alone; none gives an empty
// text.
QString ElencoFileDoppi(const QStringList &percorsi) {
    QStringList tra;
    for (const QString &p : percorsi) tra << QStringLiteral("\"%1\"").arg(p);
    if (tra.size() < 2) return tra.join(QString());
    const QString ultimo = tra.takeLast();
    return tra.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

QString Modulo::TestoRifiutoGiornale(int numero, const QString &cartella, const QString &nonRimesso) const {
    // An empty result means the number has no journal text of its own; MostraErroreScrittura then
    // falls back to the plain box.
    if (numero == ErroreFile::GiornaleTroppoGrande) return TestoAggiornamentoTroppoGrande;
    if (numero == ErroreFile::NomiDoppi) return TestoFileDoppi.arg(ElencoFileDoppi(file.nomiDoppi(cartella)));
    const QString nomeCartella = QDir::toNativeSeparators(senzaSeparatoreFinale(cartella));
    if (numero == ErroreFile::CartellaInUso) return TestoCartellaInUso.arg(nomeCartella);
    if (numero == ErroreFile::CartellaCambiata) return TestoCartellaCambiata.arg(nomeCartella);
    if (numero != ErroreFile::GiornaleNonRimesso) return QString();
    const GiornaleNonRimesso *g = file.giornaleNonRimesso(cartella);
    if (g && g->errore == ErroreFile::NomiDoppi) return TestoGiornaleFileDoppi.arg(ElencoFileDoppi(g->doppi));
    const QString nome = cartella + (g ? g->file : NomeGiornale);
    const QString motivo = MotivoErroreFile(g ? g->errore : numero);
    return nonRimesso.arg(nome, motivo);
}

void MostraErroreScrittura(Modulo &m, int numero, const QString &esito) {
    const QString rifiuto = m.TestoRifiutoGiornale(numero, m.PercorsoDati);
    // With no journal text the plain box is shown; otherwise the journal text follows the write
    // error after a blank line.
    if (rifiuto.isEmpty()) return MostraErroreScrittura(m.dialoghi, numero, esito);
    m.dialoghi.messaggio(TestoErroreScrittura(numero, esito) + QStringLiteral("\n\n") + rifiuto, Stile::Esclamativo,
                         QStringLiteral("ERRORE"));
}

namespace {
const QString *const EstensioniDelConto[] = {&Estensioni::Movimenti, &Estensioni::Conteggio, &Estensioni::Saldo,
                                             &Estensioni::Riporto, &Estensioni::Chiusure};
}  // namespace

void Modulo::controllaConto(Transazione &t, const QString &codice) const {
    // Each of the account's five files goes to controlla, so the update takes in all of them,
    // whether or not it writes them.
    for (const QString *e : EstensioniDelConto) t.controlla(fileConto(codice, *e));
}

QStringList Modulo::FileDoppiDelConto(const QString &codice) {
    if (!CodiceContoUsabile(codice)) return {};
    bool rileggi = true;
    for (const QString *e : EstensioniDelConto) {
        QString trovato;
        if (file.perScrivere(fileConto(codice, *e), trovato, rileggi) == ErroreFile::NomiDoppi)
            return file.nomiDoppi(PercorsoDati);
        // Only the first perScrivere call gets rileggi true; the first NomiDoppi result returns
        // the folder's list of doubled names.
        rileggi = false;
    }
    return {};
}

bool Modulo::RecuperaAggiornamentoInterrotto() {
    const int e = RecuperaGiornaleDati();
    // RecuperaGiornaleDati already turns a folder in use, a changed folder and a journal that
    // cannot be put back into 0, so false means some other error.
    if (e == 0) return true;
    dialoghi.messaggio(QStringLiteral("Un aggiornamento dei dati interrotto non è stato annullato (errore %1): "
                                      "i dati potrebbero non essere completi.")
                           .arg(e),
                       Stile::Esclamativo, QStringLiteral("ERRORE"));
    return false;
}

void Modulo::AvvioArchivi() {
    // Before anything reads the folder: an update that a stop left half done is put back.
    RecuperaAggiornamentoInterrotto();
    PulisciTemporanei(file, PercorsoDati);
    // Each step goes on past a failing one; the file names are spelled as start-up spells them.
    TabCategorie.caricaConteggio(file, fileDati(NomiFile::RecCategorie));
    TabCausali.caricaConteggio(file, fileDati(NomiFile::RecCausali));
    TabConti.caricaConteggio(file, fileDati(NomiFile::RecContiAvvio));
    CaricaContatoreRegistrazioni();
    TabConti.caricaRecords(file, fileDati(NomiFile::ContiAvvio));
    TabCausali.caricaRecords(file, fileDati(NomiFile::Causali));
    TabCategorie.caricaRecords(file, fileDati(NomiFile::Categorie));
}

bool Modulo::EsisteCartella(const QString &percorso) {
    // A path without a trailing "/" passes if it is a folder or a file; one with it must be
    // listed, and only a listing that succeeds counts.
    if (!percorso.endsWith(QLatin1Char('/'))) return file.esisteCartella(percorso) || file.esisteFile(percorso);
    QStringList nomi;
    const int e = file.elenca(percorso, nomi);
    if (e == ErroreFile::DiscoNonPronto)
        dialoghi.messaggio(QStringLiteral("inserisci il dischetto"), Stile::OkCancel | Stile::Esclamativo);
    return e == 0;
}

QString RigaElencoConti(const QString &codice, const QString &nome, LayoutRigaConto layout) {
    const QString c = codice.trimmed().leftJustified(10, QLatin1Char(' '));
    switch (layout) {
    // Example with code "C1" and name "Rossi": Ricaricato gives "C1" padded to 10 columns and then
    // "Rossi", and the other layouts put a blank between them.
    case LayoutRigaConto::Ricaricato: return c + nome.trimmed();
    default: return c + QLatin1Char(' ') + nome;
    }
}

QString RigaElencoConti(const DatiConto &conto, LayoutRigaConto layout) {
    QString nome = conto.Nome.testo();
    // A name never assigned reads short; as stored it always fills its 45 columns.
    if (layout == LayoutRigaConto::Memorizzato) nome = nome.leftJustified(45, QLatin1Char(' '));
    return RigaElencoConti(conto.Codice.testo(), nome, layout);
}

QString CodiceDaRigaConto(const QString &riga) { return riga.left(10).trimmed(); }
// This works for both layouts, since trimmed drops the blank that may follow the ten-column code;
// a name longer than 30 characters is cut.
QString NomeDaRigaConto(const QString &riga) { return riga.mid(10, 30).trimmed(); }

}  // namespace corvalda
