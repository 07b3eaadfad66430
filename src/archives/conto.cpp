// The open account: loading, closing, and the switch that walks over all accounts use.
#include "archives/dateimporti.h"
#include "archives/filerecord.h"
#include "archives/modulo.h"

namespace corvalda {

namespace Estensioni {
const QString Conteggio = QStringLiteral(".mor");
const QString Movimenti = QStringLiteral(".moc");
const QString Riporto = QStringLiteral(".rip");
const QString Saldo = QStringLiteral(".toc");
}  // namespace Estensioni

int Modulo::LeggiMovimentiConto() {
    // An unreadable count or movement file leaves what memory held.
    int16_t n = NumMovimenti;
    int e = leggiConteggio(file, fileContoAttivo(Estensioni::Conteggio), n);
    if (!e) e = leggiRecords(file, fileContoAttivo(Estensioni::Movimenti), conteggioSicuro(n, Limiti::Movimenti), TabMovimenti);
    MovimentiNonLetti = e != 0;
    if (e) return e;
    MovimentiTroncati = n > Limiti::Movimenti;
    NumMovimenti = conteggioSicuro(n, Limiti::Movimenti);
    return 0;
}

void Modulo::CaricaDatiConto() {
    LeggiMovimentiConto();
    leggiRecord(file, fileContoAttivo(Estensioni::Riporto), 1, TabRiporti[1]);
    leggiRecord(file, fileContoAttivo(Estensioni::Saldo), 1, SaldoConto);
    SaldoAdOggi = limita(ArrotondaUnita(SaldoConto.SaldoAdOggi));
    SaldoTotale = limita(ArrotondaUnita(SaldoConto.SaldoTotale));
    DataInizioElenco = SaldoConto.DataInizioElenco;
    DataUltimoMovimento = SaldoConto.DataUltimoMovimento;
    if (MovimentiTroncati)
        dialoghi.messaggio(QStringLiteral("Il conto ha più di %1 movimenti: vengono mostrati solo i primi %1 e non "
                                          "è possibile modificarli.")
                               .arg(Limiti::Movimenti),
                           Stile::Esclamativo, QStringLiteral("ERRORE"));
    RicalcolaSaldi();
}

void Modulo::ChiudiConto() {
    if (finestre) {
        finestre->scaricaFinestreConto();
        VistaPrincipale &v = finestre->principale();
        v.impostaUltimaData(QString());
        for (int i : {1, 2, 4, 5}) v.impostaSaldo(i, QString());
    }
    CodiceContoAttivo.clear();
    if (finestre) finestre->principale().abilitaManutenzione(false);
    PosConto = 0;
    RigaRiporto = 0;
    MovimentiAperti = 0;
    PosMovimento = 0;
    MovimentiTroncati = false;
    MovimentiNonLetti = false;
}

int Modulo::RendiCorrente(const QString &codice) {
    CodiceContoAttivo = codice.trimmed();
    if (const int e = LeggiMovimentiConto()) return e;
    return leggiRecord(file, fileContoAttivo(Estensioni::Riporto), 1, TabRiporti[1]);
}

RipristinoContoAperto::~RipristinoContoAperto() {
    if (codice_.trimmed().isEmpty()) {
        // No account was open: nothing to read back, and no file named by an empty code.
        m_.CodiceContoAttivo = codice_;
        m_.NumMovimenti = 0;
        m_.TabRiporti[1] = DatiRiporto();
        m_.MovimentiTroncati = false;
        return;
    }
    if (m_.RendiCorrente(codice_) == 0) {
        m_.RicalcolaSaldi();
        return;
    }
    // The open account cannot be read back: show none of another account's movements, and
    // write nothing until it is opened again.
    m_.NumMovimenti = 0;
    m_.TabRiporti[1] = DatiRiporto();
    m_.MovimentiNonLetti = true;
}

}  // namespace corvalda
