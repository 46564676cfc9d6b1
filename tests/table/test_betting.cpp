// Chips, stakes, the recharge and the settlement, as the bankroll and the
// records see them.
#include "cards/shoe.h"
#include "tablefixture.h"

#include <functional>

#include <optional>

namespace {
using table::Area;
using Reason = table::Refusal::Reason;

// Why an action was refused, or nothing when it was not.
std::optional<Reason> why(const std::optional<table::Refusal>& refusal)
{
    return refusal ? std::optional(refusal->reason) : std::nullopt;
}
} // namespace

class BettingTest : public TableTest {
protected:
    // The table amounts come from the configuration text: minimum stake,
    // the two maximums at their usual 1,000,000, and the recharge level.
    void configure(int minimum, int rechargeLevel)
    {
        t->applyConfiguration(
            QStringLiteral("Table\r\nh\r\nx\r\n%1\r\n1000000\r\n1000000\r\n%2\r\n").arg(minimum).arg(rechargeLevel));
    }
    // A bankroll of exactly `cash`: a refill to a recharge level of `cash`.
    void setBankroll(int cash, int minimum = 1000)
    {
        configure(minimum, cash);
        t->refill();
        ASSERT_EQ(s().money.bankroll(), cash);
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
        int cash, chip, minimum, stakeBefore;
        std::optional<Reason> refusal;
    };
    const Case cases[] = {
        { "betting closed", false, 100000, 1000, 1000, 0, Reason::BettingClosed },
        { "bankroll too small", true, 5000, 10000, 1000, 0, Reason::NoBankroll },
        { "over the limit", true, 2000000, 100000, 1000, 990000, Reason::OverLimit },
        { "a chip over the limit on its own, whatever the bankroll", true, 5000, 10000000, 1000, 0, Reason::OverLimit },
        { "exactly the limit", true, 2000000, 10000, 1000, 990000, std::nullopt },
        { "under the minimum", true, 100000, 1000, 5000, 0, Reason::UnderMinimum },
        { "minimum reached by the area", true, 100000, 1000, 5000, 10000, std::nullopt },
        { "no chip", true, 100000, 0, 1000, 0, Reason::NoChip },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshTable();
        setBankroll(c.cash, c.minimum);
        if (c.open)
            t->startPlay();
        if (c.stakeBefore > 0) {
            t->chooseChip(c.stakeBefore);
            ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
            t->refill();
        }
        t->chooseChip(c.chip);
        betting::Stakes expected = s().money.stakes();
        EXPECT_EQ(why(t->placeChip(Area::Player)), c.refusal);
        const bool accepted = !c.refusal;
        if (accepted)
            expected.player += c.chip;
        EXPECT_EQ(s().money.stakes(), expected);
        EXPECT_EQ(s().money.stakes().player, accepted ? c.stakeBefore + c.chip : c.stakeBefore);
        EXPECT_EQ(s().money.bankroll(), accepted ? c.cash - c.chip : c.cash);
    }

    // Five 1,000 chips exhaust a 5,000 bankroll; the sixth is refused.
    freshTable();
    setBankroll(5000);
    t->startPlay();
    t->chooseChip(1000);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->placeChip(Area::Banker), std::nullopt) << i;
    EXPECT_EQ(why(t->placeChip(Area::Banker)), Reason::NoBankroll);
    EXPECT_EQ(s().money.stakes().banker, 5000);
    EXPECT_EQ(s().money.bankroll(), 0);
}

// A refusal carries what the player needs to read it: the area acted on,
// the limit it would pass (Player and Banker have theirs, the other five
// areas share the side limit), the minimum, and whether 재충전 would help.
TEST_F(BettingTest, ARefusalSaysWhichAreaAndWhichAmount)
{
    t->applyConfiguration(QStringLiteral("Table\r\nh\r\nx\r\n5000\r\n2000000\r\n500000\r\n10000000\r\n"));
    t->refill();
    t->startPlay();
    t->chooseChip(1000000);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    EXPECT_EQ(t->placeChip(Area::Tie), table::Refusal::of(Reason::OverLimit, Area::Tie, 500000));
    EXPECT_EQ(t->placeChip(Area::Picture), table::Refusal::of(Reason::OverLimit, Area::Picture, 500000));
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    EXPECT_EQ(t->placeChip(Area::Banker), table::Refusal::of(Reason::OverLimit, Area::Banker, 2000000));
    t->chooseChip(1000);
    EXPECT_EQ(t->placeChip(Area::Player), table::Refusal::of(Reason::UnderMinimum, Area::Player, 5000));
    // 8,000,000 in hand, above the minimum: a recharge would not be due.
    t->chooseChip(10000000);
    const auto noBankroll = t->placeChip(Area::Player);
    EXPECT_EQ(why(noBankroll), Reason::OverLimit);
    EXPECT_EQ(why(t->recharge()), Reason::RechargeNotNeeded);
    EXPECT_EQ(t->recharge()->amount, 10000000);
    // Less in hand than the minimum stake: 재충전 would help.
    t->applyConfiguration(QStringLiteral("Table\r\nh\r\nx\r\n5000\r\n2000000\r\n500000\r\n3000\r\n"));
    t->refill();
    t->chooseChip(10000);
    const auto broke = t->placeChip(Area::Picture);
    ASSERT_TRUE(broke);
    EXPECT_EQ(broke->reason, Reason::NoBankroll);
    EXPECT_EQ(broke->area, Area::Picture);
    EXPECT_TRUE(broke->rechargeHelps);
}

// Outside betting the table itself refuses every action that moves money,
// whatever a window lets through: the stakes of a coup dealt stay as they
// were, and the reason says that betting is closed.
TEST_F(BettingTest, OutsideBettingTheTableRefusesEveryActionOnTheMoney)
{
    setBankroll(1000000);
    t->save();
    cards::Rng rng(5);
    setShoe(cards::buildShoe(rng));
    t->startPlay();
    t->chooseChip(10000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    while (s().round.bettingOpen)
        t->tick();
    while (!s().coup.pending)
        t->tick();
    configure(1000, 100000000); // a recharge would be due
    const table::Ledger before = s().money;
    struct Case {
        const char* what;
        std::function<std::optional<table::Refusal>()> act;
    };
    const Case cases[] = {
        { "✖ cancel", [&] { return t->cancelStakes(); } },
        { "take back the last chip", [&] { return t->takeBackChip(); } },
        { "take back an area's chip", [&] { return t->takeBackChip(Area::Banker); } },
        { "repeat the last stakes", [&] { return t->rebet(); } },
        { "재충전", [&] { return t->recharge(); } },
        { "choose a chip", [&] { return t->chooseChip(1000); } },
        { "place a chip", [&] { return t->placeChip(Area::Tie); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(why(c.act()), Reason::BettingClosed);
        EXPECT_TRUE(s().money == before);
    }
}

// The recharge is due only while bankroll and stakes together stay below
// the recharge level; it sets the bankroll and leaves the stakes.
TEST_F(BettingTest, RechargeOnlyWhenDue)
{
    configure(1000, 10000000);
    ASSERT_EQ(s().money.bankroll(), 0);
    t->startPlay();
    EXPECT_EQ(t->recharge(), std::nullopt);
    EXPECT_EQ(s().money.bankroll(), 10000000);

    // 9,000,000 in hand and 2,000,000 staked.
    setBankroll(11000000);
    t->startPlay();
    t->chooseChip(1000000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    configure(1000, 10000000);
    EXPECT_EQ(why(t->recharge()), Reason::RechargeNotNeeded);
    EXPECT_EQ(s().money.bankroll(), 9000000);

    // Nothing in hand and 500,000 staked on the Player.
    t->cancelStakes();
    setBankroll(500000);
    t->chooseChip(100000);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(s().money.bankroll(), 0);
    configure(1000, 10000000);
    EXPECT_EQ(t->recharge(), std::nullopt);
    EXPECT_EQ(s().money.bankroll(), 10000000);
    EXPECT_EQ(s().money.stakes().player, 500000);

    // Without a recharge level nothing is ever due.
    t->cancelStakes();
    setBankroll(0);
    EXPECT_EQ(why(t->recharge()), Reason::RechargeNotNeeded);
    EXPECT_EQ(s().money.bankroll(), 0);
}

TEST_F(BettingTest, SettlementShowsBannersPaysAndRecords)
{
    // Player 3♣ 3♦ (a pair), banker J♣ J♠ (a pair) and K♦ (a picture);
    // the points say banker 7 over player 5.
    layTable("b1cash=10000\r\np3cash=1000\r\nb3cash=1000\r\npicture_cash=1000\r\n"
             "card1=13\r\ncard2=23\r\ncard4=101\r\ncard5=401\r\ncard6=203\r\nptotal=5\r\nbtotal=7\r\n");
    ASSERT_EQ(s().money.bankroll(), 0);
    t->settle();
    EXPECT_TRUE(s().coup.banker.shown);
    EXPECT_TRUE(s().coup.player.shown);
    EXPECT_EQ(s().coup.banker.text, QStringLiteral("7점수로 뱅커승리입니다."));
    EXPECT_EQ(s().coup.player.text, QStringLiteral("5점수로 패배입니다."));
    EXPECT_EQ(s().coup.banker.colour, betting::BannerColour::Red);
    EXPECT_EQ(s().coup.player.colour, betting::BannerColour::Black);
    const int paid = 20000 + 12000 + 12000 + 9000;
    EXPECT_EQ(s().money.bankroll(), paid);
    EXPECT_EQ(s().records.wins,
        (QStringList { QStringLiteral("픽처승:+9,000"), QStringLiteral("B페어승:+12,000"),
            QStringLiteral("P페어승:+12,000"), QStringLiteral("B승:+20,000") }));
    ASSERT_FALSE(s().records.bankrolls.isEmpty());
    EXPECT_EQ(s().records.bankrolls.first(), QStringLiteral("53,000(40,000)"));
    EXPECT_EQ(s().records.results, QStringList { QStringLiteral("B") });
    EXPECT_EQ(s().records.resultsHint, QStringLiteral("1"));
    EXPECT_EQ(s().round.status, QStringLiteral("총배팅액:13,000\r\n순상금액:40,000"));
    EXPECT_TRUE(s().records.newestMarked);
    EXPECT_EQ(s().money.stakes(), betting::Stakes {});
    // The result reached the scoreboard.
    EXPECT_EQ(s().board.big.cells, QStringList { QStringLiteral("0,0") });
    EXPECT_EQ(s().board.bead.cells, QStringList { QStringLiteral("0,0") });
}

TEST_F(BettingTest, GameRecordReadsNewestFirst)
{
    const std::pair<int, int> coups[] = { { 8, 2 }, { 2, 8 }, { 5, 5 } }; // P, B, T
    for (const auto& [p, b] : coups) {
        layTable(QStringLiteral("ptotal=%1\r\nbtotal=%2\r\n").arg(p).arg(b).toLatin1());
        t->settle();
    }
    EXPECT_EQ(s().records.results, (QStringList { QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("P") }));
    EXPECT_EQ(s().records.resultsHint, QStringLiteral("3"));
    EXPECT_EQ(s().coup.banker.colour, betting::BannerColour::Green);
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
    ASSERT_EQ(why(t->placeChip(Area::Tie)), Reason::UnderMinimum);
    t->chooseChip(100000);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    ASSERT_EQ(s().money.bankroll(), 1000000 - 111000);

    // The last chip of the Player area, though a Banker chip came after it.
    EXPECT_EQ(t->takeBackChip(Area::Player), std::nullopt);
    EXPECT_EQ(s().money.stakes().player, 10000);
    EXPECT_EQ(why(t->takeBackChip(Area::Tie)), Reason::NothingToTakeBack);
    // The last chip of all: the Banker's, then the Player's first one.
    EXPECT_EQ(t->takeBackChip(), std::nullopt);
    EXPECT_EQ(s().money.stakes().banker, 0);
    EXPECT_EQ(t->takeBackChip(), std::nullopt);
    EXPECT_EQ(s().money.stakes().total(), 0);
    EXPECT_EQ(s().money.bankroll(), 1000000);
    EXPECT_EQ(why(t->takeBackChip()), Reason::NothingToTakeBack);

    // ✖ takes everything back, and with it the chips to take back.
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    t->cancelStakes();
    EXPECT_EQ(why(t->takeBackChip()), Reason::NothingToTakeBack);

    // Bets closed: the chips stay.
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    while (s().round.bettingOpen)
        t->tick();
    EXPECT_EQ(why(t->takeBackChip()), Reason::BettingClosed);
    EXPECT_EQ(s().money.stakes().banker, 100000);
}

// A repeated bet places the last settled coup's stakes again: all of them
// as the placement rules allow, or none.
TEST_F(BettingTest, RebetRepeatsTheLastCoupsStakesAllOrNothing)
{
    t->startPlay();
    EXPECT_EQ(why(t->rebet()), Reason::NoPreviousBets);
    layTable("p1cash=10000\r\nb2cash=2000\r\npicture_cash=3000\r\ncard1=12\r\ncard2=13\r\ncard4=14\r\n"
             "card5=15\r\nptotal=5\r\nbtotal=9\r\n");
    // A restored table has no coup pending: its stakes are settled only
    // as a coup dealt would be.
    setShoe({ 12, 14, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23 });
    t->deal();
    scheduler.runAll();
    t->settle();
    ASSERT_EQ(s().money.lastStakes(), (betting::Stakes { .player = 10000, .super6 = 2000, .picture = 3000 }));
    setBankroll(1000000);
    const int before = s().money.bankroll();

    EXPECT_EQ(why(t->rebet()), Reason::BettingClosed);
    t->startPlay();
    EXPECT_EQ(t->rebet(), std::nullopt);
    EXPECT_EQ(s().money.stakes(), s().money.lastStakes());
    EXPECT_EQ(s().money.bankroll(), before - 15000);
    // Each area's stake comes back as a chip of its own.
    EXPECT_EQ(t->takeBackChip(), std::nullopt);
    EXPECT_EQ(s().money.stakes().picture, 0);
    // Again on top: the Player area would pass no limit, the rest neither.
    EXPECT_EQ(t->rebet(), std::nullopt);
    EXPECT_EQ(s().money.stakes().player, 20000);

    // Not enough in hand for all of them: none is placed.
    t->cancelStakes();
    configure(1000, 14000);
    t->refill();
    EXPECT_EQ(why(t->rebet()), Reason::NoBankroll);
    EXPECT_EQ(s().money.stakes().total(), 0);
    EXPECT_EQ(s().money.bankroll(), 14000);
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
    while (!s().shoe.cutOpen)
        t->tick();
    EXPECT_FALSE(t->lastBettingOfShoe());
    EXPECT_EQ(s().money.bankroll(), 1000000);
    EXPECT_EQ(s().money.stakes().total(), 0);
    const auto returned = betting::AreaOutcome::Kind::Returned;
    EXPECT_EQ(s().coup.outcomes[0].kind, returned);
    EXPECT_EQ(s().coup.outcomes[0].stake, 10000);
    EXPECT_EQ(s().coup.outcomes[2].kind, returned);
    EXPECT_EQ(s().coup.outcomes[1].kind, betting::AreaOutcome::Kind::NoStake);
}

// A recharge made in the last betting of a shoe outlives the shoe: the new
// shoe starts from the recharged bankroll with the stakes handed back, in
// memory and in the files a restart reads.
TEST_F(BettingTest, ARechargeInTheLastBettingOfAShoeIsKept)
{
    struct Case {
        const char* name;
        int stakeBefore, stakeAfter; // placed before and after 재충전
        int expected;
    };
    const Case cases[] = {
        { "nothing staked", 0, 0, 1000000 },
        { "a stake on the table when it was pressed", 10000, 0, 1010000 },
        { "stakes before and after", 10000, 20000, 1010000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshTable();
        configure(1000, 1000000);
        t->refill();
        t->chooseChip(50000);
        t->startPlay();
        // A coup lost: the saved bankroll is below the recharge level.
        setBankroll(950000);
        configure(1000, 1000000);
        t->save();
        setShoe({ 12, 13, 14, 15, 16 });
        t->startPlay();
        ASSERT_TRUE(t->lastBettingOfShoe());
        if (c.stakeBefore) {
            t->chooseChip(c.stakeBefore);
            ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
        }
        ASSERT_EQ(t->recharge(), std::nullopt);
        if (c.stakeAfter) {
            t->chooseChip(c.stakeAfter);
            ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
        }
        while (!s().shoe.cutOpen)
            t->tick();
        EXPECT_EQ(s().money.bankroll(), c.expected);
        EXPECT_EQ(s().money.stakes().total(), 0);
        // A restart finds the same bankroll in the files.
        makeTable();
        t->restore();
        EXPECT_EQ(s().money.bankroll(), c.expected);
    }

    // Without a recharge the end of the shoe is what it always was: the
    // bankroll saved before the stakes.
    freshTable();
    setBankroll(950000);
    t->save();
    setShoe({ 12, 13, 14, 15, 16 });
    t->startPlay();
    t->chooseChip(10000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    const QByteArray settings = readFile(path("ddeffexg.ini"));
    while (!s().shoe.cutOpen)
        t->tick();
    EXPECT_EQ(s().money.bankroll(), 950000);
    EXPECT_EQ(readFile(path("ddeffexg.ini")), settings);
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
    while (s().round.bettingOpen)
        t->tick();
    while (!s().round.bettingOpen) {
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
    t->setDealSpeed(table::DealSpeed::Fast);
    t->setSoundOn(false);
    EXPECT_EQ(t->pauseMs(), 150);
    EXPECT_EQ(readFile(path("preferences.ini")), "[preferences]\r\ndeal_speed=fast\r\nsound=0\r\n");
    makeTable();
    EXPECT_EQ(s().preferences.dealSpeed, table::DealSpeed::Fast);
    EXPECT_FALSE(s().preferences.soundOn);
    EXPECT_EQ(t->pauseMs(), 150);

    writeFile(path("preferences.ini"), "[preferences]\r\ndeal_speed=ludicrous\r\n");
    testing::internal::CaptureStderr();
    makeTable();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s().preferences.dealSpeed, table::DealSpeed::Normal);
    EXPECT_EQ(t->pauseMs(), 300);
    EXPECT_NE(err.find("deal_speed=ludicrous"), std::string::npos) << err;
}

// A chip can ever be staked while some area's limit takes it, whatever the
// bankroll; one above every area's limit never can, and the table's answer
// follows the limits of each configuration, agreeing with the placements.
TEST_F(BettingTest, AChipAboveEveryAreasLimitCanNeverBeStaked)
{
    struct Case {
        int minimum, main, side;
        int chip;
        bool stakeable;
    };
    const Case cases[] = {
        { 1000, 1000000, 1000000, 10000000, false }, // the built-in limits
        { 1000, 1000000, 1000000, 1000000, true },
        { 1000, 10000000, 1000000, 10000000, true }, // Player and Banker take it
        { 1000, 1000000, 10000000, 10000000, true }, // the side bets take it
        { 1000, 500000, 300000, 1000000, false },
        { 5000, 1000000, 1000000, 1000, true }, // under the minimum: on top of a larger chip
        { 20000, 10000, 10000, 1000, false }, // no area can hold a stake at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " " << c.main << " " << c.side << ", chip " << c.chip);
        t->applyConfiguration(QStringLiteral("Table\r\nh\r\nx\r\n%1\r\n%2\r\n%3\r\n%4\r\n")
                                  .arg(c.minimum)
                                  .arg(c.main)
                                  .arg(c.side)
                                  .arg(100000000));
        EXPECT_EQ(t->chipCanBeStaked(c.chip), c.stakeable);
        if (c.chip >= c.minimum) {
            // With money enough, the chip goes down on some empty area
            // exactly when the table says it can.
            t->refill();
            ASSERT_EQ(s().money.bankroll(), 100000000);
            bool placed = false;
            for (int i = 0; i < table::kAreaCount; ++i)
                placed = placed || !s().money.refusalToPlace(Area(i), c.chip);
            EXPECT_EQ(placed, c.stakeable) << "the placements disagree";
        }
    }
}
