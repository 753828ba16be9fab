// Opening the database, the two transaction patterns, the schema script, the
// column additions and the numbered migrations, on new and on old files.
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "baza_podrska.h"
#include "brivo/core/logger.h"
#include "brivo/core/paths.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;
using core::DatabaseManager;
using test::BazaTest;
using test::SirovaVeza;
using test::TestBaza;

namespace {

QByteArray shema()
{
    return test::procitaj(core::schema_putanja());
}

// Column names of every table, to compare a new and an upgraded database.
QMap<QString, QStringList> stupci(const QString& put)
{
    // The columns are sorted by name because ALTER TABLE appends a new column at the end, so an
    // upgraded table may hold the same columns in another order than a new one. A table that is
    // missing from one file gives a list with one empty string there, and the comparison of the
    // two maps fails.
    SirovaVeza v(put);
    QMap<QString, QStringList> m;
    for (const char* t : {"artikli", "prodajno_mjesto", "artikl_poslovnica", "povijest_cijena", "konfiguracija",
                          "poslovni_subjekt", "postavke_sinkronizacije", "evidencija_datoteka", "evidencija_slanja"}) {
        const QString ime = QString::fromLatin1(t);
        const QString popis =
            v.vrijednost(u"SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('%1') ORDER BY name)"_s
                             .arg(ime))
                .toString();
        m.insert(ime, popis.split(u','));
    }
    return m;
}

}  // namespace

TEST(BazaOtvaranje, DefaultFileForNoPathAndEmptyPath)
{
    test::PrivremeniDom dom;
    const QString zadana = core::get_db_path();
    {
        // The first manager is closed by the end of this scope before the second opens. The key it
        // writes is read back through the manager given an empty path, which proves that both work
        // on the same file and do not just report the same path.
        DatabaseManager a;
        EXPECT_EQ(a.db_path(), zadana);
        a.postavi_konfiguraciju(u"oznaka"_s, u"1"_s);
    }
    DatabaseManager b(u""_s);
    EXPECT_EQ(b.db_path(), zadana);
    EXPECT_EQ(b.dohvati_konfiguraciju(u"oznaka"_s), u"1"_s);
}

TEST(BazaOtvaranje, GivenPathIsUsedAsItIsAndItsFolderIsNotCreated)
{
    test::PrivremeniDom dom;
    const QString mapa = dom.put() + u"/nema/ove/mape"_s;
    EXPECT_THROW(DatabaseManager(mapa + u"/brivo.db"_s), core::GreskaBaze);
    EXPECT_FALSE(QFileInfo::exists(mapa));
}

TEST(BazaOtvaranje, FileThatIsNoDatabaseFailsAndStaysAsItWas)
{
    test::PrivremeniDom dom;
    const QString put = dom.put() + u"/brivo.db"_s;
    QFile f(put);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes lack the SQLite header. SQLite opens a file lazily and notices this at the first
    // real read, so the error comes from the work done after opening. The file is closed first so
    // that Qt's write buffer has reached it.
    f.write(QByteArray(4096, 'x'));
    f.close();
    // The braces matter: DatabaseManager(put) as a statement would declare a new variable named
    // put instead of opening the file.
    EXPECT_THROW(DatabaseManager{put}, core::GreskaBaze);
    EXPECT_EQ(test::procitaj(put), QByteArray(4096, 'x'));
}

TEST_F(BazaTest, CloseTwiceIsHarmlessAndLaterCallsFailWithoutReopening)
{
    baza->close();
    EXPECT_NO_THROW(baza->close());
    EXPECT_EQ(baza->conn(), nullptr);
    EXPECT_THROW(baza->dohvati_konfiguraciju(u"rok_primjene"_s), core::GreskaBaze);
    EXPECT_THROW(baza->postavi_konfiguraciju(u"x"_s, u"y"_s), core::GreskaBaze);
    // Checked again after the two failed calls, since a gateway that reconnected on demand would
    // have a handle here.
    EXPECT_EQ(baza->conn(), nullptr);
}

TEST_F(BazaTest, CursorCommitsAllOrNothingAndPassesTheBlocksOwnError)
{
    // Counts are compared with this starting value because a new file already holds seeded keys.
    const qint64 prije = broj(u"konfiguracija"_s);
    // Written out by hand because the message is checked as well as the type. Both inserts succeed
    // before the throw, so there is something to roll back, and an error wrapped in another type
    // would escape the catch and fail the test.
    try {
        baza->_cursor([](core::Kursor& cur) {
            cur.izvrsi(u"INSERT INTO konfiguracija VALUES ('a', '1')"_s);
            cur.izvrsi(u"INSERT INTO konfiguracija VALUES ('b', '2')"_s);
            throw core::NeispravnaVrijednost(u"Blok je pao."_s);
        });
        FAIL() << "the block's error must reach the caller";
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Blok je pao."_s);
    }
    EXPECT_EQ(broj(u"konfiguracija"_s), prije);

    // A failing statement inside the block rolls back the earlier one too.
    EXPECT_THROW(baza->_cursor([](core::Kursor& cur) {
        cur.izvrsi(u"INSERT INTO konfiguracija VALUES ('a', '1')"_s);
        // The key 'a' is repeated, so the second insert fails after the first one has succeeded.
        // The count must still equal the starting value, not one more.
        cur.izvrsi(u"INSERT INTO konfiguracija VALUES ('a', '2')"_s);
    }),
                 core::GreskaBaze);
    EXPECT_EQ(broj(u"konfiguracija"_s), prije);

    // A block that runs no statement must also end its transaction normally.
    EXPECT_NO_THROW(baza->_cursor([](core::Kursor&) {}));
    baza->_cursor([](core::Kursor& cur) {
        cur.izvrsi(u"INSERT INTO konfiguracija VALUES ('a', '1')"_s);
        cur.izvrsi(u"INSERT INTO konfiguracija VALUES ('b', '2')"_s);
    });
    EXPECT_EQ(broj(u"konfiguracija"_s), prije + 2);

    // No transaction is left open between calls.
    EXPECT_NO_THROW(baza->_odmah([](core::Kursor&) {}));
}

TEST_F(BazaTest, CounterFailsUnchangedWhileAnotherConnectionHoldsTheWriteLock)
{
    const qint64 pm = novo_mjesto();
    sqlite3_busy_timeout(baza->conn(), 50);  // keeps the test short; the gateway itself waits 5 s
    SirovaVeza druga(put);
    // BEGIN IMMEDIATE takes the write lock at once, without writing a row, and holds it until the
    // ROLLBACK below. The gateway's call falls between the two and gives up after the shortened
    // wait.
    druga.izvrsi(u"BEGIN IMMEDIATE"_s);
    EXPECT_THROW(baza->povecaj_i_dohvati_broj_pohrane(pm), core::GreskaBaze);
    druga.izvrsi(u"ROLLBACK"_s);
    // The failed call used up no number: the stored counter is still 0 and the next successful
    // call returns 1, not 2.
    EXPECT_EQ(baza->dohvati_prodajno_mjesto(pm)->value(u"broj_pohrane"_s).toLongLong(), 0);
    EXPECT_EQ(baza->povecaj_i_dohvati_broj_pohrane(pm), 1);
}

TEST_F(BazaTest, NewFileHasTheNewestSchemaAndOnlyTheSeededKeys)
{
    EXPECT_EQ(baza->verzija_sheme(), core::SHEMA_VERZIJA);
    // The literal next to the constant makes this test fail when the schema version is raised, so
    // that the expectations here and in the migration tests are looked at again.
    EXPECT_EQ(baza->verzija_sheme(), 2);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"rok_primjene"_s), u"2026-11-17"_s);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"rok_azuriranja_sat"_s), u"11:00"_s);
    // An empty string and nullopt differ: this key is seeded with an empty value, while the next
    // one has no row until something writes it.
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"uvjeti_prihvaceni_datum"_s), u""_s);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"novosti_procitane_verzija"_s), std::nullopt);
    for (const char* t : {"artikli", "prodajno_mjesto", "artikl_poslovnica", "povijest_cijena", "poslovni_subjekt",
                          "postavke_sinkronizacije", "evidencija_datoteka", "evidencija_slanja"})
        EXPECT_EQ(broj(QString::fromLatin1(t)), 0) << t;
}

TEST_F(BazaTest, ReopeningChangesNoRowAndNoStoredValue)
{
    const qint64 pm = novo_mjesto();
    baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s, {{u"jedinica_mjere"_s, u"kom"_s}});
    // The stored hour differs from the seeded 11:00, so seeding that overwrote existing keys on
    // the second opening would show up here.
    baza->postavi_konfiguraciju(u"rok_azuriranja_sat"_s, u"09:30"_s);
    baza->postavi_konfiguraciju(u"uvjeti_prihvaceni_datum"_s, u"2026-01-01T10:00:00"_s);
    baza->povecaj_i_dohvati_broj_pohrane(pm);
    // Taken after the last write, as the byte comparison at the end covers just what the second
    // opening does.
    const QByteArray prije = test::procitaj(put);
    // The new manager is built before the assignment destroys the old one, so for a moment two
    // connections are open on the file. The start-up work must cope with that.
    baza = std::make_unique<TestBaza>(put);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"rok_azuriranja_sat"_s), u"09:30"_s);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"uvjeti_prihvaceni_datum"_s), u"2026-01-01T10:00:00"_s);
    EXPECT_EQ(broj(u"artikli"_s), 1);
    EXPECT_EQ(baza->dohvati_prodajno_mjesto(pm)->value(u"broj_pohrane"_s).toLongLong(), 1);
    // The connection is closed before the file is read, so that whatever it does on closing is
    // part of the comparison too.
    baza.reset();
    EXPECT_EQ(test::procitaj(put), prije);
}

TEST(BazaMigracije, FirstReleaseDatabaseGainsColumnsTriggersAndCorrectedDefaults)
{
    test::PrivremeniDom dom;
    const QString staro = dom.put() + u"/staro.db"_s;
    const QString novo = dom.put() + u"/novo.db"_s;
    test::napravi_bazu_prvog_izdanja(staro);
    // The reference file is made by the same start-up code, so the column comparison needs no list
    // of expected columns and follows the schema when it grows.
    DatabaseManager(novo).close();

    DatabaseManager baza(staro);
    EXPECT_EQ(baza.verzija_sheme(), 2);
    // Covers the tables that the script creates anew as well as the columns added to those that
    // were already there.
    EXPECT_EQ(stupci(staro), stupci(novo));
    EXPECT_EQ(baza.dohvati_konfiguraciju(u"rok_azuriranja_sat"_s), u"11:00"_s);
    EXPECT_EQ(baza.dohvati_konfiguraciju(u"rok_primjene"_s), u"2026-11-17"_s);
    EXPECT_TRUE(baza.je_uvjeti_prihvaceni());

    // Existing rows take the added columns' defaults.
    SirovaVeza v(staro);
    // An invalid value stands for SQL NULL: the two columns checked this way have no default,
    // while the certificate switch starts at 0.
    EXPECT_FALSE(v.vrijednost(u"SELECT vrijedi_od FROM povijest_cijena"_s).isValid());
    EXPECT_EQ(v.vrijednost(u"SELECT ne_provjeravaj_certifikat FROM postavke_sinkronizacije"_s).toLongLong(), 0);
    EXPECT_FALSE(v.vrijednost(u"SELECT zadnji_izvoz FROM prodajno_mjesto"_s).isValid());
    const QVariantMap artikl = *baza.dohvati_artikl(1);
    EXPECT_TRUE(artikl.contains(u"neto_kolicina"_s));
    // QVariantMap keeps its keys sorted, so the expected names are in alphabetical order and not
    // in the order of the table's columns.
    EXPECT_EQ(baza.dohvati_podatke_o_obrtu()->keys(),
              QStringList({u"adresa_obrta"_s, u"email"_s, u"id"_s, u"maticni_broj"_s, u"mjesto_obrta"_s, u"naziv_subjekta"_s,
                           u"oib"_s, u"vrsta_subjekta"_s}));

    // The renewed guards let an unpriced article and point of sale go, and keep the priced ones.
    EXPECT_THROW(v.izvrsi(u"DELETE FROM artikli WHERE id = 1"_s), std::runtime_error);
    EXPECT_NO_THROW(v.izvrsi(u"DELETE FROM artikli WHERE id = 2"_s));
    EXPECT_THROW(baza.obrisi_prodajno_mjesto(1), core::BrisanjeNijeDopusteno);
    // The point of sale is new and so has no price history, unlike number 1, whose deletion was
    // refused just above.
    const qint64 prazno = baza.dodaj_prodajno_mjesto(u"kiosk"_s, u"Trg 2"_s, u"K"_s);
    EXPECT_NO_THROW(baza.obrisi_prodajno_mjesto(prazno));
}

// One starting state of the file and what must be true after opening it. The version is written as
// user_version, and ima_artikle says whether the artikli table exists before the schema script
// runs.
struct SlucajVerzije {
    int verzija;
    bool ima_artikle;
    const char* sat_nakon;     // the stored "08:00" after opening
    // Read just for the cases that have the artikli table, since the others hold no article to
    // delete.
    bool brisanje_bez_cijena;  // an unpriced article can be deleted afterwards
};

// It does not build on BazaTest, whose database is already open when the test body starts; here
// the file must be prepared before the first opening.
class BazaVerzije : public ::testing::TestWithParam<SlucajVerzije> {};

// The state before the script decides between a new database and migrations.
TEST_P(BazaVerzije, StoredVersionAndTablesDecideWhatRuns)
{
    const SlucajVerzije s = GetParam();
    test::PrivremeniDom dom;
    const QString put = dom.put() + u"/brivo.db"_s;
    {
        // The scope closes the raw connection before the manager opens the file, so no lock or
        // open transaction is left over.
        SirovaVeza v(put);
        if (s.ima_artikle) {
            // The trigger refuses each delete, priced or not. The schema script creates its
            // triggers with IF NOT EXISTS and therefore leaves this one in place, so the article
            // can be deleted afterwards just when migration 1 has replaced it.
            v.izvrsi(u"CREATE TABLE artikli (id INTEGER PRIMARY KEY, vrsta TEXT NOT NULL, naziv TEXT NOT NULL, "
                     "sifra TEXT, marka TEXT, barkod TEXT, jedinica_mjere TEXT, aktivan INTEGER NOT NULL DEFAULT 1);"
                     "CREATE TRIGGER trg_artikli_no_delete BEFORE DELETE ON artikli "
                     "BEGIN SELECT RAISE(ABORT, 'ne'); END;"
                     "CREATE TABLE konfiguracija (kljuc TEXT PRIMARY KEY, vrijednost TEXT);"
                     "INSERT INTO artikli (vrsta, naziv) VALUES ('proizvod', 'A');"_s);
        } else {
            // Without artikli the file counts as new, whatever its version number says. The
            // konfiguracija table is still needed to plant the hour that a migration would change.
            v.izvrsi(u"CREATE TABLE konfiguracija (kljuc TEXT PRIMARY KEY, vrijednost TEXT);"_s);
        }
        v.izvrsi(u"INSERT INTO konfiguracija VALUES ('rok_azuriranja_sat', '08:00');"
                 "PRAGMA user_version = %1;"_s.arg(s.verzija));
    }
    TestBaza baza(put);
    EXPECT_EQ(baza.verzija_sheme(), 2);
    EXPECT_EQ(baza.dohvati_konfiguraciju(u"rok_azuriranja_sat"_s), QString::fromLatin1(s.sat_nakon));
    if (s.ima_artikle) {
        // Stays true unless the gateway reports a database error. Both outcomes are valid,
        // depending on the case, so the result is noted first and compared afterwards.
        bool obrisan = true;
        try {
            baza.obrisi_artikl(1);
        } catch (const core::GreskaBaze&) {
            obrisan = false;
        }
        EXPECT_EQ(obrisan, s.brisanje_bez_cijena);
    }
}

// Take {1, true}: migration 1 is skipped, so the old trigger stays and the delete fails, while
// migration 2 turns 08:00 into 11:00. With {1, false} no migration runs, the file is stamped 2,
// and 08:00 survives because seeding leaves an existing key alone.
INSTANTIATE_TEST_SUITE_P(Tablica, BazaVerzije,
                         ::testing::Values(SlucajVerzije{0, true, "11:00", true},   // migrations 1 and 2
                                           SlucajVerzije{1, true, "11:00", false},  // migration 2 only
                                           SlucajVerzije{2, true, "08:00", false},  // nothing to migrate
                                           SlucajVerzije{1, false, "08:00", true},  // new: stamped, no migration
                                           SlucajVerzije{2, false, "08:00", true}));

TEST(BazaMigracije, NewerDatabaseIsRefusedAndLeftByteForByte)
{
    test::PrivremeniDom dom;
    const QString put = dom.put() + u"/brivo.db"_s;
    {
        SirovaVeza v(put);
        // The artikli table makes this an existing database, and version 3 is one above the newest
        // known. The table has a single column, so a schema script or column addition that ran
        // before the version check would change the bytes compared below.
        v.izvrsi(u"CREATE TABLE artikli (id INTEGER PRIMARY KEY); PRAGMA user_version = 3;"_s);
    }
    const QByteArray prije = test::procitaj(put);
    try {
        DatabaseManager baza(put);
        FAIL() << "a newer database must be refused";
    } catch (const core::NovijaVerzijaBaze& g) {
        EXPECT_EQ(g.verzija_baze, 3);
        EXPECT_EQ(g.verzija_aplikacije, 2);
        EXPECT_EQ(g.poruka(), u"Baza ima verziju sheme 3, a ova verzija Briva poznaje najviše 2."_s);
    }
    EXPECT_EQ(test::procitaj(put), prije);
    // The refused file was closed: another writer can take it at once.
    SirovaVeza v(put);
    EXPECT_NO_THROW(v.izvrsi(u"BEGIN EXCLUSIVE; COMMIT;"_s));
}

TEST_F(BazaTest, FailedMigrationRollsBackItsTriggersAndStampAndNamesItself)
{
    {
        SirovaVeza v(put);
        // Puts the file back to version 0 with a trigger that can be told apart by its text
        // 'staro'. If that text is still there after the failure, the trigger was either not
        // touched or restored by the rollback.
        v.izvrsi(u"DROP TRIGGER trg_artikli_no_delete;"
                 "CREATE TRIGGER trg_artikli_no_delete BEFORE DELETE ON artikli BEGIN SELECT RAISE(ABORT, 'staro'); END;"
                 "PRAGMA user_version = 0;"_s);
    }
    QString skripta = QString::fromUtf8(shema());
    const qsizetype pocetak = skripta.indexOf(u"CREATE TRIGGER IF NOT EXISTS trg_prodajno_mjesto_no_delete"_s);
    ASSERT_GE(pocetak, 0);
    // Cuts the whole trigger out of the script. The 4 is the length of END; so a trigger starting
    // at 100 with its END; at 250 loses 154 characters, up to position 254.
    skripta.remove(pocetak, skripta.indexOf(u"END;"_s, pocetak) + 4 - pocetak);
    try {
        // The migration step is called directly, because opening the file would use the shipped
        // script and succeed.
        baza->_primijeni_migracije(0, skripta);
        FAIL() << "the migration must fail";
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Okidač trg_prodajno_mjesto_no_delete nije pronađen u db/schema.sql."_s);
    }
    EXPECT_EQ(baza->verzija_sheme(), 0);
    // A separate connection sees committed state, so what it reads is what the failed transaction
    // really left behind.
    SirovaVeza v(put);
    EXPECT_TRUE(v.vrijednost(u"SELECT sql FROM sqlite_master WHERE name = 'trg_artikli_no_delete'"_s)
                    .toString()
                    .contains(u"staro"_s));
    // The second trigger is missing from the altered script but must still exist in the database:
    // a migration may not drop it and then fail to create it.
    EXPECT_TRUE(v.vrijednost(u"SELECT 1 FROM sqlite_master WHERE name = 'trg_prodajno_mjesto_no_delete'"_s).isValid());
}

TEST(BazaMigracije, TriggerStatementIsCutOutByItsExactName)
{
    // Three traps in one script: a trigger whose name merely begins with the wanted one and stands
    // before it, the text BACKEND; in a comment, which contains END; inside a word, and a further
    // statement after the real end. A plain substring search would be caught by the first two.
    const QString skripta =
        u"CREATE TRIGGER IF NOT EXISTS trg_artikli_no_delete_staro BEFORE DELETE ON artikli BEGIN SELECT 1; END;\n"
        "CREATE TRIGGER IF NOT EXISTS trg_artikli_no_delete\nBEFORE DELETE ON artikli\nBEGIN\n"
        "    SELECT RAISE(ABORT, 'x'); -- BACKEND; is no end\nEND;\nSELECT 2;"_s;
    EXPECT_EQ(core::_sql_okidaca(skripta, u"trg_artikli_no_delete"_s),
              u"CREATE TRIGGER IF NOT EXISTS trg_artikli_no_delete\nBEFORE DELETE ON artikli\nBEGIN\n"
              "    SELECT RAISE(ABORT, 'x'); -- BACKEND; is no end\nEND;"_s);
    EXPECT_THROW(core::_sql_okidaca(skripta, u"trg_nepostojeci"_s), core::NeispravnaVrijednost);
    // The shipped script holds both renewable guards in that form.
    const QString prava = QString::fromUtf8(shema());
    for (const char* ime : {"trg_artikli_no_delete", "trg_prodajno_mjesto_no_delete"})
        EXPECT_TRUE(core::_sql_okidaca(prava, QString::fromLatin1(ime)).endsWith(u"END;"_s)) << ime;
}

// The file is already at the newest version when it is reopened, so the correction cannot come
// from a numbered migration.
TEST_F(BazaTest, StartUpCorrectsTheOldRegulationDateEveryTime)
{
    baza->postavi_konfiguraciju(u"rok_primjene"_s, u"2026-10-01"_s);
    baza = std::make_unique<TestBaza>(put);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"rok_primjene"_s), u"2026-11-17"_s);
    // Another date, here 2026-12-01, must survive the next start, so the correction has to look at
    // the stored value and not simply write its own.
    baza->postavi_konfiguraciju(u"rok_primjene"_s, u"2026-12-01"_s);
    baza = std::make_unique<TestBaza>(put);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"rok_primjene"_s), u"2026-12-01"_s);
}

TEST_F(BazaTest, TheDatabaseItselfRefusesWhatBreaksItsRules)
{
    // In a new file the article and the point of sale both get id 1, which the literal (1, 1)
    // statements below rely on.
    const qint64 pm = novo_mjesto();
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s);
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(a, pm);
    SirovaVeza v(put);
    v.izvrsi(u"INSERT INTO povijest_cijena (artikl_poslovnica_id, sidrena_cijena, maloprodajna_cijena) "
             "VALUES (%1, 1.0, 1.0)"_s.arg(veza));
    // The insert gave no time, so this is the column's default. The text must have exactly this
    // form, with a space and whole seconds.
    const QString trenutak = v.vrijednost(u"SELECT vrijeme_izmjene FROM povijest_cijena"_s).toString();
    EXPECT_TRUE(QDateTime::fromString(trenutak, u"yyyy-MM-dd HH:mm:ss"_s).isValid()) << trenutak.toStdString();
    // In order: price rows can be neither changed nor deleted, a priced article cannot go, an
    // article is linked to a point of sale once, and the kind of business accepts neither 'obrt'
    // nor an empty string. NULL is accepted, as the insert further down shows.
    const char* odbijene[] = {
        "UPDATE povijest_cijena SET maloprodajna_cijena = 2.0",
        "DELETE FROM povijest_cijena",
        "DELETE FROM artikli",
        "INSERT INTO artikl_poslovnica (artikl_id, prodajno_mjesto_id) VALUES (1, 1)",
        "INSERT INTO poslovni_subjekt (oib, naziv_subjekta, vrsta_subjekta) VALUES ('1', 'x', 'obrt')",
        "INSERT INTO poslovni_subjekt (oib, naziv_subjekta, vrsta_subjekta) VALUES ('1', 'x', '')",
    };
    for (const char* sql : odbijene)
        EXPECT_THROW(v.izvrsi(QString::fromLatin1(sql)), std::runtime_error) << sql;
    EXPECT_EQ(v.vrijednost(u"SELECT maloprodajna_cijena FROM povijest_cijena"_s).toDouble(), 1.0);
    EXPECT_NO_THROW(
        v.izvrsi(u"INSERT INTO poslovni_subjekt (oib, naziv_subjekta, vrsta_subjekta) VALUES ('1', 'x', NULL)"_s));
    // SQLite accepts this conflict target just when a unique constraint or index covers exactly
    // these two columns, so the statement also proves that it exists.
    EXPECT_NO_THROW(v.izvrsi(u"INSERT INTO artikl_poslovnica (artikl_id, prodajno_mjesto_id) VALUES (1, 1) "
                             "ON CONFLICT (artikl_id, prodajno_mjesto_id) DO NOTHING"_s));
    // References hold on the gateway's connection, which switches them on.
    EXPECT_THROW(baza->osiguraj_vezu_s_poslovnicom(999, pm), core::GreskaBaze);
    // Still the one link from the start: the duplicate, the ignored insert and the link to article
    // 999 added nothing.
    EXPECT_EQ(broj(u"artikl_poslovnica"_s), 1);
    // A point of sale that has exported once keeps its row.
    const qint64 drugo = novo_mjesto(u"Trg 2"_s);
    // This point of sale has no price rows, so the raised counter alone must be enough for the
    // trigger to refuse the delete.
    baza->povecaj_i_dohvati_broj_pohrane(drugo);
    EXPECT_THROW(v.izvrsi(u"DELETE FROM prodajno_mjesto WHERE id = %1"_s.arg(drugo)), std::runtime_error);
}

namespace {

QStringList zapisi_dnevnika(const test::PrivremeniDom& dom)
{
    // Logging is shut down first so that the log file is complete when it is read. A test can
    // therefore call this once, after its last logged step.
    core::ugasi_logiranje();
    QStringList r;
    // The first 20 characters of a line are cut off so that an entry starts at its level, such as
    // [INFO], and can be compared without the time. Shorter lines, such as the empty piece after
    // the last line feed, are dropped.
    for (const QString& red : QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + u"/logs/brivo.log"_s)).split(u'\n'))
        if (red.size() > 20)
            r.append(red.mid(20));
    return r;
}

}  // namespace

TEST(BazaDnevnik, EachMigrationIsLoggedAndANewDatabaseLogsNothing)
{
    test::PrivremeniDom dom;
    ASSERT_NE(core::postavi_logiranje(), nullptr);
    // The old database lies at the default path, so the manager without arguments below is the one
    // that migrates it.
    test::napravi_bazu_prvog_izdanja(core::get_db_path());
    DatabaseManager().close();
    DatabaseManager(dom.put() + u"/nova.db"_s).close();
    const QStringList r = zapisi_dnevnika(dom);
    // The list is compared as a whole, so a matching line from the new database would be a third
    // entry and fail the test.
    EXPECT_EQ(r.filter(u"Baza"_s),
              (QStringList{u"[INFO] Baza nadograđena na verziju sheme 1: brisanje artikla i prodajnog mjesta bez povijesti cijena."_s,
                           u"[INFO] Baza nadograđena na verziju sheme 2: rok objave promjene 11:00 (nacrt pravilnika)."_s}))
        << r.join(u'\n').toStdString();
}

TEST(BazaDnevnik, FailedMigrationNamesItselfAndTheVersionItStayedAt)
{
    test::PrivremeniDom dom;
    ASSERT_NE(core::postavi_logiranje(), nullptr);
    const QString put = dom.put() + u"/brivo.db"_s;
    {
        TestBaza baza(put);
        // The temporary connection closes at the end of this statement, before the migration needs
        // the write lock.
        SirovaVeza(put).izvrsi(u"PRAGMA user_version = 0"_s);
        // The script holds nothing but a comment, so migration 1 fails when it looks for its first
        // trigger.
        EXPECT_THROW(baza._primijeni_migracije(0, u"-- prazno"_s), core::NeispravnaVrijednost);
    }
    const QStringList r = zapisi_dnevnika(dom);
    // value(0) gives an empty string when nothing matches, so a missing entry is reported as a
    // failed comparison instead of an access past the end.
    EXPECT_EQ(r.filter(u"Migracija"_s).value(0),
              u"[ERROR] Migracija baze 1 (brisanje artikla i prodajnog mjesta bez povijesti cijena) nije uspjela — baza "
              "je ostala na verziji 0."_s)
        << r.join(u'\n').toStdString();
}

TEST_F(BazaTest, TheConnectionServesOnlyTheThreadThatOpenedIt)
{
    bool odbijeno = false;
    std::thread druga([&] {
        // The error must be caught inside the thread, because an exception that leaves a
        // std::thread function ends the whole program.
        try {
            baza->dohvati_konfiguraciju(u"rok_primjene"_s);
        } catch (const core::GreskaBaze&) {
            odbijeno = true;
        }
    });
    // After the join the flag can be read without a lock, as the other thread has finished.
    druga.join();
    EXPECT_TRUE(odbijeno);
    // The refused call must not have harmed the connection for its own thread.
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"rok_primjene"_s), u"2026-11-17"_s);
}
