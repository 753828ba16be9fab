/*
 * Checks the lowest price that applied in the 30 days before a special sale began. vremenska_crta
 * turns price records, in any order, into a timeline of segments sorted by start day, and the
 * other functions work on that timeline. pocetak_posebnog_oblika finds the first day of the sale
 * running on a given day, najniza_cijena_prije takes the minimum over the window before a day, and
 * za_novi_zapis joins the two for a record about to be added. The timeline has to be built first,
 * since a segment's end depends on the one that follows.
 */
#include <gtest/gtest.h>

#include "brivo/core/greska.h"
#include "brivo/core/najniza_cijena.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

// Runs with TZ=Europe/Zagreb: records without a valid-from day take the local
// day of their entry moment.

namespace {

QDate d(int dan, int mjesec) { return QDate(2026, mjesec, dan); }

// One price record as the database hands it over. A retail price of a
// negative value stands for "no value".
QVariantMap zapis(qint64 id, const QVariant& vrijedi_od, const QVariant& vrijeme, double cijena,
                  std::optional<QString> posebni = std::nullopt)
{
    // posebni tells three cases apart: nullopt is a regular price with flag 0 and no name, an
    // empty string is an unnamed special sale with flag 1, and other text is a named one.
    QVariantMap z{{u"id"_s, id},
                  {u"vrijedi_od"_s, vrijedi_od},
                  {u"vrijeme_izmjene"_s, vrijeme},
                  {u"maloprodajna_cijena"_s, cijena < 0 ? QVariant() : QVariant(cijena)},
                  {u"poseban_oblik_prodaje"_s, posebni ? 1 : 0},
                  {u"naziv_posebnog_oblika"_s, posebni ? QVariant(*posebni) : QVariant()},
                  {u"sidrena_cijena"_s, 1.0}};
    return z;
}

// A record valid from a day, entered at 08:00 UTC that day.
QVariantMap od_dana(qint64 id, const QDate& dan, double cijena, std::optional<QString> posebni = std::nullopt)
{
    return zapis(id, dan.toString(Qt::ISODate), dan.toString(Qt::ISODate) + u" 08:00:00"_s, cijena, posebni);
}

// Keeps the order of the timeline, so one comparison shows both which records survived and how
// they were sorted.
std::vector<qint64> idovi(const std::vector<Odsjecak>& crta)
{
    std::vector<qint64> r;
    for (const auto& o : crta)
        r.push_back(o.zapis.value(u"id"_s).toLongLong());
    return r;
}

Iznos iznos(const char* t) { return *Iznos::iz_teksta(QString::fromLatin1(t)); }

}  // namespace

TEST(VremenskaCrta, LastEntryPerStartDayWins)
{
    const auto crta = vremenska_crta({zapis(1, u"2026-09-01"_s, u"2026-09-01 06:00:00"_s, 10.00),
                                      zapis(2, u"2026-10-05"_s, u"2026-10-05 07:00:00"_s, 9.99),
                                      zapis(3, u"2026-10-05"_s, u"2026-10-05 09:15:00"_s, 8.99)});
    ASSERT_EQ(crta.size(), 2u);
    EXPECT_EQ(crta[0].od, d(1, 9));
    // A segment ends the day before the next one starts, here 5 October less one day; the last
    // segment has no end.
    EXPECT_EQ(crta[0].do_, d(4, 10));
    EXPECT_EQ(crta[1].od, d(5, 10));
    EXPECT_EQ(crta[1].do_, std::nullopt);
    // Records 2 and 3 start on the same day, and 3 stays because it was entered later, at 09:15
    // against 07:00.
    EXPECT_EQ(idovi(crta), (std::vector<qint64>{1, 3}));
    // record 2 was corrected the same day and never counts
    EXPECT_EQ(najniza_cijena_prije(crta, d(6, 10))->cijena, iznos("8.99"));
}

TEST(VremenskaCrta, TiesOnTheSameDay)
{
    const auto a = zapis(4, u"2026-10-05"_s, u"2026-10-05 07:00:00"_s, 9.0);
    const auto b = zapis(5, u"2026-10-05"_s, u"2026-10-05 07:00:00"_s, 8.0);
    // With start day and entry moment equal, the higher id wins, whichever record comes first in
    // the input.
    EXPECT_EQ(idovi(vremenska_crta({a, b})), std::vector<qint64>{5});
    EXPECT_EQ(idovi(vremenska_crta({b, a})), std::vector<qint64>{5});
    // same moment and id: the one met first stays
    auto c = a;
    c[u"maloprodajna_cijena"_s] = 7.0;
    EXPECT_EQ(vremenska_crta({a, c})[0].zapis, a);
    EXPECT_EQ(vremenska_crta({c, a})[0].zapis, c);
    // a missing entry moment is the smallest key
    const auto bez_vremena = zapis(9, u"2026-10-05"_s, QVariant(), 6.0);
    // Record 9 has the higher id but loses, because the entry moment is compared before the id.
    EXPECT_EQ(idovi(vremenska_crta({a, bez_vremena})), std::vector<qint64>{4});
}

TEST(VremenskaCrta, AnnouncementsOrderedByStartDay)
{
    const auto crta = vremenska_crta({zapis(1, u"2026-09-01"_s, u"2026-09-01 06:00:00"_s, 10.00),
                                      zapis(2, u"2026-10-20"_s, u"2026-10-01 08:00:00"_s, 12.00),
                                      zapis(3, u"2026-10-10"_s, u"2026-10-05 08:00:00"_s, 11.00)});
    ASSERT_EQ(crta.size(), 3u);
    // Record 2 was entered before record 3 but starts ten days after it, so it goes last.
    EXPECT_EQ(idovi(crta), (std::vector<qint64>{1, 3, 2}));
    EXPECT_EQ(crta[0].do_, d(9, 10));
    EXPECT_EQ(crta[1].od, d(10, 10));
    EXPECT_EQ(crta[1].do_, d(19, 10));
    EXPECT_EQ(crta[2].od, d(20, 10));
}

TEST(VremenskaCrta, StartDayOfRecord)
{
    struct Slucaj {
        QVariant vrijedi_od;
        QVariant vrijeme;
        std::optional<QDate> ocekivano;
    };
    // A readable vrijedi_od decides, and a time after the date is dropped. Otherwise the entry
    // moment, kept in UTC, gives its local day: 22:30 on 30 September is 00:30 on 1 October in
    // Zagreb, while 21:00 is 23:00 on the same day. 30 February is no date and falls back too.
    const Slucaj slucajevi[] = {
        {QVariant(), u"2026-09-30 22:30:00"_s, d(1, 10)},
        {u""_s, u"2026-09-30 22:30:00"_s, d(1, 10)},
        {u"10.09.2026."_s, u"2026-09-30 22:30:00"_s, d(1, 10)},
        {u"2026-10-03 00:00:00"_s, u"2026-09-30 22:30:00"_s, d(3, 10)},
        {u"2026-02-30"_s, u"2026-09-30 21:00:00"_s, d(30, 9)},
        {u""_s, QVariant(), std::nullopt},
        {u"abc"_s, u"abc"_s, std::nullopt},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(_dan_pocetka(zapis(1, s.vrijedi_od, s.vrijeme, 1.0)), s.ocekivano) << s.vrijedi_od.toString().toStdString();
    // a record without any start day takes no day and no tie
    const auto crta = vremenska_crta({zapis(1, u""_s, QVariant(), 1.0), od_dana(2, d(1, 9), 2.0)});
    EXPECT_EQ(idovi(crta), std::vector<qint64>{2});
    EXPECT_TRUE(vremenska_crta({}).empty());
}

TEST(NajnizaCijena, RegularPriceBreaksTheRun)
{
    const auto crta = vremenska_crta({od_dana(1, d(1, 8), 10.00), od_dana(2, d(1, 10), 8.00, u"Jesen"_s),
                                      od_dana(3, d(8, 10), 10.00), od_dana(4, d(10, 10), 7.50, u"Jesen"_s)});
    // Records 2 and 4 bear the same name, but the regular price of 8 October lies between them, so
    // the sale in force on 12 October began on 10 October.
    EXPECT_EQ(pocetak_posebnog_oblika(crta, d(12, 10)), d(10, 10));
    EXPECT_EQ(pocetak_posebnog_oblika(crta, d(9, 10)), std::nullopt);
    EXPECT_EQ(pocetak_posebnog_oblika(crta, d(1, 7)), std::nullopt);
    // The window runs from 10 September to 9 October, 30 days with both ends included. The earlier
    // 8.00 falls in it and is the minimum, although it was itself a special price.
    EXPECT_EQ(najniza_cijena_prije(crta, d(10, 10)),
              (NajnizaCijena{iznos("8.00"), d(10, 10), d(10, 9), d(9, 10), true}));
}

TEST(NajnizaCijena, SameNameContinuesGradualReduction)
{
    const auto crta = vremenska_crta({od_dana(1, d(1, 8), 10.00), od_dana(2, d(1, 10), 8.00, u"Akcija"_s),
                                      od_dana(3, d(8, 10), 7.00, u"  AKCIJA "_s)});
    EXPECT_EQ(pocetak_posebnog_oblika(crta, d(10, 10)), d(1, 10));
    // The second step lowers the price under the same name, so the sale still counts from 1
    // October and the reference stays at the 10.00 from before it.
    const NajnizaCijena od_prvog{iznos("10.00"), d(1, 10), d(1, 9), d(30, 9), true};
    EXPECT_EQ(najniza_cijena_prije(crta, d(1, 10)), od_prvog);
    EXPECT_EQ(za_novi_zapis(crta, d(15, 10), u"akcija"_s), od_prvog);
    // Another name begins a new sale on 15 October, and the 7.00 in force until the day before now
    // falls in its window.
    EXPECT_EQ(za_novi_zapis(crta, d(15, 10), u"Rasprodaja"_s),
              (NajnizaCijena{iznos("7.00"), d(15, 10), d(15, 9), d(14, 10), true}));
}

TEST(NajnizaCijena, NameNormalisation)
{
    EXPECT_EQ(normaliziraj_naziv_posebnog_oblika(u"  Ljetna\u00A0 \t akcija \n"_s), u"ljetna akcija"_s);
    // Case folding brings these together by turning ß into ss; plain lowering would leave ß as it
    // is.
    EXPECT_EQ(normaliziraj_naziv_posebnog_oblika(u"STRASSE"_s), normaliziraj_naziv_posebnog_oblika(u"Straße"_s));
    EXPECT_EQ(normaliziraj_naziv_posebnog_oblika(u" \u2028 "_s), u""_s);
    // two unnamed sales are one sale, also against a name of blanks only
    const auto crta = vremenska_crta({od_dana(1, d(1, 8), 10.00), od_dana(2, d(1, 10), 8.00, u""_s)});
    EXPECT_EQ(za_novi_zapis(crta, d(5, 10), u"   "_s)->pocetak_posebnog_oblika, d(1, 10));
}

TEST(NajnizaCijena, WindowAndCompleteness)
{
    // The record starts on 20 September, later than the window's first day, 10 September, so a
    // price is found but potpuno is false.
    const auto kratka = vremenska_crta({od_dana(1, d(20, 9), 10.00)});
    EXPECT_EQ(za_novi_zapis(kratka, d(10, 10), u"Akcija"_s),
              (NajnizaCijena{iznos("10.00"), d(10, 10), d(10, 9), d(9, 10), false}));
    // the first segment starting exactly on the window's first day covers it
    EXPECT_TRUE(za_novi_zapis(vremenska_crta({od_dana(1, d(10, 9), 10.00)}), d(10, 10), u""_s)->potpuno);
    EXPECT_FALSE(za_novi_zapis(vremenska_crta({od_dana(1, d(11, 9), 10.00)}), d(10, 10), u""_s)->potpuno);

    // a segment touching the window on one day counts in full
    auto s_cijenom_od = [](const QDate& druga) {
        // The 3.00 segment ends the day before druga. With druga on 10 September it ends on the
        // 9th, outside the window; with 11 September it still covers the 10th and sets the
        // minimum.
        return vremenska_crta({od_dana(1, d(1, 8), 3.00), od_dana(2, druga, 9.00), od_dana(3, d(10, 10), 8.00, u"X"_s)});
    };
    EXPECT_EQ(najniza_cijena_prije(s_cijenom_od(d(10, 9)), d(10, 10))->cijena, iznos("9.00"));
    EXPECT_EQ(najniza_cijena_prije(s_cijenom_od(d(11, 9)), d(10, 10))->cijena, iznos("3.00"));

    // no price in the first segment: passed over in the minimum, still counts for completeness
    const auto bez_cijene = vremenska_crta({od_dana(1, d(1, 8), -1), od_dana(2, d(20, 9), 9.00), od_dana(3, d(10, 10), 8.00, u"X"_s)});
    const auto r = najniza_cijena_prije(bez_cijene, d(10, 10));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->cijena, iznos("9.00"));
    EXPECT_TRUE(r->potpuno);

    // nothing before the start day
    EXPECT_EQ(najniza_cijena_prije(vremenska_crta({od_dana(1, d(10, 10), 5.0)}), d(10, 10)), std::nullopt);
    EXPECT_EQ(najniza_cijena_prije({}, d(10, 10)), std::nullopt);
    EXPECT_EQ(najniza_cijena_prije(vremenska_crta({od_dana(1, d(1, 8), -1)}), d(10, 10)), std::nullopt);
    // an announcement on or after the new record's day cannot enter the window
    const auto najava = vremenska_crta({od_dana(1, d(1, 9), 10.0), od_dana(2, d(12, 10), 1.0)});
    EXPECT_EQ(za_novi_zapis(najava, d(12, 10), u"X"_s)->cijena, iznos("10.00"));
}

TEST(NajnizaCijena, AmountsRoundedFromTheirDecimalText)
{
    // As a double 2.675 lies slightly below the half, so rounding the binary value would give
    // 2.67.
    for (const auto& [pohranjeno, ocekivano] : {std::pair{2.675, "2.68"}, std::pair{4.285, "4.29"}}) {
        const auto crta = vremenska_crta({od_dana(1, d(1, 9), pohranjeno)});
        const auto r = najniza_cijena_prije(crta, d(10, 10));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->cijena.tekst(), QString::fromLatin1(ocekivano));
    }
}

TEST(NajnizaCijena, UnreadableStoredValuesReachTheCaller)
{
    // An unreadable price must raise Greska and not drop out of the minimum as a missing one does.
    // An unreadable id already fails while the timeline is built.
    auto los = od_dana(1, d(1, 9), 1.0);
    los[u"maloprodajna_cijena"_s] = u"abc"_s;
    EXPECT_THROW(najniza_cijena_prije(vremenska_crta({los}), d(10, 10)), Greska);
    auto los_id = od_dana(1, d(1, 9), 1.0);
    los_id[u"id"_s] = u"x"_s;
    EXPECT_THROW(vremenska_crta({los_id}), Greska);
}
