/*
 * Deals sessions from shuffled shoes and spreads them over threads. Threads claim blocks of
 * session numbers from a shared counter, each filling a tally of its own, and run() merges these
 * at the end. A session's cards depend on the seed and its number alone and merging is exact
 * addition, so it does not matter which thread plays what.
 */
#include "shoesampler.h"

#include "cards/coup.h"
#include "cards/shoe.h"

#include <algorithm>
#include <thread>

namespace strategy {

void ShoeSampler::playSession(
    const System& system, const SessionRules& rules, std::uint64_t seed, std::int64_t number, SampleTally& tally)
{
    cards::Rng rng(Shard::seedOf(seed, number));
    Session session(system, rules);
    std::vector<int> shoe;
    std::size_t next = 0;
    int shoes = 0;
    while (!session.over()) {
        // The empty vector meets this test too, so the first pass builds the first shoe.
        if (shoe.size() - next < std::size_t(cards::kMinCardsToDeal)) {
            shoe = cards::buildShoe(rng);
            cards::burnAndTrim(shoe, rng);
            next = 0;
            ++shoes;
        }
        const cards::Coup coup = cards::dealCoup(shoe.data() + next, shoe.size() - next);
        next += std::size_t(coup.cardsUsed);
        session.play(betting::resultOf(coup.ptotal, coup.btotal));
    }
    tally.add(session, shoes);
}

SampleTally ShoeSampler::run(const System& system, const SessionRules& rules, std::uint64_t seed, std::int64_t sessions,
    const Shard& shard, int threads, std::atomic<std::int64_t>* progress)
{
    const std::int64_t first = shard.first(sessions), end = shard.end(sessions);
    // Small blocks: few trips to the shared counter, and an even split when
    // one thread is slowed by other work.
    constexpr std::int64_t kBlock = 8;
    // hardware_concurrency() may return 0 when it cannot tell.
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // No more threads than blocks, but at least one: 20 sessions make 3 blocks, so 16 threads
    // become 3.
    threads = int(std::clamp<std::int64_t>((end - first + kBlock - 1) / kBlock, 1, threads));
    std::atomic<std::int64_t> nextBlock { 0 };
    std::vector<SampleTally> partial(static_cast<std::size_t>(threads));
    auto work = [&](SampleTally& tally) {
        // The atomic increment hands out each block once; a thread stops at the first block that
        // starts at or past the end.
        for (std::int64_t b = nextBlock++; first + b * kBlock < end; b = nextBlock++) {
            const std::int64_t from = first + b * kBlock, to = std::min(end, from + kBlock);
            for (std::int64_t i = from; i < to; ++i)
                playSession(system, rules, seed, i, tally);
            if (progress)
                *progress += to - from;
        }
    };
    {
        // The scope joins the threads: jthread waits in its destructor, so every partial tally is
        // complete before the merge. The calling thread does its share on partial[0].
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work, std::ref(partial[std::size_t(t)]));
        work(partial[0]);
    }
    SampleTally total;
    for (const SampleTally& t : partial)
        total.merge(t);
    return total;
}

} // namespace strategy
