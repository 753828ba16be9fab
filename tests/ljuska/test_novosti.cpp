// Release notes after an upgrade: shown once per version, never lowering the
// stored version, and failures that never reach the caller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTextEdit>

#include <filesystem>

#include "brivo/core/logger.h"
#include "brivo/core/novosti_tekst.h"
#include "brivo/ui/dialogs/eula_dialog.h"
#include "brivo/ui/novosti.h"
#include "ljuska_podrska.h"

using namespace Qt::Literals::StringLiterals;
using brivo::ui::prikazi_novosti_nakon_nadogradnje;

namespace {

// The code that shows release notes takes its dialog as a callable, so most tests pass in a
// recorder that writes down its arguments in this struct and returns as if the dialog had been
// closed. Each test prepares the stored version in a database of its own, calls the function and
// compares three things: the record, the returned bool and the version stored afterwards. The last
// tests use the real dialog and the real log file instead.
struct Prikaz {
    QString naslov, tekst;
    bool samo_za_citanje;
    QWidget* roditelj;
    std::optional<QString> kljuc_tijekom;  // the stored version while the dialog is open
};

class NovostiTest : public ::testing::Test {
protected:
    // The stored version is read during the call itself, which is the only moment that shows
    // whether it was written before or after the dialog closed. The lambda keeps this fixture's
    // address and must not outlive it.
    brivo::ui::DijalogKlasa biljeznik()
    {
        return [this](const QString& n, const QString& t, bool c, QWidget* r) {
            prikazi.push_back({n, t, c, r, baza->dohvati_konfiguraciju(KLJUC)});
        };
    }
    std::optional<QString> kljuc() { return baza->dohvati_konfiguraciju(KLJUC); }

    const QString KLJUC = u"novosti_procitane_verzija"_s;
    brivo::test::SvjezaBaza baza;
    QWidget prozor;
    std::vector<Prikaz> prikazi;
};

// Pulls the versions out of the headings in their order. "## Brivo " has 9 characters, so "##
// Brivo 0.3.0" gives "0.3.0".
QStringList naslovi_verzija(const QString& markdown)
{
    QStringList v;
    for (const auto& redak : markdown.split(u'\n'))
        if (redak.startsWith(u"## Brivo "_s))
            v << redak.mid(9);
    return v;
}

}  // namespace

TEST_F(NovostiTest, PrikazJednomPoVerziji)
{
    struct Slucaj {
        std::optional<QString> pohranjeno;
        bool bila_koristena;
        QStringList verzije;  // empty: no dialog
        std::optional<QString> poslije;
        const char* opis;
    };
    // With no stored version it is bila_koristena that decides: a new installation stores 0.3.0
    // silently, a used one gets everything after 0.1.0. An empty record counts as older than 0.1.0
    // and so brings that section too. The stored 0.4.0 shows nothing and is not lowered.
    const std::vector<Slucaj> slucajevi = {
        {std::nullopt, false, {}, u"0.3.0"_s, "nova instalacija"},
        {std::nullopt, true, {u"0.3.0"_s, u"0.2.0"_s}, u"0.3.0"_s, "nadogradnja s 0.1.0"},
        {u"0.2.0"_s, true, {u"0.3.0"_s}, u"0.3.0"_s, "nadogradnja s 0.2.0"},
        {u"0.3.0"_s, true, {}, u"0.3.0"_s, "ista verzija"},
        {u"0.4.0"_s, true, {}, u"0.4.0"_s, "starija verzija programa"},
        {u""_s, true, {u"0.3.0"_s, u"0.2.0"_s, u"0.1.0"_s}, u"0.3.0"_s, "prazan zapis"},
    };
    for (const auto& s : slucajevi) {
        // A new database for each case, or the version stored by one would decide the next. The
        // fixture's recorder reads its own database, hence the separate lambda below.
        brivo::test::SvjezaBaza b;
        if (s.pohranjeno)
            b->postavi_konfiguraciju(KLJUC, *s.pohranjeno);
        prikazi.clear();
        auto dijalog = [&](const QString& n, const QString& t, bool c, QWidget* r) {
            prikazi.push_back({n, t, c, r, b->dohvati_konfiguraciju(KLJUC)});
        };
        const bool prikazano = prikazi_novosti_nakon_nadogradnje(*b, &prozor, s.bila_koristena, dijalog);
        EXPECT_EQ(prikazano, !s.verzije.isEmpty()) << s.opis;
        EXPECT_EQ(b->dohvati_konfiguraciju(KLJUC), s.poslije) << s.opis;
        if (s.verzije.isEmpty()) {
            EXPECT_TRUE(prikazi.empty()) << s.opis;
            continue;
        }
        ASSERT_EQ(prikazi.size(), 1u) << s.opis;
        EXPECT_EQ(prikazi[0].naslov, u"Što je novo u Brivu 0.3.0"_s) << s.opis;
        EXPECT_EQ(naslovi_verzija(prikazi[0].tekst), s.verzije) << s.opis;
        EXPECT_TRUE(prikazi[0].samo_za_citanje) << s.opis;
        EXPECT_EQ(prikazi[0].roditelj, &prozor) << s.opis;
        // Stored only once the dialog was closed.
        EXPECT_EQ(prikazi[0].kljuc_tijekom, s.pohranjeno) << s.opis;

        // The next start of the same version shows nothing.
        prikazi.clear();
        // The program counts as used by now, even in the case of the new installation, so only the
        // stored version can keep the dialog away.
        EXPECT_FALSE(prikazi_novosti_nakon_nadogradnje(*b, &prozor, true, dijalog)) << s.opis;
        EXPECT_TRUE(prikazi.empty()) << s.opis;
    }
}

TEST_F(NovostiTest, NeuspjehSeBiljeziIVracaLaz)
{
    baza->postavi_konfiguraciju(KLJUC, u"0.2.0"_s);
    auto puca = [](const QString&, const QString&, bool, QWidget*) { throw std::runtime_error("dijalog"); };
    EXPECT_FALSE(prikazi_novosti_nakon_nadogradnje(*baza, &prozor, true, puca));
    // The version is not raised when the dialog fails, so the notes are offered again at the next
    // start.
    EXPECT_EQ(kljuc(), u"0.2.0"_s);

    baza->close();
    // Here the stored version cannot be read, so the function gives up before it reaches the
    // dialog.
    EXPECT_FALSE(prikazi_novosti_nakon_nadogradnje(*baza, &prozor, true, biljeznik()));
    EXPECT_TRUE(prikazi.empty());
}

TEST_F(NovostiTest, SveNovostiNeDirajuBazu)
{
    baza->postavi_konfiguraciju(KLJUC, u"0.2.0"_s);
    // No database is passed, so a second call has to show the same full text, and reading it does
    // not use up the notes of an upgrade.
    brivo::ui::otvori_sve_novosti(&prozor, biljeznik());
    brivo::ui::otvori_sve_novosti(&prozor, biljeznik());
    ASSERT_EQ(prikazi.size(), 2u);
    EXPECT_EQ(prikazi[0].naslov, u"Što je novo"_s);
    EXPECT_EQ(prikazi[0].tekst, prikazi[1].tekst);
    EXPECT_EQ(naslovi_verzija(prikazi[0].tekst), (QStringList{u"0.3.0"_s, u"0.2.0"_s, u"0.1.0"_s}));
    EXPECT_EQ(kljuc(), u"0.2.0"_s);
}

TEST_F(NovostiTest, ZadaniDijalogJeEulaZaCitanje)
{
    QString naslov, tekst;
    bool samo_zatvori = false;
    // Arranged before the call, because the real dialog blocks until it is closed. Everything is
    // copied out before the click, as the dialog may be gone once it closes.
    brivo::test::na_sljedeci_modalni([&](QWidget* w) {
        auto* d = qobject_cast<brivo::ui::dialogs::EulaDialog*>(w);
        if (!d)
            return false;
        naslov = d->windowTitle();
        tekst = d->podrucje_teksta->toPlainText();
        // Read-only mode offers Close alone; the accept button must not exist at all.
        samo_zatvori = d->samo_za_citanje && d->gumb_zatvori && !d->gumb_prihvati;
        d->gumb_zatvori->click();
        return true;
    });
    EXPECT_TRUE(prikazi_novosti_nakon_nadogradnje(*baza, &prozor, true));
    EXPECT_EQ(naslov, u"Što je novo u Brivu 0.3.0"_s);
    EXPECT_TRUE(samo_zatvori);
    // Rendered: the bold markers are gone, the words stay.
    EXPECT_TRUE(tekst.contains(u"Podaci o poslovnom subjektu"_s));
    EXPECT_FALSE(tekst.contains(u"**"_s));
    EXPECT_EQ(kljuc(), u"0.3.0"_s);
}

TEST_F(NovostiTest, NeuspjehUpisujeUpozorenjeUDnevnik)
{
    ASSERT_NE(brivo::core::postavi_logiranje(), nullptr);
    auto puca = [](const QString&, const QString&, bool, QWidget*) { throw std::runtime_error("dijalog se ne otvara"); };
    EXPECT_FALSE(prikazi_novosti_nakon_nadogradnje(*baza, &prozor, true, puca));
    // Logging is shut down before the file is read, so that what was written is in it.
    brivo::core::ugasi_logiranje();
    // The log lies beside the database file, in the folder "logs".
    const QString dnevnik = QString::fromUtf8(brivo::test::procitaj(QString::fromStdString(
        (std::filesystem::path(brivo::core::get_db_path().toStdString()).parent_path() / "logs" / "brivo.log")
            .string())));
    EXPECT_TRUE(dnevnik.contains(u"[WARNING] Prikaz novosti nije uspio."_s)) << dnevnik.toStdString();
    // The exception's own text has to reach the log, since the caller is told only false.
    EXPECT_TRUE(dnevnik.contains(u"dijalog se ne otvara"_s));
}
