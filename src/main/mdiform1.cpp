#include "main/mdiform1.h"

#include "entry/form2.h"
#include "main/form5.h"
#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/liste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace corvalda {

namespace {
constexpr uint32_t Nero = 0x000000, Blu = 0x800000, Rosso = 0x0000FF, Azzurro = 0xC00000;
constexpr int AltezzaEtichetta = 255;
}  // namespace

MDIForm1::MDIForm1(Programma &p) : p_(p) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(TitoloProgramma);
    costruisci();
}

QLabel *MDIForm1::etichetta(QWidget *padre, const QString &nome, const QString &testo, int left, int top, int width,
                            Qt::Alignment allineamento, uint32_t colore, bool grassetto, double punti) {
    auto *l = new QLabel(testo, padre);
    l->setObjectName(nome);
    l->setFont(carattere(QStringLiteral("MS Sans Serif"), punti, grassetto));
    l->setAlignment(allineamento | Qt::AlignVCenter);
    colori(l, coloreBGR(colore));
    if (width > 0)
        posiziona(l, left, top, width, AltezzaEtichetta);
    else
        l->move(twips(left), twips(top));
    return l;
}

void MDIForm1::costruisci() {
    auto *centro = new QWidget(this);
    auto *v = new QVBoxLayout(centro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel3D1 = new QFrame(centro);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setFixedHeight(twips(1335));
    Panel3D1->setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25));

    const auto destra = Qt::AlignRight, centrato = Qt::AlignHCenter, sinistra = Qt::AlignLeft;
    etichetta(Panel3D1, QStringLiteral("Label5"), QStringLiteral("conto "), 4920, 60, 615, destra, Nero);
    Combo1 = new QComboBox(Panel3D1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(carattere(QStringLiteral("Courier New"), 9.75));
    Combo1->setGeometry(twips(5520), twips(30), twips(6375), Combo1->sizeHint().height());
    Combo1->setMaxVisibleItems(20);

    etichetta(Panel3D1, QStringLiteral("Label7"), QStringLiteral("oggi"), 660, 640, 495, centrato, Blu, false);
    DataOdierna = etichetta(Panel3D1, QStringLiteral("DataOdierna"), QString(), 855, 880, 0, centrato, Blu, true, 9.75);
    etichetta(Panel3D1, QStringLiteral("Label3"), QStringLiteral("Gruppo: "), 2040, 720, 1065, destra, Blu);
    Label10 = etichetta(Panel3D1, QStringLiteral("Label10"), QString(), 3120, 720, 1695, sinistra, Rosso);
    etichetta(Panel3D1, QStringLiteral("Label6"), QStringLiteral("Categoria: "), 2040, 960, 1065, destra, Blu);
    TipoConto = etichetta(Panel3D1, QStringLiteral("TipoConto"), QString(), 3120, 960, 1695, sinistra, Rosso);

    VisuDati = new QCheckBox(QStringLiteral("Vedi dati conto"), Panel3D1);
    VisuDati->setObjectName(QStringLiteral("VisuDati"));
    VisuDati->setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(VisuDati, Qt::black, coloreBGR(0xE0E0E0));
    posiziona(VisuDati, 5520, 960, 1455, AltezzaEtichetta);

    etichetta(Panel3D1, QStringLiteral("Label4"), QStringLiteral("Saldo al: "), 6120, 645, 855, destra, Blu);
    UltimaData = etichetta(Panel3D1, QStringLiteral("UltimaData"), QString(), 7080, 645, 1095, sinistra, Blu);
    saldi[4] = etichetta(Panel3D1, QStringLiteral("saldi4"), QString(), 8280, 645, 1095, destra, Blu);
    etichetta(Panel3D1, QStringLiteral("Label2"), QStringLiteral("Saldo oggi:"), 9420, 645, 1155, destra, Blu);
    saldi[1] = etichetta(Panel3D1, QStringLiteral("saldi1"), QString(), 10560, 645, 1335, destra, Rosso);
    auto *fido = etichetta(Panel3D1, QStringLiteral("Label8"), QStringLiteral("Fido: "), 7620, 960, 0, destra, Blu);
    fido->adjustSize();
    saldi[2] = etichetta(Panel3D1, QStringLiteral("saldi2"), QString(), 8160, 960, 1215, destra, Azzurro);
    auto *disp = etichetta(Panel3D1, QStringLiteral("Label9"), QStringLiteral("Disponib.:"), 9705, 990, 0, destra, Blu);
    disp->adjustSize();
    saldi[5] = etichetta(Panel3D1, QStringLiteral("saldi5"), QString(), 10560, 960, 1335, destra, Azzurro);

    area = new QMdiArea(centro);
    area->setObjectName(QStringLiteral("area"));
    area->setBackground(Qt::white);

    PannelloBasso = new QFrame(centro);
    PannelloBasso->setObjectName(QStringLiteral("PannelloBasso"));
    PannelloBasso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PannelloBasso->setFixedHeight(twips(300));
    Perc = new QLabel(PannelloBasso);
    Perc->setObjectName(QStringLiteral("Perc"));
    Perc->setFont(carattere(QStringLiteral("Arial"), 8.25, true));
    colori(Perc, coloreBGR(Blu));
    Perc->move(twips(120), twips(45));

    v->addWidget(Panel3D1);
    v->addWidget(area, 1);
    v->addWidget(PannelloBasso);
    setCentralWidget(centro);
}

QMdiSubWindow *MDIForm1::aggiungiFiglia(QWidget *w) { return area->addSubWindow(w, w->windowFlags()); }

void MDIForm1::caricamento() {
    Modulo &m = p_.m;
    showMaximized();
    m.PercorsoProgramma = p_.cartellaProgramma.endsWith(QLatin1Char('/')) ? p_.cartellaProgramma
                                                                          : p_.cartellaProgramma + QLatin1Char('/');
    p_.form5().show();
    m.FormatoImporti = QStringLiteral("##,###,##0.00");
    QString cartella = p_.cartellaProgramma;
    if (!cartella.endsWith(QLatin1Char('/'))) cartella += QLatin1Char('/');
    m.PercorsoDati = cartella + QStringLiteral("dati/");
    if (!m.EsisteCartella(m.PercorsoDati)) m.file.creaCartella(m.PercorsoDati);
    DataOdierna->setText(m.orologio.oggi().toString(QStringLiteral("dd/MM/yyyy")));
    DataOdierna->adjustSize();
    m.AvvioArchivi();

    QListWidget *lista = p_.form2().listaconti;
    lista->clear();
    Combo1->clear();
    QStringList righe;
    righe.reserve(m.NumConti);
    for (int i = 1; i <= m.NumConti; ++i) righe << RigaElencoConti(m.TabConti[i]);
    aggiungiOrdinati(Combo1, righe);
    Combo1->setCurrentIndex(-1);
    aggiungiOrdinati(lista, righe);

    Perc->setText(m.PercorsoDati);
    Perc->adjustSize();
}

void MDIForm1::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    if (p_.esisteForm5()) p_.form5().centra();
}

}  // namespace corvalda
