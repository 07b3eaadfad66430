#pragma once
// A running program over a small data folder: two accounts, causali, categories, a few movements.
#include "entry/form10.h"
#include "entry/form9.h"
#include "main/mdiform1.h"
#include "main/programma.h"
#include "platform/gui/liste.h"
#include "support/contofixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace corvalda::prova {

// The user chooses the account's line in the selector; false when there is none.
inline bool scegliNelSelettore(MDIForm1 &mdi, const QString &codice) {
    for (int i = 0; i < mdi.Combo1->count(); ++i)
        if (CodiceDaRigaConto(mdi.Combo1->itemText(i)) == codice) {
            mdi.Combo1->setCurrentIndex(i);
            emit mdi.Combo1->activated(i);
            QApplication::processEvents();
            return true;
        }
    return false;
}

struct ProgrammaFixture {
    CartellaTemp programma;
    FileDatiGuasto file;
    DialoghiScriptati dialoghi;
    Dialoghi *altriDialoghi = nullptr;  // real boxes instead of the scripted ones, set before avvia()
    OrologioFisso orologio{QDate(2024, 3, 15)};
    std::unique_ptr<Programma> p;
    MDIForm1 *mdi = nullptr;
    QString dati;

    ProgrammaFixture() {
        dati = programma.percorso() + "dati/";
        QDir().mkpath(dati);
        CartellaTemp::scrivi(dati + "Causali.CAP",
                             codificaTutti(std::vector<DatiCausale>{causale(1, "1", "Versamento", "A"),
                                                                    causale(2, "2", "Prelievo", "D"),
                                                                    causale(3, "AB", "Bonifico", "A")}));
        CartellaTemp::scrivi(dati + "RecCausa.CAP", conteggio(3));
        DatiCategoria cat;
        cat.Numero = 1;
        cat.Codice = QStringLiteral("1");
        cat.Descrizione = QStringLiteral("Banche");
        cat.Stato = QStringLiteral("N");
        cat.Gruppo = QStringLiteral("Liquidità");
        CartellaTemp::scrivi(dati + "Tipo.con", codifica(cat));
        CartellaTemp::scrivi(dati + "RecTipo.con", conteggio(1));
        DatiConto c1 = conto(1, "C1", "Banca Uno");
        c1.Categoria = QStringLiteral("Banche");
        c1.Fido = QStringLiteral("1.000,00");
        DatiConto c2 = conto(2, "C2", "Cassa");
        c2.Categoria = QStringLiteral("Banche");
        CartellaTemp::scrivi(dati + "Conti.con", codifica(c1) + codifica(c2));
        CartellaTemp::scrivi(dati + "RecConti.con", conteggio(2));
        const std::vector<Mov> movimenti{{"01/03/2024", "1", 1000, "A", "D1", "stipendio"},
                                         {"05/03/2024", "2", 200, "D", "D2", "spesa"},
                                         {"10/03/2024", "2", 50.5, "D", "D3", "benzina"}};
        QByteArray moc;
        for (size_t i = 0; i < movimenti.size(); ++i) moc += codifica(movimento(int(i + 1), movimenti[i]));
        CartellaTemp::scrivi(dati + "C1.moc", moc);
        CartellaTemp::scrivi(dati + "C1.mor", conteggio(3));
        DatiRiporto r;
        r.Data = QStringLiteral("31/12/2023");
        r.Importo = -100;  // 100 net Avere
        CartellaTemp::scrivi(dati + "C1.rip", codifica(r));
    }

    static QByteArray conteggio(int n) {
        char b[2] = {char(n & 0xFF), char((n >> 8) & 0xFF)};
        return QByteArray(b, 2);
    }
    template <class R> static QByteArray codificaTutti(const std::vector<R> &v) {
        QByteArray b;
        for (const R &r : v) b += codifica(r);
        return b;
    }
    // Account C2 with 300 movements of one day, sides in turn: more lines than a list shows at once.
    void trecentoMovimentiInC2() const {
        std::vector<DatiMovimento> v;
        for (int i = 1; i <= 300; ++i) v.push_back(movimento(i, {"02/03/2024", "1", 10.0 * i, i % 2 ? "A" : "D", "", "riga"}));
        CartellaTemp::scrivi(dati + "C2.moc", codificaTutti(v));
        CartellaTemp::scrivi(dati + "C2.mor", conteggio(300));
    }

    // Account C2 full to the table's bound: 10,000 movements of one day, numbered 1 to 10000, each with
    // its own amount, document and description. Returns them as written.
    std::vector<DatiMovimento> diecimilaMovimentiInC2() const {
        std::vector<DatiMovimento> v;
        for (int i = 1; i <= 10000; ++i) {
            const QByteArray doc = "D" + QByteArray::number(i), descr = "movimento " + QByteArray::number(i);
            v.push_back(movimento(i, {"02/03/2024", i % 2 ? "1" : "2", double(i), i % 2 ? "A" : "D", doc.constData(),
                                      descr.constData()}));
        }
        CartellaTemp::scrivi(dati + "C2.moc", codificaTutti(v));
        CartellaTemp::scrivi(dati + "C2.mor", conteggio(10000));
        return v;
    }

    // `attiva`: the test makes the main window active itself; without it, the program alone does.
    MDIForm1 &avvia(bool attiva = true) {
        p = std::make_unique<Programma>(programma.percorso(), file, altriDialoghi ? *altriDialoghi : dialoghi, orologio);
        mdi = &p->avvia();
        if (attiva) {
            mdi->activateWindow();
            QApplication::setActiveWindow(mdi);
        }
        QApplication::processEvents();
        return *mdi;
    }
    // The user chooses the account's line in the selector.
    void scegli(const QString &codice) {
        if (!scegliNelSelettore(*mdi, codice)) throw std::runtime_error("no such account in the selector");
    }
    // "Imposta Stampante" confirmed on the queue "Prova".
    void scegliStampanteProva() {
        mdi->dialogoStampante = [](QPrinter &s) {
            s.setPrinterName("Prova");
            return s.printerName() == "Prova";
        };
        mdi->ImpostaStampante();
        ASSERT_TRUE(p->stampanteScelta);
    }
    Form9 &f9() { return p->form9(); }
    QString saldo(int i) const { return mdi->saldi[i]->text(); }
    // True when a recomputation of the open account writes the main window's captions again: nothing a
    // window or a walk left behind keeps them as they were. The captions are put back as they were.
    bool ricalcoloMostraISaldi() {
        std::vector<std::pair<QLabel *, QString>> prima;
        for (QLabel *l : {mdi->saldi[1], mdi->saldi[4], mdi->saldi[5], mdi->UltimaData}) {
            prima.emplace_back(l, l->text());
            l->setText(QStringLiteral("?"));
        }
        p->m.RicalcolaSaldi(p->m.CodiceContoAttivo);
        bool scritti = true;
        for (const auto &[l, testo] : prima) {
            scritti = scritti && l->text() != QStringLiteral("?");
            l->setText(testo);
        }
        return scritti;
    }
    QStringList righe() {
        QStringList r;
        for (int i = 0; i < f9().ElencoMovim->count(); ++i) r << f9().ElencoMovim->riga(i);
        return r;
    }
    int rigaDelMovimento(int numero) {
        const QStringList r = righe();
        for (int i = 0; i < r.size() - 6; ++i)
            if (!r[i].startsWith("00001") && r[i].mid(19, 5).trimmed().toInt() == numero) return i;
        return -1;
    }
    void doppioClic(int riga) {
        ElencoRighe *l = f9().ElencoMovim;
        l->scrollTo(l->indice(riga));
        const QRect r = l->visualRect(l->indice(riga));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    // Types into whatever has the focus, as a user at the keyboard.
    static void digita(const QString &testo) { QTest::keyClicks(QApplication::focusWidget(), testo); }
    static void tasto(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    std::vector<DatiMovimento> movimentiSuFile(const QString &codice) const {
        return recordDi<DatiMovimento>(CartellaTemp::leggi(dati + codice + ".moc"));
    }
    int conteggioSuFile(const QString &nome) const { return conteggioDi(CartellaTemp::leggi(dati + nome)); }
};

}  // namespace corvalda::prova
