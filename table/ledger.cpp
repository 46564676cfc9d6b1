#include "ledger.h"

#include "betting/amount.h"

namespace table {

bool Ledger::isChip(int value)
{
    return value == 1000 || value == 10000 || value == 100000 || value == 1000000 || value == 10000000;
}

int* Ledger::field(Area area)
{
    betting::Stakes& s = m_stakes;
    int* const stakes[kAreaCount]
        = { &s.player, &s.banker, &s.tie, &s.super6, &s.playerPair, &s.bankerPair, &s.picture };
    return stakes[int(area)];
}

Refusal Ledger::noBankroll(std::optional<Area> area) const
{
    Refusal r = Refusal::of(Refusal::Reason::NoBankroll, area);
    r.rechargeHelps = m_bankroll < m_limits.minimum && m_limits.rechargeLevel > 0;
    return r;
}

bool Ledger::chipFitsSomeArea(int value) const
{
    // A chip under the minimum still goes down on top of a larger one, so
    // only the limits can shut a chip out for good.
    for (int i = 0; i < kAreaCount; ++i)
        if (value <= m_limits.of(Area(i)) && m_limits.of(Area(i)) >= m_limits.minimum)
            return true;
    return false;
}

std::optional<Refusal> Ledger::refusalToPlace(Area area, int amount) const
{
    const int stake = this->stake(area);
    const int limit = m_limits.of(area);
    if (betting::chipAccepted(true, amount, m_bankroll, stake, limit, m_limits.minimum))
        return std::nullopt;
    // The first of the placement tests that failed; a chip larger than the
    // area's limit never goes there, whatever the bankroll, so the limit is
    // the reason rather than a bankroll that 재충전 could raise.
    if (amount > limit)
        return Refusal::of(Refusal::Reason::OverLimit, area, limit);
    if (amount > m_bankroll)
        return noBankroll(area);
    if (qint64(stake) + amount > limit)
        return Refusal::of(Refusal::Reason::OverLimit, area, limit);
    if (amount == 0)
        return Refusal::of(Refusal::Reason::NoChip, area);
    return Refusal::of(Refusal::Reason::UnderMinimum, area, m_limits.minimum);
}

void Ledger::place(Area area, int amount)
{
    m_bankroll = betting::saturate(qint64(m_bankroll) - amount);
    *field(area) += amount;
    if (amount > 0)
        m_chips.emplace_back(area, amount);
}

std::optional<Ledger::Chip> Ledger::lastChip(std::optional<Area> area) const
{
    for (auto it = m_chips.rbegin(); it != m_chips.rend(); ++it)
        if (!area || it->first == *area)
            return *it;
    return std::nullopt;
}

void Ledger::takeBack(std::optional<Area> area)
{
    for (auto it = m_chips.end(); it != m_chips.begin();) {
        --it;
        if (area && it->first != *area)
            continue;
        *field(it->first) -= it->second;
        m_bankroll = betting::saturate(qint64(m_bankroll) + it->second);
        m_chips.erase(it);
        return;
    }
}

std::optional<Refusal> Ledger::refusalToRepeat() const
{
    const std::array<int, kAreaCount> again = m_lastStakes.byArea();
    const qint64 total = m_lastStakes.total();
    if (total <= 0)
        return Refusal::of(Refusal::Reason::NoPreviousBets);
    if (total > m_bankroll)
        return noBankroll(std::nullopt);
    // All or none: each stake must go where it went, on what is staked now.
    for (int i = 0; i < kAreaCount; ++i)
        if (again[std::size_t(i)] > 0)
            if (auto refused = refusalToPlace(Area(i), again[std::size_t(i)]);
                refused && refused->reason != Refusal::Reason::NoBankroll)
                return refused;
    return std::nullopt;
}

void Ledger::repeat()
{
    const std::array<int, kAreaCount> again = m_lastStakes.byArea();
    for (int i = 0; i < kAreaCount; ++i)
        if (again[std::size_t(i)] > 0)
            place(Area(i), again[std::size_t(i)]);
}

void Ledger::refund()
{
    m_bankroll = betting::saturate(qint64(m_bankroll) + m_stakes.total());
    clearStakes();
}

void Ledger::credit(qint64 amount) { m_bankroll = betting::saturate(qint64(m_bankroll) + amount); }

void Ledger::settled(bool keepForRepeat)
{
    if (keepForRepeat && m_stakes.total() > 0)
        m_lastStakes = m_stakes;
    clearStakes();
}

void Ledger::setStakes(const betting::Stakes& stakes)
{
    m_stakes = stakes;
    m_chips.clear();
}

void Ledger::clearStakes()
{
    m_stakes = {};
    m_chips.clear();
}

} // namespace table
