/*
 * CupsPrivato runs a scheduler of its own in a temporary folder, listening on a unix socket, and
 * points this process's CUPS clients at it. Queues are then added through lpadmin aimed at that
 * socket and jobs are read back through libcups; any failure is described in errore, with the
 * log's tail appended. ClientCups moves CUPS_SERVER, CUPS_SERVERROOT and HOME into a temporary
 * folder and restores them when destroyed, so a test can name the server itself. ServizioMuto
 * takes connections on a loopback port and never answers them.
 */
#include "support/cupsprivato.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <vector>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvalda::prova {

namespace {

// The administrator's programs live in sbin, which a test's PATH may lack.
QString programma(const QString &nome) {
    QString p = QStandardPaths::findExecutable(nome);
    if (p.isEmpty()) p = QStandardPaths::findExecutable(nome, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return p;
}

bool scrivi(const QString &percorso, const QString &testo) {
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(testo.toUtf8()) == testo.toUtf8().size();
}

// The administrators are this process's group: lpadmin is then allowed for whoever runs the test.
QString gruppo() {
    // The effective group, or "root" when that group has no entry in the group database.
    const group *g = getgrgid(getegid());
    return g ? QString::fromLocal8Bit(g->gr_name) : QStringLiteral("root");
}

bool risponde(const QString &socket) {
    // A path for host means a local socket; success only shows that cupsd accepts connections, and
    // the connection is closed at once.
    http_t *h = httpConnect2(socket.toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    if (!h) return false;
    httpClose(h);
    return true;
}

}  // namespace

CupsPrivato::CupsPrivato() {
    // The previous CUPS_SERVER is saved before any early return, so the destructor restores it
    // whatever failed.
    cerano_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    serverPrima_ = qgetenv("CUPS_SERVER");
    const QString cupsd = programma("cupsd");
    // Each failure below sets errore and returns early.
    if (cupsd.isEmpty()) {
        errore = "cupsd not found: install cups-daemon (scripts/setup)";
        return;
    }
    if (programma("lpadmin").isEmpty()) {
        errore = "lpadmin not found: install cups-client (scripts/setup)";
        return;
    }
    if (!dir_.isValid()) {
        errore = "no temporary folder";
        return;
    }
    const QString base = dir_.path() + '/';
    socket_ = base + "cups.sock";
    // A unix socket's path has a small bound.
    if (socket_.toUtf8().size() > 100) {
        errore = "temporary folder path too long for a socket: " + socket_;
        return;
    }
    for (const char *d : {"conf", "spool", "spool/tmp", "cache", "state", "log"}) QDir().mkpath(base + d);
    // The scheduler listens only on the socket, shares and browses nothing, and allows every
    // request, /admin included, which lpadmin needs.
    const QString cupsdConf = QString("Listen %1\n"
                                      "Browsing No\n"
                                      "BrowseLocalProtocols none\n"
                                      "DefaultShared No\n"
                                      "WebInterface No\n"
                                      "LogLevel info\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                                  .arg(socket_);
    const QString cupsFiles = QString("ServerRoot %1conf\n"
                                      "RequestRoot %1spool\n"
                                      "TempDir %1spool/tmp\n"
                                      "CacheDir %1cache\n"
                                      "StateDir %1state\n"
                                      "ErrorLog %1log/error_log\n"
                                      "AccessLog %1log/access_log\n"
                                      "PageLog %1log/page_log\n"
                                      "FileDevice Yes\n"
                                      "SystemGroup %2\n")
                                  .arg(base, gruppo());
    if (!scrivi(base + "conf/cupsd.conf", cupsdConf) || !scrivi(base + "conf/cups-files.conf", cupsFiles)) {
        errore = "cannot write the scheduler's configuration in " + base;
        return;
    }
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so this QProcess owns it and ferma can stop it.
    cupsd_.start(cupsd, {"-f", "-c", base + "conf/cupsd.conf", "-s", base + "conf/cups-files.conf"});
    if (!cupsd_.waitForStarted(10000)) {
        errore = "cupsd did not start: " + cupsd_.errorString();
        return;
    }
    // Polls every 50 ms for up to 15 s and gives up early if cupsd exits; the failure then carries
    // cupsd's merged output and the error log.
    const QDeadlineTimer scadenza(15000);
    while (!risponde(socket_)) {
        if (cupsd_.state() == QProcess::NotRunning || scadenza.hasExpired()) {
            errore = "cupsd does not answer on " + socket_ + ": " + QString::fromLocal8Bit(cupsd_.readAll()) +
                     registro();
            ferma();
            return;
        }
        QThread::msleep(50);
    }
    // Everything in this process that prints, Qt's printer support included, goes to this scheduler.
    qputenv("CUPS_SERVER", socket_.toUtf8());
    cupsSetServer(socket_.toUtf8().constData());
}

CupsPrivato::~CupsPrivato() {
    ferma();
    if (cerano_) qputenv("CUPS_SERVER", serverPrima_);
    else qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);  // read again from the environment on next use
}

bool CupsPrivato::ferma() {
    // A scheduler that never started counts as stopped, so the destructor may call this after any
    // failure.
    if (cupsd_.state() == QProcess::NotRunning) return true;
    // SIGTERM first with 10 s to exit, then SIGKILL with 5 s more; the result says whether it is
    // gone.
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
    return cupsd_.state() == QProcess::NotRunning;
}

bool CupsPrivato::comando(const QString &nome, QStringList argomenti) {
    const QString p = programma(nome);
    if (p.isEmpty()) {
        errore = nome + " not found";
        return false;
    }
    // Prepending the socket and then -h puts "-h <socket>" first: comando("lpadmin", {"-d", "X"})
    // runs lpadmin -h <socket> -d X against the private scheduler.
    argomenti.prepend(socket_);
    argomenti.prepend("-h");
    QProcess c;
    c.setProcessChannelMode(QProcess::MergedChannels);
    c.start(p, argomenti);
    // A timeout of 20 s, a crash or a nonzero exit is a failure, with the command line, its output
    // and the log in errore.
    if (!c.waitForFinished(20000) || c.exitStatus() != QProcess::NormalExit || c.exitCode() != 0) {
        errore = nome + ' ' + argomenti.join(' ') + ": " + QString::fromLocal8Bit(c.readAll()) + registro();
        return false;
    }
    return true;
}

bool CupsPrivato::aggiungiCoda(const QString &nome, bool predefinita) {
    // A raw queue runs no filter: the job goes whole to the device.
    if (!comando("lpadmin", {"-p", nome, "-E", "-v", "file:///dev/null", "-m", "raw"})) return false;
    // With -p, -E enables the queue and lets it accept jobs; the default is set by a second
    // lpadmin only when asked, and only after the first succeeded.
    return !predefinita || comando("lpadmin", {"-d", nome});
}

bool CupsPrivato::aggiungiCodaPpd(const QString &nome, const QString &ppd) {
    // A file of the test's own: a model named with -m would need the drivers' program (cups-driverd).
    const QString file = dir_.path() + "/" + nome + ".ppd";
    if (!scrivi(file, ppd)) {
        errore = "cannot write " + file;
        return false;
    }
    // -P takes the driver description from the file just written; the device stays /dev/null.
    return comando("lpadmin", {"-p", nome, "-E", "-v", "file:///dev/null", "-P", file});
}

int CupsPrivato::lavori(const QString &coda) const {
    cups_job_t *j = nullptr;
    // CUPS_HTTP_DEFAULT uses the server set with cupsSetServer; 0 asks for every user's jobs, and
    // CUPS_WHICHJOBS_ALL includes finished ones.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &j, coda.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, j);
    return n;
}

QStringList CupsPrivato::titoli(const QString &coda) const {
    cups_job_t *j = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &j, coda.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<int, QString>> lavori;
    for (int i = 0; i < n; ++i) lavori.push_back({j[i].id, QString::fromUtf8(j[i].title)});
    cupsFreeJobs(n, j);
    // Sorted by job id, so the titles come in the order the scheduler numbered the jobs.
    std::sort(lavori.begin(), lavori.end());
    QStringList t;
    for (const auto &l : lavori) t << l.second;
    return t;
}

QString CupsPrivato::registro() const {
    // Only the last 4000 bytes, so a long log does not swamp a failure message; empty when there
    // is no log yet.
    QFile f(dir_.path() + "/log/error_log");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return "\nerror_log:\n" + QString::fromLocal8Bit(f.readAll().right(4000));
}

namespace {
// The order matches the saved fields in ClientCups: server, root, home.
const char *const Variabili[3] = {"CUPS_SERVER", "CUPS_SERVERROOT", "HOME"};
}

ClientCups::ClientCups() {
    QByteArray *prima[3] = {&server_, &radice_, &home_};
    for (int i = 0; i < 3; ++i) {
        // Whether each was set is kept apart from its value, so an unset variable is unset again
        // rather than left empty.
        cerano_[i] = qEnvironmentVariableIsSet(Variabili[i]);
        *prima[i] = qgetenv(Variabili[i]);
    }
    QDir().mkpath(dir_.path() + "/etc");
    QDir().mkpath(dir_.path() + "/home/.cups");
    // CUPS_SERVER is cleared so it names no server until nomina sets it.
    qunsetenv("CUPS_SERVER");
    qputenv("CUPS_SERVERROOT", (dir_.path() + "/etc").toUtf8());
    qputenv("HOME", (dir_.path() + "/home").toUtf8());
    // libcups reads CUPS_SERVER and the user's configuration again; the system's folder it reads
    // once for each thread, so only a thread started from now on sees the new one.
    cupsSetServer(nullptr);
}

ClientCups::~ClientCups() {
    const QByteArray *prima[3] = {&server_, &radice_, &home_};
    for (int i = 0; i < 3; ++i) {
        if (cerano_[i]) qputenv(Variabili[i], *prima[i]);
        else qunsetenv(Variabili[i]);
    }
    cupsSetServer(nullptr);
}

bool ClientCups::nomina(const QString &dove, const QByteArray &server) {
    // "CUPS_SERVER" sets the variable; any other value of dove writes a ServerName line into the
    // file sistema() names, replacing its content.
    if (dove == "CUPS_SERVER") return qputenv("CUPS_SERVER", server);
    QFile f(sistema());
    const QByteArray testo = "ServerName " + server + "\n";
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(testo) == testo.size();
}

bool ClientCups::socketDellaMacchina() {
    // True when the machine's own scheduler socket is at either usual place.
    return QFileInfo::exists("/run/cups/cups.sock") || QFileInfo::exists("/var/run/cups/cups.sock");
}

ServizioMuto::ServizioMuto() {
    ascolto_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ascolto_ < 0) return;
    // Port 0 lets the system pick a free port; getsockname reads back the one chosen.
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lunghezza = sizeof indirizzo;
    // The system completes the connections of the backlog by itself: each is taken, none answered.
    if (bind(ascolto_, reinterpret_cast<sockaddr *>(&indirizzo), sizeof indirizzo) != 0 || listen(ascolto_, 64) != 0 ||
        getsockname(ascolto_, reinterpret_cast<sockaddr *>(&indirizzo), &lunghezza) != 0)
        return;
    porta_ = ntohs(indirizzo.sin_port);
}

ServizioMuto::~ServizioMuto() {
    // Closing it ends the listening; connections still waiting in its backlog go with it.
    if (ascolto_ >= 0) close(ascolto_);
}

}  // namespace corvalda::prova
