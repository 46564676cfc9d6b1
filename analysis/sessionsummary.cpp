#include "sessionsummary.h"

namespace analysis {

SessionSummary SessionSummary::of(std::span<const HistoryRecord> records)
{
    SessionSummary s;
    s.bankroll.reserve(records.size());
    for (const HistoryRecord& r : records) {
        s.bankroll.push_back(r.bankroll);
        if (s.shoes.empty() || s.shoes.back().number != r.shoe)
            s.shoes.push_back({ .number = r.shoe, .net = 0, .bankrollAfter = 0, .stats = {} });
        Shoe& shoe = s.shoes.back();
        shoe.net += r.net;
        shoe.bankrollAfter = r.bankroll;
        shoe.stats.add(r);
    }
    return s;
}

} // namespace analysis
