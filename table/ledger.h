#pragma once
// The money on the table: the bankroll, the chip the player holds, the
// table's limits, the stakes of the coming coup and the chips placed on them,
// and every rule that says whether a chip may go down or come back. A plain
// value: it knows nothing of phases, files or widgets; the table asks it
// whether an action is allowed, then applies it.
#include "betting/bets.h"
#include "betting/settlement.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace table {

// The seven bet areas, in the order of betting::Stakes.
enum class Area { Player, Banker, Tie, Super6, PlayerPair, BankerPair, Picture };
inline constexpr int kAreaCount = 7;

// The table amounts of the configuration.
struct Limits {
    int minimum = 1000; // the least an area's stake may be
    int main = 1000000; // the most on Player or on Banker
    int side = 1000000; // the most on each of the other five areas
    int rechargeLevel = 0; // what 재충전 fills the bankroll to (0: none set)
    // The most an area's stake may be.
    int of(Area area) const { return area == Area::Player || area == Area::Banker ? main : side; }
    // The most any area's stake may be.
    int highest() const { return main > side ? main : side; }
    bool operator==(const Limits&) const = default;
};

// Why an action of the player did nothing, with what the player needs to
// know to read it: the area acted on and the amount that stood in the way.
struct Refusal {
    enum class Reason {
        BettingClosed,
        NoChip,
        NoBankroll,
        OverLimit,
        UnderMinimum,
        NothingToTakeBack,
        NoPreviousBets,
        RechargeNotNeeded,
        NothingStaked, // 배팅 마감 with no stake on the table
        BettingTimeOutOfRange, // amount: the shortest, limit: the longest
    };
    Reason reason = Reason::BettingClosed;
    std::optional<Area> area;
    // OverLimit: the area's limit; UnderMinimum: the minimum stake;
    // RechargeNotNeeded: the recharge level (0 when none is set).
    int amount = 0;
    // NoBankroll: the bankroll is below the minimum stake and 재충전 would
    // fill it.
    bool rechargeHelps = false;
    // BettingTimeOutOfRange: the longest betting time.
    int limit = 0;

    static Refusal of(Reason reason, std::optional<Area> area = std::nullopt, int amount = 0)
    {
        Refusal r;
        r.reason = reason;
        r.area = area;
        r.amount = amount;
        return r;
    }
    bool operator==(const Refusal&) const = default;
};

class Ledger {
public:
    using Chip = std::pair<Area, int>;

    int bankroll() const { return m_bankroll; }
    // The chip the player holds (0 before any was chosen).
    int chip() const { return m_chip; }
    const Limits& limits() const { return m_limits; }
    const betting::Stakes& stakes() const { return m_stakes; }
    int stake(Area area) const { return m_stakes.byArea()[std::size_t(area)]; }
    // The chips placed since betting opened, oldest first: what can be taken
    // back one at a time.
    const std::vector<Chip>& chips() const { return m_chips; }
    // The stakes of the last coup settled with any: what 재배팅 places again.
    const betting::Stakes& lastStakes() const { return m_lastStakes; }

    // The chips a player can hold.
    static bool isChip(int value);
    // Whether a chip of this value can go down on some area under the
    // limits, whatever the bankroll: false for one above every area's limit.
    bool chipFitsSomeArea(int value) const;

    // Whether `amount` may go on `area` now that betting is open: the first
    // placement test that fails, or nothing.
    std::optional<Refusal> refusalToPlace(Area area, int amount) const;
    // Takes the amount out of the bankroll onto the area (the caller has
    // asked refusalToPlace). A chip of 0 changes nothing.
    void place(Area area, int amount);
    // The last chip placed, of the area if one is named; nothing when there
    // is none. Chips come back in the reverse order they went down, so what
    // stays on an area never falls below the minimum: the first chip on an
    // area alone reached it.
    std::optional<Chip> lastChip(std::optional<Area> area) const;
    void takeBack(std::optional<Area> area);
    // Whether the last coup's stakes may all go down again.
    std::optional<Refusal> refusalToRepeat() const;
    void repeat();
    // Every stake goes back to the bankroll.
    void refund();
    // The bankroll plus the stakes on the table is below the recharge level,
    // and so is the bankroll itself.
    bool rechargeDue() const { return betting::rechargeDue(m_stakes, m_bankroll, m_limits.rechargeLevel); }
    // The bankroll is set to the recharge level.
    void fill() { m_bankroll = m_limits.rechargeLevel; }
    // Bets are closed: the stakes are final.
    void closeBets() { m_chips.clear(); }
    // One return of a coup paid into the bankroll (each saturates on its own).
    void credit(qint64 amount);
    // A coup paid: the stakes leave the table; those of a dealt coup are
    // kept for a repeat.
    void settled(bool keepForRepeat);

    void setBankroll(int amount) { m_bankroll = amount; }
    void setChip(int value) { m_chip = value; }
    void setLimits(const Limits& limits) { m_limits = limits; }
    Limits& limits() { return m_limits; }
    // The stakes as a saved table holds them (no chips to take back).
    void setStakes(const betting::Stakes& stakes);
    // The stakes' fields, for the file that keeps them.
    betting::Stakes& savedStakes() { return m_stakes; }
    void clearStakes();

    bool operator==(const Ledger&) const = default;

private:
    int* field(Area area);
    Refusal noBankroll(std::optional<Area> area) const;
    int m_bankroll = 0;
    int m_chip = 0;
    Limits m_limits;
    betting::Stakes m_stakes, m_lastStakes;
    std::vector<Chip> m_chips;
};

} // namespace table
