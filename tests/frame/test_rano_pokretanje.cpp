/*
 * Checks the log written before the program library is loaded: its place, start line and
 * roll-over, and what it holds after a failed load or a fatal fault. rp::pokreni() opens the log
 * and returns its path, or nothing. zabiljezi(), prijavi_pad_pri_ucitavanju() and
 * tekst_poruke_o_padu() take no path and work on the log already open in the process, so a test
 * that expects them to reach a log calls pokreni() first. The last two tests start other programs
 * and read the log these leave.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "brivo/postavke_izgradnje.h"
#include "brivo/rano_pokretanje.h"
#include "ispis.h"
#include "support/test_podrska.h"

using namespace brivo;
namespace fs = std::filesystem;
namespace rp = brivo::rano_pokretanje;

namespace {

QString tekst(const fs::path& p)
{
    return QString::fromUtf8(test::procitaj(QString::fromStdString(p.string())));
}

// The stream closes on return, so the file has its full size before a test opens it as a log.
void napisi(const fs::path& p, std::size_t bajtova, char znak)
{
    std::ofstream f(p, std::ios::binary);
    f << std::string(bajtova, znak);
}

// Anchored at both ends, so callers split the text or trim it first. [^|]+ keeps a field from
// running past the next bar.
const QRegularExpression START_LINE(QStringLiteral(
    R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d pokretanje: Brivo 0\.3\.0 \| C\+\+20, \S+ [^|]+ \| Linux [^|]+ \| /[^|]+$)"));

}  // namespace

// Runs first, in a fresh process of its own: nothing may have opened the log yet.
TEST(StartLogDeathTest, RecordBeforeOpeningWritesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::PrivremeniDom dom;
    // The child reports through its exit code: 1 if the log folder was made, 2 if the message does
    // not name the default path, 0 if neither went wrong. _Exit() leaves without running exit
    // handlers or the destructors of static objects.
    EXPECT_EXIT(
        {
            rp::zabiljezi("prije otvaranja");
            rp::prijavi_pad_pri_ucitavanju("trag");
            // With no open log the box names where the log would be.
            const std::string zadana = "datoteku\n" + (rp::mapa_logova() / "pokretanje.log").string() + "\nna ";
            const bool naziva = rp::tekst_poruke_o_padu().find(zadana) != std::string::npos;
            std::_Exit(fs::exists(rp::mapa_logova()) ? 1 : naziva ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(StartLog, OpensInDataFolderWithStartLine)
{
    test::PrivremeniDom dom;
    const fs::path ocekivana = fs::path(dom.podatkovna_mapa().toStdString()) / "logs";
    EXPECT_EQ(rp::mapa_logova(), ocekivana);
    const auto put = rp::pokreni();
    ASSERT_TRUE(put);
    EXPECT_EQ(*put, ocekivana / "pokretanje.log");
    const QStringList redovi = tekst(*put).split(u'\n');
    // One line gives two elements, the second being the empty text after its line break.
    ASSERT_EQ(redovi.size(), 2) << tekst(*put).toStdString();
    EXPECT_TRUE(START_LINE.match(redovi[0]).hasMatch()) << redovi[0].toStdString();
    EXPECT_TRUE(redovi[0].endsWith(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()));
    EXPECT_EQ(redovi[1], QString());

    rp::zabiljezi("glavni prozor prikazan");
    const QStringList poslije = tekst(*put).split(u'\n');
    ASSERT_EQ(poslije.size(), 3);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d glavni prozor prikazan$)"))
                    .match(poslije[1])
                    .hasMatch())
        << poslije[1].toStdString();
}

TEST(StartLog, RollsOverOnlyAboveItsBound)
{
    struct Slucaj {
        std::uintmax_t velicina;
        bool premjesten;
    };
    // 524288 is 512 x 1024: a log of just that size is still added to, while one byte more moves
    // it to pokretanje.log.1, replacing the ten b's there. The size is judged on opening, before
    // the start line is added.
    for (const Slucaj s : {Slucaj{524287, false}, Slucaj{524288, false}, Slucaj{524289, true}}) {
        SCOPED_TRACE(s.velicina);
        QTemporaryDir t;
        const fs::path mapa = t.path().toStdString();
        napisi(mapa / "pokretanje.log", s.velicina, 'a');
        napisi(mapa / "pokretanje.log.1", 10, 'b');
        ASSERT_TRUE(rp::pokreni(mapa));
        const QByteArray tekuci = test::procitaj(QString::fromStdString((mapa / "pokretanje.log").string()));
        const QByteArray stariji = test::procitaj(QString::fromStdString((mapa / "pokretanje.log.1").string()));
        if (s.premjesten) {
            EXPECT_EQ(stariji, QByteArray(static_cast<int>(s.velicina), 'a'));
            EXPECT_TRUE(START_LINE.match(QString::fromUtf8(tekuci).trimmed()).hasMatch()) << tekuci.toStdString();
        } else {
            EXPECT_EQ(stariji, QByteArray(10, 'b'));
            EXPECT_TRUE(tekuci.startsWith(QByteArray(static_cast<int>(s.velicina), 'a')));
            // The filler has no line break, so the start line follows it directly and is cut out
            // by its offset.
            EXPECT_TRUE(START_LINE.match(QString::fromUtf8(tekuci.mid(static_cast<int>(s.velicina))).trimmed()).hasMatch());
        }
    }
}

TEST(StartLog, ExplicitFolderIsCreatedWithParents)
{
    QTemporaryDir t;
    const fs::path mapa = fs::path(t.path().toStdString()) / "a" / "b" / "c";
    const auto put = rp::pokreni(mapa);
    ASSERT_TRUE(put);
    EXPECT_EQ(*put, mapa / "pokretanje.log");
    EXPECT_TRUE(fs::is_regular_file(*put));
}

TEST(StartLog, FailedOpeningReturnsNothing)
{
    QTemporaryDir t;
    const fs::path zauzeto = fs::path(t.path().toStdString()) / "datoteka";
    napisi(zauzeto, 3, 'x');
    // No folder can be made below a plain file, whatever the rights of the user, so opening has to
    // fail.
    EXPECT_FALSE(rp::pokreni(zauzeto / "logs"));
}

TEST(StartLog, FallsBackWhenTheDataFolderIsUnknown)
{
    test::PrivremeniDom dom;
    QTemporaryDir lad;
    // With HOME unset and XDG_DATA_HOME empty, LOCALAPPDATA comes next; once that is empty as
    // well, the home from the password database is used, with .brivo in place of Dravonest/Brivo.
    // The test asks for the path and does not call pokreni(), so no log is opened in the real
    // user's home.
    qunsetenv("HOME");
    qputenv("XDG_DATA_HOME", "");
    qputenv("LOCALAPPDATA", lad.path().toUtf8());
    EXPECT_EQ(rp::mapa_logova(), fs::path(lad.path().toStdString()) / "Dravonest" / "Brivo" / "logs");
    qputenv("LOCALAPPDATA", "");
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(rp::mapa_logova(), fs::path(pw->pw_dir) / ".brivo" / "logs");
    // This test set the variable itself; left behind, it would reach later tests in the same
    // process.
    qunsetenv("LOCALAPPDATA");
}

TEST(StartLog, LoadFailureRecordIsFollowedByAnEmptyLine)
{
    QTemporaryDir t;
    const auto put = rp::pokreni(fs::path(t.path().toStdString()));
    ASSERT_TRUE(put);
    rp::prijavi_pad_pri_ucitavanju("dlopen: libnesto.so: cannot open shared object file\ndrugi red traga");
    const QStringList redovi = tekst(*put).split(u'\n');
    // Six elements: the start line, the stamped heading, two lines of the trace, the empty line
    // that closes the record and the empty text after the last line break.
    ASSERT_EQ(redovi.size(), 6) << tekst(*put).toStdString();
    EXPECT_TRUE(redovi[1].endsWith(QStringLiteral(" PAD PRI UČITAVANJU MODULA:")));
    EXPECT_EQ(redovi[2], QStringLiteral("dlopen: libnesto.so: cannot open shared object file"));
    EXPECT_EQ(redovi[3], QStringLiteral("drugi red traga"));
    EXPECT_EQ(redovi[4], QString());
    EXPECT_EQ(redovi[5], QString());
}

TEST(StartLog, MessageNamesTheOpenLog)
{
    const std::string uvod =
        "Brivo se ne može pokrenuti: dio aplikacije nije se učitao. Najčešći uzrok je antivirus koji je blokirao ili "
        "premjestio u karantenu neku datoteku Briva.\n\nProvjerite karantenu antivirusa i ponovno instalirajte Brivo. "
        "Ako se ponovi, pošaljite datoteku\n";
    const std::string kraj = std::string("\nna ") + izgradnja::EMAIL_PODRSKE + ".";
    QTemporaryDir t;
    const auto put = rp::pokreni(fs::path(t.path().toStdString()));
    ASSERT_TRUE(put);
    // The whole text is compared, so the path has to be the one pokreni() has just returned and
    // not the default from mapa_logova().
    EXPECT_EQ(rp::tekst_poruke_o_padu(), uvod + put->string() + kraj);
}

TEST(StartLog, LauncherReportsALibraryThatDoesNotLoad)
{
    test::PrivremeniDom dom;
    QTemporaryDir t;
    const QString kopija = t.path() + QStringLiteral("/brivo");
    // The launcher is copied alone into an empty folder. As the expected message shows, it looks
    // for libbrivo_app.so beside itself, so the load has to fail there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(POKRETAC), kopija));
    QProcess p;
    p.start(kopija, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString greska = QString::fromUtf8(p.readAllStandardError());
    const QString lib = t.path() + QStringLiteral("/libbrivo_app.so");
    EXPECT_EQ(greska, QStringLiteral("Brivo se ne može pokrenuti: dio aplikacije nije se učitao (dlopen: %1: cannot open "
                                     "shared object file: No such file or directory).\n")
                          .arg(lib));
    // The launcher was given no environment of its own and inherits the one set by dom, so its log
    // lands in the temporary home.
    const QStringList redovi =
        QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + QStringLiteral("/logs/pokretanje.log"))).split(u'\n');
    ASSERT_EQ(redovi.size(), 5) << redovi.join(u'\n').toStdString();
    EXPECT_TRUE(START_LINE.match(redovi[0]).hasMatch()) << redovi[0].toStdString();
    EXPECT_TRUE(redovi[0].endsWith(QStringLiteral(" | ") + kopija));
    EXPECT_TRUE(redovi[1].endsWith(QStringLiteral(" PAD PRI UČITAVANJU MODULA:")));
    EXPECT_EQ(redovi[2], QStringLiteral("dlopen: %1: cannot open shared object file: No such file or directory").arg(lib));
    EXPECT_EQ(redovi[3], QString());
}

TEST(StartLog, FatalFaultDumpsTheStacksOfAllThreads)
{
    QTemporaryDir t;
    QProcess p;
    // In a sanitizer build the sanitizer keeps fatal signals to itself unless told otherwise.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":allow_user_segv_handler=1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(POMOCNIK_OKVIRA), {QStringLiteral("pad"), t.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Writing the report must not swallow the signal: the process still has to end as crashed, not
    // with an exit code.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    const QString dnevnik = QString::fromUtf8(test::procitaj(t.path() + QStringLiteral("/pokretanje.log")));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\nFatalna greška: SIGSEGV \\(pristup nedozvoljenoj memoriji\\) na adresi 0x[0-9a-f]+\n"))
            .match(dnevnik)
            .hasMatch())
        << dnevnik.toStdString();
    // Linux keeps at most 15 characters of a thread's name; "pomocnik_okvira" has exactly 15 and
    // so appears whole.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\nTrenutna nit \d+ \(pomocnik_okvira\):\n)")).match(dnevnik).hasMatch())
        << dnevnik.toStdString();
    // The thread named "radnik" is not the one that faulted, yet its stack has to be in the report
    // too.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\nNit \d+ \(radnik\):\n)")).match(dnevnik).hasMatch())
        << dnevnik.toStdString();
    // Each thread's stack names frames of the helper itself.
    EXPECT_GE(dnevnik.count(QStringLiteral("pomocnik_okvira(")), 2) << dnevnik.toStdString();
}
