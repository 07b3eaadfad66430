// Lines kept as bytes: their texts, and an order that is exactly the sorted list box's.
#include "archives/righe.h"
#include "platform/core/cp1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace corvalda;

namespace {

// Characters where the order of bytes and of characters part ways, and the blanks, digits and
// letters the ledger lines are made of: the euro sign is byte 0x80 but sorts above "ÿ" (0xFF),
// byte 0x81 stands for a control character below the accented letters.
const QString Alfabeto = QStringLiteral(" 09-/,.aAzZ~\t\u00A0\u00E0\u00E9\u00FF\u20AC\u0081\u2026\u0153\u017D");

QString casuale(std::mt19937 &caso, int massimo) {
    QString r;
    const int n = int(caso() % unsigned(massimo + 1));
    for (int k = 0; k < n; ++k) r += Alfabeto[qsizetype(caso() % unsigned(Alfabeto.size()))];
    return r;
}

}  // namespace

TEST(RigheElenco, TestiComeScritti) {
    RigheElenco r;
    const QStringList testi = {"", "00001   31/12/2023", QStringLiteral("\u20AC \u00E0\u0081\u2026\u00FF"), "x"};
    for (const QString &t : testi) r.aggiungi(t);
    EXPECT_EQ(r.tutte(), testi);
    EXPECT_EQ(r.byte(2), QByteArrayView("\x80 \xE0\x81\x85\xFF"));
    // A copy keeps its lines while the other goes on growing.
    const RigheElenco copia = r;
    r.aggiungi(QStringLiteral("altra"));
    EXPECT_EQ(copia.tutte(), testi);
    EXPECT_EQ(r.size(), 5);
}

// The comparison of two lines as bytes is the comparison of their texts, whatever the characters.
TEST(RigheElenco, ConfrontoComeITesti) {
    std::mt19937 caso(11);
    for (int i = 0; i < 20000; ++i) {
        const QString a = casuale(caso, 20);
        // often a line that begins the other or shares a long beginning with it
        QString b = i % 3 == 0 ? a.left(qsizetype(caso() % unsigned(a.size() + 1))) : i % 3 == 1 ? a + casuale(caso, 3) : casuale(caso, 20);
        if (i % 5 == 0 && !b.isEmpty()) b[qsizetype(caso() % unsigned(b.size()))] = Alfabeto[qsizetype(caso() % unsigned(Alfabeto.size()))];
        const int atteso = ConfrontaRigheTesto(a, b);
        const int dato = ConfrontaRighe(codificaCp1252(a), codificaCp1252(b));
        ASSERT_EQ(atteso < 0, dato < 0) << a.toStdString() << " | " << b.toStdString();
        ASSERT_EQ(atteso == 0, dato == 0) << a.toStdString() << " | " << b.toStdString();
    }
}

// The sort with keys gives the order of sorting the finished texts, ties included: lines that share
// their key, equal lines, a line that is the beginning of another, lines without a key among them.
// The keys here are the four-digit heads of the lines, as the ledger's keys are of its beginnings.
TEST(RigheElenco, OrdineDelleChiaviComeQuelloDeiTesti) {
    std::mt19937 caso(5);
    for (int giro = 0; giro < 200; ++giro) {
        QStringList testi;
        std::vector<uint64_t> chiavi;
        RigheElenco r;
        r.aggiungi(QStringLiteral("prima"));  // outside the sorted span: stays first
        const int n = 1 + int(caso() % 300);
        for (int i = 0; i < n; ++i) {
            QString t;
            uint64_t chiave = RigheElenco::SenzaChiave;
            if (caso() % 6 == 0) {
                // no key: any text, also one that begins with digits, or is empty
                t = caso() % 2 ? casuale(caso, 8) : QString::number(caso() % 10000) + casuale(caso, 6);
            } else {
                const unsigned testa = caso() % (giro % 2 ? 20 : 10000);  // few heads: many ties
                t = QString::number(testa).rightJustified(4, QLatin1Char('0')) + casuale(caso, 6);
                chiave = testa;
            }
            if (!testi.isEmpty() && caso() % 10 == 0) {
                // the same line again, or one that another begins
                const qsizetype j = qsizetype(caso() % unsigned(testi.size()));
                if (chiavi[size_t(j)] != RigheElenco::SenzaChiave && testi[j].size() >= 4) {
                    t = caso() % 2 ? testi[j] : testi[j].left(4 + qsizetype(caso() % unsigned(testi[j].size() - 3)));
                    chiave = chiavi[size_t(j)];
                }
            }
            testi << t;
            chiavi.push_back(chiave);
            r.aggiungi(t, uint32_t(testi.size()));
        }
        r.aggiungi(QStringLiteral("ultima"));
        r.ordina(1, r.size() - 1, chiavi, 4);
        QStringList attese = testi;
        std::sort(attese.begin(), attese.end());
        attese.prepend(QStringLiteral("prima"));
        attese.append(QStringLiteral("ultima"));
        ASSERT_EQ(r.tutte(), attese) << "round " << giro;
        // Each line keeps what it was given: here its place among the texts, 1 onwards.
        ASSERT_EQ(r.dato(0), 0u);
        ASSERT_EQ(r.dato(r.size() - 1), 0u);
        std::vector<uint32_t> dati;
        for (qsizetype k = 1; k + 1 < r.size(); ++k) {
            ASSERT_EQ(r.riga(k), testi.value(qsizetype(r.dato(k)) - 1)) << "round " << giro << " line " << k;
            dati.push_back(r.dato(k));
        }
        std::sort(dati.begin(), dati.end());
        for (size_t k = 0; k < dati.size(); ++k) ASSERT_EQ(dati[k], k + 1) << "round " << giro;

        // Without keys the same order.
        RigheElenco s;
        for (const QString &t : testi) s.aggiungi(t);
        s.ordina(0, s.size());
        ASSERT_EQ(s.tutte(), attese.mid(1, attese.size() - 2)) << "round " << giro;
    }
}
