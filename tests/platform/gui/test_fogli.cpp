// Every report on paper: its fullest page, and twice as many rows, printed to PDF through the
// program's own printer, take exactly one A4 sheet a page, and each sheet ends with its page line.
#include "archives/elenco.h"
#include "maintenance/chiusura.h"
#include "platform/gui/stampanteqt.h"
#include "reports/elenchi.h"
#include "reports/interrogazione.h"
#include "reports/movimenticonto.h"
#include "reports/riepiloghi.h"
#include "support/contofixture.h"
#include "support/cupsprivato.h"
#include "support/inoltro.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// The lowest edge of any word on sheet `p`, in points from the top of the sheet.
double fondo(const QString &pdf, int p) {
    const QString xml = esegui("pdftotext", {"-bbox", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
    double y = 0;
    for (const QRegularExpressionMatch &m : QRegularExpression("yMax=\"([0-9.]+)\"").globalMatch(xml))
        y = qMax(y, m.captured(1).toDouble());
    return y;
}

const QString Oggi = QStringLiteral("15/03/2024");

// A data folder with the open account "BANCA", its causali, and the prints' folder beside it.
struct Fogli : ContoFixture {
    QString cartella() const { return d.percorso() + "stampe/"; }
    std::unique_ptr<StampanteQt> pdf() {
        return StampanteQt::inPdf(cartella(), "Prova", QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    }
    Fogli() {
        conti();
        causali({causale(1, "VERS", "Versamento", "A"), causale(2, "PREL", "Prelievo", "D")});
    }
    // Movements of full-width texts, every one on the first of March.
    void movimentiBanca(int n) {
        std::vector<Mov> v;
        for (int i = 0; i < n; ++i)
            v.push_back({"01/03/2024", i % 2 ? "VERS" : "PREL", 1234567.89, i % 2 ? "A" : "D", "DOC123",
                         "Descrizione lunga trenta carat"});
        movimenti(v);
        aperto();
    }
    // A closing that removes all n movements; its list goes to its archive file and to `stampante`.
    void chiudi(int n, Stampante *stampante = nullptr) {
        movimentiBanca(n);
        StampaChiusura s;
        s.rigaConto = RigaElencoConti(m.TabConti[1]);
        s.dataOdierna = Oggi;
        s.apriArchivio = [this] { return std::unique_ptr<Stampante>(pdf()); };
        if (stampante) s.apri = [stampante] { return std::unique_ptr<Stampante>(new Inoltro(*stampante)); };
        dialoghi.rispondi(Risposta::Ok);
        ASSERT_EQ(CancellaMovimentiPrecedenti(m, m.CodiceContoAttivo, Oggi, s), EsitoChiusura::Eseguita);
    }
    void categorie(int n) {
        std::vector<DatiCategoria> r;
        for (int i = 1; i <= n; ++i) {
            DatiCategoria c;
            c.Numero = int16_t(i);
            c.Codice = QString::number(i);
            c.Descrizione = QStringLiteral("Categoria numero %1").arg(i);
            c.Gruppo = QStringLiteral("Gruppo unico");
            r.push_back(c);
        }
        d.scriviRecords("Tipo.con", r);
        d.scriviConteggio("RecTipo.con", int16_t(n));
        m.CaricaTabellaCategorie();
    }
    // The groups as written: a list of more than the table holds is printed from them.
    std::vector<DatiGruppo> gruppi(int n) {
        std::vector<DatiGruppo> r;
        for (int i = 1; i <= n; ++i) {
            DatiGruppo g;
            g.Numero = int16_t(i);
            g.Codice = QString::number(i);
            g.Descrizione = i == 1 ? QStringLiteral("Gruppo unico") : QStringLiteral("Gruppo numero %1").arg(i);
            r.push_back(g);
        }
        d.scriviRecords("Gruppi.con", r);
        d.scriviConteggio("RecGruppi.con", int16_t(n));
        m.CaricaTabellaGruppi();
        return r;
    }
    // Accounts of the first category with the longest credit line the list shows.
    void contiInCategoria(int n) {
        std::vector<DatiConto> r;
        for (int i = 1; i <= n; ++i) {
            DatiConto c = conto(i, QStringLiteral("C%1").arg(i, 9, 10, QLatin1Char('0')),
                                QStringLiteral("Conto con un nome lungo quaranta caratteri %1").arg(i));
            c.Categoria = QStringLiteral("Categoria numero 1");
            c.Gruppo = QStringLiteral("Gruppo unico");
            c.Fido = QStringLiteral("123.456.789,00");
            r.push_back(c);
        }
        d.scriviRecords("Conti.con", r);
        d.scriviConteggio("RecConti.con", int16_t(n));
        m.CaricaTabellaConti();
    }
};

}  // namespace

// The rows of each report's fullest page (its page values), and twice as many: 1 and 2 sheets.
TEST(Fogli, LaPaginaPiuPienaDiOgniReportStaInUnFoglioA4) {
    using Stampa = std::function<void(Fogli &, int)>;
    const Stampa causali = [](Fogli &f, int n) {
        QStringList r;
        for (int i = 1; i <= n; ++i)
            r << RigaListaCausali(causale(i, qPrintable(QString::number(i)), "Causale con descrizione lunga", "D"));
        StampaElencoCausali(*f.pdf(), r, Oggi);
    };
    const Stampa contiElenco = [](Fogli &f, int n) {
        f.contiInCategoria(n);
        QStringList r;
        for (int i = 1; i <= n; ++i) r << RigaListaConti(f.m.TabConti[size_t(i)]);
        StampaElencoConti(*f.pdf(), r, Oggi);
    };
    const Stampa categorieElenco = [](Fogli &f, int n) {
        f.categorie(n);
        QStringList r;
        for (int i = 1; i <= n; ++i) r << RigaListaCategorie(f.m.TabCategorie[size_t(i)]);
        StampaElencoCategorie(*f.pdf(), r, Oggi);
    };
    const Stampa gruppiElenco = [](Fogli &f, int n) {
        QStringList r;
        for (const DatiGruppo &g : f.gruppi(n)) r << RigaListaGruppi(g);
        StampaElencoGruppi(*f.pdf(), r, Oggi);
    };
    // One group and one category (three lines each), then the accounts: n lines in all.
    const Stampa piano = [](Fogli &f, int n) {
        f.gruppi(1);
        f.categorie(1);
        f.contiInCategoria(n - 6);
        StampaPianoConti(*f.pdf(), f.m, Oggi);
    };
    // The ledger's list holds six lines besides the movements.
    const Stampa mastrino = [](Fogli &f, int n) {
        f.movimentiBanca(n - 6);
        DatiStampaMovimenti d;
        d.righe = CostruisciElenco(f.m, VarianteElenco::Decimali).righe.tutte();
        ASSERT_EQ(d.righe.size(), n);
        d.filtroCausali = QStringLiteral(" TUTTE");
        d.dal = QStringLiteral("01/01/2024");
        d.al = Oggi;
        d.rigaConto = RigaElencoConti(f.m.TabConti[1]);
        d.dataOdierna = Oggi;
        StampaMovimentiConto(*f.pdf(), d);
    };
    // The query's list holds four footer rows besides the movements.
    const Stampa interrogazione = [](Fogli &f, int n) {
        f.movimentiBanca(n - 4);
        DatiStampaInterrogazione d;
        d.filtri.dal = QStringLiteral("01/01/2024");
        d.filtri.al = Oggi;
        d.dataOdierna = Oggi;
        const EsitoInterrogazione e = CaricaMovimentiFiltrati(f.m, d.filtri);
        ASSERT_EQ(e.righe.size(), n);
        StampaMovimentiFiltrati(*f.pdf(), e.righe, d);
    };
    const Stampa riepCategorie = [](Fogli &f, int n) {
        f.categorie(n);
        ASSERT_FALSE(StampaRiepilogoCategorie(f.m, *f.pdf(), "15-03-2024").presente());
    };
    const Stampa riepGruppi = [](Fogli &f, int n) {
        f.gruppi(n);
        ASSERT_FALSE(StampaRiepilogoGruppi(f.m, *f.pdf(), "15-03-2024").presente());
    };
    const Stampa riepConti = [](Fogli &f, int n) {
        f.contiInCategoria(n);
        ASSERT_FALSE(StampaRiepilogoConti(f.m, *f.pdf(), "15-03-2024", TestiRiepilogo::Tutte).presente());
    };
    const Stampa chiusura = [](Fogli &f, int n) { f.chiudi(n); };

    struct Caso {
        const char *nome;
        int righe;  // body rows on a page
        Stampa stampa;
        const char *fine = ".....fine stampa";
        const char *coda = "";  // after the page number at a break
    };
    const std::vector<Caso> casi = {
        {"elenco causali", 56, causali},
        {"elenco conti", 55, contiElenco},
        {"elenco categorie", 56, categorieElenco},
        {"elenco gruppi", 56, gruppiElenco},
        {"piano dei conti", 55, piano, ".....fine stampa", " segue..."},
        {"movimenti del conto", 55, mastrino},
        {"interrogazione", 55, interrogazione},
        {"riepilogo per categorie", 55, riepCategorie},
        {"riepilogo per gruppi", 54, riepGruppi},
        {"riepilogo per conti", 55, riepConti},
        {"movimenti eliminati", 59, chiusura, "....fine stampa"},
    };
    for (const Caso &c : casi) {
        for (const int pagine : {1, 2}) {
            SCOPED_TRACE(std::string(c.nome) + ", " + std::to_string(c.righe * pagine) + " righe");
            Fogli f;
            c.stampa(f, c.righe * pagine);
            const QStringList file = QDir(f.cartella()).entryList({"*.pdf"}, QDir::Files);
            ASSERT_EQ(file.size(), 1);
            const QString pdf = f.cartella() + file[0];
            EXPECT_EQ(fogliPdf(pdf), pagine);
            EXPECT_TRUE(esegui("pdfinfo", {pdf}).contains("(A4)"));
            for (int p = 1; p <= pagine; ++p) {
                // Nothing below the printable area.
                EXPECT_LE(fondo(pdf, p), 842 - StampanteQt::MargineMm * 72 / 25.4) << p;
                const QString n = QString::number(p);
                const QString testo = parole(esegui("pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"}));
                const QString fine =
                    QStringLiteral("Pagina %1").arg(p) + (p == pagine ? " " + QString(c.fine) : QString(c.coda));
                EXPECT_TRUE(testo.endsWith(fine)) << p << ": " << testo.right(300).toStdString();
            }
        }
    }
}

namespace {

// An A4 printer that reaches less of the sheet, as many lasers do: 12.7 mm off the top and the
// bottom, 6.35 mm off the sides. Its only filter is "-", so the queue needs no driver program.
const QString PpdMarginiAmpi = QStringLiteral(R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LASER.PPD"
*Manufacturer: "Prova"
*Product: "(Laser)"
*ModelName: "Laser dai margini ampi"
*ShortNickName: "Laser dai margini ampi"
*NickName: "Laser dai margini ampi"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd");

}  // namespace

// A printer that reaches less of the sheet: the lines close up, and the closing's fullest page
// still takes one sheet a page.
TEST(Fogli, SuUnaStampanteDaiMarginiPiuAmpiLaPaginaPiuPienaStaInUnFoglio) {
    CupsPrivato cups;
    ASSERT_TRUE(cups.avviato()) << cups.errore.toStdString();
    ASSERT_TRUE(cups.aggiungiCodaPpd("Laser", PpdMarginiAmpi)) << cups.errore.toStdString();
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setPrinterName("Laser");
    StampanteQt::preparaFoglio(stampante);
    ASSERT_GT(stampante.pageLayout().margins(QPageLayout::Millimeter).top(), 12);
    for (const int pagine : {1, 2}) {
        SCOPED_TRACE(pagine);
        Fogli f;
        StampanteQt laser(stampante, "Chiusura-BANCA");
        f.chiudi(59 * pagine, &laser);
        EXPECT_EQ(laser.pagine(), pagine);
        EXPECT_EQ(cups.lavori("Laser"), pagine);  // one job for each closing so far
    }
}
