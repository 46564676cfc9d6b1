// The table read at a glance on the real window: a shoe played almost to its
// end by the fast driver, then the game continued with stakes on five areas,
// paused, left in the background, dealt, settled, and its top bar hidden.
// Every step leaves a screen in test-artefacts/ named after the screen size;
// at 1920 × 1080 they are the README's pictures (docs/make-pictures.sh).
// Runs on a 1920 × 1080 or a 1366 × 768 screen (there the lower band is
// hidden) and skips itself on any other.
#include "e2e.h"

#include "table/tablestore.h"
#include "store/transaction.h"

#include <QRect>
#include <csignal>
#include <optional>

using namespace e2e;

namespace {
const QString kTitle = QStringLiteral("^Pellam");

// Where things are; the bottom bar and the table's columns follow the
// screen's size.
struct Spots {
    QSize screen;
    int barY = 0; // middle of the bottom bar
    QPoint player, banker, tie, super6, playerPair;
    QRect playerArea, bankerArea;
    QPoint playerTitle; // on "PLAYER 배팅"
    QPoint gameRecord, sideLimit; // the game record's lines, the side-bet limit
    QPoint chip(int index) const // 1,000 … 10,000,000
    {
        const int x[5] = { 617, 685, 754, 826, 906 };
        return { x[index], barY };
    }
    QPoint pause() const { return { 38, barY }; }
    QPoint recharge() const { return { 985, barY }; }
    QPoint countdown() const { return { 73, barY + 12 }; } // inside the countdown, clear of its texts
};

std::optional<Spots> spotsFor(const QSize& screen)
{
    if (screen == QSize(1920, 1080))
        return Spots { screen, 738, { 576, 433 }, { 881, 433 }, { 576, 516 }, { 881, 516 }, { 576, 597 },
            QRect(432, 408, 294, 52), QRect(737, 408, 290, 52), { 520, 392 }, { 1690, 640 }, { 1835, 25 } };
    if (screen == QSize(1366, 768))
        return Spots { screen, 747, { 412, 435 }, { 626, 435 }, { 412, 520 }, { 626, 520 }, { 412, 604 },
            QRect(311, 408, 204, 56), QRect(526, 408, 202, 56), { 360, 394 }, { 1200, 640 }, { 1280, 25 } };
    return std::nullopt;
}

QSize screenSize()
{
    const QStringList wh = run(QStringLiteral("xdotool"), { QStringLiteral("getdisplaygeometry") }).split(' ');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

QImage shoot(const QString& name)
{
    screenshot(name);
    return QImage(QStringLiteral(ARTEFACT_DIR "/") + name + QStringLiteral(".png"));
}

int count(const QImage& img, const QRect& r, const std::function<bool(const QColor&)>& test)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(img.pixelColor(x, y));
    return n;
}

// The ring of the chosen chip, #ffd75e.
bool gold(const QColor& c) { return c.red() > 235 && c.green() > 190 && c.blue() > 50 && c.blue() < 140; }
bool green(const QColor& c) { return c.green() > c.red() + 50 && c.green() > c.blue() + 30; }
bool red(const QColor& c) { return c.red() > c.green() + 80 && c.red() > c.blue() + 60; }
bool dark(const QColor& c) { return c.lightness() < 70; }

// The countdown panel's colour says the phase.
enum class Look { Betting, Dealing, Paused, Waiting, Other };
Look lookOf(const QColor& c)
{
    if (c.green() > c.red() + 40 && c.green() > c.blue() + 30)
        return Look::Betting;
    if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
        return Look::Dealing;
    if (qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8 && c.red() > 40)
        return Look::Paused;
    if (c.red() > c.blue() + 60 && c.green() > c.blue() + 40)
        return Look::Waiting;
    return Look::Other;
}

// The table's tooltips, #2b2214 with light text, somewhere near the pointer.
int tooltipPixels(const QImage& shot, const QPoint& pointer)
{
    const QRect near = QRect(pointer - QPoint(320, 80), QSize(640, 160)).intersected(shot.rect());
    return count(shot, near, [](const QColor& c) { return c == QColor(0x2b, 0x22, 0x14); });
}

void hover(const QPoint& p)
{
    run(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()) });
    sleepMs(200);
    run(QStringLiteral("xdotool"), { QStringLiteral("mousemove_relative"), QStringLiteral("2"), QStringLiteral("0") });
    sleepMs(1300);
}

QRect chipRect(const QPoint& centre) { return QRect(centre.x() - 30, centre.y() - 17, 60, 34); }
QRect rightHalf(const QRect& area)
{
    return QRect(area.center().x() + 12, area.center().y() - 10, area.right() - 8 - area.center().x() - 12, 20);
}

// A real X server of one of the two sizes, and where things are on it.
class Cues : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X server";
        const std::optional<Spots> spots = spotsFor(screenSize());
        if (!spots)
            GTEST_SKIP() << "needs a 1920 x 1080 or a 1366 x 768 screen";
        at = *spots;
    }
    // Screens are named after the screen's size.
    QString name(const QString& step) const
    {
        return QStringLiteral("cues-%1x%2-").arg(at.screen.width()).arg(at.screen.height()) + step;
    }
    Spots at;
};
} // namespace

TEST_F(Cues, ATableReadAtAGlance)
{
    Game game;
    game.writeFile(
        QStringLiteral("ddeffexg.ini"), "[dxgets1]\r\nmybet=10000\r\nspinedit6=15\r\ncheckbox2=1\r\ncheckbox3=1\r\n");
    // Most of a shoe, played a tick a millisecond; stopped with a few coups
    // left in it.
    {
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(QStringLiteral(FAST_TABLE_EXE), { game.dir.path() });
        ASSERT_TRUE(driver.waitForStarted(5000));
        const bool played = waitFor(
            [&] {
                const qsizetype shoe = lines(game.readFile(QStringLiteral("3tx.vx"))).size();
                return lines(game.readFile(QStringLiteral("gLB.vx"))).size() > 40 && shoe > 12 && shoe < 45;
            },
            120000);
        ::kill(pid_t(driver.processId()), SIGKILL);
        ASSERT_TRUE(driver.waitForFinished(5000));
        ASSERT_TRUE(played);
        // The kill may have cut a save short: settled now, as the game's
        // start would, before the shoe is changed under it.
        store::recoverTransaction(game.dir.path(), table::isTableFile);
    }
    // The next coup, put on top of the shoe: player 2 + 3 draws a ten and
    // stays on 5, banker 2 + 4 stands on 6 — a Super 6 win, where Banker
    // pays half.
    game.writeFile(
        QStringLiteral("3tx.vx"), "12\r\n42\r\n33\r\n34\r\n10\r\n" + game.readFile(QStringLiteral("3tx.vx")));
    const qsizetype coupsBefore = lines(game.readFile(QStringLiteral("gLB.vx"))).size();

    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1200);
    key(QStringLiteral("n")); // continue the saved table
    ASSERT_TRUE(waitFor([&] { return lookOf(pixel(at.countdown())) == Look::Betting; }, 10000));

    // Stakes: 10,000 on Player and Banker, 1,000 on Tie, Super 6 and Player
    // Pair; the 1,000 chip stays chosen.
    click(at.recharge());
    click(at.chip(1));
    click(at.player);
    click(at.banker);
    click(at.chip(0));
    for (const QPoint& p : { at.tie, at.super6, at.playerPair })
        click(p);
    const QImage betting = shoot(name(QStringLiteral("1-betting")));
    EXPECT_GT(count(betting, chipRect(at.chip(0)), gold), 40);
    for (int other = 1; other < 5; ++other)
        EXPECT_LT(count(betting, chipRect(at.chip(other)), gold), 10) << other;
    EXPECT_EQ(lookOf(betting.pixelColor(at.countdown())), Look::Betting);
    // The notice's place over the big road shows the road itself.
    const QPoint noticeProbe(at.screen.width() / 2, 50 + 278 / 2 - 18);
    EXPECT_FALSE(dark(betting.pixelColor(noticeProbe)));

    // Paused, then resumed.
    click(at.pause());
    sleepMs(500);
    const QImage paused = shoot(name(QStringLiteral("2-paused")));
    EXPECT_EQ(lookOf(paused.pixelColor(at.countdown())), Look::Paused);
    EXPECT_TRUE(dark(paused.pixelColor(noticeProbe)));
    click(at.pause());

    // Another program in front.
    QProcess other;
    other.start(QStringLiteral("xmessage"),
        { QStringLiteral("-name"), QStringLiteral("elsewhere"), QStringLiteral("-geometry"),
            QStringLiteral("300x100+40+%1").arg(at.screen.height() - 160), QStringLiteral("another program") });
    ASSERT_TRUE(other.waitForStarted());
    const QString otherWin = waitForWindow(QStringLiteral("^xmessage$|elsewhere"));
    ASSERT_FALSE(otherWin.isEmpty());
    run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), otherWin });
    sleepMs(700);
    const QImage inactive = shoot(name(QStringLiteral("3-inactive")));
    EXPECT_EQ(lookOf(inactive.pixelColor(at.countdown())), Look::Waiting);
    EXPECT_TRUE(dark(inactive.pixelColor(noticeProbe)));
    other.kill();
    other.waitForFinished();
    // The table's window (the start question, which bore its title, is gone).
    run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), waitForWindow(kTitle) });
    ASSERT_TRUE(waitFor([&] { return lookOf(pixel(at.countdown())) == Look::Betting; }, 5000));

    // Dealing: the four opening cards are turned five ticks after the bets
    // close, the player's third card is shown face down a tick later.
    ASSERT_TRUE(waitFor([&] { return lookOf(pixel(at.countdown())) == Look::Dealing; }, 25000, 100));
    sleepMs(6300);
    const QImage dealing = shoot(name(QStringLiteral("4-dealing")));
    EXPECT_EQ(lookOf(dealing.pixelColor(at.countdown())), Look::Dealing);

    // Settled: the records are saved, the outcomes lie on the areas until
    // betting opens two ticks later.
    ASSERT_TRUE(waitFor([&] { return lines(game.readFile(QStringLiteral("gLB.vx"))).size() > coupsBefore; }, 20000));
    // The window shows the settlement once its event is over, a moment after
    // the save; on a busy machine that moment can pass a screenshot by.
    QImage settled;
    waitFor(
        [&] {
            settled = shoot(name(QStringLiteral("5-settled")));
            return count(settled, rightHalf(at.bankerArea), green) > 30;
        },
        2500, 200);
    EXPECT_EQ(lines(game.readFile(QStringLiteral("gLB.vx"))).first(), QStringLiteral("S"));
    EXPECT_GT(count(settled, rightHalf(at.bankerArea), green), 30); // +5,000
    EXPECT_GT(count(settled, rightHalf(at.playerArea), red), 30); // −10,000
    EXPECT_EQ(count(betting, rightHalf(at.bankerArea), green), 0);
    EXPECT_EQ(count(betting, rightHalf(at.playerArea), red), 0);

    // The game record's hint, its number of lines, where the pointer rests.
    hover(at.gameRecord);
    EXPECT_GT(tooltipPixels(shoot(name(QStringLiteral("5b-game-record-hint"))), at.gameRecord), 200);

    // A double click on the program's name hides the top bar.
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("25"), QStringLiteral("click"),
            QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
            QStringLiteral("1") });
    sleepMs(600);
    const QImage hidden = shoot(name(QStringLiteral("6-top-bar-hidden")));
    // The big road is at the top now, under the strip that brings the bar back.
    EXPECT_FALSE(dark(hidden.pixelColor(300, 30 + 25)));

    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
}

// A new game: the shoe is shuffled, cut and burnt with the two auto switches
// on, then betting opens. The bet areas stay where they are throughout.
TEST_F(Cues, PreparingAShoe)
{
    auto playerTitleShown = [&](const QImage& shot) {
        const QColor c = shot.pixelColor(at.playerTitle);
        return c.blue() > 150 && c.red() < 80;
    };

    Game game;
    game.writeFile(QStringLiteral("ddeffexg.ini"), "[dxgets1]\r\nmybet=10000\r\ncheckbox2=1\r\ncheckbox3=1\r\n");
    game.start();
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    sleepMs(1200);
    key(QStringLiteral("Return")); // a new game
    sleepMs(2500);
    const QImage cut = shoot(name(QStringLiteral("shoe-1-cut")));
    EXPECT_EQ(lookOf(cut.pixelColor(at.countdown())), Look::Other); // 준비 on blue
    EXPECT_TRUE(playerTitleShown(cut));
    sleepMs(7000);
    const QImage burn = shoot(name(QStringLiteral("shoe-2-burn")));
    EXPECT_TRUE(playerTitleShown(burn));
    ASSERT_TRUE(waitFor([&] { return lookOf(pixel(at.countdown())) == Look::Betting; }, 40000));
    const QImage betting = shoot(name(QStringLiteral("shoe-3-betting")));
    EXPECT_TRUE(playerTitleShown(betting));

    hover(at.sideLimit);
    EXPECT_GT(tooltipPixels(shoot(name(QStringLiteral("shoe-4-limit-hint"))), at.sideLimit), 200);

    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
}
