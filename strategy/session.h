#pragma once
// The rules of a session, the same for every engine: it ends after its number
// of coups, when the next bet cannot be placed in full (ruin), when the net
// reaches the target, or when the loss reaches the stop-loss. Checked in that
// order after each coup: target, stop-loss, coups played; ruin before each bet
// (the first one included).
#include "system.h"

#include <array>
#include <optional>

namespace strategy {

struct SessionRules {
    qint64 bankroll = 0;
    int coups = 0;
    std::optional<qint64> target {}; // net to reach, > 0
    std::optional<qint64> stopLoss {}; // loss to stop at, > 0
};

class Session {
public:
    enum class End { Playing, Coups, Ruin, Target, StopLoss };

    Session(const System& system, const SessionRules& rules);

    // Plays one coup of this result: the bet the system names is settled by
    // the table's own settlement. Nothing happens once the session is over.
    void play(betting::Result result);

    bool over() const { return m_end != End::Playing; }
    End end() const { return m_end; }
    qint64 bankroll() const { return m_bankroll; }
    qint64 net() const { return m_bankroll - m_rules.bankroll; }
    qint64 wagered() const { return m_wagered[0] + m_wagered[1] + m_wagered[2]; }
    // Staked on Player, Banker and Tie.
    const std::array<qint64, 3>& wageredByArea() const { return m_wagered; }
    int coupsPlayed() const { return m_coups; }
    const System::State& state() const { return m_state; }
    // The bet of the coming coup (area None: none).
    const System::Bet& nextBet() const { return m_next; }

    // What a bet wins at this table: the return less the stake.
    static qint64 netOf(const System::Bet& bet, betting::Result result);
    // The end a session with this net reaches after a coup, if any (not ruin).
    static End endAfterCoup(const SessionRules& rules, qint64 net, int coupsPlayed);
    static const char* endName(End end);

private:
    void prepareNext();

    const System& m_system;
    SessionRules m_rules;
    System::State m_state;
    System::Bet m_next;
    qint64 m_bankroll = 0;
    std::array<qint64, 3> m_wagered {};
    int m_coups = 0;
    End m_end = End::Playing;
};

} // namespace strategy
