#pragma once
// The odds tool's computations, kept apart from its command line so tests and
// benchmarks call them directly.
#include "core/result.h"
#include "analysis/odds.h"
#include "cards/shoe.h"
#include "strategy/exactevaluation.h"
#include "strategy/historyreplay.h"
#include "strategy/sampledrun.h"
#include "strategy/shard.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// The seven bets the tool reports, in its output order.
using Odds = analysis::Odds;
using enum analysis::Odds::Bet;
const char* outcomeKey(int outcome);

// Exact odds of one coup from a full eight-deck shoe.
Odds exactOdds();

struct CoupLine {
    std::array<int, 6> cards {};
    int player = 0, banker = 0;
    char result = 'P';
    bool playerPair = false, bankerPair = false, picture = false;
};

// Deals coups from the front while at least seven cards remain, as the table does.
std::vector<CoupLine> dealShoe(const std::vector<int>& shoe);

// A shoe file holds at most a shoe: 416 codes of at most three digits with
// their line ends, well under this many bytes. Nothing larger is read.
constexpr qint64 kMaxShoeFileBytes = 4096;
// Reads a shoe file (one card code a line, next card first, CR LF or LF): a
// regular file of at most 416 codes. Otherwise `error` says why, quoting the
// first bad line.
core::Result<std::vector<int>> readShoe(const QString& path);

struct Counts {
    std::int64_t shoes = 0, coups = 0;
    std::array<std::int64_t, BetCount> count {};
    bool operator==(const Counts&) const = default;
};
// Prepares `shoes` shoes as the table does and deals each out, on `threads`
// threads (0: one per hardware thread). Shoe i is shuffled by a generator
// made from the seed and i alone, so the counts for a seed are the same
// whatever the number of threads. With a shard, only the shard's share of
// the shoes is played (Counts::shoes is that share). `progress`, when given,
// counts the shoes done.
Counts simulate(std::int64_t shoes, std::uint64_t seed, int threads = 0, const strategy::Shard& shard = {},
    std::atomic<std::int64_t>* progress = nullptr);

// `title` names the cards the odds are for.
QString oddsTable(const Odds& odds, const QString& title);
QString oddsJson(const Odds& odds);
QString coupJson(const CoupLine& c);
QString coupText(const CoupLine& c, int number);
QString countsJson(const Counts& c);
// A shard's counts: the whole run's form with the run's seed, its shoes and
// the shard added, so the shards can be checked and merged.
QString shardCountsJson(const Counts& c, std::int64_t runShoes, std::uint64_t seed, const strategy::Shard& shard);
// The counts of a file written by simulate --json (a shard, or a whole run
// as shard 1/1), with the run it belongs to.
struct CountsShard {
    Counts counts;
    std::int64_t runShoes = 0;
    std::uint64_t seed = 0;
    strategy::Shard shard;
};
core::Result<CountsShard> countsFromJson(const QByteArray& json);
// The whole run from every one of its shards, each once; `names` name them
// in the messages.
core::Result<Counts> mergeCounts(const std::vector<CountsShard>& shards, const QStringList& names);

// The strategy lab's reports, as text and as one line of JSON.
QString planText(const strategy::Plan& plan);
QString exactText(const strategy::Plan& plan, const strategy::ExactResult& result);
QString exactJson(const strategy::Plan& plan, const strategy::ExactResult& result);
// Each figure's bound as "<figure>_bound" fields, the chance left out and the
// pruning setting, without braces.
QString boundsJson(const strategy::ExactResult& result);
// Real shoes beside the exact figures (`exactProblem`: why there are none).
QString sampledText(const strategy::SampledRun& run, const QString& exactProblem);
QString replayText(const strategy::Plan& plan, const strategy::HistoryReplay::Result& r, const QString& file);
QString replayJson(const strategy::Plan& plan, const strategy::HistoryReplay::Result& r);
QString streakText(strategy::System::Area side, int coups, const std::vector<double>& atLeast);
QString streakJson(strategy::System::Area side, int coups, const std::vector<double>& atLeast);
QString countsTable(const Counts& c);

// The text with every character a terminal could act on (controls, lone
// surrogates, non-characters) written as \xNN or \u{N}.
QString printable(const QString& text);

} // namespace sim
