#pragma once
// A betting system as data: from its own state (which holds whatever it
// remembers of the results so far) it names the next bet, and from the coup's
// result it moves to its next state. The exact engine, the sampler over real
// shoes and the history replay all play a system through these two calls, so
// the three share one definition of every system.
#include "betting/settlement.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

namespace strategy {

class System {
public:
    enum class Kind {
        Flat,
        Martingale,
        Paroli,
        Fibonacci,
        Dalembert,
        Labouchere,
        OneThreeTwoSix,
        Oscar,
        Follow,
        Oppose
    };
    enum class Area { None, Player, Banker, Tie };

    // Everything a system remembers. Each kind uses only some fields.
    struct State {
        int step = 0; // ladder rung, wins in a row, sequence index or bet in units
        qint64 cycle = 0; // Oscar's grind: profit of the cycle so far
        Area side = Area::None; // follow / oppose: side of the last coup that was not a tie
        std::vector<int> list; // Labouchère: the numbers still to win, in units
        bool operator==(const State&) const = default;
        // The same bytes for equal states and only for them.
        std::string key() const;
    };

    struct Bet {
        Area area = Area::None; // None: the system sits this coup out
        qint64 amount = 0;
        bool operator==(const Bet&) const = default;
    };

    enum class Outcome { Won, Lost, Pushed };

    // `area`: the area a system plays, or for follow and oppose the side of
    // their first bet (None: they wait for the first coup that is not a tie).
    // `unit` and `maxBet` are amounts; the caller checks them (see problem()).
    System(Kind kind, Area area, qint64 unit, qint64 maxBet);

    // Why this system cannot be played at these numbers, or empty.
    QString problem() const;

    State start() const;
    Bet next(const State& state) const;
    // After a coup with `result` on which `bet` (next(state)) was placed and
    // won `net` (the table's return less the stake).
    void after(State& state, const Bet& bet, betting::Result result, qint64 net) const;

    static Outcome outcomeOf(Area area, betting::Result result);

    Kind kind() const { return m_kind; }
    Area area() const { return m_area; }
    qint64 unit() const { return m_unit; }
    qint64 maxBet() const { return m_maxBet; }
    // True when the system may stake on Banker, whose six pays half.
    bool mayBetBanker() const;
    // The areas it may stake on.
    std::vector<Area> areas() const;
    // The largest bet it can name, in units (none passes the table maximum).
    qint64 largestUnits() const;

    static const char* name(Kind kind);
    static std::optional<Kind> kindNamed(const QString& name);
    static const std::vector<Kind>& kinds();
    static const char* areaName(Area area);
    static std::optional<Area> areaNamed(const QString& name);

private:
    // Bet of a state in units, before the table maximum is considered.
    qint64 units(const State& state) const;
    // Any progression whose next bet would pass the table maximum starts over.
    void restartAboveMaximum(State& state) const;

    Kind m_kind;
    Area m_area;
    qint64 m_unit;
    qint64 m_maxBet;
    qint64 m_maxUnits;
};

} // namespace strategy
