// The groups and categories windows, driven as a user would: keys and clicks.
#include "archives/gruppi.h"
#include "entry/form1.h"
#include "entry/form4.h"
#include "support/programmafixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace corvalda;
using namespace corvalda::prova;

namespace {

// Chooses which window apri builds and which data file, count file and record length the checks of
// a loop pass use.
enum class Tipo { Gruppi, Categorie };

// What the two windows have in common, to drive either one.
struct Vista {
    // Guarded pointer: it turns null once the closed window is deleted, which is how
    // SceltaChiusuraRiaperturaEAggiunta tells that closing destroyed the window.
    QPointer<QDialog> f;
    QLineEdit *cod = nullptr, *desc = nullptr;
    QListWidget *lista = nullptr;
    QToolButton *ok = nullptr, *pulisci = nullptr, *del = nullptr, *esci = nullptr;
    // Names of the data file and of its separate record-count file, both relative to dati; for
    // groups "Gruppi.con" and "RecGruppi.con".
    QString file, conteggio;
    // Bytes per record, used to turn counts into file sizes and positions into offsets: record n
    // starts at (n - 1) * lunghezza, so 4 records make 4 * lunghezza bytes.
    int lunghezza = 0;
    // Filled only by dopoChiusura, and only while the window still exists; it stays empty until
    // then.
    std::optional<bool> modificaAllaChiusura;  // the window's change mode as it closed
};

// Group record with blank state; the number is narrowed to 16 bits as the record holds it.
DatiGruppo gruppo(int n, const char *codice, const char *descrizione) {
    DatiGruppo g;
    g.Numero = int16_t(n);
    g.Codice = QString::fromUtf8(codice);
    g.Descrizione = QString::fromUtf8(descrizione);
    g.Stato = QStringLiteral(" ");
    return g;
}

// Category record with state "N", the state AggiuntaDaTastiera also expects on an entry the window
// appends.
DatiCategoria categoria(int n, const char *codice, const char *descrizione, const char *gruppo) {
    DatiCategoria c;
    c.Numero = int16_t(n);
    c.Codice = QString::fromUtf8(codice);
    c.Descrizione = QString::fromUtf8(descrizione);
    c.Stato = QStringLiteral("N");
    c.Gruppo = QString::fromUtf8(gruppo);
    return c;
}

// Groups: "Liquidità" named by two categories, "Beni" by one, "Debiti" by none.
// Categories: "Banche" named by both accounts, "Casa" and "Prestiti" by none.
struct GruppiCategorie : ::testing::Test, ProgrammaFixture {
    // Group codes are written in the order "1", "10", "2", so record numbers differ from list
    // order; the program is started only after both files exist, so its load sees them.
    void SetUp() override {
        scriviGruppi({gruppo(1, "1", "Liquidità"), gruppo(2, "10", "Debiti"), gruppo(3, "2", "Beni")});
        scriviCategorie({categoria(1, "1", "Banche", "Liquidità"), categoria(2, "2", "Casa", "Beni"),
                         categoria(3, "10", "Prestiti", "Liquidità")});
        avvia();
    }
    // Data files and program as at the start, for the next window of a loop.
    void ricomincia() { SetUp(); }
    // Writes the records and their count together, keeping the count file equal to the number of
    // records written.
    void scriviGruppi(const std::vector<DatiGruppo> &g) {
        CartellaTemp::scrivi(dati + "Gruppi.con", codificaTutti(g));
        CartellaTemp::scrivi(dati + "RecGruppi.con", conteggio(int(g.size())));
    }
    void scriviCategorie(const std::vector<DatiCategoria> &c) {
        CartellaTemp::scrivi(dati + "Tipo.con", codificaTutti(c));
        CartellaTemp::scrivi(dati + "RecTipo.con", conteggio(int(c.size())));
    }

    // Null when the open window is a Form1 or has been destroyed; f1 behaves the same way for
    // Form4.
    Form4 *f4() { return qobject_cast<Form4 *>(v.f.data()); }
    Form1 *f1() { return qobject_cast<Form1 *>(v.f.data()); }

    // Opens a window as the main window does: created, loaded, shown modal.
    Vista &apri(Tipo t) {
        // Reset first, so a failed open never leaves the fields of the window used before.
        v = Vista();
        if (t == Tipo::Gruppi) {
            // Built on the mdi parent, then loaded before it is shown so the list and the combo
            // box are filled by the time the test looks at them.
            auto *f = new Form4(*p, mdi);
            f->caricamento();
            // Aggregate order follows Vista's fields; the trailing {} leaves the mode at closing
            // unset.
            v = {f, f->CodGruppi, f->DescGruppi, f->ElencoMovimenti, f->ok, f->pulisci, f->del, f->esci,
                 "Gruppi.con", "RecGruppi.con", DatiGruppo::Lunghezza, {}};
        } else {
            auto *f = new Form1(*p, mdi);
            f->caricamento();
            v = {f, f->CodCausale, f->DescCausale, f->ElencoMovimenti, f->ok, f->pulisci, f->del, f->esci,
                 "Tipo.con", "RecTipo.con", DatiCategoria::Lunghezza, {}};
        }
        // Shown rather than run with exec, so the test keeps control; modality is checked through
        // isModal instead.
        v.f->show();
        v.f->activateWindow();
        // Activating the window and flushing events puts keyboard focus in the code field, which
        // the tests check right after opening.
        QApplication::setActiveWindow(v.f);
        QApplication::processEvents();
        return v;
    }
    // Both windows share FinestraTabella; v.f must still be alive, since the cast of a destroyed
    // window gives null and is then dereferenced.
    bool inModifica() const { return qobject_cast<FinestraTabella *>(v.f.data())->inModifica(); }
    // The entry the open window shows for change, 0 for none.
    int pos() const { return qobject_cast<FinestraTabella *>(v.f.data())->voceScelta(); }
    // Clicking the button rather than calling close drives the same path a user takes.
    void chiudiConEsci() {
        QTest::mouseClick(v.esci, Qt::LeftButton);
        dopoChiusura();
    }
    // The window closed is destroyed once its deletion comes due: its mode is read before.
    void dopoChiusura() {
        // The mode must be read before the posted deletion runs; after it, v.f is null and there
        // is nothing left to ask.
        if (v.f) v.modificaAllaChiusura = inModifica();
        // Forces the pending deleteLater to run now, so the window is gone before the next
        // assertion or the next apri.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Item texts in the order the list shows them, which the tests compare with the expected
    // sorted order.
    QStringList righe() const {
        QStringList r;
        for (int i = 0; i < v.lista->count(); ++i) r << v.lista->item(i)->text();
        return r;
    }
    // Codes fill the first 6 characters of a line, so both sides are compared padded to 6: "10"
    // becomes "10    " and matches line "10", while "1" does not. Returns -1 when no line has the
    // code.
    int rigaDelCodice(const QString &codice) const {
        const QStringList r = righe();
        for (int i = 0; i < r.size(); ++i)
            if (r[i].left(6) == codice.leftJustified(6)) return i;
        return -1;
    }
    void clicRiga(const QString &codice) {
        const int i = rigaDelCodice(codice);
        // ASSERT inside a helper ends only this helper; the caller goes on, but the test is
        // already marked failed.
        ASSERT_GE(i, 0) << codice.toStdString();
        const QRect r = v.lista->visualItemRect(v.lista->item(i));
        // The click lands at the centre of the line inside the viewport, so selection and the
        // window's own handlers run as for a real click.
        QTest::mouseClick(v.lista->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    void clic(QToolButton *b) {
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Types a new entry from the code field and confirms it with the keyboard alone.
    void immetti(const QString &codice, const QString &descrizione) {
        v.cod->setFocus();
        digita(codice);
        // Enter is sent only if focus is still in the field: a code typed to full length has
        // already moved focus on by itself.
        if (QApplication::focusWidget() == v.cod) tasto(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), v.desc);
        digita(descrizione);
        if (QApplication::focusWidget() == v.desc) tasto(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), v.ok);
        // Focus is on the confirm button here, so this Enter presses it.
        tasto(Qt::Key_Return);
    }
    QByteArray bytes(const QString &nome) const { return CartellaTemp::leggi(dati + nome); }
    // Reads the file and splits it into records of type R, for checking single fields.
    template <class R> std::vector<R> suFile(const QString &nome) const { return recordDi<R>(bytes(nome)); }
    static QString riga(const char *codice, const char *descrizione) {
        // Expected list text: code and description, the description padded to 25 characters as the
        // window shows it.
        return RigaGruppoCategoria(QString::fromUtf8(codice), QString::fromUtf8(descrizione).leftJustified(25));
    }

    Vista v;
};

// Lets one test body run for both windows, with ricomincia between passes.
const Tipo Entrambe[] = {Tipo::Gruppi, Tipo::Categorie};
// Label for SCOPED_TRACE, so a failure names the window it happened in.
const char *nome(Tipo t) { return t == Tipo::Gruppi ? "gruppi" : "categorie"; }

}  // namespace

TEST_F(GruppiCategorie, AperturaDeiGruppi) {
    apri(Tipo::Gruppi);
    EXPECT_EQ(v.f->windowTitle(), QStringLiteral("Gestione gruppo conto"));
    EXPECT_TRUE(v.f->isModal());
    // Character order puts "10" before "2", so the list order differs from record order 1, 2, 3.
    EXPECT_EQ(righe(), (QStringList{riga("1", "Liquidità"), riga("10", "Debiti"), riga("2", "Beni")}))
        << "sorted by plain character code";
    EXPECT_TRUE(v.pulisci->isEnabled());
    // Delete stays disabled until a line is chosen.
    EXPECT_FALSE(v.del->isEnabled());
    EXPECT_EQ(v.del->toolTip(), QStringLiteral("Cancella "));
    EXPECT_EQ(v.pulisci->toolTip(), QStringLiteral("Annulla immissione"));
    EXPECT_FALSE(v.ok->icon().isNull());
    EXPECT_EQ(QApplication::focusWidget(), v.cod);
}

TEST_F(GruppiCategorie, AperturaDelleCategorie) {
    apri(Tipo::Categorie);
    EXPECT_EQ(v.f->windowTitle(), QStringLiteral("Gestione Categorie"));
    EXPECT_EQ(righe(), (QStringList{riga("1", "Banche"), riga("10", "Prestiti"), riga("2", "Casa")}));
    QComboBox *c = f1()->Combo1;
    ASSERT_EQ(c->count(), 3);
    // The box lists groups in character order, so "Beni" is first and "Liquidità" last of the
    // three.
    EXPECT_EQ(c->itemText(0), QStringLiteral("Beni").leftJustified(25));
    EXPECT_EQ(c->itemText(2), QStringLiteral("Liquidità").leftJustified(25));
    // No group is chosen at opening: empty index and empty text.
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_EQ(c->currentText(), QString());
    EXPECT_EQ(p->m.NumGruppi(), 3) << "the load step reads the groups too";
}

TEST_F(GruppiCategorie, AggiuntaDaTastiera) {
    for (Tipo t : Entrambe) {
        SCOPED_TRACE(nome(t));
        ricomincia();
        apri(t);
        // Index 0 is "Beni" because the box is sorted.
        if (t == Tipo::Categorie) f1()->Combo1->setCurrentIndex(0);  // "Beni"
        // A full code moves on by itself; Enter does the rest.
        v.cod->setFocus();
        // Five characters fill the code field, and focus moves to the description without Enter.
        digita("ABCDE");
        EXPECT_EQ(QApplication::focusWidget(), v.desc);
        v.cod->clear();
        immetti("3", "Crediti");
        // The count file keeps a fixed size of 2 bytes while its value goes from 3 to 4.
        EXPECT_EQ(QFileInfo(dati + v.conteggio).size(), 2);
        EXPECT_EQ(conteggioSuFile(v.conteggio), 4);
        EXPECT_EQ(bytes(v.file).size(), 4 * v.lunghezza);
        // In character order "1", "10", "2", "3", the new line lands at index 3.
        EXPECT_EQ(righe().indexOf(RigaGruppoCategoria("3", "Crediti")), 3) << "appended at its sorted place";
        EXPECT_EQ(righe().size(), 4);
        EXPECT_EQ(v.cod->text(), QString());
        EXPECT_EQ(v.desc->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), v.cod);
        // After an append nothing is chosen, so the next confirm appends again.
        EXPECT_EQ(pos(), 0);
        if (t == Tipo::Gruppi) {
            const auto g = suFile<DatiGruppo>(v.file);
            // The appended record takes the next number, 4, after the three already on file.
            EXPECT_EQ(g[3].Numero, 4);
            EXPECT_EQ(g[3].Codice.trim(), QStringLiteral("3"));
            EXPECT_EQ(g[3].Descrizione.trim(), QStringLiteral("Crediti"));
            EXPECT_EQ(p->m.NumGruppi(), 4);
        } else {
            const auto c = suFile<DatiCategoria>(v.file);
            EXPECT_EQ(c[3].Gruppo.trim(), QStringLiteral("Beni"));
            EXPECT_EQ(c[3].Stato.testo(), QStringLiteral("N"));
            EXPECT_EQ(p->m.NumCategorie(), 4);
        }
        chiudiConEsci();
    }
}

TEST_F(GruppiCategorie, GruppoDellaCategoriaDigitatoOVuoto) {
    apri(Tipo::Categorie);
    f1()->Combo1->setFocus();
    // The group is typed into the box's edit field, blanks included, rather than picked from its
    // list.
    digita("  Nuovo gruppo ");
    immetti("4", "Auto");
    immetti("5", "Moto");  // the box keeps its text between entries
    f1()->Combo1->setEditText(QString());
    immetti("6", "Bici");
    const auto c = suFile<DatiCategoria>(v.file);
    ASSERT_EQ(c.size(), 6u);
    // Stored with outer blanks dropped and padded to 25: "  Nuovo gruppo " becomes "Nuovo gruppo"
    // followed by 13 blanks.
    EXPECT_EQ(c[3].Gruppo.testo(), QStringLiteral("Nuovo gruppo").leftJustified(25));
    EXPECT_EQ(c[4].Gruppo.trim(), QStringLiteral("Nuovo gruppo"));
    // An empty box text is stored as 25 blanks, not refused.
    EXPECT_EQ(c[5].Gruppo.testo(), QString(25, ' '));
    EXPECT_EQ(f1()->Combo1->count(), 3) << "a typed group is not added to the box";
}

TEST_F(GruppiCategorie, CodiceGiaPresenteRifiutato) {
    // Compared as it will be stored: a trailing blank does not make a new code.
    for (Tipo t : Entrambe)
        for (const char *codice : {"2", "10 "}) {
            SCOPED_TRACE(std::string(nome(t)) + " '" + codice + "'");
            ricomincia();
            apri(t);
            // File snapshot taken before the attempt, to prove the refusal wrote nothing.
            const QByteArray prima = bytes(v.file);
            dialoghi.azzera();
            immetti(codice, "Doppione");
            ASSERT_EQ(dialoghi.boxes.size(), 1u);
            EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Nr. codice già presente"));
            EXPECT_EQ(dialoghi.boxes[0].stile, 48);
            EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
            // No beep for a duplicate, unlike the full archive and the missing fields.
            EXPECT_EQ(dialoghi.beeps, 0);
            EXPECT_EQ(bytes(v.file), prima);
            EXPECT_EQ(conteggioSuFile(v.conteggio), 3);
            EXPECT_EQ(t == Tipo::Gruppi ? p->m.NumGruppi() : p->m.NumCategorie(), 3);
            EXPECT_EQ(righe().size(), 3);
            // Both fields are emptied and focus goes back to the code, ready for another try.
            EXPECT_EQ(v.cod->text(), QString());
            EXPECT_EQ(v.desc->text(), QString());
            EXPECT_EQ(QApplication::focusWidget(), v.cod);
            chiudiConEsci();
        }
}

// Both files are written after SetUp's start, but each window reads them when opened, so it sees
// the full archives.
TEST_F(GruppiCategorie, ArchivioPienoRifiutato) {
    std::vector<DatiGruppo> g;
    // One record per allowed slot, with codes "1" up to the limit, so each file is exactly at
    // Limiti.
    for (int i = 1; i <= Limiti::Gruppi; ++i) g.push_back(gruppo(i, QByteArray::number(i).constData(), "G"));
    scriviGruppi(g);
    std::vector<DatiCategoria> c;
    for (int i = 1; i <= Limiti::Categorie; ++i) c.push_back(categoria(i, QByteArray::number(i).constData(), "C", ""));
    scriviCategorie(c);
    struct Caso {
        Tipo t;
        const char *testo;
        // Number of records expected on file and in the list afterwards; it must equal the Limiti
        // value written for that file.
        int quanti;
    };
    for (const Caso &k : {Caso{Tipo::Gruppi, "Archivio gruppi pieno: non è possibile aggiungere altri gruppi.", 100},
                          Caso{Tipo::Categorie, "Archivio categorie pieno: non è possibile aggiungere altre categorie.",
                               200}}) {
        SCOPED_TRACE(nome(k.t));
        // No ricomincia between passes: neither pass changes the files, since both are refused.
        apri(k.t);
        const QByteArray prima = bytes(v.file);
        dialoghi.azzera();
        immetti("X", "Ancora");
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo, QString::fromUtf8(k.testo));
        EXPECT_EQ(dialoghi.boxes[0].stile, 48);
        // A full archive beeps once, unlike a duplicate code.
        EXPECT_EQ(dialoghi.beeps, 1);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
        EXPECT_EQ(bytes(v.file), prima);
        EXPECT_EQ(conteggioSuFile(v.conteggio), k.quanti);
        EXPECT_EQ(righe().size(), k.quanti);
        chiudiConEsci();
    }
}

TEST_F(GruppiCategorie, MostraESalvaSulPosto) {
    for (Tipo t : Entrambe) {
        SCOPED_TRACE(nome(t));
        ricomincia();
        apri(t);
        // In the groups file "2" is record 3, in the categories file it is record 2, so the
        // expected position differs.
        clicRiga("2");
        EXPECT_EQ(pos(), t == Tipo::Gruppi ? 3 : 2);
        EXPECT_TRUE(inModifica());
        EXPECT_TRUE(v.del->isEnabled());
        EXPECT_EQ(v.cod->text(), QStringLiteral("2"));
        EXPECT_EQ(v.desc->text(), t == Tipo::Gruppi ? QStringLiteral("Beni") : QStringLiteral("Casa"));
        if (t == Tipo::Categorie) {
            EXPECT_EQ(f1()->Combo1->currentText().trimmed(), QStringLiteral("Beni"));
        }
        // A new code moves the line to its sorted place; the record keeps its number.
        v.cod->setFocus();
        v.cod->selectAll();
        // "05" sorts before "1" in character order, so the changed line moves to the top of the
        // list.
        digita("05");
        v.desc->setFocus();
        v.desc->selectAll();
        digita("Cambiato");
        // Index 1 of the sorted box is "Debiti".
        if (t == Tipo::Categorie) f1()->Combo1->setCurrentIndex(1);  // "Debiti"
        clic(v.ok);
        EXPECT_EQ(righe(), (QStringList{riga("05", "Cambiato"), t == Tipo::Gruppi ? riga("1", "Liquidità") : riga("1", "Banche"),
                                        t == Tipo::Gruppi ? riga("10", "Debiti") : riga("10", "Prestiti")}))
            << "the changed line at its sorted place";
        // A change rewrites the chosen record in its slot: count and file size stay at 3 records.
        EXPECT_EQ(conteggioSuFile(v.conteggio), 3);
        EXPECT_EQ(bytes(v.file).size(), 3 * v.lunghezza);
        if (t == Tipo::Gruppi) {
            const auto g = suFile<DatiGruppo>(v.file);
            // The group stays in slot 3 with number 3 despite its new code.
            EXPECT_EQ(g[2].Numero, 3);
            EXPECT_EQ(g[2].Codice.trim(), QStringLiteral("05"));
            EXPECT_EQ(g[2].Descrizione.trim(), QStringLiteral("Cambiato"));
            EXPECT_EQ(g[2].Stato2.testo(), QStringLiteral("N"));
        } else {
            const auto c = suFile<DatiCategoria>(v.file);
            EXPECT_EQ(c[1].Codice.trim(), QStringLiteral("05"));
            EXPECT_EQ(c[1].Gruppo.trim(), QStringLiteral("Debiti"));
        }
        // The change drops the choice and disables delete, but the mode stays on, as the next
        // expectation states.
        EXPECT_EQ(pos(), 0);
        EXPECT_FALSE(v.del->isEnabled());
        EXPECT_EQ(v.cod->text(), QString());
        EXPECT_EQ(v.desc->text(), QString());
        EXPECT_TRUE(inModifica()) << "only \"Annulla immissione\" and closing end it after a change";
        chiudiConEsci();
    }
}

TEST_F(GruppiCategorie, ModificaVersoUnCodiceGiaPresenteRifiutata) {
    for (Tipo t : Entrambe) {
        SCOPED_TRACE(nome(t));
        ricomincia();
        apri(t);
        const QByteArray prima = bytes(v.file);
        clicRiga("2");
        v.cod->setFocus();
        v.cod->selectAll();
        // "10" is already the code of another record, so the change would duplicate it.
        digita("10");
        dialoghi.azzera();
        clic(v.ok);
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo, QStringLiteral("Nr. codice già presente"));
        // File untouched; the choice is dropped and the code field emptied, as for a duplicate
        // append.
        EXPECT_EQ(bytes(v.file), prima);
        EXPECT_EQ(pos(), 0);
        EXPECT_EQ(v.cod->text(), QString());
        chiudiConEsci();
    }
}

TEST_F(GruppiCategorie, CampiObbligatori) {
    struct Caso {
        const char *codice, *descrizione;
    };
    for (Tipo t : Entrambe)
        for (const Caso &k : {Caso{"", "Descrizione"}, Caso{"7", ""}}) {
            SCOPED_TRACE(std::string(nome(t)) + " '" + k.codice + "'");
            ricomincia();
            apri(t);
            clicRiga("10");
            const int scelto = pos();
            // Fields are set directly rather than typed, so no focus moves from typing get in the
            // way.
            v.cod->setText(QString::fromUtf8(k.codice));
            v.desc->setText(QString::fromUtf8(k.descrizione));
            const QByteArray prima = bytes(v.file);
            dialoghi.azzera();
            clic(v.ok);
            // Order matters: the beep comes before the message box.
            EXPECT_EQ(dialoghi.eventi, (QStringList{"beep", "Campo codice e descrizione obbligatori"}));
            ASSERT_EQ(dialoghi.boxes.size(), 1u);
            EXPECT_EQ(dialoghi.boxes[0].stile, 48);
            EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("ERRORE"));
            EXPECT_EQ(v.cod->text(), QString());
            // Only the code is emptied; the description keeps whatever was there.
            EXPECT_EQ(v.desc->text(), QString::fromUtf8(k.descrizione)) << "only the code is emptied";
            EXPECT_EQ(QApplication::focusWidget(), v.cod);
            EXPECT_FALSE(v.del->isEnabled());
            // The position stays although delete is disabled.
            EXPECT_EQ(pos(), scelto) << "the position stays";
            EXPECT_EQ(bytes(v.file), prima);
            chiudiConEsci();
        }
}

TEST_F(GruppiCategorie, CancellazioneRifiutataSeInUso) {
    struct Caso {
        Tipo t;
        const char *codice, *testo;
    };
    // Code "1" is "Liquidità" among groups, used by two categories, and "Banche" among categories;
    // the counts in the messages come from the program's data.
    for (const Caso &k :
         {Caso{Tipo::Gruppi, "1",
               "Il gruppo che vuoi eliminare è presente in 2 categorie, pertanto, non è possibile la sua eliminazione."},
          Caso{Tipo::Categorie, "1",
               "La categoria che vuoi eliminare è presente in 2 conti, pertanto, non è possibile la sua eliminazione."}}) {
        SCOPED_TRACE(nome(k.t));
        // No ricomincia: a refused delete leaves the files as they were, so the second pass starts
        // from the same data.
        apri(k.t);
        clicRiga(k.codice);
        const QByteArray prima = bytes(v.file);
        dialoghi.azzera();
        clic(v.del);
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo, QString::fromUtf8(k.testo));
        EXPECT_EQ(dialoghi.boxes[0].stile, 0);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("Corvalda"));
        EXPECT_EQ(bytes(v.file), prima);
        // Code "1" is record 1 in both files.
        EXPECT_EQ(pos(), 1) << "the entry stays chosen";
        EXPECT_TRUE(v.del->isEnabled());
        EXPECT_EQ(righe().size(), 3);
        chiudiConEsci();
    }
}

TEST_F(GruppiCategorie, CancellazioneAnnullata) {
    struct Caso {
        Tipo t;
        const char *codice, *testo;
    };
    // Neither "Debiti" nor "Casa" is named by any other record, so the confirmation question is
    // reached.
    for (const Caso &k : {Caso{Tipo::Gruppi, "10",
                               "Attenzione il gruppo selezionato verrà cancellato il dato verrà irrimediabilmente "
                               "perso. Vuoi continuare ?"},
                          Caso{Tipo::Categorie, "2",
                               "Attenzione la categoria selezionata verrà cancellata il dato verrà irrimediabilmente "
                               "perso. Vuoi continuare ?"}}) {
        SCOPED_TRACE(nome(k.t));
        apri(k.t);
        clicRiga(k.codice);
        const int scelto = pos();
        const QByteArray prima = bytes(v.file);
        dialoghi.azzera();
        clic(v.del);  // no answer queued: the default button, Cancel
        ASSERT_EQ(dialoghi.boxes.size(), 1u);
        EXPECT_EQ(dialoghi.boxes[0].testo, QString::fromUtf8(k.testo));
        EXPECT_EQ(dialoghi.boxes[0].stile, 305);
        EXPECT_EQ(dialoghi.boxes[0].titolo, QStringLiteral("AVVERTIMENTO!"));
        // The recorded answer confirms that the default button was taken.
        EXPECT_EQ(dialoghi.boxes[0].risposta, Risposta::Cancel);
        EXPECT_EQ(bytes(v.file), prima);
        EXPECT_EQ(conteggioSuFile(v.conteggio), 3);
        EXPECT_EQ(pos(), scelto);
        EXPECT_TRUE(v.del->isEnabled());
        chiudiConEsci();
    }
}

TEST_F(GruppiCategorie, CancellazioneConfermataDelGruppo) {
    apri(Tipo::Gruppi);
    clicRiga("10");  // "Debiti", record 2 of 3
    ASSERT_EQ(pos(), 2);
    dialoghi.rispondi(Risposta::Ok);
    clic(v.del);
    const auto g = suFile<DatiGruppo>(v.file);
    // The slot count on disk stays at 3 records; only the count file drops to 2.
    ASSERT_EQ(g.size(), 3u) << "the file keeps its length";
    EXPECT_EQ(conteggioSuFile(v.conteggio), 2);
    EXPECT_EQ(g[0].Codice.trim(), QStringLiteral("1"));
    // Later records move up one slot and are renumbered: "2" goes from slot 3, number 3, to slot
    // 2, number 2.
    EXPECT_EQ(g[1].Codice.trim(), QStringLiteral("2"));
    EXPECT_EQ(g[1].Numero, 2);
    EXPECT_EQ(p->m.NumGruppi(), 2);
    EXPECT_EQ(righe(), (QStringList{riga("1", "Liquidità"), riga("2", "Beni")}));
    EXPECT_EQ(pos(), 0);
    EXPECT_FALSE(v.del->isEnabled());
    EXPECT_EQ(v.cod->text(), QString());
    EXPECT_EQ(v.desc->text(), QString());
}

TEST_F(GruppiCategorie, CancellazioneConfermataDellaCategoria) {
    apri(Tipo::Categorie);
    clicRiga("2");  // "Casa", record 2 of 3
    ASSERT_EQ(pos(), 2);
    // The choice made in the box before deleting does not decide what the box shows afterwards.
    f1()->Combo1->setCurrentIndex(2);  // the user picks another group before deleting
    dialoghi.rispondi(Risposta::Ok);
    clic(v.del);
    const auto c = suFile<DatiCategoria>(v.file);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(conteggioSuFile(v.conteggio), 2);
    // "Prestiti" moves from slot 3 to slot 2 and takes number 2.
    EXPECT_EQ(c[1].Descrizione.trim(), QStringLiteral("Prestiti"));
    EXPECT_EQ(c[1].Numero, 2);
    EXPECT_EQ(p->m.NumCategorie(), 2);
    EXPECT_EQ(righe(), (QStringList{riga("1", "Banche"), riga("10", "Prestiti")}));
    // After a delete the box goes back to its first entry, "Beni".
    EXPECT_EQ(f1()->Combo1->currentIndex(), 0);
    EXPECT_EQ(f1()->Combo1->currentText(), QStringLiteral("Beni").leftJustified(25)) << "its first group";
    EXPECT_EQ(pos(), 0);
    EXPECT_FALSE(v.del->isEnabled());
}

TEST_F(GruppiCategorie, AnnullaImmissioneTogliLaScelta) {
    for (Tipo t : Entrambe) {
        SCOPED_TRACE(nome(t));
        ricomincia();
        apri(t);
        clicRiga("10");
        ASSERT_EQ(v.lista->selectedItems().size(), 1);
        clic(v.pulisci);
        // Both the selection and the current row are cleared, so the list keeps no trace of the
        // choice.
        EXPECT_TRUE(v.lista->selectedItems().isEmpty());
        EXPECT_EQ(v.lista->currentRow(), -1);
        EXPECT_FALSE(inModifica());
        EXPECT_EQ(pos(), 0);
        EXPECT_EQ(v.cod->text(), QString());
        EXPECT_EQ(v.desc->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), v.cod);
        EXPECT_FALSE(v.del->isEnabled());
        // The clear button disables itself until a line is chosen again.
        EXPECT_FALSE(v.pulisci->isEnabled());
        clicRiga("1");
        EXPECT_TRUE(v.pulisci->isEnabled()) << "a chosen line enables it again";
        // With nothing chosen "Conferma" appends.
        clic(v.pulisci);
        immetti("9", "Nuovo");
        // With no choice, the confirm appends a fourth record instead of overwriting "10".
        EXPECT_EQ(conteggioSuFile(v.conteggio), 4);
        chiudiConEsci();
    }
}

TEST_F(GruppiCategorie, ModificaDopoUnAggiunta) {
    // After a change the window is still in change mode; the append that follows ends it only in the
    // groups window.
    for (Tipo t : Entrambe) {
        SCOPED_TRACE(nome(t));
        ricomincia();
        apri(t);
        clicRiga("10");
        // Confirming unchanged fields saves the chosen record in place and leaves change mode on.
        clic(v.ok);
        ASSERT_TRUE(inModifica());
        immetti("8", "Otto");
        EXPECT_EQ(conteggioSuFile(v.conteggio), 4);
        // After the append only the categories window is still in change mode.
        EXPECT_EQ(inModifica(), t == Tipo::Categorie);
        EXPECT_EQ(pos(), 0);
        chiudiConEsci();
        // Closing ends change mode in both windows.
        EXPECT_EQ(v.modificaAllaChiusura, false);
    }
}

TEST_F(GruppiCategorie, SceltaChiusuraRiaperturaEAggiunta) {
    // Both ways out: "Esci" and the close box.
    for (Tipo t : Entrambe)
        for (bool conEsci : {true, false}) {
            SCOPED_TRACE(std::string(nome(t)) + (conEsci ? " Esci" : " close box"));
            ricomincia();
            apri(t);
            clicRiga("2");
            const int scelta = pos();
            ASSERT_GT(scelta, 0);
            // The chosen record's bytes, for groups slot 3 at offset 2 * lunghezza, kept to prove
            // that reopening and appending leaves it alone.
            const QByteArray scelto = bytes(v.file).mid((scelta - 1) * v.lunghezza, v.lunghezza);
            if (conEsci) {
                chiudiConEsci();
            } else {
                // The close box path: close is called directly instead of clicking "Esci".
                v.f->close();
                dopoChiusura();
            }
            EXPECT_TRUE(v.f.isNull()) << "destroyed";
            EXPECT_EQ(v.modificaAllaChiusura, false);
            apri(t);
            // A reopened window starts with no choice, so the old choice cannot carry over.
            EXPECT_EQ(pos(), 0);
            immetti("7", "Sette");
            EXPECT_EQ(conteggioSuFile(v.conteggio), 4);
            EXPECT_EQ(bytes(v.file).mid((scelta - 1) * v.lunghezza, v.lunghezza), scelto) << "nothing saved over the earlier choice";
            EXPECT_EQ(righe().size(), 4);
            chiudiConEsci();
        }
}

TEST_F(GruppiCategorie, MostraCategoriaSceglieLUltimoGruppoUguale) {
    // "Beni" and " Beni" differ only by a leading blank, so both trim to the same name.
    scriviGruppi({gruppo(1, "1", "Beni"), gruppo(2, "2", " Beni"), gruppo(3, "3", "Liquidità")});
    scriviCategorie({categoria(1, "1", "Banche", "Liquidità"), categoria(2, "2", "Casa", "Beni"),
                     categoria(3, "10", "Prestiti", "Altro")});
    apri(Tipo::Categorie);
    QComboBox *c = f1()->Combo1;
    ASSERT_EQ(c->count(), 3);
    ASSERT_EQ(c->itemText(0).trimmed(), QStringLiteral("Beni"));
    ASSERT_EQ(c->itemText(1).trimmed(), QStringLiteral("Beni"));
    clicRiga("2");  // "Casa", group "Beni": both first entries match
    // Of two matching entries the later one, index 1, is chosen.
    EXPECT_EQ(c->currentIndex(), 1);
    // A category whose group is in no entry shows its own group, with no entry chosen, so that
    // it is not confirmed under the group of the line chosen before.
    clicRiga("10");
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_EQ(c->currentText(), QStringLiteral("Altro"));
    EXPECT_EQ(v.desc->text(), QStringLiteral("Prestiti"));
}

// A group renamed ("Beni" to "Beni durevoli") after the categories window was made, hidden, for
// the query's filters, or before it was made: the window, opened as the main window opens it,
// lists the groups as they are, and a category still filed under the old name, shown after
// another category and confirmed, keeps its group on file.
TEST_F(GruppiCategorie, GruppoRinominatoNonSpostaLaCategoria) {
    for (const bool fattaPrima : {true, false}) {
        SCOPED_TRACE(fattaPrima ? "window made before the rename" : "window made after the rename");
        ricomincia();
        // Builds the filter lists before the rename, so the categories window may already exist
        // when the group is renamed.
        if (fattaPrima) p->listeFiltri();
        apri(Tipo::Gruppi);
        clicRiga("2");
        v.desc->setFocus();
        v.desc->selectAll();
        digita("Beni durevoli");
        clic(v.ok);
        ASSERT_EQ(suFile<DatiGruppo>("Gruppi.con")[2].Descrizione.trim(), QStringLiteral("Beni durevoli"));
        chiudiConEsci();

        const QByteArray prima = bytes("Tipo.con");
        bool aperta = false;
        // Runs once the main window's button has opened the modal window and its event loop turns;
        // the click below returns only after this code closes the window.
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<Form1 *>(QApplication::activeModalWidget());
            // ASSERT here leaves only the lambda; aperta then stays false and the check after the
            // click fails.
            ASSERT_NE(f, nullptr);
            aperta = true;
            // Points v at the window the program made, so the helpers drive it as they drive one
            // built by apri.
            v = {f, f->CodCausale, f->DescCausale, f->ElencoMovimenti, f->ok, f->pulisci, f->del, f->esci,
                 "Tipo.con", "RecTipo.con", DatiCategoria::Lunghezza, {}};
            QStringList gruppi;
            for (int i = 0; i < f->Combo1->count(); ++i) gruppi << f->Combo1->itemText(i).trimmed();
            // The box lists the groups as they are now, with the new name.
            EXPECT_EQ(gruppi, (QStringList{"Beni durevoli", "Debiti", "Liquidità"}));
            clicRiga("1");  // "Banche", under "Liquidità"
            clicRiga("2");  // "Casa", under "Beni", which no group is called now
            // The old group name, which no entry holds now, is shown as text rather than replaced
            // by the group of the line shown before.
            EXPECT_EQ(f->Combo1->currentText().trimmed(), QStringLiteral("Beni"));
            clic(v.ok);
            // Closing here ends the modal loop and lets the button click return.
            chiudiConEsci();
        });
        mdi->tipi->click();
        EXPECT_TRUE(aperta);
        // Confirming the category unchanged writes back the same bytes.
        EXPECT_EQ(bytes("Tipo.con"), prima);
        EXPECT_EQ(suFile<DatiCategoria>("Tipo.con")[1].Gruppo.trim(), QStringLiteral("Beni"));
    }
}

TEST_F(GruppiCategorie, ElencoDaTastiera) {
    // Tabbing into the list chooses nothing; an arrow key chooses a line as a click does.
    apri(Tipo::Gruppi);
    v.desc->setFocus();
    // Tab from the description field moves focus into the list.
    tasto(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), v.lista);
    EXPECT_EQ(pos(), 0);
    EXPECT_FALSE(inModifica());
    tasto(Qt::Key_Down);
    ASSERT_EQ(v.lista->selectedItems().size(), 1);
    // The chosen position is the record number of the selected line, not its row in the list.
    EXPECT_EQ(pos(), GruppoDellaRiga(p->m, v.lista->selectedItems()[0]->text()));
    EXPECT_GT(pos(), 0);
    EXPECT_TRUE(inModifica());
    EXPECT_TRUE(v.del->isEnabled());
    // The code field shows the line's first 6 characters with blanks trimmed.
    EXPECT_EQ(v.cod->text(), v.lista->selectedItems()[0]->text().left(6).trimmed());
}
