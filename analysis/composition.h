#pragma once
// The cards left in a shoe, counted by rank. The odds need nothing more: a
// card's point, whether it pairs and whether it is a court card all follow
// from its rank (two tens pair whatever their suits, a ten never pairs with a
// jack), so thirteen counts stand for any order of the same cards.
#include <array>
#include <optional>
#include <span>

namespace analysis {

class Composition {
public:
    // Ranks: 0 ten, 1 ace, 2 … 9, 10 jack, 11 queen, 12 king.
    static constexpr int kRanks = 13;

    // Rank of a card code, -1 for a value that names no card.
    static int rankOf(int code);
    static int rankPoint(int rank) { return rank >= 1 && rank <= 9 ? rank : 0; }
    static bool rankIsCourt(int rank) { return rank >= 10; }

    // A fresh eight-deck shoe: 32 cards of every rank.
    static Composition fullShoe();
    // Nothing when any value is not a card code.
    static std::optional<Composition> fromCodes(std::span<const int> codes);

    // False (and nothing changes) for a value that is not a card code.
    bool add(int code);
    // False (and nothing changes) for a non-card or a rank with no card left.
    bool remove(int code);

    int count(int rank) const { return m_count[std::size_t(rank)]; }
    int total() const { return m_total; }
    bool operator==(const Composition&) const = default;

private:
    std::array<int, kRanks> m_count {};
    int m_total = 0;
};

} // namespace analysis
