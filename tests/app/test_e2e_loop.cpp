// The round loop on its real timers in the real window: with the deal's
// pauses running between the ticks, no tick is lost, and a cycle at a
// betting time of 15 seconds takes 15 betting ticks and 16 dealing ticks.
#include "e2e.h"

using namespace e2e;

TEST(Loop, ACycleAtFifteenSecondsTakesThirtyOneTicksInTheRealWindow)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    QProcess table;
    table.setProcessChannelMode(QProcess::SeparateChannels);
    table.start(QStringLiteral(CYCLE_TABLE_EXE), { dir.path(), QStringLiteral("2") });
    ASSERT_TRUE(table.waitForStarted(5000));
    // The new shoe is cut after 5 seconds and burnt in about 9; two cycles
    // take about a minute more.
    ASSERT_TRUE(table.waitForFinished(180000)) << "the table did not play two cycles in three minutes";
    const QStringList lines = QString::fromUtf8(table.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({ "cycle 1: 31 ticks", "cycle 2: 31 ticks" }));
    EXPECT_EQ(table.exitCode(), 0);
}
