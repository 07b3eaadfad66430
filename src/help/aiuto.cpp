#include "help/aiuto.h"

#include "help/lettorertf.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>

namespace corvalda {

aiuto::aiuto(const QString &cartellaProgramma) : QWidget(nullptr), cartella_(cartellaProgramma) {
    setObjectName(QStringLiteral("aiuto"));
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
    QFile f(cartella_ + nomeFile);
    QByteArray dati;
    bool letto = f.open(QIODevice::ReadOnly) && f.size() <= DimensioneMassimaArgomento;
    if (letto) {
        dati = f.readAll();
        letto = f.error() == QFileDevice::NoError;
    }
    if (!letto) {
        help->setPlainText(QStringLiteral("Argomento non disponibile: il file \"%1\" manca o non si può leggere.")
                               .arg(nomeFile));
        return;
    }
    LeggiRtf(dati, *help->document());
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
