#include "maintenance/copie.h"

#include "archives/conti.h"
#include "maintenance/dopoerrore.h"

#include <QDir>
#include <QFileInfo>
#include <utility>
#include <vector>

namespace corvalda {

namespace {

using Dopo = DopoErrore;
Dopo dopoErrore(Modulo &m, int numero) { return ChiediDopoErrore(m, numero); }

QString percorsoPulito(const QString &p) {
    const QFileInfo fi(p);
    const QString canonico = fi.canonicalFilePath();
    return canonico.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonico;
}

// Puts the open account's code back whichever way the copy ends.
struct RimettiCodice {
    Modulo &m;
    QString codice;
    ~RimettiCodice() { m.CodiceContoAttivo = codice; }
};

}  // namespace

QString DestinazioneCopie(const QString &cartella) {
    QString d = cartella;
    while (d.size() > 1 && d.endsWith(QLatin1String("//"))) d.chop(1);
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}

bool StessaCartella(const QString &a, const QString &b) { return percorsoPulito(a) == percorsoPulito(b); }

bool EseguiCopie(Modulo &m, const QString &destinazione, bool soloContoAttivo) {
    const bool ripristino = m.FlagOperazione == 1;
    const QString dest = DestinazioneCopie(destinazione);
    // Copying the data folder onto itself would only rewrite every file with its own bytes.
    if (StessaCartella(dest, m.PercorsoDati)) {
        m.dialoghi.messaggio(TestoCopiaSuiDati, Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    }
    if (ripristino && m.dialoghi.messaggio(TestoConfermaRipristino,
                                           Stile::OkCancel | Stile::Esclamativo | Stile::SecondoPredefinito,
                                           TitoloAvvertimento) != Risposta::Ok)
        return false;

    const QString aperto = m.CodiceContoAttivo.trimmed();
    QStringList codici;
    if (soloContoAttivo) {
        codici << aperto;
    } else {
        for (int i = 1; i <= m.NumConti && i < int(m.TabConti.size()); ++i)
            // A stored code that cannot name files has no files to copy.
            if (MotivoCodiceContoNonValido(m.TabConti[i].Codice).isEmpty()) codici << m.TabConti[i].Codice.trim();
    }
    const QString da = ripristino ? dest : m.PercorsoDati;
    const QString a = ripristino ? m.PercorsoDati : dest;
    // The data folder is read or written whole account by account: a half-done update is put back first.
    if (!m.RecuperaAggiornamentoInterrotto()) return false;
    // A backup that a stop left half written is put back to the copy before it, so that no
    // account is restored from files of two different backups.
    if (ripristino) {
        for (;;) {
            const int e = RecuperaGiornale(m.file, da);
            if (!e) break;
            const Dopo d = dopoErrore(m, e);
            if (d == Dopo::Riprova) continue;
            if (d == Dopo::Ferma) return false;
            break;
        }
    }

    bool fermata = false, trovati = false, apertoRipristinato = false;
    {
        RimettiCodice rimetti{m, m.CodiceContoAttivo};
        for (const QString &c : codici) {
            if (fermata) break;
            m.CodiceContoAttivo = c;
            if (!CodiceContoUsabile(c)) {
                // No account open: there is no file of it to copy.
                if (dopoErrore(m, ErroreFile::FileNonTrovato) != Dopo::Salta) fermata = true;
                continue;
            }
            // The account's files are read whole first; a missing one (an account never opened,
            // a copy that lacks it) has nothing in it and is left as it is on the other side.
            std::vector<std::pair<QString, QByteArray>> letti;
            bool saltato = false;
            for (const QString &estensione : EstensioniCopie) {
                const QString sorgente = da + c + estensione;
                for (;;) {
                    if (!m.file.esisteFile(sorgente)) break;
                    trovati = true;
                    QByteArray byte;
                    const int e = m.file.leggiTutto(sorgente, byte);
                    if (!e) {
                        letti.emplace_back(c + estensione, byte);
                        break;
                    }
                    const Dopo d = dopoErrore(m, e);
                    if (d == Dopo::Riprova) continue;
                    // Ignored: the account is left out whole, so its files never disagree.
                    fermata = d == Dopo::Ferma;
                    saltato = true;
                    break;
                }
                if (saltato) break;
            }
            if (saltato) letti.clear();
            if (fermata || letti.empty()) continue;
            for (;;) {
                Transazione t(m.file, a);
                for (const auto &[nome, byte] : letti) t.riscrivi(a + nome, byte);
                const int e = t.esegui();
                if (!e) {
                    if (ripristino && c.compare(aperto, Qt::CaseInsensitive) == 0) apertoRipristinato = true;
                    break;
                }
                const Dopo d = dopoErrore(m, e);
                if (d == Dopo::Riprova) continue;
                fermata = d == Dopo::Ferma;
                break;
            }
        }
    }
    if (!ripristino) return !fermata;

    if (!fermata && !trovati) {
        m.dialoghi.messaggio(TestoNessunaCopia, Stile::Esclamativo, QStringLiteral("ERRORE"));
        return false;
    }
    if (!fermata) m.FlagOperazione = 0;
    // Memory shows what the files hold: the open account is read again once its files changed,
    // also when the copy stopped after them.
    if (!aperto.isEmpty() && (!fermata || apertoRipristinato)) {
        m.CaricaDatiConto();
        m.ElencoMovimentiDecimali();
    }
    return !fermata;
}

}  // namespace corvalda
