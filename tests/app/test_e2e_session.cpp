#include "e2e.h"

using namespace e2e;

namespace {
// The design caption stays when the configured server cannot be reached; a
// copy without config.ini shows the built-in program name.
const QString kTitle = QStringLiteral("^Pellam");
}

TEST(Session, StartsAnswersAndClosesThroughTheExitButton)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    game.writeFile(QStringLiteral("config.ini"), "[site]\r\nserver=https://config.pellam.invalid\r\n");
    game.start();
    const QString win = waitForWindow(kTitle);
    ASSERT_FALSE(win.isEmpty());
    EXPECT_EQ(run(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), win }),
        QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
    // The start question: continue ("No").
    sleepMs(1500);
    screenshot(QStringLiteral("start-question"));
    key(QStringLiteral("n"));
    sleepMs(1500);
    screenshot(QStringLiteral("table-betting"));
    // "종료" sits at the left end of the top bar.
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("24"), QStringLiteral("click"),
            QStringLiteral("1") });
    sleepMs(1500);
    screenshot(QStringLiteral("close-question"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process.exitCode(), 0);
}

TEST(Session, SigtermLeavesWithStatusZero)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    ASSERT_NO_FATAL_FAILURE(startAndContinue(game, kTitle));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process.exitCode(), 0);
}
