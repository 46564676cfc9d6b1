#include "simcore.h"

#include "betting/settlement.h"
#include "cards/cardcode.h"
#include "cards/coup.h"
#include "store/listfile.h"

#include <QFile>

namespace sim {

const char* outcomeKey(int o)
{
    static const char* keys[OutcomeCount]
        = { "player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture" };
    return keys[o];
}

namespace {
    // Thirteen ranks: 0 ten, 1 ace … 9 nine, 10 jack, 11 queen, 12 king.
    constexpr int kRanks = 13;
    int rankPoint(int r) { return r >= 1 && r <= 9 ? r : 0; }
    bool rankCourt(int r) { return r >= 10; }
} // namespace

Odds exactOdds()
{
    std::array<int, kRanks> left;
    left.fill(cards::kDecks * 4);
    double total = cards::kShoeSize;
    std::array<double, OutcomeCount> p {};

    // Opening cards in dealing order: player, banker, player, banker.
    for (int p1 = 0; p1 < kRanks; ++p1) {
        const double w1 = left[p1] / total;
        --left[p1];
        for (int b1 = 0; b1 < kRanks; ++b1) {
            const double w2 = w1 * left[b1] / (total - 1);
            --left[b1];
            for (int p2 = 0; p2 < kRanks; ++p2) {
                if (!left[p2])
                    continue;
                const double w3 = w2 * left[p2] / (total - 2);
                --left[p2];
                for (int b2 = 0; b2 < kRanks; ++b2) {
                    if (!left[b2])
                        continue;
                    const double w4 = w3 * left[b2] / (total - 3);
                    --left[b2];
                    if (p1 == p2)
                        p[PlayerPair] += w4;
                    if (b1 == b2)
                        p[BankerPair] += w4;
                    const int ab = (rankPoint(p1) + rankPoint(p2)) % 10;
                    const int de = (rankPoint(b1) + rankPoint(b2)) % 10;
                    auto settle = [&](int ptotal, int btotal, double w, bool picture) {
                        if (ptotal > btotal)
                            p[Player] += w;
                        else if (btotal > ptotal) {
                            p[Banker] += w;
                            if (btotal == 6)
                                p[Super6] += w;
                        } else
                            p[Tie] += w;
                        if (picture)
                            p[Picture] += w;
                    };
                    auto bankerTurn = [&](int ptotal, int playerThird, int c, double w, double remaining) {
                        if (!cards::bankerDraws(ab, de, playerThird, c)) {
                            settle(ptotal, de, w, false);
                            return;
                        }
                        for (int b3 = 0; b3 < kRanks; ++b3) {
                            if (!left[b3])
                                continue;
                            settle(ptotal, (de + rankPoint(b3)) % 10, w * left[b3] / remaining, rankCourt(b3));
                        }
                    };
                    if (cards::playerDraws(ab, de)) {
                        for (int p3 = 0; p3 < kRanks; ++p3) {
                            if (!left[p3])
                                continue;
                            const double w5 = w4 * left[p3] / (total - 4);
                            --left[p3];
                            // Any real card code stands for "the player drew".
                            bankerTurn((ab + rankPoint(p3)) % 10, 10 + p3 % 10, rankPoint(p3), w5, total - 5);
                            ++left[p3];
                        }
                    } else {
                        bankerTurn(ab, 0, 0, w4, total - 4);
                    }
                    ++left[b2];
                }
                ++left[p2];
            }
            ++left[b1];
        }
        ++left[p1];
    }

    Odds odds;
    odds.probability = p;
    auto edge = [](double winProbability, double pays) { return -(pays * winProbability - (1 - winProbability)); };
    odds.houseEdge[Player] = p[Banker] - p[Player];
    odds.houseEdge[Banker] = p[Player] - (p[Banker] - p[Super6]) - 0.5 * p[Super6];
    odds.houseEdge[Tie] = edge(p[Tie], 8);
    odds.houseEdge[Super6] = edge(p[Super6], 12);
    odds.houseEdge[PlayerPair] = edge(p[PlayerPair], 11);
    odds.houseEdge[BankerPair] = edge(p[BankerPair], 11);
    odds.houseEdge[Picture] = edge(p[Picture], 8);
    return odds;
}

std::vector<CoupLine> dealShoe(const std::vector<int>& shoe)
{
    std::vector<CoupLine> out;
    std::size_t next = 0;
    while (shoe.size() - next >= 7) {
        const cards::Coup coup = cards::dealCoup(shoe.data() + next, shoe.size() - next);
        next += std::size_t(coup.cardsUsed);
        CoupLine c;
        c.cards = coup.card;
        c.player = coup.ptotal;
        c.banker = coup.btotal;
        c.result = coup.ptotal == coup.btotal ? 'T' : coup.btotal > coup.ptotal ? (coup.btotal == 6 ? 'S' : 'B') : 'P';
        c.playerPair = betting::isPair(coup.card[0], coup.card[1]);
        c.bankerPair = betting::isPair(coup.card[3], coup.card[4]);
        c.picture = coup.card[5] > 99;
        out.push_back(c);
    }
    return out;
}

std::optional<std::vector<int>> readShoe(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read shoe file %1").arg(path);
        return std::nullopt;
    }
    const QStringList lines = store::parseLines(f.readAll());
    std::vector<int> shoe;
    shoe.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool ok = false;
        const QString text = lines[i].trimmed();
        const int code = text.toInt(&ok);
        if (!ok || !cards::holdsCard(code) || QString::number(code) != text) {
            error
                = QStringLiteral("%1: line %2 is not a card code: \"%3\"").arg(path).arg(i + 1).arg(lines[i].left(40));
            return std::nullopt;
        }
        shoe.push_back(code);
    }
    return shoe;
}

Counts simulate(std::int64_t shoes, std::uint64_t seed)
{
    Counts c;
    cards::Rng rng(seed);
    c.shoes = shoes;
    for (std::int64_t s = 0; s < shoes; ++s) {
        std::vector<int> shoe = cards::buildShoe(rng);
        cards::burnAndTrim(shoe, rng);
        for (const CoupLine& coup : dealShoe(shoe)) {
            ++c.coups;
            switch (coup.result) {
            case 'P':
                ++c.count[Player];
                break;
            case 'B':
                ++c.count[Banker];
                break;
            case 'S':
                ++c.count[Banker];
                ++c.count[Super6];
                break;
            default:
                ++c.count[Tie];
                break;
            }
            c.count[PlayerPair] += coup.playerPair;
            c.count[BankerPair] += coup.bankerPair;
            c.count[Picture] += coup.picture;
        }
    }
    return c;
}

namespace {
    QString number(double v) { return QString::number(v, 'f', 10); }
    QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    const char* kNames[OutcomeCount] = { "Player", "Banker", "Tie", "Super 6 (banker wins on six)", "Player Pair",
        "Banker Pair", "Picture (banker's third card J/Q/K)" };
} // namespace

QString oddsJson(const Odds& o)
{
    QString probabilities, edges;
    for (int i = 0; i < OutcomeCount; ++i) {
        const QString sep = i ? QStringLiteral(", ") : QString();
        probabilities += sep + QStringLiteral("\"%1\": %2").arg(QLatin1String(outcomeKey(i)), number(o.probability[i]));
        edges += sep + QStringLiteral("\"%1\": %2").arg(QLatin1String(outcomeKey(i)), number(o.houseEdge[i]));
    }
    return QStringLiteral("{\"probabilities\": {%1}, \"house_edge\": {%2}}").arg(probabilities, edges);
}

QString oddsTable(const Odds& o)
{
    QString out = QStringLiteral("One coup from a full eight-deck shoe (exact)\n\n%1  %2  %3\n")
                      .arg(QStringLiteral("Bet").leftJustified(38), QStringLiteral("Probability").rightJustified(12),
                          QStringLiteral("House edge").rightJustified(11));
    const char* pays[OutcomeCount] = { "1:1", "1:1, half on a six", "8:1", "12:1", "11:1", "11:1", "8:1" };
    for (int i = 0; i < OutcomeCount; ++i)
        out += QStringLiteral("%1  %2  %3%  (pays %4)\n")
                   .arg(QString::fromLatin1(kNames[i]).leftJustified(38))
                   .arg(QString::number(o.probability[i], 'f', 6).rightJustified(12))
                   .arg(QString::number(o.houseEdge[i] * 100, 'f', 3).rightJustified(10))
                   .arg(QLatin1String(pays[i]));
    return out;
}

QString coupJson(const CoupLine& c)
{
    QString cards;
    for (int i = 0; i < 6; ++i)
        cards += (i ? QStringLiteral(", ") : QString()) + QString::number(c.cards[std::size_t(i)]);
    return QStringLiteral("{\"cards\": [%1], \"player\": %2, \"banker\": %3, \"result\": \"%4\", \"player_pair\": %5, "
                          "\"banker_pair\": %6, \"picture\": %7}")
        .arg(cards)
        .arg(c.player)
        .arg(c.banker)
        .arg(QLatin1Char(c.result))
        .arg(flag(c.playerPair), flag(c.bankerPair), flag(c.picture));
}

QString coupText(const CoupLine& c, int number)
{
    auto hand = [](int a, int b, int third) {
        QString s = QString::number(a) + QLatin1Char(' ') + QString::number(b);
        if (third)
            s += QLatin1Char(' ') + QString::number(third);
        return s;
    };
    QString extras;
    if (c.playerPair)
        extras += QStringLiteral(" player-pair");
    if (c.bankerPair)
        extras += QStringLiteral(" banker-pair");
    if (c.picture)
        extras += QStringLiteral(" picture");
    return QStringLiteral("coup %1: player %2 = %3, banker %4 = %5, result %6%7")
        .arg(number)
        .arg(hand(c.cards[0], c.cards[1], c.cards[2]))
        .arg(c.player)
        .arg(hand(c.cards[3], c.cards[4], c.cards[5]))
        .arg(c.banker)
        .arg(QLatin1Char(c.result))
        .arg(extras);
}

QString countsJson(const Counts& c)
{
    QString counts;
    for (int i = 0; i < OutcomeCount; ++i)
        counts += (i ? QStringLiteral(", ") : QString())
            + QStringLiteral("\"%1\": %2").arg(QLatin1String(outcomeKey(i))).arg(c.count[std::size_t(i)]);
    return QStringLiteral("{\"shoes\": %1, \"coups\": %2, \"counts\": {%3}}").arg(c.shoes).arg(c.coups).arg(counts);
}

QString countsTable(const Counts& c)
{
    QString out = QStringLiteral("%1 shoes, %2 coups\n").arg(c.shoes).arg(c.coups);
    for (int i = 0; i < OutcomeCount; ++i) {
        const double share = c.coups ? double(c.count[std::size_t(i)]) / double(c.coups) : 0.0;
        out += QStringLiteral("%1 %2  %3\n")
                   .arg(QString::fromLatin1(kNames[i]).leftJustified(38))
                   .arg(c.count[std::size_t(i)], 12)
                   .arg(QString::number(share, 'f', 6));
    }
    return out;
}

} // namespace sim
