/*
 * Turns finished sessions into integer counts and sums, adds such tallies together, tests whether
 * a tally could have come from a given plan, and works out averages with their standard errors.
 * Everything stored stays a whole number; doubles appear only when figures() and standardErrors()
 * divide, so the order in which sessions are added or tallies merged does not change the result.
 * The plausibility tests come in two parts: inconsistency() weighs the totals against each other
 * and the plan's rules, while netsInconsistency() goes through the map of final nets.
 */
#include "sampletally.h"

#include "exactevaluation.h"

#include <cmath>

namespace strategy {

// Expects a session that is over. An end by playing all the coups has no counter of its own: it is
// what remains of `sessions` after ruin, target and stop-loss, and inconsistency() counts it that
// way.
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
    // Widened before multiplying, so that both products below are formed in 128 bits and not in
    // 64.
    const Wide w = s.wagered();
    wageredSquares += w * w;
    netTimesWagered += w * s.net();
    ++nets[s.net()];
}

// Returns the first contradiction found. The order matters: later tests subtract the three end
// counts from the sessions, which cannot go below zero once the earlier tests have passed.
std::optional<QString> SampleTally::inconsistency(const Plan& plan) const
{
    for (const auto& [name, n] : { std::pair { "ruined", ruined }, std::pair { "targets", targets },
             std::pair { "stops", stops }, std::pair { "coups", coups }, std::pair { "shoes", shoes } })
        if (n < 0)
            return QStringLiteral("%1 is negative").arg(QLatin1String(name));
    // A session ends one way: its coups played, ruin, its target or its stop-loss.
    for (const auto& [name, n] :
        { std::pair { "ruined", ruined }, std::pair { "targets", targets }, std::pair { "stops", stops } })
        if (n > sessions)
            return QStringLiteral("%1 %2 of %3 sessions").arg(n).arg(QLatin1String(name)).arg(sessions);
    // Each count can fit by itself and the sum still be too high: 6 ruined and 5 at their target
    // out of 10 sessions.
    if (Wide(ruined) + targets + stops > sessions)
        return QStringLiteral("%1 sessions ruined, %2 at their target and %3 stopped, of %4")
            .arg(ruined)
            .arg(targets)
            .arg(stops)
            .arg(sessions);
    if (targets > 0 && !plan.rules.target)
        return QStringLiteral("%1 sessions at a target the run does not have").arg(targets);
    if (stops > 0 && !plan.rules.stopLoss)
        return QStringLiteral("%1 sessions stopped at a stop-loss the run does not have").arg(stops);
    // With the next test this brackets the coups: 10 sessions of at most 100 coups, 4 of them
    // ended early, must show between 600 and 1000.
    if (Wide(coups) > Wide(sessions) * plan.rules.coups)
        return QStringLiteral("%1 coups in %2 sessions of at most %3").arg(coups).arg(sessions).arg(plan.rules.coups);
    // A session that ends neither ruined, at its target nor at its stop-loss
    // plays all its coups.
    if (Wide(coups) < Wide(sessions - ruined - targets - stops) * std::max(plan.rules.coups, 0))
        return QStringLiteral("%1 coups in %2 sessions, %3 of them played to the end of %4 coups")
            .arg(coups)
            .arg(sessions)
            .arg(sessions - ruined - targets - stops)
            .arg(plan.rules.coups);
    // Each session starts on a shoe of its own, and takes a new one only
    // when one ends, after a coup.
    if (shoes < sessions || Wide(shoes) > Wide(sessions) + coups)
        return QStringLiteral("%1 shoes for %2 sessions of %3 coups in all").arg(shoes).arg(sessions).arg(coups);
    // A coup carries at most one bet, no larger than the table maximum, so 50 coups at a maximum
    // of 200 can stake at most 10000.
    const Wide staked = wagered[0] + wagered[1] + wagered[2];
    if (wagered[0] < 0 || wagered[1] < 0 || wagered[2] < 0 || staked > Wide(coups) * plan.maxBet)
        return QStringLiteral("%1 staked over %2 coups at a maximum of %3")
            .arg(decimal(staked))
            .arg(coups)
            .arg(plan.maxBet);
    // The sum of each session's stakes squared lies between what equal
    // sessions and sessions each at the most they could stake give.
    const long double sum = static_cast<long double>(staked), squares = static_cast<long double>(wageredSquares);
    // The most one session can stake. Two sessions that staked 30 in all, each at most 20, have
    // squares between 30 * 30 / 2 = 450 and 30 * 20 = 600; stakes of 10 and 20 give 500. The small
    // factors leave room for long double rounding, so that a tally right on a bound is not
    // refused.
    const long double most = static_cast<long double>(plan.rules.coups) * plan.maxBet;
    if (wageredSquares < 0 || squares > sum * most * (1 + 1e-12L)
        || (sessions > 0 && squares < sum * sum / sessions * (1 - 1e-12L)))
        return QStringLiteral("its wagered_squares cannot come from these stakes");
    // No session loses more than its bankroll.
    if (!nets.empty() && nets.begin()->first < -plan.rules.bankroll)
        return QStringLiteral("a session lost %1, more than its bankroll of %2")
            .arg(-nets.begin()->first)
            .arg(plan.rules.bankroll);
    return std::nullopt;
}

// Tries each area the system may play against the four results and keeps the best net of a single
// bet. This is an upper bound, since a progression need not stake its largest amount on every
// coup. A negative number of coups counts as none.
SampleTally::Wide SampleTally::largestNet(const Plan& plan)
{
    const System system = plan.system();
    const qint64 largest = system.largestUnits() * system.unit();
    qint64 bestCoup = 0;
    for (const System::Area area : system.areas())
        for (const betting::Result result :
            { betting::Result::Player, betting::Result::Banker, betting::Result::Super6, betting::Result::Tie })
            bestCoup = std::max(bestCoup, Session::netOf({ .area = area, .amount = largest }, result));
    return Wide(bestCoup) * std::max(plan.rules.coups, 0);
}

// Sets bounds and does not demand equal counts: a session that played all its coups may also
// finish with less than the largest stake left, so more nets can lie near ruin than sessions were
// ruined.
std::optional<QString> SampleTally::netsInconsistency(const Plan& plan) const
{
    const System system = plan.system();
    const qint64 largest = system.largestUnits() * system.unit();
    const Wide most = largestNet(plan);
    // Every stake is whole units, and a Banker win on six pays half of one:
    // every net is a whole number of this step.
    const qint64 step = std::max<qint64>(ExactEvaluation::lattice(system), 1);
    std::int64_t nearRuin = 0, atTarget = 0, atStop = 0;
    for (const auto& [net, n] : nets) {
        // The lower limit follows from Session, which ends in ruin before placing a bet larger
        // than the bankroll, so a loss stops at the whole bankroll.
        if (net < -plan.rules.bankroll || Wide(net) > most)
            return QStringLiteral("a net of %1, which no session of %2 coups from a bankroll of %3 ends on")
                .arg(net)
                .arg(plan.rules.coups)
                .arg(plan.rules.bankroll);
        // The step is at least 1, so the remainder is defined. For a loss it is negative or zero
        // (-7 % 5 is -2), so comparing with 0 works on both sides.
        if (net % step != 0)
            return QStringLiteral("a net of %1, not a whole number of %2").arg(net).arg(step);
        // Ruin: the next bet, at most the largest stake, is more than is left.
        nearRuin += plan.rules.bankroll + net < largest ? n : 0;
        // The same comparisons as in Session::endAfterCoup(): landing exactly on the target or the
        // stop-loss counts as reaching it.
        atTarget += plan.rules.target && net >= *plan.rules.target ? n : 0;
        atStop += plan.rules.stopLoss && -net >= *plan.rules.stopLoss ? n : 0;
    }
    if (ruined > nearRuin)
        return QStringLiteral("%1 sessions ruined, but only %2 end with less than a bet left")
            .arg(ruined)
            .arg(nearRuin);
    if (targets > atTarget)
        return QStringLiteral("%1 sessions at their target, but only %2 nets reach it").arg(targets).arg(atTarget);
    if (stops > atStop)
        return QStringLiteral("%1 sessions stopped, but only %2 nets reach the stop-loss").arg(stops).arg(atStop);
    return std::nullopt;
}

// Plain addition field by field, so an empty tally changes nothing. Equal nets add their counts: 2
// sessions at +5 here and 3 there become 5.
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
    // Pairs each net with its count in ascending order of net, as the map holds them. The weights
    // are raw counts and do not add up to 1.
    std::vector<std::pair<qint64, double>> weights(const std::map<qint64, std::int64_t>& nets)
    {
        std::vector<std::pair<qint64, double>> out;
        out.reserve(nets.size());
        for (const auto& [net, n] : nets)
            out.emplace_back(net, double(n));
        return out;
    }
} // namespace

// An empty tally gives default figures, which avoids dividing by zero sessions. describe() has to
// come before the loss per unit, which reads the expected net.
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
    // Without any stake both ratios would divide by zero, so they keep their defaults. The sign is
    // turned for the loss: an expected net of -2 on 100 staked is 0.02. The house edge averages
    // the areas' edges by stake: 300 on Player and 100 on Banker weigh 0.75 and 0.25.
    if (total > 0) {
        f.lossPerUnitWagered = -f.expectedNet / f.expectedWagered;
        for (System::Area a : { System::Area::Player, System::Area::Banker, System::Area::Tie })
            f.houseEdge += odds.houseEdge(a) * double(wagered[std::size_t(a) - 1]) / double(total);
    }
    return f;
}

// One session says nothing about spread, so below two the errors stay at their defaults.
Figures SampleTally::standardErrors(const CoupOdds& odds) const
{
    Figures se;
    if (sessions < 2)
        return se;
    const Figures f = figures(odds);
    const double n = double(sessions);
    // The fourth central moment of the nets, needed for the error of the standard deviation.
    double m4 = 0;
    for (const auto& [net, k] : nets)
        m4 += double(k) * std::pow(double(net) - f.expectedNet, 4);
    m4 /= n;
    const double var = f.sdNet * f.sdNet;
    se.expectedNet = f.sdNet / std::sqrt(n);
    // The variance of a sample variance is about (m4 - var²) / n, and taking the root divides that
    // by 4 * var. For normal nets, where m4 = 3 * var², this comes to sd / sqrt(2n). Rounding
    // could push the difference just below zero, hence the clamp before the root.
    se.sdNet = var > 0 ? std::sqrt(std::max(0.0, m4 - var * var) / (4 * var * n)) : 0;
    // The binomial error of a share: p = 0.1 over 900 sessions gives sqrt(0.09 / 900) = 0.01.
    auto share = [n](double p) { return std::sqrt(p * (1 - p) / n); };
    se.pRuin = share(f.pRuin);
    se.pTarget = share(f.pTarget);
    se.pStopLoss = share(f.pStopLoss);
    // Mean of the squares less the square of the mean, clamped because rounding can leave a tiny
    // negative value when all sessions staked the same.
    const double varW = std::max(0.0, double(wageredSquares) / n - f.expectedWagered * f.expectedWagered);
    se.expectedWagered = std::sqrt(varW / n);
    if (f.expectedWagered > 0) {
        // The ratio of two means, by the delta method.
        const double r = f.lossPerUnitWagered;
        const double cov = double(netTimesWagered) / n - f.expectedNet * f.expectedWagered;
        // The covariance enters with a plus because r is the loss, minus net over stake: the
        // spread measured is that of net + r * staked. When every session stakes the same, only
        // the net's own variance is left.
        const double v = var + r * r * varW + 2 * r * cov;
        se.lossPerUnitWagered = std::sqrt(std::max(0.0, v) / n) / f.expectedWagered;
    }
    return se;
}

// By hand: std::to_chars and QString::number stop at 64 bits.
QString SampleTally::decimal(Wide v)
{
    // The loop below yields no digits for zero.
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    // Negated in unsigned arithmetic, which wraps, so even the most negative value has a magnitude
    // that fits.
    unsigned __int128 u = negative ? 0 - (unsigned __int128)(v) : (unsigned __int128)(v);
    QString digits;
    // Digits come out lowest first and are put in front: 305 grows as 5, 05, 305.
    for (; u; u /= 10)
        digits.prepend(QLatin1Char(char('0' + int(u % 10))));
    return negative ? QLatin1Char('-') + digits : digits;
}

// Reads what decimal() writes: an optional minus and plain digits. A lone minus, a plus sign or a
// space gives nothing.
std::optional<SampleTally::Wide> SampleTally::wideNamed(const QString& text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    // 36 digits stay below 10^36, far under the limit of about 1.7 * 10^38, so the sum below
    // cannot overflow.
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
