// Practice at the fastest pace: the real game on its real timers, a tick
// every 0.2 s and a fast deal, betting closed by hand (D) as soon as the
// stake is down, twenty coups in a row. The history and the table's files
// hold every coup, once, with its stake and its settlement, as at the
// table's own pace. Screens are kept in test-artefacts/.
#include "analysis/historyfile.h"
#include "e2e.h"

using namespace e2e;

namespace {
const QString kTitle = QStringLiteral("^Pellam");
// The 10,000 chip's left half on a 1920 × 1080 screen: blue while betting
// is open, grey while it is closed.
const QPoint kChip10000(685 - 25, 738);

bool bettingOpen()
{
    const QColor c = pixel(kChip10000);
    return c.isValid() && c.blue() > 150 && c.red() < 100;
}
} // namespace

TEST(Pace, TwentyCoupsAtTheFastestPaceWithBettingClosedByHand)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    game.writeFile(QStringLiteral("preferences.ini"), "[preferences]\r\ndeal_speed=fast\r\nsound=0\r\ntick_ms=200\r\n");
    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1200);
    key(QStringLiteral("Return")); // a new game
    sleepMs(1500);
    key(QStringLiteral("Return")); // the cut's 확인
    ASSERT_TRUE(waitFor(
        [&] {
            key(QStringLiteral("Return")); // 게임시작, once it is offered
            return bettingOpen();
        },
        30000, 300));
    key(QStringLiteral("r")); // 재충전: 10,000,000
    key(QStringLiteral("1")); // the 1,000 chip, held from coup to coup
    const QString historyPath = game.dir.path() + QStringLiteral("/history.csv");
    auto coups = [&] { return analysis::HistoryFile(historyPath).read().records.size(); };
    QElapsedTimer clock;
    clock.start();
    for (std::size_t coup = 0; coup < 20; ++coup) {
        SCOPED_TRACE(coup);
        ASSERT_TRUE(waitFor(bettingOpen, 10000, 50));
        key(QStringLiteral("p"));
        key(QStringLiteral("d")); // 배팅 마감
        if (coup == 0)
            screenshot(QStringLiteral("pace-1-closed"));
        ASSERT_TRUE(waitFor([&] { return coups() == coup + 1; }, 10000, 50));
    }
    std::fprintf(stderr, "20 coups at the fastest pace with 배팅 마감: %.1f s\n", clock.elapsed() / 1000.0);
    screenshot(QStringLiteral("pace-2-twenty"));
    // 설정 (F3) with its table speed, over the bar's 배팅 마감 (the README's
    // picture of the fast pace's controls).
    key(QStringLiteral("F3"));
    sleepMs(1000);
    screenshot(QStringLiteral("pace-3-settings"));
    key(QStringLiteral("Escape"));
    sleepMs(300);
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);

    const analysis::HistoryFile::Contents history = analysis::HistoryFile(historyPath).read();
    ASSERT_EQ(history.records.size(), 20u);
    EXPECT_EQ(history.damaged, 0);
    qint64 bankroll = 10000000;
    for (const analysis::HistoryRecord& r : history.records) {
        SCOPED_TRACE(r.coup);
        EXPECT_EQ(r.stakes.player, 1000);
        EXPECT_EQ(r.stakes.total(), 1000);
        // Player pays even money; Banker (Super 6 too) takes the stake; a
        // tie hands it back.
        const qint64 net = r.result == 'P' ? 1000 : r.result == 'T' ? 0 : -1000;
        EXPECT_EQ(r.net, net) << r.result;
        bankroll += net;
        EXPECT_EQ(r.bankroll, bankroll);
    }
    // The table's own records hold the same coups.
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mLB.vx"))), recordOfNewestShoe(history.records));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("gLB.vx"))).size(), 20);
}
