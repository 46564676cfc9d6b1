// The table's pace: a faster tick, a faster or slower deal and 배팅 마감 play
// the very coups, settlements, files and history lines of the table's own
// pace, only sooner; the deal's pauses shrink with the tick, so every card
// has arrived before the tick that turns it.
#include "cards/shoe.h"
#include "tablefixture.h"

#include <QDateTime>

namespace {
using table::Area;
using table::DealSpeed;
using table::Marker;
using table::Pace;
using Reason = table::Refusal::Reason;

std::optional<Reason> why(const std::optional<table::Refusal>& refusal)
{
    return refusal ? std::optional(refusal->reason) : std::nullopt;
}
} // namespace

class PaceTest : public TableTest {
protected:
    // A table ready to bet on a shoe of many coups, at a fixed time, with
    // the usual limits and a full bankroll.
    void startBetting()
    {
        t->setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(20, 0, 0)); });
        t->applyConfiguration(QStringLiteral("Table\r\nh\r\nx\r\n1000\r\n1000000\r\n1000000\r\n10000000\r\n"));
        t->refill();
        cards::Rng rng(7);
        t->setShoe(cards::buildShoe(rng));
        t->save();
        t->restore();
        t->startPlay();
    }
    // One tick of the loop after the time the table asks for has passed,
    // the deal's pauses running in between as the window's timer would
    // let them; after the turn the opening cards lie face up.
    void tick()
    {
        scheduler.advance(t->tickInterval());
        t->tick();
        if (s().round.marker != Marker::OpeningCardsTurned)
            return;
        for (int p : { 0, 1, 3, 4 }) {
            const table::Position& at = s().coup.positions[std::size_t(p)];
            EXPECT_TRUE(at.shown && !at.covered) << "an opening card still face down after the turn, position " << p;
        }
    }
    // Plays `coups` coups with a stake on Player and Banker each, closing
    // betting at once or letting the countdown run out; the time it took.
    qint64 play(int coups, bool closeAtOnce)
    {
        const qint64 start = scheduler.now();
        for (int c = 0; c < coups; ++c) {
            while (!s().round.bettingOpen)
                tick();
            EXPECT_FALSE(t->chooseChip(10000));
            EXPECT_FALSE(t->placeChip(Area::Player));
            EXPECT_FALSE(t->placeChip(c % 2 ? Area::Banker : Area::Tie));
            if (closeAtOnce) {
                EXPECT_FALSE(t->closeBetting());
            }
            while (s().round.bettingOpen)
                tick();
            const int settled = s().records.results.size();
            while (s().records.results.size() == settled)
                tick();
        }
        return scheduler.now() - start;
    }
    // Every file of the folder but the preferences, which hold the pace.
    std::map<QString, QByteArray> files() const
    {
        std::map<QString, QByteArray> out;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            if (name != QLatin1String("preferences.ini"))
                out[name] = readFile(path(name));
        return out;
    }
};

TEST_F(PaceTest, EveryPaceAndDealSpeedPlaysTheSameCoupsAndFiles)
{
    struct Case {
        const char* name;
        Pace pace;
        DealSpeed speed;
        bool closeAtOnce;
    };
    const Case cases[] = {
        { "the table's own pace", Pace::Table, DealSpeed::Normal, false },
        { "twice as fast, a slow deal", Pace::Double, DealSpeed::Slow, false },
        { "five times as fast, a fast deal", Pace::Fivefold, DealSpeed::Fast, false },
        { "five times as fast, a slow deal, 배팅 마감", Pace::Fivefold, DealSpeed::Slow, true },
        { "the table's own pace, 배팅 마감", Pace::Table, DealSpeed::Normal, true },
    };
    std::map<QString, QByteArray> ownPace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshTable();
        t->setPace(c.pace);
        t->setDealSpeed(c.speed);
        EXPECT_EQ(t->pauseMs(), table::Table::pauseOf(c.speed) * table::tickMs(c.pace) / 1000);
        startBetting();
        play(6, c.closeAtOnce);
        scheduler.runAll();
        EXPECT_EQ(s().records.results.size(), 6);
        const std::map<QString, QByteArray> now = files();
        ASSERT_TRUE(now.count(QStringLiteral("history.csv")));
        if (ownPace.empty())
            ownPace = now;
        else
            EXPECT_TRUE(now == ownPace) << "files differ from those of the table's own pace";
    }
}

// The time a coup takes, as the window's timer counts it: the betting time
// and sixteen ticks of the deal at the table's own pace; the deal's ticks
// half as long fast and half as long again slow; everything five times as
// fast at the fastest pace; with 배팅 마감 the betting time drops out.
TEST_F(PaceTest, ACoupTakesItsTicksAtThePacesLength)
{
    struct Case {
        Pace pace;
        DealSpeed speed;
        bool closeAtOnce;
        qint64 ms; // from one betting's opening to the next
    };
    const Case cases[] = {
        { Pace::Table, DealSpeed::Normal, false, 15 * 1000 + 16 * 1000 },
        { Pace::Table, DealSpeed::Fast, false, 15 * 1000 + 16 * 500 },
        { Pace::Table, DealSpeed::Slow, false, 15 * 1000 + 16 * 1500 },
        { Pace::Fivefold, DealSpeed::Normal, false, 15 * 200 + 16 * 200 },
        { Pace::Fivefold, DealSpeed::Fast, true, 16 * 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pace " << int(c.pace) << ", speed " << int(c.speed));
        freshTable();
        t->setPace(c.pace);
        t->setDealSpeed(c.speed);
        startBetting();
        // Up to the first settlement, then a whole coup: opening to opening.
        play(1, c.closeAtOnce);
        while (!s().round.bettingOpen)
            tick();
        const qint64 start = scheduler.now();
        play(1, c.closeAtOnce);
        while (!s().round.bettingOpen)
            tick();
        EXPECT_EQ(scheduler.now() - start, c.ms);
    }
}

TEST_F(PaceTest, CloseBettingNeedsStakesAndOpenBetting)
{
    startBetting();
    EXPECT_FALSE(t->canCloseBetting());
    EXPECT_EQ(why(t->closeBetting()), Reason::NothingStaked);
    EXPECT_TRUE(s().round.bettingOpen);
    ASSERT_FALSE(t->chooseChip(1000));
    ASSERT_FALSE(t->placeChip(Area::Banker));
    EXPECT_TRUE(t->canCloseBetting());
    // Paused, the table takes no 배팅 마감 either.
    t->toggleRunning();
    EXPECT_FALSE(t->canCloseBetting());
    EXPECT_EQ(why(t->closeBetting()), Reason::BettingClosed);
    t->toggleRunning();
    const int bankroll = s().money.bankroll();
    EXPECT_FALSE(t->closeBetting());
    EXPECT_FALSE(s().round.bettingOpen);
    EXPECT_EQ(s().round.marker, Marker::BetsClosed);
    // The stakes are final, and a second close is refused.
    EXPECT_EQ(why(t->placeChip(Area::Player)), Reason::BettingClosed);
    EXPECT_EQ(why(t->closeBetting()), Reason::BettingClosed);
    EXPECT_EQ(s().money.bankroll(), bankroll);
    // The deal follows at the next ticks.
    tick();
    EXPECT_EQ(s().round.marker, Marker::DealingReset);
    tick();
    EXPECT_EQ(s().round.marker, Marker::Dealt);
}

TEST_F(PaceTest, TheBettingTimeIsRefusedOutsideItsRange)
{
    for (const auto& [seconds, taken] : { std::pair { 14, false }, { 15, true }, { 60, true }, { 61, false },
             { 0, false }, { -5, false }, { 8, false } }) {
        SCOPED_TRACE(seconds);
        const int before = s().round.bettingTime;
        const auto refusal = t->setBettingTime(seconds);
        EXPECT_EQ(!refusal, taken);
        EXPECT_EQ(s().round.bettingTime, taken ? seconds : before);
        if (refusal) {
            EXPECT_EQ(refusal->reason, Reason::BettingTimeOutOfRange);
            EXPECT_EQ(refusal->amount, 15);
            EXPECT_EQ(refusal->limit, 60);
        }
    }
}

// The pace is kept with the other preferences; a file written before there
// was a pace, or at the table's own pace, has no key for it.
TEST_F(PaceTest, ThePaceIsKeptInThePreferences)
{
    t->setDealSpeed(DealSpeed::Fast);
    EXPECT_EQ(readFile(path("preferences.ini")), "[preferences]\r\ndeal_speed=fast\r\nsound=1\r\n");
    t->setPace(Pace::Fivefold);
    EXPECT_EQ(readFile(path("preferences.ini")), "[preferences]\r\ndeal_speed=fast\r\nsound=1\r\ntick_ms=200\r\n");
    makeTable();
    EXPECT_EQ(s().preferences.pace, Pace::Fivefold);
    EXPECT_EQ(t->pauseMs(), 30);
    t->setPace(Pace::Table);
    EXPECT_TRUE(readFile(path("preferences.ini")).contains("tick_ms=1000"));
    writeFile(path("preferences.ini"), "[preferences]\r\ntick_ms=7\r\n");
    told.clear();
    makeTable();
    EXPECT_EQ(s().preferences.pace, Pace::Table);
}
