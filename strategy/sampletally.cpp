#include "sampletally.h"

#include <cmath>

namespace strategy {

void SampleTally::add(const Session& s, int shoesDealt)
{
    ++sessions;
    coups += s.coupsPlayed();
    shoes += shoesDealt;
    ruined += s.end() == Session::End::Ruin;
    targets += s.end() == Session::End::Target;
    stops += s.end() == Session::End::StopLoss;
    for (std::size_t a = 0; a < 3; ++a)
        wagered[a] += s.wageredByArea()[a];
    const Wide w = s.wagered();
    wageredSquares += w * w;
    netTimesWagered += w * s.net();
    ++nets[s.net()];
}

void SampleTally::merge(const SampleTally& o)
{
    sessions += o.sessions;
    coups += o.coups;
    shoes += o.shoes;
    ruined += o.ruined;
    targets += o.targets;
    stops += o.stops;
    for (std::size_t a = 0; a < 3; ++a)
        wagered[a] += o.wagered[a];
    wageredSquares += o.wageredSquares;
    netTimesWagered += o.netTimesWagered;
    for (const auto& [net, n] : o.nets)
        nets[net] += n;
}

namespace {
    std::vector<std::pair<qint64, double>> weights(const std::map<qint64, std::int64_t>& nets)
    {
        std::vector<std::pair<qint64, double>> out;
        out.reserve(nets.size());
        for (const auto& [net, n] : nets)
            out.emplace_back(net, double(n));
        return out;
    }
} // namespace

Figures SampleTally::figures(const CoupOdds& odds) const
{
    Figures f;
    if (sessions == 0)
        return f;
    const double n = double(sessions);
    describe(weights(nets), f);
    f.pRuin = double(ruined) / n;
    f.pTarget = double(targets) / n;
    f.pStopLoss = double(stops) / n;
    f.expectedCoups = double(coups) / n;
    const Wide total = wagered[0] + wagered[1] + wagered[2];
    f.expectedWagered = double(total) / n;
    if (total > 0) {
        f.lossPerUnitWagered = -f.expectedNet / f.expectedWagered;
        for (System::Area a : { System::Area::Player, System::Area::Banker, System::Area::Tie })
            f.houseEdge += odds.houseEdge(a) * double(wagered[std::size_t(a) - 1]) / double(total);
    }
    return f;
}

Figures SampleTally::standardErrors(const CoupOdds& odds) const
{
    Figures se;
    if (sessions < 2)
        return se;
    const Figures f = figures(odds);
    const double n = double(sessions);
    double m4 = 0;
    for (const auto& [net, k] : nets)
        m4 += double(k) * std::pow(double(net) - f.expectedNet, 4);
    m4 /= n;
    const double var = f.sdNet * f.sdNet;
    se.expectedNet = f.sdNet / std::sqrt(n);
    se.sdNet = var > 0 ? std::sqrt(std::max(0.0, m4 - var * var) / (4 * var * n)) : 0;
    auto share = [n](double p) { return std::sqrt(p * (1 - p) / n); };
    se.pRuin = share(f.pRuin);
    se.pTarget = share(f.pTarget);
    se.pStopLoss = share(f.pStopLoss);
    const double varW = std::max(0.0, double(wageredSquares) / n - f.expectedWagered * f.expectedWagered);
    se.expectedWagered = std::sqrt(varW / n);
    if (f.expectedWagered > 0) {
        // The ratio of two means, by the delta method.
        const double r = f.lossPerUnitWagered;
        const double cov = double(netTimesWagered) / n - f.expectedNet * f.expectedWagered;
        const double v = var + r * r * varW + 2 * r * cov;
        se.lossPerUnitWagered = std::sqrt(std::max(0.0, v) / n) / f.expectedWagered;
    }
    return se;
}

// By hand: std::to_chars and QString::number stop at 64 bits.
QString SampleTally::decimal(Wide v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    unsigned __int128 u = negative ? 0 - (unsigned __int128)(v) : (unsigned __int128)(v);
    QString digits;
    for (; u; u /= 10)
        digits.prepend(QLatin1Char(char('0' + int(u % 10))));
    return negative ? QLatin1Char('-') + digits : digits;
}

std::optional<SampleTally::Wide> SampleTally::wideNamed(const QString& text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 36)
        return std::nullopt;
    Wide v = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return negative ? -v : v;
}

} // namespace strategy
