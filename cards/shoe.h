#pragma once
// The eight-deck shoe: built from the template deck, shuffled in three passes,
// burned by the first card and trimmed at the back.
#include <functional>
#include <random>
#include <vector>

namespace cards {

// One generator, seeded once by its owner (the table seeds it from
// std::random_device, tests and the odds tool from a fixed seed).
using Rng = std::mt19937_64;

constexpr int kDecks = 8;
constexpr int kShoeSize = 416;

// Uniform index in 0 … n - 1 (n > 0).
int drawIndex(Rng& rng, int n);

// Eight template decks, then three shuffle passes:
//  1 and 2: repeatedly take a random card of the source and append it to the
//           other list;
//  3:       take the card at k (k = 0 first), append it, then draw the next k.
// `onStep` runs after every list change and every draw; the window yields there.
std::vector<int> buildShoe(Rng& rng, const std::function<void()>& onStep = {});

// How many cards the trim takes off the back: 1 … 9.
int drawTrim(Rng& rng);

struct BurnResult {
    int first = 0; // the card turned face up
    int count = 0; // cards burned after it (1 … 10)
    std::vector<int> burned; // those cards, in order
    int trimmed = 0; // cards taken off the back
};

// Burns and trims a freshly built shoe in one go (used where nothing is shown).
BurnResult burnAndTrim(std::vector<int>& shoe, Rng& rng);

} // namespace cards
