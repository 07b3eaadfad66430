#pragma once
// A print scheduler of the test's own: cupsd with its configuration, spool, logs and socket in a
// temporary folder, reached through CUPS_SERVER, so the machine keeps no printer and no service.
// Its queues throw the job away: what matters is whether a job was taken, and under what name.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace corvalda::prova {

class CupsPrivato {
public:
    // Starts the scheduler and points this process's print system at it; `errore` says why not.
    CupsPrivato();
    // Stops the scheduler and points the print system back where it was.
    ~CupsPrivato();
    CupsPrivato(const CupsPrivato &) = delete;
    CupsPrivato &operator=(const CupsPrivato &) = delete;

    bool avviato() const { return errore.isEmpty(); }
    QString errore;
    QString socket() const { return socket_; }

    // A raw queue that takes jobs; `predefinita` makes it the scheduler's default. False on failure
    // (see `errore`).
    bool aggiungiCoda(const QString &nome, bool predefinita = false);
    // A queue described by the PPD text `ppd` (its sheet sizes and margins), which runs no driver
    // program: its filters must be "-", so a job passes through to the device as it came.
    bool aggiungiCodaPpd(const QString &nome, const QString &ppd);
    // The queue's state as the administrator's commands set it.
    bool rifiuta(const QString &coda) { return comando("cupsreject", {coda}); }
    bool accetta(const QString &coda) { return comando("cupsaccept", {coda}); }
    bool disabilita(const QString &coda) { return comando("cupsdisable", {coda}); }
    bool rimuovi(const QString &coda) { return comando("lpadmin", {"-x", coda}); }
    // Stops the scheduler, as when the print service goes down after a printer was chosen.
    bool ferma();
    // The jobs the queue has received, in any state.
    int lavori(const QString &coda) const;
    // Their titles (the document names), oldest first.
    QStringList titoli(const QString &coda) const;

private:
    bool comando(const QString &programma, QStringList argomenti);
    QString registro() const;
    QTemporaryDir dir_;
    QString socket_;
    QProcess cupsd_;
    QByteArray serverPrima_;
    bool cerano_ = false;
};

// For its lifetime this process has no print system set up but what a test writes: no CUPS_SERVER,
// and in place of the system's and the user's client configurations (client.conf) paths of a folder
// of its own, empty at first. The machine's own scheduler socket, when it has one, still counts.
class ClientCups {
public:
    ClientCups();
    ~ClientCups();
    ClientCups(const ClientCups &) = delete;
    ClientCups &operator=(const ClientCups &) = delete;

    // Where the system's client configuration now is (CUPS_SERVERROOT), and the user's (under HOME).
    QString sistema() const { return dir_.path() + "/etc/client.conf"; }
    QString utente() const { return dir_.path() + "/home/.cups/client.conf"; }
    // The print system named for this process, as `dove` names it: "CUPS_SERVER", or the ServerName
    // of the system's client configuration ("client.conf"). False when the file cannot be written.
    bool nomina(const QString &dove, const QByteArray &server);
    // Whether this machine has a scheduler socket of its own, which libcups uses when nothing names one.
    static bool socketDellaMacchina();

private:
    QTemporaryDir dir_;
    QByteArray server_, radice_, home_;
    bool cerano_[3] = {};
};

// A print service that takes every connection and never answers: a port of this machine listened
// on and never read. `indirizzo()` is what CUPS_SERVER or a ServerName would name.
class ServizioMuto {
public:
    ServizioMuto();
    ~ServizioMuto();
    ServizioMuto(const ServizioMuto &) = delete;
    ServizioMuto &operator=(const ServizioMuto &) = delete;
    bool avviato() const { return porta_ > 0; }
    QByteArray indirizzo() const { return "127.0.0.1:" + QByteArray::number(porta_); }
    // The ways a print system that never answers is met, as ClientCups::nomina takes them:
    // CUPS_SERVER or a ServerName naming this port, and a ServerName whose host does not resolve.
    std::vector<std::pair<QString, QByteArray>> modi() const {
        return {{"CUPS_SERVER", indirizzo()}, {"client.conf", indirizzo()}, {"client.conf", "nessun-servizio.invalid"}};
    }
    // Runs `prova` once for each of those ways, the print system named so for that run alone.
    template <class F> void perOgniModo(F &&prova) const {
        ASSERT_TRUE(avviato());
        for (const auto &[dove, server] : modi()) {
            SCOPED_TRACE((dove + " " + server).toStdString());
            ClientCups client;
            if (ClientCups::socketDellaMacchina()) GTEST_SKIP() << "this machine's own scheduler socket is set up";
            ASSERT_TRUE(client.nomina(dove, server));
            prova();
        }
    }

private:
    int ascolto_ = -1;
    int porta_ = 0;
};

}  // namespace corvalda::prova
