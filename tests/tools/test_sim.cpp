// baccarat-sim as other programs use it: its output and its exit statuses.
#include "analysis/odds.h"
#include "simcore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
struct SimRun {
    int status;
    QByteArray out, err;
};

// `stdoutFile`: where standard output goes instead of a pipe.
SimRun runSim(const QStringList& args, const QString& stdoutFile = {})
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(QStringLiteral(SIM_EXE), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return { -1, {}, "still running after a minute" };
    }
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
        p.readAllStandardError() };
}

QString writeShoe(QTemporaryDir& dir, const QByteArray& bytes, const QString& name = QStringLiteral("shoe.vx"))
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// One code a line, CR LF and LF mixed, as hand-edited files may be.
QByteArray shoeBytes(const std::vector<int>& codes)
{
    QByteArray out;
    for (std::size_t i = 0; i < codes.size(); ++i)
        out += QByteArray::number(codes[i]) + (i % 2 ? "\n" : "\r\n");
    return out;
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

TEST(Simulate, SameCountsOnAnyNumberOfThreads)
{
    // Not a whole number of the blocks the threads take in turn.
    const sim::Counts one = sim::simulate(203, 11, 1);
    EXPECT_EQ(sim::simulate(203, 11, 3), one);
    EXPECT_EQ(sim::simulate(203, 11, 2), one);
    EXPECT_EQ(one.shoes, 203);
    EXPECT_GT(one.coups, 203 * 70);
    EXPECT_NE(sim::simulate(203, 12, 3), one);
}

TEST(Odds, OfTheCardsInAShoeFile)
{
    QTemporaryDir dir;
    // A shoe as the table leaves it after some coups: burned, trimmed, dealt.
    cards::Rng rng(3);
    std::vector<int> shoe = cards::buildShoe(rng);
    cards::burnAndTrim(shoe, rng);
    const std::vector<int> rest(shoe.begin() + 250, shoe.end());
    const QString path = writeShoe(dir, shoeBytes(rest));
    const SimRun run = runSim({ "odds", "--shoe", path, "--json" });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const auto odds = analysis::exactOdds(*analysis::Composition::fromCodes(rest));
    EXPECT_EQ(run.out, sim::oddsJson(*odds).toUtf8() + "\n");
    EXPECT_TRUE(run.err.isEmpty());
    const SimRun text = runSim({ "odds", "--shoe", path });
    EXPECT_TRUE(text.out.startsWith("One coup from the " + QByteArray::number(qsizetype(rest.size())) + " cards of "));

    // A whole shoe, shuffled, gives the full-shoe figures byte for byte.
    const std::vector<int> whole = cards::buildShoe(rng);
    const SimRun full = runSim({ "odds", "--json", "--shoe", writeShoe(dir, shoeBytes(whole), "full.vx") });
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out, runSim({ "odds", "--json" }).out);

    // The fewest cards a coup is dealt from.
    const SimRun seven = runSim({ "odds", "--shoe", writeShoe(dir, "12\n23\n13\n24\n19\n101\n403", "7.vx"), "--json" });
    EXPECT_EQ(seven.status, 0) << seven.err.toStdString();
    EXPECT_TRUE(seven.out.startsWith("{\"probabilities\": {\"player\": "));
}

TEST(BadInput, OneLineOnStderrAndStatusTwo)
{
    QTemporaryDir dir;
    const QString bad = writeShoe(dir, "12\r\n23\r\n99\r\n");
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = writeShoe(dir, "", "empty.vx");
    const QString six = writeShoe(dir, "12\n23\n13\n24\n19\n101\n", "six.vx");
    const QString control = writeShoe(dir, "12\n23\n\x1b]0;owned\x07\x1b[2J\n", "control.vx");
    const QString nul = writeShoe(dir,
        QByteArray("12\n1\0"
                   "3\n\xff\n",
            9),
        "nul.vx");
    const QString large = writeShoe(dir, QByteArray(5000, ' '), "large.vx");
    const QString long417 = writeShoe(dir, QByteArray("12\n").repeated(417), "417.vx");
    const QString percent = writeShoe(dir, "", "%2%1.vx");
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
        // Files that are no shoe: endless, blocking, too few cards, too large.
        { { "odds", "--shoe", "/dev/zero" }, "not a regular file" },
        { { "odds", "--shoe", fifo }, "not a regular file" },
        { { "odds", "--shoe", dir.path() }, "a folder" },
        { { "odds", "--shoe", "" }, "no file name" },
        { { "deal", "--shoe", empty }, "holds 0 cards; a coup needs at least 7" },
        { { "odds", "--shoe", empty }, "holds 0 cards" },
        { { "odds", "--shoe", six }, "holds 6 cards" },
        { { "odds", "--shoe", percent }, "/%2%1.vx\" holds 0 cards" },
        { { "odds", "--shoe", bad }, "line 3" },
        { { "odds", "--shoe", large }, "larger than 4096 bytes" },
        { { "deal", "--shoe", long417 }, "417 lines" },
        // What a line holds is shown, never sent to the terminal as it is.
        { { "deal", "--shoe", control }, "line 3 is not a card code: \"\\x1b]0;owned\\x07\\x1b[2J\"" },
        { { "odds", "--shoe", nul }, "line 2 is not a card code: \"1\\x003\"" },
        { { "odds", "--x\n\x1b[31m" }, "unknown option \"--x\\x0a\\x1b[31m\"" },
        { { "odds", "--shoe", dir.path() + "/a\nb" }, "a\\x0ab" },
        // Every option once.
        { { "odds", "--json", "--json" }, "--json given twice" },
        { { "deal", "--shoe", bad, "--shoe", bad }, "--shoe given twice" },
        { { "simulate", "--shoes", "5", "--seed", "1", "--seed", "1" }, "--seed given twice" },
        { { "odds", "--shoe" }, "--shoe needs one file name" },
        { { "odds", "--shoes", "5" }, "unknown option" },
        { { "deal", "--seed", "5" }, "unknown option" },
        // Numbers: plain digits within range.
        { { "simulate", "--shoes", " 5" }, "--shoes" },
        { { "simulate", "--shoes", "+5" }, "--shoes" },
        { { "simulate", "--shoes", "100000001" }, "from 1 to 100000000" },
        { { "simulate", "--shoes", "99999999999999999999" }, "--shoes" },
        { { "simulate", "--shoes", "5", "--seed", "-1" }, "--seed" },
        { { "simulate", "--shoes", "5", "--seed", "18446744073709551616" }, "--seed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_TRUE(run.err.endsWith('\n'));
        EXPECT_TRUE(run.err.contains(c.mentions)) << run.err.toStdString();
        for (char ch : run.err.chopped(1))
            EXPECT_GE(uchar(ch), 0x20) << "a control character in the message";
    }
}

TEST(BadInput, OutputThatCannotBeWrittenFails)
{
    QTemporaryDir dir;
    const QString shoe = writeShoe(dir, "12\n23\n13\n24\n19\n101\n403\n");
    const QStringList commands[] = {
        { "odds" },
        { "odds", "--json", "--shoe", shoe },
        { "deal", "--shoe", shoe },
        { "simulate", "--shoes", "2", "--seed", "1" },
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // A full disk.
        const SimRun run = runSim(args, QStringLiteral("/dev/full"));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_TRUE(run.err.startsWith("baccarat-sim: cannot write the output: ")) << run.err.toStdString();
    }
}
