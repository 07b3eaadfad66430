#include "maintenance/archivio.h"

#include "archives/conti.h"
#include "archives/errorifile.h"
#include "archives/filerecord.h"
#include "maintenance/dopoerrore.h"

#include <utility>
#include <vector>

namespace corvalda {

namespace {

const QString TitoloErrore = QStringLiteral("ERRORE");

// dd/mm/yy: digits and "/" in their places; any other short date is left as it is.
bool dataBreve(const QString &d) {
    if (d.size() != 8) return false;
    for (int i = 0; i < 8; ++i) {
        const QChar c = d.at(i);
        if ((i == 2 || i == 5) ? c != QLatin1Char('/') : (c < QLatin1Char('0') || c > QLatin1Char('9'))) return false;
    }
    return true;
}

}  // namespace

QString PercorsoConSeparatore(const QString &cartella) {
    const QString c = cartella.trimmed();
    if (c.isEmpty()) return QString();
    return c.endsWith(QLatin1Char('/')) ? c : c + QLatin1Char('/');
}

bool CaricaConti(Modulo &m, QStringList &righe) {
    righe.clear();
    // An update that a stop left half done in this folder is put back before anything reads it.
    m.RecuperaAggiornamentoInterrotto();
    PulisciTemporanei(m.file, m.PercorsoDati);
    bool letto = false;
    for (;;) {
        const int e = m.CaricaTabellaConti();
        if (!e) {
            letto = true;
            break;
        }
        if (ChiediDopoErrore(m, e) != DopoErrore::Riprova) break;
    }
    // A table that could not be read would still hold another folder's accounts.
    if (!letto) m.TabConti.impostaNumero(0);
    // The other tables and the movement counter come from the same folder: a summary, a caption or
    // a check built on another folder's causali, groups or categories would mix the two folders.
    // What cannot be read is left empty; the windows that read these tables say nothing of it either.
    if (m.CaricaTabellaCausali()) m.TabCausali.impostaNumero(0);
    if (m.CaricaTabellaGruppi()) m.TabGruppi.impostaNumero(0);
    if (m.CaricaTabellaCategorie()) m.TabCategorie.impostaNumero(0);
    if (m.CaricaContatoreRegistrazioni()) m.ContatoreRegistrazioni = 0;
    righe.reserve(m.NumConti());
    for (int i = 1; i <= m.NumConti(); ++i) righe << RigaElencoConti(m.TabConti[i], LayoutRigaConto::Ricaricato);
    return letto;
}

int RiordinaArchivio(Modulo &m, const QString &codice) {
    if (!CodiceContoUsabile(codice)) return 0;
    if (!m.ContoInMemoria(codice) || !m.MovimentiScrivibili(false)) return -1;
    std::vector<std::pair<int, DatiMovimento>> nuovi;
    for (int i = 1; i <= m.NumMovimenti; ++i) {
        const QString d = m.TabMovimenti[i].Data.trim();
        if (d.size() == 10 || !dataBreve(d)) continue;
        const QString anno = d.right(2);
        const QString secolo = anno.toInt() <= 20 ? QStringLiteral("20") : QStringLiteral("19");
        DatiMovimento mv = m.TabMovimenti[i];
        mv.Data = d.left(2) + QLatin1Char('/') + d.mid(3, 2) + QLatin1Char('/') + secolo + anno;
        nuovi.emplace_back(i, mv);
    }
    if (nuovi.empty()) return 0;
    Transazione t = m.aggiornamentoConto(codice);
    const QString moc = m.fileConto(codice, Estensioni::Movimenti);
    for (const auto &[i, mv] : nuovi) scriviRecord(t, moc, i, mv);
    if (const int e = t.esegui()) {
        MostraErroreScrittura(m, e, QStringLiteral("le date dei movimenti non sono state riordinate."));
        return -1;
    }
    for (const auto &[i, mv] : nuovi) m.TabMovimenti[i] = mv;
    return int(nuovi.size());
}

bool CancellaMovimenti(Modulo &m, const QString &contoDaSvuotare) {
    constexpr int stile = Stile::OkCancel | Stile::Esclamativo | Stile::SecondoPredefinito;
    if (m.dialoghi.messaggio(TestoAvvisoCancellaMovimenti, stile, QStringLiteral("AVVERTIMENTO!")) != Risposta::Ok)
        return false;
    if (m.dialoghi.messaggio(TestoConfermaCancellaMovimenti, stile, QStringLiteral("AVVERTIMENTO!")) != Risposta::Ok)
        return false;
    const QString codice = contoDaSvuotare.trimmed();
    // The account is loaded again afterwards: memory must be that account's.
    if (!CodiceContoUsabile(codice) || !m.ContoInMemoria(codice)) return false;
    // Literally the account's own files: "AB" never reaches ABC.moc. They are listed once a
    // half-done update is put back.
    QStringList suoi;
    int e = m.RecuperaGiornaleDati();
    if (!e) e = FileDelConto(m, codice, suoi);
    if (!e && !suoi.isEmpty()) {
        Transazione t = m.aggiornamento();
        CancellaFileDelConto(t, m.PercorsoDati, suoi);
        e = t.esegui();
    }
    if (e) MostraErroreScrittura(m, e, QStringLiteral("i movimenti del conto non sono stati cancellati."));
    m.CaricaDatiConto();
    m.ElencoMovimentiDecimali();
    return !e;
}

}  // namespace corvalda
