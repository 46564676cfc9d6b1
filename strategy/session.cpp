/*
 * Plays a session coup by coup, with the coming bet fixed before the result is known. play()
 * settles that bet, passes the outcome to the system's state and tests for an end; prepareNext()
 * then names the following bet or ends the session in ruin.
 */
#include "session.h"

namespace strategy {

// Keeps a reference to `system`, which must outlive the session.
Session::Session(const System& system, const SessionRules& rules)
    : m_system(system)
    , m_rules(rules)
    , m_state(system.start())
    , m_bankroll(rules.bankroll)
{
    // Set before prepareNext(), which does nothing once the session is over: a session of no coups
    // ends as Coups, not as ruin.
    m_end = rules.coups <= 0 ? End::Coups : End::Playing;
    prepareNext();
}

// A lost bet of 10 gives -10, a returned stake 0.
qint64 Session::netOf(const System::Bet& bet, betting::Result result)
{
    if (bet.area == System::Area::None)
        return 0;
    betting::Stakes stakes;
    int* stake = bet.area == System::Area::Player ? &stakes.player
        : bet.area == System::Area::Banker        ? &stakes.banker
                                                  : &stakes.tie;
    *stake = int(bet.amount);
    const betting::Returns back = betting::returns(betting::CoupEvents { .result = result }, stakes);
    return back.player + back.banker + back.tie - bet.amount;
}

// The order decides when several ends apply: reaching the target on the last coup is Target.
Session::End Session::endAfterCoup(const SessionRules& rules, qint64 net, int coupsPlayed)
{
    if (rules.target && net >= *rules.target)
        return End::Target;
    if (rules.stopLoss && -net >= *rules.stopLoss)
        return End::StopLoss;
    if (coupsPlayed >= rules.coups)
        return End::Coups;
    return End::Playing;
}

void Session::play(betting::Result result)
{
    if (over())
        return;
    const qint64 won = netOf(m_next, result);
    if (m_next.area != System::Area::None)
        m_wagered[std::size_t(m_next.area) - 1] += m_next.amount;
    m_bankroll += won;
    // Needs the bet just settled, so it runs before prepareNext() replaces m_next.
    m_system.after(m_state, m_next, result, won);
    ++m_coups;
    m_end = endAfterCoup(m_rules, net(), m_coups);
    prepareNext();
}

void Session::prepareNext()
{
    if (over())
        return;
    // A bet of exactly the remaining bankroll is still placed: with 30 left, 30 is played and 40
    // is ruin.
    m_next = m_system.next(m_state);
    if (m_next.area != System::Area::None && m_next.amount > m_bankroll)
        m_end = End::Ruin;
}

const char* Session::endName(End end)
{
    switch (end) {
    case End::Coups:
        return "coups";
    case End::Ruin:
        return "ruin";
    case End::Target:
        return "target";
    case End::StopLoss:
        return "stop-loss";
    case End::Playing:
        break;
    }
    return "playing";
}

} // namespace strategy
