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
