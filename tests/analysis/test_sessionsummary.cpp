// What the session chart is drawn from: where it starts, the money that came
// or went between coups, each shoe's first coup and the session's net, from
// a hand-made history and from a history file with a damaged line.
#include "analysis/historyfile.h"
#include "analysis/sessionhistory.h"
#include "analysis/sessionsummary.h"
#include "settledcoup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace analysis;
using namespace settledcoup;

namespace {
// A history written coup by coup; `recharge` sets the bankroll before a coup
// as the table's 재충전 does.
struct Session {
    std::vector<HistoryRecord> records;
    int bankroll = 0;

    void play(int shoe, const std::vector<int>& order, const betting::Stakes& stakes)
    {
        const int coup = !records.empty() && records.back().shoe == shoe ? records.back().coup + 1 : 1;
        records.push_back(settled(shoe, coup, order, stakes, bankroll));
        bankroll = records.back().bankroll;
    }
};
} // namespace

TEST(SessionSummary, TheChartStartsAtTheFirstStakeAndMarksMoneyMovedOutsideACoup)
{
    Session s;
    s.play(1, kBankerWins, {}); // a first run: watched at a bankroll of 0
    s.bankroll = 10'000'000; // 재충전
    s.play(1, kPlayerPairs, { .banker = 1'000'000 }); // -1,000,000
    s.play(1, kBankerWins, { .player = 1'000'000 }); // -1,000,000
    s.play(1, kBankerWins, { .player = 8'000'000 }); // -8,000,000: nothing left
    s.bankroll = 10'000'000; // 재충전
    s.play(2, kSuper6, { .banker = 1'000'000 }); // +500,000 (six pays half)
    s.play(2, kTieNaturals, {}); // no stake
    s.bankroll = 2'000'000; // a new game starting lower
    s.play(3, kTieNaturals, { .tie = 1000 }); // +8,000

    const SessionSummary sum = SessionSummary::of(s.records);
    EXPECT_EQ(sum.bankroll, (std::vector { 0, 9'000'000, 8'000'000, 0, 10'500'000, 10'500'000, 2'008'000 }));
    ASSERT_TRUE(sum.hasStake());
    EXPECT_EQ(sum.firstStake, 1u);
    EXPECT_EQ(sum.startBankroll, 10'000'000);
    EXPECT_EQ(
        sum.jumps, (std::vector<SessionSummary::Jump> { { 1, 10'000'000 }, { 4, 10'000'000 }, { 6, -8'500'000 } }));
    EXPECT_EQ(sum.net, -9'492'000);
    EXPECT_EQ(sum.shoeStarts(), (std::vector<std::size_t> { 0, 4, 6 }));
    // Everything the chart shows adds up: from its start, the coups' nets
    // and the money moved between coups make the last bankroll.
    qint64 moved = 0;
    for (const SessionSummary::Jump& j : sum.jumps)
        moved += j.coup > sum.firstStake ? j.amount : 0;
    EXPECT_EQ(sum.startBankroll + sum.net + moved, sum.bankroll.back());
    // Built coup by coup as the table does, the same figures.
    SessionSummary added;
    for (const HistoryRecord& r : s.records)
        added.add(r);
    EXPECT_EQ(added.jumps, sum.jumps);
    EXPECT_EQ(added.firstStake, sum.firstStake);
    EXPECT_EQ(added.net, sum.net);
}

TEST(SessionSummary, WhereTheChartStarts)
{
    struct Case {
        const char* what;
        std::vector<betting::Stakes> stakes;
        bool hasStake;
        std::size_t firstStake;
        qint64 startBankroll;
    };
    const std::vector<Case> cases {
        { "no coup", {}, false, 0, 0 },
        { "coups watched, none staked", { {}, {} }, false, 2, 0 },
        { "the first coup staked", { { .player = 5000 }, {} }, true, 0, 50'000 },
        { "a stake after two watched coups", { {}, {}, { .banker = 2000 } }, true, 2, 50'000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.bankroll = 50'000;
        for (const betting::Stakes& stakes : c.stakes)
            s.play(1, kBankerWins, stakes);
        const SessionSummary sum = SessionSummary::of(s.records);
        EXPECT_EQ(sum.hasStake(), c.hasStake);
        EXPECT_EQ(sum.firstStake, c.firstStake);
        EXPECT_EQ(sum.startBankroll, c.startBankroll);
        EXPECT_TRUE(sum.jumps.empty());
    }
}

TEST(SessionSummary, ADamagedHistoryLineShowsAsMoneyMovedAndTheChartGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Session s;
    s.bankroll = 100'000;
    s.play(1, kBankerWins, { .banker = 10'000 }); // +10,000
    s.play(1, kBankerWins, { .player = 20'000 }); // -20,000: its line is damaged below
    s.play(1, kSuper6, { .banker = 10'000 }); // +5,000
    const HistoryFile file(dir.filePath(HistoryFile::kFileName));
    for (const HistoryRecord& r : s.records)
        ASSERT_TRUE(file.append(r));
    QFile f(dir.filePath(HistoryFile::kFileName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const QByteArray second = s.records[1].toLine();
    bytes.replace(second, QByteArray(second).replace(",B,", ",X,"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    SessionHistory history(dir.path());
    const SessionHistory::Report report = history.load();
    EXPECT_TRUE(report.lines.join('\n').contains(QStringLiteral("1 damaged lines skipped")));
    const SessionSummary& sum = history.summary();
    EXPECT_EQ(sum.bankroll, (std::vector { 110'000, 95'000 }));
    // The lost coup's 20,000 went between the two coups that were read.
    EXPECT_EQ(sum.jumps, (std::vector<SessionSummary::Jump> { { 1, -20'000 } }));
    EXPECT_EQ(sum.net, 15'000);
}
