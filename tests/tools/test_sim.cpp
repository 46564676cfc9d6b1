// baccarat-sim as other programs use it: its output and its exit statuses.
#include "simcore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct SimRun {
    int status;
    QByteArray out, err;
};

SimRun runSim(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(SIM_EXE), args);
    p.waitForFinished(60000);
    return { p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError() };
}

QString writeShoe(QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.path() + QStringLiteral("/shoe.vx");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

TEST(Odds, MatchPublishedEightDeckFigures)
{
    const sim::Odds o = sim::exactOdds();
    EXPECT_NEAR(o.probability[sim::Banker], 0.458597, 5e-7);
    EXPECT_NEAR(o.probability[sim::Player], 0.446247, 5e-7);
    EXPECT_NEAR(o.probability[sim::Tie], 0.095156, 5e-7);
    EXPECT_NEAR(o.probability[sim::Player] + o.probability[sim::Banker] + o.probability[sim::Tie], 1.0, 1e-9);
    // A pair from a full shoe: the second card matches the first's rank.
    EXPECT_NEAR(o.probability[sim::PlayerPair], 31.0 / 415.0, 1e-12);
    EXPECT_NEAR(o.houseEdge[sim::Player], 0.012351, 5e-6);
    EXPECT_NEAR(o.houseEdge[sim::Banker], 0.014581, 5e-6);
    EXPECT_GT(o.probability[sim::Super6], 0.05);
    EXPECT_LT(o.probability[sim::Super6], 0.06);

    const SimRun run = runSim({ QStringLiteral("odds"), QStringLiteral("--json") });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("{\"probabilities\": {\"player\": 0.44624"));
    EXPECT_TRUE(run.out.contains("\"house_edge\": {\"player\": "));
    for (const char* key : { "banker", "tie", "super6", "player_pair", "banker_pair", "picture" })
        EXPECT_EQ(run.out.count(QByteArray("\"") + key + "\":"), 2) << key;
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_TRUE(runSim({ QStringLiteral("odds") }).out.contains("Banker"));
}

TEST(Deal, DealsTheShoeAsTheTableDoes)
{
    QTemporaryDir dir;
    // Coup 1: player 2 + 3 draws 9, banker 3 + 4 stands (4 against 7).
    // Coup 2: player J + J (pair), banker K + Q (pair); both 0: both draw.
    const QString path = writeShoe(dir, "12\r\n23\r\n13\r\n24\r\n19\n101\r403\n201\n302\n11\n102\n15\n16\n17\n18\n");
    const SimRun run = runSim({ QStringLiteral("deal"), QStringLiteral("--shoe"), path, QStringLiteral("--json") });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
        QByteArray("{\"cards\": [12, 13, 19, 23, 24, 0], \"player\": 4, \"banker\": 7, \"result\": \"B\", "
                   "\"player_pair\": false, \"banker_pair\": false, \"picture\": false}"));
    EXPECT_EQ(lines[1],
        QByteArray("{\"cards\": [101, 201, 11, 403, 302, 102], \"player\": 1, \"banker\": 0, "
                   "\"result\": \"P\", \"player_pair\": true, \"banker_pair\": false, \"picture\": true}"));
    const SimRun text = runSim({ QStringLiteral("deal"), QStringLiteral("--shoe"), path });
    EXPECT_TRUE(text.out.startsWith("coup 1: "));
}

TEST(Simulate, SameSeedSameBytes)
{
    const QStringList args { QStringLiteral("simulate"), QStringLiteral("--shoes"), QStringLiteral("20"),
        QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--json") };
    const SimRun a = runSim(args), b = runSim(args);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_TRUE(a.out.startsWith("{\"shoes\": 20, \"coups\": "));
    const sim::Counts c = sim::simulate(20, 7);
    EXPECT_EQ(a.out.trimmed(), sim::countsJson(c).toUtf8());
    EXPECT_EQ(c.count[sim::Player] + c.count[sim::Banker] + c.count[sim::Tie], c.coups);
    EXPECT_GT(c.coups, 20 * 70);
}

TEST(BadInput, OneLineOnStderrAndStatusTwo)
{
    QTemporaryDir dir;
    const QString bad = writeShoe(dir, "12\r\n23\r\n99\r\n");
    struct Case {
        QStringList args;
        const char* mentions;
    };
    const Case cases[] = {
        { { "shuffle" }, "shuffle" },
        { {}, "usage" },
        { { "odds", "--fast" }, "--fast" },
        { { "deal" }, "--shoe" },
        { { "deal", "--shoe", dir.path() + "/missing.vx" }, "missing.vx" },
        { { "deal", "--shoe", bad }, "line 3" },
        { { "simulate", "--shoes", "0" }, "--shoes" },
        { { "simulate", "--shoes", "-3" }, "--shoes" },
        { { "simulate", "--shoes", "ten" }, "ten" },
        { { "simulate", "--shoes", "5", "--seed", "x" }, "--seed" },
        { { "simulate" }, "--shoes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_TRUE(run.err.contains(c.mentions)) << run.err.toStdString();
    }
}
