// Amounts, the price-validity rule, appending prices and the rows of an export.
#include <gtest/gtest.h>

#include <cmath>

#include <QDateTime>

#include "baza_podrska.h"
#include "brivo/core/sat.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;
using core::NovaCijena;
using test::BazaTest;
using test::SirovaVeza;

namespace {

// Gives the yyyy-MM-dd text in which the day columns are stored, so it can be compared with them
// directly.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// Takes the day from core::Sat instead of QDate::currentDate, so expected dates come from the
// program's own clock.
QDate danas()
{
    return core::Sat::danas();
}

// A price record with a chosen valid-from day and entry moment, as history
// from earlier days would hold it (the gateway only ever writes today's moment).
qint64 zapis(const QString& put, qint64 veza, const QVariant& vrijedi_od, const QString& vrijeme, double mpc,
             const QString& dodatno_stupci = {}, const QString& dodatno_vrijednosti = {})
{
    SirovaVeza v(put);
    // An invalid QVariant becomes the bare word NULL; anything else is quoted as text, without any
    // check that it is a date.
    const QString vod = vrijedi_od.isValid() ? u"'%1'"_s.arg(vrijedi_od.toString()) : u"NULL"_s;
    // %2 appears twice, so the anchor price and the retail price are both mpc. The last four texts
    // are filled in by one arg call, so a percent sign inside one of them is not taken for a
    // placeholder. Extra columns and extra values must each start with a comma and match in
    // number.
    v.izvrsi(u"INSERT INTO povijest_cijena (artikl_poslovnica_id, sidrena_cijena, maloprodajna_cijena, vrijedi_od, "
             "vrijeme_izmjene%5) VALUES (%1, %2, %2, %3, '%4'%6)"_s.arg(veza)
                 .arg(mpc)
                 .arg(vod, vrijeme, dodatno_stupci, dodatno_vrijednosti));
    // Read on the same connection right after the insert; it counts on ids growing with each
    // insert.
    return v.vrijednost(u"SELECT MAX(id) FROM povijest_cijena"_s).toLongLong();
}

// One amount and the text it must become. The QVariant lets doubles, texts and integers share a
// single table.
struct SlucajIznosa {
    QVariant ulaz;
    const char* ocekivano;
};

// The parameterised cases register as Tablica/PraviloIznosa, so the plain TEST of the same name
// further down forms a separate suite.
class PraviloIznosa : public ::testing::TestWithParam<SlucajIznosa> {};

}  // namespace

// A double must be rounded from its shortest decimal text, not from its binary value: 2.675 is
// stored as slightly less than 2.675, and rounding that would give 2.67 instead of the expected
// 2.68.
TEST_P(PraviloIznosa, RoundsHalfUpFromTheDecimalText)
{
    EXPECT_EQ(core::_u_decimal(GetParam().ulaz).pozicijski(), QString::fromLatin1(GetParam().ocekivano));
}

// Halves go away from zero on both sides, so -0.005 gives -0.01 and -2.675 gives -2.68. The sum
// 0.1 + 0.2 carries a tiny binary excess that must vanish into 0.30. Outer spaces and exponents
// are accepted, and two decimals are always written out.
INSTANTIATE_TEST_SUITE_P(Tablica, PraviloIznosa,
                         ::testing::Values(SlucajIznosa{2.675, "2.68"}, SlucajIznosa{u"2.675"_s, "2.68"},
                                           SlucajIznosa{2.674, "2.67"}, SlucajIznosa{0.1 + 0.2, "0.30"},
                                           SlucajIznosa{u"4"_s, "4.00"}, SlucajIznosa{u" 7.5 "_s, "7.50"},
                                           SlucajIznosa{u"1e2"_s, "100.00"}, SlucajIznosa{-0.005, "-0.01"},
                                           SlucajIznosa{0, "0.00"}, SlucajIznosa{-2.675, "-2.68"},
                                           SlucajIznosa{QVariant::fromValue<qlonglong>(12), "12.00"}));

TEST(PraviloIznosa, RefusesNoValueAndTextsThatAreNoNumber)
{
    // Caught by hand instead of with EXPECT_THROW because the message is checked as well; FAIL is
    // reached if nothing is thrown.
    try {
        core::_u_decimal(QVariant());
        FAIL();
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Novčani iznos ne smije biti None."_s);
    }
    // A decimal comma is refused, not read as a point. Infinity is listed because number parsers
    // commonly accept it, yet it is no amount.
    for (const QVariant& v : {QVariant(u"12,50"_s), QVariant(u""_s), QVariant(u"deset"_s), QVariant(u"Infinity"_s)})
        EXPECT_THROW(core::_u_decimal(v), core::NeispravnaVrijednost) << v.toString().toStdString();
}

TEST(PraviloDana, TakesTheDateWithoutAZoneShift)
{
    const QDate d(2026, 10, 1);
    // Four forms of one day: the time of day is dropped, so neither 23:30 nor 08:00 moves the
    // date.
    for (const QVariant& v : {QVariant(QDateTime(d, QTime(23, 30))), QVariant(d), QVariant(u"2026-10-01"_s),
                              QVariant(u"2026-10-01T08:00"_s)})
        EXPECT_EQ(core::_u_datum(v), d) << v.toString().toStdString();
    // A date in Croatian notation and a missing value both raise an error instead of passing on an
    // invalid QDate.
    EXPECT_THROW(core::_u_datum(u"1.10.2026."_s), core::NeispravnaVrijednost);
    EXPECT_THROW(core::_u_datum(QVariant()), core::NeispravnaVrijednost);
}

// Fixes the order of the validity rule: of the records whose valid-from day has come, the latest
// day wins, then the latest entry moment, then the highest id.
TEST_F(BazaTest, ValidRecordIsTheLatestDayThenEntryThenId)
{
    const qint64 pm = novo_mjesto();
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(a, pm);
    zapis(put, veza, u"2026-10-01"_s, u"2026-10-01 07:00:00"_s, 1.0);             // A
    // Starts last but was entered first, which separates the valid-from day from the entry moment:
    // a rule that looked at entry first would never choose it here.
    const qint64 b = zapis(put, veza, u"2026-10-05"_s, u"2026-09-30 07:00:00"_s, 2.0);  // B, entered earlier
    const qint64 c = zapis(put, veza, u"2026-10-01"_s, u"2026-10-01 08:00:00"_s, 3.0);  // C
    // Returns 0 when no price is valid yet; that cannot be mistaken for a record, since SQLite
    // hands out ids from 1.
    const auto id_na = [&](int mjesec, int dan) -> qint64 {
        const auto r = baza->dohvati_trenutnu_cijenu(veza, QDate(2026, mjesec, dan));
        return r ? r->value(u"id"_s).toLongLong() : 0;
    };
    EXPECT_EQ(id_na(9, 30), 0);
    // On 3 October two records from 1 October compete, and the one entered at 08:00 beats the one
    // from 07:00. B starts on the 5th and does not count yet.
    EXPECT_EQ(id_na(10, 3), c);
    EXPECT_EQ(id_na(10, 5), b);
    // A record has no end day, so the last one stays valid until another takes over.
    EXPECT_EQ(id_na(12, 31), b);

    // Same day, same second: the later insert wins.
    const qint64 d1 = zapis(put, veza, u"2026-11-01"_s, u"2026-10-20 10:00:00"_s, 4.0);
    // Same valid-from day and same entry second as the row before, which leaves the id as the sole
    // tie-breaker.
    const qint64 d2 = zapis(put, veza, u"2026-11-01"_s, u"2026-10-20 10:00:00"_s, 5.0);
    EXPECT_GT(d2, d1);
    EXPECT_EQ(id_na(11, 1), d2);
}

TEST_F(BazaTest, RecordWithoutValidFromDayCountsFromTheLocalDayOfItsEntry)
{
    const qint64 pm = novo_mjesto();
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(baza->dodaj_artikl(u"proizvod"_s, u"A"_s), pm);
    // The entry moment is stored in UTC, and Zagreb is two hours ahead in late September. The
    // local day is therefore one later than the date in the text, which is why 30 September must
    // find nothing.
    const qint64 id = zapis(put, veza, QVariant(), u"2026-09-30 22:30:00"_s, 1.0);  // 00:30 on 1 October in Zagreb
    EXPECT_FALSE(baza->dohvati_trenutnu_cijenu(veza, QDate(2026, 9, 30)));
    EXPECT_EQ(baza->dohvati_trenutnu_cijenu(veza, QDate(2026, 10, 1))->value(u"id"_s).toLongLong(), id);
    const QVariantMap r = *baza->dohvati_trenutnu_cijenu(veza, QDate(2026, 10, 1));
    EXPECT_EQ(core::vrijedi_od_zapisa(r), QDate(2026, 10, 1));
    // With an unreadable valid-from day and an empty entry moment there is no day to derive, and
    // the answer is nullopt, not an exception.
    EXPECT_EQ(core::vrijedi_od_zapisa({{u"vrijedi_od"_s, u"nije datum"_s}, {u"vrijeme_izmjene"_s, u""_s}}),
              std::nullopt);
    // A time written after the day is cut off.
    EXPECT_EQ(core::vrijedi_od_zapisa({{u"vrijedi_od"_s, u"2026-10-20 08:00"_s}}), QDate(2026, 10, 20));
}

// The comparison covers what a customer would see as the price. Reason, note, entry moment and
// valid-from day may differ without making it a different price.
TEST(IstaCijena, ComparesPricesNotBookkeeping)
{
    // The base record leaves the currency and the unit price unset on purpose, so the table can
    // test how a missing value compares with EUR and with zero.
    const QVariantMap osnova = {{u"referentni_datum"_s, u"2026-09-10"_s}, {u"sidrena_cijena"_s, 12.5},
                                {u"maloprodajna_cijena"_s, 10.0},          {u"cijena_po_jedinici_mjere"_s, QVariant()},
                                {u"poseban_oblik_prodaje"_s, 1},           {u"naziv_posebnog_oblika"_s, u"Akcija"_s},
                                {u"valuta"_s, QVariant()},                 {u"razlog_promjene"_s, u"a"_s},
                                {u"napomena"_s, u"x"_s},                   {u"vrijeme_izmjene"_s, u"2026-01-01 00:00:00"_s},
                                {u"vrijedi_od"_s, u"2026-01-01"_s}};
    // One key of the base record, its replacement value, and whether the two records must still
    // count as the same price.
    struct Slucaj {
        const char* kljuc;
        QVariant vrijednost;
        bool ista;
    };
    // Amounts are compared after rounding to cents: 10.001 becomes 10.00 and equals 10.0, while
    // 10.01 differs. A missing currency equals EUR, but a missing unit price is not 0.0. The sale
    // name is compared exactly, so a lower-case letter or a trailing space makes a new price.
    const Slucaj slucajevi[] = {
        {"sidrena_cijena", u"12.50"_s, true},
        {"referentni_datum", QDate(2026, 9, 10), true},
        {"poseban_oblik_prodaje", true, true},
        {"valuta", u"EUR"_s, true},
        {"razlog_promjene", u"b"_s, true},
        {"napomena", QVariant(), true},
        {"vrijeme_izmjene", u"2027-01-01 00:00:00"_s, true},
        {"vrijedi_od", u"2027-01-01"_s, true},
        {"cijena_po_jedinici_mjere", 0.0, false},
        {"naziv_posebnog_oblika", u"akcija"_s, false},
        {"naziv_posebnog_oblika", u"Akcija "_s, false},
        {"poseban_oblik_prodaje", 0, false},
        {"maloprodajna_cijena", 10.001, true},
        {"maloprodajna_cijena", 10.01, false},
        {"valuta", u"HRK"_s, false},
    };
    for (const Slucaj& s : slucajevi) {
        QVariantMap b = osnova;
        // insert replaces the value under an existing key, so each case differs from the base in
        // one field.
        b.insert(QString::fromLatin1(s.kljuc), s.vrijednost);
        EXPECT_EQ(core::_ista_cijena(osnova, b), s.ista) << s.kljuc << " " << s.vrijednost.toString().toStdString();
    }
}

TEST_F(BazaTest, NewPriceIsValidFromTodayUnlessAnnounced)
{
    const qint64 pm = novo_mjesto();
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(baza->dodaj_artikl(u"proizvod"_s, u"A"_s), pm);
    // No valid-from day is given, so today applies. The amounts straddle the half: 12.345 is
    // stored as 12.35 and the text 12.344 as 12.34. The sale name is kept even though the sale
    // flag is off.
    const qint64 prva = baza->dodaj_cijenu(veza, {.referentni_datum = QDate(2026, 9, 10),
                                                  .sidrena_cijena = 12.345,
                                                  .maloprodajna_cijena = u"12.344"_s,
                                                  .naziv_posebnog_oblika = u"bez zastavice"_s});
    QVariantMap r = *baza->dohvati_trenutnu_cijenu(veza);
    EXPECT_EQ(r.value(u"id"_s).toLongLong(), prva);
    EXPECT_EQ(r.value(u"vrijedi_od"_s), iso(danas()));
    EXPECT_EQ(r.value(u"referentni_datum"_s), u"2026-09-10"_s);
    EXPECT_EQ(r.value(u"sidrena_cijena"_s).toDouble(), 12.35);
    EXPECT_EQ(r.value(u"maloprodajna_cijena"_s).toDouble(), 12.34);
    // A unit price that was not given reads back as an invalid value, not as zero.
    EXPECT_FALSE(r.value(u"cijena_po_jedinici_mjere"_s).isValid());
    EXPECT_EQ(r.value(u"poseban_oblik_prodaje"_s).toLongLong(), 0);
    EXPECT_EQ(r.value(u"naziv_posebnog_oblika"_s), u"bez zastavice"_s);
    EXPECT_EQ(r.value(u"valuta"_s), u"EUR"_s);
    // 19 characters is the length of yyyy-MM-dd hh:mm:ss, without fractions or a zone.
    EXPECT_EQ(r.value(u"vrijeme_izmjene"_s).toString().size(), 19);

    // An announced price: valid from tomorrow, with an hour that must be dropped from the stored
    // day.
    const qint64 najava = baza->dodaj_cijenu(veza, {.sidrena_cijena = 5,
                                                    .maloprodajna_cijena = 5,
                                                    .cijena_po_jedinici_mjere = 0,
                                                    .vrijedi_od = QDateTime(danas().addDays(1), QTime(23, 0))});
    // The announcement already has the higher id and the later entry, yet today's lookup must
    // still return the first price.
    EXPECT_EQ(baza->dohvati_trenutnu_cijenu(veza)->value(u"id"_s).toLongLong(), prva);
    r = *baza->dohvati_trenutnu_cijenu(veza, danas().addDays(1));
    EXPECT_EQ(r.value(u"id"_s).toLongLong(), najava);
    EXPECT_EQ(r.value(u"vrijedi_od"_s), iso(danas().addDays(1)));
    EXPECT_EQ(r.value(u"cijena_po_jedinici_mjere"_s).toDouble(), 0.0);
    EXPECT_TRUE(r.value(u"cijena_po_jedinici_mjere"_s).isValid());

    // A text with a time is accepted too, and the column keeps the day alone.
    baza->dodaj_cijenu(veza, {.sidrena_cijena = 1, .maloprodajna_cijena = 1,
                              .vrijedi_od = iso(danas().addDays(2)) + u" 08:00"_s});
    EXPECT_EQ(baza->dohvati_trenutnu_cijenu(veza, danas().addDays(2))->value(u"vrijedi_od"_s), iso(danas().addDays(2)));
}

// A price the gateway must refuse, with the expected message where the exact wording matters.
struct SlucajOdbijanja {
    NovaCijena cijena;
    const char* poruka;  // nullptr: any NeispravnaVrijednost
};

// BazaTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class OdbijenaCijena : public BazaTest, public ::testing::WithParamInterface<SlucajOdbijanja> {};

TEST_P(OdbijenaCijena, IsRefusedAndLeavesNoTrace)
{
    const qint64 pm = novo_mjesto();
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(baza->dodaj_artikl(u"proizvod"_s, u"A"_s), pm);
    try {
        baza->dodaj_cijenu(veza, GetParam().cijena);
        FAIL();
    } catch (const core::NeispravnaVrijednost& g) {
        // Without an expected message, the exception type caught above is the whole check.
        if (GetParam().poruka) {
            EXPECT_EQ(g.poruka(), QString::fromUtf8(GetParam().poruka));
        }
    }
    // A refusal must not leave a half-written record in the append-only history.
    EXPECT_EQ(broj(u"povijest_cijena"_s), 0);
}

// These values are built when the tests are registered, not when they run. Yesterday remains in
// the past even if midnight passes in between, so the cases hold.
INSTANTIATE_TEST_SUITE_P(
    Tablica, OdbijenaCijena,
    ::testing::Values(
        SlucajOdbijanja{{.sidrena_cijena = 1, .maloprodajna_cijena = 1, .vrijedi_od = core::Sat::danas().addDays(-1)},
                        "Datum „Vrijedi od” ne može biti u prošlosti — povijest cijena ne mijenja se unatrag."},
        // The missing sale name is reported before the past day.
        SlucajOdbijanja{{.sidrena_cijena = 1,
                         .maloprodajna_cijena = 1,
                         .poseban_oblik_prodaje = true,
                         .naziv_posebnog_oblika = u""_s,
                         .vrijedi_od = core::Sat::danas().addDays(-1)},
                        "naziv_posebnog_oblika je obavezan kad je poseban_oblik_prodaje=True (§2.2 uputa)."},
        SlucajOdbijanja{{.sidrena_cijena = 1, .maloprodajna_cijena = QVariant()}, "Novčani iznos ne smije biti None."},
        SlucajOdbijanja{{.sidrena_cijena = u"12,50"_s, .maloprodajna_cijena = 1}, nullptr},
        SlucajOdbijanja{{.sidrena_cijena = 1, .maloprodajna_cijena = 1, .vrijedi_od = u"20.10.2026."_s}, nullptr}));

TEST_F(BazaTest, SpecialSaleNeedsANameButNoTrimming)
{
    const qint64 pm = novo_mjesto();
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(baza->dodaj_artikl(u"proizvod"_s, u"A"_s), pm);
    // The flag alone, with no name at all, is refused.
    EXPECT_THROW(baza->dodaj_cijenu(veza, {.sidrena_cijena = 2, .maloprodajna_cijena = 1, .poseban_oblik_prodaje = true}),
                 core::NeispravnaVrijednost);
    // A single space counts as a name: the rule asks for non-empty text and does not trim it
    // first.
    baza->dodaj_cijenu(veza, {.sidrena_cijena = 2,
                              .maloprodajna_cijena = 1,
                              .poseban_oblik_prodaje = true,
                              .naziv_posebnog_oblika = u" "_s});
    EXPECT_EQ(baza->dohvati_trenutnu_cijenu(veza)->value(u"poseban_oblik_prodaje"_s).toLongLong(), 1);
}

// Sorting by code point would put Ćup (U+0106) before Čaj (U+010C), and both after Dunja and Džem.
// The expected order needs a Croatian collation.
TEST_F(BazaTest, ListsFollowTheCroatianAlphabet)
{
    for (const QString& naziv : {u"Ćup"_s, u"Čaj"_s, u"Cedar"_s, u"Džem"_s, u"Đumbir"_s, u"Dunja"_s})
        baza->dodaj_artikl(u"proizvod"_s, naziv);
    QStringList nazivi;
    for (const QVariantMap& a : baza->dohvati_artikle())
        nazivi.append(a.value(u"naziv"_s).toString());
    // Dž is a letter of its own after D, so Dunja comes before Džem, and Đ follows both.
    EXPECT_EQ(nazivi, (QStringList{u"Cedar"_s, u"Čaj"_s, u"Ćup"_s, u"Dunja"_s, u"Džem"_s, u"Đumbir"_s}));

    for (const QString& adresa : {u"Zagrebačka 1"_s, u"Čakovečka 2"_s, u"Cvjetna 3"_s})
        novo_mjesto(adresa);
    // Picks the second point of the sorted list, which is Čakovečka, so this step relies on the
    // alphabet too. The point must keep its place in the list that includes inactive ones.
    baza->deaktiviraj_prodajno_mjesto(baza->dohvati_prodajna_mjesta().at(1).value(u"id"_s).toLongLong());
    QStringList adrese;
    for (const QVariantMap& m : baza->dohvati_prodajna_mjesta(true))
        adrese.append(m.value(u"adresa"_s).toString());
    EXPECT_EQ(adrese, (QStringList{u"Cvjetna 3"_s, u"Čakovečka 2"_s, u"Zagrebačka 1"_s}));
    EXPECT_EQ(baza->dohvati_prodajna_mjesta().size(), 2);
}

// Each article misses or meets one condition of the export: linked to this point, active, of the
// asked kind, and priced on the asked day.
TEST_F(BazaTest, ExportRowsHoldActiveLinkedArticlesWithAPriceValidOnTheDay)
{
    const qint64 pm = novo_mjesto();
    const qint64 drugo = novo_mjesto(u"Drugo"_s);
    const qint64 cup = baza->dodaj_artikl(u"proizvod"_s, u"Ćup"_s, {{u"sifra"_s, u"Ć1"_s}, {u"marka"_s, u"M"_s}});
    const qint64 caj = baza->dodaj_artikl(u"proizvod"_s, u"Čaj"_s);
    const qint64 cedar = baza->dodaj_artikl(u"proizvod"_s, u"Cedar"_s);
    const qint64 sutra = baza->dodaj_artikl(u"proizvod"_s, u"Sutrašnji"_s);
    const qint64 ugasen = baza->dodaj_artikl(u"proizvod"_s, u"Ugašen"_s);
    const qint64 usluga = baza->dodaj_artikl(u"usluga"_s, u"Usluga"_s);
    // Links the articles that exist at this moment; the one added on the next line therefore stays
    // without a link to this point.
    const auto veze = baza->osiguraj_veze_za_mjesto(pm);
    const qint64 nepovezan = baza->dodaj_artikl(u"proizvod"_s, u"Nepovezan"_s);
    const auto veza = [&](qint64 a) { return veze.value(a).value(u"id"_s).toLongLong(); };
    for (const qint64 a : {cup, caj, cedar, ugasen, usluga})
        baza->dodaj_cijenu(veza(a), {.referentni_datum = u"2026-09-10"_s, .sidrena_cijena = 3, .maloprodajna_cijena = 2});
    // Has a link but no price valid today, so it may appear in tomorrow's export and not in
    // today's.
    baza->dodaj_cijenu(veza(sutra), {.sidrena_cijena = 9, .maloprodajna_cijena = 9, .vrijedi_od = danas().addDays(1)});
    // Linked and priced at the other point, to show that prices do not leak between points.
    baza->dodaj_cijenu(baza->osiguraj_vezu_s_poslovnicom(nepovezan, drugo), {.sidrena_cijena = 1, .maloprodajna_cijena = 1});
    baza->azuriraj_dostupnost(veza(caj), false);
    baza->deaktiviraj_artikl(ugasen);

    const auto nazivi = [&](const QList<QVariantMap>& redovi) {
        QStringList r;
        for (const QVariantMap& red : redovi)
            r.append(red.value(u"naziv"_s).toString());
        return r;
    };
    const QList<QVariantMap> redovi = baza->dohvati_artikle_za_izvoz(u"proizvod"_s, pm);
    EXPECT_EQ(nazivi(redovi), (QStringList{u"Cedar"_s, u"Čaj"_s, u"Ćup"_s}));
    // Asking for tomorrow adds the announced article and keeps the rest, since their prices run
    // on.
    EXPECT_EQ(nazivi(baza->dohvati_artikle_za_izvoz(u"proizvod"_s, pm, danas().addDays(1))),
              (QStringList{u"Cedar"_s, u"Čaj"_s, u"Ćup"_s, u"Sutrašnji"_s}));
    EXPECT_EQ(nazivi(baza->dohvati_artikle_za_izvoz(u"usluga"_s, pm)), QStringList{u"Usluga"_s});

    const QVariantMap red = redovi.at(2);
    // QVariantMap returns its keys sorted, so the expected list is alphabetical. A regular price
    // carries no najniza_cijena_30 key at all.
    EXPECT_EQ(QStringList(red.keys()),
              (QStringList{u"artikl_id"_s, u"artikl_poslovnica_id"_s, u"barkod"_s, u"cijena_po_jedinici_mjere"_s,
                           u"dostupno"_s, u"jedinica_mjere"_s, u"maloprodajna_cijena"_s, u"marka"_s, u"naziv"_s,
                           u"naziv_posebnog_oblika"_s, u"neto_kolicina"_s, u"poseban_oblik_prodaje"_s,
                           u"referentni_datum"_s, u"sidrena_cijena"_s, u"sifra"_s, u"valuta"_s}));
    EXPECT_EQ(red.value(u"artikl_id"_s).toLongLong(), cup);
    EXPECT_EQ(red.value(u"artikl_poslovnica_id"_s).toLongLong(), veza(cup));
    EXPECT_EQ(red.value(u"sifra"_s), u"Ć1"_s);
    EXPECT_EQ(red.value(u"maloprodajna_cijena"_s).toDouble(), 2.0);
    EXPECT_EQ(red.value(u"referentni_datum"_s), u"2026-09-10"_s);
    EXPECT_EQ(redovi.at(1).value(u"dostupno"_s).toLongLong(), 0);  // unavailable is still exported

    const auto na_dan = baza->dohvati_cijene_na_dan(pm);
    // Unlike the export, this lookup filters neither by kind nor by activity: the service and the
    // deactivated article are both there. The article priced from tomorrow is the sixth entry,
    // seen on the next day.
    EXPECT_EQ(QSet<qint64>(na_dan.keyBegin(), na_dan.keyEnd()), (QSet<qint64>{cup, caj, cedar, ugasen, usluga}));
    EXPECT_EQ(na_dan.value(ugasen).value(u"artikl_poslovnica_id"_s).toLongLong(), veza(ugasen));
    EXPECT_TRUE(na_dan.value(ugasen).contains(u"id"_s));
    EXPECT_EQ(baza->dohvati_cijene_na_dan(pm, danas().addDays(1)).size(), 6);

    // The kind is matched exactly, so a capital letter is refused, and an empty text does not mean
    // every kind.
    for (const QString& vrsta : {u"Proizvod"_s, u""_s}) {
        try {
            baza->dohvati_artikle_za_izvoz(vrsta, pm);
            FAIL();
        } catch (const core::NeispravnaVrijednost& g) {
            EXPECT_EQ(g.poruka(), u"vrsta mora biti 'proizvod' ili 'usluga'."_s);
        }
    }
    // An unknown point gives an empty list, not an error.
    EXPECT_TRUE(baza->dohvati_artikle_za_izvoz(u"proizvod"_s, 999).isEmpty());
}

TEST_F(BazaTest, ExportOnAPastDayUsesThePriceValidThen)
{
    const qint64 pm = novo_mjesto();
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(a, pm);
    zapis(put, veza, u"2026-01-01"_s, u"2025-12-31 10:00:00"_s, 1.0);
    zapis(put, veza, u"2026-03-01"_s, u"2026-02-20 10:00:00"_s, 2.0);
    const auto cijena_na = [&](const QDate& d) {
        const auto r = baza->dohvati_artikle_za_izvoz(u"proizvod"_s, pm, d);
        // -1.0 stands for no exported row; it cannot collide with the prices 1.0 and 2.0 used
        // here.
        return r.isEmpty() ? -1.0 : r.first().value(u"maloprodajna_cijena"_s).toDouble();
    };
    // The first record was entered on this very day but starts on the next, so there is nothing to
    // export yet.
    EXPECT_EQ(cijena_na(QDate(2025, 12, 31)), -1.0);
    // The second price had been entered on 20 February, but on the 28th it was still an
    // announcement and the old price applies.
    EXPECT_EQ(cijena_na(QDate(2026, 2, 28)), 1.0);
    EXPECT_EQ(cijena_na(QDate(2026, 3, 1)), 2.0);
    EXPECT_EQ(baza->dohvati_cijene_na_dan(pm, QDate(2026, 2, 1)).value(a).value(u"maloprodajna_cijena"_s).toDouble(),
              1.0);
}

// Builds three histories relative to today: a sale lowered midway, a sale with nothing before it,
// and a regular price. The names start with A, B and C, which fixes the row order used below.
TEST_F(BazaTest, SpecialSaleRowsCarryTheLowestPriceOfThe30DaysBeforeTheSaleBegan)
{
    const qint64 pm = novo_mjesto();
    const qint64 stara = baza->dodaj_artikl(u"proizvod"_s, u"A stara akcija"_s);
    const qint64 nova = baza->dodaj_artikl(u"proizvod"_s, u"B bez povijesti"_s);
    const qint64 redovna = baza->dodaj_artikl(u"proizvod"_s, u"C redovna"_s);
    const auto veze = baza->osiguraj_veze_za_mjesto(pm);
    const auto veza = [&](qint64 a) { return veze.value(a).value(u"id"_s).toLongLong(); };
    const QDate t = danas();
    // Every record is entered one day before it becomes valid, so mixing up the two days would
    // shift the expected period.
    const auto trenutak = [&](int dana) { return iso(t.addDays(dana)) + u" 06:00:00"_s; };
    const QString akcija_stupci = u", poseban_oblik_prodaje, naziv_posebnog_oblika"_s;
    // Valid from day -40 to day -21, when 8.0 takes over. It is the price in force when the 30-day
    // period opens on day -35.
    zapis(put, veza(stara), iso(t.addDays(-40)), trenutak(-41), 10.0);
    zapis(put, veza(stara), iso(t.addDays(-20)), trenutak(-21), 8.0);
    // The first step of the sale. Its own 6.0 must not enter the minimum, which looks at the days
    // before it.
    zapis(put, veza(stara), iso(t.addDays(-5)), trenutak(-6), 6.0, akcija_stupci, u", 1, 'Akcija'"_s);
    // The sale lowered again under the same name: the 30 days count from its first step.
    zapis(put, veza(stara), iso(t), trenutak(-1), 5.0, akcija_stupci, u", 1, ' akcija '"_s);
    // A sale without any earlier price: there is nothing to take a minimum from.
    zapis(put, veza(nova), iso(t.addDays(-2)), trenutak(-3), 4.0, akcija_stupci, u", 1, 'Popust'"_s);
    zapis(put, veza(redovna), iso(t.addDays(-2)), trenutak(-3), 3.0);

    const QList<QVariantMap> redovi = baza->dohvati_artikle_za_izvoz(u"proizvod"_s, pm);
    ASSERT_EQ(redovi.size(), 3);
    const QVariant n = redovi.at(0).value(u"najniza_cijena_30"_s);
    ASSERT_TRUE(n.canConvert<core::NajnizaCijena>());
    const auto najniza = n.value<core::NajnizaCijena>();
    // Between day -35 and day -6 the prices 10.0 and 8.0 were in force, so the minimum is 8.00.
    // Counting the sale's own steps would have given 5.00.
    EXPECT_EQ(najniza.cijena.pozicijski(), u"8.00"_s);
    // The step named ' akcija ' continues the sale 'Akcija': case and outer spaces are ignored
    // here, unlike in _ista_cijena. The start therefore stays on day -5 and does not move to
    // today.
    EXPECT_EQ(najniza.pocetak_posebnog_oblika, t.addDays(-5));
    EXPECT_EQ(najniza.razdoblje_od, t.addDays(-35));
    // Both ends belong to the period: from -35 to -6 are exactly 30 days, ending the day before
    // the sale.
    EXPECT_EQ(najniza.razdoblje_do, t.addDays(-6));
    EXPECT_TRUE(najniza.potpuno);
    // For a sale without earlier prices the key is present with an invalid value, which tells it
    // apart from a regular price, where the key is missing.
    EXPECT_TRUE(redovi.at(1).contains(u"najniza_cijena_30"_s));
    EXPECT_FALSE(redovi.at(1).value(u"najniza_cijena_30"_s).isValid());
    EXPECT_FALSE(redovi.at(2).contains(u"najniza_cijena_30"_s));

    EXPECT_EQ(baza->vremenska_crta_cijena(veza(stara)).size(), 4);
    // An unknown link gives an empty timeline, not an error.
    EXPECT_TRUE(baza->vremenska_crta_cijena(9999).empty());
}
