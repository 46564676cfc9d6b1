// Each system's bets over hand-worked sequences of results, the table maximum
// and pushes included, and the session's settlement and ends.
#include "strategy/session.h"
#include "strategytesting.h"

#include <gtest/gtest.h>

using namespace strategy;
using strategytesting::resultOf;
using Kind = System::Kind;
using Area = System::Area;

namespace {
constexpr qint64 kUnit = 1000;

// The stakes a system names coup by coup: "P2" two units on Player, "-" no bet.
std::string betsOver(const System& system, std::string_view results)
{
    Session session(system, { .bankroll = 1'000'000'000, .coups = int(results.size()) });
    std::string out;
    for (char r : results) {
        const System::Bet bet = session.nextBet();
        if (!out.empty())
            out += ' ';
        out += bet.area == Area::None ? std::string("-")
                                      : std::string(1, "-PBT"[int(bet.area)]) + std::to_string(bet.amount / kUnit);
        session.play(resultOf(r));
    }
    return out;
}
} // namespace

TEST(System, BetsOverHandWorkedResults)
{
    struct Case {
        Kind kind;
        Area area;
        qint64 maxUnits;
        const char* results;
        const char* bets;
    };
    const Case cases[] = {
        // Doubles after a loss, keeps its bet on a push, back to 1 after a win;
        // the fifth loss would bet 16 > 8: starts over.
        { Kind::Martingale, Area::Player, 8, "BTBBBPP", "P1 P2 P2 P4 P8 P1 P1" },
        // A Banker win on six is a loss for Player, and a win for Banker.
        { Kind::Martingale, Area::Player, 8, "SP", "P1 P2" },
        { Kind::Martingale, Area::Banker, 8, "PSP", "B1 B2 B1" },
        { Kind::Martingale, Area::Tie, 1000, "PBTP", "T1 T2 T4 T1" },
        // Three wins in a row bank the run; a win on six counts as a win.
        { Kind::Paroli, Area::Banker, 1000, "BSBBPB", "B1 B2 B4 B1 B2 B1" },
        { Kind::Paroli, Area::Banker, 3, "BBB", "B1 B2 B1" },
        // One step on along 1 1 2 3 5 8 after a loss, two back after a win.
        { Kind::Fibonacci, Area::Player, 1000, "BBBBPTPP", "P1 P1 P2 P3 P5 P2 P2 P1" },
        { Kind::Fibonacci, Area::Player, 4, "BBBBB", "P1 P1 P2 P3 P1" },
        // One unit up after a loss, down after a win, never below one; above the maximum: one.
        { Kind::Dalembert, Area::Banker, 3, "PPPPBBT", "B1 B2 B3 B1 B2 B1 B1" },
        // 1-2-3: bet the ends, cross them off on a win, add the bet on a loss.
        { Kind::Labouchere, Area::Player, 1000, "BBPPPP", "P4 P5 P6 P6 P3 P4" },
        { Kind::Labouchere, Area::Player, 5, "BBB", "P4 P5 P4" },
        { Kind::OneThreeTwoSix, Area::Player, 1000, "PPPPPBP", "P1 P3 P2 P6 P1 P3 P1" },
        { Kind::OneThreeTwoSix, Area::Player, 5, "PPPP", "P1 P3 P2 P1" },
        // Same bet after a loss, one more after a win, never more than what
        // brings the cycle to +1 unit.
        { Kind::Oscar, Area::Player, 1000, "BBPPPP", "P1 P1 P1 P2 P1 P1" },
        // On six Banker wins half: the cycle stands at +0.5 and bets one unit for the rest.
        { Kind::Oscar, Area::Banker, 1000, "SSB", "B1 B1 B1" },
        { Kind::Oscar, Area::Banker, 1000, "PPBBB", "B1 B1 B1 B2 B1" },
        // Waits for the first coup that is not a tie, then follows the last one.
        { Kind::Follow, Area::None, 1000, "TPBTB", "- - P1 B1 B1" },
        { Kind::Follow, Area::Banker, 1000, "PTB", "B1 P1 P1" },
        { Kind::Oppose, Area::Banker, 1000, "PBTP", "B1 B1 P1 P1" },
        { Kind::Oppose, Area::None, 1000, "TBP", "- - P1" },
        { Kind::Flat, Area::Tie, 1000, "TPB", "T1 T1 T1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(System::name(c.kind)) + " " + c.results);
        const System system(c.kind, c.area, kUnit, c.maxUnits * kUnit);
        ASSERT_TRUE(system.problem().isEmpty()) << system.problem().toStdString();
        EXPECT_EQ(betsOver(system, c.results), c.bets);
    }
}

TEST(System, NamesAndNumbersItCannotPlay)
{
    EXPECT_EQ(System::kinds().size(), 10u);
    for (Kind k : System::kinds())
        EXPECT_EQ(System::kindNamed(QLatin1String(System::name(k))), k);
    EXPECT_FALSE(System::kindNamed(QStringLiteral("Martingale")));
    EXPECT_FALSE(System(Kind::Flat, Area::Player, 2000, 1000).problem().isEmpty());
    EXPECT_FALSE(System(Kind::Labouchere, Area::Player, 1000, 3000).problem().isEmpty());
    EXPECT_FALSE(System(Kind::Follow, Area::Tie, 1000, 3000).problem().isEmpty());
    EXPECT_FALSE(System(Kind::Martingale, Area::None, 1000, 3000).problem().isEmpty());
    EXPECT_TRUE(System(Kind::Labouchere, Area::Player, 1000, 4000).problem().isEmpty());
}

TEST(Session, SettlesThroughTheTablesReturns)
{
    using R = betting::Result;
    struct Case {
        Area area;
        qint64 stake;
        R result;
        qint64 net;
    };
    const Case cases[] = {
        { Area::Banker, 1001, R::Super6, 500 }, // half, truncated
        { Area::Banker, 1000, R::Banker, 1000 },
        { Area::Banker, 1000, R::Tie, 0 },
        { Area::Player, 1000, R::Tie, 0 },
        { Area::Player, 1000, R::Super6, -1000 },
        { Area::Tie, 1000, R::Tie, 8000 },
        { Area::Tie, 1000, R::Player, -1000 },
        { Area::None, 0, R::Player, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Session::netOf({ c.area, c.stake }, c.result), c.net) << int(c.area) << " " << int(c.result);
}

TEST(Session, EndsByRuinTargetStopLossOrCoups)
{
    const System martingale(Kind::Martingale, Area::Player, kUnit, 1000 * kUnit);
    auto play = [&](const SessionRules& rules, std::string_view results) {
        Session s(martingale, rules);
        for (char r : results)
            s.play(resultOf(r));
        return s;
    };
    // 1 + 2 + 4 lost of 7: nothing left for the next bet.
    Session ruined = play({ .bankroll = 7 * kUnit, .coups = 10 }, "BBBP");
    EXPECT_EQ(ruined.end(), Session::End::Ruin);
    EXPECT_EQ(ruined.coupsPlayed(), 3);
    EXPECT_EQ(ruined.bankroll(), 0);
    EXPECT_EQ(ruined.wagered(), 7 * kUnit);
    // 6 left after 1 lost: the bet of 2 is placed in full, then 4 of 4.
    EXPECT_EQ(play({ .bankroll = 7 * kUnit, .coups = 10 }, "BB").end(), Session::End::Playing);
    // Not even the first bet.
    EXPECT_EQ(play({ .bankroll = kUnit - 1, .coups = 10 }, "").end(), Session::End::Ruin);
    // The net reaches +2 units after two cycles.
    Session target = play({ .bankroll = 100 * kUnit, .coups = 10, .target = 2 * kUnit }, "PBPPP");
    EXPECT_EQ(target.end(), Session::End::Target);
    EXPECT_EQ(target.coupsPlayed(), 3);
    // A loss of 3 reaches the stop-loss of 3 (1 + 2).
    EXPECT_EQ(
        play({ .bankroll = 100 * kUnit, .coups = 10, .stopLoss = 3 * kUnit }, "BB").end(), Session::End::StopLoss);
    Session done = play({ .bankroll = 100 * kUnit, .coups = 2, .target = 1 * kUnit }, "TTP");
    EXPECT_EQ(done.end(), Session::End::Coups);
    EXPECT_EQ(done.coupsPlayed(), 2);
    EXPECT_EQ(done.wagered(), 2 * kUnit); // pushed stakes count as wagered
}
