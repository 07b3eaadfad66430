/*
 * Each record struct lists its fields in file order in campi(), and that one list drives
 * everything else. codifica passes a Scrittore to it and decodifica passes a Lettore; each field
 * moves a byte pointer forward by its width, so writing and reading always walk the same layout.
 * somma() adds those widths at compile time through Ampiezza. The static_asserts at the end stop
 * the build when a field's width no longer adds up to the record's Lunghezza.
 */
#pragma once
// The record types of the data files and their exact byte layout:
// fields packed in order, no padding, little-endian numbers, fixed Windows-1252 text.
#include "platform/core/cp1252.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <cstring>

namespace corvalda {

// The text without its trailing blanks (leading ones stay), as fixed fields are padded on file.
inline QString SenzaBlanchiFinali(QString s) {
    // Walks back from the end and stops at the first non-blank, so a text of only blanks comes
    // back empty ("  " gives n = 2, 1, 0).
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
}

// A fixed-width text field. It keeps its bytes as they are on file, so a field
// never assigned stays zero bytes and a record read and written back is unchanged.
template <int N>
struct Testo {
    static constexpr int Larghezza = N;
    // The {} zero-fills the array, so a default Testo is N zero bytes and testo() reads it as
    // empty.
    std::array<char, N> byte{};

    Testo() = default;
    explicit Testo(const QString &s) { imposta(s); }
    Testo &operator=(const QString &s) {
        imposta(s);
        return *this;
    }
    void imposta(const QString &s) { scriviTestoFisso(byte.data(), N, s); }
    // The stored text with its blanks, up to the first zero byte.
    QString testo() const { return leggiTestoFisso(byte.data(), N); }
    // trimmed() removes whitespace at both ends, unlike SenzaBlanchiFinali, which keeps leading
    // blanks.
    QString trim() const { return testo().trimmed(); }
    // A field of only blanks or only zero bytes counts as empty.
    bool vuoto() const { return trim().isEmpty(); }
    // Compares all N bytes, including those after a zero byte, so two fields that show the same
    // text can still differ.
    bool operator==(const Testo &o) const { return byte == o.byte; }
};

// Each record type lists its fields once; the codec and the size check come from the list.
struct DatiConto {
    // The widths add up to this: 2+2+10+5+25+45+45+5+25+2+15+1+25 = 207.
    static constexpr int Lunghezza = 207;
    int16_t Numero = 0;
    int16_t Riservato1 = 0;
    Testo<10> Codice;
    Testo<5> Riservato2;
    Testo<25> Categoria;
    Testo<45> Nome;
    Testo<45> Indirizzo;
    Testo<5> Cap;
    Testo<25> Localita;
    Testo<2> Provincia;
    Testo<15> Fido;
    Testo<1> Riservato3;
    Testo<25> Gruppo;
    // The built-in comma operator runs the calls left to right, so this order is the byte order on
    // file. Moving a call moves the field on file.
    template <class F> constexpr void campi(F &&f) {
        f(Numero), f(Riservato1), f(Codice), f(Riservato2), f(Categoria), f(Nome), f(Indirizzo), f(Cap),
            f(Localita), f(Provincia), f(Fido), f(Riservato3), f(Gruppo);
    }
    // Compares field by field: text fields by their raw bytes, numbers by value.
    bool operator==(const DatiConto &) const = default;
};

struct DatiCausale {
    static constexpr int Lunghezza = 46;
    int16_t Numero = 0;
    Testo<5> Codice;
    Testo<25> Descrizione;
    Testo<1> DareAvere;
    Testo<1> Stato;
    Testo<1> Riservato1;
    Testo<1> Riservato2;
    Testo<10> Riservato3;
    template <class F> constexpr void campi(F &&f) {
        f(Numero), f(Codice), f(Descrizione), f(DareAvere), f(Stato), f(Riservato1), f(Riservato2), f(Riservato3);
    }
    bool operator==(const DatiCausale &) const = default;
};

struct DatiGruppo {
    static constexpr int Lunghezza = 34;
    int16_t Numero = 0;
    Testo<5> Codice;
    Testo<25> Descrizione;
    Testo<1> Stato;
    Testo<1> Stato2;
    template <class F> constexpr void campi(F &&f) { f(Numero), f(Codice), f(Descrizione), f(Stato), f(Stato2); }
    bool operator==(const DatiGruppo &) const = default;
};

struct DatiCategoria {
    static constexpr int Lunghezza = 58;
    int16_t Numero = 0;
    Testo<5> Codice;
    Testo<25> Descrizione;
    Testo<1> Stato;
    Testo<25> Gruppo;
    template <class F> constexpr void campi(F &&f) { f(Numero), f(Codice), f(Descrizione), f(Stato), f(Gruppo); }
    bool operator==(const DatiCategoria &) const = default;
};

struct DatiMovimento {
    // 2+10+5+8+8+30+1+1+15+1+1+5 = 87; Importo takes the 8 bytes of a double.
    static constexpr int Lunghezza = 87;
    int16_t Numero = 0;
    Testo<10> Data;
    Testo<5> Causale;
    double Importo = 0;
    Testo<8> NumDocumento;
    Testo<30> Descrizione;
    Testo<1> DareAvere;
    Testo<1> Chiuso;
    Testo<15> ContoCollegato;
    Testo<1> Riservato1;
    Testo<1> Riservato2;
    Testo<5> MovimentoCollegato;
    template <class F> constexpr void campi(F &&f) {
        f(Numero), f(Data), f(Causale), f(Importo), f(NumDocumento), f(Descrizione), f(DareAvere), f(Chiuso),
            f(ContoCollegato), f(Riservato1), f(Riservato2), f(MovimentoCollegato);
    }
    bool operator==(const DatiMovimento &) const = default;
};

struct DatiSaldo {
    // Two 8-byte doubles and two 10-byte dates: 8+8+10+10 = 36.
    static constexpr int Lunghezza = 36;
    double SaldoAdOggi = 0;
    double SaldoTotale = 0;
    Testo<10> DataInizioElenco;
    Testo<10> DataUltimoMovimento;
    template <class F> constexpr void campi(F &&f) { f(SaldoAdOggi), f(SaldoTotale), f(DataInizioElenco), f(DataUltimoMovimento); }
    bool operator==(const DatiSaldo &) const = default;
};

struct DatiRiporto {
    // A 10-byte date and a 4-byte integer: 10+4 = 14.
    static constexpr int Lunghezza = 14;
    Testo<10> Data;
    int32_t Importo = 0;
    template <class F> constexpr void campi(F &&f) { f(Data), f(Importo); }
    bool operator==(const DatiRiporto &) const = default;
};

struct DatiChiusura {
    static constexpr int Lunghezza = 29;
    Testo<10> Data;
    int32_t Importo = 0;
    Testo<15> CodiceConto;
    template <class F> constexpr void campi(F &&f) { f(Data), f(Importo), f(CodiceConto); }
    bool operator==(const DatiChiusura &) const = default;
};

namespace codec {

// Only the types listed below have a width; a field of any other type fails to compile in somma.
template <class T> struct Ampiezza;
template <> struct Ampiezza<int16_t> { static constexpr int v = 2; };
template <> struct Ampiezza<int32_t> { static constexpr int v = 4; };
template <> struct Ampiezza<double> { static constexpr int v = 8; };
template <int N> struct Ampiezza<Testo<N>> { static constexpr int v = N; };

// Visits a default R and adds each field's width. remove_cvref_t strips the reference from the
// visited field so Ampiezza matches its type.
template <class R> constexpr int somma() {
    int n = 0;
    R r{};
    r.campi([&](auto &c) { n += Ampiezza<std::remove_cvref_t<decltype(c)>>::v; });
    return n;
}

struct Scrittore {
    // Starts at the record's first byte and ends Lunghezza bytes later, one field after another.
    char *p;
    // qToLittleEndian writes the same bytes whatever the host's byte order is.
    void operator()(const int16_t &v) { qToLittleEndian(v, p), p += 2; }
    void operator()(const int32_t &v) { qToLittleEndian(v, p), p += 4; }
    void operator()(const double &v) { qToLittleEndian(v, p), p += 8; }
    // Copies all N bytes, zeros after the text included, so a record read and written back keeps
    // every byte.
    template <int N> void operator()(const Testo<N> &t) { std::memcpy(p, t.byte.data(), N), p += N; }
};

struct Lettore {
    const char *p;
    void operator()(int16_t &v) { v = qFromLittleEndian<int16_t>(p), p += 2; }
    void operator()(int32_t &v) { v = qFromLittleEndian<int32_t>(p), p += 4; }
    // The double is taken from its bit pattern as stored, whatever value those bits hold.
    void operator()(double &v) { v = qFromLittleEndian<double>(p), p += 8; }
    template <int N> void operator()(Testo<N> &t) { std::memcpy(t.byte.data(), p, N), p += N; }
};

}  // namespace codec

// `dest` holds at least R::Lunghezza bytes.
template <class R> void codifica(const R &r, char *dest) {
    codec::Scrittore s{dest};
    // campi() is not const because Lettore writes fields through it. Scrittore's operators take
    // const references and leave every field as it was.
    const_cast<R &>(r).campi(s);
}
template <class R> QByteArray codifica(const R &r) {
    // Starts zero-filled; every byte is then overwritten, because the widths add up to Lunghezza.
    QByteArray b(R::Lunghezza, '\0');
    codifica(r, b.data());
    return b;
}
// `src` holds at least R::Lunghezza bytes.
template <class R> R decodifica(const char *src) {
    // Every field of r is overwritten from src.
    R r;
    codec::Lettore l{src};
    r.campi(l);
    return r;
}

// For example, DatiConto's widths add up to 207.
static_assert(codec::somma<DatiConto>() == DatiConto::Lunghezza);
static_assert(codec::somma<DatiCausale>() == DatiCausale::Lunghezza);
static_assert(codec::somma<DatiGruppo>() == DatiGruppo::Lunghezza);
static_assert(codec::somma<DatiCategoria>() == DatiCategoria::Lunghezza);
static_assert(codec::somma<DatiMovimento>() == DatiMovimento::Lunghezza);
static_assert(codec::somma<DatiSaldo>() == DatiSaldo::Lunghezza);
static_assert(codec::somma<DatiRiporto>() == DatiRiporto::Lunghezza);
static_assert(codec::somma<DatiChiusura>() == DatiChiusura::Lunghezza);

}  // namespace corvalda
