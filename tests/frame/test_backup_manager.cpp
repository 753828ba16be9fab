/*
 * Checks automatic backups, their rotation and the database export against real files. A test
 * writes a small SQLite database or junk bytes, calls the core function, and compares the folder
 * listing, the file contents and often the log with what should be left. Tests that use the live
 * database share a fixture with a private data folder and logging, while those for rotation and
 * the plain copy work on temporary folders of their own.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "brivo/core/backup_manager.h"
#include "brivo/core/db_manager.h"
#include "brivo/core/logger.h"
#include "ispis.h"
#include "support/test_podrska.h"

using namespace brivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// A real SQLite file with `redova` rows in one table.
void napravi_bazu(const QString& put, int redova)
{
    // The ASSERT macros return without a value, so a helper that uses them must be void. The table
    // is created only if it is missing, so a second call on the same file would add rows.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(put.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS artikl(id INTEGER PRIMARY KEY, naziv TEXT)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    for (int i = 0; i < redova; ++i)
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO artikl(naziv) VALUES('Kruh čćžšđ')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

int broj_redova(const QString& put)
{
    sqlite3* db = nullptr;
    // Read-only mode keeps the count from creating an empty database where the file is missing.
    // SQLite may hand out a handle even when opening fails, so it is closed on that path too.
    if (sqlite3_open_v2(put.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* s = nullptr;
    // Stays -1 when the query fails, which no real count can equal.
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM artikl", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    // The statement must go before the connection, since sqlite3_close refuses to close while one
    // is still open. Finalizing null does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

void napisi(const QString& put, const QByteArray& sadrzaj)
{
    QFile f(put);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(sadrzaj);
}

QStringList datoteke(const QString& mapa)
{
    // Lists folders and special files as well as ordinary ones, so any such leftover breaks an
    // exact comparison. Sorting by name also sorts copies with the same prefix by the time in
    // their names.
    return QDir(mapa).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// Gives each test its own data folder with logging switched on. The home is a member, so it is in
// place before SetUp asks for the database path, and it is destroyed only after TearDown has shut
// the log.
class Kopije : public testing::Test {
protected:
    void SetUp() override
    {
        baza = core::get_db_path();
        backups = dom.podatkovna_mapa() + u"/backups"_s;
        ASSERT_NE(core::postavi_logiranje(), nullptr);
    }
    void TearDown() override { core::ugasi_logiranje(); }
    // Reads the file anew on each call, so the result covers what has been logged up to that
    // moment.
    QString dnevnik() const { return QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + u"/logs/brivo.log"_s)); }

    test::PrivremeniDom dom;
    QString baza;
    QString backups;
};

}  // namespace

TEST_F(Kopije, FirstStartWithoutDatabaseMakesNothing)
{
    // With nothing to copy, the call returns no path, does not even create the backup folder and
    // logs nothing about copies.
    EXPECT_FALSE(core::napravi_automatsku_sigurnosnu_kopiju());
    EXPECT_FALSE(QFileInfo::exists(backups));
    EXPECT_FALSE(dnevnik().contains(u"kopij"_s));
}

TEST_F(Kopije, SoundDatabaseGetsAVerifiedCopy)
{
    napravi_bazu(baza, 25);
    // The name holds whole seconds only. A copy made at 12:00:00.9 is stamped 12:00:00, which
    // would lie before a start taken at 12:00:00.4, so the lower bound is moved back one second.
    const QDateTime prije = QDateTime::currentDateTime().addSecs(-1);
    const auto kopija = core::napravi_automatsku_sigurnosnu_kopiju();
    ASSERT_TRUE(kopija);
    const QString ime = QFileInfo(*kopija).fileName();
    EXPECT_EQ(QFileInfo(*kopija).absolutePath(), backups);
    ASSERT_TRUE(ime.startsWith(u"brivo_backup_"_s) && ime.endsWith(u".db"_s));
    // The prefix is 13 characters long and the stamp 15: eight digits, an underscore and six
    // digits.
    const QDateTime oznaka = QDateTime::fromString(ime.mid(13, 15), u"yyyyMMdd_HHmmss"_s);
    EXPECT_TRUE(oznaka.isValid() && oznaka >= prije && oznaka <= QDateTime::currentDateTime()) << ime.toStdString();
    EXPECT_EQ(broj_redova(*kopija), 25);
    EXPECT_TRUE(core::je_baza_ispravna(*kopija));
    EXPECT_EQ(datoteke(backups), QStringList{ime});  // no .tmp left behind
}

TEST_F(Kopije, DamagedDatabaseIsCopiedRawAndGoodCopiesStayUntouched)
{
    ASSERT_TRUE(QDir().mkpath(backups));
    napravi_bazu(backups + u"/brivo_backup_20260101_080000.db"_s, 3);
    const QByteArray dobra = test::procitaj(backups + u"/brivo_backup_20260101_080000.db"_s);
    // Three damaged copies of earlier starts: with this one only the three newest remain.
    for (const char* ime : {"brivo_ostecena_20260101_080000.db", "brivo_ostecena_20260102_080000.db",
                            "brivo_ostecena_20260103_080000.db"})
        napisi(backups + u'/' + QLatin1String(ime), "stara");
    // A fixed pattern that begins 7, 138, 18 and so lacks the SQLite file header. Being
    // repeatable, it can be compared byte for byte with the copy later.
    QByteArray smece(8192, '\0');
    for (int i = 0; i < smece.size(); ++i)
        smece[i] = static_cast<char>((i * 131 + 7) % 251);
    napisi(baza, smece);
    ASSERT_EQ(::chmod(baza.toUtf8().constData(), 0640), 0);
    // An old time and an unusual mode that a newly written file would hardly get by itself, so
    // finding both on the copy shows they were carried over. The time is set last because writing
    // would change it.
    const QDateTime mtime = QDateTime::fromSecsSinceEpoch(1700000000);
    {
        QFile f(baza);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
    }

    // No path is returned although a raw copy is made: the result stands for a verified copy only.
    EXPECT_FALSE(core::napravi_automatsku_sigurnosnu_kopiju());

    const QStringList ostaju = datoteke(backups);
    // One good copy and three damaged ones. The oldest damaged copy made way for the new one,
    // which sorts last because its stamp is the latest.
    ASSERT_EQ(ostaju.size(), 4) << ostaju.join(u' ').toStdString();
    EXPECT_EQ(ostaju[0], u"brivo_backup_20260101_080000.db"_s);
    EXPECT_EQ(ostaju[1], u"brivo_ostecena_20260102_080000.db"_s);
    EXPECT_EQ(ostaju[2], u"brivo_ostecena_20260103_080000.db"_s);
    const QString nova = backups + u'/' + ostaju[3];
    EXPECT_TRUE(ostaju[3].startsWith(u"brivo_ostecena_2"_s));
    EXPECT_EQ(test::procitaj(nova), smece);
    EXPECT_EQ(QFileInfo(nova).lastModified(), mtime);
    EXPECT_EQ(QFileInfo(nova).permissions(), QFileInfo(baza).permissions());
    EXPECT_EQ(test::procitaj(backups + u"/brivo_backup_20260101_080000.db"_s), dobra);
    EXPECT_TRUE(dnevnik().contains(u"[WARNING] Baza ne prolazi provjeru ispravnosti (quick_check) - kopija spremljena kao "_s +
                                   ostaju[3] + u", dobre kopije nisu dirane.\n"_s))
        << dnevnik().toStdString();
}

TEST_F(Kopije, OldCopyThatCannotBeDeletedStopsTheRotationButKeepsTheNewCopy)
{
    napravi_bazu(baza, 1);
    // A folder that is not empty bears the name of the oldest copy, so deleting it as a file fails
    // whatever the user's permissions.
    ASSERT_TRUE(QDir().mkpath(backups + u"/brivo_backup_20200101_000000.db/zauzeto"_s));
    // Adds copies for 2 to 25 January, which makes 25 entries with the folder and 26 with the new
    // copy.
    for (int d = 1; d <= 24; ++d)
        napisi(backups + u"/brivo_backup_202001%1_000000.db"_s.arg(d + 1, 2, 10, QLatin1Char('0')), "x");
    // The failed rotation turns the whole call into a failure, yet the new copy was finished
    // before it and must stay, as the checks on the last name show.
    EXPECT_FALSE(core::napravi_automatsku_sigurnosnu_kopiju());
    const QStringList ostaju = datoteke(backups);
    EXPECT_EQ(ostaju.size(), 26);  // nothing after the stuck one was deleted
    EXPECT_FALSE(ostaju.last().startsWith(u"brivo_backup_2020"_s));
    EXPECT_TRUE(core::je_baza_ispravna(backups + u'/' + ostaju.last()));
    const QString d = dnevnik();
    EXPECT_TRUE(d.contains(u"[WARNING] Automatska sigurnosna kopija baze nije uspjela.\n"_s)) << d.toStdString();
}

// Seeded folders of empty files, named as copies are named.
TEST(Rotacija, KeepsTheTenNewestAndTheNewestOfEachOfFourteenDays)
{
    struct Slucaj {
        const char* opis;
        QStringList imena;
        QStringList ostaju;
    };
    std::vector<Slucaj> slucajevi;
    {
        // The newest copy of the day is already among the ten newest, so the day rule adds nothing
        // and the two oldest go.
        Slucaj s{"12 copies of one day", {}, {}};
        for (int i = 0; i < 12; ++i)
            s.imena << u"brivo_backup_20260310_%1.db"_s.arg(100000 + i * 100);
        s.ostaju = s.imena.mid(2);
        slucajevi.push_back(s);
    }
    {
        // The ten newest are the 11th to the 20th, and the day rule reaches back to the 7th. The
        // first six names are dropped.
        Slucaj s{"one copy on each of 20 days", {}, {}};
        for (int d = 1; d <= 20; ++d)
            s.imena << u"brivo_backup_202603%1_090000.db"_s.arg(d, 2, 10, QLatin1Char('0'));
        s.ostaju = s.imena.mid(6);
        slucajevi.push_back(s);
    }
    {
        Slucaj s{"three copies a day over 30 days", {}, {}};
        for (int d = 1; d <= 30; ++d)
            for (const char* sat : {"080000", "120000", "180000"})
                s.imena << u"brivo_backup_202604%1_%2.db"_s.arg(d, 2, 10, QLatin1Char('0')).arg(QLatin1String(sat));
        s.ostaju = s.imena.mid(80);  // the 10 newest: 27th 18:00 to 30th 18:00
        // Fourteen days back from the 30th reach to the 17th. The evening copies of the last four
        // days are already among the ten newest, so the rule adds ten more and 20 of the 90 files
        // stay.
        for (int d = 17; d <= 26; ++d)
            s.ostaju << u"brivo_backup_202604%1_180000.db"_s.arg(d, 2, 10, QLatin1Char('0'));
        slucajevi.push_back(s);
    }
    {
        Slucaj s{"a name without a time stamp sorts after every stamped copy", {}, {}};
        for (int i = 0; i < 10; ++i)
            s.imena << u"brivo_backup_20260501_%1.db"_s.arg(100000 + i);
        // Letters sort after digits, so this name counts as the newest. Of the eleven files, the
        // earliest stamped one is deleted.
        s.imena << u"brivo_backup_kopija.db"_s;
        s.ostaju = s.imena.mid(1);  // it takes a place among the 10 newest
        slucajevi.push_back(s);
    }
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        QTemporaryDir t;
        for (const QString& ime : s.imena)
            napisi(t.path() + u'/' + ime, {});
        // Neither temporary files nor damaged copies take part.
        napisi(t.path() + u"/brivo_backup_20200101_000000.db.tmp"_s, {});
        napisi(t.path() + u"/brivo_ostecena_20200101_000000.db"_s, {});
        core::_rotiraj_stare_kopije(t.path());
        QStringList ocekivano = s.ostaju;
        ocekivano << u"brivo_backup_20200101_000000.db.tmp"_s << u"brivo_ostecena_20200101_000000.db"_s;
        // The expected names were collected rule by rule, while the listing comes back sorted by
        // name.
        ocekivano.sort();
        EXPECT_EQ(datoteke(t.path()), ocekivano);
    }
}

TEST(KopijaSqlite, LeftoverTemporaryFileAndPlantedLinkAreNotWrittenThrough)
{
    QTemporaryDir t;
    const QString izvor = t.path() + u"/izvor.db"_s;
    napravi_bazu(izvor, 4);
    const QString cilj = t.path() + u"/cilj.db"_s;
    const QString zrtva = t.path() + u"/zrtva.txt"_s;
    napisi(zrtva, "ne diraj");
    // The first round leaves an ordinary file at the temporary name, the second a symbolic link to
    // another file. Opening that link for writing would overwrite the file it points to.
    for (bool poveznica : {false, true}) {
        SCOPED_TRACE(poveznica ? "link at the temporary name" : "leftover temporary file");
        // Removes the result of the first round, so the second cannot pass on an old copy.
        QFile::remove(cilj);
        if (poveznica)
            ASSERT_TRUE(QFile::link(zrtva, cilj + u".tmp"_s));
        else
            napisi(cilj + u".tmp"_s, "ostatak");
        core::_kopiraj_sqlite(izvor, cilj);
        EXPECT_EQ(broj_redova(cilj), 4);
        // exists() follows links and would report a dangling one as absent, so the link itself is
        // asked about too.
        EXPECT_FALSE(QFileInfo::exists(cilj + u".tmp"_s) || QFileInfo(cilj + u".tmp"_s).isSymLink());
        EXPECT_EQ(test::procitaj(zrtva), QByteArray("ne diraj"));
    }
}

TEST_F(Kopije, ExportCopiesTheOpenDatabaseOverAnExistingFile)
{
    napravi_bazu(baza, 2);
    // The program's own connection stays open, with a write of its own.
    sqlite3* veza = nullptr;
    ASSERT_EQ(sqlite3_open(baza.toUtf8().constData(), &veza), SQLITE_OK);
    // Committed at once, as no transaction is open, so the export must hold three rows: the two
    // from the helper and this one.
    ASSERT_EQ(sqlite3_exec(veza, "INSERT INTO artikl(naziv) VALUES('Mlijeko')", nullptr, nullptr, nullptr), SQLITE_OK);
    QTemporaryDir t;
    const QString cilj = t.path() + u"/brivo_izvoz_2026-12-21.db"_s;
    napisi(cilj, "stari sadržaj");
    core::izvezi_bazu(cilj);
    EXPECT_EQ(broj_redova(cilj), 3);
    EXPECT_EQ(datoteke(t.path()), QStringList{u"brivo_izvoz_2026-12-21.db"_s});
    // Writing again through the same connection shows that the export left no lock on the
    // database.
    ASSERT_EQ(sqlite3_exec(veza, "INSERT INTO artikl(naziv) VALUES('Jaja')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(veza);
    EXPECT_EQ(broj_redova(baza), 4);
}

TEST_F(Kopije, ExportFailuresAreFileSystemErrorsAndLeaveTheTargetAsItWas)
{
    QTemporaryDir t;
    const QString cilj = t.path() + u"/izvoz.db"_s;
    napisi(cilj, "stari sadržaj");
    // A try block instead of EXPECT_THROW, because the message is checked as well. The line after
    // the call is reached only if nothing was thrown.
    try {
        core::izvezi_bazu(cilj);
        ADD_FAILURE() << "no database, yet the export went through";
    } catch (const core::DatotekaNijePronadjena& e) {
        EXPECT_EQ(e.poruka(), u"Baza ne postoji: "_s + baza);
    }
    napisi(baza, QByteArray(4096, 'z'));
    try {
        core::izvezi_bazu(cilj);
        ADD_FAILURE() << "a damaged database was exported";
    } catch (const core::GreskaDatotecnogSustava& e) {
        EXPECT_TRUE(e.poruka().startsWith(u"kopija baze nije uspjela ("_s) && e.poruka().endsWith(u")"_s))
            << e.what();
    }
    // After two failed exports the old file is whole and no temporary file lies beside it, so the
    // target may be replaced only once the copy has succeeded.
    EXPECT_EQ(test::procitaj(cilj), QByteArray("stari sadržaj"));
    EXPECT_EQ(datoteke(t.path()), QStringList{u"izvoz.db"_s});
    try {
        core::izvezi_bazu(t.path() + u"/nema/mape/izvoz.db"_s);
        ADD_FAILURE() << "a target in a missing folder was written";
    } catch (const core::GreskaDatotecnogSustava& e) {
        // The message names the temporary file, since that is what cannot be created in the
        // missing folder.
        EXPECT_TRUE(e.poruka().contains(u"/nema/mape/izvoz.db.tmp"_s)) << e.what();
    }
}

TEST_F(Kopije, ExportRefusesATargetThatIsTheLiveDatabaseOrItsJournal)
{
    napravi_bazu(baza, 5);
    const QByteArray izvorno = test::procitaj(baza);
    QTemporaryDir t;
    ASSERT_TRUE(QFile::link(baza, t.path() + u"/poveznica.db"_s));
    ASSERT_TRUE(QFile::link(dom.podatkovna_mapa(), t.path() + u"/mapa"_s));
    // A hard link is a second name for the same file with no link to resolve, so comparing paths
    // cannot reveal it; the identity of the file has to be compared. QFile::link makes symbolic
    // links here, hence the system call.
    ASSERT_EQ(::link(baza.toUtf8().constData(), (t.path() + u"/tvrda.db"_s).toUtf8().constData()), 0);
    // The same database reached directly, through a linked file, a linked folder, a hard link and
    // a path with a dot in it. The journal and WAL files do not exist at this point, so they must
    // be recognised by name, in one case through the linked folder as well.
    const QString ciljevi[] = {
        baza,
        t.path() + u"/poveznica.db"_s,
        t.path() + u"/mapa/brivo.db"_s,
        t.path() + u"/tvrda.db"_s,
        dom.podatkovna_mapa() + u"/./brivo.db"_s,
        baza + u"-journal"_s,
        baza + u"-wal"_s,
        t.path() + u"/mapa/brivo.db-journal"_s,
    };
    for (const QString& cilj : ciljevi) {
        SCOPED_TRACE(cilj.toStdString());
        try {
            core::izvezi_bazu(cilj);
            ADD_FAILURE() << "the export was written over the live database";
        } catch (const core::GreskaDatotecnogSustava& e) {
            EXPECT_EQ(e.poruka(), u"odabrana datoteka je baza podataka koju Brivo upravo koristi (%1); odaberite drugo "
                                  "mjesto za izvoz"_s.arg(cilj));
        }
        // Checked after every target, so a refusal that comes only after something was written is
        // caught at the path that caused it.
        EXPECT_EQ(test::procitaj(baza), izvorno);
        EXPECT_FALSE(QFileInfo::exists(baza + u"-journal"_s));
        EXPECT_FALSE(QFileInfo::exists(baza + u"-wal"_s));
    }
}

TEST(UputeMigracije, EightLinesWithTheWindowsDataFolder)
{
    const QStringList r = core::UPUTE_MIGRACIJE.split(u'\n');
    // The blank second line counts, because split keeps empty parts. Asserting the size first
    // protects the reads by index below.
    ASSERT_EQ(r.size(), 8);
    EXPECT_EQ(r[0], u"Prijenos Briva na novo računalo:"_s);
    EXPECT_EQ(r[1], QString());
    EXPECT_EQ(r[2], u"1. Na ovom računalu kliknite \"Izvezi bazu\" i spremite datoteku (npr. na USB stick ili u cloud mapu)."_s);
    EXPECT_EQ(r[5], u"4. Izvezenu datoteku baze preimenujte u \"brivo.db\" i kopirajte je u:"_s);
    EXPECT_EQ(r[6], u"   %LOCALAPPDATA%\\Dravonest\\Brivo\\ (zamijenite postojeću datoteku)."_s);
    EXPECT_TRUE(r[7].startsWith(u"5. Ponovno pokrenite Brivo — "_s));
}
