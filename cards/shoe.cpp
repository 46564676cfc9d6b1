#include "shoe.h"

#include "cardcode.h"

#include <algorithm>
#include <cstdint>

namespace cards {

int drawIndex(Rng& rng, int n)
{
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(rng);
}

int drawTrim(Rng& rng) { return drawIndex(rng, 9) + 1; }

namespace {
    // Card codes fit in 16 bits; the lists hold them so, which halves what every
    // removal has to move.
    using Code = std::int16_t;

    template <typename Step> std::vector<int> build(Rng& rng, Step step)
    {
        std::vector<Code> list2;
        list2.reserve(kShoeSize);
        for (int d = 0; d < kDecks; ++d) {
            for (int code : templateDeck()) {
                list2.push_back(Code(code));
                step();
            }
        }
        std::vector<Code> list3 = list2;
        step();

        // Passes 1 and 2: repeatedly move a random card of the source to the end
        // of the other list. Closing the gap is a short memmove of at most 416
        // codes, faster here than any cleverer structure.
        auto randomPass = [&]() {
            list2.clear();
            step();
            while (!list3.empty()) {
                const int k = drawIndex(rng, int(list3.size()));
                step();
                list2.push_back(list3[std::size_t(k)]);
                step();
                list3.erase(list3.begin() + k);
                step();
            }
        };
        randomPass();
        list3 = list2;
        step();
        randomPass();

        // Pass 3 moves list2 back into list3; the first card moved is always
        // list2's item 0, every later one is drawn.
        list3.clear();
        step();
        int k = 0;
        while (!list2.empty()) {
            list3.push_back(list2[std::size_t(k)]);
            step();
            list2.erase(list2.begin() + k);
            step();
            if (!list2.empty()) {
                k = drawIndex(rng, int(list2.size()));
                step();
            }
        }
        return std::vector<int>(list3.begin(), list3.end());
    }
} // namespace

std::vector<int> buildShoe(Rng& rng, const std::function<void()>& onStep)
{
    if (!onStep)
        return build(rng, [] {});
    return build(rng, [&onStep] { onStep(); });
}

BurnResult burnAndTrim(std::vector<int>& shoe, Rng& rng)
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
