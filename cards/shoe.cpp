#include "shoe.h"

#include "cardcode.h"

#include <algorithm>
#include <cstdint>

namespace cards {

int drawIndex(Rng &rng, int n)
{
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(rng);
}

int drawTrim(Rng &rng)
{
    return drawIndex(rng, 9) + 1;
}

namespace {
// The shuffle removes cards from the middle of a list while keeping the order
// of the rest. Finding the k-th card still there through a Fenwick tree takes
// a few steps instead of shifting the whole list at every draw.
class RemainingList
{
public:
    // A Fenwick tree over the positions counts the cards still there.
    explicit RemainingList(const std::vector<int> &items)
        : m_items(items)
        , m_tree(items.size() + 1)
        , m_left(int(items.size()))
    {
        for (std::size_t i = 1; i < m_tree.size(); ++i)
            m_tree[i] = int(i & (~i + 1));
        while (m_top * 2 <= items.size())
            m_top *= 2;
    }
    int size() const { return m_left; }
    // Removes and returns the k-th remaining item (0-based).
    int take(int k)
    {
        std::size_t pos = 0;
        const std::size_t n = m_tree.size();
        for (std::size_t step = m_top; step > 0; step >>= 1) {
            const std::size_t next = pos + step;
            if (next < n && m_tree[next] <= k) {
                pos = next;
                k -= m_tree[next];
            }
        }
        for (std::size_t i = pos + 1; i < n; i += i & (~i + 1))
            --m_tree[i];
        --m_left;
        return m_items[pos];
    }

private:
    std::vector<int> m_items;
    std::vector<int> m_tree;
    std::size_t m_top = 1;
    int m_left;
};

template<typename Step>
std::vector<int> build(Rng &rng, Step step)
{
    std::vector<int> list2;
    list2.reserve(kShoeSize);
    for (int d = 0; d < kDecks; ++d) {
        for (int code : templateDeck()) {
            list2.push_back(code);
            step();
        }
    }
    std::vector<int> list3 = list2;
    step();

    // Passes 1 and 2: repeatedly move a random card of the source to the end
    // of the other list.
    auto randomPass = [&]() {
        RemainingList source(list3);
        list2.clear();
        step();
        while (source.size() > 0) {
            const int k = drawIndex(rng, source.size());
            step();
            list2.push_back(source.take(k));
            step();
            step(); // the card leaves the source list
        }
    };
    randomPass();
    list3 = list2;
    step();
    randomPass();

    // Pass 3 moves list2 back into list3; the first card moved is always
    // list2's item 0, every later one is drawn.
    RemainingList source(list2);
    list3.clear();
    step();
    int k = 0;
    while (source.size() > 0) {
        list3.push_back(source.take(k));
        step();
        step(); // the card leaves list2
        if (source.size() > 0) {
            k = drawIndex(rng, source.size());
            step();
        }
    }
    return list3;
}
} // namespace

std::vector<int> buildShoe(Rng &rng, const std::function<void()> &onStep)
{
    if (!onStep)
        return build(rng, [] {});
    return build(rng, [&onStep] { onStep(); });
}

BurnResult burnAndTrim(std::vector<int> &shoe, Rng &rng)
{
    BurnResult r;
    if (shoe.empty())
        return r;
    r.first = shoe.front();
    r.count = burnCount(r.first);
    const std::size_t front = std::min<std::size_t>(shoe.size(), std::size_t(1 + r.count));
    r.burned.assign(shoe.begin() + 1, shoe.begin() + std::ptrdiff_t(front));
    shoe.erase(shoe.begin(), shoe.begin() + std::ptrdiff_t(front));
    r.trimmed = drawTrim(rng);
    const std::size_t back = std::min<std::size_t>(shoe.size(), std::size_t(r.trimmed));
    shoe.resize(shoe.size() - back);
    return r;
}

} // namespace cards
