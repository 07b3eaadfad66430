/*
 * Fills the drive list and the folder list from the file system with QStorageInfo and QDir. Paths
 * are first brought to one form by senzaSeparatore, and dentro tests whether one lies inside
 * another. ElencoCartelle keeps the drive and the open folder, and impostaPercorso rebuilds every
 * line from them: each line stores its full path under Qt::UserRole and its depth under Livello,
 * which RientroCartelle reads to indent it. Activating a line, by the list's own activation or by
 * Enter, goes through apri, which reopens the list there and then emits percorsoCambiato;
 * ElencoUnita blocks its signals while it is filled or set.
 */
#include "platform/gui/cartelle.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

namespace corvalda {

namespace {

// cleanPath first, then any trailing "/" is dropped but never the only character, so the root
// stays "/": "/media/usb/" becomes "/media/usb".
QString senzaSeparatore(QString p) {
    p = QDir::cleanPath(p);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}

// Whole path parts only: "/media/usb2" is not inside "/media/usb", since the drive must be
// followed by "/"; the root is tested apart because "/" plus "/" would give "//".
bool dentro(const QString &percorso, const QString &radice) {
    return percorso == radice || radice == QLatin1String("/") || percorso.startsWith(radice + QLatin1Char('/'));
}

// The line's depth: 0 for the drive, one more for each folder below it.
constexpr int Livello = Qt::UserRole + 1;

// Each folder one step further right than the one that holds it; the text itself stays bare,
// so typing a folder's first letters finds it.
class RientroCartelle : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override {
        QStyleOptionViewItem rientrato(o);
        // The cell's left edge moves 12 pixels per level, so a level-3 line starts 36 pixels in;
        // the base delegate then draws icon and text inside the narrower rectangle.
        rientrato.rect.adjust(12 * i.data(Livello).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(p, rientrato, i);
        // With the focus in the list, its current line shows a dotted frame in its text's colour: the style
        // draws its own only after a Tab, and on a chosen line it cannot be seen.
        if (o.state & QStyle::State_HasFocus) {
            const bool scelta = o.state & QStyle::State_Selected;
            p->save();
            p->setPen(QPen(o.palette.color(scelta ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
            // One pixel less on the right and bottom keeps the 1-pixel frame inside the rectangle.
            p->drawRect(rientrato.rect.adjusted(0, 0, -1, -1));
            p->restore();
        }
    }
};

}  // namespace

// Drives are compared after normalizing, so a volume mounted at the home folder appears once;
// after the sort the home folder need not be first.
QStringList UnitaDisponibili() {
    QStringList r{senzaSeparatore(QDir::homePath())};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) {
            const QString radice = senzaSeparatore(v.rootPath());
            if (!r.contains(radice)) r << radice;
        }
    r.sort();
    return r;
}

// Longest match wins: with "/" and "/media/usb", "/media/usb/foto" gives "/media/usb"; a folder no
// drive holds gives an empty string.
QString UnitaDi(const QString &cartella, const QStringList &unita) {
    const QString c = senzaSeparatore(cartella);
    QString migliore;
    for (const QString &u : unita)
        if (dentro(c, u) && u.size() > migliore.size()) migliore = u;
    return migliore;
}

ElencoUnita::ElencoUnita(QWidget *padre) : QComboBox(padre) {}

void ElencoUnita::impostaUnita(const QStringList &unita) {
    const QSignalBlocker blocco(this);
    clear();
    const QString casa = senzaSeparatore(QDir::homePath());
    // The item data is the bare path; only the shown text of the home folder carries "[home]".
    for (const QString &u : unita) addItem(u == casa ? u + QStringLiteral("  [home]") : u, u);
}

void ElencoUnita::mostra(const QString &unita) {
    const QSignalBlocker blocco(this);
    // A drive not in the list gives findData -1, which leaves no current item.
    setCurrentIndex(findData(unita));
}

ElencoCartelle::ElencoCartelle(QWidget *padre) : QListWidget(padre) {
    setItemDelegate(new RientroCartelle(this));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *i) { apri(row(i)); });
}

void ElencoCartelle::impostaPercorso(const QString &radice, const QString &percorso) {
    radice_ = senzaSeparatore(radice);
    QString p = senzaSeparatore(percorso);
    // A path outside the drive falls back to the drive itself.
    if (!dentro(p, radice_)) p = radice_;
    percorso_ = p;
    clear();
    const QIcon aperta = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon chiusa = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The path from the drive down to the open folder, one level deeper each.
    QStringList livelli{radice_};
    // With drive "/media/usb" and path "/media/usb/a/b" the rest "/a/b" gives the lines
    // "/media/usb", "/media/usb/a" and "/media/usb/a/b"; with the drive "/" the test below avoids
    // a leading "//".
    const QString resto = p.mid(radice_.size());
    QString corrente = radice_;
    for (const QString &parte : resto.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        corrente = corrente == QLatin1String("/") ? QLatin1Char('/') + parte : corrente + QLatin1Char('/') + parte;
        livelli << corrente;
    }
    for (int i = 0; i < livelli.size(); ++i) {
        // The drive line shows its full path, every other line only its last part.
        const QString nome = i == 0 ? livelli[i] : livelli[i].section(QLatin1Char('/'), -1);
        auto *it = new QListWidgetItem(aperta, nome, this);
        it->setData(Qt::UserRole, livelli[i]);
        it->setData(Livello, i);
    }
    // The open folder is the last of the path lines, and it becomes the current one rather than
    // one of its folders.
    const int aperto = count() - 1;
    const QStringList figli = QDir(p).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &f : figli) {
        auto *it = new QListWidgetItem(chiusa, f, this);
        // The folders in the open one sit one level deeper than it.
        it->setData(Livello, int(livelli.size()));
        it->setData(Qt::UserRole, p == QLatin1String("/") ? QLatin1Char('/') + f : p + QLatin1Char('/') + f);
    }
    setCurrentRow(aperto);
}

void ElencoCartelle::apri(int riga) {
    // A row out of range, as -1 when no line is current, does nothing.
    if (riga < 0 || riga >= count()) return;
    const QString p = item(riga)->data(Qt::UserRole).toString();
    // The list is rebuilt here, so items taken from it before the call no longer exist; the signal
    // carries the path as normalized.
    impostaPercorso(radice_, p);
    emit percorsoCambiato(percorso_);
}

void ElencoCartelle::keyPressEvent(QKeyEvent *e) {
    // Both Return keys open the current line and are not passed to the list.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        apri(currentRow());
        return;
    }
    QListWidget::keyPressEvent(e);
}

}  // namespace corvalda
