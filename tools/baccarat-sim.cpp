// baccarat-sim: the exact odds of this table's bets, a shoe dealt coup by coup
// as the table deals it, simulated shoes, and the strategy lab: what a betting
// system does to a bankroll, exactly, over real shoes and on the player's own
// coups.
//
// Its contract with the programs that call it: on success the result on
// standard output and status 0; on any failure (bad arguments, a bad file,
// output that could not be written) exactly one line on standard error,
// nothing on standard output, and status 2.
#include "analysis/odds.h"
#include "betting/amount.h"
#include "cards/coup.h"
#include "remote/remoteconfig.h"
#include "simcore.h"
#include "store/regularfile.h"
#include "strategy/longeststreak.h"
#include "strategy/shoesampler.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <chrono>
#include <map>
#include <random>
#include <thread>

namespace {
// Returns the exit status itself, so a command ends with `return fail(...)` and the value travels
// through run() to main(). The message takes no newline of its own, because the format adds the
// one that ends the line.
int fail(const QString& message)
{
    // Names and file contents come from outside: nothing in them may reach
    // the terminal as a control sequence or a second line.
    std::fprintf(stderr, "baccarat-sim: %s\n", sim::printable(message).toUtf8().constData());
    return 2;
}

// Writes all of the output at once; false (with errno) when any of it could
// not be written, a full disk or a closed pipe included.
bool print(const QString& text)
{
    // The length sent is counted in UTF-8 bytes, not in QString characters: a "±" is one character
    // but two bytes, so comparing against text.size() would report a false failure.
    const QByteArray bytes = text.toUtf8();
    // The flush is part of the test because fwrite may only fill stdio's buffer, and a full disk
    // then shows first when the buffer is written out. After a short fwrite the flush is skipped,
    // so errno still belongs to the call that failed.
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) == std::size_t(bytes.size())
        && std::fflush(stdout) == 0;
}

// The last step of every command that succeeds: it prints the finished text and gives status 0, or
// turns a failed write into the error line and status 2. Commands build their whole result first,
// so a failure before this point leaves standard output empty.
int finish(const QString& text)
{
    if (print(text))
        return 0;
    // errno is saved before the message is built, since the string work may allocate and change
    // it.
    const int error = errno;
    return fail(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

// A whole number written in plain decimal digits.
std::optional<std::uint64_t> wholeNumber(const QString& text)
{
    // Characters outside Latin-1 cannot survive this conversion, which is why the result is
    // compared with the original text below.
    const QByteArray digits = text.toLatin1();
    std::uint64_t v = 0;
    const char* end = digits.constData() + digits.size();
    // from_chars takes no leading blank, no plus sign and no locale separators, and reports
    // overflow instead of wrapping: 18446744073709551615 is accepted, 18446744073709551616 is not.
    const auto [ptr, ec] = std::from_chars(digits.constData(), end, v);
    // The empty test comes first because digits[0] needs a character to look at. Requiring ptr to
    // reach the end refuses trailing text: "12x" parses as 12 but stops one character short.
    // Leading zeros pass, so "007" is 7.
    if (digits.isEmpty() || digits[0] == '-' || ec != std::errc() || ptr != end || text != QLatin1String(digits))
        return std::nullopt;
    return v;
}

// One line without a newline, because it is printed through fail(), alone or after "unknown
// command". The longer help with line breaks is built by toolHelp() and commandHelp() and goes to
// standard output. A new option has to be added here as well as in commands().
const char* kUsage
    = "usage: baccarat-sim odds [--shoe FILE] [--json] | deal --shoe FILE [--json] | "
      "simulate --shoes N [--seed S] [--shard K/N] [--json] | strategy --system NAME --bet player|banker|tie "
      "--unit N --bankroll N --coups N [--target N] [--stop-loss N] [--min N] [--max N] "
      "(--exact [--no-pruning] | --shoes N [--seed S] [--shard K/N] | --history FILE) [--json] | "
      "streak --side player|banker|tie --coups N [--json] | merge FILE... | --help | --version";

// About half an hour on two cores; far larger counts are typing mistakes.
// A sharded run may be far larger, as long as each shard's share is not.
constexpr std::int64_t kMaxShoes = 100'000'000;
constexpr std::int64_t kMaxShardedShoes = 1'000'000'000'000;
// Amounts beyond this are no play money anyone has; sums stay far from overflow.
constexpr qint64 kMaxAmount = 1'000'000'000'000;
// Stakes are 32-bit amounts at the table.
constexpr qint64 kMaxStake = 2'147'483'647;
// Also keeps the count within an int, to which strategyCommand casts it.
constexpr std::int64_t kMaxCoups = 1'000'000;
// The streak's exact count takes about coups × longest² steps.
constexpr std::int64_t kMaxStreakCoups = 10'000;
// Shard files hold one session count per distinct net: far below this.
constexpr qint64 kMaxShardFileBytes = qint64(256) << 20;
// A shard of simulate holds a dozen counts.
constexpr qint64 kMaxCountsFileBytes = qint64(64) << 10;

// Shows how far a long run has come on a terminal: a line on stderr, written
// over as it goes, once the run has taken a second; removed at the end.
// Nothing at all when stderr is not a terminal, so callers that read stderr
// still see one line on failure and nothing on success. A run whose end is
// not known beforehand (total 0) shows only the count.
class Progress {
public:
    // The thread prints while the caller works, and the caller's engine reports through `done`.
    // The thread keeps `this` and the `what` pointer, so the object must stay where it is and the
    // text must outlive it; the callers pass string literals.
    Progress(std::int64_t total, const char* what)
    {
        // Without a thread the object is inert, yet `done` can still be counted up, so callers
        // need not know whether anything is shown.
        if (!::isatty(STDERR_FILENO) || total < 0)
            return;
        // Started in the constructor's body, after all members have their initial values, so the
        // thread never sees m_shown or `done` before they are set.
        m_thread = std::jthread([this, total, what](std::stop_token stop) {
            using namespace std::chrono;
            const auto start = steady_clock::now();
            while (!stop.stop_requested()) {
                // Sets the pace of the updates, and also the delay at the end: a stop request is
                // noticed only after the current sleep, so the destructor may wait about a tenth
                // of a second.
                std::this_thread::sleep_for(milliseconds(100));
                if (steady_clock::now() - start < seconds(1))
                    continue;
                const std::int64_t now = done.load();
                // This test also guards the division below. Multiplying by 100 first keeps the
                // percentage whole: 250 of 1000 gives 25000 / 1000 = 25, where 250 / 1000 would
                // already be 0.
                if (total > 0)
                    std::fprintf(stderr, "\rbaccarat-sim: %3d %% (%lld of %lld %s) ", int(100 * now / total),
                        static_cast<long long>(now), static_cast<long long>(total), what);
                else
                    std::fprintf(stderr, "\rbaccarat-sim: %lld %s ", static_cast<long long>(now), what);
                std::fflush(stderr);
                m_shown = true;
            }
        });
    }
    // Callers put the object in a block of its own, so that this runs and the line is gone before
    // the result or an error message is printed.
    ~Progress()
    {
        // The thread was never started when stderr is not a terminal or the total is negative.
        if (!m_thread.joinable())
            return;
        m_thread.request_stop();
        // Joined here by hand, not left to the jthread member's own destructor: m_shown is a plain
        // bool written by the thread and may be read only once the thread has ended, and nothing
        // may be printed after the line is erased.
        m_thread.join();
        if (m_shown)
            std::fprintf(stderr, "\r\x1b[K");
    }
    // Written by the engine's side and read by the display thread, hence atomic. Callers hand out
    // its address, so the engine must be finished with it before the Progress object goes.
    std::atomic<std::int64_t> done { 0 };

private:
    std::jthread m_thread;
    // Set once a line has been printed; a run that ends within the first second leaves nothing to
    // erase.
    bool m_shown = false;
};

// Each command's options; a value-taking option names what its value is.
struct Option {
    // Compared with a whole argument, dashes included, so a value has to be the next argument:
    // "--shoe=FILE" matches no name and is an unknown option.
    const char* name;
    // Does two jobs: being non-null makes the parser in run() take the next argument, and its
    // words complete the message, as in "--shoe needs one file name".
    const char* value; // nullptr for a flag
    const char* help;
};
// Serves both the help texts and the parser: an option that is not in `options` is refused by
// run(), so whatever a command looks up in Given has to be listed here too.
struct Command {
    const char* synopsis;
    const char* summary;
    std::vector<Option> options;
    const char* example;
};
// Built at the first call and kept until the program ends, so references and iterators into it,
// such as the one run() holds, stay valid. The map orders by name, which is also the order in
// which toolHelp() lists the commands: deal, merge, odds, simulate, strategy, streak.
const std::map<QString, Command>& commands()
{
    // Options that several commands share are written once and copied into each command's list, so
    // their help reads the same everywhere. They have to be defined before the table that copies
    // them.
    static const Option json { "--json", nullptr, "one line of JSON instead of text" };
    static const Option seed { "--seed", "one number", "the seed every shoe is shuffled from (default: a random one)" };
    static const Option shard { "--shard", "K/N",
        "play only block K of N of the run (needs --seed); merge puts the N files together again" };
    static const std::map<QString, Command> table = {
        { QStringLiteral("odds"),
            { "odds [--shoe FILE] [--json]",
                "The exact chance and house edge of every bet for the next coup, from a full eight-deck shoe or from "
                "the cards left in a shoe file.",
                { { "--shoe", "one file name", "a shoe file: one card code a line, next card first, 7 to 416 cards" },
                    json },
                "baccarat-sim odds --shoe build/3tx.vx" } },
        { QStringLiteral("deal"),
            { "deal --shoe FILE [--json]", "Deals a shoe file coup by coup as the table deals it.",
                { { "--shoe", "one file name", "the shoe file to deal (required)" }, json },
                "baccarat-sim deal --shoe build/3tx.vx --json" } },
        { QStringLiteral("simulate"),
            { "simulate --shoes N [--seed S] [--shard K/N] [--json]",
                "Prepares N shoes as the table does, deals each out and counts the results, on every core.",
                { { "--shoes", "one number", "how many shoes to play (required)" }, seed, shard, json },
                "baccarat-sim simulate --shoes 1000 --seed 7" } },
        { QStringLiteral("strategy"),
            { "strategy --system NAME --bet player|banker|tie --unit N --bankroll N --coups N [--target N] "
              "[--stop-loss N] [--min N] [--max N] (--exact [--no-pruning] | --shoes N [--seed S] [--shard K/N] | "
              "--history FILE) [--json]",
                "What a betting system does to a bankroll: exactly (--exact), over real shoes (--shoes) or on the "
                "coups of a history.csv (--history).",
                { { "--system", "a system's name",
                      "flat, martingale, paroli, fibonacci, dalembert, labouchere, 1326, oscar, follow or oppose "
                      "(required)" },
                    { "--bet", "player, banker or tie",
                        "the area it plays (required but for follow and oppose, where it names the first bet's side)" },
                    { "--unit", "an amount", "the unit every bet is a whole number of (required)" },
                    { "--bankroll", "an amount", "the bankroll the session starts with (required)" },
                    { "--coups", "one number", "the coups a session lasts at most (required)" },
                    { "--target", "an amount", "end the session once its net reaches this" },
                    { "--stop-loss", "an amount", "end the session once its loss reaches this" },
                    { "--min", "an amount", "the table minimum (default 1,000)" },
                    { "--max", "an amount", "the table maximum (default 1,000,000)" },
                    { "--exact", nullptr,
                        "work out the session exactly, for coups dealt independently at the full shoe's odds; each "
                        "figure comes with the bound (±) of what the engine left out as too small to matter" },
                    { "--no-pruning", nullptr,
                        "leave nothing out: no bounds, slower, and fewer sessions fit the engine's limits" },
                    { "--shoes", "one number", "play this many sessions over real shoes" }, seed, shard,
                    { "--history", "one file name", "replay the coups of this history.csv" }, json },
                "baccarat-sim strategy --system martingale --bet banker --unit 1000 --bankroll 10000000 --coups "
                "1000 --exact" } },
        { QStringLiteral("streak"),
            { "streak --side player|banker|tie --coups N [--json]",
                "The exact chance of every length of the longest streak of a side in N independent coups.",
                { { "--side", "player, banker or tie", "the side whose streaks count (required)" },
                    { "--coups", "one number", "the coups, 1 to 10,000 (required)" }, json },
                "baccarat-sim streak --side banker --coups 80" } },
        { QStringLiteral("merge"),
            { "merge FILE...",
                "Adds up the files that the shards of one simulate or strategy --shoes run wrote with --json, and "
                "prints the whole run's result.",
                {}, "baccarat-sim merge shard-*.json > run.json" } },
    };
    return table;
}

// Puts the page together from the command's table entry, so the options shown are the ones the
// parser accepts. merge takes file names in place of options, so its list is empty and FILE is
// explained separately.
QString commandHelp(const QString& name, const Command& c)
{
    QString out
        = QStringLiteral("usage: baccarat-sim %1\n\n%2\n").arg(QLatin1String(c.synopsis), QLatin1String(c.summary));
    if (name == QLatin1String("merge"))
        out += QStringLiteral("\nFILE: a file that simulate or strategy --shoes wrote with --json and --shard; every "
                              "shard of the run once.\n");
    out += QStringLiteral("\noptions:\n");
    for (const Option& o : c.options) {
        // A flag shows its name alone, a value-taking option its name and what the value is, such
        // as "--shoe one file name".
        const QString head = o.value ? QStringLiteral("%1 %2").arg(QLatin1String(o.name), QLatin1String(o.value))
                                     : QLatin1String(o.name);
        // The head is padded to 30 columns to line the help up: "--shoe one file name" is 20
        // characters and gets 10 blanks. A longer head is not cut. The help is read as UTF-8
        // because the text of --exact holds a "±".
        out += QStringLiteral("  %1  %2\n").arg(head.leftJustified(30), QString::fromUtf8(o.help));
    }
    // --help is in no command's option list, since run() handles it before the options are parsed;
    // it is added here by hand.
    out += QStringLiteral("  %1  %2\n").arg(QStringLiteral("--help").leftJustified(30), QStringLiteral("this text"));
    return out + QStringLiteral("\nexample:\n  %1\n").arg(QLatin1String(c.example));
}

QString toolHelp()
{
    QString out = QStringLiteral("usage: baccarat-sim COMMAND [OPTION...]\n\nThe exact odds of this table's bets, "
                                 "shoes dealt and simulated as the table does, and the strategy lab.\n\ncommands:\n");
    // A column of 9 holds the longest command names, simulate and strategy, which have 8 letters.
    for (const auto& [name, c] : commands())
        out += QStringLiteral("  %1  %2\n").arg(name.leftJustified(9), QLatin1String(c.summary));
    return out
        + QStringLiteral("\nbaccarat-sim COMMAND --help lists a command's options with an example; --version gives "
                         "the version. On any failure: one line on standard error, nothing on standard output, "
                         "status 2.\n\nexample:\n  baccarat-sim odds\n");
}

// The shoe in the file, or the failure to report.
core::Result<std::vector<int>> shoeFrom(const QString& path)
{
    auto shoe = sim::readShoe(path);
    // A shoe that could not be read skips this test and goes back with the reader's own error. The
    // size is checked here so that odds and deal both refuse, with a clear message, a file too
    // short for even one coup.
    if (shoe && shoe->size() < std::size_t(cards::kMinCardsToDeal))
        return core::failure(QStringLiteral("\"%1\" holds %2 cards; a coup needs at least %3")
                                 .arg(path, QString::number(shoe->size()), QString::number(cards::kMinCardsToDeal)));
    return shoe;
}

using Given = std::map<QString, QString>;

// A whole number from `least` to `most` given with `option`, or the message.
std::optional<std::uint64_t> numberOption(
    const Given& given, const char* option, std::uint64_t least, std::uint64_t most, QString& error)
{
    // The option must have been given: at() throws for a missing key, and the user would see the
    // exception's text instead of a helpful message. Callers check with contains() or has() first.
    const QString text = given.at(QLatin1String(option));
    const auto v = wholeNumber(text);
    // Both ends are allowed. Text that is no number and a number out of range get the same
    // message, which names the range.
    if (!v || *v < least || *v > most) {
        error = QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                    .arg(QLatin1String(option))
                    .arg(least)
                    .arg(most)
                    .arg(text);
        return std::nullopt;
    }
    return v;
}

// No value means that the text was wrong and `error` is set; a missing --seed is no error and
// gives a random seed.
std::optional<std::uint64_t> seedOption(const Given& given, QString& error)
{
    const auto seedText = given.find(QStringLiteral("--seed"));
    // random_device yields an unsigned int, so a default seed usually lies in the 32-bit range,
    // while a given one may use all 64 bits.
    if (seedText == given.end())
        return std::random_device {}();
    const auto value = wholeNumber(seedText->second);
    if (!value)
        error = QStringLiteral("--seed must be a whole number from 0 to 18446744073709551615, not \"%1\"")
                    .arg(seedText->second);
    return value;
}

// The shard of --shard (the whole run without it), checking that the share
// it plays of `total` is not above `perShard`.
std::optional<strategy::Shard> shardOption(
    const Given& given, std::int64_t total, std::int64_t perShard, const char* items, QString& error)
{
    const auto text = given.find(QStringLiteral("--shard"));
    // Without --shard this is a default Shard, and the share is not tested against perShard; the
    // callers have already held an unsharded total to kMaxShoes.
    if (text == given.end())
        return strategy::Shard {};
    // Without --seed each shard would draw a random seed of its own, and the files would not be
    // blocks of one run.
    if (!given.contains(QStringLiteral("--seed"))) {
        error = QStringLiteral("--shard needs --seed: every shard of a run plays from the same seed");
        return std::nullopt;
    }
    const auto shard = strategy::Shard::parse(text->second);
    if (!shard) {
        error = QStringLiteral("--shard must be K/N with K from 1 to N and N from 1 to %1, not \"%2\"")
                    .arg(strategy::Shard::kMaxCount)
                    .arg(text->second);
        return std::nullopt;
    }
    // The shard plays the half-open block from first(total) up to end(total). With perShard at
    // 100'000'000, a run of 1'000'000'000'000 shoes takes at least 10'000 shards, since each can
    // cover only a ten-thousandth of it.
    const std::int64_t share = shard->end(total) - shard->first(total);
    if (share > perShard) {
        error = QStringLiteral("shard %1 of %2 %3 plays %4; a shard plays at most %5: use more shards")
                    .arg(shard->text())
                    .arg(total)
                    .arg(QLatin1String(items))
                    .arg(share)
                    .arg(perShard);
        return std::nullopt;
    }
    return shard;
}

// Reads the options, plays this process's block of the shoes and prints the counts as a table or
// as JSON.
int simulateCommand(const Given& given, bool json)
{
    QString error;
    if (!given.contains(QStringLiteral("--shoes")))
        return fail(QStringLiteral("simulate needs --shoes N"));
    const bool sharded = given.contains(QStringLiteral("--shard"));
    // The larger limit applies only with --shard, where `shoes` is the size of the whole run;
    // shardOption() then limits the part played here.
    const auto shoes = numberOption(given, "--shoes", 1, std::uint64_t(sharded ? kMaxShardedShoes : kMaxShoes), error);
    // Each step runs only if the one before gave a value, so `error` holds the first mistake and
    // no empty optional is read. A shard at the end proves that shoes and seed are there too, and
    // a single test is enough.
    const auto seed = shoes ? seedOption(given, error) : std::nullopt;
    const auto shard = seed ? shardOption(given, std::int64_t(*shoes), kMaxShoes, "shoes", error) : std::nullopt;
    if (!shard)
        return fail(error);
    sim::Counts counts;
    {
        // The total is this shard's share, not the whole run: the display would otherwise never
        // reach 100 % in a sharded run.
        Progress progress(shard->end(std::int64_t(*shoes)) - shard->first(std::int64_t(*shoes)), "shoes");
        counts = sim::simulate(std::int64_t(*shoes), *seed, 0, *shard, &progress.done);
    }
    if (!json)
        return finish(sim::countsTable(counts));
    // A shard's JSON also carries the run's size, the seed and the shard, while a whole run's JSON
    // is made from the counts alone. The table for people is the same either way.
    return finish(
        (sharded ? sim::shardCountsJson(counts, std::int64_t(*shoes), *seed, *shard) : sim::countsJson(counts))
        + QLatin1Char('\n'));
}

// numberOption() for signed amounts. `least` must not be negative, as the cast to unsigned would
// make it huge, and `most` fits a qint64, so the cast back loses nothing.
std::optional<qint64> amountOption(const Given& given, const char* option, qint64 least, qint64 most, QString& error)
{
    const auto v = numberOption(given, option, std::uint64_t(least), std::uint64_t(most), error);
    return v ? std::optional(qint64(*v)) : std::nullopt;
}

// Checks which options go together, fills the plan, then takes one of three ways: a replay of a
// history, the exact engine alone, or sampled sessions with the exact figures beside them where
// the engine can give them. Every check on the options comes before the long computations.
int strategyCommand(const Given& given, bool json)
{
    using strategy::System;
    QString error;
    const auto has = [&given](const char* o) { return given.contains(QLatin1String(o)); };
    for (const char* needed : { "--system", "--unit", "--bankroll", "--coups" })
        if (!has(needed))
            return fail(QStringLiteral("strategy needs %1").arg(QLatin1String(needed)));
    // Counts the modes given: --exact with --shoes makes 2 and none makes 0, and both are refused.
    // The rest of the function relies on exactly one being there.
    const int modes = int(has("--exact")) + int(has("--shoes")) + int(has("--history"));
    if (modes != 1)
        return fail(QStringLiteral("strategy needs exactly one of --exact, --shoes N and --history FILE"));
    for (const char* option : { "--seed", "--shard" })
        if (has(option) && !has("--shoes"))
            return fail(QStringLiteral("%1 goes with --shoes").arg(QLatin1String(option)));
    // A replay returns before the exact engine runs, so the option would have no effect there. It
    // is allowed with --shoes because that mode runs the exact engine as well.
    if (has("--no-pruning") && has("--history"))
        return fail(QStringLiteral("--no-pruning goes with --exact or --shoes"));

    strategy::Plan plan;
    const QString name = given.at(QStringLiteral("--system"));
    const auto kind = System::kindNamed(name);
    if (!kind) {
        QStringList names;
        for (System::Kind k : System::kinds())
            names << QLatin1String(System::name(k));
        return fail(
            QStringLiteral("unknown system \"%1\"; the systems are %2").arg(name, names.join(QStringLiteral(", "))));
    }
    plan.kind = *kind;
    // These two systems can do without --bet, in which case the area stays None; for all others
    // the area is required.
    const bool picksSide = plan.kind == System::Kind::Follow || plan.kind == System::Kind::Oppose;
    if (!has("--bet") && !picksSide)
        return fail(QStringLiteral("strategy needs --bet player|banker|tie"));
    plan.area = System::Area::None;
    if (has("--bet")) {
        const auto area = System::areaNamed(given.at(QStringLiteral("--bet")));
        if (!area)
            return fail(QStringLiteral("--bet must be player, banker or tie, not \"%1\"")
                            .arg(given.at(QStringLiteral("--bet"))));
        plan.area = *area;
    }
    // The default limits come from the configuration built into the program, with 1,000 and
    // 1,000,000 standing in where it names none. --min and --max replace them further down.
    const remote::RemoteConfig table = remote::parseConfig(remote::builtInConfigText());
    plan.minBet = table.minimumStake.value_or(1000);
    plan.maxBet = table.mainLimit.value_or(1000000);
    const auto unit = amountOption(given, "--unit", 1, kMaxStake, error);
    const auto bankroll = unit ? amountOption(given, "--bankroll", 1, kMaxAmount, error) : std::nullopt;
    // The same chain as in simulateCommand: a value for coups means that unit and bankroll were
    // read too.
    const auto coups = bankroll ? amountOption(given, "--coups", 1, kMaxCoups, error) : std::nullopt;
    if (!coups)
        return fail(error);
    plan.unit = *unit;
    plan.rules.bankroll = *bankroll;
    plan.rules.coups = int(*coups);
    // Each option is paired with the address of the plan's field it sets. A field whose option is
    // not given keeps the default from above.
    for (const auto& [option, field] : { std::pair { "--min", &plan.minBet }, std::pair { "--max", &plan.maxBet } })
        if (has(option)) {
            const auto v = amountOption(given, option, 1, kMaxStake, error);
            if (!v)
                return fail(error);
            *field = *v;
        }
    // Like the loop above, but up to kMaxAmount: these are limits on a session's net, not stakes,
    // and may exceed what a single bet can be.
    for (const auto& [option, field] :
        { std::pair { "--target", &plan.rules.target }, std::pair { "--stop-loss", &plan.rules.stopLoss } })
        if (has(option)) {
            const auto v = amountOption(given, option, 1, kMaxAmount, error);
            if (!v)
                return fail(error);
            *field = *v;
        }
    // Compared only after both options are read, so one option alone can clash with the other's
    // default: --min 2000000 against a maximum of 1,000,000 is refused.
    if (plan.minBet > plan.maxBet)
        return fail(QStringLiteral("the table minimum %1 is above its maximum %2")
                        .arg(betting::amountText(plan.minBet), betting::amountText(plan.maxBet)));
    // Relies on the minimum not being above the maximum, which was just checked; otherwise every
    // unit would be outside and the message would blame the wrong option.
    if (plan.unit < plan.minBet || plan.unit > plan.maxBet)
        return fail(QStringLiteral("--unit %1 is outside the table limits %2 to %3")
                        .arg(betting::amountText(plan.unit), betting::amountText(plan.minBet),
                            betting::amountText(plan.maxBet)));
    const System system = plan.system();
    // Asks the finished system whether it objects to the plan; an empty text means no objection.
    // This comes before any mode runs, so all three refuse the same plans.
    if (const QString problem = system.problem(); !problem.isEmpty())
        return fail(problem);
    const strategy::CoupOdds odds = strategy::CoupOdds::fullShoe();

    if (has("--history")) {
        const QString path = given.at(QStringLiteral("--history"));
        const auto records = strategy::HistoryReplay::read(path);
        if (!records)
            return fail(records.error());
        const auto result = strategy::HistoryReplay::replay(system, plan.rules, *records);
        return finish(json ? sim::replayJson(plan, result) + QLatin1Char('\n') : sim::replayText(plan, result, path));
    }

    // The sampled run's options are checked before the exact engine runs:
    // a mistake in them is told at once, not after it.
    std::optional<std::uint64_t> sessions, seed;
    // These three are filled only with --shoes. With --exact they stay empty and are not read,
    // because that way returns first.
    std::optional<strategy::Shard> shard;
    if (has("--shoes")) {
        const bool sharded = has("--shard");
        sessions = numberOption(given, "--shoes", 1, std::uint64_t(sharded ? kMaxShardedShoes : kMaxShoes), error);
        seed = sessions ? seedOption(given, error) : std::nullopt;
        shard = seed ? shardOption(given, std::int64_t(*sessions), kMaxShoes, "sessions", error) : std::nullopt;
        if (!shard)
            return fail(error);
    }

    // Worked out for --exact and for --shoes alike. `error` is still empty here, since every
    // earlier mistake has returned, so a text in it afterwards is the engine's reason for giving
    // no result.
    std::optional<strategy::ExactResult> exact;
    {
        Progress progress(plan.rules.coups, "coups, exact");
        // A threshold of 0.0 turns the pruning off; otherwise the engine's default is used.
        const strategy::ExactOptions options { has("--no-pruning") ? 0.0 : strategy::ExactEvaluation::kPruning };
        auto result = strategy::ExactEvaluation::run(system, plan.rules, odds, &progress.done, nullptr, options);
        if (result)
            exact = std::move(*result);
        else
            error = result.error();
    }
    // With --exact a missing result is the command's failure. With --shoes it is not: the sessions
    // are still played and shown without the exact figures.
    if (has("--exact")) {
        if (!exact)
            return fail(error);
        return finish(json ? sim::exactJson(plan, *exact) + QLatin1Char('\n') : sim::exactText(plan, *exact));
    }

    // Only --shoes gets this far, so sessions, seed and shard are known to hold values and can be
    // read without another test.
    strategy::SampledRun run;
    run.plan = plan;
    run.seed = *seed;
    run.sessions = std::int64_t(*sessions);
    run.shard = *shard;
    if (exact)
        run.exact = exact->figures;
    {
        // Counts only this shard's sessions, as in simulateCommand. It is a second display; the
        // one for the exact engine was removed when its block ended.
        Progress progress(shard->end(run.sessions) - shard->first(run.sessions), "sessions");
        run.tally
            = strategy::ShoeSampler::run(system, plan.rules, run.seed, run.sessions, run.shard, 0, &progress.done);
    }
    // `error` is passed on for the text output: it is empty when the exact figures are there and
    // otherwise says why they are not. The JSON is written from the run alone.
    return finish(json ? run.toJson() + QLatin1Char('\n') : sim::sampledText(run, error));
}

int streakCommand(const Given& given, bool json)
{
    QString error;
    if (!given.contains(QStringLiteral("--side")) || !given.contains(QStringLiteral("--coups")))
        return fail(QStringLiteral("streak needs --side player|banker|tie and --coups N"));
    const auto side = strategy::System::areaNamed(given.at(QStringLiteral("--side")));
    if (!side)
        return fail(
            QStringLiteral("--side must be player, banker or tie, not \"%1\"").arg(given.at(QStringLiteral("--side"))));
    // The upper limit also keeps the value within an int for the casts below.
    const auto coups = numberOption(given, "--coups", 1, kMaxStreakCoups, error);
    if (!coups)
        return fail(error);
    std::vector<double> atLeast;
    {
        // A total of 0 shows a plain count, because how many lengths will be worked out is not
        // known beforehand.
        Progress progress(0, "streak lengths worked out");
        atLeast = strategy::LongestStreak::atLeast(*side, int(*coups), strategy::CoupOdds::fullShoe(), &progress.done);
    }
    return finish(json ? sim::streakJson(*side, int(*coups), atLeast) + QLatin1Char('\n')
                       : sim::streakText(*side, int(*coups), atLeast));
}

// Reads and checks the files one after another, sorts them by the command that wrote them, and
// adds them up at the end. Nothing is printed until all of them are accepted, so one bad file
// leaves no partial result.
int mergeCommand(const QStringList& files)
{
    if (files.isEmpty())
        return fail(QStringLiteral("merge needs the files that simulate or strategy --shoes wrote with --json"));
    std::vector<strategy::SampledRun> runs;
    std::vector<sim::CountsShard> counts;
    for (const QString& path : files) {
        // The same open file serves the head, the size and the full read, so a path that is
        // replaced in the meantime cannot mix two files.
        store::RegularFile file(path, store::RegularFile::Mode::Read);
        // A file larger than any honest shard of its run is refused by its
        // size, before it is read.
        const auto head = file.isOpen() ? file.readAt(0, strategy::SampledRun::kHeadBytes) : std::nullopt;
        if (!head)
            return fail(QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorText()));
        // The head tells which kind of file this is. One with "counts" in it may have 64 KiB; for
        // the other kind the limit is worked out from the head where possible, and is never above
        // 256 MiB.
        const qint64 largest = head->contains("\"counts\"")
            ? kMaxCountsFileBytes
            : std::min(kMaxShardFileBytes, strategy::SampledRun::largestJsonBytes(*head).value_or(kMaxShardFileBytes));
        if (file.size() > largest)
            return fail(QStringLiteral("\"%1\" is %2 bytes, more than any shard of its run can be (%3 at most)")
                            .arg(path)
                            .arg(file.size())
                            .arg(largest));
        // Asks for one byte more than allowed, so that growth after the size check shows: with a
        // limit of 65,536 bytes a read of 65,537 can only mean that the file became longer. A file
        // of exactly the limit still passes.
        const auto bytes = file.readAt(0, largest + 1);
        if (!bytes || bytes->size() > largest)
            return fail(QStringLiteral("cannot read \"%1\": %2")
                            .arg(path, bytes ? QStringLiteral("it grew while being read") : file.errorText()));
        // The kind is decided again on the full content, which is what gets parsed; the look at
        // the head served only to choose the size limit.
        if (bytes->contains("\"counts\"")) {
            const auto c = sim::countsFromJson(*bytes);
            if (!c)
                return fail(QStringLiteral("\"%1\": %2").arg(path, c.error()));
            counts.push_back(*c);
        } else {
            const auto r = strategy::SampledRun::fromJson(*bytes);
            if (!r)
                return fail(QStringLiteral("\"%1\": %2").arg(path, r.error()));
            runs.push_back(*r);
        }
        // Tested after each file, so all files before this one were of one kind. The first file
        // and this one are therefore a true example of the clash, whichever kind came first.
        if (!runs.empty() && !counts.empty())
            return fail(QStringLiteral("\"%1\" and \"%2\" come from different commands (simulate and strategy)")
                            .arg(files.first(), path));
    }
    if (!counts.empty()) {
        // Only one kind of file got through, so counts[i] came from files[i] and the names can be
        // used in messages. The same holds for the runs below.
        const auto total = sim::mergeCounts(counts, files);
        return total ? finish(sim::countsJson(*total) + QLatin1Char('\n')) : fail(total.error());
    }
    const auto whole = strategy::SampledRun::merge(runs, files);
    return whole ? finish(whole->toJson() + QLatin1Char('\n')) : fail(whole.error());
}

// Takes the arguments without the program's name. Requests for help and the version come first,
// then the command is looked up, its options are parsed against its table entry, and the command
// runs; the value returned is the exit status.
int run(const QStringList& arguments)
{
    QStringList args = arguments;
    if (args.isEmpty())
        return fail(QString::fromLatin1(kUsage));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help"))
        return finish(toolHelp());
    if (command == QLatin1String("--version"))
        return finish(QStringLiteral("baccarat-sim %1\n").arg(QLatin1String(BACCARAT_VERSION)));
    const auto known = commands().find(command);
    if (known == commands().end())
        return fail(QStringLiteral("unknown command \"%1\"; %2").arg(command, QLatin1String(kUsage)));
    // Looked for anywhere and before parsing, so help works beside missing or wrong options. It
    // also stands before merge, which would otherwise take "--help" as a file name.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h")))
        return finish(commandHelp(command, known->second));
    // merge takes a plain list of files, so it leaves before the option parser, which would refuse
    // each name as an unknown option.
    if (command == QLatin1String("merge"))
        return mergeCommand(args);

    Given given;
    const std::vector<Option>& options = known->second.options;
    // Takes one option per round, and its value with it where it has one. For "--shoes 1000
    // --json" the first round uses two arguments and the second round one.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto option = std::find_if(
            options.begin(), options.end(), [&a](const Option& o) { return a == QLatin1String(o.name); });
        if (option == options.end())
            return fail(QStringLiteral("unknown option \"%1\" for \"%2\"").arg(a, command));
        // Refused rather than letting the last one win, so a long command line cannot hide a value
        // that is not used.
        if (given.contains(a))
            return fail(QStringLiteral("%1 given twice").arg(a));
        if (option->value && i + 1 >= args.size())
            return fail(QStringLiteral("%1 needs %2").arg(a, QLatin1String(option->value)));
        // The next argument is taken as it is, even if it starts with dashes; the ++i keeps the
        // loop from reading it again as an option. A flag is stored with an empty text, so flags
        // are tested by their presence and not by their value.
        given[a] = option->value ? args[++i] : QString();
    }
    const bool json = given.contains(QStringLiteral("--json"));
    // Looked up once for both odds and deal. For the other commands it is the end, since their
    // tables have no --shoe and the parser has refused it.
    const auto shoePath = given.find(QStringLiteral("--shoe"));

    if (command == QLatin1String("odds")) {
        if (shoePath == given.end()) {
            const sim::Odds odds = sim::exactOdds();
            return finish(json ? sim::oddsJson(odds) + QLatin1Char('\n')
                               : sim::oddsTable(odds, QStringLiteral("a full eight-deck shoe")));
        }
        const auto shoe = shoeFrom(shoePath->second);
        if (!shoe)
            return fail(shoe.error());
        // Every code was checked when the file was read.
        const auto odds = analysis::exactOdds(*analysis::Composition::fromCodes(*shoe));
        // The path is cleaned with printable() here because the title goes to standard output,
        // where fail() does not do it.
        const QString title
            = QStringLiteral("the %1 cards of %2").arg(shoe->size()).arg(sim::printable(shoePath->second));
        return finish(json ? sim::oddsJson(*odds) + QLatin1Char('\n') : sim::oddsTable(*odds, title));
    }
    if (command == QLatin1String("deal")) {
        if (shoePath == given.end())
            return fail(QStringLiteral("deal needs --shoe FILE"));
        const auto shoe = shoeFrom(shoePath->second);
        if (!shoe)
            return fail(shoe.error());
        QString out;
        int n = 0;
        // n rises only in text mode, where coupText() gets a number counted from 1. In JSON mode
        // each coup is a line of its own and n is not used.
        for (const sim::CoupLine& c : sim::dealShoe(*shoe))
            out += (json ? sim::coupJson(c) : sim::coupText(c, ++n)) + QLatin1Char('\n');
        return finish(out);
    }
    if (command == QLatin1String("strategy"))
        return strategyCommand(given, json);
    if (command == QLatin1String("streak"))
        return streakCommand(given, json);
    // The only command left: the name was found in the table and the other five have returned. A
    // command added to commands() needs its own branch above, or it would end up here.
    return simulateCommand(given, json);
}
} // namespace

// Its return value is the exit status: 0 or 2 from run(), or 2 from fail() when an exception gets
// this far.
int main(int argc, char** argv)
{
    // The library's own warnings would break the one-line contract.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // An exception that left main would end the program with the runtime's own message and a
    // different status, so it is turned into the usual one line and status 2. The application
    // object is made inside the block so that its construction is covered too.
    try {
        QCoreApplication app(argc, argv);
        return run(app.arguments().mid(1));
    } catch (const std::exception& e) {
        // Out of memory, or no thread could be started.
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
