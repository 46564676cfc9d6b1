// A small history.csv made by hand and its replay worked out by hand.
#include "strategy/historyreplay.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strategy;
using Kind = System::Kind;
using Area = System::Area;

namespace {
// Six coups over two shoes, with what the player staked and won:
//   1 P  9 against 7        Player 10,000   +10,000
//   2 S  5 against 6        Banker 10,000    +5,000 (half on six)
//   3 T  8 against 8        Player 10,000         0 (pushed)
//   4 B  4 against 7        Player 20,000   -20,000
//   5 B  (new shoe)         Tie 1,000        -1,000
//   6 P                     nothing               0
const char* kHistory
    = "time,shoe,coup,result,player_total,banker_total,player_card1,player_card2,player_card3,banker_card1,"
      "banker_card2,banker_card3,stake_player,stake_banker,stake_tie,stake_super6,stake_player_pair,"
      "stake_banker_pair,stake_picture,net,bankroll\r\n"
      "2026-12-16T21:00:00+09:00,1,1,P,9,7,12,17,0,13,14,0,10000,0,0,0,0,0,0,10000,1010000\r\n"
      "2026-12-16T21:01:00+09:00,1,2,S,5,6,15,103,10,12,14,0,0,10000,0,0,0,0,0,5000,1015000\r\n"
      "2026-12-16T21:02:00+09:00,1,3,T,8,8,14,24,0,34,44,0,10000,0,0,0,0,0,0,0,1015000\r\n"
      "2026-12-16T21:03:00+09:00,1,4,B,4,7,12,23,19,13,24,0,20000,0,0,0,0,0,0,-20000,995000\r\n"
      "2026-12-16T21:04:00+09:00,2,1,B,4,7,12,23,19,13,24,0,0,0,1000,0,0,0,0,-1000,994000\r\n"
      "2026-12-16T21:05:00+09:00,2,2,P,9,7,12,17,0,13,14,0,0,0,0,0,0,0,0,0,994000\r\n";

class HistoryReplayTest : public testing::Test {
protected:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("history.csv"))
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    std::vector<analysis::HistoryRecord> records()
    {
        const auto r = HistoryReplay::read(write(kHistory));
        EXPECT_TRUE(r) << r.error().toStdString();
        return r.value_or(std::vector<analysis::HistoryRecord> {});
    }
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(HistoryReplayTest, MartingaleOnPlayerAgainstWhatThePlayerDid)
{
    // Bets 1 (won), 1 (lost to the six), 2 (pushed), 2 (lost), 4 (lost), 8 (won).
    const System martingale(Kind::Martingale, Area::Player, 1000, 1'000'000);
    const auto r = HistoryReplay::replay(martingale, { .bankroll = 100'000, .coups = 10 }, records());
    ASSERT_EQ(r.coups.size(), 6u);
    EXPECT_EQ(r.end, Session::End::Playing); // the history ran out first
    std::vector<qint64> stakes, bankrolls;
    for (const HistoryReplay::Coup& c : r.coups) {
        stakes.push_back(c.bet.amount);
        bankrolls.push_back(c.systemBankroll);
    }
    EXPECT_EQ(stakes, (std::vector<qint64> { 1000, 1000, 2000, 2000, 4000, 8000 }));
    EXPECT_EQ(bankrolls, (std::vector<qint64> { 101'000, 100'000, 100'000, 98'000, 94'000, 102'000 }));
    EXPECT_EQ(r.systemWagered, 18'000);
    EXPECT_EQ(r.systemNet, 2'000);
    EXPECT_EQ(r.systemBankroll, 102'000);
    EXPECT_EQ(r.won, 2);
    EXPECT_EQ(r.lost, 3);
    EXPECT_EQ(r.pushed, 1);
    EXPECT_EQ(r.playerWagered, 51'000);
    EXPECT_EQ(r.playerNet, -6'000);
    EXPECT_EQ(r.playerBankrollBefore, 1'000'000);
    EXPECT_EQ(r.playerBankrollAfter, 994'000);
    EXPECT_EQ(r.coups[4].shoe, 2);
    EXPECT_EQ(r.coups[4].coup, 1);
}

TEST_F(HistoryReplayTest, SessionEndsCutTheComparisonToTheCoupsPlayed)
{
    // Banker: lost 1, then 2 won on six pays 1,000, a push, 1 won: 4 coups.
    const System banker(Kind::Martingale, Area::Banker, 1000, 1'000'000);
    const auto four = HistoryReplay::replay(banker, { .bankroll = 100'000, .coups = 4 }, records());
    EXPECT_EQ(four.end, Session::End::Coups);
    EXPECT_EQ(four.coups.size(), 4u);
    EXPECT_EQ(four.systemWagered, 5'000);
    EXPECT_EQ(four.systemNet, 1'000);
    EXPECT_EQ(four.playerWagered, 50'000);
    EXPECT_EQ(four.playerNet, -5'000);
    EXPECT_EQ(four.playerBankrollAfter, 995'000);

    // 2,500 on Tie: two losses leave 500, short of the next unit.
    const System tie(Kind::Flat, Area::Tie, 1000, 1'000'000);
    const auto ruined = HistoryReplay::replay(tie, { .bankroll = 2'500, .coups = 10 }, records());
    EXPECT_EQ(ruined.end, Session::End::Ruin);
    EXPECT_EQ(ruined.coups.size(), 2u);
    EXPECT_EQ(ruined.systemBankroll, 500);

    // Follow: sits out the first coup, then backs the last winner.
    const System follow(Kind::Follow, Area::None, 1000, 1'000'000);
    const auto followed
        = HistoryReplay::replay(follow, { .bankroll = 10'000, .coups = 10, .target = 1'000 }, records());
    // - ; P lost to the six ; B pushed ; B won (net 0) ; B won: +1,000 reaches the target.
    EXPECT_EQ(followed.end, Session::End::Target);
    EXPECT_EQ(followed.coups.size(), 5u);
    EXPECT_EQ(followed.systemNet, 1'000);
    EXPECT_EQ(followed.coups[0].bet.area, Area::None);
}

TEST_F(HistoryReplayTest, AnyLineThatIsNoRecordIsNamed)
{
    QByteArray damaged(kHistory);
    damaged.replace("2026-12-16T21:02:00+09:00,1,3,T,8,8", "2026-12-16T21:02:00+09:00,1,3,T,8,9");
    struct Case {
        QByteArray bytes;
        const char* mentions;
    };
    const Case cases[] = {
        { damaged, "line 4 is not a coup record" },
        { QByteArray(kHistory) + "2026-12-16T21:06:00+09:0", "line 8 is not a coup record" },
        { QByteArray(kHistory).replace("\r\n", "\n") + "\x1b[2J\n", "line 8" },
        { QByteArray(), "holds no coups" },
        { "time,shoe\r\n", "line 1" },
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto refused = HistoryReplay::read(write(c.bytes, QString::number(++n) + QStringLiteral(".csv")));
        EXPECT_FALSE(refused);
        const QString error = refused.error();
        EXPECT_TRUE(error.contains(QLatin1String(c.mentions))) << error.toStdString();
    }
    const auto missing = HistoryReplay::read(m_dir.filePath(QStringLiteral("missing.csv")));
    EXPECT_FALSE(missing);
    const QString error = missing.error();
    EXPECT_TRUE(error.contains(QStringLiteral("cannot read history file"))) << error.toStdString();
    // Blank lines and LF line ends are fine.
    const QString lf = write(QByteArray(kHistory).replace("\r\n", "\n") + "\n\n", QStringLiteral("lf.csv"));
    const auto records = HistoryReplay::read(lf);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 6u);
}
