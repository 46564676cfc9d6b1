// Whatever the player, the desktop or the clock does, and whenever: every
// kind of event is put at every point of a coup with stakes on all seven
// areas (before each tick and each step of the deal's animation, the
// settlement and its save included) and at every point of an end of shoe
// (its reset, the cut, each step of the burn and the start). After each
// run: the coup is on the game record, the bankroll record, the big road
// and the history at most once and in agreement; the money is what the
// hand-worked coup gives or what was there before it; and the saved files
// restore the table exactly as it was at its last save.
#include "analysis/historyfile.h"
#include "store/seal.h"
#include "store/sitesettings.h"
#include "store/transaction.h"
#include "tablefixture.h"

#include <QDir>

namespace {
using Q = table::Question;
using A = table::Answer;
using table::Area;

constexpr int kStartBankroll = 1000000;
constexpr int kChip = 10000;
// Player 3♣ 3♦ (6, a pair) stands; banker K♣ K♦ (0, a pair) draws the Q♥
// (a picture) and stays on 0. Player wins 6 to 0. Returns on 10,000 an
// area: Player 20,000, Player Pair 120,000, Banker Pair 120,000, Picture
// 90,000; Banker, Tie and Super 6 lose. 350,000 back on 70,000 staked.
const std::vector<int> kShoe
    = { 13, 103, 23, 203, 302, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 31, 32, 33 };
constexpr int kNet = 350000 - 70000;

enum class Landing {
    Tick,
    AutoTick,
    ChipOnPlayer,
    ChipOnBanker,
    ChipOnTie,
    ChipOnSuper6,
    ChipOnPlayerPair,
    ChipOnBankerPair,
    ChipOnPicture,
    ChooseChip,
    Cancel,
    Recharge,
    Pause,
    CloseCancel,
    CloseYes,
    Signal,
    HotkeyPlayer,
    HotkeyBanker,
    HotkeySuper6,
    HotkeyTie,
    HotkeyTakeBack,
    HotkeyEmpty,
    HotkeyClear,
    Count
};

const char* name(Landing l)
{
    static const char* names[] = { "an extra tick", "an extra auto tick", "a chip on Player", "a chip on Banker",
        "a chip on Tie", "a chip on Super 6", "a chip on Player Pair", "a chip on Banker Pair", "a chip on Picture",
        "a chip chosen", "the stakes cancelled", "a recharge", "a pause", "a close refused", "a close accepted",
        "a signal", "Ctrl+F1", "Ctrl+F2", "Ctrl+F3", "Ctrl+F4", "Ctrl+F5", "Ctrl+F6", "Ctrl+F8" };
    return names[int(l)];
}

// What the table holds that a save must give back.
struct Snapshot {
    qint64 money = 0; // bankroll plus stakes
    QStringList game, cash, wins, cells, beadCells;
    std::vector<int> shoe;
    int column = 0, row = 0, count = 0;
    bool operator==(const Snapshot&) const = default;

    static Snapshot of(const table::State& s)
    {
        return { qint64(s.money.bankroll()) + s.money.stakes().total(), s.records.results, s.records.bankrolls,
            s.records.wins, s.board.big.cells, s.board.bead.cells, s.shoe.cards, s.board.big.cursor.column,
            s.board.big.cursor.row, s.board.big.cursor.count };
    }
};

std::ostream& operator<<(std::ostream& o, const Snapshot& t)
{
    return o << "money " << t.money << " game [" << t.game.join(',').toStdString() << "] cash ["
             << t.cash.join(',').toStdString() << "] big road [" << t.cells.join(' ').toStdString() << "] shoe "
             << t.shoe.size() << " cursor " << t.column << ',' << t.row << '/' << t.count;
}

void copyFolder(const QString& from, const QString& to)
{
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QFile::copy(from + '/' + f, to + '/' + f);
}
} // namespace

class InterleavingTest : public TableTest {
protected:
    // A continued table in betting: the start bankroll saved, then 10,000
    // on each of the seven areas.
    void prepare(const std::vector<int>& shoe, bool autoCutAndStart = false)
    {
        freshTable();
        QObject::connect(t.get(), &table::Table::inStepWithFiles, [this] { lastSaved = Snapshot::of(s()); });
        QObject::connect(t.get(), &table::Table::closeNow, [this] { ended = true; });
        QObject::connect(t.get(), &table::Table::exitRequested, [this](int) { ended = true; });
        writeFile(path("ddeffexg.ini"),
            "[dxgets1]\r\njxtxt="
                + store::sealText(QString::number(kStartBankroll), store::SiteSettings {}.sealKey).toUtf8()
                + "\r\nmybet=10000\r\n");
        t->setPauseMs(300);
        t->start();
        t->answer(Q::Start, A::No);
        setShoe(shoe);
        t->setAutoCut(autoCutAndStart);
        t->setAutoStart(autoCutAndStart);
        t->save();
        for (Area a :
            { Area::Player, Area::Banker, Area::Tie, Area::Super6, Area::PlayerPair, Area::BankerPair, Area::Picture })
            ASSERT_FALSE(t->placeChip(a));
        ASSERT_EQ(s().money.stakes().total(), 7 * kChip);
        ended = false;
        points = 0;
    }

    void land(Landing l)
    {
        auto chip = [this](Area a) { t->placeChip(a); };
        switch (l) {
        case Landing::Tick:
            t->tick();
            break;
        case Landing::AutoTick:
            t->autoTick();
            break;
        case Landing::ChipOnPlayer:
            chip(Area::Player);
            break;
        case Landing::ChipOnBanker:
            chip(Area::Banker);
            break;
        case Landing::ChipOnTie:
            chip(Area::Tie);
            break;
        case Landing::ChipOnSuper6:
            chip(Area::Super6);
            break;
        case Landing::ChipOnPlayerPair:
            chip(Area::PlayerPair);
            break;
        case Landing::ChipOnBankerPair:
            chip(Area::BankerPair);
            break;
        case Landing::ChipOnPicture:
            chip(Area::Picture);
            break;
        case Landing::ChooseChip:
            t->chooseChip(100000);
            break;
        case Landing::Cancel:
            t->cancelStakes();
            break;
        case Landing::Recharge:
            t->recharge();
            break;
        case Landing::Pause:
            t->toggleRunning();
            break;
        case Landing::CloseCancel:
            if (!t->requestClose() && lastQuestion == Q::Close)
                t->answer(Q::Close, A::Cancel);
            break;
        case Landing::CloseYes:
            if (!t->requestClose() && lastQuestion == Q::Close)
                t->answer(Q::Close, A::Yes);
            break;
        case Landing::Signal:
            t->endSession();
            break;
        case Landing::HotkeyPlayer:
            t->record(roads::Entry::Player);
            break;
        case Landing::HotkeyBanker:
            t->record(roads::Entry::Banker);
            break;
        case Landing::HotkeySuper6:
            t->record(roads::Entry::Super6);
            break;
        case Landing::HotkeyTie:
            t->record(roads::Entry::Tie);
            break;
        case Landing::HotkeyTakeBack:
            t->takeBackNewest();
            break;
        case Landing::HotkeyEmpty:
            t->emptyLists();
            break;
        case Landing::HotkeyClear:
            t->clearTable();
            break;
        case Landing::Count:
            break;
        }
    }

    // One point of the timeline: the landing comes here when it is its turn.
    void point(int landAt, Landing l)
    {
        if (++points == landAt)
            land(l);
    }

    // A second at a time: the animation steps due in it, then the two
    // timers, until `done` or the table is closed. A pause caused by a
    // landing is undone a minute later, as a player would.
    void play(int landAt, Landing l, const std::function<bool()>& done)
    {
        for (int second = 0; second < 120 && !ended && !done(); ++second) {
            const qint64 next = scheduler.now() + 1000;
            while (!scheduler.idle() && !ended && scheduler.nextDue() <= next) {
                point(landAt, l);
                scheduler.runNext();
            }
            scheduler.advance(next - scheduler.now());
            if (ended)
                break;
            point(landAt, l);
            t->autoTick();
            if (!s().round.running && l == Landing::Pause && second > 60 && !s().shoe.cutOpen && !s().shoe.burnOpen)
                t->toggleRunning();
            point(landAt, l);
            t->tick();
            // A close refused leaves the table running; a close accepted or a
            // signal ends the run.
        }
    }

    // The saved files, read by a table of their own, give back the table as
    // it was at its last save.
    void expectFilesGiveBackTheLastSave()
    {
        QTemporaryDir copy { tableFolderTemplate() };
        copyFolder(dir.path(), copy.path());
        table::BlankCanvas c;
        ManualScheduler sch;
        TestTable r(c, sch);
        r.openFolder(copy.path());
        r.restore();
        EXPECT_EQ(Snapshot::of(r.state()), lastSaved);
    }

    std::vector<analysis::HistoryRecord> history() const
    {
        return analysis::HistoryFile(path("history.csv")).read().records;
    }

    bool ended = false;
    int points = 0;
    Snapshot lastSaved;
};

TEST_F(InterleavingTest, ACoupIsSettledOnceWhateverLandsWhenever)
{
    // Thousands of saves: the disk need not be waited for.
    store::Transaction::setSyncToDisk(false);
    // Betting has closed and opened again.
    bool dealing = false;
    auto coupOver = [&] {
        dealing = dealing || !s().round.bettingOpen;
        return dealing && s().round.bettingOpen;
    };
    prepare(kShoe);
    play(-1, Landing::Tick, coupOver);
    const int timeline = points;
    ASSERT_GT(timeline, 40);
    ASSERT_EQ(Snapshot::of(s()).money, kStartBankroll + kNet);
    ASSERT_EQ(s().records.results, QStringList { "P" });
    ASSERT_EQ(s().records.bankrolls, QStringList { "1,280,000(280,000)" });

    int runs = 0, settled = 0, notSettled = 0;
    for (int li = 0; li < int(Landing::Count); ++li) {
        const Landing l = Landing(li);
        for (int at = 1; at <= timeline; ++at) {
            SCOPED_TRACE(testing::Message() << name(l) << " at point " << at << " of " << timeline);
            prepare(kShoe);
            dealing = false;
            play(at, l, coupOver);
            ++runs;
            const Snapshot live = Snapshot::of(s());
            const auto lines = history();

            // The coup is in the history at most once; the records agree.
            ASSERT_LE(lines.size(), 1u) << live;
            const bool wasSettled = lines.size() == 1;
            const bool emptied = l == Landing::HotkeyEmpty || l == Landing::HotkeyClear;
            if (!emptied) {
                ASSERT_EQ(live.game.size(), qsizetype(lines.size())) << live;
                ASSERT_EQ(live.cash.size(), qsizetype(lines.size())) << live;
            }
            const int recorded = l >= Landing::HotkeyPlayer && l <= Landing::HotkeyTie ? 1 : 0;
            if (l != Landing::HotkeyEmpty) {
                ASSERT_EQ(live.cells.size(), qsizetype(lines.size()) + recorded) << live;
            }

            // Money: the coup settled the stakes it was dealt with, against
            // the hand-worked coup, or nothing was settled and the money is
            // what it was.
            if (wasSettled) {
                ++settled;
                const analysis::HistoryRecord& r = lines.front();
                EXPECT_EQ(r.result, 'P');
                // A chip added to a losing area costs it; one on a winning area
                // pays as the area pays; a cancelled table stakes nothing.
                const betting::Settlement expected = betting::settle(
                    { .card1 = 13, .card2 = 23, .card4 = 103, .card5 = 203, .card6 = 302, .ptotal = 6, .btotal = 0 },
                    r.stakes, kStartBankroll - int(r.stakes.total()));
                EXPECT_EQ(r.net, expected.profit);
                if (!emptied && r.stakes.total() == 7 * kChip) {
                    EXPECT_EQ(r.net, kNet);
                }
                if (l != Landing::HotkeyClear) {
                    EXPECT_EQ(live.money, kStartBankroll + r.net) << live;
                }
                EXPECT_EQ(r.bankroll, kStartBankroll + r.net);
            } else {
                ++notSettled;
                if (l != Landing::HotkeyClear) {
                    EXPECT_EQ(live.money, kStartBankroll) << live;
                }
            }
            if (l == Landing::HotkeyClear) {
                EXPECT_EQ(live.money, wasSettled ? kStartBankroll + lines.front().net : kStartBankroll);
            }

            expectFilesGiveBackTheLastSave();
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_EQ(runs, int(Landing::Count) * timeline);
    EXPECT_GT(settled, 0);
    EXPECT_GT(notSettled, 0);
    store::Transaction::setSyncToDisk(true);
}

// A deal that finds the shoe nearly empty: the stakes of the betting phase
// go with the reset (the bankroll comes back as saved before them), a new
// shoe is built, cut, burnt and started, and nothing is settled, whatever
// lands in between.
TEST_F(InterleavingTest, AnEndOfShoeLosesNothingAndSettlesNothing)
{
    store::Transaction::setSyncToDisk(false);
    const std::vector<int> nearlyEmpty { 13, 103, 23, 203, 302, 14 };
    auto bettingAgain = [&] { return s().round.bettingOpen && s().shoe.cards.size() > 300; };
    prepare(nearlyEmpty, true);
    play(-1, Landing::Tick, bettingAgain);
    const int timeline = points;
    ASSERT_TRUE(bettingAgain());
    ASSERT_GT(timeline, 60); // the burn's steps among them
    ASSERT_EQ(Snapshot::of(s()).money, kStartBankroll);

    int runs = 0;
    for (int li = 0; li < int(Landing::Count); ++li) {
        const Landing l = Landing(li);
        for (int at = 1; at <= timeline; ++at) {
            SCOPED_TRACE(testing::Message() << name(l) << " at point " << at << " of " << timeline);
            prepare(nearlyEmpty, true);
            play(at, l, bettingAgain);
            ++runs;
            const Snapshot live = Snapshot::of(s());
            EXPECT_TRUE(history().empty());
            EXPECT_TRUE(live.game.isEmpty()) << live;
            EXPECT_TRUE(live.cash.isEmpty()) << live;
            // Chips placed in the new shoe's betting are still on the table.
            EXPECT_EQ(live.money, kStartBankroll) << live;
            if (!ended) {
                EXPECT_TRUE(bettingAgain() || !s().round.running) << live;
                // Every card of the new shoe is in it once: a shoe of 416
                // cards less the burn (2 … 11) and the trim (1 … 9).
                if (s().shoe.cards.size() > 300) {
                    EXPECT_GE(s().shoe.cards.size(), 396u);
                    EXPECT_LE(s().shoe.cards.size(), 413u);
                }
            }
            expectFilesGiveBackTheLastSave();
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_EQ(runs, int(Landing::Count) * timeline);
    store::Transaction::setSyncToDisk(true);
}
