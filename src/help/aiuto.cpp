#include "help/aiuto.h"

#include "help/lettorertf.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/cornice.h"
#include "platform/gui/tasti.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace corvalda {

namespace {

// The topic file, if it is a regular file of at most `massimo` bytes: a link is not followed
// and a pipe or device is not waited on, since anyone may put one in the program folder.
std::optional<QByteArray> leggiArgomento(const QString &percorso, qint64 massimo) {
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat st;
    // A device is not even opened; what is put in its place meanwhile is caught after the open.
    if (::lstat(nome.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const int fd = ::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const auto chiudi = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > massimo) return std::nullopt;
    // The file may grow after the check: one byte past the bound is read at most, and tells.
    QByteArray dati(massimo + 1, Qt::Uninitialized);
    qint64 letti = 0;
    while (letti < dati.size()) {
        const ssize_t n = ::read(fd, dati.data() + letti, size_t(dati.size() - letti));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        letti += n;
    }
    if (letti > massimo) return std::nullopt;
    dati.truncate(letti);
    return dati;
}

}  // namespace

aiuto::aiuto(const QString &cartellaProgramma) : QWidget(nullptr), cartella_(cartellaProgramma) {
    setObjectName(QStringLiteral("aiuto"));
    ImpostaCornice(this, Qt::Window, CorniceComune);
    setWindowTitle(QStringLiteral("help"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(twips(9210), twips(5220));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25));

    auto pulsante = [this](const char *nome, const QString &testo, int top, const QString &file) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        posiziona(b, 120, top, 1335, 375);
        connect(b, &QPushButton::clicked, this, [this, file] { caricaArgomento(file); });
        return b;
    };
    introduzione = pulsante("introduzione", QStringLiteral("Introduzione"), 120, QStringLiteral("introduzione.rtf"));
    Cominciare = pulsante("Cominciare", QStringLiteral("Per cominciare"), 600, QStringLiteral("Per cominciare.rtf"));
    procedure = pulsante("procedure", QStringLiteral("Procedure"), 1080, QStringLiteral("le procedure.rtf"));
    SSCommand1 = pulsante("SSCommand1", QStringLiteral("Piano dei conti"), 1560, QStringLiteral("pianoconti.rtf"));
    InvioSuiPulsanti({introduzione, Cominciare, procedure, SSCommand1});
    // Without a window manager there is no title bar to close it by: Escape does.
    EscapeComeUscita(this, [this] { close(); });

    help = new QTextEdit(this);
    help->setObjectName(QStringLiteral("help"));
    help->setReadOnly(true);
    help->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    help->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    posiziona(help, 1560, 120, 7575, 5055);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignCenter);
    posiziona(Picture1, 520, 2160, 480, 480);
    Picture1->setPixmap(QPixmap(QStringLiteral(":/corvalda.png"))
                            .scaled(Picture1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    posiziona(Image1, 15, 4140, 1560, 990);
    Image1->setPixmap(QPixmap(QStringLiteral(":/logo.png"))
                          .scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void aiuto::caricamento() {
    help->setPlainText(QStringLiteral(
        " Corvalda........ file di aiuto: seleziona un argomento cliccando su uno dei pulsanti a sinistra."));
}

void aiuto::caricaArgomento(const QString &nomeFile) {
    const std::optional<QByteArray> dati = leggiArgomento(cartella_ + nomeFile, DimensioneMassimaArgomento);
    if (!dati) {
        help->setPlainText(QStringLiteral("Argomento non disponibile: il file \"%1\" manca o non si può leggere.")
                               .arg(nomeFile));
        return;
    }
    LeggiRtf(*dati, *help->document());
    help->moveCursor(QTextCursor::Start);
}

void aiuto::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    adatta();
}

void aiuto::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    // Back from the minimised state: fit the restored window.
    if (e->type() == QEvent::WindowStateChange) adatta();
}

void aiuto::adatta() {
    if (isMinimized()) return;
    // Measured on the outer window, frame and caption included.
    const QRect esterno = frameGeometry();
    const int altezza = esterno.height() - twips(650), larghezza = esterno.width() - twips(1700);
    if (altezza < 0 || larghezza < 0) return;
    help->resize(larghezza, altezza);
}

}  // namespace corvalda
