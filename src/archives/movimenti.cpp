// Appending, loading for change, saving in place and deleting the open account's movements.
#include "archives/dateimporti.h"
#include "archives/elenco.h"
#include "archives/errorifile.h"
#include "archives/filerecord.h"
#include "archives/causali.h"
#include "archives/modulo.h"

#include <algorithm>
#include <limits>

namespace corvalda {

namespace {

int32_t interi(double importo) {
    const int64_t v = ArrotondaUnita(importo);
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void svuotaCampi(VistaMovimenti &v) {
    v.impostaCausale(QString());
    v.impostaDescrizioneCausale(QString());
    v.impostaImporto(QString());
    v.impostaNumeroDocumento(QString());
    v.impostaDescrizione(QString());
    v.impostaDareAvere(QString());
}
}  // namespace

bool Modulo::MovimentiScrivibili(bool perAggiunta) {
    if (MovimentiNonLetti) {
        dialoghi.messaggio(TestoMovimentiNonLetti, Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    }
    if (MovimentiTroncati) {
        dialoghi.messaggio(QStringLiteral("Il conto ha più di %1 movimenti: non è possibile modificarli.")
                               .arg(Limiti::Movimenti),
                           Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    }
    if (perAggiunta && NumMovimenti >= Limiti::Movimenti) {
        dialoghi.messaggio(QStringLiteral("Raggiunto il numero massimo di %1 movimenti per conto: il movimento non "
                                          "può essere aggiunto.")
                               .arg(Limiti::Movimenti),
                           Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    }
    return true;
}

Testo<10> Modulo::inizioElencoCon(const std::vector<DatiMovimento> &tab, int n) {
    return inizioElencoPer(TabRiporti[1], tab, n);
}

Testo<10> Modulo::inizioElencoPer(const DatiRiporto &riporto, const std::vector<DatiMovimento> &tab, int n) {
    // Line 0 of the whole ledger: the carry-over, else the movement whose line sorts first.
    if (HaRiporto(riporto)) return Testo<10>(riporto.Data.testo().leftJustified(10, QLatin1Char(' ')));
    return Testo<10>(n > 0 ? PrimoInizioRiga(tab, n).mid(8, 10) : QString(10, QLatin1Char(' ')));
}

int Modulo::CausaleDelMovimento(const QString &codice) {
    if (const int i = codice.trimmed().isEmpty() ? 0 : PosizioneCausale(*this, codice.trimmed())) return i;
    dialoghi.messaggio(QStringLiteral("CODICE CAUSALE NON PRESENTE!"), Stile::Esclamativo, QStringLiteral("ERRORE"));
    return 0;
}

void Modulo::LimitiDelPeriodo(const QString &dal, const QString &al) {
    // "Al" would be set to the date it shows already: only memory changes there.
    if (NumeroGiorno(DataInizioElenco) > NumeroGiorno(al)) DataInizioElenco = al;
    if (NumeroGiorno(DataUltimoMovimento) < NumeroGiorno(dal)) {
        DataUltimoMovimento = dal;
        if (finestre) finestre->principale().impostaUltimaData(dal);
    }
}

EsitoMovimento Modulo::ConfermaMovimento(const QString &codice, const MovimentoDigitato &d, int &caricato) {
    if (!ContoInMemoria(codice)) return {false};
    // The period as typed, then its bounds, even when the amount is missing.
    if (!ControllaDataDigitata(dialoghi, d.dal)) return {false, CampoMovimento::Dal};
    if (!ControllaDataDigitata(dialoghi, d.al)) return {false, CampoMovimento::Al};
    LimitiDelPeriodo(d.dal, d.al);
    // The date as typed: one that cannot exist is never saved as another.
    if (!ControllaDataDigitata(dialoghi, d.data)) return {false, CampoMovimento::Data};
    if (d.importo.isEmpty()) {
        dialoghi.messaggio(QStringLiteral("Campo Importo obbligatorio"), Stile::Esclamativo);
        return {false, CampoMovimento::Importo};
    }
    const std::optional<double> importo = ImportoDigitato(d.importo);
    if (!importo) {
        dialoghi.messaggio(QStringLiteral("Importo non valido: il movimento non è stato salvato."), Stile::Esclamativo,
                           QStringLiteral("ERRORE"));
        return {false, CampoMovimento::Importo};
    }
    // The check of the amount's focus handler, again here: the mouse can reach "Conferma" past it.
    const int causale = CausaleDelMovimento(d.causale);
    if (!causale) return {false, CampoMovimento::Causale};
    DatiMovimento mv;
    mv.Data = d.data;
    mv.Causale = TabCausali[causale].Codice.trim();
    mv.Importo = *importo;
    mv.NumDocumento = d.numeroDocumento;
    mv.Descrizione = d.descrizione;
    mv.DareAvere = TabCausali[causale].DareAvere.trim();
    mv.Chiuso = QStringLiteral("N");
    bool salvato;
    if (caricato >= 1 && caricato <= NumMovimenti)
        salvato = SalvaMovimentoModificato(codice, caricato, mv);
    else
        // A box says why nothing was written.
        salvato = MovimentiScrivibili(true) && AggiungiMovimento(codice, mv);
    // Saved, the fields are ready for the next movement; not saved, they keep what was typed.
    if (!salvato) return {false};
    caricato = 0;
    if (finestre) {
        VistaMovimenti &v = finestre->movimenti();
        v.abilitaCancella(false);
        svuotaCampi(v);
        v.impostaDataOperazione(orologio.oggi().toString(QStringLiteral("dd/MM/yyyy")));
        v.fuocoDataOperazione();
    }
    return {true};
}

bool Modulo::AggiungiMovimento(const QString &codice, DatiMovimento mv) {
    if (!ContoInMemoria(codice)) return false;
    const int n = NumMovimenti + 1;
    if (n < 1 || n > Limiti::Movimenti || MovimentiTroncati || MovimentiNonLetti) return false;
    mv.Numero = int16_t(n);
    const int32_t importo = interi(mv.Importo);
    // The list's first line may be the new movement's: it is looked for with the movement in the table.
    const DatiMovimento prima = TabMovimenti[n];
    TabMovimenti[n] = mv;
    // Record, count, counter and balance record: one update.
    Transazione t = aggiornamentoConto(codice);
    scriviInCoda(t, fileConto(codice, Estensioni::MovimentiMaiuscolo), fileConto(codice, Estensioni::ConteggioMaiuscolo), n,
                 mv);
    scriviConteggio(t, fileDati(NomiFile::Registrazioni), int16_t(ContatoreRegistrazioni + 1));
    scriviRecord(t, fileConto(codice, Estensioni::Saldo), 1,
                 saldoDopo(mv.Data.testo(), importo, mv.DareAvere.trim(), inizioElencoCon(TabMovimenti, n)));
    if (const int e = t.esegui()) {
        TabMovimenti[n] = prima;
        MostraErroreScrittura(*this, e, QStringLiteral("il movimento non è stato salvato."));
        return false;
    }
    NumMovimenti = int16_t(n);
    ContatoreRegistrazioni = int16_t(ContatoreRegistrazioni + 1);
    SaldoNellAggiornamento saldo(*this);
    ElencoMovimentiDecimali();
    AggiornaSaldi(codice, mv.Data.testo(), importo, mv.DareAvere.trim());
    return true;
}

bool Modulo::CaricaMovimentoModifica(const QString &codice, int &caricato) {
    if (!finestre || !ContoInMemoria(codice)) return false;
    VistaMovimenti &v = finestre->movimenti();
    // The line says which movement it shows: its number, five digits at the table's last, is not read back.
    const int pos = v.movimentoScelto();
    if (pos < 1 || pos > NumMovimenti) return false;
    // A movement already loaded goes back into the running balances before another is taken out.
    if (caricato >= 1 && caricato <= NumMovimenti && caricato != pos) {
        const DatiMovimento &prima = TabMovimenti[caricato];
        AggiornaSaldi(codice, SenzaBlanchiFinali(prima.Data.testo()), interi(prima.Importo),
                      SenzaBlanchiFinali(prima.DareAvere.testo()));
    }
    // Chosen again: its fields come back, but it is out of the balances already.
    const bool giaFuori = caricato == pos;
    caricato = pos;
    const DatiMovimento &mv = TabMovimenti[pos];
    v.impostaNumeroOperazione(QString::number(mv.Numero));
    v.impostaDataOperazione(mv.Data.trim());
    v.impostaCausale(mv.Causale.trim());
    if (const int i = PosizioneCausale(*this, mv.Causale)) v.impostaDescrizioneCausale(TabCausali[i].Descrizione.testo());
    v.impostaDareAvere(SenzaBlanchiFinali(mv.DareAvere.testo()));
    v.impostaImporto(FormattaImporto(mv.Importo, QStringLiteral("##,###,###.00")));
    v.impostaNumeroDocumento(mv.NumDocumento.testo());
    v.impostaDescrizione(SenzaBlanchiFinali(mv.Descrizione.testo()));
    if (!giaFuori)
        StornaMovimentoSaldi(codice, SenzaBlanchiFinali(mv.Data.testo()), interi(mv.Importo),
                             SenzaBlanchiFinali(mv.DareAvere.testo()));
    return true;
}

bool Modulo::SalvaMovimentoModificato(const QString &codice, int p, DatiMovimento mv) {
    if (p < 1 || p > NumMovimenti) return false;
    if (!ContoInMemoria(codice) || !MovimentiScrivibili(false)) return false;
    mv.Numero = int16_t(p);
    Transazione t = aggiornamentoConto(codice);
    scriviRecord(t, fileConto(codice, Estensioni::Movimenti), p, mv);
    scriviRecord(t, fileConto(codice, Estensioni::Saldo), 1,
                 saldoDopo(mv.Data.testo(), interi(mv.Importo), mv.DareAvere.trim(), DataInizioElenco));
    if (const int e = t.esegui()) {
        // The movement stays loaded and out of the balances: the user can try again or give up.
        MostraErroreScrittura(*this, e, QStringLiteral("il movimento non è stato salvato."));
        return false;
    }
    TabMovimenti[p] = mv;
    SaldoNellAggiornamento saldo(*this);
    ElencoMovimentiPeriodo();
    AggiornaSaldi(codice, mv.Data.testo(), interi(mv.Importo), mv.DareAvere.trim());
    return true;
}

void Modulo::AnnullaModifica(const QString &codice, int &caricato) {
    const bool dentro = caricato >= 1 && caricato <= NumMovimenti;
    const DatiMovimento mv = dentro ? TabMovimenti[caricato] : DatiMovimento();
    AggiornaSaldi(codice, mv.Data.testo().trimmed(), dentro ? interi(mv.Importo) : 0, mv.DareAvere.trim());
    caricato = 0;
}

bool Modulo::CancellaMovimento(const QString &codice, int &caricato) {
    const int p = caricato;
    if (!finestre || p < 1 || p > NumMovimenti) return false;
    if (!ContoInMemoria(codice) || !MovimentiScrivibili(false)) return false;
    VistaMovimenti &v = finestre->movimenti();
    const DatiMovimento scelto = TabMovimenti[p];
    const bool ok = dialoghi.messaggio(QStringLiteral("Attenzione il movimento selezionato verrà cancellato,") +
                                           QStringLiteral(" ...Vuoi Continuare?"),
                                       Stile::ChiediConferma, QStringLiteral("AVVERTIMENTO!")) == Risposta::Ok;
    bool cancellato = false, riletti = false;
    if (ok) {
        // Records, count and balance record are one update: a failure leaves the movements as they were.
        const int e = cancellaPerCompattazione(
            file, fileConto(codice, Estensioni::Movimenti), fileConto(codice, Estensioni::ConteggioMaiuscolo), TabMovimenti,
            NumMovimenti, p,
            [&](Transazione &t, const std::vector<DatiMovimento> &restano) {
                controllaConto(t, codice);
                std::vector<DatiMovimento> dopo(restano.size() + 1);
                std::copy(restano.begin(), restano.end(), dopo.begin() + 1);
                scriviRecord(t, fileConto(codice, Estensioni::Saldo), 1,
                             saldoDopo(scelto.Data.testo(), 0, scelto.DareAvere.trim(),
                                       inizioElencoCon(dopo, int(restano.size()))));
            });
        cancellato = e == 0;
        if (cancellato) {
            const int l = leggiRecords(file, fileConto(codice, Estensioni::Movimenti), NumMovimenti, TabMovimenti);
            riletti = l == 0;
            if (l) MostraErroreScrittura(*this, l, QStringLiteral("i movimenti non sono stati riletti."));
        } else {
            MostraErroreScrittura(*this, e, QStringLiteral("il movimento non è stato cancellato."));
        }
    }
    v.abilitaCancella(false);
    // The records were just read back whole: the list is built from them.
    ElencoMovimentiInteri(riletti ? Rilettura::NonServe : Rilettura::Sempre);
    v.impostaDataOperazione(orologio.oggi().toString(QStringLiteral("dd/MM/yyyy")));
    svuotaCampi(v);
    v.fuocoDataOperazione();
    if (cancellato) {
        SaldoNellAggiornamento saldo(*this);
        AggiornaSaldi(codice, scelto.Data.testo(), 0, scelto.DareAvere.trim());
    } else
        AggiornaSaldi(codice, scelto.Data.testo(), interi(scelto.Importo), scelto.DareAvere.trim());
    caricato = 0;
    return cancellato;
}

}  // namespace corvalda
