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

void Modulo::LeggiMovimentiConto() {
    int16_t n = 0;
    leggiConteggio(file, fileContoAttivo(Estensioni::Conteggio), n);
    MovimentiTroncati = n > Limiti::Movimenti;
    NumMovimenti = conteggioSicuro(n, Limiti::Movimenti);
    leggiRecords(file, fileContoAttivo(Estensioni::Movimenti), NumMovimenti, TabMovimenti);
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
}

void Modulo::RendiCorrente(const QString &codice) {
    CodiceContoAttivo = codice.trimmed();
    LeggiMovimentiConto();
    leggiRecord(file, fileContoAttivo(Estensioni::Riporto), 1, TabRiporti[1]);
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
    m_.RendiCorrente(codice_);
    m_.RicalcolaSaldi();
}

}  // namespace corvalda
