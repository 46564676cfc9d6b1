#include "figures.h"

#include "analysis/odds.h"

#include <cmath>

namespace strategy {

CoupOdds CoupOdds::fullShoe()
{
    const analysis::Odds o = *analysis::exactOdds(analysis::Composition::fullShoe());
    using B = analysis::Odds;
    // The odds are sums of millions of products and miss 1 by some 1e-11;
    // a session of thousands of coups would lose that much of its chance.
    const double total = o.probability[B::Player] + o.probability[B::Banker] + o.probability[B::Tie];
    return { .player = o.probability[B::Player] / total,
        .banker = (o.probability[B::Banker] - o.probability[B::Super6]) / total,
        .super6 = o.probability[B::Super6] / total,
        .tie = o.probability[B::Tie] / total };
}

double CoupOdds::houseEdge(System::Area area) const
{
    switch (area) {
    case System::Area::Player:
        return banker + super6 - player;
    case System::Area::Banker:
        return player - banker - 0.5 * super6;
    case System::Area::Tie:
        return 1 - 9 * tie;
    case System::Area::None:
        break;
    }
    return 0;
}

void describe(const std::vector<std::pair<qint64, double>>& distribution, Figures& f)
{
    double total = 0, sum = 0;
    for (const auto& [net, w] : distribution) {
        total += w;
        sum += w * double(net);
    }
    if (total <= 0)
        return;
    f.expectedNet = sum / total;
    double squares = 0;
    for (const auto& [net, w] : distribution)
        squares += w * (double(net) - f.expectedNet) * (double(net) - f.expectedNet);
    f.sdNet = std::sqrt(squares / total);
    // A share that reaches the percentage only by rounding counts as reaching it.
    std::size_t k = 0;
    double below = 0;
    for (const auto& [net, w] : distribution) {
        below += w;
        while (k < f.percentiles.size() && below >= total * (Figures::kPercentiles[k] / 100.0) * (1 - 1e-12))
            f.percentiles[k++] = net;
    }
    for (; k < f.percentiles.size(); ++k)
        f.percentiles[k] = distribution.back().first;
}

} // namespace strategy
