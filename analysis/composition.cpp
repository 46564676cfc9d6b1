/*
 * Turns card codes into counts per rank. add() and remove() look up the rank first and then move
 * its count and m_total together, so the total stays the sum of the thirteen counts.
 */
#include "composition.h"

#include "cards/cardcode.h"
#include "cards/shoe.h"

namespace analysis {

int Composition::rankOf(int code)
{
    if (!cards::holdsCard(code))
        return -1;
    // Court codes end in 1, 2, 3 for jack, queen, king; pip codes in 0 … 9.
    return cards::isCourt(code) ? 9 + code % 10 : code % 10;
}

Composition Composition::fullShoe()
{
    Composition c;
    c.m_count.fill(cards::kShoeSize / kRanks);
    c.m_total = cards::kShoeSize;
    return c;
}

std::optional<Composition> Composition::fromCodes(std::span<const int> codes)
{
    Composition c;
    for (int code : codes)
        if (!c.add(code))
            return std::nullopt;
    return c;
}

bool Composition::add(int code)
{
    const int rank = rankOf(code);
    if (rank < 0)
        return false;
    ++m_count[std::size_t(rank)];
    ++m_total;
    return true;
}

bool Composition::remove(int code)
{
    const int rank = rankOf(code);
    // The zero test comes before the decrement, so removing one card too many cannot drive a count
    // negative.
    if (rank < 0 || m_count[std::size_t(rank)] == 0)
        return false;
    --m_count[std::size_t(rank)];
    --m_total;
    return true;
}

} // namespace analysis
