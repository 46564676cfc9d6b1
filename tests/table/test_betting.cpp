// Chips, stakes, the recharge and the settlement, as the bankroll and the
// records see them.
#include "tablefixture.h"

#include <optional>

namespace {
using table::Area;
using Refusal = table::Table::Refusal;
} // namespace

class BettingTest : public TableTest {
protected:
    // The table amounts come from the configuration text: minimum stake,
    // the two maximums at their usual 1,000,000, and the recharge level.
    void configure(int minbet, int rechargeLevel)
    {
        t->applyConfiguration(
            QStringLiteral("Table\r\nh\r\nx\r\n%1\r\n1000000\r\n1000000\r\n%2\r\n").arg(minbet).arg(rechargeLevel));
    }
    // A bankroll of exactly `cash`: a refill to a recharge level of `cash`.
    void setBankroll(int cash, int minbet = 1000)
    {
        configure(minbet, cash);
        t->refill();
        ASSERT_EQ(s().mycash, cash);
    }
    // A coup laid on the table as the saved table holds it (stakes, cards
    // and points), then restored: the settlement gets exactly these facts.
    void layTable(const QByteArray& fields)
    {
        writeFile(path(QStringLiteral("fdeffexg.ini")), "[pellamgets1]\r\n" + fields);
        t->restore();
    }
};

TEST_F(BettingTest, RefusedChipsChangeNothing)
{
    struct Case {
        const char* name;
        bool open;
        int cash, chip, minbet, stakeBefore;
        std::optional<Refusal> refusal;
    };
    const Case cases[] = {
        { "betting closed", false, 100000, 1000, 1000, 0, Refusal::BettingClosed },
        { "bankroll too small", true, 5000, 10000, 1000, 0, Refusal::NoBankroll },
        { "over the limit", true, 2000000, 100000, 1000, 990000, Refusal::OverLimit },
        { "a chip over the limit on its own, whatever the bankroll", true, 5000, 10000000, 1000, 0,
            Refusal::OverLimit },
        { "exactly the limit", true, 2000000, 10000, 1000, 990000, std::nullopt },
        { "under the minimum", true, 100000, 1000, 5000, 0, Refusal::UnderMinimum },
        { "minimum reached by the area", true, 100000, 1000, 5000, 10000, std::nullopt },
        { "no chip", true, 100000, 0, 1000, 0, Refusal::NoChip },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshTable();
        setBankroll(c.cash, c.minbet);
        if (c.open)
            t->startPlay();
        if (c.stakeBefore > 0) {
            t->chooseChip(c.stakeBefore);
            ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
            t->refill();
        }
        t->chooseChip(c.chip);
        betting::Stakes expected = s().stakes;
        EXPECT_EQ(t->placeChip(Area::Player), c.refusal);
        const bool accepted = !c.refusal;
        if (accepted)
            expected.player += c.chip;
        EXPECT_EQ(s().stakes, expected);
        EXPECT_EQ(s().stakes.player, accepted ? c.stakeBefore + c.chip : c.stakeBefore);
        EXPECT_EQ(s().mycash, accepted ? c.cash - c.chip : c.cash);
    }

    // Five 1,000 chips exhaust a 5,000 bankroll; the sixth is refused.
    freshTable();
    setBankroll(5000);
    t->startPlay();
    t->chooseChip(1000);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->placeChip(Area::Banker), std::nullopt) << i;
    EXPECT_EQ(t->placeChip(Area::Banker), Refusal::NoBankroll);
    EXPECT_EQ(s().stakes.banker, 5000);
    EXPECT_EQ(s().mycash, 0);
}

// The recharge is due only while bankroll and stakes together stay below
// the recharge level; it sets the bankroll and leaves the stakes.
TEST_F(BettingTest, RechargeOnlyWhenDue)
{
    configure(1000, 10000000);
    ASSERT_EQ(s().mycash, 0);
    EXPECT_EQ(t->recharge(), std::nullopt);
    EXPECT_EQ(s().mycash, 10000000);

    // 9,000,000 in hand and 2,000,000 staked.
    setBankroll(11000000);
    t->startPlay();
    t->chooseChip(1000000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    configure(1000, 10000000);
    EXPECT_EQ(t->recharge(), Refusal::RechargeNotNeeded);
    EXPECT_EQ(s().mycash, 9000000);

    // Nothing in hand and 500,000 staked on the Player.
    t->cancelStakes();
    setBankroll(500000);
    t->chooseChip(100000);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(s().mycash, 0);
    configure(1000, 10000000);
    EXPECT_EQ(t->recharge(), std::nullopt);
    EXPECT_EQ(s().mycash, 10000000);
    EXPECT_EQ(s().stakes.player, 500000);

    // Without a recharge level nothing is ever due.
    t->cancelStakes();
    setBankroll(0);
    EXPECT_EQ(t->recharge(), Refusal::RechargeNotNeeded);
    EXPECT_EQ(s().mycash, 0);
}

TEST_F(BettingTest, SettlementShowsBannersPaysAndRecords)
{
    // Player 3♣ 3♦ (a pair), banker J♣ J♠ (a pair) and K♦ (a picture);
    // the points say banker 7 over player 5.
    layTable("b1cash=10000\r\np3cash=1000\r\nb3cash=1000\r\npicture_cash=1000\r\n"
             "card1=13\r\ncard2=23\r\ncard4=101\r\ncard5=401\r\ncard6=203\r\nptotal=5\r\nbtotal=7\r\n");
    ASSERT_EQ(s().mycash, 0);
    t->settle();
    EXPECT_TRUE(s().bwin.shown);
    EXPECT_TRUE(s().pwin.shown);
    EXPECT_EQ(s().bwin.text, QStringLiteral("7점수로 뱅커승리입니다."));
    EXPECT_EQ(s().pwin.text, QStringLiteral("5점수로 패배입니다."));
    EXPECT_EQ(s().bwin.colour, betting::BannerColour::Red);
    EXPECT_EQ(s().pwin.colour, betting::BannerColour::Black);
    const int paid = 20000 + 12000 + 12000 + 9000;
    EXPECT_EQ(s().mycash, paid);
    EXPECT_EQ(s().wins,
        (QStringList { QStringLiteral("픽처승:+9,000"), QStringLiteral("B페어승:+12,000"),
            QStringLiteral("P페어승:+12,000"), QStringLiteral("B승:+20,000") }));
    ASSERT_FALSE(s().cash.isEmpty());
    EXPECT_EQ(s().cash.first(), QStringLiteral("53,000(40,000)"));
    EXPECT_EQ(s().game, QStringList { QStringLiteral("B") });
    EXPECT_EQ(s().gameHint, QStringLiteral("1"));
    EXPECT_EQ(s().status, QStringLiteral("총배팅액:13,000\r\n순상금액:40,000"));
    EXPECT_TRUE(s().recordsSelected);
    EXPECT_EQ(s().stakes, betting::Stakes {});
    // The result reached the scoreboard.
    EXPECT_EQ(s().big.cells, QStringList { QStringLiteral("0,0") });
    EXPECT_EQ(s().bead.cells, QStringList { QStringLiteral("0,0") });
}

TEST_F(BettingTest, GameRecordReadsNewestFirst)
{
    const std::pair<int, int> coups[] = { { 8, 2 }, { 2, 8 }, { 5, 5 } }; // P, B, T
    for (const auto& [p, b] : coups) {
        layTable(QStringLiteral("ptotal=%1\r\nbtotal=%2\r\n").arg(p).arg(b).toLatin1());
        t->settle();
    }
    EXPECT_EQ(s().game, (QStringList { QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("P") }));
    EXPECT_EQ(s().gameHint, QStringLiteral("3"));
    EXPECT_EQ(s().bwin.colour, betting::BannerColour::Green);
}

// Chips come back one at a time, the last first, or the last of one area;
// what stays on an area never falls below the minimum, and nothing comes
// back once the bets are closed.
TEST_F(BettingTest, ChipsComeBackLastFirst)
{
    setBankroll(1000000, 5000);
    t->save(); // a table that plays is a saved one
    t->startPlay();
    t->chooseChip(10000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    t->chooseChip(1000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(t->placeChip(Area::Tie), Refusal::UnderMinimum);
    t->chooseChip(100000);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    ASSERT_EQ(s().mycash, 1000000 - 111000);

    // The last chip of the Player area, though a Banker chip came after it.
    EXPECT_EQ(t->takeBackChip(Area::Player), std::nullopt);
    EXPECT_EQ(s().stakes.player, 10000);
    EXPECT_EQ(t->takeBackChip(Area::Tie), Refusal::NothingToTakeBack);
    // The last chip of all: the Banker's, then the Player's first one.
    EXPECT_EQ(t->takeBackChip(), std::nullopt);
    EXPECT_EQ(s().stakes.banker, 0);
    EXPECT_EQ(t->takeBackChip(), std::nullopt);
    EXPECT_EQ(s().stakes.total(), 0);
    EXPECT_EQ(s().mycash, 1000000);
    EXPECT_EQ(t->takeBackChip(), Refusal::NothingToTakeBack);

    // ✖ takes everything back, and with it the chips to take back.
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    t->cancelStakes();
    EXPECT_EQ(t->takeBackChip(), Refusal::NothingToTakeBack);

    // Bets closed: the chips stay.
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    while (s().bettingOpen)
        t->tick();
    EXPECT_EQ(t->takeBackChip(), Refusal::BettingClosed);
    EXPECT_EQ(s().stakes.banker, 100000);
}

// A repeated bet places the last settled coup's stakes again: all of them
// as the placement rules allow, or none.
TEST_F(BettingTest, RebetRepeatsTheLastCoupsStakesAllOrNothing)
{
    t->startPlay();
    EXPECT_EQ(t->rebet(), Refusal::NoPreviousBets);
    layTable("p1cash=10000\r\nb2cash=2000\r\npicture_cash=3000\r\ncard1=12\r\ncard2=13\r\ncard4=14\r\n"
             "card5=15\r\nptotal=5\r\nbtotal=9\r\n");
    // A restored table has no coup pending: its stakes are settled only
    // as a coup dealt would be.
    setShoe({ 12, 14, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23 });
    t->deal();
    scheduler.runAll();
    t->settle();
    ASSERT_EQ(s().lastStakes, (betting::Stakes { .player = 10000, .super6 = 2000, .picture = 3000 }));
    setBankroll(1000000);
    const int before = s().mycash;

    EXPECT_EQ(t->rebet(), Refusal::BettingClosed);
    t->startPlay();
    EXPECT_EQ(t->rebet(), std::nullopt);
    EXPECT_EQ(s().stakes, s().lastStakes);
    EXPECT_EQ(s().mycash, before - 15000);
    // Each area's stake comes back as a chip of its own.
    EXPECT_EQ(t->takeBackChip(), std::nullopt);
    EXPECT_EQ(s().stakes.picture, 0);
    // Again on top: the Player area would pass no limit, the rest neither.
    EXPECT_EQ(t->rebet(), std::nullopt);
    EXPECT_EQ(s().stakes.player, 20000);

    // Not enough in hand for all of them: none is placed.
    t->cancelStakes();
    configure(1000, 14000);
    t->refill();
    EXPECT_EQ(t->rebet(), Refusal::NoBankroll);
    EXPECT_EQ(s().stakes.total(), 0);
    EXPECT_EQ(s().mycash, 14000);
}

// The betting phase that opens on a shoe that cannot deal another coup
// says so, and its stakes come back, shown as returned on each area.
TEST_F(BettingTest, TheLastBettingOfAShoeHandsTheStakesBack)
{
    setBankroll(1000000);
    t->save(); // the bankroll as it was before the stakes
    setShoe({ 12, 13, 14, 15, 16 });
    t->startPlay();
    EXPECT_TRUE(t->lastBettingOfShoe());
    t->chooseChip(10000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(t->placeChip(Area::Tie), std::nullopt);
    while (!s().cutOpen)
        t->tick();
    EXPECT_FALSE(t->lastBettingOfShoe());
    EXPECT_EQ(s().mycash, 1000000);
    EXPECT_EQ(s().stakes.total(), 0);
    const auto returned = betting::AreaOutcome::Kind::Returned;
    EXPECT_EQ(s().outcomes[0].kind, returned);
    EXPECT_EQ(s().outcomes[0].stake, 10000);
    EXPECT_EQ(s().outcomes[2].kind, returned);
    EXPECT_EQ(s().outcomes[1].kind, betting::AreaOutcome::Kind::NoStake);
}

// What the player hears follows what happens: a chip, the bets closing,
// each card turned face up, and the coup won, lost or handed back.
TEST_F(BettingTest, WhatHappensIsToldOnceEach)
{
    std::vector<table::Table::Happening> heard;
    QObject::connect(t.get(), &table::Table::happened, [&](table::Table::Happening h) { heard.push_back(h); });
    setBankroll(1000000);
    t->save();
    // Player 2 + 3 draws a nine: 4; banker 3 + 4 stands: 7. Banker wins.
    setShoe({ 12, 23, 13, 24, 19, 45, 11, 11, 11, 11, 11, 11, 11, 11 });
    t->startPlay();
    t->chooseChip(10000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    while (s().bettingOpen)
        t->tick();
    while (!s().bettingOpen) {
        t->tick();
        scheduler.runAll();
    }
    using H = table::Table::Happening;
    EXPECT_EQ(heard,
        (std::vector<H> { H::ChipPlaced, H::ChipPlaced, H::BetsClosed, H::CardTurned, H::CardTurned, H::CardTurned,
            H::CardTurned, H::CardTurned, H::Pushed }));
}

// The pace of the deal and the sounds are the player's: kept in a file of
// their own, read at the next start; a value that cannot be used keeps
// the default and says so.
TEST_F(BettingTest, PreferencesSurviveARestart)
{
    EXPECT_EQ(t->pauseMs(), 0); // the tests' own pace
    t->setDealSpeed(table::Table::DealSpeed::Fast);
    t->setSoundOn(false);
    EXPECT_EQ(t->pauseMs(), 150);
    EXPECT_EQ(readFile(path("preferences.ini")), "[preferences]\r\ndeal_speed=fast\r\nsound=0\r\n");
    makeTable();
    EXPECT_EQ(s().dealSpeed, table::Table::DealSpeed::Fast);
    EXPECT_FALSE(s().soundOn);
    EXPECT_EQ(t->pauseMs(), 150);

    writeFile(path("preferences.ini"), "[preferences]\r\ndeal_speed=ludicrous\r\n");
    testing::internal::CaptureStderr();
    makeTable();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s().dealSpeed, table::Table::DealSpeed::Normal);
    EXPECT_EQ(t->pauseMs(), 300);
    EXPECT_NE(err.find("deal_speed=ludicrous"), std::string::npos) << err;
}
