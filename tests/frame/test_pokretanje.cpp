#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "brivo/core/db_manager.h"
#include "ispis.h"
#include "support/test_podrska.h"

using namespace brivo;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Ishod {
    int kod = -1;
    QStringList ispis;  // what the driver met: message boxes, dialogs, windows
};

class Pokretanje : public testing::Test {
protected:
    QProcessEnvironment okolina() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_s, _tmp.path());
        return env;
    }

    Ishod pokreni(const QString& program, const QStringList& argumenti = {}, QProcessEnvironment env = {})
    {
        if (env.isEmpty())
            env = okolina();
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, argumenti);
        Ishod i;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return i;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        i.kod = p.exitCode();
        i.ispis = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return i;
    }

    Ishod pokreni_program() { return pokreni(QStringLiteral(VOZAC_PROGRAMA)); }

    // The log's lines without their time stamps, each checked to have one.
    QStringList dnevnik(const QString& ime = u"brivo.log"_s) const
    {
        QStringList r = QString::fromUtf8(test::procitaj(dom.podatkovna_mapa() + u"/logs/"_s + ime)).split(u'\n');
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        static const QRegularExpression vrijeme(uR"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )"_s);
        for (QString& red : r) {
            EXPECT_TRUE(vrijeme.match(red).hasMatch()) << red.toStdString();
            red = red.mid(20);
        }
        return r;
    }

    void napravi_bazu()
    {
        QDir().mkpath(dom.podatkovna_mapa());
        QProcess::execute(u"sqlite3"_s, {core::get_db_path(), u"CREATE TABLE t(x); INSERT INTO t VALUES(1);"_s});
        ASSERT_TRUE(QFileInfo::exists(core::get_db_path()));
    }

    test::PrivremeniDom dom;
    QTemporaryDir _tmp;
};

const char NIJE_NAPRAVLJENA[] =
    "[INFO] Automatska sigurnosna kopija nije napravljena (prvo pokretanje ili greška - vidi iznad).";

}  // namespace

TEST_F(Pokretanje, FirstStartWithoutDatabaseMakesNoBackup)
{
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, QStringList());
    EXPECT_EQ(dnevnik(), (QStringList{u"[INFO] === Brivo pokrenuta ==="_s, QString::fromUtf8(NIJE_NAPRAVLJENA)}));
    EXPECT_FALSE(QFileInfo::exists(dom.podatkovna_mapa() + u"/backups"_s));
}

TEST_F(Pokretanje, ExistingDatabaseIsBackedUpBeforeAnythingOpensIt)
{
    napravi_bazu();
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    const QStringList kopije = QDir(dom.podatkovna_mapa() + u"/backups"_s).entryList(QDir::Files);
    ASSERT_EQ(kopije.size(), 1);
    EXPECT_EQ(dnevnik(), (QStringList{u"[INFO] === Brivo pokrenuta ==="_s,
                                      u"[INFO] Automatska sigurnosna kopija baze: "_s + dom.podatkovna_mapa() +
                                          u"/backups/"_s + kopije[0]}));
}

TEST_F(Pokretanje, SecondInstanceWarnsAndEndsWithZeroTouchingNothing)
{
    napravi_bazu();
    const QByteArray baza = test::procitaj(core::get_db_path());
    QProcess prva;
    prva.setProcessEnvironment(okolina());
    prva.start(QStringLiteral(POMOCNIK_OKVIRA), {u"instanca"_s});
    ASSERT_TRUE(prva.waitForReadyRead(20000));
    ASSERT_EQ(QString::fromUtf8(prva.readLine()).trimmed(), u"odgovor=0"_s);

    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, (QStringList{u"PORUKA|warning|Brivo je već pokrenuta|Aplikacija Brivo je već pokrenuta. "
                                    "Provjerite programsku traku."_s,
                                    u"STIL|da"_s}));
    EXPECT_EQ(dnevnik(), (QStringList{u"[INFO] === Brivo pokrenuta ==="_s,
                                      u"[INFO] Pokušaj drugog pokretanja — aplikacija je već aktivna."_s}));
    EXPECT_FALSE(QFileInfo::exists(dom.podatkovna_mapa() + u"/backups"_s));
    EXPECT_EQ(test::procitaj(core::get_db_path()), baza);
    EXPECT_EQ(prva.state(), QProcess::Running);
    prva.closeWriteChannel();
    ASSERT_TRUE(prva.waitForFinished(20000));
}

TEST_F(Pokretanje, WithoutAnApplicationLogTheStartGoesOn)
{
    QDir().mkpath(dom.podatkovna_mapa() + u"/logs"_s);
    // brivo.log cannot be opened where a folder stands in its place.
    QDir().mkpath(dom.podatkovna_mapa() + u"/logs/brivo.log"_s);
    const Ishod i = pokreni_program();
    EXPECT_EQ(i.kod, 0);
    EXPECT_EQ(i.ispis, QStringList());
    EXPECT_EQ(dnevnik(u"pokretanje.log"_s).size(), 1);
}

// The real executable on a real X server: the launcher writes the start log
// before it loads the program library, which then writes the application log.
TEST_F(Pokretanje, RealStartUnderXvfbWritesBothLogs)
{
    if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcessEnvironment env = okolina();
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"DISPLAY"_s);
    const Ishod i = pokreni(u"xvfb-run"_s, {u"-a"_s, u"-s"_s, u"-screen 0 1024x768x24 -nolisten tcp"_s,
                                            QStringLiteral(POKRETAC)},
                            env);
    EXPECT_EQ(i.kod, 0);
    const QStringList start = dnevnik(u"pokretanje.log"_s);
    ASSERT_EQ(start.size(), 1);
    EXPECT_TRUE(QRegularExpression(uR"(^pokretanje: Brivo 0\.3\.0 \| C\+\+20, [^|]+ \| Linux [^|]+ \| (.+)$)"_s)
                    .match(start[0])
                    .hasMatch())
        << start[0].toStdString();
    EXPECT_TRUE(start[0].endsWith(u" | "_s + QFileInfo(QStringLiteral(POKRETAC)).canonicalFilePath()));
    EXPECT_EQ(dnevnik(), (QStringList{u"[INFO] === Brivo pokrenuta ==="_s, QString::fromUtf8(NIJE_NAPRAVLJENA)}));
}
