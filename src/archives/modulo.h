#pragma once
// The shared module: tables, counts, selected positions and the rest of the
// program's state, with the procedures that work on them. Start-up makes one
// and passes it by reference; a test makes its own.
#include "archives/finestre.h"
#include "archives/record.h"
#include "archives/tabella.h"
#include "platform/core/dialoghi.h"
#include "platform/core/filedati.h"
#include "platform/core/orologio.h"
#include "platform/core/transazione.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace corvalda {

namespace Limiti {
constexpr int Conti = 1000;
constexpr int Causali = 100;
constexpr int Gruppi = 100;
constexpr int Categorie = 200;
constexpr int Movimenti = 10000;
}  // namespace Limiti

// Data-folder file names, spelled as the operation that uses them spells them;
// the file layer finds each under any case.
namespace NomiFile {
inline const QString Conti = QStringLiteral("Conti.con");
inline const QString ContiAvvio = QStringLiteral("CONTI.CON");
inline const QString RecConti = QStringLiteral("RecConti.con");
inline const QString RecContiAvvio = QStringLiteral("RecConti.CON");
inline const QString Causali = QStringLiteral("Causali.CAP");
inline const QString RecCausali = QStringLiteral("RecCausa.CAP");
inline const QString Gruppi = QStringLiteral("Gruppi.con");
inline const QString RecGruppi = QStringLiteral("RecGruppi.con");
inline const QString Categorie = QStringLiteral("Tipo.con");
inline const QString RecCategorie = QStringLiteral("RecTipo.con");
inline const QString Registrazioni = QStringLiteral("records.rer");
}  // namespace NomiFile

// The files of an account: its code and one of these. The upper-case spellings are those
// of the operations that create the file under that name.
namespace Estensioni {
inline const QString Movimenti = QStringLiteral(".moc");
inline const QString MovimentiMaiuscolo = QStringLiteral(".MOC");
inline const QString Conteggio = QStringLiteral(".mor");
inline const QString ConteggioMaiuscolo = QStringLiteral(".MOR");
inline const QString Riporto = QStringLiteral(".rip");
inline const QString RiportoMaiuscolo = QStringLiteral(".RIP");
inline const QString Saldo = QStringLiteral(".toc");
inline const QString SaldoMaiuscolo = QStringLiteral(".TOC");
inline const QString Chiusure = QStringLiteral(".chi");
}  // namespace Estensioni

// Whether the movements are read again before a ledger list or a recomputation uses them.
enum class Rilettura { Sempre, NonServe };

// Whether a recomputation of the open account writes the main window's balance captions, or leaves
// them as they were (a walk over all accounts, which makes other accounts current meanwhile).
enum class Didascalie { Aggiornate, Invariate };

// The three layouts of an account line.
enum class LayoutRigaConto {
    Memorizzato,  // padded code, a blank, the 45-character name as stored
    Digitato,     // padded code, a blank, the name as typed
    Ricaricato,   // padded code, the trimmed name right after it
};

// Said once in a run when a journal of the data folder cannot be put back for a reason that
// trying again will not change, and with every update refused then. %1: the file, %2: why.
inline const QString TestoGiornaleNonRimesso =
    QStringLiteral("Nella cartella dei dati c'è un aggiornamento interrotto che non può essere annullato: il file "
                   "\"%1\" non può essere scritto (%2).\n"
                   "I dati potrebbero non essere completi: si possono consultare, ma nessuna modifica verrà salvata.\n"
                   "Rendere scrivibile il file e avviare di nuovo il programma: l'aggiornamento interrotto verrà "
                   "annullato all'avvio.");
// An update that would need a larger journal than the program ever writes.
inline const QString TestoAggiornamentoTroppoGrande =
    QStringLiteral("L'operazione riguarda file più grandi di quelli che il programma scrive e non è stata "
                   "eseguita: nessun file è stato cambiato.");

// Files whose names differ only in upper and lower case: said on opening an account that has such
// files, and with every update refused for them. %1: the files (ElencoFileDoppi).
inline const QString TestoFileDoppi =
    QStringLiteral("Ci sono più file con lo stesso nome, che differiscono solo per maiuscole e minuscole: %1.\n"
                   "Non si può sapere quale contenga i dati giusti: i dati si possono consultare, ma nessuna "
                   "modifica verrà salvata finché i file in più non vengono tolti o rinominati.");
// A journal that cannot be put back because several files answer to a name it holds. %1: the files.
inline const QString TestoGiornaleFileDoppi =
    QStringLiteral("C'è un aggiornamento interrotto che non può essere annullato: il file che riguarda si trova "
                   "sotto più nomi, che differiscono solo per maiuscole e minuscole: %1.\n"
                   "Non si può sapere quale sia quello giusto: i dati si possono consultare, ma nessuna modifica "
                   "verrà salvata in quella cartella.\n"
                   "Togliere o rinominare i file in più e avviare di nuovo il programma: l'aggiornamento "
                   "interrotto verrà annullato all'avvio.");
// Paths in quotes: "a", "b" e "c".
QString ElencoFileDoppi(const QStringList &percorsi);

// Said once when a journal found in the data folder could not be trusted and was put aside.
inline const QString TestoGiornaleMessoDaParte =
    QStringLiteral("Nella cartella dei dati c'era un aggiornamento interrotto che non può essere annullato con "
                   "sicurezza: non è stato applicato ed è stato messo da parte nel file \"%1\".\n"
                   "Controllare i dati dell'ultima operazione eseguita prima dell'interruzione.");

// A write refused because memory does not hold the account's movements.
inline const QString TestoMovimentiNonLetti =
    QStringLiteral("I movimenti del conto non sono stati letti: riaprire il conto prima di modificarli.");

// What a walk over all accounts carries from one recomputation to the next.
struct GiroSaldi {
    // The latest date of the movements the last recomputation read; none before the first.
    std::optional<Testo<10>> ultimaLetta;
};
// Forgets the sums the walks kept of unchanged movement files (a measure of a first walk needs it).
void DimenticaEsamiDelGiro();

// What the movement window's fields hold when its "Conferma" is pressed.
struct MovimentoDigitato {
    QString data;  // "dd/mm/yyyy"
    QString causale, importo, numeroDocumento, descrizione, dareAvere;
    QString dal, al;  // the period the window lists, as typed
};

// The field that keeps a movement from being saved.
enum class CampoMovimento { Nessuno, Data, Dal, Al, Causale, Importo };

struct EsitoMovimento {
    bool salvato = false;
    // Where the user goes on: a field to mend, or none (a write that failed: what was typed stays).
    CampoMovimento errato = CampoMovimento::Nessuno;
};

class Modulo {
public:
    Modulo(FileDati &file, Dialoghi &dialoghi, const Orologio &orologio);

    FileDati &file;
    Dialoghi &dialoghi;
    const Orologio &orologio;

    // Folders, each ending in the separator.
    QString PercorsoProgramma;
    QString PercorsoDati;
    // The amount format of captions and lists.
    QString FormatoImporti = QStringLiteral("##,###,##0.00");

    TabellaAnagrafica<DatiConto> TabConti{Limiti::Conti, NomiFile::Conti, NomiFile::RecConti};
    TabellaAnagrafica<DatiCausale> TabCausali{Limiti::Causali, NomiFile::Causali, NomiFile::RecCausali};
    TabellaAnagrafica<DatiGruppo> TabGruppi{Limiti::Gruppi, NomiFile::Gruppi, NomiFile::RecGruppi};
    TabellaAnagrafica<DatiCategoria> TabCategorie{Limiti::Categorie, NomiFile::Categorie, NomiFile::RecCategorie};
    std::vector<DatiMovimento> TabMovimenti;
    std::vector<DatiRiporto> TabRiporti;
    int16_t NumMovimenti = 0;
    int16_t NumConti() const { return TabConti.numero(); }
    int16_t NumCausali() const { return TabCausali.numero(); }
    int16_t NumGruppi() const { return TabGruppi.numero(); }
    int16_t NumCategorie() const { return TabCategorie.numero(); }

    int16_t PosConto = 0;

    // The open account (also the current one while a walk over all accounts runs).
    int16_t RigaRiporto = 0;
    DatiSaldo SaldoConto;
    int32_t SaldoAdOggi = 0;  // running balances, whole units
    int32_t SaldoTotale = 0;
    int32_t FidoConto = 0;
    Testo<10> DataInizioElenco;
    Testo<10> DataUltimoMovimento;
    // Set when the account's count file claims more movements than the table holds:
    // the first ones are shown, and nothing is written until the count is sane again.
    bool MovimentiTroncati = false;
    // Set while the current account's movements could not be read: memory is no account's
    // whole state, so nothing is written from it until a read succeeds.
    bool MovimentiNonLetti = false;

    int16_t ContatoreRegistrazioni = 0;
    int16_t MovimentiAperti = 0;
    // The account whose movements, carry-over and balance are in memory (empty: none). Set only where
    // memory is loaded or cleared: ApriConto, RendiCorrente, RendiCorrenteNelGiro, ChiudiConto. A write
    // names its own account and is refused when memory holds another one (see ContoInMemoria).
    QString CodiceContoAttivo;

    // A data-folder file and a file of the current account.
    QString fileDati(const QString &nome) const { return PercorsoDati + nome; }
    QString fileConto(const QString &codice, const QString &estensione) const {
        return PercorsoDati + codice.trimmed() + estensione;
    }

    // Each reads its count file, then records 1 to the count into its table.
    // A count outside the table reads as 0 or as the table's bound.
    int CaricaTabellaConti();
    int CaricaTabellaCausali();
    int CaricaTabellaGruppi();
    int CaricaTabellaCategorie();
    int CaricaContatoreRegistrazioni();
    // Start-up's reading of the archives: the four counts, then the accounts,
    // causali and categories (the groups wait for the windows that need them).
    void AvvioArchivi();

    // An update of data-folder files, carried out whole by its esegui().
    Transazione aggiornamento() const { return Transazione(file, PercorsoDati, MassimoFileDelProgramma); }
    // One that changes the files of the account `codice`: refused (NomiDoppi) while any of its
    // files is found under two spellings, whichever of them it writes.
    Transazione aggiornamentoConto(const QString &codice) const {
        Transazione t = aggiornamento();
        controllaConto(t, codice);
        return t;
    }
    void controllaConto(Transazione &t, const QString &codice) const;
    // The files of the account `codice` found under several spellings (the first such name's);
    // none when every one has at most one.
    QStringList FileDoppiDelConto(const QString &codice);
    // Puts back an update that a stop of the program left half done in the data folder. Every
    // update that plans from the files, and every walk over the accounts, calls it before reading.
    // Says so in one box when it cannot (false then), or when the journal was put aside. A journal
    // that cannot be put back for a reason trying again will not change is said once in the run
    // (TestoGiornaleNonRimesso), and reads go on (true) over the folder as it is; every update of
    // the folder is refused for the rest of the run.
    bool RecuperaAggiornamentoInterrotto();
    // The same with no box for a failure: its file-error number, for a caller that reports it.
    int RecuperaGiornaleDati();
    // The message for an update of `cartella` that the journal or the folder's keeper refused:
    // `nonRimesso` with the file and why for GiornaleNonRimesso (TestoGiornaleFileDoppi when several
    // files answer to its name), TestoAggiornamentoTroppoGrande, TestoFileDoppi for NomiDoppi,
    // TestoCartellaInUso, TestoCartellaCambiata; empty for any other error.
    QString TestoRifiutoGiornale(int numero, const QString &cartella,
                                 const QString &nonRimesso = TestoGiornaleNonRimesso) const;

    // True when the folder (a path ending in the separator) exists; every error gives false.
    bool EsisteCartella(const QString &percorso);

    // The windows, as the engine reaches them; none in a test that needs none.
    Finestre *finestre = nullptr;

    // --- Open account ---
    QString fileContoAttivo(const QString &estensione) const { return fileConto(CodiceContoAttivo, estensione); }
    // Whether memory holds the state of the account `codice` (trimmed, exact), so that a write for it
    // may start from memory. When it holds another account's, says so in a box and gives false:
    // the write is refused and no file changes.
    bool ContoInMemoria(const QString &codice);
    void CaricaDatiConto();
    void ChiudiConto();
    // Makes an account current for a walk: its code, count, movements and carry-over.
    // A file error, or 0; on an error memory keeps what it held, which then is no account's whole state.
    int RendiCorrente(const QString &codice);
    // Makes an account current for a walk that sums its movements straight from the files
    // (RicalcolaSaldiNelGiro): its code and carry-over only. A file error, or 0.
    int RendiCorrenteNelGiro(const QString &codice);
    // Reads the current account's count and movements; the count is bounded by the table.
    // A file error, or 0; on an error the count and table keep what they held.
    int LeggiMovimentiConto();
    // Reads the current account's count file alone into NumMovimenti (bounded by the table).
    // A file error, or 0; on an error the count keeps what it held.
    int LeggiConteggioConto();
    // Records 1 to `quanti` of the current account's movement file (extension as spelled)
    // into TabMovimenti; a file error, or 0 (the table kept as it was on an error). An amount
    // that is not a finite number reads as 0 and its movement number goes into ImportiNonValidi.
    int LeggiTabellaMovimenti(const QString &estensione, int quanti);
    std::vector<int> ImportiNonValidi;
    // False, after saying why, when the account at `pos` has a stored code that cannot name files.
    bool ContoApribile(int pos);
    // Opens the account with this code (trimmed, exact): PosConto, RigaRiporto, CodiceContoAttivo,
    // then `primaDelCaricamento` (where a window writes its captions), then CaricaDatiConto.
    // False, with nothing changed, when no account has the code or ContoApribile refuses it.
    bool ApriConto(const QString &codice, const std::function<void(const DatiConto &)> &primaDelCaricamento = {});

    // --- Balances ---
    // Each names the account it works on, which must be the one in memory (ContoInMemoria).
    void AggiornaSaldi(const QString &codice, const QString &data, int32_t importo, const QString &dareAvere);
    void StornaMovimentoSaldi(const QString &codice, const QString &data, int32_t importo, const QString &dareAvere);
    void RicalcolaSaldi(const QString &codice, Didascalie d = Didascalie::Aggiornate);
    // RicalcolaSaldi for the account `codice` of a walk over all accounts (the summaries), which holds no
    // table between its accounts: the movements are summed straight from the bytes read and not kept
    // in TabMovimenti (the walk's put-back reads the open account's again), `giro` carries the latest
    // date of those last read, as RicalcolaSaldi would find it in the table, and the balance record
    // is written only when its bytes change. A file error, or 0; `registrato` tells that the balance
    // file now holds SaldoConto. No caption changes.
    int RicalcolaSaldiNelGiro(const QString &codice, GiroSaldi &giro, bool &registrato);
    void UltimaDataMovimento();
    // The balance record RicalcolaSaldi keeps once the account holds tab[1..n] and `riporto`, with
    // the list starting at `inizioElenco`: worked out ahead, so that an update that changes the
    // movements or the carry-over carries the record too (see SaldoNellAggiornamento).
    DatiSaldo saldoRicalcolato(const std::vector<DatiMovimento> &tab, int n, const DatiRiporto &riporto,
                               const Testo<10> &inizioElenco) const;
    // The start date the whole-ledger list shows for tab[1..n] with `riporto`.
    static Testo<10> inizioElencoPer(const DatiRiporto &riporto, const std::vector<DatiMovimento> &tab, int n);
    // The credit line of the account at PosConto, read by the Italian rules (0 when not a number).
    double FidoContoAperto() const;
    int32_t NumeroGiornoOggi() const;

    // --- Ledger lists ---
    // Each reads the movement records again first, unless the caller read the whole table just
    // before and nothing came between (NonServe: a table a read could not fill is read anyway).
    void ElencoMovimentiInteri(Rilettura r = Rilettura::Sempre);
    void ElencoMovimentiDecimali(Rilettura r = Rilettura::Sempre);
    void ElencoMovimentiPeriodo();

    // --- Movement operations ---
    // Each names the account whose files it changes; one not in memory is refused (ContoInMemoria).
    // The movement window's edit goes through these with `caricato`, the position of the movement
    // loaded for change (0: none, a new entry); each sets it to what is loaded afterwards.
    // "Conferma": checks what was typed and saves it, over the movement loaded or as a new one.
    // The period's bounds come first, whatever follows (LimitiDelPeriodo). The boxes that say why
    // are shown here; the window shows the result and puts the focus on the field named. Saved,
    // nothing is loaded any more; not saved, the movement stays loaded.
    EsitoMovimento ConfermaMovimento(const QString &codice, const MovimentoDigitato &digitato, int &caricato);
    // Loads the movement of the window's chosen line into its fields and takes it out of the
    // running balances (one loaded before goes back in). False when the line names no movement.
    bool CaricaMovimentoModifica(const QString &codice, int &caricato);
    // "Annulla immissione": the loaded movement goes back into the running balances.
    void AnnullaModifica(const QString &codice, int &caricato);
    // "Cancella ": deletes the loaded movement after asking. Refused before asking (a box says
    // why), it stays loaded. True when deleted.
    bool CancellaMovimento(const QString &codice, int &caricato);
    // The causale a movement's typed code names (trimmed, exact), or 0 after saying so in a box.
    int CausaleDelMovimento(const QString &codice);
    // Each returns false when it refused or stopped (nothing half-written).
    // Appends `mv` to the open account as movement NumMovimenti + 1.
    bool AggiungiMovimento(const QString &codice, DatiMovimento mv);
    // Saves `mv` over the movement at `pos` (1 to NumMovimenti).
    bool SalvaMovimentoModificato(const QString &codice, int pos, DatiMovimento mv);
    // The list's start and the latest movement date stretched to take in the period `dal`-`al`;
    // the main window shows the new latest date.
    void LimitiDelPeriodo(const QString &dal, const QString &al);
    // A refusal when the movement table cannot take a write; shows why.
    bool MovimentiScrivibili(bool perAggiunta);

private:
    // RicalcolaSaldi, with the movements read again first or, right after a whole read, as they are.
    void ricalcolaSaldi(Rilettura r, Didascalie d);
    void mostraSaldo(int indice, const QString &testo);
    // The balance record SaldoConto to the file of `codice`; the write's error, or 0 (also when nothing
    // is written, as for an account that is not the one in memory).
    int scriviSaldoConto(const QString &codice);
    bool inMemoria(const QString &codice) const { return codice.trimmed() == CodiceContoAttivo.trimmed(); }
    int32_t limita(int64_t v);
    // The balance record AggiornaSaldi will keep for this movement, with the list's start date given;
    // computed ahead so that it joins the update of the movement.
    DatiSaldo saldoDopo(const QString &data, int32_t importo, const QString &dareAvere,
                        const Testo<10> &inizioElenco) const;
    // The start date the whole-ledger list will show for the movements tab[1..n].
    Testo<10> inizioElencoCon(const std::vector<DatiMovimento> &tab, int n);
    // Set while the balance record already went into the update that the running change belongs to.
    bool saldoGiaScritto_ = false;
    bool erroreSaldoDetto_ = false;
    // The data folders whose journal that could not be put back has been said.
    QStringList nonRimessiDetti_;
    friend class SaldoNellAggiornamento;
    friend class RipristinoContoAperto;
};

// While the balance record already went into the update that a change of the account belongs
// to, the running change or recomputation that follows does not write it a second time.
class SaldoNellAggiornamento {
public:
    explicit SaldoNellAggiornamento(Modulo &m) : m_(m) { m_.saldoGiaScritto_ = true; }
    ~SaldoNellAggiornamento() { m_.saldoGiaScritto_ = false; }
    SaldoNellAggiornamento(const SaldoNellAggiornamento &) = delete;
    SaldoNellAggiornamento &operator=(const SaldoNellAggiornamento &) = delete;

private:
    Modulo &m_;
};

// Puts the open account back when a walk over all accounts ends, whichever way it ends:
// its code, count, movements and carry-over are read again and its balances recomputed, with
// the captions as `d` says.
class RipristinoContoAperto {
public:
    explicit RipristinoContoAperto(Modulo &m, Didascalie d = Didascalie::Aggiornate)
        : m_(m), codice_(m.CodiceContoAttivo), didascalie_(d) {}
    ~RipristinoContoAperto();
    RipristinoContoAperto(const RipristinoContoAperto &) = delete;
    RipristinoContoAperto &operator=(const RipristinoContoAperto &) = delete;

private:
    Modulo &m_;
    QString codice_;
    Didascalie didascalie_;
};

// A failed update of the data folder in one box, as MostraErroreScrittura (errorifile.h) says it;
// one the journal refused says why, with what to do.
void MostraErroreScrittura(Modulo &m, int numero, const QString &esito);

QString RigaElencoConti(const DatiConto &conto, LayoutRigaConto layout = LayoutRigaConto::Memorizzato);
QString RigaElencoConti(const QString &codice, const QString &nome, LayoutRigaConto layout);
// Readers of an account line: the code from columns 1-10, the name from columns 11-40.
QString CodiceDaRigaConto(const QString &riga);
QString NomeDaRigaConto(const QString &riga);

}  // namespace corvalda
