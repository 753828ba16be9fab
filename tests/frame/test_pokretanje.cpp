/*
 * Runs the program as a separate process in a temporary home and checks what it leaves: exit code,
 * windows met, logs and backups. pokreni() starts a process and polls it to its end;
 * pokreni_program() adds the variables that tell the driver how to answer the terms dialog, which
 * SQL to run and how long the update check takes. dnevnik() and kopije() then read the data
 * folder. Runs within one test share that folder, so a later run meets the earlier one's database,
 * and expected log positions count the earlier lines too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "brivo/core/db_manager.h"
#include "brivo/postavke_izgradnje.h"
#include "ispis.h"
#include "support/test_podrska.h"

using namespace brivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// kod stays -1 when the process was killed for running too long. ms_nakon_prozora stays -1 when no
// PROZOR line was read before the process ended.
struct Ishod {
    int kod = -1;
    QStringList ispis;  // what the driver met: message boxes, dialogs, windows
    qint64 ms_nakon_prozora = -1;  // from the main window's closing to the process's end
};

class Pokretanje : public testing::Test {
protected:
    // systemEnvironment() is read at each call and so carries the temporary home set by dom.
    // Program and helper get the same TMPDIR within a test, in a folder that goes away with the
    // fixture.
    QProcessEnvironment okolina() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_s, _tmp.path());
        return env;
    }

    Ishod pokreni(const QString& program, const QStringList& argumenti = {}, QProcessEnvironment env = {})
    {
        // An empty environment stands for none given, so a caller with variables of its own has to
        // start from okolina(), as pokreni_program() does.
        if (env.isEmpty())
            env = okolina();
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, argumenti);
        Ishod i;
        QByteArray izlaz;
        QElapsedTimer sat;
        sat.start();
        qint64 prozor_zatvoren = -1;
        // Polling every 20 ms instead of one long wait lets the loop note when the window's line
        // arrives. After 60 s the process is killed and the test fails.
        while (!p.waitForFinished(20)) {
            if (sat.elapsed() > 60000) {
                p.kill();
                p.waitForFinished();
                ADD_FAILURE() << "the program did not end";
                return i;
            }
            izlaz += p.readAllStandardOutput();
            if (prozor_zatvoren < 0 && izlaz.contains("PROZOR|"))
                prozor_zatvoren = sat.elapsed();
        }
        if (prozor_zatvoren >= 0)
            i.ms_nakon_prozora = sat.elapsed() - prozor_zatvoren;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        i.kod = p.exitCode();
        // The bytes are joined before decoding, so a letter such as "č" split between two reads
        // survives. The last read fetches what arrived after the final poll.
        i.ispis = QString::fromUtf8(izlaz + p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return i;
    }

    // The program library with its modal windows answered; `uvjeti` decides the terms dialog.
    Ishod pokreni_program(const QString& uvjeti = u"odbij"_s, const QString& sql = {},
                          std::optional<int> provjera_ms = std::nullopt)
    {
        QProcessEnvironment env = okolina();
        if (provjera_ms)
            env.insert(u"VOZAC_PROVJERA_MS"_s, QString::number(*provjera_ms));
        env.insert(u"VOZAC_UVJETI"_s, uvjeti);
        env.insert(u"VOZAC_SQL"_s, sql);
        env.insert(u"VOZAC_BAZA"_s, baza());
        return pokreni(QStringLiteral(VOZAC_PROGRAMA), {}, env);
    }

    // The log's lines, the time stamp taken off those that have one (trace
    // lines have none).
    QStringList dnevnik(const QString& ime = u"brivo.log"_s) const
    {
        QStringList r = QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + u"/logs/"_s + ime)).split(u'\n');
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        // Both logs use this form of stamp. With it cut off, a record of brivo.log begins with
        // "[", which is how the tests tell it from a trace line.
        static const QRegularExpression vrijeme(uR"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )"_s);
        for (QString& red : r)
            if (vrijeme.match(red).hasMatch())
                red = red.mid(20);
        return r;
    }

    QString baza() const { return dom.podatkovna_mapa() + u"/brivo.db"_s; }

    // sqlite3 does not create folders, so the data folder is made first. On an existing database
    // the SQL changes it in place. A failed ASSERT_EQ here leaves this helper, not the test that
    // called it.
    void napravi_bazu(const QString& sql = u"CREATE TABLE t(x); INSERT INTO t VALUES(1);"_s)
    {
        QDir().mkpath(dom.podatkovna_mapa());
        ASSERT_EQ(QProcess::execute(u"sqlite3"_s, {baza(), sql}), 0);
    }

    // A folder that does not exist gives an empty list too, so an empty result alone does not show
    // that /backups was never made.
    QStringList kopije() const
    {
        return QDir(dom.podatkovna_mapa() + u"/backups"_s).entryList(QDir::Files, QDir::Name);
    }

    test::PrivremeniDom dom;
    QTemporaryDir _tmp;
};

// Expected lines are compared whole: those starting with "[" as dnevnik() returns them, the others
// as the driver prints them, with fields parted by "|".
const QString POKRENUTA = u"[INFO] === Brivo pokrenuta ==="_s;
const QString NIJE_NAPRAVLJENA =
    u"[INFO] Automatska sigurnosna kopija nije napravljena (prvo pokretanje ili greška - vidi iznad)."_s;
const QString ODBIJENI = u"[INFO] Korisnik NIJE prihvatio Uvjete korištenja pri prvom pokretanju — aplikacija se zatvara."_s;
const QString PRIHVACENI = u"[INFO] Uvjeti korištenja prihvaćeni pri prvom pokretanju."_s;
const QString DIJALOG_ODBIJEN = u"DIJALOG|Uvjeti korištenja|odbijen|bez roditelja"_s;
const QString DIJALOG_PRIHVACEN = u"DIJALOG|Uvjeti korištenja|prihvaćen|bez roditelja"_s;
const QString PRIKAZAN = u"[INFO] Glavni prozor prikazan — aplikacija spremna."_s;
const QString PROZOR = u"PROZOR|Brivo — DRAVONEST"_s;
const QString BEZ_CEKANJA = u"[INFO] Mrežna provjera još traje pri izlazu — izlazim bez čekanja."_s;

}  // namespace

TEST_F(Pokretanje, FirstStartAsksForTheTermsAndDecliningEndsWithZero)
{
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, QStringList{DIJALOG_ODBIJEN});
    EXPECT_EQ(dnevnik(), (QStringList{POKRENUTA, NIJE_NAPRAVLJENA, ODBIJENI}));
    // The database is made although the terms were declined, which gives the second start
    // something to copy; the first had nothing.
    EXPECT_TRUE(QFileInfo::exists(baza()));
    EXPECT_EQ(kopije(), QStringList());

    // Nothing was stored: the next start asks again, after backing the database up.
    const Ishod ponovo = pokreni_program();
    EXPECT_EQ(ponovo.kod, 0);
    EXPECT_EQ(ponovo.ispis, QStringList{DIJALOG_ODBIJEN});
    ASSERT_EQ(kopije().size(), 1);
    EXPECT_EQ(dnevnik().mid(3), (QStringList{POKRENUTA,
                                              u"[INFO] Automatska sigurnosna kopija baze: "_s + dom.podatkovna_mapa() +
                                                  u"/backups/"_s + kopije()[0],
                                              ODBIJENI}));
}

TEST_F(Pokretanje, AcceptedTermsOpenTheWindowAndAreNotAskedForAgain)
{
    const Ishod i = pokreni_program(u"prihvati"_s);
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, (QStringList{DIJALOG_PRIHVACEN, PROZOR}));
    EXPECT_EQ(dnevnik(), (QStringList{POKRENUTA, NIJE_NAPRAVLJENA, PRIHVACENI, PRIKAZAN}));
    EXPECT_EQ(dnevnik(u"pokretanje.log"_s).value(1), u"glavni prozor prikazan"_s);

    // A fresh installation stored its version: the next start shows no release notes either.
    const Ishod ponovo = pokreni_program();
    // This run used the default answer "odbij": had the dialog come up again, DIJALOG_ODBIJEN
    // would stand in the output instead of the window.
    EXPECT_EQ(ponovo.kod, 0);
    EXPECT_EQ(ponovo.ispis, QStringList{PROZOR});
    EXPECT_EQ(dnevnik().mid(4, 1), QStringList{POKRENUTA});
    EXPECT_EQ(dnevnik().mid(6), QStringList{PRIKAZAN});
}

// The window's close waits up to 3.5 s for the update check. A check that
// outlasts it must neither hold the exit up nor be destroyed while it runs (Qt
// aborts then): the database is closed, the log says why nobody waited, and the
// process ends with the event loop's code.
TEST_F(Pokretanje, UpdateCheckStillRunningAtTheEndIsNotWaitedFor)
{
    const QString ZATVORENA = u"BAZA|zatvorena|"_s;
    // The time from the window's line to the process's end must be at least najmanje_ms and below
    // najvise_ms. A 30 s check has to be left behind after about 3.5 s, well under 15 s; a 1.5 s
    // check has to cut the wait short, under 3.4 s. A lower bound of 0 still rejects the -1 of a
    // window that was not seen.
    struct Slucaj {
        const char* opis;
        int provjera_ms;
        QStringList ispis;
        QStringList kraj_dnevnika;
        qint64 najmanje_ms, najvise_ms;
    };
    const Slucaj slucajevi[] = {
        // The lower bound leaves room for seeing the window's line late on a busy machine.
        {"hangs past the wait", 30000, {DIJALOG_PRIHVACEN, PROZOR, ZATVORENA + PRIKAZAN}, {PRIKAZAN, BEZ_CEKANJA}, 3000, 15000},
        {"ends within the wait", 1500, {DIJALOG_PRIHVACEN, PROZOR, u"PROVJERA|gotova"_s, ZATVORENA + PRIKAZAN},
         {PRIHVACENI, PRIKAZAN}, 0, 3400},
    };
    for (const Slucaj& s : slucajevi) {
        SCOPED_TRACE(s.opis);
        // Makes each case a first start: without the database the terms are asked for again, and
        // without the old log its last two lines come from this run.
        QFile::remove(baza());
        QFile::remove(dom.podatkovna_mapa() + u"/logs/brivo.log"_s);
        const Ishod i = pokreni_program(u"prihvati"_s, {}, s.provjera_ms);
        EXPECT_EQ(i.kod, 0);
        // The close came first, while the log still ended with the window's line.
        EXPECT_EQ(i.ispis, s.ispis);
        const QStringList r = dnevnik();
        ASSERT_GE(r.size(), 2) << r.join(u'\n').toStdString();
        EXPECT_EQ(r.mid(r.size() - 2), s.kraj_dnevnika) << r.join(u'\n').toStdString();
        EXPECT_GE(i.ms_nakon_prozora, s.najmanje_ms);
        EXPECT_LT(i.ms_nakon_prozora, s.najvise_ms);
    }
}

TEST_F(Pokretanje, ReleaseNotesOfANewVersionComeOverTheShownWindow)
{
    ASSERT_EQ(pokreni_program(u"prihvati"_s).kod, 0);
    // The first run stored the current version; putting 0.2.0 in its place makes the notes of
    // 0.3.0 due.
    napravi_bazu(u"UPDATE konfiguracija SET vrijednost = '0.2.0' WHERE kljuc = 'novosti_procitane_verzija';"_s);
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, (QStringList{u"DIJALOG|Što je novo u Brivu 0.3.0|odbijen|nad prozorom"_s, PROZOR}));
    const QStringList start = dnevnik(u"pokretanje.log"_s);
    ASSERT_EQ(start.size(), 4);
    EXPECT_TRUE(start[2].startsWith(u"pokretanje: "_s));
    EXPECT_EQ(start[3], u"glavni prozor prikazan"_s);
}

TEST_F(Pokretanje, WindowThatCannotBeBuiltEndsWithOneAndKeepsTheAcceptance)
{
    // Taken away while the terms dialog is open, the catalogue the home page reads is missing when the window is built.
    const Ishod i = pokreni_program(u"prihvati"_s, u"DROP TABLE artikl_poslovnica; DROP TABLE povijest_cijena; DROP TABLE artikli;"_s);
    EXPECT_EQ(i.kod, 1);
    EXPECT_EQ(i.ispis, (QStringList{DIJALOG_PRIHVACEN,
                                    u"PORUKA|critical|Greška pri pokretanju|Brivo se ne može pokrenuti zbog neočekivane "
                                    "greške. Podaci su sigurni u bazi. Pokušajte ponovno instalirati aplikaciju ili "
                                    "pošaljite dnevnik grešaka (logs/brivo.log) na "_s +
                                        QString::fromUtf8(izgradnja::EMAIL_PODRSKE) + u"."_s,
                                    u"STIL|da|da"_s}));
    const QStringList r = dnevnik();
    ASSERT_GE(r.size(), 5) << r.join(u'\n').toStdString();
    EXPECT_EQ(r.mid(0, 4), (QStringList{POKRENUTA, NIJE_NAPRAVLJENA, PRIHVACENI,
                                         u"[CRITICAL] Izrada glavnog prozora nije uspjela."_s}));
    EXPECT_FALSE(r[4].startsWith(u'['));
    // The start line stands alone: the milestone is written when the window is shown, and it was
    // not.
    EXPECT_EQ(dnevnik(u"pokretanje.log"_s).size(), 1);

    // No terms again; a used database that never recorded its release notes gets them now.
    const Ishod ponovo = pokreni_program();
    // The second start uses the database the first left behind, and has to show the window
    // although three tables were dropped from it.
    EXPECT_EQ(ponovo.kod, 0);
    EXPECT_EQ(ponovo.ispis, (QStringList{u"DIJALOG|Što je novo u Brivu 0.3.0|odbijen|nad prozorom"_s, PROZOR}));
}

TEST_F(Pokretanje, ErrorInAnUnguardedStepIsLoggedAsUncaughtAndEndsWithOne)
{
    // Storing the acceptance has no guard of its own: its failure leaves the entry point.
    const Ishod i = pokreni_program(u"prihvati"_s, u"DROP TABLE konfiguracija;"_s);
    // pokreni() also expects a normal exit, so the error has to end in code 1 and not in an abort.
    EXPECT_EQ(i.kod, 1);
    EXPECT_EQ(i.ispis, QStringList{DIJALOG_PRIHVACEN});  // and no message box
    const QStringList r = dnevnik();
    ASSERT_GE(r.size(), 4) << r.join(u'\n').toStdString();
    EXPECT_EQ(r.mid(0, 3), (QStringList{POKRENUTA, NIJE_NAPRAVLJENA,
                                         u"[CRITICAL] NEUHVAĆENA IZNIMKA — aplikacija se ruši"_s}));
    EXPECT_TRUE(r[3].contains(u"konfiguracija"_s)) << r[3].toStdString();
}

TEST_F(Pokretanje, NewerDatabaseIsBackedUpLeftUnchangedAndEndsWithOne)
{
    napravi_bazu(u"CREATE TABLE t(x); PRAGMA user_version = 99;"_s);
    // The bytes are kept to compare the whole file afterwards: refusing a newer schema must not
    // change even its header.
    const QByteArray prije = test::procitaj(baza());
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 1);
    EXPECT_EQ(i.ispis, (QStringList{u"PORUKA|critical|Baza je iz novije verzije Briva|Vaši podaci spremljeni su novijom "
                                    "verzijom Briva od ove koja je instalirana, pa ih ova verzija ne otvara (da ih ne bi "
                                    "oštetila).\\n\\nInstalirajte najnoviju verziju s "_s +
                                        QString::fromUtf8(izgradnja::WEB_ADRESA) + u" — svi podaci su sačuvani."_s,
                                    u"STIL|da|da"_s}));
    ASSERT_EQ(kopije().size(), 1);
    QProcess upit;
    upit.start(u"sqlite3"_s, {dom.podatkovna_mapa() + u"/backups/"_s + kopije()[0], u"PRAGMA user_version"_s});
    ASSERT_TRUE(upit.waitForFinished(20000));
    EXPECT_EQ(upit.readAllStandardOutput().trimmed(), QByteArray("99"));  // a copy of the newer file
    EXPECT_EQ(test::procitaj(baza()), prije);
    EXPECT_EQ(dnevnik().value(2), u"[CRITICAL] Baza je iz novije verzije Briva: Baza ima verziju sheme 99, a ova "
                                  "verzija Briva poznaje najviše %1."_s.arg(core::SHEMA_VERZIJA));
    EXPECT_EQ(dnevnik().size(), 3);
}

TEST_F(Pokretanje, DatabaseThatCannotBeOpenedEndsWithOneAfterItsRawCopy)
{
    QDir().mkpath(dom.podatkovna_mapa());
    QFile f(baza());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'z' lack the header SQLite expects, so the file cannot be opened as a
    // database.
    f.write(QByteArray(4096, 'z'));
    f.close();
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 1);
    EXPECT_EQ(i.ispis, (QStringList{u"PORUKA|critical|Greška pri pokretanju|Nije moguće otvoriti bazu podataka. "
                                    "Provjerite dnevnik grešaka (logs/brivo.log) ili se obratite podršci."_s,
                                    u"STIL|da|da"_s}));
    ASSERT_EQ(kopije().size(), 1);
    EXPECT_TRUE(kopije()[0].startsWith(u"brivo_ostecena_"_s));
    const QStringList r = dnevnik();
    ASSERT_GE(r.size(), 5) << r.join(u'\n').toStdString();
    EXPECT_EQ(r[1], u"[WARNING] Baza ne prolazi provjeru ispravnosti (quick_check) - kopija spremljena kao "_s + kopije()[0] +
                        u", dobre kopije nisu dirane."_s);
    // The raw copy does not count as a backup: the message that none was made still follows it.
    EXPECT_EQ(r[2], NIJE_NAPRAVLJENA);
    EXPECT_EQ(r[3], u"[CRITICAL] Neuspjelo povezivanje s bazom podataka."_s);
    EXPECT_FALSE(r[4].startsWith(u'['));  // the error's description follows the message line
}

TEST_F(Pokretanje, SecondInstanceWarnsAndEndsWithZeroTouchingNothing)
{
    // A database has to exist beforehand: a first start makes no backup, so without one the empty
    // list below would prove nothing.
    napravi_bazu();
    const QByteArray prije = test::procitaj(baza());
    QProcess prva;
    prva.setProcessEnvironment(okolina());
    prva.start(QStringLiteral(POMOCNIK_OKVIRA), {u"instanca"_s});
    // Waiting for the helper's answer makes sure that the helper, and not the program started
    // below, is the first instance.
    ASSERT_TRUE(prva.waitForReadyRead(20000));
    ASSERT_EQ(QString::fromUtf8(prva.readLine()).trimmed(), u"odgovor=0"_s);

    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, (QStringList{u"PORUKA|warning|Brivo je već pokrenuta|Aplikacija Brivo je već pokrenuta. "
                                    "Provjerite programsku traku."_s,
                                    u"STIL|da|da"_s}));
    EXPECT_EQ(dnevnik(), (QStringList{POKRENUTA, u"[INFO] Pokušaj drugog pokretanja — aplikacija je već aktivna."_s}));
    EXPECT_EQ(kopije(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(dom.podatkovna_mapa() + u"/backups"_s));
    EXPECT_EQ(test::procitaj(baza()), prije);
    EXPECT_EQ(prva.state(), QProcess::Running);
    // The helper stays until its standard input closes, so it held its place during the whole run
    // of the program.
    prva.closeWriteChannel();
    ASSERT_TRUE(prva.waitForFinished(20000));
}

TEST_F(Pokretanje, WithoutAnApplicationLogTheStartGoesOn)
{
    // brivo.log cannot be opened where a folder stands in its place.
    QDir().mkpath(dom.podatkovna_mapa() + u"/logs/brivo.log"_s);
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, QStringList{DIJALOG_ODBIJEN});
    EXPECT_EQ(dnevnik(u"pokretanje.log"_s).size(), 1);
    EXPECT_EQ(pokreni_program(u"prihvati"_s).ispis, (QStringList{DIJALOG_PRIHVACEN, PROZOR}));
    // The declined run left one start line; the accepted run adds its own at index 1 and the
    // milestone at index 2.
    EXPECT_EQ(dnevnik(u"pokretanje.log"_s).value(2), u"glavni prozor prikazan"_s);
}

// The real executable on a real X server: the launcher writes the start log
// before it loads the program library, which then writes the application log.
TEST_F(Pokretanje, RealStartUnderXvfbWritesBothLogs)
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    // A user who accepted the terms before.
    ASSERT_EQ(pokreni_program(u"prihvati"_s).kod, 0);
    // The run above was needed for its database. Its logs are removed so that the counts below
    // start from zero; the database stays, which is why one backup is expected.
    QFile::remove(dom.podatkovna_mapa() + u"/logs/brivo.log"_s);
    QFile::remove(dom.podatkovna_mapa() + u"/logs/pokretanje.log"_s);

    // The server picks a free display and names it on its standard output.
    QProcess x;
    x.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s, u"tcp"_s});
    QByteArray zaslon;
    // The number may come in pieces, and the line break shows that it is whole. The loop also ends
    // when nothing arrives for 20 s; the assertion below then catches an empty answer.
    while (!zaslon.endsWith('\n') && x.waitForReadyRead(20000))
        zaslon += x.readAllStandardOutput();
    ASSERT_FALSE(zaslon.trimmed().isEmpty()) << x.readAllStandardError().toStdString();

    QProcessEnvironment env = okolina();
    // An inherited platform choice could keep the program away from the X server just started.
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.insert(u"DISPLAY"_s, u":"_s + QString::fromLatin1(zaslon.trimmed()));
    QProcess brivo;
    brivo.setProcessEnvironment(env);
    brivo.start(QStringLiteral(POKRETAC), {});
    ASSERT_TRUE(brivo.waitForStarted(20000));
    // Up once the start log has its milestone.
    for (int i = 0; i < 400 && dnevnik(u"pokretanje.log"_s).size() < 2; ++i)
        brivo.waitForFinished(50);
    // The loop above waits at most 400 x 50 ms = 20 s. waitForFinished() serves as its pause and
    // returns at once when the program has already ended, which this check then shows.
    EXPECT_EQ(brivo.state(), QProcess::Running);
    EXPECT_EQ(dnevnik(u"pokretanje.log"_s).size(), 2)
        << "display " << zaslon.toStdString() << brivo.readAllStandardError().toStdString()
        << dnevnik().join(u'\n').toStdString();
    // When BRIVO_SNIMKA holds a file name, the whole X screen is saved there as a picture; unset
    // or empty, the step is skipped.
    if (const QString slika = qEnvironmentVariable("BRIVO_SNIMKA"); !slika.isEmpty())
        QProcess::execute(u"import"_s, {u"-display"_s, env.value(u"DISPLAY"_s), u"-window"_s, u"root"_s, slika});
    brivo.terminate();
    brivo.waitForFinished(20000);
    x.terminate();
    x.waitForFinished(20000);
    // A terminated holder leaves its segment behind; a gate of its own clears it.
    QProcess ciscenje;
    ciscenje.setProcessEnvironment(okolina());
    ciscenje.start(QStringLiteral(POMOCNIK_OKVIRA), {u"instanca"_s});
    // With its input closed the helper ends on its own; the answer 0, as in the test of the second
    // instance, shows that it got the place.
    ciscenje.closeWriteChannel();
    ASSERT_TRUE(ciscenje.waitForFinished(20000));
    EXPECT_EQ(ciscenje.readAllStandardOutput().trimmed(), QByteArray("odgovor=0"));

    const QStringList start = dnevnik(u"pokretanje.log"_s);
    ASSERT_EQ(start.size(), 2) << start.join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(uR"(^pokretanje: Brivo 0\.3\.0 \| C\+\+20, [^|]+ \| Linux [^|]+ \| (.+)$)"_s)
                    .match(start[0])
                    .hasMatch())
        << start[0].toStdString();
    EXPECT_TRUE(start[0].endsWith(u" | "_s + QFileInfo(QStringLiteral(POKRETAC)).canonicalFilePath()));
    EXPECT_EQ(start[1], u"glavni prozor prikazan"_s);
    ASSERT_EQ(kopije().size(), 1);
    EXPECT_EQ(dnevnik(), (QStringList{POKRENUTA,
                                      u"[INFO] Automatska sigurnosna kopija baze: "_s + dom.podatkovna_mapa() +
                                          u"/backups/"_s + kopije()[0],
                                      PRIKAZAN}));
}
