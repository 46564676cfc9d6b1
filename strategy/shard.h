#pragma once
// One machine's share of a sampled run. Shoes (or sessions) are numbered
// 0 … total - 1 and each is shuffled by a generator made from the run's seed
// and its number alone, so shard K of N plays the same ones whatever machine
// runs it, and the N shards together play exactly those of the whole run.
#include <QString>
#include <cstdint>
#include <optional>

namespace strategy {

struct Shard {
    static constexpr int kMaxCount = 1'000'000;

    int index = 1; // K, 1 … count
    int count = 1; // N

    // "K/N" with 1 ≤ K ≤ N ≤ kMaxCount in plain digits.
    static std::optional<Shard> parse(const QString& text);
    QString text() const { return QStringLiteral("%1/%2").arg(index).arg(count); }
    bool whole() const { return count == 1; }

    // The numbers this shard plays: a block of consecutive ones, the blocks
    // of shards 1 … N in order covering 0 … total - 1.
    std::int64_t first(std::int64_t total) const;
    std::int64_t end(std::int64_t total) const;

    // The generator seed of item `number` of a run seeded with `seed`.
    static std::uint64_t seedOf(std::uint64_t seed, std::int64_t number);

    bool operator==(const Shard&) const = default;
};

} // namespace strategy
