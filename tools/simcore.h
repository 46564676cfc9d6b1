#pragma once
// The odds tool's computations, kept apart from its command line so tests and
// benchmarks call them directly.
#include "cards/shoe.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// The seven outcomes the tool reports, in its output order.
enum Outcome { Player, Banker, Tie, Super6, PlayerPair, BankerPair, Picture, OutcomeCount };
const char* outcomeKey(int outcome);

struct Odds {
    std::array<double, OutcomeCount> probability {};
    std::array<double, OutcomeCount> houseEdge {};
};

// Exact odds of one coup from a full eight-deck shoe, by enumeration over the
// ranks with depletion.
Odds exactOdds();

struct CoupLine {
    std::array<int, 6> cards {};
    int player = 0, banker = 0;
    char result = 'P';
    bool playerPair = false, bankerPair = false, picture = false;
};

// Deals coups from the front while at least seven cards remain, as the table does.
std::vector<CoupLine> dealShoe(const std::vector<int>& shoe);

// Reads a shoe file (one card code a line). On a bad line, `error` names it.
std::optional<std::vector<int>> readShoe(const QString& path, QString& error);

struct Counts {
    std::int64_t shoes = 0, coups = 0;
    std::array<std::int64_t, OutcomeCount> count {};
};
// Prepares `shoes` shoes as the table does and deals each out.
Counts simulate(std::int64_t shoes, std::uint64_t seed);

QString oddsJson(const Odds& odds);
QString oddsTable(const Odds& odds);
QString coupJson(const CoupLine& c);
QString coupText(const CoupLine& c, int number);
QString countsJson(const Counts& c);
QString countsTable(const Counts& c);

} // namespace sim
