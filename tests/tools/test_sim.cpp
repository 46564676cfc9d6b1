// baccarat-sim as other programs use it: its output and its exit statuses.
#include "analysis/odds.h"
#include "simcore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// The result of one run of the tool. A status of -1 stands for a run with no exit status of its
// own, one that crashed or was killed here; it can equal neither the 0 nor the 2 the tests expect.
struct SimRun {
    int status;
    // Kept apart, so that a test can require one stream to be empty. When standard output goes to
    // a file, `out` is empty whatever the tool wrote.
    QByteArray out, err;
};

// `stdoutFile`: where standard output goes instead of a pipe.
SimRun runSim(const QStringList& args, const QString& stdoutFile = {})
{
    // The arguments go to the tool as a list, with no shell between. Empty strings, line breaks
    // and escape bytes in the cases below therefore arrive exactly as written.
    QProcess p;
    // The redirection has to be set before the start; it has no effect on a process already
    // running.
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(QStringLiteral(SIM_EXE), args);
    if (!p.waitForFinished(60000)) {
        // The second wait collects the killed process, so that it is gone before `p` is destroyed.
        p.kill();
        p.waitForFinished();
        return { -1, {}, "still running after a minute" };
    }
    // An exit code means something only after a normal exit, so a crash becomes -1 rather than
    // whatever code is left in the process object.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
        p.readAllStandardError() };
}

// Puts the bytes into the test's own folder unchanged and returns the path. The tests also use it
// for histories and shard results. A second call with the same name replaces the first file, so
// tests that need several files at once give each its own name.
QString writeShoe(QTemporaryDir& dir, const QByteArray& bytes, const QString& name = QStringLiteral("shoe.vx"))
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    // Opened without the text flag: line ends and zero bytes reach the disk as given, which the
    // malformed files below depend on.
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // `f` is closed as the function returns, which writes out its buffer, so the tool sees the
    // whole file when it is started next.
    return path;
}

// One code a line, CR LF and LF mixed, as hand-edited files may be.
QByteArray shoeBytes(const std::vector<int>& codes)
{
    // Even positions end in CR LF, odd ones in LF: 12, 23, 13 becomes "12\r\n23\n13\r\n".
    QByteArray out;
    for (std::size_t i = 0; i < codes.size(); ++i)
        out += QByteArray::number(codes[i]) + (i % 2 ? "\n" : "\r\n");
    return out;
}
} // namespace

// Checks the engine called directly first, then the command that prints the same figures.
TEST(Odds, MatchPublishedEightDeckFigures)
{
    const sim::Odds o = sim::exactOdds();
    // The figures are given to six decimals, so the tolerance is half a unit of the sixth.
    EXPECT_NEAR(o.probability[sim::Banker], 0.458597, 5e-7);
    EXPECT_NEAR(o.probability[sim::Player], 0.446247, 5e-7);
    EXPECT_NEAR(o.probability[sim::Tie], 0.095156, 5e-7);
    // Only these three exclude one another and add up to 1. Super6 and the pairs fall together
    // with one of them and must stay out of the sum.
    EXPECT_NEAR(o.probability[sim::Player] + o.probability[sim::Banker] + o.probability[sim::Tie], 1.0, 1e-9);
    // A pair from a full shoe: the second card matches the first's rank.
    EXPECT_NEAR(o.probability[sim::PlayerPair], 31.0 / 415.0, 1e-12);
    // With a tie returning the stake, the edge on Player is 0.458597 - 0.446247 = 0.01235.
    EXPECT_NEAR(o.houseEdge[sim::Player], 0.012351, 5e-6);
    // This is the edge when Banker pays even money but only half on a win with six: 0.01458 =
    // 0.446247 - 0.458597 + 0.05386 / 2. A five per cent commission would give about 0.01058
    // instead, so this figure also fixes the pay rule.
    EXPECT_NEAR(o.houseEdge[sim::Banker], 0.014581, 5e-6);
    EXPECT_GT(o.probability[sim::Super6], 0.05);
    EXPECT_LT(o.probability[sim::Super6], 0.06);

    const SimRun run = runSim({ QStringLiteral("odds"), QStringLiteral("--json") });
    EXPECT_EQ(run.status, 0);
    // Stops after five decimals, before the digit that rounding could change.
    EXPECT_TRUE(run.out.startsWith("{\"probabilities\": {\"player\": 0.44624"));
    EXPECT_TRUE(run.out.contains("\"house_edge\": {\"player\": "));
    // Twice, because each key stands once among the probabilities and once among the house edges.
    // The two prefixes above cover "player" in the same way.
    for (const char* key : { "banker", "tie", "super6", "player_pair", "banker_pair", "picture" })
        EXPECT_EQ(run.out.count(QByteArray("\"") + key + "\":"), 2) << key;
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_TRUE(runSim({ QStringLiteral("odds") }).out.contains("Banker"));
}

// Cards leave the shoe in turn, player, banker, player, banker, then the third cards. The JSON
// lists them by side: the player's three, then the banker's three, with 0 for a card not drawn.
TEST(Deal, DealsTheShoeAsTheTableDoes)
{
    QTemporaryDir dir;
    // Coup 1: player 2 + 3 draws 9, banker 3 + 4 stands (4 against 7).
    // Coup 2: player J + J (pair), banker K + Q (pair); both 0: both draw.
    const QString path = writeShoe(dir, "12\r\n23\r\n13\r\n24\r\n19\n101\r403\n201\n302\n11\n102\n15\n16\n17\n18\n");
    // The file mixes CR LF, LF and a lone CR. "101\r403" has to be read as two cards, or the
    // second coup would come out differently.
    const SimRun run = runSim({ QStringLiteral("deal"), QStringLiteral("--shoe"), path, QStringLiteral("--json") });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    // Of the 15 cards the coups use 5 and 6. The 4 that are left are fewer than the 7 a coup
    // needs, so dealing stops there without an error.
    ASSERT_EQ(lines.size(), 2);
    // Player 2 + 3 + 9 = 14 counts 4. The player's third card comes fifth from the shoe but third
    // in the list, and the banker's missing third card is the closing 0.
    EXPECT_EQ(lines[0],
        QByteArray("{\"cards\": [12, 13, 19, 23, 24, 0], \"player\": 4, \"banker\": 7, \"result\": \"B\", "
                   "\"player_pair\": false, \"banker_pair\": false, \"picture\": false}"));
    // The player's 0 draws the 11 for a total of 1; the banker's 0 draws the 102 and stays at 0.
    // 101 and 201 share a rank and make the player's pair. 403 and 302 both count 0 but differ in
    // rank, so the banker has none.
    EXPECT_EQ(lines[1],
        QByteArray("{\"cards\": [101, 201, 11, 403, 302, 102], \"player\": 1, \"banker\": 0, "
                   "\"result\": \"P\", \"player_pair\": true, \"banker_pair\": false, \"picture\": true}"));
    const SimRun text = runSim({ QStringLiteral("deal"), QStringLiteral("--shoe"), path });
    EXPECT_TRUE(text.out.startsWith("coup 1: "));
}

// A seed fixes the output byte for byte, and the tool gives the same counts as the library called
// in this process.
TEST(Simulate, SameSeedSameBytes)
{
    const QStringList args { QStringLiteral("simulate"), QStringLiteral("--shoes"), QStringLiteral("20"),
        QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--json") };
    // Two separate processes, so nothing kept in memory can make the outputs agree.
    const SimRun a = runSim(args), b = runSim(args);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_TRUE(a.out.startsWith("{\"shoes\": 20, \"coups\": "));
    const sim::Counts c = sim::simulate(20, 7);
    // `trimmed` takes off the line end the tool adds; the rest must match what `countsJson` makes
    // of the library's own run.
    EXPECT_EQ(a.out.trimmed(), sim::countsJson(c).toUtf8());
    // Each coup has exactly one of these three results. The other counts are extras on top of them
    // and would break the sum.
    EXPECT_EQ(c.count[sim::Player] + c.count[sim::Banker] + c.count[sim::Tie], c.coups);
    // A low floor on the average coups a shoe gives, here 1400 in all. It catches shoes that are
    // cut short or not played.
    EXPECT_GT(c.coups, 20 * 70);
}

// The third argument is the number of threads. The counts may depend on the shoes and the seed but
// never on how the work was shared out, or a seed would give other figures on another machine.
TEST(Simulate, SameCountsOnAnyNumberOfThreads)
{
    // Not a whole number of the blocks the threads take in turn.
    const sim::Counts one = sim::simulate(203, 11, 1);
    EXPECT_EQ(sim::simulate(203, 11, 3), one);
    EXPECT_EQ(sim::simulate(203, 11, 2), one);
    EXPECT_EQ(one.shoes, 203);
    EXPECT_GT(one.coups, 203 * 70);
    // Another seed must change the counts. Without this the comparisons above would also pass if
    // the seed were ignored or the comparison were too weak to tell two runs apart.
    EXPECT_NE(sim::simulate(203, 12, 3), one);
}

// The odds from a file depend on which cards are left, not on their order. The tool's answer is
// compared with the library's for the same cards.
TEST(Odds, OfTheCardsInAShoeFile)
{
    QTemporaryDir dir;
    // A shoe as the table leaves it after some coups: burned, trimmed, dealt.
    cards::Rng rng(3);
    // The generator has a fixed seed, so the shoe is the same on every run of the test.
    std::vector<int> shoe = cards::buildShoe(rng);
    cards::burnAndTrim(shoe, rng);
    // Dropping the first 250 stands for the coups already dealt. What stays has to be at least
    // seven cards, or the tool would refuse the file.
    const std::vector<int> rest(shoe.begin() + 250, shoe.end());
    const QString path = writeShoe(dir, shoeBytes(rest));
    const SimRun run = runSim({ "odds", "--shoe", path, "--json" });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const auto odds = analysis::exactOdds(*analysis::Composition::fromCodes(rest));
    // Compared as bytes, so the number format has to agree as well as the values. The tool adds
    // only the line end.
    EXPECT_EQ(run.out, sim::oddsJson(*odds).toUtf8() + "\n");
    EXPECT_TRUE(run.err.isEmpty());
    const SimRun text = runSim({ "odds", "--shoe", path });
    EXPECT_TRUE(text.out.startsWith("One coup from the " + QByteArray::number(qsizetype(rest.size())) + " cards of "));

    // A whole shoe, shuffled, gives the full-shoe figures byte for byte.
    const std::vector<int> whole = cards::buildShoe(rng);
    // Shuffling changes the order but leaves the same 416 cards, so the tool must arrive at the
    // very bytes it prints with no file at all.
    const SimRun full = runSim({ "odds", "--json", "--shoe", writeShoe(dir, shoeBytes(whole), "full.vx") });
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out, runSim({ "odds", "--json" }).out);

    // The fewest cards a coup is dealt from.
    const SimRun seven = runSim({ "odds", "--shoe", writeShoe(dir, "12\n23\n13\n24\n19\n101\n403", "7.vx"), "--json" });
    // A coup uses at most six cards, yet six are refused in the bad-input cases below and seven
    // are accepted, so the two tests hold the limit from both sides.
    EXPECT_EQ(seven.status, 0) << seven.err.toStdString();
    EXPECT_TRUE(seven.out.startsWith("{\"probabilities\": {\"player\": "));
}

// The contract for callers: on bad input nothing goes to standard output, exactly one line goes to
// standard error and the status is 2. Each case also names a piece of text that shows the right
// cause was reported.
TEST(BadInput, OneLineOnStderrAndStatusTwo)
{
    QTemporaryDir dir;
    const QString bad = writeShoe(dir, "12\r\n23\r\n99\r\n");
    const QString fifo = dir.filePath("fifo");
    // Opening a pipe for reading waits until something writes to it, and nothing does here. The
    // tool has to look at the kind of file first, or the run would hang until `runSim` kills it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = writeShoe(dir, "", "empty.vx");
    const QString six = writeShoe(dir, "12\n23\n13\n24\n19\n101\n", "six.vx");
    // These bytes would set a terminal's title and clear its screen if they were printed raw.
    const QString control = writeShoe(dir, "12\n23\n\x1b]0;owned\x07\x1b[2J\n", "control.vx");
    // The length is given because the text holds a zero byte, where a plain C string would end: 5
    // bytes in the first piece and 4 in the second. The literal is split after \0 since a 3
    // straight after it would be read as part of the octal escape.
    const QString nul = writeShoe(dir,
        QByteArray("12\n1\0"
                   "3\n\xff\n",
            9),
        "nul.vx");
    // Blank content above the limit of 4096 bytes: the size has to be reported, not the missing
    // cards.
    const QString large = writeShoe(dir, QByteArray(5000, ' '), "large.vx");
    // One line more than the 416 cards of a full shoe. At 3 bytes a line it is 1251 bytes, well
    // below the size limit, so only the number of lines can refuse it.
    const QString long417 = writeShoe(dir, QByteArray("12\n").repeated(417), "417.vx");
    // A name that looks like the placeholders of `QString::arg`. If the path were filled in before
    // other values, those would land inside it; the message must show the name unchanged.
    const QString percent = writeShoe(dir, "", "%2%1.vx");
    struct Case {
        QStringList args;
        // A part of the message, not all of it, so the wording around it can change without
        // touching the test.
        const char* mentions;
    };
    // The number cases sit just outside their ranges: 100000001 is one above the most shoes and
    // 18446744073709551616 is 2^64, one above the largest 64-bit seed. The comma in "from 1 to
    // 100000000," keeps a longer bound from matching.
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
        { { "simulate", "--shoes", "100000001" }, "from 1 to 100000000," },
        { { "simulate", "--shoes", "99999999999999999999" }, "--shoes" },
        { { "simulate", "--shoes", "5", "--seed", "-1" }, "--seed" },
        { { "simulate", "--shoes", "5", "--seed", "18446744073709551616" }, "--seed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        // Together with the check for the final line end this means one complete line, with no
        // break carried over from an argument or a file name.
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_TRUE(run.err.endsWith('\n'));
        EXPECT_TRUE(run.err.contains(c.mentions)) << run.err.toStdString();
        // The final line end is cut off first, as it is the one control character allowed. The
        // cast matters because `char` may be signed: the bytes of UTF-8 text would then be
        // negative and fail the comparison.
        for (char ch : run.err.chopped(1))
            EXPECT_GE(uchar(ch), 0x20) << "a control character in the message";
    }
}

// A caller that sends the result to a file must learn from the status that the file is incomplete,
// even when the calculation itself succeeded.
TEST(BadInput, OutputThatCannotBeWrittenFails)
{
    QTemporaryDir dir;
    const QString shoe = writeShoe(dir, "12\n23\n13\n24\n19\n101\n403\n");
    // The cases take different paths to the output: text and JSON, with and without a shoe file,
    // dealt and simulated.
    const QStringList commands[] = {
        { "odds" },
        { "odds", "--json", "--shoe", shoe },
        { "deal", "--shoe", shoe },
        { "simulate", "--shoes", "2", "--seed", "1" },
    };
    for (const QStringList& args : commands) {
        // Every write to this device fails as on a full disk. Output this short may wait in a
        // buffer until the end, so the tool sees the error only if it checks the final flush too.
        SCOPED_TRACE(args.join(' ').toStdString());
        // A full disk.
        const SimRun run = runSim(args, QStringLiteral("/dev/full"));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.count('\n'), 1);
        // Only the start is fixed; the reason after the colon is left open.
        EXPECT_TRUE(run.err.startsWith("baccarat-sim: cannot write the output: ")) << run.err.toStdString();
    }
}

namespace {
// The settings the strategy tests share. They name no engine, so the caller has to add `--exact`
// or `--shoes`; without one the command is refused.
QStringList strategyArgs(const QStringList& more)
{
    return QStringList { "strategy", "--system", "martingale", "--bet", "banker", "--unit", "1000", "--bankroll",
        "50000", "--coups", "120", "--target", "20000" }
    + more;
}

// Reads the whole file without changing line ends. A file that cannot be opened gives an empty
// array, which then fails the caller's check on its content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A history of three coups: P 9-7, S 5-6, T 8-8, the player on Player each time.
const QByteArray kHistory
    = "time,shoe,coup,result,player_total,banker_total,player_card1,player_card2,player_card3,banker_card1,"
      "banker_card2,banker_card3,stake_player,stake_banker,stake_tie,stake_super6,stake_player_pair,"
      "stake_banker_pair,stake_picture,net,bankroll\r\n"
      "2026-12-16T21:00:00+09:00,1,1,P,9,7,12,17,0,13,14,0,10000,0,0,0,0,0,0,10000,1010000\r\n"
      "2026-12-16T21:01:00+09:00,1,2,S,5,6,15,103,10,12,14,0,10000,0,0,0,0,0,0,-10000,1000000\r\n"
      "2026-12-16T21:02:00+09:00,1,3,T,8,8,14,24,0,34,44,0,10000,0,0,0,0,0,0,0,1000000\r\n";
} // namespace

// One strategy through the three engines: calculated, sampled over shoes, and replayed over a
// recorded history.
TEST(Strategy, ExactSampledAndReplayedAnswers)
{
    const SimRun exact = runSim(strategyArgs({ "--exact", "--json" }));
    ASSERT_EQ(exact.status, 0) << exact.err.toStdString();
    EXPECT_TRUE(exact.err.isEmpty());
    // The answer repeats its settings, including those not given: no stop-loss is null, and the
    // limits show their defaults of 1000 and 1000000.
    EXPECT_TRUE(exact.out.startsWith("{\"system\": \"martingale\", \"bet\": \"banker\", \"unit\": 1000, "
                                     "\"bankroll\": 50000, \"coups\": 120, \"target\": 20000, \"stop_loss\": null, "
                                     "\"min\": 1000, \"max\": 1000000, \"engine\": \"exact\""))
        << exact.out.toStdString();
    for (const char* key : { "expected_net", "sd_net", "p_ruin", "p_target", "expected_wagered",
             "loss_per_unit_wagered", "house_edge", "net_percentiles", "distribution" })
        EXPECT_TRUE(exact.out.contains(QByteArray("\"") + key + "\": ")) << key;
    EXPECT_TRUE(runSim(strategyArgs({ "--exact" })).out.contains("Exact, every coup independent"));

    const SimRun sampled = runSim(strategyArgs({ "--shoes", "300", "--seed", "4", "--json" }));
    ASSERT_EQ(sampled.status, 0) << sampled.err.toStdString();
    EXPECT_TRUE(sampled.err.isEmpty());
    // Sampled figures are estimates, so each comes with its standard error.
    for (const char* key : { "expected_net_se", "sd_net_se", "p_ruin_se", "p_target_se", "expected_wagered_se" })
        EXPECT_TRUE(sampled.out.contains(QByteArray("\"") + key + "\": ")) << key;
    // The seed is written as a string. It may use all 64 bits, and a reader that holds JSON
    // numbers as doubles would lose digits above 2^53.
    EXPECT_TRUE(sampled.out.contains("\"seed\": \"4\", \"sessions\": 300, "));
    // The sampled answer carries the exact figures as well, so the two can be compared from one
    // run.
    EXPECT_TRUE(sampled.out.contains("\"exact\": {\"expected_net\": "));
    EXPECT_EQ(runSim(strategyArgs({ "--shoes", "300", "--seed", "4", "--json" })).out, sampled.out);
    const SimRun table = runSim(strategyArgs({ "--shoes", "300", "--seed", "4" }));
    EXPECT_TRUE(table.out.contains("300 sessions over real shoes")) << table.out.toStdString();

    // Martingale on Player over P, S, T: 1 won, 1 lost to the six, 2 pushed.
    QTemporaryDir dir;
    const QString history = writeShoe(dir, kHistory, QStringLiteral("history.csv"));
    const SimRun replay = runSim({ "strategy", "--system", "martingale", "--bet", "player", "--unit", "1000",
        "--bankroll", "10000", "--coups", "10", "--history", history, "--json" });
    ASSERT_EQ(replay.status, 0) << replay.err.toStdString();
    // The system stakes 1000 and wins, stakes 1000 and loses, then doubles to 2000 and gets it
    // back on the tie: 4000 wagered, net 0. The recorded player staked 3 x 10000 with +10000,
    // -10000 and 0. The bankroll before is the first record's 1010000 less its win of 10000. Ten
    // coups were asked for, but the history ends after three.
    EXPECT_TRUE(replay.out.contains("\"engine\": \"history\", \"coups_played\": 3, \"end\": \"history\", "
                                    "\"system\": {\"wagered\": 4000, \"net\": 0, \"bankroll\": 10000, \"won\": 1, "
                                    "\"lost\": 1, \"pushed\": 1}, \"player\": {\"wagered\": 30000, \"net\": 0, "
                                    "\"bankroll_before\": 1000000, \"bankroll_after\": 1000000}}"))
        << replay.out.toStdString();

    // `streak` needs only a side and a number of coups; it takes no staking system and no engine.
    const SimRun streak = runSim({ "streak", "--side", "banker", "--coups", "80", "--json" });
    ASSERT_EQ(streak.status, 0) << streak.err.toStdString();
    EXPECT_TRUE(streak.out.startsWith("{\"side\": \"banker\", \"coups\": 80, \"exactly\": ["))
        << streak.out.toStdString();
}

TEST(Strategy, ExactFiguresCarryTheirBounds)
{
    // Martingale on Tie over 300 coups: the engine leaves out what is too
    // small to matter and says so; --no-pruning leaves out nothing.
    const QStringList args { "strategy", "--system", "martingale", "--bet", "tie", "--unit", "1000", "--bankroll",
        "10000000", "--coups", "300", "--exact" };
    // The engine is the same in both forms; the JSON gives each bound as a field of its own, named
    // after its figure with "_bound" added.
    const SimRun bounded = runSim(args + QStringList { "--json" });
    ASSERT_EQ(bounded.status, 0) << bounded.err.toStdString();
    const QJsonObject b = QJsonDocument::fromJson(bounded.out).object();
    for (const char* key : { "expected_net", "sd_net", "p_ruin", "p_target", "p_stop_loss", "expected_wagered",
             "loss_per_unit_wagered", "house_edge", "expected_coups" }) {
        const QJsonValue bound = b.value(QLatin1String(key) + QLatin1String("_bound"));
        // A missing field reads as an undefined value, which is no double, so this also checks
        // that the bound is there.
        EXPECT_TRUE(bound.isDouble()) << key;
        // The first letter sorts the keys: p, l and h are chances and ratios and must be exact to
        // 1e-12. The others are amounts or numbers of coups, with larger values, and get 1e-9.
        EXPECT_LE(bound.toDouble(), key[0] == 'p' || key[0] == 'l' || key[0] == 'h' ? 1e-12 : 1e-9) << key;
    }
    // A bound above zero shows that something really was left out. Without this the limits above
    // would also pass for a run that left out nothing and so tested nothing.
    EXPECT_GT(b.value(QLatin1String("p_ruin_bound")).toDouble(), 0);
    EXPECT_GT(b.value(QLatin1String("left_out")).toDouble(), 0);
    // One bound for each of the seven percentiles.
    EXPECT_EQ(b.value(QLatin1String("net_percentiles_bound")).toObject().size(), 7);
    const SimRun text = runSim(args);
    EXPECT_TRUE(text.out.contains("chance of ruin")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("± ")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("were left out")) << text.out.toStdString();

    const SimRun whole = runSim(args + QStringList { "--json", "--no-pruning" });
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    const QJsonObject w = QJsonDocument::fromJson(whole.out).object();
    // The default of -1 makes a missing field fail; the usual default of 0 would look like the
    // expected answer.
    EXPECT_EQ(w.value(QLatin1String("p_ruin_bound")).toDouble(-1), 0);
    EXPECT_EQ(w.value(QLatin1String("left_out")).toDouble(-1), 0);
    // The run with nothing left out is the reference: the shortened one has to stay within the
    // limit set for its bound.
    EXPECT_NEAR(w.value(QLatin1String("p_ruin")).toDouble(), b.value(QLatin1String("p_ruin")).toDouble(), 1e-12);
    EXPECT_FALSE(runSim(args + QStringList { "--no-pruning" }).out.contains("± "));
}

// Help is a successful answer: status 0, text on standard output, nothing on standard error. It is
// held to every command and option listed here, so an option missing from the help fails.
TEST(Help, EveryCommandListsItsOptionsWithAnExample)
{
    for (const QStringList& args : { QStringList { "--help" }, QStringList { "-h" } }) {
        const SimRun run = runSim(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.isEmpty());
        // The line start and the trailing space tie the match to the list of commands, so a
        // mention in running text does not count.
        for (const char* command : { "odds", "deal", "simulate", "strategy", "streak", "merge" })
            EXPECT_TRUE(run.out.contains(QByteArray("\n  ") + command + " ")) << command;
    }
    const SimRun version = runSim({ "--version" });
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("baccarat-sim ")) << version.out.toStdString();
    struct Case {
        const char* command;
        // Empty for `merge`, which takes only file names; its usage line and example are still
        // checked.
        std::vector<const char*> options;
    };
    const Case cases[] = {
        { "odds", { "--shoe", "--json" } },
        { "deal", { "--shoe", "--json" } },
        { "simulate", { "--shoes", "--seed", "--shard", "--json" } },
        { "strategy",
            { "--system", "--bet", "--unit", "--bankroll", "--coups", "--target", "--stop-loss", "--min", "--max",
                "--exact", "--no-pruning", "--shoes", "--seed", "--shard", "--history", "--json" } },
        { "streak", { "--side", "--coups", "--json" } },
        { "merge", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Alone, or after other options (which are not checked then).
        for (const QStringList& args :
            { QStringList { c.command, "--help" }, QStringList { c.command, "--json", "--help" } }) {
            const SimRun run = runSim(args);
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(run.err.isEmpty());
            EXPECT_TRUE(run.out.startsWith(QByteArray("usage: baccarat-sim ") + c.command)) << run.out.toStdString();
            // The trailing space matters: without it "--shoe" would be found inside "--shoes".
            for (const char* option : c.options)
                EXPECT_TRUE(run.out.contains(QByteArray("\n  ") + option + " ")) << option;
            EXPECT_TRUE(run.out.contains(QByteArray("example:\n  baccarat-sim ") + c.command)) << run.out.toStdString();
        }
    }
}

// Both engines have to handle each system. The bet is on Player because `follow` refuses a tie
// bet, and this way one set of arguments serves all ten.
TEST(Strategy, EverySystemAnswersExactlyAndBySampling)
{
    for (const char* system : { "flat", "martingale", "paroli", "fibonacci", "dalembert", "labouchere", "1326", "oscar",
             "follow", "oppose" }) {
        SCOPED_TRACE(system);
        const QStringList args { "strategy", "--system", system, "--bet", "player", "--unit", "1000", "--bankroll",
            "30000", "--coups", "20", "--stop-loss", "10000", "--json" };
        const SimRun exact = runSim(args + QStringList { "--exact" });
        EXPECT_EQ(exact.status, 0) << exact.err.toStdString();
        const SimRun sampled = runSim(args + QStringList { "--shoes", "50", "--seed", "1" });
        EXPECT_EQ(sampled.status, 0) << sampled.err.toStdString();
        EXPECT_TRUE(sampled.out.contains("\"exact\": {")) << sampled.out.left(300).toStdString();
    }
}

// Splitting a run into shards must not change its result: five processes, merged, print the same
// bytes as one process with the same seed.
TEST(Shards, MergedWithGnuParallelEqualOneRun)
{
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    // Skipped and not failed, since the tool itself does not need the program.
    if (parallel.isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup.sh installs it): the sharded run is not tried";
    QTemporaryDir dir;
    const QString sim = QStringLiteral(SIM_EXE);
    struct Run {
        const char* name;
        // A whole shell command, because GNU parallel hands it to a shell. That is what makes the
        // redirection added below work.
        QString shardCommand; // {} is the shard's number
        QStringList whole;
    };
    // 203 sessions do not divide by 5 (5 x 40 + 3), so the shards differ in size and a wrong split
    // would lose or repeat some.
    const Run runs[] = {
        { "strategy",
            sim
                + " strategy --system fibonacci --bet banker --unit 1000 --bankroll 50000 --coups 150 --stop-loss "
                  "30000 "
                  "--shoes 203 --seed 9 --shard {}/5 --json",
            { "strategy", "--system", "fibonacci", "--bet", "banker", "--unit", "1000", "--bankroll", "50000",
                "--coups", "150", "--stop-loss", "30000", "--shoes", "203", "--seed", "9", "--json" } },
        { "simulate", sim + " simulate --shoes 203 --seed 9 --shard {}/5 --json",
            { "simulate", "--shoes", "203", "--seed", "9", "--json" } },
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        const QString out = dir.filePath(QLatin1String(r.name));
        QProcess p;
        // The first shard that fails stops the rest and gives a status other than 0, so the merge
        // is never tried on incomplete files.
        p.start(parallel,
            { "--jobs", "2", "--halt", "now,fail=1", r.shardCommand + " > " + out + "-{}.json", ":::", "1", "2", "3",
                "4", "5" });
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QStringList files;
        // Out of order on purpose: the merge has to go by the shard number inside each file, not
        // by the order of the arguments.
        for (int k : { 4, 2, 5, 1, 3 })
            files << out + "-" + QString::number(k) + ".json";
        EXPECT_TRUE(fileBytes(files[0]).contains("\"shard\": \"4/5\""));
        const SimRun merged = runSim(QStringList { "merge" } + files);
        ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
        const SimRun whole = runSim(r.whole);
        EXPECT_EQ(merged.out, whole.out);
        // The merged answer keeps no trace of the split, which the comparison with the single run
        // also needs.
        EXPECT_FALSE(merged.out.contains("shard"));
        // A merged run merges again to itself.
        const QString again = writeShoe(dir, merged.out, QLatin1String(r.name) + QStringLiteral("-all.json"));
        EXPECT_EQ(runSim({ "merge", again }).out, whole.out);
    }
}

// The same contract for the newer commands. Most of the work is in making shard files that differ
// from a good one in a single respect, so that each refusal has one possible cause.
TEST(BadInput, StrategyStreakAndMergeKeepTheOneLineContract)
{
    QTemporaryDir dir;
    const QString history = writeShoe(dir, kHistory + "2026-12-16T21:03:00+09:00,1,4,B\r\n", QStringLiteral("h.csv"));
    const QString good0 = writeShoe(dir, kHistory, QStringLiteral("good0.csv"));
    // Makes a shard file by running the tool, so the good files always have its real format. The
    // check is EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns one.
    auto shard = [&](const QString& name, const QStringList& args) {
        const SimRun r = runSim(args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return writeShoe(dir, r.out, name);
    };
    // Flat stakes of 1000 from a bankroll of 9000 over 20 coups, 10 sessions in all: 5 for each of
    // two shards. The forged figures below are chosen against these numbers.
    const QStringList base { "strategy", "--system", "flat", "--bet", "player", "--unit", "1000", "--bankroll", "9000",
        "--coups", "20", "--shoes", "10", "--json" };
    // `s1` stays untouched and is merged with each faulty file in turn, so the fault is always in
    // the second one. `s2` is its true partner and the source of the forgeries.
    const QString s1 = shard("s1.json", base + QStringList { "--seed", "1", "--shard", "1/2" });
    const QString s2 = shard("s2.json", base + QStringList { "--seed", "1", "--shard", "2/2" });
    const QString other = shard("o2.json", base + QStringList { "--seed", "2", "--shard", "2/2" });
    const QString three = shard("t3.json", base + QStringList { "--seed", "1", "--shard", "3/3" });
    const QString counts = shard("c.json", { "simulate", "--shoes", "4", "--seed", "1", "--shard", "1/2", "--json" });
    QByteArray edited = fileBytes(s2);
    // Five full sessions of 20 make 100 coups, but four can hold only 80, so the sum gives the
    // change away.
    edited.replace("\"sessions\": 5,", "\"sessions\": 4,");
    const QString tampered = writeShoe(dir, edited, QStringLiteral("tampered.json"));
    const QString notJson = writeShoe(dir, "{\"system\": ", QStringLiteral("bad.json"));
    // Forged tallies: more sessions ruined than played; a net lost beyond
    // the bankroll; a shard padded far beyond what its run can write, and one
    // of 300 MiB (a hole on disk), both refused by their size alone.
    auto forge = [&](const char* pattern, const char* with) {
        // Replaces every match in the text of `s2`; the file on disk stays good, so each forgery
        // starts from the same bytes.
        return QString::fromUtf8(fileBytes(s2)).replace(QRegularExpression(pattern), with).toUtf8();
    };
    const QString ruined = writeShoe(dir, forge("\"ruined\": \\d+", "\"ruined\": 99"), QStringLiteral("ruined.json"));
    const QByteArray forged = forge("\"nets\": \\[\\[-?\\d+,", "\"nets\": [[-9000000,");
    const QString lostMore = writeShoe(dir, forged, QStringLiteral("lost.json"));
    // Counts and nets that no sessions of the run's plan can add up to.
    const QString atTarget
        = writeShoe(dir, forge("\"targets\": \\d+", "\"targets\": 1"), QStringLiteral("target.json"));
    // The lookbehind limits the change to the number right after the tally's five sessions; a
    // plain "coups" pattern would also change the plan's own setting.
    const QString fewCoups = writeShoe(
        dir, forge("(?<=\"tally\": \\{\"sessions\": 5, \"coups\": )\\d+", "60"), QStringLiteral("few.json"));
    // -8999 is within the bankroll of 9000, so the check on the loss lets it pass and only the
    // step of 1000 can refuse it.
    const QString offStep
        = writeShoe(dir, forge("\"nets\": \\[\\[-?\\d+,", "\"nets\": [[-8999,"), QStringLiteral("step.json"));
    // Twenty flat wins of 1000 bring 20000 at most. 500000 is a whole number of stakes, so only
    // that ceiling can refuse it.
    const QString wonMore
        = writeShoe(dir, forge("\"nets\": \\[.*\\]\\}\\}", "\"nets\": [[500000, 5]]}}"), QStringLiteral("won.json"));
    // All five sessions are put at a net of 0 and one is then called ruined, though none lost the
    // bankroll.
    const QString notRuined = writeShoe(dir,
        QString::fromUtf8(forge("\"nets\": \\[.*\\]\\}\\}", "\"nets\": [[0, 5]]}}"))
            .replace(QRegularExpression("\"ruined\": \\d+"), "\"ruined\": 1")
            .toUtf8(),
        QStringLiteral("notruined.json"));
    // Trailing blanks leave the JSON valid, so only the size can be the reason for the refusal.
    const QString padded = writeShoe(dir, fileBytes(s2) + QByteArray(100000, ' '), QStringLiteral("padded.json"));
    const QString huge = writeShoe(dir, fileBytes(s2), QStringLiteral("huge.json"));
    {
        QFile f(huge);
        // ReadWrite keeps the content; WriteOnly would empty the file first. The resize then adds
        // a hole up to 300 x 2^20 = 314572800 bytes, the number the message has to show.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(300) << 20));
    }
    struct Case {
        QStringList args;
        const char* mentions;
    };
    // A complete command that works. The cases change it by position: 2 is the system, 4 the bet,
    // 6 the unit, 8 the bankroll, 10 the coups and 11 the engine, so an argument added in front
    // would shift them all.
    const QStringList exact { "strategy", "--system", "martingale", "--bet", "player", "--unit", "1000", "--bankroll",
        "9000", "--coups", "10", "--exact" };
    // Returns a changed copy, so one case cannot affect the next. `at` must be an index that
    // exists.
    auto with = [&](const QStringList& args, int at, const QString& value) {
        QStringList changed = args;
        changed[at] = value;
        return changed;
    };
    // Some limits are derived: a first stake of 4 units of 1000 does not fit under a maximum of
    // 3000, and 1000000000 shoes in two shards are 500000000 each, five times what one shard may
    // play. Leaving out an argument is done with `mid`: `exact.mid(0, 11)` is the command with no
    // engine.
    const Case cases[] = {
        { { "strategy" }, "--system" },
        { with(exact, 2, "dalembertt"), "unknown system \"dalembertt\"; the systems are flat, martingale" },
        { with(exact, 4, "super6"), "--bet must be player, banker or tie" },
        { exact.mid(0, 3) + exact.mid(5), "needs --bet" },
        { with(exact, 6, "999"), "outside the table limits 1,000 to 1,000,000" },
        { with(exact, 6, "1000.5"), "--unit must be a whole number" },
        { with(exact, 8, "0"), "--bankroll must be a whole number from 1" },
        { with(exact, 10, "0"), "--coups must be a whole number from 1 to 1000000" },
        { with(exact, 10, "1000001"), "--coups" },
        { exact + QStringList { "--target", "-5" }, "--target" },
        { exact + QStringList { "--stop-loss", "" }, "--stop-loss" },
        { exact + QStringList { "--min", "5000", "--max", "4000" }, "minimum 5,000 is above its maximum 4,000" },
        { exact + QStringList { "--max", "3000000000" }, "--max must be a whole number from 1 to 2147483647" },
        { with(exact, 2, "labouchere") + QStringList { "--max", "3000" }, "4 units" },
        { with(with(exact, 2, "follow"), 4, "tie"), "follow plays Player or Banker" },
        { exact + QStringList { "--shoes", "5" }, "exactly one of --exact, --shoes N and --history FILE" },
        { exact.mid(0, 11), "exactly one of" },
        { exact + QStringList { "--seed", "3" }, "--seed goes with --shoes" },
        { with(exact, 11, "--shoes") + QStringList { "5", "--shard", "1/2" }, "--shard needs --seed" },
        { with(exact, 11, "--shoes") + QStringList { "5", "--seed", "1", "--shard", "3/2" }, "--shard must be K/N" },
        { with(exact, 11, "--shoes") + QStringList { "5", "--seed", "1", "--shard", "1/2/3" }, "--shard must be K/N" },
        { with(exact, 11, "--shoes") + QStringList { "0" }, "--shoes must be a whole number from 1 to 100000000" },
        { with(exact, 11, "--shoes") + QStringList { "1000000000", "--seed", "1", "--shard", "1/2" },
            "plays 500000000; a shard plays at most 100000000" },
        { with(exact, 11, "--history") + QStringList { history }, "line 5 is not a coup record" },
        { with(exact, 11, "--history") + QStringList { dir.path() }, "a folder" },
        { with(exact, 11, "--history") + QStringList { "/dev/zero" }, "not a regular file" },
        { { "strategy", "--system", "martingale", "--bet", "tie", "--unit", "1", "--min", "1", "--max", "2000000000",
              "--bankroll", "1000000000000", "--coups", "200", "--exact" },
            "would need more than 8388608 bankroll cells (" },
        { { "simulate", "--shoes", "5", "--shard", "1/2" }, "--shard needs --seed" },
        { { "simulate", "--shoes", "5", "--seed", "1", "--shard", "0/2" }, "--shard must be K/N" },
        { { "streak", "--side", "banker" }, "--coups" },
        { { "streak", "--side", "both", "--coups", "5" }, "--side must be player, banker or tie" },
        { { "streak", "--side", "tie", "--coups", "10001" }, "from 1 to 10000" },
        { { "merge" }, "merge needs the files" },
        { { "merge", s1 }, "shard 2/2 is missing" },
        { { "merge", s1, s1 }, "shard 1/2 given twice" },
        { { "merge", s1, other }, "their seeds differ" },
        { { "merge", s1, three }, "their numbers of shards differ" },
        { with(exact, 11, "--history") + QStringList { good0, "--no-pruning" },
            "--no-pruning goes with --exact or --shoes" },
        { { "merge", s1, counts }, "different commands" },
        { { "merge", s1, tampered },
            "tampered.json\": its tally does not add up: 100 coups in 4 sessions of at most 20" },
        { { "merge", s1, ruined }, "ruined.json\": its tally does not add up: 99 ruined of 5 sessions" },
        { { "merge", s1, lostMore },
            "lost.json\": a session lost 9000000, more than its bankroll of 9000 in its tally" },
        { { "merge", s1, atTarget }, "target.json\": its tally does not add up: 1 sessions at a target the run" },
        { { "merge", s1, fewCoups }, "few.json\": its tally does not add up: 60 coups in 5 sessions, 5 of them" },
        { { "merge", s1, offStep },
            "step.json\": its tally does not add up: a net of -8999, not a whole number of 1000" },
        { { "merge", s1, wonMore }, "won.json\": its tally does not add up: a net of 500000, which no session" },
        { { "merge", s1, notRuined }, "notruined.json\": its tally does not add up: 1 sessions ruined, but only 0" },
        { { "merge", s1, padded }, "padded.json\" is " },
        { { "merge", s1, huge }, "huge.json\" is 314572800 bytes, more than any shard of its run can be" },
        { { "merge", notJson }, "bad.json\": not JSON" },
        { { "merge", dir.path() + "/none.json" }, "cannot read" },
        { { "merge", history }, "h.csv\": not JSON" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SimRun run = runSim(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_TRUE(run.err.contains(c.mentions)) << run.err.toStdString();
    }
    const QString good = writeShoe(dir, kHistory, QStringLiteral("good.csv"));
    // The commands here are all valid, `s1` with `s2` included, so the full device is the only
    // thing that can make them fail.
    for (const QStringList& args : { exact, with(exact, 11, "--history") + QStringList { good },
             QStringList { "merge", s1, s2 }, QStringList { "streak", "--side", "tie", "--coups", "9" } }) {
        const SimRun full = runSim(args, QStringLiteral("/dev/full"));
        EXPECT_EQ(full.status, 2);
        EXPECT_TRUE(full.err.startsWith("baccarat-sim: cannot write the output: ")) << full.err.toStdString();
    }
}

TEST(Progress, ShownOnATerminalOnlyAndRemovedAtTheEnd)
{
    // script(1) gives the command a terminal and copies what it writes there.
    // Some 8 M coups: a few seconds on this machine, well over the second
    // after which the progress shows (into a pipe the tool starts no progress
    // at all, which every other test here sees as an empty stderr).
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    // Skipped where there is no way to give the tool a terminal.
    if (script.isEmpty())
        GTEST_SKIP() << "script(1) is not installed: no terminal to show the progress on";
    // Standard output is thrown away inside the command, so what reaches the terminal comes from
    // standard error alone.
    const QString command = QStringLiteral(SIM_EXE) + " simulate --shoes 100000 --seed 1 --json > /dev/null";
    QProcess p;
    // -c runs the command, -q leaves out script's own messages and -e passes on the command's exit
    // status, without which the check for 0 below would say nothing about the tool. The recording
    // goes to /dev/null; the test reads the copy on script's standard output.
    p.start(script, { "-qec", command, "/dev/null" });
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray terminal = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(terminal.startsWith("\rbaccarat-sim: ")) << terminal.left(200).toStdString();
    EXPECT_TRUE(terminal.contains(" of 100000 shoes) "));
    // Back to the start of the line, then erase to its end: the last progress text is gone and the
    // next output starts on an empty line.
    EXPECT_TRUE(terminal.endsWith("\r\x1b[K")) << terminal.right(40).toStdString();
}
