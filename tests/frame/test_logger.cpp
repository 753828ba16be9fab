#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "brivo/core/logger.h"
#include "ispis.h"
#include "support/test_podrska.h"

using namespace brivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every record starts with the 19-character time, " [LEVEL] " and the message.
constexpr qsizetype UVOD_INFO = 19 + 8;  // "YYYY-MM-DD HH:MM:SS [INFO] "

// As a member, dom exists before SetUp() runs and outlives TearDown(), so logging is opened and
// closed while the temporary home is in place.
class Dnevnik : public testing::Test {
protected:
    void SetUp() override
    {
        logger = core::postavi_logiranje();
        ASSERT_NE(logger, nullptr);
    }
    void TearDown() override { core::ugasi_logiranje(); }

    QString put(const QString& ime = u"brivo.log"_s) const { return dom.podatkovna_mapa() + u"/logs/"_s + ime; }
    // The file ends in a line break, so split() leaves an empty last element; dropping it makes
    // size() the number of lines. An empty text gives an empty list.
    QStringList redovi(const QString& ime = u"brivo.log"_s) const
    {
        QStringList r = QString::fromUtf8(test::procitaj(put(ime))).split(u'\n');
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }
    qint64 velicina() const { return QFileInfo(put()).size(); }

    test::PrivremeniDom dom;
    core::Logger* logger = nullptr;
};

const QRegularExpression VRIJEME(uR"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )"_s);

}  // namespace

TEST_F(Dnevnik, FirstRecordOfARunAndTheLineFormat)
{
    logger->warning(u"Upozorenje %s i %s"_s, u"prvo"_s, 42);
    core::dohvati_logger(u"brivo.baza"_s).error(u"Greška u bazi"_s);
    core::dohvati_logger(u"brivo.backup"_s).critical(u"Kritično"_s);
    const QStringList r = redovi();
    ASSERT_EQ(r.size(), 4) << r.join(u'\n').toStdString();
    for (const QString& red : r)
        EXPECT_TRUE(VRIJEME.match(red).hasMatch()) << red.toStdString();
    EXPECT_EQ(r[0].mid(20), u"[INFO] === Brivo pokrenuta ==="_s);
    EXPECT_EQ(r[1].mid(20), u"[WARNING] Upozorenje prvo i 42"_s);
    EXPECT_EQ(r[2].mid(20), u"[ERROR] Greška u bazi"_s);
    EXPECT_EQ(r[3].mid(20), u"[CRITICAL] Kritično"_s);
}

TEST_F(Dnevnik, AValueIsNeverReadAsAFormat)
{
    // The first value holds %s itself: if inserted text were scanned again, "kraj" would land
    // inside the path.
    logger->info(u"Put: %s, zatim %s"_s, u"/tmp/%s%n%d"_s, u"kraj"_s);
    logger->info(u"Bez vrijednosti %s"_s);
    const QStringList r = redovi();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1].mid(20), u"[INFO] Put: /tmp/%s%n%d, zatim kraj"_s);
    EXPECT_EQ(r[2].mid(20), u"[INFO] Bez vrijednosti %s"_s);
}

TEST_F(Dnevnik, RecordsBelowInfoAndOfForeignLoggersAreDropped)
{
    logger->debug(u"debug brivo"_s);
    core::dohvati_logger(u"brivo.baza"_s).debug(u"debug dijete"_s);
    // This name shares its first letters with "brivo", but without a dot after them it is no
    // child, so its record must stay out and leave the opening line alone in the file.
    core::dohvati_logger(u"brivonije"_s).info(u"tuđi logger"_s);
    EXPECT_EQ(redovi().size(), 1);
}

TEST(DnevnikBezPostavljanja, ChildTakenBeforeSetUpWritesAfterIt)
{
    test::PrivremeniDom dom;
    // One reference is kept through set-up and shutdown, so the logger has to go by the state at
    // each record, not by the state when it was taken.
    core::Logger& dijete = core::dohvati_logger(u"brivo.ui.novosti"_s);
    dijete.info(u"prije postavljanja"_s);
    ASSERT_NE(core::postavi_logiranje(), nullptr);
    dijete.info(u"poslije postavljanja"_s);
    core::ugasi_logiranje();
    dijete.info(u"poslije gašenja"_s);
    const QString sadrzaj = QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + u"/logs/brivo.log"_s));
    EXPECT_FALSE(sadrzaj.contains(u"prije postavljanja"_s));
    EXPECT_TRUE(sadrzaj.contains(u"[INFO] poslije postavljanja\n"_s));
    EXPECT_FALSE(sadrzaj.contains(u"poslije gašenja"_s));
}

TEST(DnevnikBezPostavljanja, LogsFolderThatCannotBeMadeGivesNoLogger)
{
    test::PrivremeniDom dom;
    ASSERT_TRUE(QDir().mkpath(dom.podatkovna_mapa()));
    // A plain file now occupies the folder's name, so the folder cannot be made whatever rights
    // the test runs with.
    QFile zauzeto(dom.podatkovna_mapa() + u"/logs"_s);
    ASSERT_TRUE(zauzeto.open(QIODevice::WriteOnly));
    zauzeto.close();
    EXPECT_EQ(core::postavi_logiranje(), nullptr);
    core::dohvati_logger(u"brivo.baza"_s).info(u"nikamo"_s);
}

TEST(DnevnikBezPostavljanja, DataFolderThatCannotBeMadeGivesNoLogger)
{
    test::PrivremeniDom dom;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dom.podatkovna_mapa()).absolutePath()));
    QFile zauzeto(dom.podatkovna_mapa());
    ASSERT_TRUE(zauzeto.open(QIODevice::WriteOnly));
    zauzeto.close();
    EXPECT_EQ(core::postavi_logiranje(), nullptr);
}

// The bound counts characters of the record with its line break, added to the
// bytes already in the file; "č" is one character and two bytes.
TEST_F(Dnevnik, RotatesExactlyWhenTheBoundIsReached)
{
    struct Slucaj {
        const char* opis;
        qint64 ukupno;  // file size + record characters + line break
        QChar znak;
        bool rotira;
    };
    const Slucaj slucajevi[] = {
        {"one short of the bound", 999999, u'a', false},
        {"exactly the bound", 1000000, u'a', true},
        {"one short, counted in characters", 999999, u'č', false},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // The log is closed before its files are removed, so set-up starts a new brivo.log. The
        // pointer from SetUp() stays in use, which means the same logger object has to serve after
        // a new set-up.
        core::ugasi_logiranje();
        for (const QString& ime : {u"brivo.log"_s, u"brivo.log.1"_s})
            QFile::remove(put(ime));
        ASSERT_NE(core::postavi_logiranje(), nullptr);
        logger->info(QString(900000, u'x'));
        const qint64 prije = velicina();
        // The opening line takes 27 + 23 + 1 = 51 bytes and the long record 27 + 900000 + 1, so
        // prije is 900079. For a total of 999999 the message gets 999999 - 900079 - 1 - 27 = 99892
        // characters; one more reaches the bound. With "č" the file grows to 1099891 bytes and
        // still must not rotate.
        const qsizetype duljina = s.ukupno - prije - 1 - UVOD_INFO;
        logger->info(QString(duljina, s.znak));
        EXPECT_EQ(QFile::exists(put(u"brivo.log.1"_s)), s.rotira);
        const QStringList r = redovi();
        if (s.rotira) {
            ASSERT_EQ(r.size(), 1);
            // Rotation comes before the write: the older file keeps its former size and the new
            // record starts brivo.log.
            EXPECT_EQ(QFileInfo(put(u"brivo.log.1"_s)).size(), prije);
        } else {
            ASSERT_EQ(r.size(), 3);
        }
        EXPECT_EQ(r.last().size(), UVOD_INFO + duljina);
    }
}

TEST_F(Dnevnik, KeepsThreeOlderFilesAndNeverSplitsARecord)
{
    // A record longer than the bound goes whole into an empty file.
    core::ugasi_logiranje();
    QFile::remove(put());
    ASSERT_NE(core::postavi_logiranje(), nullptr);
    // A record with its line break takes 27 + 8 + 999000 + 1 = 999036 characters. The first still
    // fits after the 51-byte opening line (999087), the other four each rotate, and at the fourth
    // rotation the file with record 1 drops out.
    for (int i = 1; i <= 5; ++i)
        logger->info(u"zapis %s "_s + QString(999000, u'y'), i);
    const QStringList postoje = QDir(dom.podatkovna_mapa() + u"/logs"_s).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(postoje, (QStringList{u"brivo.log"_s, u"brivo.log.1"_s, u"brivo.log.2"_s, u"brivo.log.3"_s}));
    // Each file holds one whole record, newest in brivo.log; the first run's opening line is gone.
    for (const auto& [ime, broj] : {std::pair{u"brivo.log"_s, 5}, {u"brivo.log.1"_s, 4}, {u"brivo.log.2"_s, 3},
                                    {u"brivo.log.3"_s, 2}}) {
        const QStringList r = redovi(ime);
        ASSERT_EQ(r.size(), 1) << ime.toStdString();
        EXPECT_TRUE(r[0].mid(20).startsWith(u"[INFO] zapis %1 "_s.arg(broj))) << ime.toStdString();
    }
}

TEST_F(Dnevnik, AnAttachedErrorFollowsTheMessageLineWithItsCauses)
{
    try {
        try {
            throw std::runtime_error("disk je pun");
        } catch (...) {
            std::throw_with_nested(std::logic_error("spremanje nije uspjelo"));
        }
    } catch (...) {
        core::dohvati_logger(u"brivo.baza"_s).error_s_greskom(std::current_exception(), u"Spremanje: %s"_s, u"x"_s);
    }
    const QStringList r = redovi();
    ASSERT_EQ(r.size(), 4) << r.join(u'\n').toStdString();
    EXPECT_EQ(r[1].mid(20), u"[ERROR] Spremanje: x"_s);
    // std::throw_with_nested throws a type derived from both logic_error and
    // std::nested_exception, so its name is searched for and not compared whole.
    EXPECT_TRUE(r[2].contains(u"logic_error"_s) && r[2].endsWith(u": spremanje nije uspjelo"_s)) << r[2].toStdString();
    EXPECT_TRUE(r[3].startsWith(u"  Uzrok: std::runtime_error: disk je pun"_s)) << r[3].toStdString();
}

namespace {
[[gnu::noinline]] void baci()
{
    throw std::runtime_error("nitko me ne hvata");
}
// An error leaving a noexcept function ends in std::terminate with the error current.
void ne_smije_baciti() noexcept
{
    baci();
}
// A terminate handler must not return, hence the abort; the text on stderr is what EXPECT_DEATH
// looks for.
void prethodni_rukovatelj()
{
    std::fputs("PRETHODNI RUKOVATELJ POZVAN\n", stderr);
    std::abort();
}
}  // namespace

TEST(DnevnikDeathTest, UncaughtErrorIsLoggedThenThePreviousHandlerRuns)
{
    // Forked without exec, so the child writes into this test's home.
    GTEST_FLAG_SET(death_test_style, "fast");
    test::PrivremeniDom dom;
    // The handler is installed before logging is set up, because set-up has to find it as the
    // previous one in order to call it later.
    EXPECT_DEATH(
        {
            std::set_terminate(prethodni_rukovatelj);
            core::postavi_logiranje();
            ne_smije_baciti();
        },
        "PRETHODNI RUKOVATELJ POZVAN");
    const QStringList r = QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + u"/logs/brivo.log"_s)).split(u'\n');
    ASSERT_GE(r.size(), 3) << r.join(u'\n').toStdString();
    EXPECT_EQ(r[1].mid(20), u"[CRITICAL] NEUHVAĆENA IZNIMKA — aplikacija se ruši"_s);
    EXPECT_EQ(r[2], u"std::runtime_error: nitko me ne hvata"_s);
}

TEST(DnevnikDeathTest, FatalQtMessageIsLoggedBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    test::PrivremeniDom dom;
    // The child ends inside qFatal(), so the parent finds just what had reached the file by then;
    // the same text must also appear on stderr.
    EXPECT_DEATH(
        {
            core::postavi_logiranje();
            qFatal("pokvareno stanje");
        },
        "pokvareno stanje");
    const QString sadrzaj = QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + u"/logs/brivo.log"_s));
    EXPECT_TRUE(sadrzaj.contains(u"[CRITICAL] Kobna greška Qt-a — aplikacija se ruši: pokvareno stanje\n"_s))
        << sadrzaj.toStdString();
}
