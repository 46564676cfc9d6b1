/*
 * Reads a shard's name, cuts the numbered items of a run into consecutive blocks, and derives a
 * seed for each item.
 */
#include "shard.h"

#include <QRegularExpression>

namespace strategy {

namespace {
    // SplitMix64's finaliser: neighbouring inputs give unrelated outputs.
    std::uint64_t mix(std::uint64_t z)
    {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
} // namespace

std::optional<Shard> Shard::parse(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([1-9][0-9]{0,6})/([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Seven digits at most, so toInt() cannot overflow.
    const int k = m.captured(1).toInt(), n = m.captured(2).toInt();
    if (k > n || n > kMaxCount)
        return std::nullopt;
    return Shard { k, n };
}

// The same rounding as end() of the shard before, so blocks leave no gap or overlap: 10 items in 3
// shards are 0-2, 3-5 and 6-9.
std::int64_t Shard::first(std::int64_t total) const { return std::int64_t(__int128(total) * (index - 1) / count); }

std::int64_t Shard::end(std::int64_t total) const { return std::int64_t(__int128(total) * index / count); }

// Without the inner mix, seed 5 with item 1 would equal seed 6 with item 0.
std::uint64_t Shard::seedOf(std::uint64_t seed, std::int64_t number) { return mix(mix(seed) + std::uint64_t(number)); }

} // namespace strategy
