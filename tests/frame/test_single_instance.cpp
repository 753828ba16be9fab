/*
 * Starts helper processes that compete for one segment and checks which may run: odgovor=0 means a
 * start was accepted, odgovor=1 that it was refused. The fixture's tests launch helpers with
 * pokreni(), read the answer with odgovor() and end accepted ones with zavrsi(). Where it matters
 * who came first, the answer is read before the next start.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

#include "brivo/core/single_instance.h"
#include "ispis.h"
#include "support/test_podrska.h"

using namespace brivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets a temporary folder of its own; the segment's system name is
// made from it, so tests running side by side never meet the same segment.
class Instanca : public testing::Test {
protected:
    std::unique_ptr<QProcess> pokreni()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_s, _tmp.path());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(POMOCNIK_OKVIRA), {u"instanca"_s});
        return p;
    }
    static QString odgovor(QProcess& p)
    {
        // Output may arrive in pieces, so this waits for a whole line; after 20 s without data, or
        // once the helper has ended, the marker text fails the comparison instead of hanging the
        // test.
        while (!p.canReadLine())
            if (!p.waitForReadyRead(20000))
                return u"(nema odgovora)"_s;
        return QString::fromUtf8(p.readLine()).trimmed();
    }
    static void zavrsi(QProcess& p)
    {
        // End of input is the helper's cue to exit, so this must come before the wait.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
    }

    QTemporaryDir _tmp;
};

}  // namespace

TEST_F(Instanca, SecondStartIsRefusedWhileTheFirstRuns)
{
    auto prvi = pokreni();
    ASSERT_EQ(odgovor(*prvi), u"odgovor=0"_s);
    // Twice, because a refused helper must not free the first one's hold as it exits.
    for (int i = 0; i < 2; ++i) {
        auto drugi = pokreni();
        EXPECT_EQ(odgovor(*drugi), u"odgovor=1"_s);
        ASSERT_TRUE(drugi->waitForFinished(20000));
    }
    EXPECT_EQ(prvi->state(), QProcess::Running);
    zavrsi(*prvi);
    auto treci = pokreni();
    EXPECT_EQ(odgovor(*treci), u"odgovor=0"_s);
    zavrsi(*treci);
}

TEST_F(Instanca, StartAfterTheFirstWasKilledRuns)
{
    auto prvi = pokreni();
    ASSERT_EQ(odgovor(*prvi), u"odgovor=0"_s);
    prvi->kill();  // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(prvi->waitForFinished(20000));
    auto drugi = pokreni();
    EXPECT_EQ(odgovor(*drugi), u"odgovor=0"_s);
    // ... and it holds the gate like any first instance.
    auto treci = pokreni();
    EXPECT_EQ(odgovor(*treci), u"odgovor=1"_s);
    ASSERT_TRUE(treci->waitForFinished(20000));
    zavrsi(*drugi);
}

TEST_F(Instanca, OfStartsAtTheSameMomentExactlyOneRuns)
{
    std::vector<std::unique_ptr<QProcess>> procesi;
    for (int i = 0; i < 6; ++i)
        procesi.push_back(pokreni());
    int prvih = 0;
    // The accepted helper stays up until zavrsi(), so even a late starter is refused: 1+0+0+0+0+0
    // = 1.
    for (auto& p : procesi)
        prvih += odgovor(*p) == u"odgovor=0"_s;
    EXPECT_EQ(prvih, 1);
    for (auto& p : procesi)
        zavrsi(*p);
}

TEST(InstancaKljuc, KeyIsPerUser)
{
    // For user id 1000 the key ends in -1000.
    EXPECT_EQ(core::kljuc_segmenta(), u"Kyjns-Ldrwfkqnd-UxgywpOaqfjyxy-Ityb-"_s + QString::number(getuid()));
}
