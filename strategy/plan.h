#pragma once
// Everything that defines a strategy run: the system and its numbers, the
// table's limits and the rules of the session.
#include "session.h"

namespace strategy {

struct Plan {
    System::Kind kind = System::Kind::Flat;
    // The area played; for follow and oppose the side of the first bet (None:
    // wait for the first coup that is not a tie).
    System::Area area = System::Area::Player;
    qint64 unit = 0, minBet = 0, maxBet = 0;
    SessionRules rules;

    System system() const { return System(kind, area, unit, maxBet); }
    bool operator==(const Plan& o) const
    {
        return kind == o.kind && area == o.area && unit == o.unit && minBet == o.minBet && maxBet == o.maxBet
            && rules.bankroll == o.rules.bankroll && rules.coups == o.rules.coups && rules.target == o.rules.target
            && rules.stopLoss == o.rules.stopLoss;
    }
};

} // namespace strategy
