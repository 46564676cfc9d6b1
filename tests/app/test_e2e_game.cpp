// The whole game as a player meets it, with the real timers, in a copy of the
// game in a temporary folder. Screens are kept in test-artefacts/.
#include "analysis/historyfile.h"
#include "betting/amount.h"
#include "betting/settlement.h"
#include "cards/coup.h"
#include "cards/shoe.h"
#include "store/seal.h"
#include "store/sitesettings.h"
#include "e2e.h"

#include <QColor>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <functional>

using namespace e2e;

namespace {
// The sample configuration names the table "Pellam 바카라 연습 테이블".
const QString kTitle = QStringLiteral("^Pellam");

// Where things are on a 1920 × 1080 screen.
// The cut dialog's "확인" and the burn dialog's "게임시작", both centred.
const QPoint kCutConfirm(935, 282), kStartGame(960, 732);
// "분석" at the right end of the bottom bar.
const QPoint kAnalysis(1880, 739);
const QPoint kExit(47, 24), kRecharge(985, 738), kChip1000(617, 738), kChip10000(685, 738);
const QPoint kPlayer(576, 433), kBanker(881, 433), kTie(576, 516), kSuper6(881, 516), kPlayerPair(576, 597),
    kBankerPair(881, 597), kPicture(729, 680);

// The chip bar turns from grey to its colours when betting opens.
bool waitForBetting(int timeoutMs)
{
    return waitFor(
        [] {
            const QColor c = pixel(kChip10000 + QPoint(-25, 0));
            return c.isValid() && c.blue() > 150 && c.red() < 100;
        },
        timeoutMs);
}

const QByteArray kConfig = "[site]\r\nserver=file://" SAMPLE_SERVER "\r\n";
const QByteArray kSettings = "[dxgets1]\r\nmybet=1000\r\nspinedit6=15\r\ncheckbox2=1\r\ncheckbox3=1\r\n";

const QStringList kSavedLists = { "gLB.vx", "wLB.vx", "mLB.vx", "mainLB.vx", "mainLB2.vx", "3tx.vx" };
} // namespace

TEST(Game, NewGameCoupSettlementAndContinue)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    game.writeFile(QStringLiteral("config.ini"), kConfig);
    game.writeFile(QStringLiteral("ddeffexg.ini"), kSettings);
    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1200);
    key(QStringLiteral("Return")); // new game
    sleepMs(2500);
    screenshot(QStringLiteral("game-1-cut"));
    // Auto cut after five ticks, the burn, auto start: betting opens by itself.
    sleepMs(6000);
    screenshot(QStringLiteral("game-2-burn"));
    ASSERT_TRUE(waitForBetting(40000));

    // Saving happens before the close question: "Cancel" keeps playing and
    // leaves the shoe on disk, so the coup to come can be predicted.
    click(kExit);
    sleepMs(800);
    key(QStringLiteral("Escape"));
    sleepMs(600);
    ASSERT_TRUE(waitForBetting(5000));
    const QByteArray shoe = game.readFile(QStringLiteral("3tx.vx"));
    ASSERT_GT(lines(shoe).size(), 390);
    QProcess sim;
    sim.start(QStringLiteral(SIM_EXE),
        { QStringLiteral("deal"), QStringLiteral("--shoe"), game.dir.path() + QStringLiteral("/3tx.vx"),
            QStringLiteral("--json") });
    ASSERT_TRUE(sim.waitForFinished(10000));
    const QByteArray first = sim.readAllStandardOutput().split('\n').first();
    const QJsonObject coup = QJsonDocument::fromJson(first).object();
    ASSERT_FALSE(coup.isEmpty());

    // Fill the bankroll and put chips on all seven areas.
    click(kRecharge);
    click(kChip10000);
    for (const QPoint& p : { kPlayer, kBanker, kBanker })
        click(p);
    click(kChip1000);
    for (const QPoint& p : { kTie, kSuper6, kPlayerPair, kBankerPair, kPicture })
        click(p);
    screenshot(QStringLiteral("game-3-bets"));
    betting::Stakes stakes;
    stakes.player = 10000;
    stakes.banker = 20000;
    stakes.tie = stakes.super6 = stakes.playerPair = stakes.bankerPair = stakes.picture = 1000;
    const QJsonArray cards = coup.value(QStringLiteral("cards")).toArray();
    betting::CoupFacts facts;
    facts.card1 = cards[0].toInt();
    facts.card2 = cards[1].toInt();
    facts.card4 = cards[3].toInt();
    facts.card5 = cards[4].toInt();
    facts.card6 = cards[5].toInt();
    facts.ptotal = coup.value(QStringLiteral("player")).toInt();
    facts.btotal = coup.value(QStringLiteral("banker")).toInt();
    const betting::Settlement expected = betting::settle(facts, stakes, 10000000 - int(stakes.total()));

    // The coup is dealt and settled on its own; settlement saves the table
    // (the record files first, the table file after them).
    ASSERT_TRUE(waitFor([&] { return iniValue(game.readFile(QStringLiteral("fdeffexg.ini")), "bwin") == "1"; }, 45000));
    sleepMs(1500);
    screenshot(QStringLiteral("game-4-settled"));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("gLB.vx"))), QStringList { expected.gameLetter });
    EXPECT_EQ(expected.gameLetter, coup.value(QStringLiteral("result")).toString());
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mLB.vx"))), QStringList { expected.bankrollLine });
    QStringList winLines;
    for (const betting::Credit& c : expected.credits)
        if (!c.winLine.isEmpty())
            winLines.prepend(c.winLine);
    EXPECT_EQ(lines(game.readFile(QStringLiteral("wLB.vx"))), winLines);
    const QByteArray table = game.readFile(QStringLiteral("fdeffexg.ini"));
    EXPECT_EQ(iniValue(table, "bwincaption"), expected.bankerBanner);
    EXPECT_EQ(iniValue(table, "pwincaption"), expected.playerBanner);
    EXPECT_EQ(iniValue(table, "bwin"), QStringLiteral("1"));
    EXPECT_EQ(iniValue(table, "card1"), QString::number(facts.card1));
    EXPECT_EQ(iniValue(table, "card6"), QString::number(facts.card6));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mainLB.vx"))), QStringList { QStringLiteral("0,0") });

    // Close with Yes.
    sleepMs(1000);
    click(kExit);
    sleepMs(800);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    QMap<QString, QByteArray> saved;
    for (const QString& f : kSavedLists)
        saved[f] = game.readFile(f);
    const QString sealed = iniValue(game.readFile(QStringLiteral("ddeffexg.ini")), "jxtxt");

    // Start again and continue ("No"): everything is back. A save right away
    // writes the very same records, roads, shoe and sealed bankroll.
    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1200);
    key(QStringLiteral("n"));
    sleepMs(1500);
    screenshot(QStringLiteral("game-5-continued"));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    for (const QString& f : kSavedLists)
        EXPECT_EQ(game.readFile(f), saved[f]) << f.toStdString();
    EXPECT_EQ(iniValue(game.readFile(QStringLiteral("ddeffexg.ini")), "jxtxt"), sealed);
}

TEST(Game, EndOfShoeOpensTheNextShoesCut)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    game.writeFile(QStringLiteral("config.ini"), kConfig);
    game.writeFile(QStringLiteral("ddeffexg.ini"), "[dxgets1]\r\nspinedit6=15\r\n");
    // Eight cards: one coup (the last one), then the shoe is finished.
    game.writeFile(QStringLiteral("3tx.vx"), "12\r\n23\r\n13\r\n24\r\n19\r\n45\r\n11\r\n22\r\n");
    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1200);
    key(QStringLiteral("n"));
    // The settlement saves the record files first and the table file after them.
    ASSERT_TRUE(waitFor(
        [&] { return !iniValue(game.readFile(QStringLiteral("fdeffexg.ini")), "last_game").isEmpty(); }, 45000));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("gLB.vx"))), QStringList { QStringLiteral("B") });
    EXPECT_EQ(iniValue(game.readFile(QStringLiteral("fdeffexg.ini")), "last_game"), QStringLiteral("1"));
    screenshot(QStringLiteral("shoe-1-last-game"));
    // The next deal finds 3 cards: the new shoe's cut dialog opens.
    sleepMs(31000);
    screenshot(QStringLiteral("shoe-2-next-cut"));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    EXPECT_EQ(lines(game.readFile(QStringLiteral("3tx.vx"))).size(), 416);
    EXPECT_EQ(iniValue(game.readFile(QStringLiteral("fdeffexg.ini")), "last_game"), QStringLiteral("0"));
}

namespace {
// A table with a million, a 10,000 chip and a known shoe, continued and
// betting; the first coup of the shoe as the table will deal it.
struct KnownShoe {
    QByteArray key = store::SiteSettings {}.sealKey;
    std::vector<int> shoe;
    KnownShoe(Game& game)
    {
        game.writeFile(QStringLiteral("config.ini"), kConfig);
        game.writeFile(QStringLiteral("ddeffexg.ini"),
            "[dxgets1]\r\njxtxt=" + store::sealText(QStringLiteral("1000000"), key).toUtf8()
                + "\r\nmybet=10000\r\nspinedit6=15\r\n");
        cards::Rng rng(11);
        shoe = cards::buildShoe(rng);
        QByteArray bytes;
        for (int code : shoe)
            bytes += QByteArray::number(code) + "\r\n";
        game.writeFile(QStringLiteral("3tx.vx"), bytes);
    }
    // The first coup settled with 20,000 on Banker.
    betting::Settlement firstCoup() const
    {
        const cards::Coup c = cards::dealCoup(shoe.data(), shoe.size());
        betting::Stakes stakes;
        stakes.banker = 20000;
        return betting::settle({ .card1 = c.card[0],
                                   .card2 = c.card[1],
                                   .card4 = c.card[3],
                                   .card5 = c.card[4],
                                   .card6 = c.card[5],
                                   .ptotal = c.ptotal,
                                   .btotal = c.btotal },
            stakes, 1000000 - 20000);
    }
    QString bankroll(const Game& game) const
    {
        return store::openSealed(iniValue(game.readFile(QStringLiteral("ddeffexg.ini")), "jxtxt"), key);
    }
};

// Starts, continues, stakes 20,000 on Banker, and waits until the coup lies
// dealt and not yet settled (the countdown near 10).
void stakeAndWaitForTheDeal(Game& game)
{
    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1200);
    e2e::key(QStringLiteral("n"));
    ASSERT_TRUE(waitForBetting(10000));
    click(kBanker);
    click(kBanker);
    ASSERT_TRUE(waitFor([] { return !waitForBetting(1); }, 20000));
    sleepMs(4500);
}
} // namespace

// A logout (SIGTERM) while a coup lies dealt closes the table as the exit
// button would: the coup is settled and recorded, the table saved.
TEST(Game, StoppedInTheMiddleOfACoupSettlesIt)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    const KnownShoe known(game);
    ASSERT_NO_FATAL_FAILURE(stakeAndWaitForTheDeal(game));
    screenshot(QStringLiteral("stopped-mid-coup"));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    const betting::Settlement expected = known.firstCoup();
    EXPECT_EQ(lines(game.readFile(QStringLiteral("gLB.vx"))), QStringList { expected.gameLetter });
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mLB.vx"))), QStringList { expected.bankrollLine });
    EXPECT_EQ(known.bankroll(game), QString::number(expected.bankrollAfter));
    EXPECT_EQ(iniValue(game.readFile(QStringLiteral("fdeffexg.ini")), "b1cash"), QStringLiteral("0"));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mainLB.vx"))), QStringList { QStringLiteral("0,0") });
    EXPECT_EQ(paintedCells(game.readFile(QStringLiteral("grd1.bmp")), 30), QSet<QString> { QStringLiteral("0,0") });
}

// "종료" while the coup lies dealt, then Cancel: the close settles the coup,
// and the round loop goes on to the next coup without settling it again.
TEST(Game, CloseAndCancelDuringADealtCoupSettlesItOnce)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    const KnownShoe known(game);
    ASSERT_NO_FATAL_FAILURE(stakeAndWaitForTheDeal(game));
    click(kExit);
    sleepMs(800);
    screenshot(QStringLiteral("close-during-coup"));
    e2e::key(QStringLiteral("Escape"));
    const betting::Settlement expected = known.firstCoup();
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mLB.vx"))), QStringList { expected.bankrollLine });
    // The next coup: betting, dealing, settlement.
    ASSERT_TRUE(waitFor([&] { return lines(game.readFile(QStringLiteral("gLB.vx"))).size() >= 2; }, 50000));
    sleepMs(3000);
    screenshot(QStringLiteral("close-cancel-next-coup"));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("gLB.vx"))).size(), 2);
    const QStringList cash = lines(game.readFile(QStringLiteral("mLB.vx")));
    ASSERT_EQ(cash.size(), 2);
    EXPECT_EQ(cash[1], expected.bankrollLine);
    EXPECT_TRUE(cash[0].endsWith(QStringLiteral("(0)"))); // nothing staked on the second coup
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mainLB.vx"))).size(), 2);
    EXPECT_EQ(known.bankroll(game), QString::number(expected.bankrollAfter));
}

TEST(Game, ALoneCopyPlaysWithTheBuiltInConfiguration)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    // The executable alone in an empty folder: no config.ini, no saved table.
    Game game;
    QFile::remove(game.dir.path() + QStringLiteral("/ddeffexg.ini"));
    game.start();
    const QString win = waitForWindow(kTitle);
    ASSERT_FALSE(win.isEmpty());
    EXPECT_EQ(run(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), win }),
        QStringLiteral("Pellam 바카라 연습 테이블"));
    sleepMs(1200);
    key(QStringLiteral("Return")); // new game: the cut dialog opens
    sleepMs(2500);
    screenshot(QStringLiteral("lone-copy-cut"));
    click(kCutConfirm); // "확인"
    sleepMs(10000); // the burn
    screenshot(QStringLiteral("lone-copy-burn"));
    click(kStartGame); // "게임시작"
    ASSERT_TRUE(waitForBetting(5000));
    click(kRecharge);
    screenshot(QStringLiteral("lone-copy-recharged"));
    // Nothing staked: once the coup is settled and saved, the bankroll is the
    // built-in recharge level.
    const QByteArray key = store::SiteSettings {}.sealKey;
    EXPECT_TRUE(waitFor(
        [&] {
            return lines(game.readFile(QStringLiteral("gLB.vx"))).size() == 1
                && store::openSealed(iniValue(game.readFile(QStringLiteral("ddeffexg.ini")), "jxtxt"), key)
                == QStringLiteral("10000000");
        },
        45000));
    screenshot(QStringLiteral("lone-copy-coup"));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
}

// The analysis panel in the real window, over a table that the fast driver
// played (and was killed in the middle of): the history file holds the
// coups of the shoe in play as the bankroll record does, the odds tool reads
// the saved shoe, and the panel opens over the big road.
TEST(Game, TheAnalysisPanelOverAPlayedTable)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    QProcess fast;
    fast.start(QStringLiteral(FAST_TABLE_EXE), { game.dir.path() });
    ASSERT_TRUE(fast.waitForStarted(5000));
    // Killed a few coups into its first shoe: a shoe lasts about six seconds
    // at this pace, and a new shoe empties the records, so a fixed wait could
    // land on a shoe with no coup yet.
    EXPECT_TRUE(waitFor([&] { return lines(game.readFile(QStringLiteral("mLB.vx"))).size() >= 5; }, 30000, 20));
    fast.kill();
    fast.waitForFinished(5000);
    const QStringList cash = lines(game.readFile(QStringLiteral("mLB.vx")));
    ASSERT_FALSE(cash.isEmpty());
    // The history's newest shoe is the one in play: its coups' bankrolls are
    // the bankroll record's (the newest coup may be missing when the kill
    // fell between the save and the history line).
    const analysis::HistoryFile::Contents history
        = analysis::HistoryFile(game.dir.path() + QStringLiteral("/history.csv")).read();
    ASSERT_FALSE(history.records.empty());
    const QStringList fromHistory = recordOfNewestShoe(history.records);
    EXPECT_TRUE(fromHistory == cash || fromHistory == cash.mid(1))
        << "record: " << cash.join(' ').toStdString() << "\nhistory: " << fromHistory.join(' ').toStdString();
    EXPECT_EQ(history.damaged, 0);

    QProcess sim;
    sim.start(QStringLiteral(SIM_EXE),
        { QStringLiteral("odds"), QStringLiteral("--shoe"), game.dir.path() + QStringLiteral("/3tx.vx") });
    ASSERT_TRUE(sim.waitForFinished(30000));
    EXPECT_EQ(sim.exitCode(), 0);

    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1500);
    e2e::key(QStringLiteral("n"));
    sleepMs(1500);
    click(kAnalysis);
    sleepMs(1000);
    screenshot(QStringLiteral("analysis-panel"));
    click(kAnalysis);
    sleepMs(500);
    screenshot(QStringLiteral("analysis-panel-closed"));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
}
