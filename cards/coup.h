#pragma once
// One coup of punto banco, decided from the front of the shoe.
#include <array>
#include <cstddef>

namespace cards {

// A coup takes at most six cards; the table deals one only while at least
// seven are left, and otherwise prepares a new shoe.
constexpr int kMinCardsToDeal = 7;

struct Coup {
    // Slots in the table's order: player 1, 2, 3, banker 1, 2, 3 (0 = no card).
    std::array<int, 6> card {};
    int ptotal = 0;
    int btotal = 0;
    int cardsUsed = 0;
};

// Player draws a third card on 0 … 5 unless the banker has a natural.
bool playerDraws(int ab, int de);
// Banker's decision. `playerThird` is the player's third card code (0 when the
// player stood) and `c` its point; c is 0 both for a drawn ten or court card
// and for no card, which only `playerThird` tells apart.
bool bankerDraws(int ab, int de, int playerThird, int c);

// Deals one coup from `shoe` (next card first). The caller guarantees at least
// six cards. Cards are taken player, banker, player, banker, then the player's
// third card, then the banker's third card.
Coup dealCoup(const int* shoe, std::size_t available);

} // namespace cards
