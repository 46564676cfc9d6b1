// The round loop as the player meets it: the countdown, the phases and the
// steps of a coup, one tick a second, with the animations running in
// between as their own steps.
#include "cards/shoe.h"
#include "tablefixture.h"

#include <array>
#include <functional>

namespace {
using Marker = table::Marker;

// A table in the betting phase with a shoe for many coups.
void startBetting(TableTest&, TestTable& t, int seconds)
{
    cards::Rng rng(3);
    t.setShoe(cards::buildShoe(rng));
    t.setBettingTime(seconds);
    t.save();
    t.restore(); // the countdown starts from the betting time
    t.startPlay();
}
} // namespace

class RoundLoopTest : public TableTest { };

// With real pauses the deal's animation runs between the ticks, and every
// tick counts: a cycle takes the betting time plus sixteen ticks.
TEST_F(RoundLoopTest, OneCycleTakesBettingPlusSixteenTicksWhateverThePauses)
{
    for (int pause : { 0, 300, 900 }) {
        for (int seconds : { 15, 60 }) {
            SCOPED_TRACE(testing::Message() << "pause " << pause << " ms, betting time " << seconds);
            freshTable();
            t->setPauseMs(pause);
            startBetting(*this, *t, seconds);
            ASSERT_TRUE(s().round.bettingOpen);
            int ticks = 0;
            std::vector<Marker> markers;
            auto tick = [&] {
                scheduler.advance(1000);
                const Marker before = s().round.marker;
                t->tick();
                ++ticks;
                if (s().round.marker != before)
                    markers.push_back(s().round.marker);
            };
            const std::size_t shoeBefore = s().shoe.cards.size();
            while (s().round.bettingOpen && ticks < 200)
                tick();
            EXPECT_EQ(ticks, seconds);
            EXPECT_EQ(s().round.marker, Marker::BetsClosed);
            EXPECT_EQ(s().round.countdown, seconds);
            markers.clear();
            while (!s().round.bettingOpen && ticks < 200)
                tick();
            EXPECT_EQ(ticks, seconds + 16);
            EXPECT_EQ(markers,
                (std::vector<Marker> { Marker::DealingReset, Marker::Dealt, Marker::OpeningCardsTurned,
                    Marker::PlayerThirdShown, Marker::PlayerThirdTurned, Marker::BankerThirdShown,
                    Marker::BankerThirdTurned, Marker::Settled, Marker::BettingReopened }));
            EXPECT_EQ(s().round.countdown, seconds);
            EXPECT_EQ(s().records.results.size(), 1);
            EXPECT_LT(s().shoe.cards.size(), shoeBefore - 3);
            // The first betting tick of the next cycle clears the table.
            tick();
            EXPECT_EQ(s().round.marker, Marker::TableCleared);
            EXPECT_FALSE(s().coup.banker.shown);
            EXPECT_EQ(s().round.status, QStringLiteral("배팅타임- 배팅하세요!"));
        }
    }
}

// Ticks that come while the deal is still being shown (a busy machine runs
// the animation's steps late, one between two ticks, or not at all before
// the settlement) never run a row twice: one deal, one settlement, and the
// steps of a settled deal show nothing when they come at last.
TEST_F(RoundLoopTest, TicksAmongTheAnimationStepsNeverRunARowTwice)
{
    for (int stepsPerTick : { 0, 1 }) {
        SCOPED_TRACE(testing::Message() << stepsPerTick << " animation steps a tick");
        freshTable();
        t->setPauseMs(300);
        startBetting(*this, *t, 15);
        while (s().round.bettingOpen)
            t->tick();
        const std::size_t before = s().shoe.cards.size();
        for (int tick = 0; tick < 40 && !s().round.bettingOpen; ++tick) {
            t->tick();
            for (int k = 0; k < stepsPerTick; ++k)
                scheduler.runNext();
        }
        EXPECT_TRUE(s().round.bettingOpen);
        EXPECT_EQ(s().records.results.size(), 1);
        EXPECT_GE(before - s().shoe.cards.size(), 4u);
        EXPECT_LE(before - s().shoe.cards.size(), 6u);
        std::array<std::pair<bool, bool>, 6> shown;
        for (std::size_t p = 0; p < 6; ++p)
            shown[p] = { s().coup.positions[p].shown, s().coup.positions[p].covered };
        const QString status = s().round.status;
        scheduler.runAll();
        for (std::size_t p = 0; p < 6; ++p)
            EXPECT_EQ(std::pair(s().coup.positions[p].shown, s().coup.positions[p].covered), shown[p]) << p;
        EXPECT_EQ(s().round.status, status);
        EXPECT_EQ(s().records.results.size(), 1);
    }
}

// Whatever holds the loop (a pause, another window in front, an open
// question, the burn dialog) freezes the countdown where it stands, and the
// count goes on from there once it is gone.
TEST_F(RoundLoopTest, PauseInactiveWindowAndDialogsFreezeTheCount)
{
    startBetting(*this, *t, 15);
    t->tick();
    t->tick();
    ASSERT_EQ(s().round.countdown, 13);
    struct Hold {
        const char* name;
        std::function<void()> hold, release;
        table::Phase phase;
    };
    const Hold holds[] = {
        { "paused", [&] { t->toggleRunning(); }, [&] { t->toggleRunning(); }, table::Phase::Paused },
        { "another window in front", [&] { t->setWindowActive(false); }, [&] { t->setWindowActive(true); },
            table::Phase::Waiting },
        { "the close question open", [&] { EXPECT_FALSE(t->requestClose()); },
            [&] { t->answer(table::Question::Close, table::Answer::No); }, table::Phase::Paused },
        { "the burn dialog", [&] { t->confirmCut(); }, [&] { t->startPlay(); }, table::Phase::Preparing },
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        const int count = s().round.countdown;
        h.hold();
        EXPECT_EQ(t->phase(), h.phase);
        t->tick();
        EXPECT_EQ(s().round.countdown, count);
        h.release();
        ASSERT_EQ(t->phase(), table::Phase::Betting);
        t->tick();
        EXPECT_EQ(s().round.countdown, count - 1);
    }
    EXPECT_TRUE(s().round.running);
    // Changing the betting time does not change the count in progress.
    const int count = s().round.countdown;
    t->setBettingTime(30);
    t->tick();
    EXPECT_EQ(s().round.countdown, count - 1);
}

TEST_F(RoundLoopTest, AutoCutAndAutoStart)
{
    // A deal that finds the shoe empty opens the cut dialog of a new shoe.
    t->deal();
    ASSERT_TRUE(s().shoe.cutOpen);
    ASSERT_EQ(s().shoe.cards.size(), 416u);
    t->setAutoCut(true);
    for (int tick = 1; tick <= 4; ++tick) {
        t->autoTick();
        EXPECT_TRUE(s().shoe.cutOpen) << tick;
    }
    EXPECT_EQ(s().shoe.autoCutCount, 1);
    t->autoTick(); // the fifth tick confirms the cut and burns
    EXPECT_FALSE(s().shoe.cutOpen);
    EXPECT_EQ(s().shoe.autoCutCount, 5);
    EXPECT_TRUE(s().shoe.burnOpen);
    EXPECT_FALSE(s().round.bettingOpen);
    scheduler.runAll();
    EXPECT_TRUE(s().shoe.startShown);
    t->setAutoStart(true);
    t->autoTick(); // auto-start at the next tick
    EXPECT_FALSE(s().shoe.burnOpen);
    EXPECT_TRUE(s().round.bettingOpen);
    EXPECT_TRUE(s().round.running);

    // Both switches on: from the cut dialog to betting without a click. The
    // start waits for the first tick after "게임시작" has been shown.
    setShoe({});
    t->deal();
    ASSERT_TRUE(s().shoe.cutOpen);
    ASSERT_FALSE(s().round.bettingOpen);
    for (int tick = 0; tick < 5; ++tick)
        t->autoTick();
    EXPECT_FALSE(s().shoe.cutOpen);
    EXPECT_TRUE(s().shoe.burnOpen);
    t->autoTick(); // "게임시작" is not shown yet
    EXPECT_TRUE(s().shoe.burnOpen);
    scheduler.runAll();
    t->autoTick();
    EXPECT_FALSE(s().shoe.burnOpen);
    EXPECT_TRUE(s().round.bettingOpen);

    // A cut confirmed by hand keeps the countdown where it stood.
    setShoe({});
    t->deal();
    ASSERT_TRUE(s().shoe.cutOpen);
    t->autoTick();
    t->autoTick();
    t->confirmCut();
    EXPECT_EQ(s().shoe.autoCutCount, 3);
}

TEST_F(RoundLoopTest, EndOfShoePausesAndTheNextShoeResumesWithBetting)
{
    startBetting(*this, *t, 15);
    setShoe({ 11, 12, 13, 14, 15, 16 });
    while (s().round.bettingOpen)
        t->tick();
    for (int tick = 0; tick < 3; ++tick)
        t->tick();
    // The deal found 6 cards: no coup, the loop paused, a new shoe in the cut dialog.
    EXPECT_FALSE(s().round.running);
    EXPECT_TRUE(s().shoe.cutOpen);
    EXPECT_EQ(s().shoe.cards.size(), 416u);
    EXPECT_TRUE(s().records.results.isEmpty());
    const int count = s().round.countdown;
    t->tick();
    EXPECT_EQ(s().round.countdown, count);
    t->confirmCut();
    scheduler.runAll();
    t->startPlay();
    EXPECT_TRUE(s().round.bettingOpen);
    EXPECT_TRUE(s().round.running);
}
