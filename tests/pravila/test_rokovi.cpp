/*
 * Checks the Croatian texts that count down to a legal date and state the hour by which a changed
 * price list must be published. Nearly every check compares a whole finished text, and an empty
 * one means there is nothing to show. Most calls pass the day or moment themselves; tests whose
 * text depends on the current time first fix Sat through a ZadaniSat object. Expected values
 * around clock changes and for UTC input hold only when the local zone is Zagreb.
 */
#include <gtest/gtest.h>

#include "brivo/core/podsjetnik.h"
#include "brivo/core/radni_dani.h"
#include "brivo/core/rokovi.h"
#include "brivo/core/sat.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString GLAVA = u"Pravilnici o baznoj cijeni i objavi cjenika (NN 132/2026)"_s;
// The day and the 11:00 hour are part of the text, so it fits only checks for 17 October 2026 with
// that hour; the 08:30 case spells out its own.
const QString PROSAO_11 =
    u"Rok za objavu je prošao (subota 17. 10. 2026. do 11:00) — objavite cjenik odmah. Promjenu koju znate unaprijed unesite s datumom „vrijedi od” i cjenik izvezite i objavite taj dan ujutro."_s;
const QString PRIJE_11 = u"Rok za objavu: subota 17. 10. 2026. do 11:00."_s;

// Fixes the clock for one test and puts the system clock back afterwards.
struct ZadaniSat {
    // The lambda keeps its own copy of t, because the QDateTime passed in may be a temporary that
    // is gone before Sat is next asked for the time.
    explicit ZadaniSat(const QDateTime& t) { Sat::postavi([t] { return t; }); }
    // Runs on any exit from the scope, so a fixed time does not leak into the tests that follow.
    ~ZadaniSat() { Sat::vrati(); }
};

}  // namespace

// The count is in calendar days: from 27 October to 17 November is 4 + 17 = 21. The wording
// changes on the day itself and again from the day after.
TEST(Odbrojavanje, DaysLeftTodayAndSince)
{
    const QString rok = u"2026-11-17"_s;
    const QString naprijed = GLAVA + u" primjenjuju se od 17.11.2026. — još "_s;
    // The noun follows Croatian number agreement: 1 and 21 take "dan", while 2, 365 and the
    // exception 11 take "dana".
    const std::pair<QDate, QString> slucajevi[] = {
        {QDate(2026, 11, 15), naprijed + u"2 dana"_s},
        {QDate(2026, 11, 16), naprijed + u"1 dan"_s},
        {QDate(2026, 10, 27), naprijed + u"21 dan"_s},
        {QDate(2026, 11, 6), naprijed + u"11 dana"_s},
        {QDate(2025, 11, 17), naprijed + u"365 dana"_s},
        {QDate(2026, 11, 17), GLAVA + u" na snazi su od danas (17.11.2026.)"_s},
        {QDate(2026, 11, 18), GLAVA + u" na snazi su od 17.11.2026."_s},
    };
    for (const auto& [danas, tekst] : slucajevi)
        EXPECT_EQ(formatiraj_odbrojavanje(rok, danas), tekst) << danas.toString(Qt::ISODate).toStdString();
    // Day and month are padded to two digits, so 5 January appears as 05.01.
    EXPECT_EQ(formatiraj_odbrojavanje(u"2026-01-05"_s, QDate(2026, 1, 6)), GLAVA + u" na snazi su od 05.01.2026."_s);
}

TEST(Odbrojavanje, AcceptedAndRefusedDateForms)
{
    const QDate danas(2026, 11, 15);
    const QString ocekivano = formatiraj_odbrojavanje(u"2026-11-17"_s, danas);
    // Tuesday of ISO week 47 is 17 November 2026, so these three spellings must give the same text
    // as the plain date.
    for (const QString& t : {u"20261117"_s, u"2026-W47-2"_s, u"2026W472"_s})
        EXPECT_EQ(formatiraj_odbrojavanje(t, danas), ocekivano) << t.toStdString();
    // A week without a day number stands for its Monday, here 16 November.
    EXPECT_EQ(formatiraj_odbrojavanje(u"2026-W47"_s, danas), formatiraj_odbrojavanje(u"2026-11-16"_s, danas));
    EXPECT_EQ(formatiraj_odbrojavanje(u"2026W47"_s, danas), formatiraj_odbrojavanje(u"2026-11-16"_s, danas));
    EXPECT_EQ(procitaj_iso_datum(u"2025-W53-1"_s), std::nullopt);  // 2025 has 52 weeks
    // 2026 begins on a Thursday, which gives it 53 ISO weeks; the Monday of the last one is 28
    // December.
    EXPECT_EQ(procitaj_iso_datum(u"2026-W53-1"_s), QDate(2026, 12, 28));  // 2026 has 53
    // Week 1 holds the first Thursday of the year, 1 January 2026, so its Monday still lies in the
    // previous calendar year.
    EXPECT_EQ(procitaj_iso_datum(u"2026-W01-1"_s), QDate(2025, 12, 29));
    // Refused input gives an empty text, not an error. Spaces are not trimmed, a time part is not
    // cut off, and dashes must be used throughout or not at all, so 2026-W472 fails although
    // 2026W472 is read.
    const QVariant odbijeni[] = {QVariant(),          u""_s,          u" 2026-11-17"_s, u"2026-11-17 "_s,
                                 u"17.11.2026."_s,    u"2026-1-7"_s,  u"2026-02-30"_s,  u"2026-11-17T00:00"_s,
                                 u"0000-01-01"_s,     u"2026-W47-8"_s, u"2026-W00-1"_s, u"2026-W472"_s,
                                 u"9999-W52-7x"_s,    u"２０２６-11-17"_s};
    for (const auto& v : odbijeni)
        EXPECT_EQ(formatiraj_odbrojavanje(v, danas), u""_s) << v.toString().toStdString();
}

TEST(Odbrojavanje, TodayComesFromTheClock)
{
    // One second before midnight still counts as a whole day left, because dates are subtracted
    // and not hours.
    const ZadaniSat sat(QDateTime(QDate(2026, 11, 16), QTime(23, 59, 59)));
    EXPECT_EQ(formatiraj_odbrojavanje(u"2026-11-17"_s), GLAVA + u" primjenjuju se od 17.11.2026. — još 1 dan"_s);
}

TEST(Podsjetnik, GeneralReminder)
{
    const QString puni =
        u"Kad se cijena promijeni, izmijenjeni cjenik objavite najkasnije do 11:00 na dan od kojeg nova cijena vrijedi (Pravilnik o načinu objave cjenika proizvoda, NN 132/2026, čl. 3. st. 5.). Promjenu koju znate unaprijed unesite s datumom „vrijedi od” i cjenik izvezite i objavite taj dan ujutro."_s;
    // Either flag alone brings up the full reminder and both together do not change it; with
    // neither set the text is empty.
    EXPECT_EQ(tekst_podsjetnika(u"11:00"_s, true, false), puni);
    EXPECT_EQ(tekst_podsjetnika(u"11:00"_s, false, true), puni);
    EXPECT_EQ(tekst_podsjetnika(u"11:00"_s, true, true), puni);
    EXPECT_EQ(tekst_podsjetnika(u"11:00"_s, false, false), u""_s);
    // The hour is put into this text as given, even when it is no time at all; tekst_roka below
    // treats the same input differently.
    EXPECT_TRUE(tekst_podsjetnika(u"abc"_s, true, false)
                    .startsWith(u"Kad se cijena promijeni, izmijenjeni cjenik objavite najkasnije do abc na dan od kojeg nova cijena vrijedi ("_s));
}

TEST(Podsjetnik, DeadlineBeforeAtAndAfter)
{
    const QDate promjena(2026, 10, 17);
    // The deadline itself still counts as in time: 11:00:00.000 gives the earlier text and one
    // millisecond later gives the missed one.
    const std::pair<QDateTime, QString> slucajevi[] = {
        {QDateTime(QDate(2026, 10, 16), QTime(23, 0)), PRIJE_11},
        {QDateTime(promjena, QTime(10, 59)), PRIJE_11},
        {QDateTime(promjena, QTime(11, 0, 0)), PRIJE_11},
        {QDateTime(promjena, QTime(11, 0, 0, 1)), PROSAO_11},
        {QDateTime(promjena, QTime(11, 0, 1)), PROSAO_11},
        {QDateTime(QDate(2026, 10, 20), QTime(8, 0)), PROSAO_11},
    };
    // Milliseconds are printed because two of the cases differ by just one.
    for (const auto& [sada, tekst] : slucajevi)
        EXPECT_EQ(tekst_roka(promjena, u"11:00"_s, sada), tekst) << sada.toString(Qt::ISODateWithMs).toStdString();

    EXPECT_EQ(tekst_roka(promjena, u"08:30"_s, QDateTime(promjena, QTime(9, 0))),
              u"Rok za objavu je prošao (subota 17. 10. 2026. do 08:30) — objavite cjenik odmah. Promjenu koju znate unaprijed unesite s datumom „vrijedi od” i cjenik izvezite i objavite taj dan ujutro."_s);
    // An unreadable hour falls back to 11:00, so 09:00 is still in time and the text names 11:00.
    EXPECT_EQ(tekst_roka(promjena, u"abc"_s, QDateTime(promjena, QTime(9, 0))), PRIJE_11);
    // Without a day of change there is no deadline, whether or not a moment is passed.
    EXPECT_EQ(tekst_roka(std::nullopt, u"11:00"_s, QDateTime(promjena, QTime(9, 0))), u""_s);
    EXPECT_EQ(tekst_roka(std::nullopt, u"11:00"_s), u""_s);
}

TEST(Podsjetnik, NowComesFromTheClock)
{
    const QDate promjena(2026, 10, 17);
    {
        // The block ends the life of this fixed clock before the next one is set.
        const ZadaniSat sat(QDateTime(promjena, QTime(10, 0)));
        EXPECT_EQ(tekst_roka(promjena, u"11:00"_s), PRIJE_11);
    }
    {
        const ZadaniSat sat(QDateTime(promjena, QTime(12, 0)));
        EXPECT_EQ(tekst_roka(promjena, u"11:00"_s), PROSAO_11);
    }
    // a moment given in UTC is compared as the local clock shows it: 09:30 UTC is 11:30 in Zagreb
    EXPECT_EQ(tekst_roka(promjena, u"11:00"_s, QDateTime(promjena, QTime(9, 30), Qt::UTC)), PROSAO_11);
}

TEST(Podsjetnik, DeadlineHourSkippedByTheSpringChange)
{
    // 02:30 does not exist on 29 March 2026 in Zagreb; the deadline keeps its text
    const QDate promjena(2026, 3, 29);
    const QString prije = u"Rok za objavu: nedjelja 29. 3. 2026. do 02:30."_s;
    // Clocks jump from 02:00 to 03:00 that night, so a moment built from 02:30 would be invalid or
    // shifted. The text must keep the hour as entered, while 01:59 still counts as before it and
    // 03:00 as after.
    EXPECT_EQ(rok_kao_tekst(rok_na_dan_izmjene(promjena, u"02:30"_s)), u"nedjelja 29. 3. 2026. do 02:30"_s);
    EXPECT_EQ(tekst_roka(promjena, u"02:30"_s, QDateTime(promjena, QTime(1, 59))), prije);
    EXPECT_TRUE(tekst_roka(promjena, u"02:30"_s, QDateTime(promjena, QTime(3, 0))).startsWith(u"Rok za objavu je prošao ("_s));
}
