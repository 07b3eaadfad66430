#include "help/lettorertf.h"

#include "platform/core/cp1252.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <string_view>
#include <vector>

namespace corvalda {

namespace {

// Deeper groups than this are read as skipped text: real documents nest a few dozen at most.
constexpr int ProfonditaMassima = 256;
// Parameters beyond this are clamped: RTF allows ten characters, a file may hold a thousand digits.
constexpr long long ParametroMassimo = 1000000000;
// A run of text with no blank longer than this is no word. Breaking lines at word boundaries,
// the layout goes over the rest of such a run for each line before it breaks inside it, so a
// document that has one is wrapped anywhere: lines are then laid out in linear time.
constexpr int ParolaMassima = 200;

void aCapo(QTextDocument &doc, QTextOption::WrapMode modo) {
    QTextOption o = doc.defaultTextOption();
    if (o.wrapMode() == modo) return;  // setting it lays the document out again
    o.setWrapMode(modo);
    doc.setDefaultTextOption(o);
}

enum class Destinazione { Testo, Salta, Font, Colori };

// Paragraph properties: alignment, indents and spacing in twips.
struct Paragrafo {
    Qt::Alignment allineamento = Qt::AlignLeft;
    int sinistro = 0, primaRiga = 0, prima = 0, dopo = 0;
    bool operator==(const Paragrafo &) const = default;
};

// Qt's text layout loops for ever once a document is taller than 8,388,607 pixels, and a byte
// of input can be a line of its own: one character a line in a narrow box, an empty paragraph
// every two bytes. Capping the size of text and the space around paragraphs keeps a document
// within about 105 pixels a byte in the fonts of a Debian system (48 points are 64 pixels, a
// line of them up to 104 in the tallest font; an inch is 96 pixels).
constexpr int MezziPuntiMassimi = 96;  // 48 points
constexpr int SpazioMassimo = 1440;    // twips above or below a paragraph

// Indents and spacing past a page's width are no help text.
int twipsAmmessi(int n, int minimo, int massimo = 15000) { return n < minimo ? minimo : (n > massimo ? massimo : n); }

struct Stato {
    bool grassetto = false, corsivo = false, sottolineato = false;
    int font = -1;          // index in the font table; -1: the default font
    int mezziPunti = 24;    // \fs counts half points
    int colore = 0;         // index in the colour table; 0: automatic
    int uc = 1;             // characters of fallback after each \u
    Paragrafo paragrafo;
    Destinazione dest = Destinazione::Testo;
};

// What tells one run of text from the next.
struct Chiave {
    bool grassetto, corsivo, sottolineato;
    int font, mezziPunti, colore;
    bool operator==(const Chiave &) const = default;
};

bool destinazioneDaSaltare(std::string_view p) {
    static constexpr std::string_view nomi[] = {
        "stylesheet", "info",        "pict",       "object",       "header",       "headerl",     "headerr",
        "headerf",    "footer",      "footerl",    "footerr",      "footerf",      "footnote",    "fldinst",
        "themedata",  "colorschememapping", "latentstyles", "datastore", "listtable", "listoverridetable",
        "rsidtbl",    "generator",   "xmlnstbl",   "pgdsctbl",     "filetbl",      "revtbl",      "bkmkstart",
        "bkmkend",    "falt",        "panose",     "annotation",   "atnid",        "atnauthor",   "userprops",
        "docvar",     "template",    "nonshppict", "shp",          "shpinst"};
    for (std::string_view n : nomi)
        if (p == n) return true;
    return false;
}

class Lettore {
public:
    Lettore(const QByteArray &rtf, QTextDocument &doc)
        : p_(rtf.constData()), fine_(rtf.constData() + rtf.size()), c_(&doc) {}

    void leggi() {
        // One edit for the whole read: otherwise each insertion has the document, and the
        // layout of a box showing it, go over the paragraph so far again.
        c_.beginEditBlock();
        while (p_ < fine_) {
            const char ch = *p_++;
            if (ignorate_ > 0) {  // inside groups too deep to read
                if (ch == '{') ++ignorate_;
                else if (ch == '}') --ignorate_;
                else if (ch == '\\' && p_ < fine_) ++p_;  // an escaped brace does not count
                continue;
            }
            switch (ch) {
            case '{':
                daSaltare_ = 0;
                if (int(pila_.size()) >= ProfonditaMassima) {
                    ignorate_ = 1;
                } else {
                    pila_.push_back(s_);
                }
                break;
            case '}':
                daSaltare_ = 0;
                fineGruppo();
                break;
            case '\\':
                controllo();
                break;
            case '\r':
            case '\n':
                break;
            default:
                carattere(daCp1252(static_cast<unsigned char>(ch)).unicode());
                break;
            }
        }
        chiudiSurrogato();
        scrivi();
        // The last paragraph keeps the alignment its text was written with.
        impostaParagrafo(testoNelBlocco_ ? paragrafoTesto_ : s_.paragrafo);
        c_.endEditBlock();
    }

private:
    void fineGruppo() {
        if (pila_.empty()) return;  // a closing brace too many
        const Stato dentro = s_;
        s_ = pila_.back();
        pila_.pop_back();
        // A font entry may lack its ';'.
        if (dentro.dest == Destinazione::Font && !nomeFont_.trimmed().isEmpty()) fineFont();
    }

    void controllo() {
        if (p_ >= fine_) return;  // a backslash at the very end
        const char ch = *p_;
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            const char *inizio = p_;
            while (p_ < fine_ && ((*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z'))) ++p_;
            const std::string_view parola(inizio, size_t(p_ - inizio));
            bool conParametro = false;
            long long n = 0;
            bool negativo = false;
            if (p_ < fine_ && *p_ == '-' && p_ + 1 < fine_ && *(p_ + 1) >= '0' && *(p_ + 1) <= '9') {
                negativo = true;
                ++p_;
            }
            while (p_ < fine_ && *p_ >= '0' && *p_ <= '9') {
                conParametro = true;
                if (n < ParametroMassimo) n = n * 10 + (*p_ - '0');
                ++p_;
            }
            if (n > ParametroMassimo) n = ParametroMassimo;
            if (negativo) n = -n;
            if (p_ < fine_ && *p_ == ' ') ++p_;  // the delimiter belongs to the word
            parolaDiControllo(parola, conParametro, int(n));
            return;
        }
        ++p_;
        switch (ch) {
        case '\'': {
            // Two hex digits; a truncated or wrong escape is dropped.
            if (fine_ - p_ < 2) {
                p_ = fine_;
                return;
            }
            const int alto = cifraEsadecimale(p_[0]), basso = cifraEsadecimale(p_[1]);
            if (alto < 0 || basso < 0) return;
            p_ += 2;
            carattere(daCp1252(static_cast<unsigned char>(alto * 16 + basso)).unicode());
            return;
        }
        case '*':
            s_.dest = Destinazione::Salta;
            return;
        case '\\':
        case '{':
        case '}':
            carattere(char16_t(ch));
            return;
        case '~':
            carattere(0x00A0);
            return;
        case '_':
            carattere(0x2011);
            return;
        case '\r':
        case '\n':
            if (!saltaFallback()) paragrafo();
            return;
        default:  // \- optional hyphen, \: index entries, and anything unknown
            saltaFallback();
            return;
        }
    }

    static int cifraEsadecimale(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // A control word inside the fallback of \u counts as one skipped character.
    bool saltaFallback() {
        if (daSaltare_ <= 0) return false;
        --daSaltare_;
        return true;
    }

    void parolaDiControllo(std::string_view w, bool conParametro, int n) {
        const bool acceso = !conParametro || n != 0;
        if (w == "bin") {  // binary data: skipped whole
            const long long resto = fine_ - p_;
            p_ += (n > 0 ? (n < resto ? n : resto) : 0);
            return;
        }
        if (w == "u") {
            int codice = n;
            if (codice < 0) codice += 65536;
            if (codice < 0 || codice > 0xFFFF) codice = 0xFFFD;
            carattere(char16_t(codice));
            daSaltare_ = s_.uc;
            return;
        }
        if (saltaFallback()) return;
        if (w == "uc") {
            s_.uc = n < 0 ? 0 : n;
        } else if (w == "fonttbl") {
            s_.dest = Destinazione::Font;
        } else if (w == "colortbl") {
            s_.dest = Destinazione::Colori;
        } else if (destinazioneDaSaltare(w)) {
            s_.dest = Destinazione::Salta;
        } else if (s_.dest == Destinazione::Font) {
            if (w == "f") {
                if (!nomeFont_.trimmed().isEmpty()) fineFont();
                fontCorrente_ = n;
                nomeFont_.clear();
            }
        } else if (s_.dest == Destinazione::Colori) {
            const int v = n < 0 ? 0 : (n > 255 ? 255 : n);
            if (w == "red") rosso_ = v, coloreDato_ = true;
            else if (w == "green") verde_ = v, coloreDato_ = true;
            else if (w == "blue") blu_ = v, coloreDato_ = true;
        } else if (s_.dest == Destinazione::Testo) {
            formato(w, conParametro, n, acceso);
        }
    }

    void formato(std::string_view w, bool conParametro, int n, bool acceso) {
        if (w == "par" || w == "page" || w == "row") {
            paragrafo();
        } else if (w == "line") {
            carattere(0x2028);
        } else if (w == "tab" || w == "cell") {
            carattere('\t');
        } else if (w == "b") {
            s_.grassetto = acceso;
        } else if (w == "i") {
            s_.corsivo = acceso;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulwave" ||
                   w == "ulth") {
            s_.sottolineato = acceso;
        } else if (w == "ulnone") {
            s_.sottolineato = false;
        } else if (w == "f") {
            s_.font = n;
        } else if (w == "fs") {
            // Half points, from 1 point up.
            s_.mezziPunti = !conParametro ? 24 : (n < 2 ? 2 : (n > MezziPuntiMassimi ? MezziPuntiMassimi : n));
        } else if (w == "cf") {
            s_.colore = n;
        } else if (w == "deff") {
            fontPredefinito_ = n;
        } else if (w == "plain") {
            s_.grassetto = s_.corsivo = s_.sottolineato = false;
            s_.font = -1;
            s_.mezziPunti = 24;
            s_.colore = 0;
        } else if (w == "pard") {
            s_.paragrafo = Paragrafo();
        } else if (w == "ql") {
            s_.paragrafo.allineamento = Qt::AlignLeft;
        } else if (w == "qr") {
            s_.paragrafo.allineamento = Qt::AlignRight;
        } else if (w == "qc") {
            s_.paragrafo.allineamento = Qt::AlignHCenter;
        } else if (w == "qj") {
            s_.paragrafo.allineamento = Qt::AlignJustify;
        } else if (w == "li") {
            s_.paragrafo.sinistro = twipsAmmessi(n, 0);
        } else if (w == "fi") {
            s_.paragrafo.primaRiga = twipsAmmessi(n, -15000);
        } else if (w == "sb") {
            s_.paragrafo.prima = twipsAmmessi(n, 0, SpazioMassimo);
        } else if (w == "sa") {
            s_.paragrafo.dopo = twipsAmmessi(n, 0, SpazioMassimo);
        } else if (w == "emdash") {
            carattere(0x2014);
        } else if (w == "endash") {
            carattere(0x2013);
        } else if (w == "bullet") {
            carattere(0x2022);
        } else if (w == "lquote") {
            carattere(0x2018);
        } else if (w == "rquote") {
            carattere(0x2019);
        } else if (w == "ldblquote") {
            carattere(0x201C);
        } else if (w == "rdblquote") {
            carattere(0x201D);
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            carattere(' ');
        }
    }

    void fineFont() {
        const QString nome = nomeFont_.trimmed();
        if (!nome.isEmpty() && fontCorrente_ >= 0) font_.insert(fontCorrente_, nome);
        nomeFont_.clear();
    }

    // One UTF-16 unit of text, in whatever destination is current.
    void carattere(char16_t u) {
        if (saltaFallback()) return;
        switch (s_.dest) {
        case Destinazione::Salta:
            return;
        case Destinazione::Font:
            if (u == ';') fineFont();
            else if (nomeFont_.size() < 200) nomeFont_.append(QChar(u));
            return;
        case Destinazione::Colori:
            if (u == ';') {
                colori_.append(coloreDato_ ? QColor(rosso_, verde_, blu_) : QColor());
                rosso_ = verde_ = blu_ = 0;
                coloreDato_ = false;
            }
            return;
        case Destinazione::Testo:
            break;
        }
        // Halves of a pair must meet; a lone half is no character.
        if (QChar::isHighSurrogate(u)) {
            chiudiSurrogato();
            alto_ = u;
            return;
        }
        if (QChar::isLowSurrogate(u)) {
            if (alto_) {
                testoCarattere(alto_);
                alto_ = 0;
                testoCarattere(u);
            } else {
                testoCarattere(0xFFFD);
            }
            return;
        }
        chiudiSurrogato();
        if (u < 0x20 && u != '\t') return;  // control bytes are no text
        if (u == 0xFFFC || u == 0xFFFE || u == 0xFFFF) u = 0xFFFD;  // no embedded objects
        if (u == 0x2029) {
            paragrafo();
            return;
        }
        testoCarattere(u);
    }

    void chiudiSurrogato() {
        if (!alto_) return;
        alto_ = 0;
        testoCarattere(0xFFFD);
    }

    void testoCarattere(char16_t u) {
        if (u == ' ' || u == '\t' || u == 0x2028) {
            senzaSpazi_ = 0;
        } else if (++senzaSpazi_ > ParolaMassima && !aCapoOvunque_) {
            aCapoOvunque_ = true;
            aCapo(*c_.document(), QTextOption::WrapAnywhere);
        }
        const Chiave k{s_.grassetto, s_.corsivo, s_.sottolineato, s_.font, s_.mezziPunti, s_.colore};
        if (!testo_.isEmpty() && !(k == chiave_)) scrivi();
        chiave_ = k;
        testo_.append(QChar(u));
        testoNelBlocco_ = true;
        paragrafoTesto_ = s_.paragrafo;
    }

    void scrivi() {
        if (testo_.isEmpty()) return;
        QTextCharFormat f;
        f.setFontWeight(chiave_.grassetto ? QFont::Bold : QFont::Normal);
        f.setFontItalic(chiave_.corsivo);
        f.setFontUnderline(chiave_.sottolineato);
        f.setFontPointSize(chiave_.mezziPunti / 2.0);
        // A font missing from the table reads as the default one.
        auto it = font_.constFind(chiave_.font);
        if (it == font_.constEnd()) it = font_.constFind(fontPredefinito_);
        if (it != font_.constEnd()) f.setFontFamilies({*it});
        if (chiave_.colore > 0 && chiave_.colore < colori_.size() && colori_[chiave_.colore].isValid())
            f.setForeground(colori_[chiave_.colore]);
        c_.insertText(testo_, f);
        testo_.clear();
    }

    void impostaParagrafo(const Paragrafo &p) {
        // A new paragraph starts with the format of the one before.
        if (p == applicato_ && c_.block().previous().isValid()) return;
        applicato_ = p;
        QTextBlockFormat b = c_.blockFormat();
        b.setAlignment(p.allineamento);
        // 15 twips to a pixel; a first line never starts left of the page.
        b.setLeftMargin(p.sinistro / 15.0);
        b.setTextIndent((p.primaRiga < -p.sinistro ? -p.sinistro : p.primaRiga) / 15.0);
        b.setTopMargin(p.prima / 15.0);
        b.setBottomMargin(p.dopo / 15.0);
        c_.setBlockFormat(b);
    }

    void paragrafo() {
        chiudiSurrogato();
        scrivi();
        impostaParagrafo(s_.paragrafo);
        c_.insertBlock();
        testoNelBlocco_ = false;
        senzaSpazi_ = 0;
    }

    const char *p_;
    const char *fine_;
    QTextCursor c_;
    std::vector<Stato> pila_;
    Stato s_;
    int ignorate_ = 0;
    int daSaltare_ = 0;
    char16_t alto_ = 0;
    QString testo_;
    Chiave chiave_{};
    bool testoNelBlocco_ = false;
    Paragrafo paragrafoTesto_;
    Paragrafo applicato_;  // the format the current paragraph took from the one before
    int senzaSpazi_ = 0;   // characters since the last blank
    bool aCapoOvunque_ = false;
    QHash<int, QString> font_;
    int fontPredefinito_ = 0;  // without \deff, text that names no font is in font 0
    int fontCorrente_ = -1;
    QString nomeFont_;
    QList<QColor> colori_;
    int rosso_ = 0, verde_ = 0, blu_ = 0;
    bool coloreDato_ = false;
};

}  // namespace

void LeggiRtf(const QByteArray &rtf, QTextDocument &doc) {
    doc.clear();
    aCapo(doc, QTextOption::WrapAtWordBoundaryOrAnywhere);
    Lettore(rtf, doc).leggi();
}

}  // namespace corvalda
