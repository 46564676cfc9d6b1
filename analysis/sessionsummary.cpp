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
    bankroll.push_back(r.bankroll);
    if (shoes.empty() || shoes.back().number != r.shoe)
        shoes.push_back({ .number = r.shoe, .net = 0, .bankrollAfter = 0, .stats = {} });
    Shoe& shoe = shoes.back();
    shoe.net += r.net;
    shoe.bankrollAfter = r.bankroll;
    shoe.stats.add(r);
}

} // namespace analysis
