#pragma once
// Sessions played over real shoes: each shoe built, shuffled, burned and
// trimmed as the table does it and dealt coup by coup until fewer than seven
// cards are left, so card removal and the end of the shoe are all there.
// Every session starts on a fresh shoe of its own and goes on to the next
// fresh shoe whenever one ends; session i draws all its shoes from one
// generator seeded by the run's seed and i alone.
#include "sampletally.h"
#include "shard.h"

#include <atomic>

namespace strategy {

class ShoeSampler {
public:
    // Plays the sessions `shard` takes of `sessions`, on `threads` threads
    // (0: one per hardware thread); the tally is the same on any number.
    // `progress`, when given, counts the sessions done.
    static SampleTally run(const System& system, const SessionRules& rules, std::uint64_t seed, std::int64_t sessions,
        const Shard& shard = {}, int threads = 0, std::atomic<std::int64_t>* progress = nullptr);

    static void playSession(
        const System& system, const SessionRules& rules, std::uint64_t seed, std::int64_t number, SampleTally& tally);
};

} // namespace strategy
