/*
 * Names each bet of a betting system from a small State and moves that state on after each coup.
 * next() only reads the state and after() changes it, while the System itself stays constant, so
 * one object can serve many sessions at once. A progression goes back to start() when its next bet
 * would exceed the table maximum. The constructor takes any values; problem() tells whether they
 * can be played, and should be asked first, since after() divides by the unit.
 */
#include "system.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace strategy {

namespace {
    // Labouchère starts every cycle with this list: a cycle won nets 6 units.
    const std::vector<int> kFreshList { 1, 2, 3 };
    // Units staked at steps 0 to 3.
    constexpr std::array<int, 4> k1326 { 1, 3, 2, 6 };

    // Gives 1, 1, 2, 3, 5 for index 0 to 4. It stops growing once the value reaches 2^40, so a
    // large index cannot overflow.
    qint64 fibonacci(int index)
    {
        qint64 a = 1, b = 1;
        for (int i = 0; i < index && a < (qint64(1) << 40); ++i)
            b = std::exchange(a, b) + b;
        return a;
    }

    struct Named {
        System::Kind kind;
        const char* name;
    };
    // The one table behind name(), kindNamed() and kinds(); its order is the order kinds() lists.
    constexpr std::array<Named, 10> kNames { {
        { System::Kind::Flat, "flat" },
        { System::Kind::Martingale, "martingale" },
        { System::Kind::Paroli, "paroli" },
        { System::Kind::Fibonacci, "fibonacci" },
        { System::Kind::Dalembert, "dalembert" },
        { System::Kind::Labouchere, "labouchere" },
        { System::Kind::OneThreeTwoSix, "1326" },
        { System::Kind::Oscar, "oscar" },
        { System::Kind::Follow, "follow" },
        { System::Kind::Oppose, "oppose" },
    } };
} // namespace

// Copies step, cycle, side and list as raw bytes, so states equal in these give equal keys. The
// fixed-size fields come first, so lists of different length give keys of different length. The
// bytes follow the machine's own layout.
std::string System::State::key() const
{
    std::string k(sizeof step + sizeof cycle + 1 + list.size() * sizeof(int), '\0');
    char* at = k.data();
    std::memcpy(at, &step, sizeof step);
    std::memcpy(at += sizeof step, &cycle, sizeof cycle);
    *(at += sizeof cycle) = char(side);
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!list.empty())
        std::memcpy(at + 1, list.data(), list.size() * sizeof(int));
    return k;
}

// Whole units within the maximum, rounded down: a unit of 30 under a maximum of 100 allows 3. A
// unit of 0 would divide by zero, so it gets 0 and is left to problem().
System::System(Kind kind, Area area, qint64 unit, qint64 maxBet)
    : m_kind(kind)
    , m_area(area)
    , m_unit(unit)
    , m_maxBet(maxBet)
    , m_maxUnits(unit > 0 ? maxBet / unit : 0)
{
}

// An empty string means the system can be played.
QString System::problem() const
{
    const bool picksSide = m_kind == Kind::Follow || m_kind == Kind::Oppose;
    if (m_unit <= 0)
        return QStringLiteral("the unit must be at least 1");
    if (m_maxUnits < 1)
        return QStringLiteral("the unit is above the table maximum");
    if (picksSide && m_area == Area::Tie)
        return QStringLiteral("%1 plays Player or Banker, not Tie").arg(QLatin1String(name(m_kind)));
    // Follow and Oppose may go without an area: they then sit out until the first coup that is not
    // a tie.
    if (!picksSide && m_area == Area::None)
        return QStringLiteral("%1 needs the area it plays").arg(QLatin1String(name(m_kind)));
    // Otherwise the opening bet itself would be too large, and restarting could not bring it
    // within the maximum.
    if (m_kind == Kind::Labouchere && m_maxUnits < 4)
        return QStringLiteral("labouchere's first bet (1 + 3 = 4 units) is above the table maximum");
    return {};
}

System::State System::start() const
{
    State s;
    switch (m_kind) {
    case Kind::Dalembert:
    case Kind::Oscar:
        // For these two the step is the stake in units, so it starts at 1; Martingale, Paroli,
        // Fibonacci and 1326 use it as an exponent or index.
        s.step = 1;
        break;
    case Kind::Labouchere:
        s.list = kFreshList;
        break;
    case Kind::Follow:
        s.side = m_area;
        break;
    case Kind::Oppose:
        // The side to go against, so that the first bet is on m_area.
        s.side = m_area == Area::Player ? Area::Banker : m_area == Area::Banker ? Area::Player : Area::None;
        break;
    default:
        break;
    }
    return s;
}

qint64 System::units(const State& s) const
{
    switch (m_kind) {
    case Kind::Flat:
    case Kind::Follow:
    case Kind::Oppose:
        return 1;
    case Kind::Martingale:
    case Kind::Paroli:
        return qint64(1) << s.step;
    case Kind::Fibonacci:
        return fibonacci(s.step);
    case Kind::Dalembert:
        return s.step;
    case Kind::Labouchere:
        // First plus last number, or the single one left: 1, 2, 3 bets 4 units. The list is never
        // empty here, as after() starts a fresh one instead of crossing out the last numbers.
        return s.list.size() == 1 ? s.list.front() : qint64(s.list.front()) + s.list.back();
    case Kind::OneThreeTwoSix:
        return k1326[std::size_t(s.step)];
    case Kind::Oscar: {
        // Never more than what brings the cycle to one unit of profit; a
        // Banker win on six can leave a part of a unit to win, bet whole units.
        const qint64 need = (m_unit - s.cycle + m_unit - 1) / m_unit;
        // With a unit of 10 and the cycle at -15, 25 are still to be won, rounded up to 3 units; a
        // step of 5 would then bet only 3.
        return std::min<qint64>(s.step, need);
    }
    }
    return 1;
}

System::Bet System::next(const State& s) const
{
    switch (m_kind) {
    case Kind::Follow:
        return s.side == Area::None ? Bet {} : Bet { s.side, m_unit };
    case Kind::Oppose:
        if (s.side == Area::None)
            return {};
        return { s.side == Area::Player ? Area::Banker : Area::Player, m_unit };
    default:
        return { m_area, units(s) * m_unit };
    }
}

System::Outcome System::outcomeOf(Area area, betting::Result result)
{
    using betting::Result;
    switch (area) {
    case Area::Tie:
        return result == Result::Tie ? Outcome::Won : Outcome::Lost;
    case Area::Player:
        if (result == Result::Tie)
            return Outcome::Pushed;
        return result == Result::Player ? Outcome::Won : Outcome::Lost;
    case Area::Banker:
        if (result == Result::Tie)
            return Outcome::Pushed;
        // A Banker win on six is neither Player nor Tie, so it counts as won here although it pays
        // less.
        return result == Result::Player ? Outcome::Lost : Outcome::Won;
    case Area::None:
        break;
    }
    return Outcome::Pushed;
}

void System::after(State& s, const Bet& bet, betting::Result result, qint64 net) const
{
    // Handled before the test for a missing bet, because these systems learn their side from coups
    // they sat out. A tie leaves the side as it was.
    if (m_kind == Kind::Follow || m_kind == Kind::Oppose) {
        if (result != betting::Result::Tie)
            s.side = result == betting::Result::Player ? Area::Player : Area::Banker;
        return;
    }
    if (bet.area == Area::None)
        return;
    const Outcome outcome = outcomeOf(bet.area, result);
    // A returned stake leaves the progression where it is, so the same bet comes again.
    if (outcome == Outcome::Pushed)
        return;
    const bool won = outcome == Outcome::Won;
    switch (m_kind) {
    case Kind::Martingale:
        s.step = won ? 0 : s.step + 1;
        break;
    case Kind::Paroli:
        // Three wins in a row bank the run: 1, 2, 4, then 1 again.
        s.step = won && s.step < 2 ? s.step + 1 : 0;
        break;
    case Kind::Fibonacci:
        // A win goes two places back: from step 4 (5 units) to step 2 (2 units), and not below 0.
        s.step = won ? std::max(0, s.step - 2) : s.step + 1;
        break;
    case Kind::Dalembert:
        s.step = won ? std::max(1, s.step - 1) : s.step + 1;
        break;
    case Kind::Labouchere:
        // A loss appends the stake and a win crosses out both ends. From 1, 2, 3 a lost bet of 4
        // gives 1, 2, 3, 4 and a next bet of 5; winning that leaves 2, 3.
        if (!won)
            s.list.push_back(int(bet.amount / m_unit));
        else if (s.list.size() <= 2)
            s.list = kFreshList;
        else {
            s.list.pop_back();
            s.list.erase(s.list.begin());
        }
        break;
    case Kind::OneThreeTwoSix:
        s.step = won ? (s.step + 1) % 4 : 0;
        break;
    case Kind::Oscar:
        // Counts the money really won, since a Banker win on six brings less than the stake. The
        // next step builds on the bet actually placed, which units() may have held below the old
        // step.
        s.cycle += net;
        if (s.cycle >= m_unit)
            s = start();
        else
            s.step = int(bet.amount / m_unit) + (won ? 1 : 0);
        break;
    default:
        break;
    }
    restartAboveMaximum(s);
}

// Under a maximum of 100 units a Martingale that loses 64 would need 128, and so begins again at
// 1. This also keeps the shift in units() small.
void System::restartAboveMaximum(State& s) const
{
    if (units(s) > m_maxUnits)
        s = start();
}

// Follow and Oppose move between both sides, whatever area they open on.
bool System::mayBetBanker() const { return m_area == Area::Banker || m_kind == Kind::Follow || m_kind == Kind::Oppose; }

std::vector<System::Area> System::areas() const
{
    if (m_kind == Kind::Follow || m_kind == Kind::Oppose)
        return { Area::Player, Area::Banker };
    return { m_area };
}

qint64 System::largestUnits() const
{
    // The sizes a progression climbs through, the largest within the maximum.
    auto largestOf = [this](auto size) {
        qint64 most = 0;
        // Stops at the first size above the maximum, as play does. With a maximum of 2 units, 1326
        // gives 1: its second bet of 3 is too large, so the later 2 is never reached. The huge
        // value returned past the end of the short progressions ends the loop for them.
        for (int i = 0; i < 64 && size(i) <= m_maxUnits; ++i)
            most = std::max(most, size(i));
        return most;
    };
    switch (m_kind) {
    case Kind::Flat:
    case Kind::Follow:
    case Kind::Oppose:
        return std::min<qint64>(1, m_maxUnits);
    case Kind::Martingale:
        return largestOf([](int i) { return qint64(1) << i; });
    case Kind::Paroli:
        return largestOf([](int i) { return i < 3 ? qint64(1) << i : std::numeric_limits<qint64>::max(); });
    case Kind::Fibonacci:
        return largestOf(fibonacci);
    case Kind::OneThreeTwoSix:
        return largestOf(
            [](int i) { return i < 4 ? qint64(k1326[std::size_t(i)]) : std::numeric_limits<qint64>::max(); });
    case Kind::Dalembert:
    case Kind::Labouchere:
    case Kind::Oscar:
        break;
    }
    // These three have no fixed series of sizes, so the table maximum itself is the bound.
    return m_maxUnits;
}

const char* System::name(Kind kind)
{
    for (const Named& n : kNames)
        if (n.kind == kind)
            return n.name;
    return "";
}

// Matches the whole name, case included.
std::optional<System::Kind> System::kindNamed(const QString& name)
{
    for (const Named& n : kNames)
        if (name == QLatin1String(n.name))
            return n.kind;
    return std::nullopt;
}

const std::vector<System::Kind>& System::kinds()
{
    // Built once on first use; the returned reference stays valid afterwards.
    static const std::vector<Kind> all = [] {
        std::vector<Kind> v;
        for (const Named& n : kNames)
            v.push_back(n.kind);
        return v;
    }();
    return all;
}

const char* System::areaName(Area area)
{
    switch (area) {
    case Area::Player:
        return "player";
    case Area::Banker:
        return "banker";
    case Area::Tie:
        return "tie";
    case Area::None:
        break;
    }
    return "none";
}

// "none" is not accepted, although areaName() can return it.
std::optional<System::Area> System::areaNamed(const QString& name)
{
    for (Area a : { Area::Player, Area::Banker, Area::Tie })
        if (name == QLatin1String(areaName(a)))
            return a;
    return std::nullopt;
}

} // namespace strategy
