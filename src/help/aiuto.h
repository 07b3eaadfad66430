#pragma once
// The help viewer: a modeless top-level window that shows one topic at a time from the
// rich-text files in the program folder, chosen with the four buttons on the left.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

namespace corvalda {

// A topic file larger than this is refused unread. The topics shipped are 3 to 4.3 KB. Past
// 8,388,607 pixels of height Qt's text layout never ends, and the rich-text reader holds a
// document to about 105 pixels a byte (a character a line, in a narrow box): 32 KiB stay under
// half of that, and any document of that size reads and lays out in about a tenth of a second.
inline constexpr qint64 DimensioneMassimaArgomento = 32 * 1024;

class aiuto : public QWidget {
    Q_OBJECT
public:
    // `cartellaProgramma` ends with "/": the topics are read from it.
    explicit aiuto(const QString &cartellaProgramma);

    // The load step: the introductory line.
    void caricamento();
    // Loads a topic file of the program folder into `help`, replacing what it showed.
    void caricaArgomento(const QString &nomeFile);

    QPushButton *introduzione = nullptr, *Cominciare = nullptr, *procedure = nullptr, *SSCommand1 = nullptr;
    QTextEdit *help = nullptr;
    QLabel *Picture1 = nullptr, *Image1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void adatta();
    QString cartella_;
};

}  // namespace corvalda
