// The round loop as the player meets it: the countdown, the phases and the
// steps of a coup, one tick a second, with the animations running in
// between as their own steps.
#include "cards/shoe.h"
#include "tablefixture.h"

namespace {
using Marker = table::Table::Marker;

// A table in the betting phase with a shoe for many coups.
void startBetting(TableTest& f, table::Table& t, int seconds)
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
            ASSERT_TRUE(s().bettingOpen);
            int ticks = 0;
            std::vector<Marker> markers;
            auto tick = [&] {
                scheduler.advance(1000);
                const Marker before = s().marker;
                t->tick();
                ++ticks;
                if (s().marker != before)
                    markers.push_back(s().marker);
            };
            while (s().bettingOpen && ticks < 200)
                tick();
            EXPECT_EQ(ticks, seconds);
            EXPECT_EQ(s().countdown, seconds);
            markers.clear();
            while (!s().bettingOpen && ticks < 200)
                tick();
            EXPECT_EQ(ticks, seconds + 16);
            EXPECT_EQ(markers,
                (std::vector<Marker> { Marker::DealingReset, Marker::Dealt, Marker::OpeningCardsTurned,
                    Marker::PlayerThirdShown, Marker::PlayerThirdTurned, Marker::BankerThirdShown,
                    Marker::BankerThirdTurned, Marker::Settled, Marker::BettingReopened }));
            EXPECT_EQ(s().game.size(), 1);
        }
    }
}
