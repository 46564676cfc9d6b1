/*
 * Folds history records into the chart's figures one coup at a time. of() only replays add(), so a
 * summary built from the file and then extended coup by coup comes out the same, provided the
 * records arrive oldest first.
 */
#include "sessionsummary.h"

namespace analysis {

SessionSummary SessionSummary::of(std::span<const HistoryRecord> records)
{
    SessionSummary s;
    s.bankroll.reserve(records.size());
    for (const HistoryRecord& r : records)
        s.add(r);
    return s;
}

void SessionSummary::add(const HistoryRecord& r)
{
    // What the bankroll was before this coup's stakes left it.
    const qint64 before = qint64(r.bankroll) - r.net;
    // After a bankroll of 500, a record with bankroll 1400 and net -100 started from 1500: a jump
    // of +1000.
    if (!bankroll.empty() && before != bankroll.back())
        jumps.push_back({ .coup = std::uint32_t(bankroll.size()), .amount = before - bankroll.back() });
    if (!hasStake()) {
        if (r.stakes.total() > 0) {
            firstStake = bankroll.size();
            startBankroll = before;
        } else {
            // One more than the present size, because the push_back below makes them equal and
            // hasStake() stays false.
            firstStake = bankroll.size() + 1;
        }
    }
    bankroll.push_back(r.bankroll);
    net += r.net;
    if (shoes.empty() || shoes.back().number != r.shoe)
        shoes.push_back({ .number = r.shoe, .net = 0, .bankrollAfter = 0, .stats = {} });
    Shoe& shoe = shoes.back();
    shoe.net += r.net;
    shoe.bankrollAfter = r.bankroll;
    shoe.stats.add(r);
}

std::vector<std::size_t> SessionSummary::shoeStarts() const
{
    std::vector<std::size_t> starts;
    starts.reserve(shoes.size());
    std::size_t at = 0;
    for (const Shoe& shoe : shoes) {
        starts.push_back(at);
        at += std::size_t(shoe.stats.coups);
    }
    return starts;
}

} // namespace analysis
