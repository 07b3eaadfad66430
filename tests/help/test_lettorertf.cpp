// The rich-text reader: small documents with their text and formats, hostile inputs, a
// short deterministic round of mutated inputs, and what keeps reading and layout linear.
#include "fuzz/mutatore.h"
#include "help/aiuto.h"
#include "help/lettorertf.h"
#include "support/cartellatemp.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextOption>
#include <gtest/gtest.h>

using namespace corvalda;

namespace {

// One run of text with the formats it differs in: b, i, u, size in points when not 12,
// the font when named, the colour when set.
QStringList corse(const QTextDocument &doc) {
    QStringList r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            QStringList segni;
            if (c.fontWeight() >= QFont::Bold) segni << "b";
            if (c.fontItalic()) segni << "i";
            if (c.fontUnderline()) segni << "u";
            if (c.fontPointSize() != 12) segni << QString::number(c.fontPointSize());
            if (!c.fontFamilies().toStringList().isEmpty()) segni << c.fontFamilies().toStringList().first();
            if (c.hasProperty(QTextFormat::ForegroundBrush)) segni << c.foreground().color().name();
            r << f.text() + "{" + segni.join(' ') + "}";
        }
    return r;
}

QString testo(const QByteArray &rtf) {
    QTextDocument doc;
    LeggiRtf(rtf, doc);
    return doc.toPlainText();
}

struct Caso {
    const char *nome;
    QByteArray rtf;
    QString testo;
    QStringList corse;
};

}  // namespace

TEST(LettoreRtf, DocumentiPiccoli) {
    const Caso casi[] = {
        {"grassetto e corsivo", R"({\rtf1 a {\b b} {\i c}\b d\b0 e\i\ul f\plain g})", "a b cdefg",
         {"a {}", "b{b}", " {}", "c{i}", "d{b}", "e{}", "f{i u}", "g{}"}},
        {"lettere accentate", R"({\rtf1 citt\'e0 e perch\u233?, \'80 \uc0\u8364 x\uc2\u8364 ab c})",
         QString::fromUtf8("città e perché, € €x€ c"), {QString::fromUtf8("città e perché, € €x€ c{}")}},
        {"paragrafi, righe e tabulazioni", R"({\rtf1 uno\par due\line tre\tab quattro\par})",
         QString::fromUtf8("uno\u2029due\u2028tre\tquattro\u2029"), {"uno{}", QString::fromUtf8("due\u2028tre\tquattro{}")}},
        {"destinazioni saltate",
         R"({\rtf1{\fonttbl{\f0 Arial;}}{\*\ignota nascosto}{\info{\title T}}{\pict 0a0b}{\*\generator G;}visibile})",
         "visibile", {"visibile{Arial}"}},
        {"colori", R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue128;}\cf1 rosso\cf2  blu\cf0  nero\cf9  x})",
         "rosso blu nero x", {"rosso{#ff0000}", " blu{#000080}", " nero x{}"}},
        {"font e dimensioni",
         R"({\rtf1\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern{\*\panose 02}Courier New;}}\fs20 a\f1\fs28 b\f7 c})",
         "abc", {"a{10 Arial}", "b{14 Courier New}", "c{14 Arial}"}},
        {"simboli", R"({\rtf1 \{x\} \\ a\~b\-c\emdash\ldblquote q\rdblquote})",
         QString::fromUtf8("{x} \\ a\u00A0bc—“q”"), {QString::fromUtf8("{x} \\ a\u00A0bc—“q”{}")}},
        {"campo: il risultato senza l'istruzione", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt vai}}})",
         "vai", {"vai{}"}},
        {"coppia di surrogati", R"({\rtf1 \u-10179?\u-8704?!})", QString::fromUtf8("😀!"), {QString::fromUtf8("😀!{}")}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QTextDocument doc;
        LeggiRtf(c.rtf, doc);
        EXPECT_EQ(doc.toRawText(), c.testo);
        EXPECT_EQ(corse(doc), c.corse);
    }
}

TEST(LettoreRtf, AllineamentiRientriESpaziDeiParagrafi) {
    QTextDocument doc;
    LeggiRtf(R"({\rtf1\pard\qc\sb150 Titolo\par\pard\li450\fi-150\sa300 corpo\par\qr\li99999999\fi-99999999 destra})", doc);
    ASSERT_EQ(doc.blockCount(), 3);
    struct {
        Qt::Alignment allineamento;
        double sinistro, primaRiga, prima, dopo;
    } attesi[] = {{Qt::AlignHCenter, 0, 0, 10, 0}, {Qt::AlignLeft, 30, -10, 0, 20}, {Qt::AlignRight, 1000, -1000, 0, 20}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QTextBlockFormat f = doc.findBlockByNumber(i).blockFormat();
        EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, attesi[i].allineamento);
        EXPECT_EQ(f.leftMargin(), attesi[i].sinistro);
        EXPECT_EQ(f.textIndent(), attesi[i].primaRiga);
        EXPECT_EQ(f.topMargin(), attesi[i].prima);
        EXPECT_EQ(f.bottomMargin(), attesi[i].dopo);
    }
}

TEST(LettoreRtf, IngressiOstili) {
    const QByteArray profondo(200000, '{');
    struct Ostile {
        const char *nome;
        QByteArray rtf;
        QString testo;
    } casi[] = {
        {"vuoto", "", ""},
        {"graffe chiuse di troppo", "}}}}{\\rtf1 a}}}}b", "ab"},
        {"graffe mai chiuse", "{\\rtf1 a{\\b b{\\i c", "abc"},
        {"annidamento profondissimo", "{\\rtf1 " + profondo + "x", ""},
        {"annidamento profondo poi chiuso", profondo + "x" + QByteArray(200000, '}') + "y", "y"},
        {"graffe protette nei gruppi ignorati", profondo + "\\}x" + QByteArray(200000, '}') + "y", "y"},
        {"numeri enormi", "{\\rtf1\\fs99999999999999999999999 a\\u99999999999999 b\\cf-99999999999 c}",
         QString::fromUtf8("a\uFFFDc")},
        {"binario più lungo del file", "{\\rtf1 a\\bin99999999999 bcdef}", "a"},
        {"binario negativo", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"escape tronco", "{\\rtf1 a\\'e", "a"},
        {"escape tronco 2", "{\\rtf1 a\\'", "a"},
        {"barra finale", "{\\rtf1 a\\", "a"},
        {"\\u tronco", "{\\rtf1 a\\u", "a"},
        {"\\u con segno e nulla", "{\\rtf1 a\\u-", "a"},
        {"escape non esadecimale", "{\\rtf1 a\\'zzb}", "azzb"},
        {"surrogato solo", "{\\rtf1 \\u-10240?x\\u56832?y}", QString::fromUtf8("\uFFFDx\uFFFDy")},
        {"byte di controllo", QByteArray("{\\rtf1 a\0b\x01\x1f" "c\\'00d}", 19), "abcd"},
        {"parola di controllo lunghissima", "{\\rtf1 \\" + QByteArray(100000, 'a') + "1 x}", "x"},
        {"\\uc enorme", "{\\rtf1 \\uc2147483647\\u65 abc{d}e}", "Ade"},
        {"tabella dei font senza chiusure", "{\\rtf1{\\fonttbl{\\f0 Ari", ""},
        {"tabella dei colori senza punto e virgola", "{\\rtf1{\\colortbl\\red300\\green-4}\\cf1 x}", "x"},
    };
    for (const Ostile &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(testo(c.rtf), c.testo);
    }
}

TEST(LettoreRtf, MutazioniSenzaDanni) {
    // A fixed seed: the same few thousand inputs at every run.
    prova::MutatoreRtf m(20261214);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray b = m.prossimo();
        QTextDocument doc;
        LeggiRtf(b, doc);
        const QString t = doc.toRawText();
        for (QChar ch : t)
            ASSERT_TRUE(ch.unicode() >= 0x20 || ch == '\t') << "input " << i << ": " << b.toStdString();
        ASSERT_FALSE(t.contains(QChar(0xFFFC))) << "input " << i;
        for (QTextBlock blocco = doc.begin(); blocco.isValid(); blocco = blocco.next())
            for (auto it = blocco.begin(); !it.atEnd(); ++it) {
                const double punti = it.fragment().charFormat().fontPointSize();
                ASSERT_TRUE(punti >= 1 && punti <= 400) << "input " << i << ": " << punti;
            }
    }
}

namespace {

// `testa`, then `unita` again and again, closed: `byte` long or a little less.
QByteArray ripetuto(const QByteArray &testa, const QByteArray &unita, qint64 byte) {
    QByteArray r = testa;
    r.reserve(byte);
    while (r.size() + unita.size() < byte) r += unita;
    return r + '}';
}

}  // namespace

TEST(LettoreRtf, ACapoOvunqueSoloDopoUnaParolaLunghissima) {
    // Breaking at word boundaries, the layout goes over the whole of a run with no blank for
    // each line it breaks inside it: past 200 characters the document breaks anywhere instead.
    const auto parole = QTextOption::WrapAtWordBoundaryOrAnywhere, ovunque = QTextOption::WrapAnywhere;
    const QByteArray x200(200, 'x');
    struct {
        const char *nome;
        QByteArray rtf;
        QTextOption::WrapMode modo;
    } casi[] = {
        {"testo comune", R"({\rtf1 Corvalda \'e8 un programma\par per la contabilit\'e0})", parole},
        {"200 caratteri di fila", "{\\rtf1 " + x200 + "}", parole},
        {"201", "{\\rtf1 " + x200 + "x}", ovunque},
        {"spezzati da uno spazio", "{\\rtf1 " + x200 + " " + x200 + "}", parole},
        {"da una tabulazione", "{\\rtf1 " + x200 + "\\tab " + x200 + "}", parole},
        {"da un a capo", "{\\rtf1 " + x200 + "\\line " + x200 + "}", parole},
        {"da un paragrafo", "{\\rtf1 " + x200 + "\\par " + x200 + "}", parole},
        {"non da uno spazio che non si spezza", "{\\rtf1 " + x200 + "\\~" + x200 + "}", ovunque},
        {"né dai cambi di formato", ripetuto("{\\rtf1 ", "\\b a\\b0 b", 1000), ovunque},
    };
    QTextDocument doc;  // one document for all: each read sets the mode again
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        LeggiRtf(c.rtf, doc);
        EXPECT_EQ(doc.defaultTextOption().wrapMode(), c.modo);
    }
    // The topics shipped wrap as ever, after a document that did not.
    LeggiRtf("{\\rtf1 " + x200 + "x}", doc);
    for (const char *nome : {"introduzione.rtf", "Per cominciare.rtf", "le procedure.rtf", "pianoconti.rtf"}) {
        LeggiRtf(prova::CartellaTemp::leggi(QStringLiteral(CORVALDA_RISORSE) + nome), doc);
        EXPECT_GT(doc.characterCount(), 1000) << nome;
        EXPECT_EQ(doc.defaultTextOption().wrapMode(), parole) << nome;
    }
}

TEST(LettoreRtf, UnaSolaModificaPerDocumento) {
    // Each insertion made on its own has the document, and the layout of a box showing it, go
    // over the paragraph so far again: read as one edit, formatting toggled in one paragraph
    // reaches the document's listeners once, not at each run of text.
    const QByteArray rtf = ripetuto("{\\rtf1 ", "\\b a\\b0 b", 4 * 1024);
    QTextDocument doc;
    (void)doc.documentLayout();  // as in a box: without a layout the document tells no one
    int modifiche = 0;
    QObject::connect(&doc, &QTextDocument::contentsChange, [&](int, int, int) { ++modifiche; });
    LeggiRtf(rtf, doc);
    EXPECT_LE(modifiche, 3);  // two of them clear the document
    EXPECT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.characterCount(), 2 * ((rtf.size() - 7) / 9) + 1);
}

TEST(LettoreRtf, DocumentiOstiliLettiEImpaginatiInFretta) {
    // Far larger than any topic the viewer accepts (a read that grew with the square of the size
    // took 7 s on the first, in a release build); well under a second each now, so the bound
    // leaves room for a sanitizer build on a loaded machine.
    struct {
        const char *nome;
        QByteArray rtf;
    } casi[] = {
        {"formato cambiato in un paragrafo", ripetuto("{\\rtf1 ", "\\b a\\b0 b", 64 * 1024)},
        {"un paragrafo senza spazi", ripetuto("{\\rtf1 ", "x", 256 * 1024)},
        {"solo paragrafi", ripetuto("{\\rtf1 ", "\\par", 64 * 1024)},
        {"solo paragrafi brevi", ripetuto("{\\rtf1 ", "\\\n", 64 * 1024)},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QElapsedTimer t;
        t.start();
        QTextDocument doc;
        LeggiRtf(c.rtf, doc);
        doc.setTextWidth(505);  // the viewer's box
        EXPECT_GT(doc.documentLayout()->documentSize().height(), 0);
        EXPECT_LT(t.elapsed(), 5000);
    }
}

TEST(LettoreRtf, UnArgomentoAlLimiteNonEccedeLAltezzaCheQtImpagina) {
    // Qt's layout never ends once a document is taller than 8,388,607 pixels. The tallest
    // shapes, per byte, in the tallest font installed: a character a line at the largest size
    // (an indent wider than the box), empty paragraphs with the most space around them. A topic
    // of the largest size the viewer accepts stays within half of that.
    QString piuAlto;
    qreal interlinea = 0;
    for (const QString &famiglia : QFontDatabase::families()) {
        QFont f(famiglia);
        f.setPointSize(48);
        if (const qreal h = QFontMetricsF(f).lineSpacing(); h > interlinea) interlinea = h, piuAlto = famiglia;
    }
    const QByteArray testa =
        "{\\rtf1{\\fonttbl{\\f0 " + piuAlto.toLatin1() + ";}}\\fs9999\\sb99999\\sa99999\\li15000 ";
    for (const QByteArray unita : {"W", "\\\n", "W\\\n"}) {
        SCOPED_TRACE(unita.toStdString());
        const QByteArray rtf = ripetuto(testa, unita, 8 * 1024);
        QTextDocument doc;
        LeggiRtf(rtf, doc);
        doc.setTextWidth(505);
        const double perByte = doc.documentLayout()->documentSize().height() / double(rtf.size());
        EXPECT_LT(perByte * double(DimensioneMassimaArgomento), 8388607 / 2.0) << piuAlto.toStdString();
    }
}
