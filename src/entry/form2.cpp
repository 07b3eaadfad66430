#include "entry/form2.h"

#include "main/programma.h"
#include "platform/core/twips.h"
#include "platform/gui/aspetto.h"
#include "platform/gui/liste.h"

#include <QListWidget>

namespace corvalda {

Form2::Form2(Programma &p, QWidget *padre) : QDialog(padre, Qt::Tool), p_(p) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString());
    setFixedSize(twips(9015), twips(6495));
    setFont(carattere(QStringLiteral("MS Sans Serif"), 8.25, true));
    colori(this, Qt::black, coloreBGR(0xE0E0E0));
    listaconti = new QListWidget(this);
    listaconti->setObjectName(QStringLiteral("listaconti"));
    listaconti->setFont(carattere(QStringLiteral("Courier New"), 12, true));
    colori(listaconti, coloreBGR(0x800000), coloreBGR(0xFFFFC0));
    posiziona(listaconti, 120, 3000, 8775, 3375);
}

void Form2::caricamento() {
    Modulo &m = p_.m;
    m.CaricaTabellaConti();
    QStringList righe;
    for (int i = 1; i <= m.NumConti; ++i) righe << RigaElencoConti(m.TabConti[i]);
    aggiungiOrdinati(listaconti, righe);
}

}  // namespace corvalda
