/*
 * Checks the working-day calendar and the deadlines built on it. Easter gives the movable
 * holidays, these and the fixed dates make the set of a year, and a working day is one that is
 * neither a Sunday nor in that set. rok_objave joins the next working day to a parsed hour, while
 * rok_na_dan_izmjene takes the day of change itself. Dates the calendar cannot handle raise
 * NevaljaniDatum, whereas an unreadable hour falls back to 11:00.
 */
#include <gtest/gtest.h>

#include <array>

#include "brivo/core/radni_dani.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

TEST(RadniDani, Easter)
{
    // 2285 and 2038 hold the earliest and the latest possible Easter, 22 March and 25 April.
    const std::pair<int, QDate> slucajevi[] = {
        {2024, QDate(2024, 3, 31)}, {2025, QDate(2025, 4, 20)}, {2026, QDate(2026, 4, 5)},
        {2027, QDate(2027, 3, 28)}, {2285, QDate(2285, 3, 22)}, {2038, QDate(2038, 4, 25)},
        {2000, QDate(2000, 4, 23)},
    };
    for (const auto& [godina, dan] : slucajevi)
        EXPECT_EQ(uskrs(godina), dan) << godina;
    EXPECT_THROW(uskrs(0), NevaljaniDatum);
    EXPECT_THROW(uskrs(10000), NevaljaniDatum);
}

TEST(RadniDani, HolidaysOfAYear)
{
    // Three of these 14 days move with Easter: 5 and 6 April, and 4 June, which is 5 April plus 60
    // days.
    const QSet<QDate> ocekivano_2026 = {
        QDate(2026, 1, 1),  QDate(2026, 1, 6),  QDate(2026, 4, 5),   QDate(2026, 4, 6),   QDate(2026, 5, 1),
        QDate(2026, 5, 30), QDate(2026, 6, 4),  QDate(2026, 6, 22),  QDate(2026, 8, 5),   QDate(2026, 8, 15),
        QDate(2026, 11, 1), QDate(2026, 11, 18), QDate(2026, 12, 25), QDate(2026, 12, 26)};
    EXPECT_EQ(*blagdani(2026), ocekivano_2026);
    // Corpus Christi on a fixed holiday: one day fewer
    EXPECT_EQ(blagdani(2024)->size(), 13);
    EXPECT_TRUE(blagdani(2024)->contains(QDate(2024, 5, 30)));
    EXPECT_EQ(blagdani(2000)->size(), 13);
    EXPECT_TRUE(blagdani(2000)->contains(QDate(2000, 6, 22)));
    EXPECT_THROW(blagdani(0), NevaljaniDatum);

    // the movable days follow Easter: Easter Monday and Corpus Christi (E + 60)
    const std::array<std::pair<QDate, QDate>, 3> pomicni = {{
        {QDate(2025, 4, 21), QDate(2025, 6, 19)},
        {QDate(2027, 3, 29), QDate(2027, 5, 27)},
        {QDate(2038, 4, 26), QDate(2038, 6, 24)},
    }};
    for (const auto& [ponedjeljak, tijelovo] : pomicni) {
        const auto skup = blagdani(ponedjeljak.year());
        EXPECT_EQ(skup->size(), 14);
        EXPECT_TRUE(skup->contains(ponedjeljak)) << ponedjeljak.toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(skup->contains(tijelovo)) << tijelovo.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(tijelovo.dayOfWeek(), Qt::Thursday);
    }
}

TEST(RadniDani, KeepsTheSixteenMostRecentYears)
{
    // prvi is held for the comparisons below: comparing the results themselves tells whether the
    // same kept set came back, comparing through the star tells whether the dates match.
    const SkupBlagdana prvi = blagdani(2100);
    EXPECT_EQ(blagdani(2100), prvi);  // the kept set itself
    // 2101 to 2115 are 15 more years, which together with 2100 fill the 16 places exactly.
    for (int g = 2101; g <= 2115; ++g)
        blagdani(g);
    EXPECT_EQ(blagdani(2100), prvi);  // 16 years: still kept, and now the most recent
    // The request above made 2100 the newest entry, so it takes all 16 years from 2116 to 2131 to
    // push it out.
    for (int g = 2116; g <= 2131; ++g)
        blagdani(g);
    const SkupBlagdana novi = blagdani(2100);  // pushed out by 16 others: worked out anew
    EXPECT_NE(novi, prvi);
    EXPECT_EQ(*novi, *prvi);
}

TEST(RadniDani, WorkingDays)
{
    // Saturday counts as a working day unless a holiday falls on it, as on 30 May 2026.
    const std::pair<QDate, bool> slucajevi[] = {
        {QDate(2026, 10, 17), true},   // Saturday
        {QDate(2026, 10, 18), false},  // Sunday
        {QDate(2026, 4, 6), false},    // Easter Monday
        {QDate(2026, 11, 18), false},
        {QDate(2026, 5, 30), false},   // a holiday on a Saturday
        {QDate(2026, 6, 4), false},    // Corpus Christi
        {QDate(2026, 10, 16), true},
    };
    for (const auto& [dan, radni] : slucajevi)
        EXPECT_EQ(je_radni_dan(dan), radni) << dan.toString(Qt::ISODate).toStdString();
    EXPECT_THROW(je_radni_dan(QDate()), NevaljaniDatum);
}

TEST(RadniDani, NextWorkingDay)
{
    // The result is later than the given day even when that day is a working day. From 24 December
    // 2026 the search passes two holidays and Sunday the 27th and stops on the 28th.
    const std::pair<QDate, QDate> slucajevi[] = {
        {QDate(2026, 10, 16), QDate(2026, 10, 17)}, {QDate(2026, 10, 17), QDate(2026, 10, 19)},
        {QDate(2026, 4, 4), QDate(2026, 4, 7)},     {QDate(2026, 11, 17), QDate(2026, 11, 19)},
        {QDate(2026, 12, 24), QDate(2026, 12, 28)}, {QDate(2026, 12, 31), QDate(2027, 1, 2)},
        {QDate(2026, 10, 18), QDate(2026, 10, 19)},
    };
    for (const auto& [dan, sljedeci] : slucajevi)
        EXPECT_EQ(sljedeci_radni_dan(dan), sljedeci) << dan.toString(Qt::ISODate).toStdString();
    // The following day would fall in the year 10000, which the calendar rejects.
    EXPECT_THROW(sljedeci_radni_dan(QDate(9999, 12, 31)), NevaljaniDatum);
}

TEST(Rok, DeadlineHour)
{
    // The first two parts between colons must be whole numbers in the range of hours and minutes;
    // a third part is ignored, so 07:30:59 gives 7:30. Blanks around a number and a leading sign
    // are accepted, yet -1 fails on the range. The other rows fall back to 11:00.
    const std::pair<QVariant, QTime> slucajevi[] = {
        {u"11:00"_s, QTime(11, 0)}, {u"8:5"_s, QTime(8, 5)},     {u" 07 : 30 "_s, QTime(7, 30)},
        {u"07:30:59"_s, QTime(7, 30)}, {u"+7:05"_s, QTime(7, 5)}, {u"0:0"_s, QTime(0, 0)},
        {u"23:59"_s, QTime(23, 59)}, {u"-0:00"_s, QTime(0, 0)},  {u"24:00"_s, QTime(11, 0)},
        {u"23:60"_s, QTime(11, 0)}, {u"-1:00"_s, QTime(11, 0)},  {u"11"_s, QTime(11, 0)},
        {u"11.00"_s, QTime(11, 0)}, {u"8:30 pm"_s, QTime(11, 0)}, {u"abc"_s, QTime(11, 0)},
        {u":30"_s, QTime(11, 0)},   {u"99999999999:00"_s, QTime(11, 0)}, {u""_s, QTime(11, 0)},
        {QVariant(), QTime(11, 0)},
    };
    for (const auto& [ulaz, sat] : slucajevi)
        EXPECT_EQ(_sat(ulaz), sat) << ulaz.toString().toStdString();
}

TEST(Rok, DeadlineOnTheDayOfChange)
{
    const QDate nedjelja(2026, 10, 18);
    // The deadline stays on the Sunday, since this function does not look for a working day.
    EXPECT_EQ(rok_na_dan_izmjene(nedjelja, u"11:00"_s), QDateTime(nedjelja, QTime(11, 0)));
    const QDate subota(2026, 10, 17);
    EXPECT_EQ(rok_na_dan_izmjene(subota, u"08:30"_s), QDateTime(subota, QTime(8, 30)));
    EXPECT_EQ(rok_na_dan_izmjene(subota, u"x"_s), QDateTime(subota, QTime(11, 0)));
    EXPECT_EQ(rok_na_dan_izmjene(subota), QDateTime(subota, QTime(11, 0)));

    EXPECT_EQ(rok_objave(QDate(2026, 10, 16), u"11:00"_s), QDateTime(subota, QTime(11, 0)));
    // From a Saturday the deadline moves past Sunday to Monday the 19th, with the default hour.
    EXPECT_EQ(rok_objave(subota), QDateTime(QDate(2026, 10, 19), QTime(11, 0)));
    EXPECT_EQ(rok_objave(QDate(2026, 11, 17), u"08:30"_s), QDateTime(QDate(2026, 11, 19), QTime(8, 30)));
}

TEST(Rok, DeadlineText)
{
    // Day and month have no leading zeros but the time does. Seconds are cut and not rounded, so
    // 10:59:59 shows as 10:59.
    const std::pair<QDateTime, QString> slucajevi[] = {
        {QDateTime(QDate(2026, 10, 17), QTime(11, 0)), u"subota 17. 10. 2026. do 11:00"_s},
        {QDateTime(QDate(2027, 3, 1), QTime(8, 5)), u"ponedjeljak 1. 3. 2027. do 08:05"_s},
        {QDateTime(QDate(2026, 11, 18), QTime(11, 0)), u"srijeda 18. 11. 2026. do 11:00"_s},
        {QDateTime(QDate(2026, 10, 17), QTime(10, 59, 59)), u"subota 17. 10. 2026. do 10:59"_s},
        {QDateTime(QDate(2026, 1, 5), QTime(7, 0)), u"ponedjeljak 5. 1. 2026. do 07:00"_s},
        {QDateTime(QDate(2026, 10, 22), QTime(0, 0)), u"četvrtak 22. 10. 2026. do 00:00"_s},
    };
    for (const auto& [rok, tekst] : slucajevi)
        EXPECT_EQ(rok_kao_tekst(rok), tekst);
}
