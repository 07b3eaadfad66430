// The open account: opening by code, loading, closing, and the switch that walks over all accounts use.
#include "archives/conti.h"
#include "archives/dateimporti.h"
#include "archives/filerecord.h"
#include "archives/modulo.h"

#include <cmath>

namespace corvalda {

namespace {

// The current account when its code names no file: nothing read, nothing to show.
void svuota(Modulo &m) {
    m.CodiceContoAttivo.clear();
    m.NumMovimenti = 0;
    m.TabRiporti[1] = DatiRiporto();
    m.MovimentiTroncati = false;
    m.MovimentiNonLetti = false;
    m.ImportiNonValidi.clear();
}

double finito(double v) { return std::isfinite(v) ? v : 0.0; }

QString messaggioImportiNonValidi(const std::vector<int> &numeri) {
    constexpr size_t Mostrati = 20;  // a whole damaged file must still fit in a box
    QStringList n;
    for (size_t i = 0; i < std::min(numeri.size(), Mostrati); ++i) n << QString::number(numeri[i]);
    QString elenco = n.join(QStringLiteral(", "));
    if (numeri.size() > Mostrati) elenco += QStringLiteral(" e altri %1").arg(numeri.size() - Mostrati);
    return numeri.size() == 1
               ? QStringLiteral("Il conto contiene un importo non valido nel movimento n. %1: è considerato 0.").arg(elenco)
               : QStringLiteral("Il conto contiene importi non validi nei movimenti n. %1: sono considerati 0.").arg(elenco);
}

}  // namespace

bool Modulo::ContoInMemoria(const QString &codice) {
    if (inMemoria(codice)) return true;
    // Memory was loaded for another account since: it is not this account's state to write from.
    dialoghi.messaggio(TestoMovimentiNonLetti, Stile::Esclamativo, QStringLiteral("ERRORE"));
    return false;
}

int Modulo::LeggiTabellaMovimenti(const QString &estensione, int quanti) {
    if (!CodiceContoUsabile(CodiceContoAttivo)) {
        NumMovimenti = 0;
        ImportiNonValidi.clear();
        return 0;
    }
    // An update that a failure left half done is put back first: its files are no account's state.
    if (const int e = RecuperaGiornaleDati()) return e;
    if (const int e = leggiRecords(file, fileContoAttivo(estensione), quanti, TabMovimenti)) return e;
    ImportiNonValidi.clear();
    const int n = std::min<int>(quanti, int(TabMovimenti.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        DatiMovimento &mv = TabMovimenti[i];
        if (std::isfinite(mv.Importo)) continue;
        mv.Importo = 0;
        ImportiNonValidi.push_back(mv.Numero);
    }
    return 0;
}

int Modulo::LeggiMovimentiConto() {
    if (!CodiceContoUsabile(CodiceContoAttivo)) {
        NumMovimenti = 0;
        MovimentiTroncati = false;
        MovimentiNonLetti = false;
        ImportiNonValidi.clear();
        return 0;
    }
    // An update that a failure left half done is put back first: its files are no account's state.
    if (const int e = RecuperaGiornaleDati()) {
        MovimentiNonLetti = true;
        return e;
    }
    // An unreadable count or movement file leaves what memory held.
    int16_t n = NumMovimenti;
    int e = leggiConteggio(file, fileContoAttivo(Estensioni::Conteggio), n);
    if (!e) e = LeggiTabellaMovimenti(Estensioni::Movimenti, conteggioSicuro(n, Limiti::Movimenti));
    MovimentiNonLetti = e != 0;
    if (e) return e;
    MovimentiTroncati = n > Limiti::Movimenti;
    NumMovimenti = conteggioSicuro(n, Limiti::Movimenti);
    return 0;
}

int Modulo::LeggiConteggioConto() {
    // No account open (or one whose code names no file): there is no count to read, and a read
    // would create a file named by the extension alone.
    if (!CodiceContoUsabile(CodiceContoAttivo)) {
        NumMovimenti = 0;
        MovimentiTroncati = false;
        return 0;
    }
    int16_t n = 0;
    if (const int e = leggiConteggio(file, fileContoAttivo(Estensioni::Conteggio), n)) return e;
    MovimentiTroncati = n > Limiti::Movimenti;
    NumMovimenti = conteggioSicuro(n, Limiti::Movimenti);
    return 0;
}

bool Modulo::ContoApribile(int pos) {
    if (pos < 1 || pos > NumConti() || pos >= int(TabConti.size())) return false;
    const DatiConto &conto = TabConti[pos];
    const QString motivo = MotivoCodiceContoNonValido(conto.Codice);
    if (motivo.isEmpty()) return true;
    const QString nome = conto.Nome.trim();
    const QString chi = nome.isEmpty() ? QStringLiteral("Il conto") : QStringLiteral("Il conto \"%1\"").arg(nome);
    dialoghi.messaggio(chi + QStringLiteral(" non può essere aperto: il suo nr. di conto non è valido.\n") + motivo,
                       Stile::Esclamativo, QStringLiteral("ERRORE"));
    return false;
}

bool Modulo::ApriConto(const QString &codice, const std::function<void(const DatiConto &)> &primaDelCaricamento) {
    const int pos = ContoConCodice(*this, codice);
    if (!pos || !ContoApribile(pos)) return false;
    PosConto = int16_t(pos);
    RigaRiporto = 0;
    CodiceContoAttivo = TabConti[pos].Codice.trim();
    if (primaDelCaricamento) primaDelCaricamento(TabConti[pos]);
    CaricaDatiConto();
    return true;
}

void Modulo::CaricaDatiConto() {
    if (!CodiceContoUsabile(CodiceContoAttivo)) {
        svuota(*this);
        SaldoConto = DatiSaldo();
        SaldoAdOggi = SaldoTotale = 0;
        DataInizioElenco = DataUltimoMovimento = QString();
        return;
    }
    // Read once: the balances below are recomputed from this table, not from a second read.
    LeggiMovimentiConto();
    const std::vector<int> nonValidi = ImportiNonValidi;
    leggiRecord(file, fileContoAttivo(Estensioni::Riporto), 1, TabRiporti[1]);
    leggiRecord(file, fileContoAttivo(Estensioni::Saldo), 1, SaldoConto);
    SaldoConto.SaldoAdOggi = finito(SaldoConto.SaldoAdOggi);
    SaldoConto.SaldoTotale = finito(SaldoConto.SaldoTotale);
    SaldoAdOggi = limita(ArrotondaUnita(SaldoConto.SaldoAdOggi));
    SaldoTotale = limita(ArrotondaUnita(SaldoConto.SaldoTotale));
    DataInizioElenco = SaldoConto.DataInizioElenco;
    DataUltimoMovimento = SaldoConto.DataUltimoMovimento;
    if (MovimentiTroncati)
        dialoghi.messaggio(QStringLiteral("Il conto ha più di %1 movimenti: vengono mostrati solo i primi %1 e non "
                                          "è possibile modificarli.")
                               .arg(Limiti::Movimenti),
                           Stile::Esclamativo, QStringLiteral("ERRORE"));
    if (!nonValidi.empty()) dialoghi.messaggio(messaggioImportiNonValidi(nonValidi), Stile::Esclamativo, QStringLiteral("ERRORE"));
    // Reads take one of the files; every update of the account is refused while both are there.
    if (const QStringList doppi = FileDoppiDelConto(CodiceContoAttivo); !doppi.isEmpty())
        dialoghi.messaggio(TestoFileDoppi.arg(ElencoFileDoppi(doppi)), Stile::Esclamativo, QStringLiteral("ERRORE"));
    ricalcolaSaldi(Rilettura::NonServe, Didascalie::Aggiornate);
}

void Modulo::ChiudiConto() {
    if (finestre) {
        finestre->scaricaFinestreConto();
        VistaPrincipale &v = finestre->principale();
        v.impostaUltimaData(QString());
        for (int i : {1, 2, 4, 5}) v.impostaSaldo(i, QString());
        // No account is open now: the selector shows no line as chosen, so print headers name no account
        // and the account just closed is no longer "the account one works on" that cannot be deleted.
        v.selezionaContoSenzaAprire(QString());
    }
    CodiceContoAttivo.clear();
    if (finestre) finestre->principale().abilitaManutenzione(false);
    PosConto = 0;
    RigaRiporto = 0;
    MovimentiAperti = 0;
    MovimentiTroncati = false;
    MovimentiNonLetti = false;
}

int Modulo::RendiCorrente(const QString &codice) {
    const QString c = codice.trimmed();
    // A code that cannot name files, as given or as its account stores it, gives an account with
    // nothing in it: no walk reads or creates a file for it.
    const bool usabile = CodiceContoUsabile(c);
    const int pos = usabile ? ContoConCodice(*this, c) : 0;
    if (!usabile || (pos && !MotivoCodiceContoNonValido(TabConti[pos].Codice).isEmpty())) {
        svuota(*this);
        return 0;
    }
    CodiceContoAttivo = c;
    if (const int e = LeggiMovimentiConto()) return e;
    return leggiRecord(file, fileContoAttivo(Estensioni::Riporto), 1, TabRiporti[1]);
}

int Modulo::RendiCorrenteNelGiro(const QString &codice) {
    CodiceContoAttivo = codice.trimmed();
    return leggiRecord(file, fileContoAttivo(Estensioni::Riporto), 1, TabRiporti[1]);
}

RipristinoContoAperto::~RipristinoContoAperto() {
    if (!CodiceContoUsabile(codice_)) {
        // No account was open (or none that names files): nothing to read back.
        svuota(m_);
        return;
    }
    if (m_.RendiCorrente(codice_) == 0) {
        m_.ricalcolaSaldi(Rilettura::NonServe, didascalie_);
        return;
    }
    // The open account cannot be read back: show none of another account's movements, and
    // write nothing until it is opened again.
    m_.NumMovimenti = 0;
    m_.TabRiporti[1] = DatiRiporto();
    m_.MovimentiNonLetti = true;
}

}  // namespace corvalda
