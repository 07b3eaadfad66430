// Byte layout of every record type: offsets, widths, padding, cutting, code page, endianness.
#include "archives/record.h"

#include <gtest/gtest.h>

using namespace corvalda;

namespace {

// Checks the exact byte image of each record type against tables of offsets and expected bytes,
// then checks that decoding gives back the same record and re-encoding the same bytes. Text fields
// are blank-padded or cut to their width and stored in a single-byte code page where à is E0 and €
// is 80. Numbers keep their in-memory byte order with no alignment padding. Text read from a file
// is kept exactly as found.
struct Campo {
    int offset;
    QByteArray atteso;
};

// Pads with blanks to w and cuts anything longer, since truncation is requested.
QByteArray blank(const char *s, int w) { return QByteArray(s).leftJustified(w, ' ', true); }
// Copies the value's bytes in host order; these helpers build the expected numeric fields.
QByteArray le16(int16_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); }
QByteArray le32(int32_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }
QByteArray le64(double v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); }
QByteArray zeri(int w) { return QByteArray(w, '\0'); }

template <class R> void verifica(const R &r, const std::vector<Campo> &campi) {
    const QByteArray b = codifica(r);
    ASSERT_EQ(b.size(), R::Lunghezza);
    int copre = 0;
    for (const Campo &c : campi) {
        EXPECT_EQ(b.mid(c.offset, c.atteso.size()).toHex(' '), c.atteso.toHex(' ')) << "offset " << c.offset;
        copre += c.atteso.size();
    }
    // The widths must add up to the record length, so a field left out of the table fails here.
    EXPECT_EQ(copre, R::Lunghezza) << "the table must cover every byte";
    EXPECT_TRUE(decodifica<R>(b.constData()) == r) << "round trip";
    // Both directions are checked: decoding the bytes gives an equal record, and encoding it again
    // reproduces every byte, padding included.
    EXPECT_EQ(codifica(decodifica<R>(b.constData())), b);
}

}  // namespace

TEST(Record, Conto) {
    DatiConto c;
    c.Numero = 258;
    c.Codice = QStringLiteral("ABC1234");
    c.Categoria = QStringLiteral("Banche");
    c.Nome = QStringLiteral("Cassa di città");
    c.Indirizzo = QStringLiteral("Via Roma 1");
    c.Cap = QStringLiteral("12345");
    c.Localita = QStringLiteral("Torino");
    c.Provincia = QStringLiteral("TO");
    c.Fido = QStringLiteral("1.500,00");
    c.Gruppo = QStringLiteral("Attività liquide e altro di più di 25");  // cut to 25
    // 258 is 0x0102, so the first two bytes are 02 01; the last field ends at 182 + 25 = 207, the
    // record length.
    verifica(c, {{0, le16(258)},
                 {2, le16(0)},
                 {4, blank("ABC1234", 10)},
                 {14, zeri(5)},
                 {19, blank("Banche", 25)},
                 {44, blank("Cassa di citt\xE0", 45)},
                 {89, blank("Via Roma 1", 45)},
                 {134, "12345"},
                 {139, blank("Torino", 25)},
                 {164, "TO"},
                 {166, blank("1.500,00", 15)},
                 {181, zeri(1)},
                 {182, blank("Attivit\xE0 liquide e altro d", 25)}});
}

TEST(Record, CausaleGruppoCategoria) {
    DatiCausale ca;
    ca.Numero = 3;
    ca.Codice = QStringLiteral("12");
    ca.Descrizione = QStringLiteral("Versamento");
    ca.DareAvere = QStringLiteral("A");
    ca.Stato = QStringLiteral("N");
    // Widths 2+5+25+1+1+1+1+10 make a 46-byte causale.
    verifica(ca, {{0, le16(3)}, {2, blank("12", 5)}, {7, blank("Versamento", 25)}, {32, "A"}, {33, "N"},
                  {34, zeri(1)}, {35, zeri(1)}, {36, zeri(10)}});

    DatiGruppo g;
    g.Numero = -2;
    g.Codice = QStringLiteral("G1");
    g.Descrizione = QStringLiteral("Liquidità");
    g.Stato = QStringLiteral(" ");
    // A negative number is stored as two's complement, -2 as FE FF.
    verifica(g, {{0, le16(-2)}, {2, blank("G1", 5)}, {7, blank("Liquidit\xE0", 25)}, {32, " "}, {33, zeri(1)}});

    DatiCategoria t;
    t.Numero = 200;
    t.Codice = QStringLiteral("123456");  // cut to 5
    t.Descrizione = QStringLiteral("Banche");
    t.Stato = QStringLiteral("N");
    t.Gruppo = QStringLiteral("Liquidità");
    // A value as wide as its field, like "12345", fills all five bytes with no blank.
    verifica(t, {{0, le16(200)}, {2, "12345"}, {7, blank("Banche", 25)}, {32, "N"}, {33, blank("Liquidit\xE0", 25)}});
}

TEST(Record, Movimento) {
    DatiMovimento mv;
    mv.Numero = 10000;
    mv.Data = QStringLiteral("31/12/2010");
    mv.Causale = QStringLiteral("7");
    mv.Importo = 1234.5;
    mv.NumDocumento = QStringLiteral("F-12");
    mv.Descrizione = QStringLiteral("una descrizione più lunga di trenta caratteri");
    mv.DareAvere = QStringLiteral("D");
    mv.Chiuso = QStringLiteral("N");
    // The double sits at offset 17 with no alignment gap, and the description is cut to its 30th
    // character, the "t".
    verifica(mv, {{0, le16(10000)},
                  {2, "31/12/2010"},
                  {12, blank("7", 5)},
                  {17, le64(1234.5)},
                  {25, blank("F-12", 8)},
                  {33, "una descrizione pi\xF9 lunga di t"},
                  {63, "D"},
                  {64, "N"},
                  {65, zeri(15)},
                  {80, zeri(1)},
                  {81, zeri(1)},
                  {82, zeri(5)}});
    // Little-endian double: 1234.5 is 0x40934A0000000000.
    EXPECT_EQ(codifica(mv).mid(17, 8).toHex(), QByteArray("00000000004a9340"));
}

TEST(Record, SaldoRiportoChiusura) {
    DatiSaldo s;
    s.SaldoAdOggi = -0.4;
    s.SaldoTotale = 1500;
    s.DataInizioElenco = QStringLiteral("01/01/2024");
    s.DataUltimoMovimento = QStringLiteral("1/2/24");
    verifica(s, {{0, le64(-0.4)}, {8, le64(1500)}, {16, "01/01/2024"}, {26, blank("1/2/24", 10)}});

    DatiRiporto r;
    r.Data = QStringLiteral("31/12/2023");
    r.Importo = -1500;
    verifica(r, {{0, "31/12/2023"}, {10, le32(-1500)}});
    // -1500 is FFFFFA24 as a 32-bit integer, written low byte first.
    EXPECT_EQ(codifica(r).mid(10, 4).toHex(), QByteArray("24faffff"));

    DatiChiusura ch;
    ch.Importo = 70000;
    ch.CodiceConto = QStringLiteral("ABC1234");
    // The date is never set, so its ten bytes stay zero.
    verifica(ch, {{0, zeri(10)}, {10, le32(70000)}, {14, blank("ABC1234", 15)}});
}

TEST(Record, TestoLettoFinoAlPrimoZeroEConservatoComeSta) {
    // Bytes as found on file come back unchanged, whatever they are.
    QByteArray b(DatiRiporto::Lunghezza, '\0');
    b.replace(0, 4, "12/\x80");
    const DatiRiporto r = decodifica<DatiRiporto>(b.constData());
    // Reading stops at the first zero byte, so only four characters are decoded, and byte 80 comes
    // back as €.
    EXPECT_EQ(r.Data.testo(), QStringLiteral("12/€"));
    // The zero tail read from the file survives re-encoding instead of turning into blanks.
    EXPECT_EQ(codifica(r), b);
    // Never assigned: zero bytes, read as empty; blanks trim to empty too.
    EXPECT_TRUE(DatiRiporto().Data.vuoto());
    DatiRiporto bianco;
    bianco.Data = QStringLiteral("   ");
    EXPECT_TRUE(bianco.Data.vuoto());
    // Assigning text pads with blanks, unlike decoded text, which keeps its zeros.
    EXPECT_EQ(codifica(bianco).left(10), QByteArray(10, ' '));
}

TEST(Record, CaratteriFuoriCodicePagina) {
    Testo<6> t;
    t = QStringLiteral("€ à Ω");
    // Ω has no byte in the code page and becomes '?'; the five characters are padded to six with
    // one blank.
    EXPECT_EQ(QByteArray(t.byte.data(), 6), QByteArray("\x80 \xE0 ? "));
    EXPECT_EQ(t.trim(), QStringLiteral("€ à ?"));
}
