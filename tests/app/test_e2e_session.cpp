#include "e2e.h"

#include "store/seal.h"

#include <QFileInfo>
#include <csignal>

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
    click(QPoint(40, 24));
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

// A bankroll sealed under another key (config.ini's seal_key changed or
// mistyped) opens as 0, but the player's file survives next to the new one.
TEST(Session, AMistypedSealKeyNeverCostsTheSavedBankroll)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    const QByteArray original = "[dxgets1]\r\njxtxt="
        + store::sealText(QStringLiteral("7500000"), QByteArrayLiteral("keyaaaaaaaaaaa")).toUtf8()
        + "\r\nmybet=10000\r\n";
    game.writeFile(QStringLiteral("ddeffexg.ini"), original);
    game.writeFile(QStringLiteral("config.ini"), "[site]\r\nseal_key=keybbbbbbbbbbb\r\n");
    ASSERT_NO_FATAL_FAILURE(startAndContinue(game, kTitle));
    click(QPoint(40, 24));
    sleepMs(1500);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    EXPECT_EQ(game.readFile(QStringLiteral("ddeffexg.ini.bankroll-unopened")), original);
    const QByteArray now = game.readFile(QStringLiteral("ddeffexg.ini"));
    EXPECT_NE(now, original);
    // The new file is sealed under the configured key; the old one still
    // opens under the key that sealed it.
    EXPECT_EQ(store::openSealed(iniValue(now, "jxtxt"), QByteArrayLiteral("keybbbbbbbbbbb")), QStringLiteral("0"));
}

namespace {
// Every entry of the game's folder with its size and time of change.
QStringList folderState(const QString& dir)
{
    QStringList out;
    for (const QFileInfo& i :
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
        out << QStringLiteral("%1 %2 %3").arg(i.fileName()).arg(i.size()).arg(i.lastModified().toMSecsSinceEpoch());
    return out;
}

// The visible windows of a process.
QString windowOf(qint64 pid, int timeoutMs = 15000)
{
    QString found;
    waitFor(
        [&] {
            found = run(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid) })
                        .split(QLatin1Char('\n'))
                        .last();
            return !found.isEmpty();
        },
        timeoutMs, 100);
    return found;
}
} // namespace

// A second copy started in the folder of a table that is open says so and
// leaves without touching a file; once the first copy is killed, its lock
// no longer stops the next start.
TEST(Session, OneCopyATable)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game first;
    ASSERT_NO_FATAL_FAILURE(startAndContinue(first, kTitle));
    EXPECT_TRUE(QFileInfo::exists(first.dir.filePath(QStringLiteral("baccarat.lock"))));
    const QStringList before = folderState(first.dir.path());

    QProcess second;
    second.setWorkingDirectory(first.dir.path());
    second.start(first.exe, {});
    ASSERT_TRUE(second.waitForStarted(5000));
    const QString box = windowOf(second.processId());
    ASSERT_FALSE(box.isEmpty());
    sleepMs(500);
    screenshot(QStringLiteral("second-copy"));
    run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), box });
    key(QStringLiteral("Return"));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already open")));
    EXPECT_EQ(folderState(first.dir.path()), before);

    // Killed: its lock is left behind, and taken over by the next start.
    ::kill(pid_t(first.process.processId()), SIGKILL);
    first.process.waitForFinished(5000);
    ASSERT_TRUE(QFileInfo::exists(first.dir.filePath(QStringLiteral("baccarat.lock"))));
    ASSERT_NO_FATAL_FAILURE(startAndContinue(first, kTitle));
    EXPECT_EQ(first.process.state(), QProcess::Running);
    first.process.terminate();
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_EQ(first.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(first.dir.filePath(QStringLiteral("baccarat.lock"))));
}
