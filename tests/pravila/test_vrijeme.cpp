/*
 * Checks the conversion of stored UTC moments into local display text and local calendar days, and
 * the reverse step from a local day to the UTC moment at which it begins. Expected values assume
 * Zagreb time, UTC+1 in winter and UTC+2 in summer. Text that cannot be read comes back as text
 * from the display functions, but as an empty optional from the one that returns a day. One test
 * compares that day with SQLite's own conversion.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDate>
#include <QVariant>

#include "brivo/core/vrijeme.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

// These tests run with TZ=Europe/Zagreb (set by the test runner).

TEST(UtcULokalno, ShowsStoredMomentsInLocalTime)
{
    struct Slucaj {
        QVariant ulaz;
        QString ocekivano;
    };
    // Text without a zone is taken as UTC, while an offset in the text is obeyed: 06:30+02:00 is
    // 04:30 UTC and shows as 06:30 again, and 06:30-01 is 07:30 UTC and shows as 09:30. A bare
    // date means midnight UTC, hence 02:00 in September. Unreadable text is returned with its
    // outer spaces removed, so the user still sees what was stored.
    const Slucaj slucajevi[] = {
        {u"2026-09-28 06:30:00"_s, u"28.09.2026. 08:30"_s},
        {u"2026-01-15 10:00:00"_s, u"15.01.2026. 11:00"_s},
        {u"2026-09-28T06:30:00Z"_s, u"28.09.2026. 08:30"_s},
        {u"2026-09-28 06:30:00.123456"_s, u"28.09.2026. 08:30"_s},
        {u"2026-09-28 06:30:00,1234567"_s, u"28.09.2026. 08:30"_s},
        {u"2026-09-28 06:30"_s, u"28.09.2026. 08:30"_s},
        {u"2026-09-28 06"_s, u"28.09.2026. 08:00"_s},
        {u"2026-09-28 06:30:00+02:00"_s, u"28.09.2026. 06:30"_s},
        {u"2026-09-28 06:30:00+0200"_s, u"28.09.2026. 06:30"_s},
        {u"2026-09-28 06:30:00-01"_s, u"28.09.2026. 09:30"_s},
        {u"2026-09-28"_s, u"28.09.2026. 02:00"_s},
        // both sides of the October change: 00:30 UTC is still summer time, 01:30 is winter
        {u"2026-10-25 00:30:00"_s, u"25.10.2026. 02:30"_s},
        {u"2026-10-25 01:30:00"_s, u"25.10.2026. 02:30"_s},
        {u"2026-03-29 00:59:59"_s, u"29.03.2026. 01:59"_s},
        {u"2026-03-29 01:00:00"_s, u"29.03.2026. 03:00"_s},
        {QVariant(), u""_s},
        {u""_s, u""_s},
        {u"   "_s, u""_s},
        {u"  abc  "_s, u"abc"_s},
        {u"2026-09-28T06:30:00z"_s, u"2026-09-28T06:30:00z"_s},
        {u" 2026-09-28 06:30:00 UTC "_s, u"2026-09-28 06:30:00 UTC"_s},
        {u"2026-02-30 06:30:00"_s, u"2026-02-30 06:30:00"_s},
        {u"2026-09-28 24:00:00"_s, u"2026-09-28 24:00:00"_s},
        {u"2026-09-28 6:30"_s, u"2026-09-28 6:30"_s},
        {u"0000-01-01"_s, u"0000-01-01"_s},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(utc_u_lokalno(s.ulaz), s.ocekivano) << s.ulaz.toString().toStdString();
    // An unknown code such as %q stays in the output as written, and so does %%, which does not
    // shrink to a single sign.
    EXPECT_EQ(utc_u_lokalno(u"2026-09-28 06:30:05"_s, u"%d.%m.%Y. u %H:%M:%S %q%%"_s), u"28.09.2026. u 08:30:05 %q%%"_s);
}

TEST(UtcULokalniDatum, LocalDayOfEntry)
{
    struct Slucaj {
        QVariant ulaz;
        std::optional<QDate> ocekivano;
    };
    // The pairs lie on both sides of local midnight, which is 22:00 UTC in summer and 23:00 UTC in
    // winter. So 22:30 UTC on 30 September already belongs to 1 October.
    const Slucaj slucajevi[] = {
        {u"2026-09-30 22:30:00"_s, QDate(2026, 10, 1)},
        {u"2026-09-30 21:59:59"_s, QDate(2026, 9, 30)},
        {u"2026-01-14 23:00:00"_s, QDate(2026, 1, 15)},
        {u"2026-01-14 22:59:59"_s, QDate(2026, 1, 14)},
        {QVariant(), std::nullopt},
        {u""_s, std::nullopt},
        {u"abc"_s, std::nullopt},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(utc_u_lokalni_datum(s.ulaz), s.ocekivano) << s.ulaz.toString().toStdString();
}

TEST(UtcULokalniDatum, AgreesWithSqliteLocaltime)
{
    // The database takes the same local day in its queries; the two must agree
    // on every hour around both clock changes and the turn of the year.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The statement is prepared once and run again with a new value for each moment.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT date(?1, 'localtime')", -1, &st, nullptr), SQLITE_OK);
    // Each start lies a day or so ahead of the event: the March change at 01:00 UTC on the 29th
    // comes 25 hours into its 72-hour window.
    const QDateTime pocetci[] = {QDateTime(QDate(2026, 3, 28), QTime(0, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 10, 24), QTime(0, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC)};
    for (const auto& pocetak : pocetci) {
        // A step of 29 minutes puts at least two moments into each hour and keeps shifting the
        // minute: 0, 29, 58, then 27 of the next hour.
        for (int m = 0; m < 72 * 60; m += 29) {
            const QString trenutak = pocetak.addSecs(m * 60).toString(u"yyyy-MM-dd HH:mm:ss"_s);
            const QByteArray u8 = trenutak.toUtf8();
            // A statement that has been stepped must be reset before a new value can be bound;
            // otherwise SQLite refuses the binding.
            sqlite3_reset(st);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // u8, which is gone after this pass.
            sqlite3_bind_text(st, 1, u8.constData(), static_cast<int>(u8.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            // The returned pointer is valid only until the statement is stepped, reset or
            // finalized, so the text is copied at once.
            const QString iz_baze = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const auto nas = utc_u_lokalni_datum(trenutak);
            // Stops the test here, because the next line dereferences the optional.
            ASSERT_TRUE(nas.has_value());
            EXPECT_EQ(nas->toString(Qt::ISODate), iz_baze) << trenutak.toStdString();
        }
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(IsoDatumUPrikaz, CroatianDayForm)
{
    struct Slucaj {
        QVariant ulaz;
        QString ocekivano;
    };
    // Single-digit months and days are read only when the date stands alone; with a time behind it
    // the same date comes back unchanged. Impossible dates and other formats are also returned as
    // they are, while a time after a full date is dropped.
    const Slucaj slucajevi[] = {
        {u"2026-09-10"_s, u"10.09.2026."_s},
        {u"2026-09-10 12:34:56"_s, u"10.09.2026."_s},
        {u" 2026-09-10 "_s, u"10.09.2026."_s},
        {u"2026-9-1"_s, u"01.09.2026."_s},
        {u"2026-02-30"_s, u"2026-02-30"_s},
        {u"10.09.2026."_s, u"10.09.2026."_s},
        {u"20260910"_s, u"20260910"_s},
        {u"2026-9-1 12:00"_s, u"2026-9-1 12:00"_s},
        {u"2026-13-01"_s, u"2026-13-01"_s},
        {QVariant(), u""_s},
        {u""_s, u""_s},
        {u"   "_s, u""_s},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(iso_datum_u_prikaz(s.ulaz), s.ocekivano) << s.ulaz.toString().toStdString();
}

TEST(PocetakLokalnogDana, UtcBoundsAcrossClockChanges)
{
    struct Slucaj {
        QDate dan;
        const char* ocekivano;
    };
    // A day starts with the offset valid at its own midnight. 29 March still starts in winter
    // time, at 23:00 UTC, and the next day at 22:00, so that day lasts 23 hours; 25 October lasts
    // 25 by the same reckoning.
    const Slucaj slucajevi[] = {
        {QDate(2026, 10, 1), "2026-09-30 22:00:00"}, {QDate(2026, 1, 15), "2026-01-14 23:00:00"},
        {QDate(2026, 3, 29), "2026-03-28 23:00:00"}, {QDate(2026, 3, 30), "2026-03-29 22:00:00"},
        {QDate(2026, 10, 25), "2026-10-24 22:00:00"}, {QDate(2026, 10, 26), "2026-10-25 23:00:00"},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(pocetak_lokalnog_dana_u_utc(s.dan), QString::fromLatin1(s.ocekivano)) << s.ocekivano;
}
