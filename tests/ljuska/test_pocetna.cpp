// The home page: its texts on fixed days, the overview counts, the reminder,
// the quick links and when it reloads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "brivo/core/kontakt.h"
#include "brivo/core/sat.h"
#include "brivo/ui/pages/pocetna_page.h"
#include "ljuska_podrska.h"

using namespace Qt::Literals::StringLiterals;
using brivo::core::Sat;
using brivo::ui::pages::PocetnaPage;

namespace {

const QString PONUDA = u"Zapeli ste kod prvog unosa? Do 17. 11. 2026. prvih 15 minuta pomoći (poziv ili dijeljenje "
                       u"zaslona) je besplatno."_s;
const QString BEZ_PONUDE = u"Zapeli ste ili trebate pomoć pri postavljanju? Javite se izravno."_s;
const QString PRIJENOS = u"Imate stotine ili tisuće artikala u blagajničkom programu ili web trgovini? Možemo ih "
                         u"prenijeti u Brivo (izvoz u Excel ili CSV) — usluga po dogovoru."_s;

// GoogleTest builds a new fixture object for each test, so every test here works on its own baza
// and its own clock setting.
class PocetnaTest : public ::testing::Test {
protected:
    // The clock set through Sat is static and outlives the fixture; left in place, it would hold
    // later tests in the same process at this test's time.
    void TearDown() override { Sat::vrati(); }
    // Stops the clock at one moment. The lambda copies both values, so it stays valid after this
    // method has returned.
    void postavi_dan(const QDate& dan, QTime vrijeme = QTime(10, 0))
    {
        Sat::postavi([dan, vrijeme] { return QDateTime(dan, vrijeme); });
    }
    // Labels count as shown when not hidden by the page itself.
    static bool prikazana(QLabel* l) { return !l->isHidden(); }
    brivo::test::SvjezaBaza baza;
};

}  // namespace

TEST_F(PocetnaTest, TekstPomociPremaDanu)
{
    // The two days on either side of the boundary: the offer still stands on 17 November itself
    // and is gone on the 18th.
    for (auto [dan, prva] : {std::pair{QDate(2026, 11, 17), PONUDA}, std::pair{QDate(2026, 11, 18), BEZ_PONUDE}}) {
        // The clock has to be set before the page is built, because the text is checked right
        // after construction, with no show in between.
        postavi_dan(dan);
        PocetnaPage s(*baza);
        EXPECT_EQ(s.oznaka_pomoci->text(), prva + u"\n"_s + PRIJENOS) << dan.toString().toStdString();
        EXPECT_EQ(s.oznaka_pomoci->textFormat(), Qt::PlainText);
    }
}

TEST_F(PocetnaTest, IzgledIKontakt)
{
    PocetnaPage s(*baza);
    EXPECT_EQ(s.podrucje_pomicanja->objectName(), u"PostavkePodrucjePomicanja"_s);
    EXPECT_TRUE(s.podrucje_pomicanja->widgetResizable());
    EXPECT_EQ(s.podrucje_pomicanja->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(s.podrucje_pomicanja->widget()->objectName(), u"PostavkeSadrzaj"_s);
    EXPECT_EQ(s.findChild<QLabel*>(u"StranicaNaslov"_s)->text(), u"Dobrodošli u Brivo"_s);

    QStringList naslovi;
    for (auto* l : s.findChildren<QLabel*>(u"SekcijaNaslov"_s))
        naslovi << l->text();
    // Compares the headings as an ordered list, so moving a section fails the test just as
    // renaming one does.
    EXPECT_EQ(naslovi, (QStringList{u"Pomoć i usluge"_s, u"Brzi pregled"_s, u"Podsjetnik ažuriranja"_s,
                                    u"Brzi linkovi"_s}));
    // One more frame than there are section headings in the list above.
    EXPECT_EQ(s.findChildren<QFrame*>(u"PostavkeSekcija"_s).size(), 5);
    EXPECT_EQ(s.oznaka_roka->objectName(), u"PocetnaOdbrojavanje"_s);
    EXPECT_EQ(s.oznaka_zastarjelog_izvoza->objectName(), u"IzvozUpozorenje"_s);
    EXPECT_EQ(s.oznaka_podsjetnika->objectName(), u"StranicaOpis"_s);
    for (auto* l : {s.oznaka_broja_artikala, s.oznaka_broja_mjesta, s.oznaka_zadnjeg_izvoza, s.oznaka_kontakta})
        EXPECT_EQ(l->objectName(), u"PostavkeInfo"_s);

    EXPECT_EQ(s.oznaka_kontakta->text(),
              brivo::core::AUTOR + u" · "_s + brivo::core::EMAIL + u" · "_s + brivo::core::TELEFON);
    // Tests only the mouse selection bit; other interaction flags may be set as well.
    EXPECT_TRUE(s.oznaka_kontakta->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(s.gumb_pomoc_email->text(), u"Pošalji e-poštu"_s);
    EXPECT_EQ(s.gumb_usluge_web->text(), u"Usluge na webu"_s);
}

TEST_F(PocetnaTest, PrazanKatalog)
{
    PocetnaPage s(*baza);
    EXPECT_EQ(s.oznaka_broja_artikala->text(), u"Artikala u katalogu: 0"_s);
    EXPECT_EQ(s.oznaka_broja_mjesta->text(), u"Aktivnih prodajnih mjesta: 0"_s);
    EXPECT_EQ(s.oznaka_zadnjeg_izvoza->text(), u"Zadnji izvoz: još nikad"_s);
    EXPECT_FALSE(prikazana(s.oznaka_zastarjelog_izvoza));
    // With no articles there is nothing to remind about, so the label is both hidden and empty.
    EXPECT_FALSE(prikazana(s.oznaka_podsjetnika));
    EXPECT_EQ(s.oznaka_podsjetnika->text(), QString());
}

TEST_F(PocetnaTest, BrojiSamoAktivne)
{
    const auto a = baza->dodaj_artikl(u"proizvod"_s, u"Čaj"_s);
    baza->dodaj_artikl(u"usluga"_s, u"Šišanje"_s);
    // The id returned by the insert goes straight into the deactivation. Three articles are
    // entered and one is retired, which leaves the 2 expected below.
    baza->deaktiviraj_artikl(baza->dodaj_artikl(u"proizvod"_s, u"Stari"_s));
    baza->dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ilica 1, Zagreb"_s, u"PJ1"_s);
    baza->deaktiviraj_prodajno_mjesto(baza->dodaj_prodajno_mjesto(u"kiosk"_s, u"Trg 2, Split"_s, u"PJ2"_s));
    PocetnaPage s(*baza);
    EXPECT_EQ(s.oznaka_broja_artikala->text(), u"Artikala u katalogu: 2"_s);
    EXPECT_EQ(s.oznaka_broja_mjesta->text(), u"Aktivnih prodajnih mjesta: 1"_s);

    // A catalogue of inactive articles only hides the reminder.
    baza->deaktiviraj_artikl(a);
    // Retires whatever is left in the catalogue, so the next page finds articles that exist but
    // are all inactive.
    for (const auto& art : baza->dohvati_artikle())
        baza->deaktiviraj_artikl(art.value(u"id"_s).toLongLong());
    // A second page is built to read the counts again; the first one still holds the labels it
    // filled at construction.
    PocetnaPage prazna(*baza);
    EXPECT_EQ(prazna.oznaka_broja_artikala->text(), u"Artikala u katalogu: 0"_s);
    EXPECT_FALSE(prikazana(prazna.oznaka_podsjetnika));
}

TEST_F(PocetnaTest, PodsjetnikJednakZaSveVrste)
{
    const QString ocekivano =
        u"Kad se cijena promijeni, izmijenjeni cjenik objavite najkasnije do 11:00 na dan od kojeg nova cijena "
        u"vrijedi (Pravilnik o načinu objave cjenika proizvoda, NN 132/2026, čl. 3. st. 5.). Promjenu koju znate "
        u"unaprijed unesite s datumom „vrijedi od” i cjenik izvezite i objavite taj dan ujutro."_s;
    struct Slucaj {
        QStringList vrste;
        QString sat;
        QString tekst;
    };
    // The expected text for an hour the program cannot read: "do 11:00" becomes "do 7:30h", the
    // stored characters unchanged, with the rest of the sentence as it was.
    QString u_sedam = ocekivano;
    u_sedam.replace(u"do 11:00"_s, u"do 7:30h"_s);
    const Slucaj slucajevi[] = {
        {{u"proizvod"_s}, u"11:00"_s, ocekivano},
        {{u"usluga"_s}, u"11:00"_s, ocekivano},
        {{u"proizvod"_s, u"usluga"_s}, u"11:00"_s, ocekivano},
        {{u"usluga"_s}, QString(), ocekivano},         // empty hour counts as 11:00
        {{u"usluga"_s}, u"7:30h"_s, u_sedam},          // unreadable hour shown as stored
    };
    for (const auto& sl : slucajevi) {
        // Each row gets its own database. With the fixture's shared one, the articles of earlier
        // rows would stay in the catalogue and the kinds under test would mix.
        brivo::test::SvjezaBaza b;
        for (const auto& v : sl.vrste)
            b->dodaj_artikl(v, u"Artikl "_s + v);
        // Stored before the page is built, since the reminder is read from the label straight
        // after construction.
        b->postavi_konfiguraciju(u"rok_azuriranja_sat"_s, sl.sat);
        PocetnaPage s(*b);
        EXPECT_TRUE(prikazana(s.oznaka_podsjetnika)) << sl.vrste.join(u',').toStdString();
        EXPECT_EQ(s.oznaka_podsjetnika->text(), sl.tekst) << sl.vrste.join(u',').toStdString();
    }
}

TEST_F(PocetnaTest, ZadnjiIzvoz)
{
    const auto pm = baza->dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ilica 1, Zagreb"_s, u"PJ1"_s);
    QTemporaryDir mapa;
    const QString datoteka = mapa.filePath(u"cjenik.csv"_s);
    {
        // The inner block ends the life of the QFile, which flushes and closes it, so the content
        // is on disk before the file is registered below.
        QFile f(datoteka);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a;b\r\n");
    }
    baza->zabiljezi_izradu_datoteke(pm, datoteka, u"proizvod"_s, u"csv"_s, 1);
    // The stamp is read back instead of worked out beforehand, because the test cannot know the
    // exact second at which the export is recorded.
    const auto stamp = baza->dohvati_zadnji_izvoz();
    ASSERT_TRUE(stamp);
    QDateTime u_utc = QDateTime::fromString(*stamp, u"yyyy-MM-dd HH:mm:ss"_s);
    // Keeps the digits and only marks them as UTC, so that toLocalTime() really converts. A stored
    // 08:00:00 then reads 09:00 in a zone one hour ahead; without this line the text would count
    // as local time and not shift.
    u_utc.setTimeSpec(Qt::UTC);
    const QString lokalno = u_utc.toLocalTime().toString(u"dd.MM.yyyy. 'u' HH:mm"_s);
    // A point of sale deactivated since still counts for the last export.
    baza->deaktiviraj_prodajno_mjesto(pm);
    PocetnaPage s(*baza);
    EXPECT_EQ(s.oznaka_zadnjeg_izvoza->text(), u"Zadnji izvoz: "_s + lokalno);
    // No price was entered at all, so nothing can have changed since the export.
    EXPECT_FALSE(prikazana(s.oznaka_zastarjelog_izvoza));
}

TEST_F(PocetnaTest, BrziLinkovi)
{
    PocetnaPage s(*baza);
    // Must be attached before the first click, as a spy records only signals emitted after it was
    // created.
    QSignalSpy spy(&s, &PocetnaPage::zatrazena_navigacija);
    struct Link {
        QString tekst, kljuc, opis;
    };
    const Link linkovi[] = {
        {u"Artikli"_s, u"artikli"_s, u"Katalog proizvoda i usluga"_s},
        {u"Povijest cijena"_s, u"povijest"_s, u"Unos i pregled povijesti cijena"_s},
        {u"Izvoz cjenika"_s, u"izvoz"_s, u"CSV/XML izvoz cjenika"_s},
        {u"Postavke"_s, u"postavke"_s, u"Prodajna mjesta, konfiguracija, podaci o poslovnom subjektu"_s},
    };
    for (const auto& l : linkovi) {
        // The buttons are looked up by their visible text. The pointer stays null when no text
        // matches, and the assertion below then stops the test before it is used.
        QPushButton* gumb = nullptr;
        for (auto* g : s.findChildren<QPushButton*>())
            if (g->text() == l.tekst)
                gumb = g;
        ASSERT_NE(gumb, nullptr) << l.tekst.toStdString();
        EXPECT_EQ(gumb->toolTip(), l.opis);
        // Compares two conditions: the button carries the accent name exactly when its key is
        // "izvoz", so an accent on another link fails as well.
        EXPECT_EQ(gumb->objectName() == u"AkcentGumb"_s, l.kljuc == u"izvoz"_s);
        // Drops the emissions of earlier rows, so that size 1 and spy[0] below speak of this click
        // alone.
        spy.clear();
        gumb->click();
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy[0][0].toString(), l.kljuc);
    }
    // The loop looks at the four links only; this count also rules out an accent button elsewhere
    // on the page.
    EXPECT_EQ(s.findChildren<QPushButton*>(u"AkcentGumb"_s).size(), 1);
}

TEST_F(PocetnaTest, KadaSePonovnoUcitava)
{
    baza->postavi_konfiguraciju(u"rok_primjene"_s, u"2026-11-17"_s);
    // Ten minutes before midnight on the day of the deadline, so that the next clock setting, one
    // hour later, falls on the following day.
    postavi_dan(QDate(2026, 11, 17), QTime(23, 50));
    PocetnaPage s(*baza);
    // Copied now, because the label is rewritten further down.
    const QString rok_danas = s.oznaka_roka->text();
    EXPECT_TRUE(rok_danas.endsWith(u"na snazi su od danas (17.11.2026.)"_s));
    EXPECT_TRUE(s.oznaka_pomoci->text().startsWith(PONUDA));

    // Past midnight the hourly call renews the countdown and the overview only.
    postavi_dan(QDate(2026, 11, 18), QTime(0, 50));
    baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s);
    // A partial refresh: the countdown and the counts follow the new day and the new article,
    // while the help text keeps the offer that ended at midnight.
    s.osvjezi_rok();
    EXPECT_TRUE(s.oznaka_roka->text().endsWith(u"na snazi su od 17.11.2026."_s));
    EXPECT_EQ(s.oznaka_broja_artikala->text(), u"Artikala u katalogu: 1"_s);
    EXPECT_TRUE(s.oznaka_pomoci->text().startsWith(PONUDA));
    // An article exists by now, yet the reminder stays hidden, because this call does not touch
    // it; the full load below brings it up.
    EXPECT_FALSE(prikazana(s.oznaka_podsjetnika));

    // Every show loads everything.
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    EXPECT_TRUE(s.oznaka_pomoci->text().startsWith(BEZ_PONUDE));
    EXPECT_TRUE(prikazana(s.oznaka_podsjetnika));
    // Hiding and showing again proves that the load belongs to each show, not just to the first.
    s.hide();
    baza->dodaj_artikl(u"usluga"_s, u"Dostava"_s);
    s.show();
    // Checked without waiting: the event loop has not been run since show(), so the count has to
    // be renewed within that call.
    EXPECT_EQ(s.oznaka_broja_artikala->text(), u"Artikala u katalogu: 2"_s);
}

TEST_F(PocetnaTest, GreskaBaze)
{
    {
        // The page is filled while the catalogue is empty. The article added afterwards makes a
        // reload visible: a count of 0 at the end means that the old content was kept.
        PocetnaPage s(*baza);
        baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s);
        baza->close();
        // On a show the page stays as it was and says why, instead of crashing the event loop.
        brivo::test::OdgovorNaPoruku odgovor(QMessageBox::Ok);
        s.show();
        // Polls while running the event loop, so the message may also appear some time after
        // show() has returned.
        QTRY_COMPARE(odgovor.naslov(), u"Početna"_s);
        EXPECT_TRUE(odgovor.tekst().startsWith(u"Podaci početne stranice ne mogu se učitati: "_s));
        // The text carries a database error message, which must be displayed literally and not be
        // read as markup.
        EXPECT_EQ(odgovor.format(), Qt::PlainText);
        EXPECT_EQ(s.oznaka_broja_artikala->text(), u"Artikala u katalogu: 0"_s);
    }
    // Built on a closed database, the page's constructor fails for its caller.
    EXPECT_ANY_THROW(PocetnaPage s(*baza));
}

namespace {

// A catalogue whose points of sale were exported long ago, so that every
// price entered by the test counts as a change after the export.
struct Promjene {
    explicit Promjene(brivo::core::DatabaseManager& b) : baza(b) {}
    // Adds a point of sale and stamps it at once, so prices entered for it afterwards are later
    // than its export.
    qint64 mjesto(const QString& adresa)
    {
        const auto id = baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, adresa, u"PJ"_s);
        izvezeno_davno();
        return id;
    }
    // The statement has no WHERE clause: it sets the old stamp on every point of sale, including
    // those added earlier. Adding a second one in a test therefore resets the first one too.
    void izvezeno_davno()
    {
        sqlite3_exec(baza.conn(), "UPDATE prodajno_mjesto SET zadnji_izvoz = '2020-01-01 08:00:00'", nullptr, nullptr,
                     nullptr);
    }
    // A price belongs to the link between an article and a point of sale, so the link is obtained
    // first and its id passed on. Without a third argument vrijedi_od is an invalid QVariant,
    // which means that no starting day is given.
    void cijena(qint64 artikl, qint64 mjesto, const QVariant& vrijedi_od = {})
    {
        brivo::core::NovaCijena c;
        c.referentni_datum = u"2026-09-10"_s;
        c.sidrena_cijena = 2.5;
        c.maloprodajna_cijena = 2.99;
        c.vrijedi_od = vrijedi_od;
        baza.dodaj_cijenu(baza.osiguraj_vezu_s_poslovnicom(artikl, mjesto), c);
    }
    // Only a reference: the fixture owns the database, which has to outlive this helper.
    brivo::core::DatabaseManager& baza;
};

const QString UPOZORENJE = u"⚠ Nakon zadnjeg izvoza promijenila se cijena za "_s;

}  // namespace

TEST_F(PocetnaTest, UpozorenjeNakonIzvoza)
{
    // The real date is kept and only the hour is faked below, so the test does not depend on the
    // day it runs.
    const QDate danas = QDate::currentDate();
    Promjene p(*baza);
    const auto ilica = p.mjesto(u"Ilica 1"_s);
    const auto kruh = baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s);
    p.cijena(kruh, ilica);

    // Four hours before the 11:00 limit: the warning names a deadline that is still ahead.
    postavi_dan(danas, QTime(7, 0));
    {
        PocetnaPage s(*baza);
        EXPECT_TRUE(prikazana(s.oznaka_zastarjelog_izvoza));
        const QString t = s.oznaka_zastarjelog_izvoza->text();
        EXPECT_TRUE(t.startsWith(UPOZORENJE + u"1 artikl(a) — ponovno izvezite i objavite cjenik. Rok za objavu: "_s))
            << t.toStdString();
        EXPECT_TRUE(t.endsWith(u" do 11:00."_s)) << t.toStdString();
    }
    // One minute past the limit, same data: only the wording about the deadline changes, from
    // ahead to passed.
    postavi_dan(danas, QTime(11, 1));
    {
        PocetnaPage s(*baza);
        EXPECT_TRUE(s.oznaka_zastarjelog_izvoza->text().contains(u"cjenik. Rok za objavu je prošao ("_s));
    }

    // Changed at two exported points of sale: counted twice. An empty hour is 11:00.
    const auto split = p.mjesto(u"Riva 2"_s);
    // The same article at a second point of sale. The count goes by article and place, so one
    // article at two places gives 2.
    p.cijena(kruh, split);
    baza->postavi_konfiguraciju(u"rok_azuriranja_sat"_s, QString());
    // The last minute before 11:00. The deadline shown must still be 11:00 although the stored
    // hour is now empty.
    postavi_dan(danas, QTime(10, 59));
    {
        PocetnaPage s(*baza);
        EXPECT_TRUE(s.oznaka_zastarjelog_izvoza->text().startsWith(UPOZORENJE + u"2 artikl(a)"_s));
        EXPECT_TRUE(s.oznaka_zastarjelog_izvoza->text().endsWith(u" do 11:00."_s));
    }

    // A deactivated point of sale raises no warning, though its stamp still counts as the last export.
    baza->deaktiviraj_prodajno_mjesto(split);
    // Now both exported places are inactive, so neither of the two changed prices may raise the
    // warning.
    baza->deaktiviraj_prodajno_mjesto(ilica);
    PocetnaPage s(*baza);
    EXPECT_FALSE(prikazana(s.oznaka_zastarjelog_izvoza));
    // The text is cleared along with hiding, so no outdated warning remains in the label.
    EXPECT_EQ(s.oznaka_zastarjelog_izvoza->text(), QString());
    EXPECT_NE(s.oznaka_zadnjeg_izvoza->text(), u"Zadnji izvoz: još nikad"_s);
}

TEST_F(PocetnaTest, NajavaSeBrojiOdSvogDana)
{
    // Has to be the real date: the export stamp below comes from SQLite's own 'now', which does
    // not follow the clock set through Sat.
    const QDate danas = QDate::currentDate();
    Promjene p(*baza);
    const auto mjesto = p.mjesto(u"Ilica 1"_s);
    const auto mlijeko = baza->dodaj_artikl(u"proizvod"_s, u"Mlijeko"_s);
    postavi_dan(danas, QTime(8, 0));
    p.cijena(mlijeko, mjesto);
    // The announcement is entered today but takes effect in three days, so the day of entry and
    // the day of change differ.
    p.cijena(mlijeko, mjesto, danas.addDays(3).toString(Qt::ISODate));
    // Exported after both entries: only the announcement's own day can make it a change.
    sqlite3_exec(baza->conn(), "UPDATE prodajno_mjesto SET zadnji_izvoz = datetime('now', '+1 minute')", nullptr,
                 nullptr, nullptr);
    {
        // The stamp lies a minute ahead of the real time, later than both entries, and the
        // announced day has not come yet; neither price counts as changed.
        PocetnaPage s(*baza);
        EXPECT_FALSE(prikazana(s.oznaka_zastarjelog_izvoza)) << s.oznaka_zastarjelog_izvoza->text().toStdString();
    }
    // Only the clock moves, three days on; the data stay the same. The announced price now starts
    // after the export and counts, while the price entered without a day does not, hence 1 and not
    // 2.
    postavi_dan(danas.addDays(3), QTime(8, 0));
    PocetnaPage s(*baza);
    EXPECT_TRUE(prikazana(s.oznaka_zastarjelog_izvoza));
    EXPECT_TRUE(s.oznaka_zastarjelog_izvoza->text().startsWith(UPOZORENJE + u"1 artikl(a)"_s));
}
