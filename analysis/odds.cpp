#include "odds.h"

#include "cards/coup.h"

namespace analysis {

namespace {
    constexpr int kRanks = Composition::kRanks;
    int point(int rank) { return Composition::rankPoint(rank); }

    std::array<double, Odds::BetCount> houseEdges(const std::array<double, Odds::BetCount>& p)
    {
        // A bet that pays `pays` to one and loses the stake otherwise.
        auto edge = [](double win, double pays) { return (1 - win) - pays * win; };
        std::array<double, Odds::BetCount> e {};
        // Player and Banker are pushed on a tie.
        e[Odds::Player] = p[Odds::Banker] - p[Odds::Player];
        e[Odds::Banker] = p[Odds::Player] - (p[Odds::Banker] - p[Odds::Super6]) - 0.5 * p[Odds::Super6];
        e[Odds::Tie] = edge(p[Odds::Tie], 8);
        e[Odds::Super6] = edge(p[Odds::Super6], 12);
        e[Odds::PlayerPair] = edge(p[Odds::PlayerPair], 11);
        e[Odds::BankerPair] = edge(p[Odds::BankerPair], 11);
        e[Odds::Picture] = edge(p[Odds::Picture], 8);
        return e;
    }
} // namespace

std::optional<Odds> exactOdds(const Composition& cards)
{
    if (cards.total() < cards::kMinCardsToDeal)
        return std::nullopt;
    std::array<int, kRanks> left;
    for (int r = 0; r < kRanks; ++r)
        left[std::size_t(r)] = cards.count(r);
    const double total = cards.total();
    std::array<double, Odds::BetCount> p {};

    auto settle = [&p](int ptotal, int btotal, double w, bool picture) {
        if (ptotal > btotal)
            p[Odds::Player] += w;
        else if (btotal > ptotal) {
            p[Odds::Banker] += w;
            if (btotal == 6)
                p[Odds::Super6] += w;
        } else
            p[Odds::Tie] += w;
        if (picture)
            p[Odds::Picture] += w;
    };

    // Calls body(rank, weight) for every rank the next card can have, with
    // the chance of the sequence so far times that of this card, the card
    // taken out of the shoe meanwhile.
    auto eachCard = [&left](double weight, double remaining, auto&& body) {
        for (int r = 0; r < kRanks; ++r) {
            if (!left[r])
                continue;
            const double w = weight * left[r] / remaining;
            --left[r];
            body(r, w);
            ++left[r];
        }
    };

    // Every sequence of ranks in dealing order (player, banker, player,
    // banker, then the third cards the rule calls for), weighted by its chance
    // of coming off the top of the shoe. A coup takes at most six cards, so
    // seven always suffice.
    eachCard(1.0, total, [&](int p1, double w1) {
        eachCard(w1, total - 1, [&](int b1, double w2) {
            eachCard(w2, total - 2, [&](int p2, double w3) {
                eachCard(w3, total - 3, [&](int b2, double w4) {
                    if (p1 == p2)
                        p[Odds::PlayerPair] += w4;
                    if (b1 == b2)
                        p[Odds::BankerPair] += w4;
                    const int ab = (point(p1) + point(p2)) % 10;
                    const int de = (point(b1) + point(b2)) % 10;
                    auto bankerTurn = [&](int ptotal, int playerThird, int c, double w, double remaining) {
                        if (!cards::bankerDraws(ab, de, playerThird, c)) {
                            settle(ptotal, de, w, false);
                            return;
                        }
                        eachCard(w, remaining, [&](int b3, double w6) {
                            settle(ptotal, (de + point(b3)) % 10, w6, Composition::rankIsCourt(b3));
                        });
                    };
                    if (!cards::playerDraws(ab, de)) {
                        bankerTurn(ab, 0, 0, w4, total - 4);
                        return;
                    }
                    eachCard(w4, total - 4, [&](int p3, double w5) {
                        // Any real card code stands for "the player drew".
                        bankerTurn((ab + point(p3)) % 10, 10 + p3 % 10, point(p3), w5, total - 5);
                    });
                });
            });
        });
    });

    Odds odds;
    odds.probability = p;
    odds.houseEdge = houseEdges(p);
    return odds;
}

} // namespace analysis
