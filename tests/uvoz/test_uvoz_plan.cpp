// The plan against a prepared database, applying it, and a failure in the
// middle of applying that leaves the database as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDate>

#include "brivo/core/db_manager.h"
#include "brivo/core/sat.h"
#include "brivo/core/uvoz_brivo.h"
#include "ispis_qt.h"
#include "support/test_podrska.h"

using namespace brivo;
using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the JSON text around the given items and runs it through ucitaj_iz_teksta, so a test
// exercises reading as well as planning. stavke is a comma-separated run of objects without the
// surrounding brackets. zaglavlje is spliced straight after the version number, so extra header
// members have to start with a comma. The result is shared and const, and plan items point into
// it.
std::shared_ptr<const UvoznaDatoteka> datoteka(const QString& stavke, const QString& zaglavlje = {})
{
    return std::make_shared<const UvoznaDatoteka>(ucitaj_iz_teksta(
        u"{\"format\": \"brivo-uvoz\", \"verzija\": 1"_s + zaglavlje + u", \"stavke\": ["_s + stavke + u"]}"_s,
        u"cjenik.brivo"_s));
}

QString tekst(const QVariant& v) { return tekst_vrijednosti(v); }

// GoogleTest constructs a new fixture for every TEST_F, so each test starts with its own database
// holding two points of sale and no articles. Prices default to the first place; the second exists
// for an article that is priced elsewhere but not where the import goes.
class UvozBaza : public ::testing::Test {
protected:
    void SetUp() override
    {
        baza = std::make_unique<DatabaseManager>(dom.put() + u"/brivo.db"_s);
        mjesto = baza->dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ilica 1, Zagreb"_s, u"PJ-1"_s);
        drugo_mjesto = baza->dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Korzo 2, Rijeka"_s, u"PJ-2"_s);
    }

    qint64 artikl(const QString& vrsta, const QString& naziv, const QVariantMap& polja = {})
    {
        return baza->dodaj_artikl(vrsta, naziv, polja);
    }

    // Stores a price the way later plans will find it. An invalid poseban means a regular price, a
    // valid but empty one a special sale without a name, and other text names the sale. A
    // za_mjesto of 0 selects the default place, and an invalid vrijedi_od is passed on unset.
    void cijena(qint64 artikl_id, const QString& mpc, const QString& bazna, const QVariant& jedinicna = {},
                const QVariant& poseban = {}, qint64 za_mjesto = 0, const QVariant& vrijedi_od = {})
    {
        // A price belongs to the link between an article and a point of sale, not to the article,
        // so the link has to exist before dodaj_cijenu can be called with its id.
        const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(artikl_id, za_mjesto ? za_mjesto : mjesto);
        NovaCijena c;
        // This equals the general reference date that the tests expect when neither file nor
        // dialog gives another, so a stored price and an imported one agree on it by default.
        c.referentni_datum = u"2026-09-10"_s;
        c.maloprodajna_cijena = mpc;
        c.sidrena_cijena = bazna;
        c.cijena_po_jedinici_mjere = jedinicna;
        if (poseban.isValid()) {
            c.poseban_oblik_prodaje = true;
            c.naziv_posebnog_oblika = poseban.toString().isEmpty() ? QVariant() : poseban;
        }
        c.razlog_promjene = u"ručni unos"_s;
        c.vrijedi_od = vrijedi_od;
        baza->dodaj_cijenu(veza, c);
    }

    // Counts rows through the raw connection, independently of the manager's own queries. SQLite
    // can't bind a table name as a parameter, so it is joined into the statement and callers pass
    // literals. The checks are EXPECT and not ASSERT because the ASSERT macros need a function
    // returning void.
    qint64 broj(const char* tablica)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + tablica;
        EXPECT_EQ(sqlite3_prepare_v2(baza->conn(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        const qint64 n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    }

    // Declared before baza on purpose: members are destroyed in reverse order, so the database
    // manager goes first, while the directory holding its file is still there.
    test::PrivremeniDom dom;
    std::unique_ptr<DatabaseManager> baza;
    qint64 mjesto = 0;
    qint64 drugo_mjesto = 0;
};

}  // namespace

// Sets up one stored situation per planning rule, then plans a single file of twenty items against
// them. Item numbers in the comments and messages start at 1, while plan.stavke is indexed from 0,
// so item 9 is plan.stavke[8].
TEST_F(UvozBaza, StatusesAndNotesOfAPreparedFile)
{
    const qint64 mlijeko = artikl(u"proizvod"_s, u"Mlijeko 1l"_s,
                                  {{u"barkod"_s, u"3850001"_s}, {u"sifra"_s, u"M1"_s}, {u"marka"_s, u"Dukat"_s},
                                   {u"jedinica_mjere"_s, u"l"_s}});
    // Retail 1.20, base 1.10 and a unit price. Item 2 brings only retail 1.30, so the base 1.10
    // must carry over while the unit price is dropped with a note, since 1.20 per litre would no
    // longer match.
    cijena(mlijeko, u"1.20"_s, u"1.10"_s, u"1.20"_s);
    // The blank inside the stored barcode must not prevent a match with 3850002. The unit price
    // 1.80 draws no note here, unlike in item 2, because an unchanged retail price plans no new
    // price row that could lose it.
    const qint64 jogurt = artikl(u"proizvod"_s, u"Jogurt"_s, {{u"barkod"_s, u"385 0002"_s}, {u"marka"_s, u"B"_s}});
    cijena(jogurt, u"0.90"_s, u"0.90"_s, u"1.80"_s);
    const qint64 sir = artikl(u"proizvod"_s, u"Sir"_s, {{u"sifra"_s, u"S-1"_s}, {u"marka"_s, u"C"_s},
                                                        {u"jedinica_mjere"_s, u"kg"_s}});
    cijena(sir, u"5"_s, u"5"_s);
    artikl(u"proizvod"_s, u"Sir stari"_s, {{u"sifra"_s, u"S-2"_s}, {u"barkod"_s, u"3850004"_s}});
    artikl(u"proizvod"_s, u"Dvojnik A"_s, {{u"barkod"_s, u"3850005"_s}});
    // Shares its barcode with Dvojnik A and is then deactivated. Item 6 is still refused as
    // ambiguous, which shows that inactive articles take part in matching and that the active one
    // isn't quietly preferred.
    const qint64 dvojnik = artikl(u"proizvod"_s, u"Dvojnik B"_s, {{u"barkod"_s, u"3850005"_s}});
    baza->deaktiviraj_artikl(dvojnik);
    // The sole holder of its barcode, but inactive. Item 7 must be refused with advice to activate
    // it; treating the barcode as unknown would create a second article with the same one.
    const qint64 kava = artikl(u"proizvod"_s, u"Kava"_s, {{u"barkod"_s, u"3850007"_s}});
    baza->deaktiviraj_artikl(kava);
    const qint64 caj = artikl(u"proizvod"_s, u"Čaj"_s, {{u"barkod"_s, u"3850008"_s}, {u"marka"_s, u"D"_s},
                                                       {u"jedinica_mjere"_s, u"kom"_s}});
    // Priced at the second place only. For the import's place there is no old price, so item 9 is
    // a change with a first price and an assumed base, even though its 2.00 equals the amount
    // stored elsewhere.
    cijena(caj, u"2.00"_s, u"2.00"_s, {}, {}, drugo_mjesto);
    const qint64 akcija = artikl(u"proizvod"_s, u"Akcijski"_s, {{u"barkod"_s, u"3850009"_s}});
    // A special sale at 8.00. Item 10 brings 10.00, which is written as a regular price, and the
    // note names the sale it replaces.
    cijena(akcija, u"8.00"_s, u"9.00"_s, {}, u"Akcija"_s);
    // Sok holds the barcode and Voda below holds the code that item 8 combines. Each key alone
    // would find an article, but they disagree, so the item is refused instead of one key winning.
    artikl(u"proizvod"_s, u"Sok"_s, {{u"barkod"_s, u"3850010"_s}});
    artikl(u"proizvod"_s, u"Voda"_s, {{u"sifra"_s, u"S-9"_s}});
    const qint64 sisanje = artikl(u"usluga"_s, u"Šišanje"_s);
    cijena(sisanje, u"12.50"_s, u"12.50"_s);
    // These two names differ only in the case of the first letter. Services are matched by name
    // without regard to case, so item 12 finds both and can't choose.
    artikl(u"usluga"_s, u"Pranje"_s);
    artikl(u"usluga"_s, u"pranje"_s);

    // The comments sit between adjacent literals that the compiler joins into one string, and the
    // closing _s applies to the whole of it. Inserting or moving an item shifts the numbers quoted
    // in messages, such as "i stavka 14", as well as the rows of the expected table.
    const auto d = datoteka(
        // 1 new product with everything
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Kruh\", \"barkod\": \"3859999\", \"marka\": \"Pan\", \"jedinica_mjere\": \"kom\", \"mpc\": \"1.00\", \"cijena_na_referentni_dan\": \"0.95\"},"
        // 2 known by barcode, new retail price, its unit price goes
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Mlijeko 1l\", \"barkod\": \"3850001\", \"mpc\": \"1.30\"},"
        // 3 known by a barcode stored with blanks, same price, fills the unit
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Jogurt\", \"barkod\": \"3850002\", \"jedinica_mjere\": \"kom\", \"mpc\": \"0.9\"},"
        // 4 known by code, the product had no barcode: it is filled in
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Sir\", \"sifra\": \"S-1\", \"barkod\": \"3850003\", \"mpc\": \"5.00\"},"
        // 5 code of a product with another barcode
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Sir\", \"sifra\": \"S-2\", \"barkod\": \"3858888\", \"mpc\": \"5.00\"},"
        // 6 barcode of an active and an inactive product
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Dvojnik\", \"barkod\": \"3850005\", \"mpc\": \"1.00\"},"
        // 7 deactivated
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Kava\", \"barkod\": \"3850007\", \"mpc\": \"3.00\"},"
        // 8 barcode and code of two products
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Sok\", \"barkod\": \"3850010\", \"sifra\": \"S-9\", \"mpc\": \"1.00\"},"
        // 9 priced only at the other point of sale
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Čaj zeleni\", \"barkod\": \"3850008\", \"mpc\": \"2.00\"},"
        // 10 current price is a special sale
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Akcijski\", \"barkod\": \"3850009\", \"mpc\": \"10.00\"},"
        // 11 service by name
        u"{\"vrsta\": \"usluga\", \"naziv\": \"  ŠIŠANJE \", \"mpc\": \"15.00\"},"
        // 12 two services of that name
        u"{\"vrsta\": \"usluga\", \"naziv\": \"Pranje\", \"mpc\": \"4.00\"},"
        // 13, 14 one barcode twice in the file
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"X\", \"barkod\": \"3857777\", \"mpc\": \"1.00\"},"
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Y\", \"barkod\": \"3857777\", \"mpc\": \"1.00\"},"
        // 15 neither barcode nor code
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Sir\", \"mpc\": \"1.00\"},"
        // 16 new service with the earlier reference date
        u"{\"vrsta\": \"usluga\", \"naziv\": \"Masaža\", \"mpc\": \"30.00\", \"referentni_datum\": \"2025-05-02\"},"
        // 17 new product with a date that is neither
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Keks\", \"barkod\": \"3856666\", \"mpc\": \"1.00\", \"referentni_datum\": \"2025-06-01\"},"
        // 18 the article of item 2 again, by its code
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Mlijeko\", \"sifra\": \"M1\", \"mpc\": \"1.40\"},"
        // 19 new product named like an existing one
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"MLIJEKO  1L\", \"barkod\": \"3851111\", \"mpc\": \"1.00\"},"
        // 20 read errors
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Z\", \"barkod\": \"3852222\", \"mpc\": 2.5}"_s);
    // With no dialog date and no start day given, the plan uses the general reference date and
    // starts today, which is checked at the end.
    const PlanUvoza plan = pripremi_plan(*baza, d, mjesto);

    struct Ocekivano {
        QString status;
        QStringList poruke;
    };
    // Expected where the file has no price for the reference day and the place has no earlier
    // price to take a base from. The new retail price then serves as base, so item 9 gets 2.00.
    // Item 2 doesn't get this note because its old base of 1.10 is known.
    const QString bazna = u"bazna cijena = današnja MPC (datoteka nema cijenu na referentni dan)"_s;
    // Messages are compared as whole lists, so their order counts too: item 19 expects missing
    // unit, missing brand, same name, then assumed base. Item 1 has no notes because it brings
    // unit, brand and its own base price. Item 18 is refused because its code leads to the article
    // already taken by item 2, while item 2 itself stays planned.
    const Ocekivano ocekivano[] = {
        {STATUS_NOVI, {}},
        {STATUS_PROMJENA, {u"cijena za jedinicu mjere se uklanja (datoteka je ne sadrži) — unesite je ručno"_s}},
        {STATUS_BEZ_PROMJENE, {u"dopunjuje se: jedinica mjere"_s}},
        {STATUS_BEZ_PROMJENE, {u"dopunjuje se: barkod"_s}},
        {STATUS_ODBIJENO, {u"šifra odgovara proizvodu „Sir stari” s drugim barkodom"_s}},
        {STATUS_ODBIJENO, {u"u Brivu je više proizvoda s ovim barkodom"_s}},
        {STATUS_ODBIJENO, {u"artikl „Kava” je deaktiviran — aktivirajte ga na stranici „Artikli” pa ponovite uvoz"_s}},
        {STATUS_ODBIJENO, {u"barkod i šifra odgovaraju različitim proizvodima u Brivu"_s}},
        {STATUS_PROMJENA, {u"naziv u Brivu: „Čaj” (ne mijenja se)"_s, u"prva cijena na ovom prodajnom mjestu"_s, bazna}},
        {STATUS_PROMJENA, {u"dosadašnja cijena bila je „Akcija” — nova se upisuje kao redovna"_s}},
        {STATUS_PROMJENA, {u"prepoznato po nazivu"_s}},
        {STATUS_ODBIJENO, {u"u Brivu je više usluga s ovim nazivom"_s}},
        {STATUS_ODBIJENO, {u"isti barkod u više stavki datoteke (i stavka 14)"_s}},
        {STATUS_ODBIJENO, {u"isti barkod u više stavki datoteke (i stavka 13)"_s}},
        {STATUS_ODBIJENO, {u"proizvod nema ni barkod ni šifru — bez njih se ne može prepoznati pri ponovnom uvozu"_s}},
        {STATUS_ODBIJENO, {u"referentni datum 02.05.2025. nije dopušten za uslugu (opći 10.09.2026. ili datum prvog uvrštenja nakon njega)"_s}},
        {STATUS_ODBIJENO, {u"referentni datum 01.06.2025. nije dopušten (opći 10.09.2026., 02.05.2025. ili datum prvog uvrštenja nakon općeg)"_s}},
        {STATUS_ODBIJENO, {u"isti artikl u Brivu („Mlijeko 1l”) prepoznat je već u stavci 2"_s}},
        {STATUS_NOVI, {u"bez jedinice mjere"_s, u"bez marke (obvezan podatak cjenika proizvoda)"_s,
                       u"u Brivu već postoji proizvod istog naziva (šifra M1, barkod 3850001) — provjerite da nije dvostruko"_s, bazna}},
        {STATUS_ODBIJENO, {u"MPC: iznos mora biti tekst s točkom (npr. \"2.50\"), ne broj"_s}},
    };
    // Rejected items keep their row, so the plan has one row per file item in file order. A wrong
    // size must stop the test here, before the loop indexes past the end.
    ASSERT_EQ(plan.stavke.size(), std::size(ocekivano));
    for (std::size_t i = 0; i < std::size(ocekivano); ++i) {
        EXPECT_EQ(plan.stavke[i].status, ocekivano[i].status) << "stavka " << i + 1;
        EXPECT_EQ(plan.stavke[i].poruke, ocekivano[i].poruke) << "stavka " << i + 1;
        // Compares addresses, not contents: a plan row points at the item inside the loaded file,
        // so that file must stay alive as long as the pointer is used.
        EXPECT_EQ(plan.stavke[i].stavka, &d->stavke[i]);
        if (plan.stavke[i].status == STATUS_ODBIJENO) {
            // A refused row must carry no article, price or fill-in. Partial results gathered
            // before the refusal, such as an article already recognised by its code in item 5,
            // have to be gone.
            EXPECT_FALSE(plan.stavke[i].artikl_id || plan.stavke[i].novi_artikl || plan.stavke[i].nova_cijena
                         || plan.stavke[i].stara_cijena || plan.stavke[i].bazna_pretpostavljena || !plan.stavke[i].dopune.isEmpty())
                << "stavka " << i + 1;
        }
    }

    // What the items carry beyond their status.
    const StavkaPlana& novi = plan.stavke[0];
    EXPECT_EQ(tekst(novi.nova_cijena->value(u"sidrena_cijena"_s)), u"0.95"_s);
    EXPECT_EQ(novi.nova_cijena->value(u"referentni_datum"_s), u"2026-09-10"_s);
    EXPECT_FALSE(novi.bazna_pretpostavljena);
    const StavkaPlana& promjena = plan.stavke[1];
    EXPECT_EQ(promjena.artikl_id, mlijeko);
    EXPECT_EQ(tekst(promjena.nova_cijena->value(u"sidrena_cijena"_s)), u"1.10"_s);
    EXPECT_EQ(tekst(promjena.nova_cijena->value(u"maloprodajna_cijena"_s)), u"1.30"_s);
    // The missing unit price is an invalid value in the new row, not the old 1.20 carried along,
    // in agreement with the note expected for this item.
    EXPECT_FALSE(promjena.nova_cijena->value(u"cijena_po_jedinici_mjere"_s).isValid());
    EXPECT_EQ(promjena.stara_cijena->value(u"maloprodajna_cijena"_s).toDouble(), 1.2);
    EXPECT_EQ(plan.stavke[2].dopune, (QVariantMap{{u"jedinica_mjere"_s, u"kom"_s}}));
    // "0.9" in the file and "0.90" in the database are the same amount, so no price is planned.
    // The fill-in above is there all the same: the status describes the price, not whether the
    // article gets written to.
    EXPECT_FALSE(plan.stavke[2].nova_cijena.has_value());
    EXPECT_EQ(plan.stavke[3].dopune, (QVariantMap{{u"barkod"_s, u"3850003"_s}}));
    EXPECT_TRUE(plan.stavke[8].bazna_pretpostavljena);
    EXPECT_EQ(plan.stavke[8].stara_cijena, std::nullopt);
    // The file has two blanks inside the name. They shrink to one while the letter case is kept,
    // and the same-name note for this item shows that the comparison with the stored name ignores
    // case.
    EXPECT_EQ(plan.stavke[18].novi_artikl->value(u"naziv"_s), u"MLIJEKO 1L"_s);

    // The counts add up to the twenty items: new 1 and 19; changed 2, 9, 10 and 11; unchanged 3
    // and 4; the other twelve refused. An unknown status counts as zero. The two assumed bases are
    // items 9 and 19.
    EXPECT_EQ(plan.broj(STATUS_NOVI), 2);
    EXPECT_EQ(plan.broj(STATUS_PROMJENA), 4);
    EXPECT_EQ(plan.broj(STATUS_BEZ_PROMJENE), 2);
    EXPECT_EQ(plan.broj(STATUS_ODBIJENO), 12);
    EXPECT_EQ(plan.broj(u"nepoznat"_s), 0);
    EXPECT_EQ(plan.broj_pretpostavljenih_baznih(), 2);
    EXPECT_TRUE(plan.ima_upisa());
    EXPECT_EQ(plan.vrijedi_od, Sat::danas());
    EXPECT_EQ(plan.prodajno_mjesto_id, mjesto);
}

// Walks through the sources of a reference date, strongest first: the item's own, the file
// header's, the dialog's for products, then the general one.
TEST_F(UvozBaza, ReferenceDatesFromSettingsHeaderAndDialog)
{
    // A configured general date that is no calendar day acts as the default.
    baza->postavi_konfiguraciju(u"referentni_datum_novi"_s, u"2026-13-01"_s);
    const auto d = datoteka(u"{\"vrsta\": \"proizvod\", \"naziv\": \"A\", \"barkod\": \"1\", \"mpc\": \"1.00\"},"
                            u"{\"vrsta\": \"usluga\", \"naziv\": \"B\", \"mpc\": \"1.00\"},"
                            u"{\"vrsta\": \"proizvod\", \"naziv\": \"C\", \"barkod\": \"3\", \"mpc\": \"1.00\", \"referentni_datum\": \"2025-05-02\"}"_s);
    // Dereferences nova_cijena without a check, so it may be used only on items that plan a price.
    // Nothing is stored in this test, so the accepted items here are new articles and have one.
    auto ref = [](const PlanUvoza& p, int i) { return p.stavke[std::size_t(i)].nova_cijena->value(u"referentni_datum"_s).toString(); };
    PlanUvoza p = pripremi_plan(*baza, d, mjesto);
    EXPECT_EQ(ref(p, 0), u"2026-09-10"_s);
    EXPECT_EQ(ref(p, 1), u"2026-09-10"_s);
    EXPECT_EQ(ref(p, 2), u"2025-05-02"_s);
    // The dialog's date is for products only.
    p = pripremi_plan(*baza, d, mjesto, QDate(2025, 5, 2));
    EXPECT_EQ(ref(p, 0), u"2025-05-02"_s);
    EXPECT_EQ(ref(p, 1), u"2026-09-10"_s);
    // The header's date comes before the dialog's; an item's own before both.
    const auto s_zaglavljem = datoteka(u"{\"vrsta\": \"usluga\", \"naziv\": \"B\", \"mpc\": \"1.00\"},"
                                       u"{\"vrsta\": \"proizvod\", \"naziv\": \"C\", \"barkod\": \"3\", \"mpc\": \"1.00\", \"referentni_datum\": \"2026-10-01\"}"_s,
                                       u", \"referentni_datum\": \"2026-09-15\""_s);
    p = pripremi_plan(*baza, s_zaglavljem, mjesto, QDate(2025, 5, 2));
    // The service takes the header's date although the dialog's would not apply to it: the limit
    // to products belongs to the dialog's date, not to the header's. Both dates in this file lie
    // after the general one, which the date rule allows.
    EXPECT_EQ(ref(p, 0), u"2026-09-15"_s);
    EXPECT_EQ(ref(p, 1), u"2026-10-01"_s);
}

// One stored article meets six single-item files. The file's reference date is checked and used
// only when the item also brings a price for the reference day; otherwise even a date that would
// be refused has no effect.
TEST_F(UvozBaza, KnownArticleKeepsItsReferenceDateUnlessThePriceComesWithOne)
{
    const qint64 a = artikl(u"proizvod"_s, u"A"_s, {{u"barkod"_s, u"1"_s}, {u"marka"_s, u"M"_s}});
    cijena(a, u"12.5"_s, u"12.5"_s);
    struct Slucaj {
        QString clanovi;
        QString status;
        QStringList poruke;
    };
    // The stored price is 12.5 retail and 12.5 base with no unit price. Retail need not differ for
    // a change: in the last two cases it stays 12.50, but a base of 11.00 against 12.50, or a unit
    // price of 25.00 where none is stored, is enough.
    const Slucaj slucajevi[] = {
        // Same amounts at two places: unchanged, the refused date is not used.
        {u"\"mpc\": \"12.50\", \"referentni_datum\": \"2025-06-01\""_s, STATUS_BEZ_PROMJENE, {}},
        {u"\"mpc\": \"13.00\", \"referentni_datum\": \"2025-06-01\""_s, STATUS_PROMJENA, {}},
        // A price on the reference day makes the date matter.
        {u"\"mpc\": \"13.00\", \"cijena_na_referentni_dan\": \"11.00\", \"referentni_datum\": \"2025-06-01\""_s,
         STATUS_ODBIJENO,
         {u"referentni datum 01.06.2025. nije dopušten (opći 10.09.2026., 02.05.2025. ili datum prvog uvrštenja nakon općeg)"_s}},
        {u"\"mpc\": \"12.50\", \"cijena_na_referentni_dan\": \"12.50\", \"referentni_datum\": \"2026-09-10\""_s,
         STATUS_BEZ_PROMJENE, {}},
        {u"\"mpc\": \"12.50\", \"cijena_na_referentni_dan\": \"11.00\""_s, STATUS_PROMJENA, {}},
        {u"\"mpc\": \"12.50\", \"cijena_po_jedinici_mjere\": \"25.00\""_s, STATUS_PROMJENA, {}},
    };
    // Each case is planned and not applied, so all six are compared with the same stored price and
    // their order doesn't matter.
    for (const auto& s : slucajevi) {
        const auto d = datoteka(u"{\"vrsta\": \"proizvod\", \"naziv\": \"A\", \"barkod\": \"1\", "_s + s.clanovi + u"}"_s);
        const PlanUvoza p = pripremi_plan(*baza, d, mjesto);
        EXPECT_EQ(p.stavke[0].status, s.status) << s.clanovi.toStdString();
        EXPECT_EQ(p.stavke[0].poruke, s.poruke) << s.clanovi.toStdString();
        // These items bring no article fields to fill in, so the price status alone decides
        // whether there is anything to write.
        EXPECT_EQ(p.ima_upisa(), s.status != STATUS_BEZ_PROMJENE && s.status != STATUS_ODBIJENO);
    }
}

// The same file gives different results depending on the start day: the old price is the one in
// force on that day, not simply the one valid now or the last one entered.
TEST_F(UvozBaza, AnnouncedPriceIsComparedOnItsDay)
{
    const qint64 a = artikl(u"usluga"_s, u"Pranje"_s);
    cijena(a, u"5.00"_s, u"5.00"_s);
    // Counted from Sat::danas() and not a fixed date, so the second price remains in the future
    // whenever the test runs.
    const QDate za_tjedan = Sat::danas().addDays(7);
    cijena(a, u"6.00"_s, u"5.00"_s, {}, {}, 0, za_tjedan.toString(u"yyyy-MM-dd"_s));
    const auto d = datoteka(u"{\"vrsta\": \"usluga\", \"naziv\": \"Pranje\", \"mpc\": \"6.00\", \"jedinica_mjere\": \"kom\"}"_s);
    // Planned for today, 6.00 is compared with the current 5.00. Planned for a week ahead, it
    // meets the announced 6.00 and nothing changes, which avoids announcing the same price twice.
    EXPECT_EQ(pripremi_plan(*baza, d, mjesto).stavke[0].status, STATUS_PROMJENA);
    const PlanUvoza tada = pripremi_plan(*baza, d, mjesto, std::nullopt, za_tjedan);
    EXPECT_EQ(tada.stavke[0].status, STATUS_BEZ_PROMJENE);
    // Fill-ins concern the article and not its price, so the unit is still planned although the
    // price is unchanged.
    EXPECT_EQ(tada.stavke[0].dopune, (QVariantMap{{u"jedinica_mjere"_s, u"kom"_s}}));
    EXPECT_EQ(tada.vrijedi_od, za_tjedan);
}

// The file holds one item of each outcome: a new product, a known product whose price stays but
// whose unit is missing, and two services that refuse each other for having the same name.
// Applying must skip the refused pair and carry on with the rest.
TEST_F(UvozBaza, ApplyingWritesArticlesFillInsAndPricesOnce)
{
    const qint64 poznat = artikl(u"proizvod"_s, u"Jogurt"_s, {{u"barkod"_s, u"2"_s}, {u"marka"_s, u"B"_s}});
    cijena(poznat, u"0.90"_s, u"0.90"_s);
    const auto d = std::make_shared<const UvoznaDatoteka>(ucitaj_iz_teksta(
        u"{\"format\": \"brivo-uvoz\", \"verzija\": 1, \"izvor\": \"Blagajna 3\", \"stavke\": ["
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Kruh\", \"barkod\": \"1\", \"mpc\": \"1.00\", \"neto_kolicina\": \"500 g\"},"
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Jogurt\", \"barkod\": \"2\", \"mpc\": \"0.90\", \"jedinica_mjere\": \"kom\"},"
        u"{\"vrsta\": \"usluga\", \"naziv\": \"Dostava\", \"mpc\": \"3.00\", \"marka\": \"Brzo\"},"
        u"{\"vrsta\": \"usluga\", \"naziv\": \"Dostava\", \"mpc\": \"3.00\"}]}"_s,
        u"cjenik.brivo"_s));
    // Starting tomorrow keeps the imported price apart from today's, so the test can see that it
    // is stored as an announcement.
    const QDate sutra = Sat::danas().addDays(1);
    const PlanUvoza plan = pripremi_plan(*baza, d, mjesto, std::nullopt, sutra);
    const qint64 cijena_prije = broj("povijest_cijena");
    const QVariantMap r = provedi_plan(*baza, plan);
    // Kruh accounts for the one article and the one price. Jogurt stays at 0.90 and counts only as
    // filled in, so the price history grows by a single row.
    EXPECT_EQ(r.value(u"novi_artikli"_s).toInt(), 1);
    EXPECT_EQ(r.value(u"nove_cijene"_s).toInt(), 1);
    EXPECT_EQ(r.value(u"dopunjeni_artikli"_s).toInt(), 1);
    EXPECT_EQ(broj("povijest_cijena"), cijena_prije + 1);

    const QList<QVariantMap> artikli = baza->dohvati_artikle(std::nullopt, true);
    ASSERT_EQ(artikli.size(), 2);  // the duplicated service was rejected
    // Picks Kruh by name from either position, so the test doesn't depend on the order in which
    // articles are returned.
    const QVariantMap kruh = artikli[1].value(u"naziv"_s) == u"Kruh"_s ? artikli[1] : artikli[0];
    EXPECT_EQ(kruh.value(u"neto_kolicina"_s), u"500 g"_s);
    EXPECT_EQ(baza->dohvati_artikl(poznat)->value(u"jedinica_mjere"_s), u"kom"_s);

    // The new price is an announcement for tomorrow with the import's reason and note.
    const auto na_dan = baza->dohvati_cijene_na_dan(mjesto, sutra);
    const QVariantMap z = na_dan.value(kruh.value(u"id"_s).toLongLong());
    // The reason quotes the day of the import, which is today, while the price itself starts
    // tomorrow. The note comes from the "izvor" member of the file header.
    EXPECT_EQ(z.value(u"razlog_promjene"_s), u"Uvoz "_s + Sat::danas().toString(u"dd.MM.yyyy."_s) + u" (cjenik.brivo)"_s);
    EXPECT_EQ(z.value(u"napomena"_s), u"Izvor: Blagajna 3"_s);
    EXPECT_EQ(z.value(u"vrijedi_od"_s).toString().left(10), sutra.toString(u"yyyy-MM-dd"_s));
    EXPECT_EQ(z.value(u"maloprodajna_cijena"_s).toDouble(), 1.0);
    // The only price of Kruh starts tomorrow, so the lookup without a day must not list it.
    EXPECT_FALSE(baza->dohvati_cijene_na_dan(mjesto).contains(kruh.value(u"id"_s).toLongLong()));

    // Planning the same file again finds nothing left to write.
    const PlanUvoza ponovo = pripremi_plan(*baza, d, mjesto, std::nullopt, sutra);
    EXPECT_EQ(ponovo.stavke[0].status, STATUS_BEZ_PROMJENE);
    EXPECT_EQ(ponovo.stavke[1].status, STATUS_BEZ_PROMJENE);
    // Kruh is now found by its barcode with 1.00 on the planned day, and Jogurt already has its
    // unit. The two refused services are still in the plan but don't count as something to write.
    EXPECT_FALSE(ponovo.ima_upisa());
}

// The plan is made of a new article, a change with a fill-in, an item that will fail, and another
// new article. By the time the third fails, the first two have had their turn, so only a rollback
// of the whole run can leave the database unchanged.
TEST_F(UvozBaza, AFailureInTheMiddleWritesNothing)
{
    const qint64 prolazni = artikl(u"proizvod"_s, u"Prolazni"_s, {{u"barkod"_s, u"9"_s}});
    const qint64 poznat = artikl(u"proizvod"_s, u"Poznat"_s, {{u"barkod"_s, u"8"_s}});
    const auto d = datoteka(u"{\"vrsta\": \"proizvod\", \"naziv\": \"Novi\", \"barkod\": \"1\", \"mpc\": \"1.00\"},"
                            u"{\"vrsta\": \"proizvod\", \"naziv\": \"Poznat\", \"barkod\": \"8\", \"mpc\": \"2.00\", \"marka\": \"M\"},"
                            u"{\"vrsta\": \"proizvod\", \"naziv\": \"Prolazni\", \"barkod\": \"9\", \"mpc\": \"3.00\"},"
                            u"{\"vrsta\": \"proizvod\", \"naziv\": \"Drugi novi\", \"barkod\": \"2\", \"mpc\": \"4.00\"}"_s);
    const PlanUvoza plan = pripremi_plan(*baza, d, mjesto);
    // Neither stored article has a price yet, so both are changes with a first price. The check
    // makes sure the third item really is recognised, because otherwise deleting its article would
    // provoke no failure.
    ASSERT_EQ(plan.broj(STATUS_PROMJENA), 2);
    // The article of the third item disappears between planning and applying.
    baza->obrisi_artikl(prolazni);
    // Taken after the deletion, so the comparison below covers the effect of provedi_plan alone.
    const qint64 artikala = broj("artikli"), cijena = broj("povijest_cijena"), veza = broj("artikl_poslovnica");
    // Catches the error by hand to check its text: the id in it proves that the third item failed
    // and not an earlier one. FAIL() reports and leaves the test if nothing is thrown.
    try {
        provedi_plan(*baza, plan);
        FAIL() << "no error";
    } catch (const Greska& g) {
        EXPECT_EQ(g.poruka(), u"Artikl id="_s + QString::number(prolazni) + u" ne postoji."_s);
    }
    EXPECT_EQ(broj("artikli"), artikala);
    EXPECT_EQ(broj("povijest_cijena"), cijena);
    EXPECT_EQ(broj("artikl_poslovnica"), veza);
    // Row counts can't reveal an update in place, so the brand that the second item would have
    // filled in is checked separately.
    EXPECT_TRUE(baza->dohvati_artikl(poznat)->value(u"marka"_s).isNull());
}

// Works on hand-made data with a fixed day, so neither a database nor the clock is involved. It
// covers how keys are compared, both among the file's items and against stored articles.
TEST(UvozPlan, DuplicatesInTheFileAndMatchingKeys)
{
    const auto d = datoteka(
        u"{\"vrsta\": \"usluga\", \"naziv\": \"Šišanje\", \"mpc\": \"1.00\"},"
        u"{\"vrsta\": \"usluga\", \"naziv\": \"ŠIŠANJE\", \"mpc\": \"1.00\"},"
        u"{\"vrsta\": \"usluga\", \"naziv\": \"  šišanje \", \"mpc\": \"1.00\"},"
        // a product of the same name is no duplicate of the services
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"Šišanje\", \"sifra\": \"K1\", \"mpc\": \"1.00\"},"
        // shares its code with item 6 (first seen at 4) and its barcode with item 7
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"A\", \"barkod\": \"77\", \"sifra\": \"K2\", \"mpc\": \"1.00\"},"
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"B\", \"sifra\": \"K2\", \"mpc\": \"1.00\"},"
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"C\", \"barkod\": \"77\", \"mpc\": \"1.00\"},"
        // a code is compared with its case
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"D\", \"sifra\": \"ab-1\", \"mpc\": \"1.00\"},"
        // a stored barcode with blanks recognises its digits
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"E\", \"barkod\": \"3850001\", \"mpc\": \"1.00\"},"
        // code of a product without a stored barcode: recognised, the barcode filled in
        u"{\"vrsta\": \"proizvod\", \"naziv\": \"F\", \"barkod\": \"999\", \"sifra\": \"F-1\", \"mpc\": \"1.00\"}"_s);
    PodaciZaPlan p;
    // No prices are supplied, so a recognised article gets its first price. The third row has a
    // barcode of one blank, which counts as none and may be filled in, and it lacks "aktivan" yet
    // isn't refused as deactivated.
    p.artikli = {
        {{u"id"_s, 1}, {u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"Stari"_s}, {u"sifra"_s, u"AB-1"_s}, {u"aktivan"_s, 1}},
        {{u"id"_s, 2}, {u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"E"_s}, {u"barkod"_s, u"385 0001"_s}, {u"aktivan"_s, 1}},
        {{u"id"_s, 3}, {u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"F"_s}, {u"sifra"_s, u"F-1"_s}, {u"barkod"_s, u" "_s}},
    };
    const PlanUvoza plan = pripremi_plan_iz_podataka(p, d, 1, std::nullopt, QDate(2026, 10, 1));
    // A message lists the other items and leaves out the item itself. Item 5 clashes twice, by
    // barcode with item 7 and by code with item 6, but reports the barcode alone, while item 6
    // still names item 5 for the code.
    const std::pair<QString, QStringList> ocekivano[] = {
        {STATUS_ODBIJENO, {u"isti naziv usluge u više stavki datoteke (i stavka 2, 3)"_s}},
        {STATUS_ODBIJENO, {u"isti naziv usluge u više stavki datoteke (i stavka 1, 3)"_s}},
        {STATUS_ODBIJENO, {u"isti naziv usluge u više stavki datoteke (i stavka 1, 2)"_s}},
        {STATUS_NOVI, {u"bez jedinice mjere"_s, u"bez marke (obvezan podatak cjenika proizvoda)"_s,
                       u"bazna cijena = današnja MPC (datoteka nema cijenu na referentni dan)"_s}},
        {STATUS_ODBIJENO, {u"isti barkod u više stavki datoteke (i stavka 7)"_s}},
        {STATUS_ODBIJENO, {u"isti šifra u više stavki datoteke (i stavka 5)"_s}},
        {STATUS_ODBIJENO, {u"isti barkod u više stavki datoteke (i stavka 5)"_s}},
        {STATUS_NOVI, {}},
        {STATUS_PROMJENA, {}},
        {STATUS_PROMJENA, {u"dopunjuje se: barkod"_s, u"prva cijena na ovom prodajnom mjestu"_s,
                           u"bazna cijena = današnja MPC (datoteka nema cijenu na referentni dan)"_s}},
    };
    ASSERT_EQ(plan.stavke.size(), std::size(ocekivano));
    for (std::size_t i = 0; i < std::size(ocekivano); ++i)
        EXPECT_EQ(plan.stavke[i].status, ocekivano[i].first) << "stavka " << i + 1;
    // Items 8 and 9 are left out because their empty lists in the table are not expectations; for
    // them the status is checked, and for item 9 also the article id. Item 8 is new because ab-1
    // and AB-1 are different codes.
    for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 9})
        EXPECT_EQ(plan.stavke[i].poruke, ocekivano[i].second) << "stavka " << i + 1;
    EXPECT_EQ(plan.stavke[8].artikl_id, 2);
    EXPECT_EQ(plan.stavke[9].artikl_id, 3);
    EXPECT_EQ(plan.stavke[9].dopune, (QVariantMap{{u"barkod"_s, u"999"_s}}));
}
