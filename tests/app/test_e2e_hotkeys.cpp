#include "e2e.h"

using namespace e2e;

namespace {
const QString kTitle = QStringLiteral("^Pellam");
} // namespace

TEST(Hotkeys, LogAGameWatchedInAnotherWindow)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    ASSERT_NO_FATAL_FAILURE(startAndContinue(game, kTitle)); // an empty table in its betting phase

    // Another program takes the focus.
    QProcess other;
    other.start(QStringLiteral("xmessage"),
        { QStringLiteral("-name"), QStringLiteral("elsewhere"), QStringLiteral("-geometry"),
            QStringLiteral("300x100+50+500"), QStringLiteral("a game watched elsewhere") });
    ASSERT_TRUE(other.waitForStarted());
    const QString otherWin = waitForWindow(QStringLiteral("^xmessage$|elsewhere"));
    ASSERT_FALSE(otherWin.isEmpty());
    run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), otherWin });
    sleepMs(300);

    key(QStringLiteral("ctrl+F1")); // Player
    sleepMs(400);
    key(QStringLiteral("ctrl+F2")); // Banker
    sleepMs(400);
    key(QStringLiteral("ctrl+F7")); // not a hotkey
    key(QStringLiteral("F1")); // no Control
    sleepMs(600);
    EXPECT_EQ(run(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }), otherWin);

    // A second copy of the game runs, without hotkeys and without complaints.
    Game second;
    second.process.setProcessChannelMode(QProcess::SeparateChannels);
    second.process.setWorkingDirectory(second.dir.path());
    second.process.start(second.exe, {});
    ASSERT_TRUE(second.process.waitForStarted());
    sleepMs(2500);
    screenshot(QStringLiteral("hotkeys-second-copy"));
    run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), otherWin });
    key(QStringLiteral("ctrl+F1"));
    sleepMs(600);
    screenshot(QStringLiteral("hotkeys-logged"));
    second.process.terminate();
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(second.process.exitCode(), 0);
    const QByteArray errors = second.process.readAllStandardError();
    EXPECT_FALSE(errors.contains("rror")) << errors.toStdString();
    EXPECT_TRUE(lines(second.readFile(QStringLiteral("mainLB.vx"))).isEmpty());

    // The first copy saved what the keys recorded when it was stopped.
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mainLB.vx"))), (QStringList { "2,0", "1,0", "0,0" }));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mainLB2.vx"))), (QStringList { "0,2", "0,1", "0,0" }));
    // Hotkeys write no game record.
    EXPECT_TRUE(lines(game.readFile(QStringLiteral("gLB.vx"))).isEmpty());
    other.kill();
    other.waitForFinished();
}

// A logout right after results were logged with the hotkeys saves them with
// their pictures: after a restart the next result lands next to them, with
// no gap and no cell painted twice.
TEST(Hotkeys, LoggedResultsSurviveALogoutWithTheirPictures)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    ASSERT_NO_FATAL_FAILURE(startAndContinue(game, kTitle));
    for (const char* k : { "ctrl+F1", "ctrl+F2", "ctrl+F1", "ctrl+F4" }) { // P, B, P, tie
        key(QString::fromLatin1(k));
        sleepMs(300);
    }
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    const QStringList big { "2,1", "2,0", "1,0", "0,0" };
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mainLB.vx"))), big);
    EXPECT_EQ(paintedCells(game.readFile(QStringLiteral("grd1.bmp")), 30), QSet<QString>(big.begin(), big.end()));
    EXPECT_EQ(
        paintedCells(game.readFile(QStringLiteral("grd2.bmp")), 20), (QSet<QString> { "0,0", "0,1", "0,2", "0,3" }));

    ASSERT_NO_FATAL_FAILURE(startAndContinue(game, kTitle));
    key(QStringLiteral("ctrl+F2")); // Banker: a new column after the tie's player run
    sleepMs(500);
    screenshot(QStringLiteral("hotkeys-after-restart"));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    const QStringList after { "3,0", "2,1", "2,0", "1,0", "0,0" };
    EXPECT_EQ(lines(game.readFile(QStringLiteral("mainLB.vx"))), after);
    EXPECT_EQ(paintedCells(game.readFile(QStringLiteral("grd1.bmp")), 30), QSet<QString>(after.begin(), after.end()));
}
