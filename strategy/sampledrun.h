#pragma once
// A run of sessions over real shoes, or one shard of it, as the odds tool
// writes it with --json and reads it back to merge shards. The file carries
// the exact tally, so the merge of all shards is the whole run's result to
// the last digit, and every figure is worked out again from it.
#include "core/result.h"
#include "exactevaluation.h"
#include "plan.h"
#include "sampletally.h"
#include "shard.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace strategy {

struct SampledRun {
    Plan plan;
    std::uint64_t seed = 0;
    std::int64_t sessions = 0; // of the whole run
    Shard shard;
    SampleTally tally; // of the sessions this shard played
    // The same session on independent coups, when the exact engine takes it.
    std::optional<Figures> exact;

    // One line of JSON, without a line end; no "shard" for a whole run.
    QString toJson() const;
    static core::Result<SampledRun> fromJson(const QByteArray& json);
    // The most bytes an honest file of the shard can hold, from the file's
    // first few kilobytes (which name its run and shard); nothing when they
    // do not. A larger file is refused before it is read.
    static std::optional<qint64> largestJsonBytes(QByteArrayView head);
    static constexpr qint64 kHeadBytes = 8 << 10;

    // The whole run from every one of its shards, given once each, in any
    // order. `names` name the shards in the messages.
    static core::Result<SampledRun> merge(const std::vector<SampledRun>& shards, const QStringList& names);

    // The plan's fields of a JSON object, without braces.
    static QString planJson(const Plan& plan);
    // The figures' fields, with "…_se" fields after each when `se` is given.
    static QString figuresJson(const Figures& figures, const Figures* se = nullptr);
    static QString number(double v);
};

} // namespace strategy
