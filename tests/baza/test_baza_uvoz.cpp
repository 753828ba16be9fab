// Writing a prepared import: new articles, fill-ins, links and prices, all or nothing.
#include <gtest/gtest.h>

#include "baza_podrska.h"
#include "brivo/core/sat.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;
using test::BazaTest;
using test::SirovaVeza;

namespace {

// Exercises the import that writes prepared items in one call: new articles, values for empty
// fields, links to a point of sale and prices. Each test builds a list of item maps, passes it to
// uvezi_artikle and compares the returned counters, then reads the stored rows back. The last,
// table-driven test places an invalid item among valid ones and compares the database file byte
// for byte before and after. The helper here builds the price part of an item, with the base and
// retail price equal.
QVariantMap cijena(double mpc)
{
    return {{u"referentni_datum"_s, u"2026-09-10"_s}, {u"sidrena_cijena"_s, mpc}, {u"maloprodajna_cijena"_s, mpc}};
}

// The counters an import returns. The whole map is compared, so a missing or additional counter
// fails too.
QVariantMap rezultat(int novi, int cijene, int dopunjeni)
{
    return {{u"novi_artikli"_s, novi}, {u"nove_cijene"_s, cijene}, {u"dopunjeni_artikli"_s, dopunjeni}};
}

}  // namespace

TEST_F(BazaTest, ImportCreatesArticlesLinksAndPricesInOneGo)
{
    const qint64 pm = novo_mjesto();
    // An empty list is valid and gives zeros.
    EXPECT_EQ(baza->uvezi_artikle(pm, {}, u"Uvoz"_s), rezultat(0, 0, 0));

    const qint64 postojeci = baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s, {{u"sifra"_s, u"K1"_s}});
    const qint64 nedostupan = baza->dodaj_artikl(u"proizvod"_s, u"Mlijeko"_s);
    // Linked but marked unavailable, to check later that pricing by import doesn't switch it back
    // on.
    baza->poveži_artikl_s_poslovnicom(nedostupan, pm, false);
    const QList<QVariantMap> stavke = {
        {{u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"usluga"_s}, {u"naziv"_s, u"Šišanje"_s},
                                        {u"sifra"_s, u"S1"_s}, {u"jedinica_mjere"_s, u"usluga"_s},
                                        {u"marka"_s, u""_s}}},
         {u"cijena"_s, cijena(15)}},
        {{u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"Sir"_s}, {u"marka"_s, u""_s},
                                        {u"barkod"_s, u"385"_s}}}},
        // Both an id and a new article: the existing one is priced, nothing is created.
        {{u"artikl_id"_s, postojeci},
         {u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"Drugi"_s}}},
         {u"cijena"_s, cijena(2.005)}},
        {{u"artikl_id"_s, nedostupan}, {u"cijena"_s, cijena(1)}},
    };
    // Two items create articles and three of the four carry a price, as the cheese comes without
    // one. Nothing offers values for empty fields, so the last counter is 0.
    EXPECT_EQ(baza->uvezi_artikle(pm, stavke, u"Uvoz 2026-10-01"_s, u"iz blagajne"_s), rezultat(2, 3, 0));
    // Two articles existed and two were created. The new article offered next to an existing id
    // must not appear.
    EXPECT_EQ(broj(u"artikli"_s), 4);

    const auto artikli = baza->dohvati_artikle(std::nullopt, true);
    // The list isn't in order of creation: this service was created before the cheese but comes
    // after it.
    const QVariantMap sisanje = artikli.at(3);
    EXPECT_EQ(sisanje.value(u"naziv"_s), u"Šišanje"_s);
    EXPECT_FALSE(sisanje.value(u"sifra"_s).isValid());  // a service keeps only its own fields
    EXPECT_EQ(sisanje.value(u"jedinica_mjere"_s), u"usluga"_s);
    const QVariantMap sir = artikli.at(2);
    EXPECT_FALSE(sir.value(u"marka"_s).isValid());  // empty texts of a new article are left out
    EXPECT_EQ(sir.value(u"barkod"_s), u"385"_s);

    const QVariantMap veza = *baza->dohvati_artikl_poslovnicu(postojeci, pm);
    // The article had no link before the import, and the one made for its price is marked
    // available.
    EXPECT_EQ(veza.value(u"dostupno"_s).toLongLong(), 1);
    const QVariantMap zapis = *baza->dohvati_trenutnu_cijenu(veza.value(u"id"_s).toLongLong());
    // The double nearest to 2.005 lies slightly below it, so plain rounding of the binary value
    // would give 2.00. The stored price must be 2.01.
    EXPECT_EQ(zapis.value(u"maloprodajna_cijena"_s).toDouble(), 2.01);
    EXPECT_EQ(zapis.value(u"razlog_promjene"_s), u"Uvoz 2026-10-01"_s);
    EXPECT_EQ(zapis.value(u"napomena"_s), u"iz blagajne"_s);
    EXPECT_EQ(zapis.value(u"poseban_oblik_prodaje"_s).toLongLong(), 0);
    EXPECT_EQ(zapis.value(u"valuta"_s), u"EUR"_s);
    // With no start day passed, the price is valid from today, whatever reference date the item
    // has.
    EXPECT_EQ(zapis.value(u"vrijedi_od"_s), core::Sat::danas().toString(Qt::ISODate));
    // The item was priced, but its existing link keeps its own availability.
    EXPECT_EQ(baza->dohvati_artikl_poslovnicu(nedostupan, pm)->value(u"dostupno"_s).toLongLong(), 0);
}

TEST_F(BazaTest, ImportFillsOnlyFieldsThatAreEmptyByTheSharedRule)
{
    const qint64 pm = novo_mjesto();
    // Code and bar code hold only white space and so may be filled; the brand has a value and must
    // stay.
    const qint64 p = baza->dodaj_artikl(u"proizvod"_s, u"P"_s,
                                        {{u"sifra"_s, u"   "_s}, {u"marka"_s, u"Stara"_s}, {u"barkod"_s, u"\t"_s}});
    const qint64 u = baza->dodaj_artikl(u"usluga"_s, u"U"_s);
    // Mixes usable values with ones to be ignored: an empty text, a null, and new values for the
    // name and the active flag, which must both stay as they are.
    const QVariantMap dopune = {{u"sifra"_s, u"S"_s},          {u"marka"_s, u"Nova"_s},      {u"barkod"_s, u"385"_s},
                                {u"neto_kolicina"_s, u""_s},   {u"jedinica_mjere"_s, QVariant()},
                                {u"naziv"_s, u"Preimenovan"_s}, {u"aktivan"_s, 0},           {u"vrsta"_s, u"usluga"_s}};
    // The product gets its code and bar code. The service takes only the unit, because a code
    // isn't one of its fields. The third item comes too late, as the code is already "S". Two
    // articles were changed, hence 2.
    EXPECT_EQ(baza->uvezi_artikle(pm,
                                  {{{u"artikl_id"_s, p}, {u"dopune"_s, dopune}},
                                   {{u"artikl_id"_s, u}, {u"dopune"_s, QVariantMap{{u"sifra"_s, u"X"_s},
                                                                                   {u"jedinica_mjere"_s, u"sat"_s}}}},
                                   // Offers only what the first item filled: changes nothing, counts nothing.
                                   {{u"artikl_id"_s, p}, {u"dopune"_s, QVariantMap{{u"sifra"_s, u"T"_s}}}}},
                                  u"Uvoz"_s),
              rezultat(0, 0, 2));
    const QVariantMap a = *baza->dohvati_artikl(p);
    EXPECT_EQ(a.value(u"sifra"_s), u"S"_s);
    EXPECT_EQ(a.value(u"barkod"_s), u"385"_s);  // white space of any kind counts as empty
    EXPECT_EQ(a.value(u"marka"_s), u"Stara"_s);
    EXPECT_EQ(a.value(u"naziv"_s), u"P"_s);
    EXPECT_EQ(a.value(u"aktivan"_s).toLongLong(), 1);
    // An offered empty text isn't written, so the field stays null.
    EXPECT_FALSE(a.value(u"neto_kolicina"_s).isValid());
    const QVariantMap usluga = *baza->dohvati_artikl(u);
    EXPECT_EQ(usluga.value(u"jedinica_mjere"_s), u"sat"_s);
    EXPECT_FALSE(usluga.value(u"sifra"_s).isValid());
    EXPECT_EQ(broj(u"artikl_poslovnica"_s), 0);  // no price, no link

    EXPECT_TRUE(core::polje_prazno_za_dopunu(QVariant()));
    EXPECT_TRUE(core::polje_prazno_za_dopunu(u" \t\n"_s));
    EXPECT_FALSE(core::polje_prazno_za_dopunu(u" x "_s));
}

// The start day is an argument of the whole import and not part of an item. The product is absent
// from today's export and present in tomorrow's.
TEST_F(BazaTest, ImportWithAnAnnouncedDayMakesEveryPriceAnAnnouncement)
{
    const qint64 pm = novo_mjesto();
    const QDate sutra = core::Sat::danas().addDays(1);
    baza->uvezi_artikle(pm,
                        {{{u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"A"_s}}},
                          {u"cijena"_s, cijena(3)}}},
                        u"Uvoz"_s, {}, sutra);
    EXPECT_TRUE(baza->dohvati_artikle_za_izvoz(u"proizvod"_s, pm).isEmpty());
    EXPECT_EQ(baza->dohvati_artikle_za_izvoz(u"proizvod"_s, pm, sutra).size(), 1);
}

// One way for an import to fail. The fault is in the item or in the start day.
struct SlucajNeuspjeha {
    QVariantMap los;     // the invalid item, placed between two valid ones
    QVariant vrijedi_od;
    const char* poruka;  // nullptr: only the type is checked
};

class NeuspjeliUvoz : public BazaTest, public ::testing::WithParamInterface<SlucajNeuspjeha> {};

// An invalid item must undo its valid neighbours as well. The two before it create an article,
// fill a field and add prices, so a partial write would show in the file.
TEST_P(NeuspjeliUvoz, LeavesTheDatabaseExactlyAsItWas)
{
    const qint64 pm = novo_mjesto();
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    const QVariantMap dobar_novi = {
        {u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"Novi"_s}}}, {u"cijena"_s, cijena(1)}};
    const QVariantMap dobra_dopuna = {{u"artikl_id"_s, a}, {u"dopune"_s, QVariantMap{{u"sifra"_s, u"S"_s}}},
                                      {u"cijena"_s, cijena(2)}};
    // The database is closed before its file is read, here and again after the failed import, so
    // both copies are taken with this connection gone. It's reopened in between because the import
    // needs it.
    baza.reset();
    const QByteArray prije = test::procitaj(put);
    baza = std::make_unique<test::TestBaza>(put);
    try {
        baza->uvezi_artikle(pm, {dobar_novi, dobra_dopuna, GetParam().los, dobar_novi}, u"Uvoz"_s, {},
                            GetParam().vrijedi_od);
        // Reached only if the import accepted the invalid item.
        FAIL() << "the import must fail";
    } catch (const core::Greska& g) {
        if (GetParam().poruka) {
            // The messages contain characters outside ASCII, so they are decoded as UTF-8.
            EXPECT_EQ(g.poruka(), QString::fromUtf8(GetParam().poruka));
        }
    }
    baza.reset();
    EXPECT_EQ(test::procitaj(put), prije);
}

// An empty map for the new article counts as none. Id 1 is the article the test creates first, so
// those rows get past the check that the article exists and fail on the price: a missing retail
// price, or "12,50" as text with a decimal comma. In the last row the item itself is valid, and
// yesterday as the start day rejects the whole import.
INSTANTIATE_TEST_SUITE_P(
    Tablica, NeuspjeliUvoz,
    ::testing::Values(
        SlucajNeuspjeha{{{u"novi_artikl"_s, QVariantMap{}}}, {}, "Stavka uvoza nema ni postojeći ni novi artikl."},
        SlucajNeuspjeha{{{u"artikl_id"_s, 4242}, {u"cijena"_s, cijena(1)}}, {}, "Artikl id=4242 ne postoji."},
        SlucajNeuspjeha{{{u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"roba"_s}, {u"naziv"_s, u"X"_s}}}},
                        {},
                        "Nepoznata vrsta artikla: 'roba' (očekivano 'proizvod' ili 'usluga')"},
        SlucajNeuspjeha{{{u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"proizvod"_s}}}}, {}, nullptr},
        SlucajNeuspjeha{{{u"artikl_id"_s, 1},
                         {u"cijena"_s, QVariantMap{{u"referentni_datum"_s, u"2026-09-10"_s}, {u"sidrena_cijena"_s, 1}}}},
                        {},
                        "Nedostaje obavezni podatak „maloprodajna_cijena”."},
        SlucajNeuspjeha{{{u"artikl_id"_s, 1},
                         {u"cijena"_s, QVariantMap{{u"referentni_datum"_s, u"2026-09-10"_s},
                                                   {u"sidrena_cijena"_s, u"12,50"_s},
                                                   {u"maloprodajna_cijena"_s, 1}}}},
                        {},
                        nullptr},
        SlucajNeuspjeha{{{u"artikl_id"_s, 1}, {u"cijena"_s, cijena(1)}},
                        core::Sat::danas().addDays(-1),
                        "Datum „Vrijedi od” ne može biti u prošlosti — povijest cijena ne mijenja se unatrag."}));
