// The session: the start question and its two paths, and the close order
// with its question, its refusal, the home-page link and a signal.
#include "betting/amount.h"
#include "store/seal.h"
#include "store/sitesettings.h"
#include "tablefixture.h"

namespace {
using Q = table::Question;
using A = table::Answer;
const QString kStart
    = QStringLiteral("[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n"
                     "둘중 하나를 선택하세요!");
const QString kClose = QStringLiteral("게임을 종료하시겠습니까?");
const QString kNothingToContinue = QStringLiteral("이어서 할 저장된 게임이 없습니다 · 새 게임을 시작합니다");

QByteArray settingsWith(int bankroll, int chip)
{
    return "[dxgets1]\r\njxtxt=" + store::sealText(QString::number(bankroll), store::SiteSettings {}.sealKey).toUtf8()
        + "\r\nmybet=" + QByteArray::number(chip) + "\r\n";
}
} // namespace

class SessionTest : public TableTest {
protected:
    // Started and continued: betting is open.
    void continueTable()
    {
        t->start();
        t->answer(Q::Start, A::No);
    }
};

TEST_F(SessionTest, ContinueOpensBettingAndNewGameEndsInTheCutDialogWithAFreshShoe)
{
    writeFile(path("ddeffexg.ini"), settingsWith(100000, 10000));
    continueTable();
    EXPECT_EQ(questions, QStringList { kStart });
    EXPECT_TRUE(s().round.bettingOpen);
    EXPECT_TRUE(s().round.running);
    EXPECT_EQ(s().round.status, QStringLiteral("배팅타임- 배팅하세요!"));
    EXPECT_EQ(t->phase(), table::Phase::Betting);

    freshTable();
    t->start();
    // Nothing plays while the question is open.
    t->tick();
    EXPECT_EQ(s().round.countdown, 15);
    t->answer(Q::Start, A::Yes);
    EXPECT_EQ(s().shoe.cards.size(), 416u);
    EXPECT_TRUE(s().shoe.cutOpen);
    EXPECT_FALSE(s().shoe.burnOpen);
    EXPECT_FALSE(s().round.running);
    EXPECT_EQ(t->phase(), table::Phase::Preparing);
    // An answer to a question that is not open is no event.
    t->answer(Q::Start, A::No);
    EXPECT_TRUE(s().shoe.cutOpen);
}

// A first run has nothing to continue: the question is the same, and 아니요
// says so and starts a new game, as 예 does.
TEST_F(SessionTest, ContinuingWithNothingSavedStartsANewGameAndSaysSo)
{
    t->start();
    EXPECT_EQ(questions, QStringList { kStart });
    t->answer(Q::Start, A::No);
    EXPECT_EQ(told, QStringList { kNothingToContinue });
    EXPECT_FALSE(s().round.bettingOpen);
    EXPECT_EQ(s().shoe.cards.size(), 416u);
    EXPECT_TRUE(s().shoe.cutOpen);
    EXPECT_EQ(t->phase(), table::Phase::Preparing);

    // Anything saved under the table's names is a game to continue, even
    // one that cannot be read.
    for (const char* name : { "ddeffexg.ini", "fdeffexg.ini" }) {
        SCOPED_TRACE(name);
        freshTable();
        told.clear();
        writeFile(path(QString::fromLatin1(name)), "garbage");
        continueTable();
        EXPECT_TRUE(s().round.bettingOpen);
        EXPECT_FALSE(told.contains(kNothingToContinue));
    }
}

TEST_F(SessionTest, CloseInBettingRefundsSavesAndAsks)
{
    writeFile(path("ddeffexg.ini"), settingsWith(100000, 10000));
    continueTable();
    ASSERT_FALSE(t->placeChip(table::Area::Player));
    ASSERT_EQ(s().money.stakes().player, 10000);
    EXPECT_FALSE(t->requestClose());
    EXPECT_EQ(questions.last(), kClose);
    EXPECT_EQ(s().money.bankroll(), 100000);
    EXPECT_EQ(s().money.stakes().player, 0);
    // Saved before the question: the files are up to date whatever the answer.
    EXPECT_EQ(store::openSealed(QString::fromUtf8(readFile(path("ddeffexg.ini")).split('\n')[1].mid(6).trimmed()),
                  store::SiteSettings {}.sealKey),
        QStringLiteral("100000"));
    EXPECT_TRUE(s().session.closing);
    // A second close while the question is open asks nothing more.
    EXPECT_FALSE(t->requestClose());
    EXPECT_EQ(questions.count(kClose), 1);

    // Refused: the loop resumes, also when it was paused, and the exit button is back.
    t->answer(Q::Close, A::Cancel);
    EXPECT_FALSE(s().session.closing);
    EXPECT_TRUE(s().round.running);

    bool closedNow = false;
    QObject::connect(t.get(), &table::Table::closeNow, [&] { closedNow = true; });
    EXPECT_FALSE(t->requestClose());
    t->answer(Q::Close, A::Yes);
    EXPECT_TRUE(closedNow);
    EXPECT_TRUE(t->requestClose()); // the window's own close goes through now
    EXPECT_TRUE(s().session.closing);
}

TEST_F(SessionTest, CloseWhileACoupIsDealtSettlesItOtherwiseRefunds)
{
    writeFile(path("ddeffexg.ini"), settingsWith(100000, 10000));
    continueTable();
    ASSERT_FALSE(t->placeChip(table::Area::Banker));
    // Bets close, then the dealing countdown reaches 14: player 2 + 3,
    // banker 4 + 5 = 9 stands, the player draws 6: 1. Banker wins.
    setShoe({ 12, 14, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23 });
    while (s().round.bettingOpen)
        t->tick();
    while (!s().coup.pending)
        t->tick();
    t->tick(); // count 13: dealt and not settled
    ASSERT_GE(s().round.countdown, 4);
    EXPECT_FALSE(t->requestClose());
    EXPECT_FALSE(s().coup.pending);
    EXPECT_EQ(s().money.bankroll(), 110000);
    EXPECT_EQ(s().records.results, QStringList { "B" });
    EXPECT_EQ(s().round.marker, table::Marker::Settled);
    // Refused: the loop goes on and does not settle the coup again.
    t->answer(Q::Close, A::Cancel);
    for (int i = 0; i < 20; ++i)
        t->tick();
    EXPECT_EQ(s().records.results, QStringList { "B" });
    EXPECT_EQ(s().money.bankroll(), 110000);

    // Cards left from an earlier coup are no coup: with the countdown in
    // the dealing band, the stakes go back instead of being settled.
    freshTable();
    writeFile(path("ddeffexg.ini"), settingsWith(40000, 10000));
    writeFile(path("fdeffexg.ini"),
        "[pellamgets1]\r\np1cash=10000\r\ncard1=12\r\ncard2=13\r\ncard4=19\r\ncard5=10\r\nptotal=5\r\nbtotal=9\r\n");
    t->restore();
    ASSERT_EQ(s().money.stakes().player, 10000);
    ASSERT_FALSE(s().round.bettingOpen);
    EXPECT_FALSE(t->requestClose());
    EXPECT_EQ(s().money.bankroll(), 50000);
    EXPECT_TRUE(s().records.results.isEmpty());
}

// A coup the close settles lies face up, third cards too, before the
// question: the totals the felts show are the banner's. After 취소 nothing
// face down is left over into the next betting.
TEST_F(SessionTest, ACoupTheCloseSettlesIsShownFaceUp)
{
    // Player 2 + 3 = 5 draws a 6: 1. Banker 1 + 2 = 3 draws against a 6: 3
    // + a 4 = 7. Banker wins 7 to 1.
    const std::vector<int> shoe = { 12, 11, 13, 22, 16, 24, 20, 21, 23, 25, 26, 27, 28, 29 };
    // The dealing countdown at the close: just dealt, the opening cards
    // turned, the player's third card shown face down, the banker's shown.
    for (int count : { 13, 11, 10, 6 }) {
        SCOPED_TRACE(count);
        freshTable();
        writeFile(path("ddeffexg.ini"), settingsWith(100000, 10000));
        continueTable();
        ASSERT_FALSE(t->placeChip(table::Area::Banker));
        setShoe(shoe);
        while (s().round.bettingOpen)
            t->tick();
        while (!s().coup.pending || s().round.countdown > count)
            t->tick();
        ASSERT_EQ(s().round.countdown, count);
        EXPECT_FALSE(t->requestClose());
        const table::CoupState& coup = s().coup;
        ASSERT_EQ(coup.playerTotal, 1);
        ASSERT_EQ(coup.bankerTotal, 7);
        for (int p = 0; p < 6; ++p) {
            SCOPED_TRACE(p);
            EXPECT_TRUE(coup.positions[std::size_t(p)].shown);
            EXPECT_FALSE(coup.positions[std::size_t(p)].covered);
            EXPECT_EQ(coup.positions[std::size_t(p)].face, coup.cards[std::size_t(p)]);
        }
        EXPECT_EQ(coup.faceUpTotal(0), 1);
        EXPECT_EQ(coup.faceUpTotal(1), 7);
        EXPECT_TRUE(coup.banker.shown);
        EXPECT_TRUE(coup.banker.text.contains(QLatin1Char('7'))) << coup.banker.text.toStdString();

        t->answer(Q::Close, A::Cancel);
        while (!s().round.bettingOpen)
            t->tick();
        t->tick(); // the first second of betting clears the table
        for (const table::Position& p : s().coup.positions)
            EXPECT_FALSE(p.shown && p.covered);
        EXPECT_EQ(s().records.results, QStringList { "B" });
    }
}

TEST_F(SessionTest, HomePageCloseAsksNothingAndExitLinkNeedsSixCharacters)
{
    t->applyConfiguration(QStringLiteral("Pellam\nhttps://pellam.example/\nab.cd\n"));
    continueTable();
    t->useHomeLink();
    EXPECT_EQ(opened, QStringList { "https://pellam.example/" });
    questions.clear();
    EXPECT_TRUE(t->requestClose());
    EXPECT_TRUE(questions.isEmpty());
    t->closed();
    EXPECT_EQ(opened.size(), 1); // "ab.cd" is too short to be a link

    freshTable();
    opened.clear();
    t->applyConfiguration(QStringLiteral("Pellam\nhttps://pellam.example/\nhttps://pellam.example/bye\n"));
    t->closed();
    EXPECT_EQ(opened, QStringList { "https://pellam.example/bye" });
    // A link that is not a web address is never opened.
    freshTable();
    opened.clear();
    t->applyConfiguration(QStringLiteral("Pellam\nfile:///etc/passwd\njavascript:alert(1)\n"));
    t->useHomeLink();
    t->closed();
    EXPECT_TRUE(opened.isEmpty());
}

// A signal ends the session: the close order without its question, the
// coup dealt settled, the table saved, then the table asks to exit with 0.
TEST_F(SessionTest, ASignalClosesWithoutAskingAndExitsWithZero)
{
    writeFile(path("ddeffexg.ini"), settingsWith(100000, 10000));
    continueTable();
    ASSERT_FALSE(t->placeChip(table::Area::Player));
    std::optional<int> exitStatus;
    QObject::connect(t.get(), &table::Table::exitRequested, [&](int status) { exitStatus = status; });
    questions.clear();
    t->endSession();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_TRUE(questions.isEmpty());
    makeTable();
    t->restore();
    EXPECT_EQ(s().money.bankroll(), 100000);
    EXPECT_EQ(s().money.stakes().total(), 0);

    // With the close question open: saved once more, then the exit.
    t->start();
    t->answer(Q::Start, A::No);
    t->requestClose();
    exitStatus.reset();
    QObject::connect(t.get(), &table::Table::exitRequested, [&](int status) { exitStatus = status; });
    t->record(roads::Entry::Player); // a hotkey while the question is open
    t->endSession();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(readFile(path("mainLB.vx")), "0,0\r\n");
}
