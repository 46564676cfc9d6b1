// A newcomer's first coup by keyboard alone, on a screen of each supported
// size, each on an X server of its own with that size: a first run (bankroll
// 0), the cut, the burn, 게임시작, 재충전, a chip, stakes, a refused chip,
// the coup dealt and settled, the scoreboard band and the help overlay, all
// without an audio output.
// Screens are kept in test-artefacts/.
#include "analysis/historyfile.h"
#include "e2e.h"
#include "xserver.h"

#include <QProcess>
#include <QSize>

using namespace e2e;

namespace {
const QString kTitle = QStringLiteral("^Pellam");

// An X server of the given size for this test alone; DISPLAY points at it
// while it lives.
class PrivateScreen {
public:
    explicit PrivateScreen(QSize size)
        : m_oldDisplay(qgetenv("DISPLAY"))
        , m_server(size)
    {
        if (m_server.ok())
            qputenv("DISPLAY", m_server.display());
    }
    ~PrivateScreen() { qputenv("DISPLAY", m_oldDisplay); }
    bool ok() const { return m_server.ok(); }
    std::string log() const { return m_server.log(); }

private:
    QByteArray m_oldDisplay;
    XServer m_server;
};

// The chip bar starts at the left of the bottom bar with widths of its own,
// so the chips have the same x on every screen; the bar sits above the lower
// band on a full-HD screen and at the bottom where the band does not fit.
QPoint chip10000(QSize screen) { return { 685 - 25, screen.height() >= 1080 ? 738 : screen.height() - 21 }; }

bool bettingOpen(QSize screen)
{
    const QColor c = pixel(chip10000(screen));
    return c.isValid() && c.blue() > 150 && c.red() < 100;
}
} // namespace

TEST(Keyboard, ANewcomersFirstCoupOnEverySupportedScreen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    for (const QSize screen : { QSize(1920, 1080), QSize(1366, 768), QSize(1280, 720) }) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        SCOPED_TRACE(size.toStdString());
        PrivateScreen x(screen);
        ASSERT_TRUE(x.ok()) << x.log();
        auto shot = [&](const char* what) { screenshot(QStringLiteral("keyboard-%1-%2").arg(size, what)); };

        // A first run in an empty folder: no bankroll yet, and no audio
        // output to be found (a sound server that is not there).
        qputenv("PULSE_SERVER", "unix:/nonexistent/baccarat-no-sound");
        Game game;
        game.start();
        ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
        sleepMs(1200);
        key(QStringLiteral("Return")); // a new game
        sleepMs(2000);
        shot("1-cut");
        key(QStringLiteral("Return")); // the cut's 확인
        // The burn, then 게임시작 (Enter again) opens betting. Until it is
        // offered, Enter only says that betting is not open.
        ASSERT_TRUE(waitFor(
            [&] {
                key(QStringLiteral("Return"));
                return bettingOpen(screen);
            },
            40000, 1000));
        sleepMs(300);
        shot("2-betting");

        key(QStringLiteral("r")); // 재충전 to the level: 10,000,000
        key(QStringLiteral("2")); // the 10,000 chip
        for (const char* k : { "p", "p", "b" })
            key(QString::fromLatin1(k));
        key(QStringLiteral("5")); // 10,000,000 on Tie: over its limit, refused
        key(QStringLiteral("t"));
        sleepMs(300);
        shot("3-stakes");

        // Dealt and settled by the round loop; the history holds the coup
        // once its save has committed.
        const QString historyPath = game.dir.path() + QStringLiteral("/history.csv");
        ASSERT_TRUE(waitFor([&] { return !analysis::HistoryFile(historyPath).read().records.empty(); }, 60000, 200));
        shot("4-settled");
        const auto records = analysis::HistoryFile(historyPath).read().records;
        ASSERT_EQ(records.size(), 1u);
        const analysis::HistoryRecord& r = records.front();
        EXPECT_EQ(r.stakes.player, 20000);
        EXPECT_EQ(r.stakes.banker, 10000);
        EXPECT_EQ(r.stakes.total(), 30000); // the 10,000,000 on Tie never landed
        // Player pays even money, Banker too or half on six, a tie hands both back.
        const qint64 net = r.result == 'P' ? 10000 : r.result == 'B' ? -10000 : r.result == 'S' ? -15000 : 0;
        EXPECT_EQ(r.net, net) << r.result;
        EXPECT_EQ(r.bankroll, 10000000 + net);

        if (screen.height() < 1080) {
            key(QStringLiteral("g")); // the scoreboard band over the big road
            sleepMs(500);
            shot("5-scoreboard");
            key(QStringLiteral("g"));
        }
        key(QStringLiteral("F1"));
        sleepMs(500);
        shot("6-help");
        key(QStringLiteral("Escape"));
        EXPECT_EQ(game.process.state(), QProcess::Running);
        qunsetenv("PULSE_SERVER");
    }
}
