#include "simcore.h"

#include "betting/settlement.h"
#include "cards/cardcode.h"
#include "cards/coup.h"
#include "store/listfile.h"
#include "store/regularfile.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace sim {

const char* outcomeKey(int o)
{
    static const char* keys[BetCount]
        = { "player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture" };
    return keys[o];
}

Odds exactOdds() { return *analysis::exactOdds(analysis::Composition::fullShoe()); }

std::vector<CoupLine> dealShoe(const std::vector<int>& shoe)
{
    std::vector<CoupLine> out;
    std::size_t next = 0;
    while (shoe.size() - next >= std::size_t(cards::kMinCardsToDeal)) {
        const cards::Coup coup = cards::dealCoup(shoe.data() + next, shoe.size() - next);
        next += std::size_t(coup.cardsUsed);
        CoupLine c;
        c.cards = coup.card;
        c.player = coup.ptotal;
        c.banker = coup.btotal;
        c.result = betting::resultLetter(betting::resultOf(coup.ptotal, coup.btotal));
        c.playerPair = betting::isPair(coup.card[0], coup.card[1]);
        c.bankerPair = betting::isPair(coup.card[3], coup.card[4]);
        c.picture = coup.card[5] > 99;
        out.push_back(c);
    }
    return out;
}

std::optional<std::vector<int>> readShoe(const QString& path, QString& error)
{
    store::RegularFile file(path, store::RegularFile::Mode::Read);
    // One byte over the limit tells a file that grew since it was opened.
    const auto bytes = file.isOpen() ? file.readAt(0, kMaxShoeFileBytes + 1) : std::nullopt;
    if (!bytes) {
        error = QStringLiteral("cannot read shoe file \"%1\": %2").arg(path, file.errorText());
        return std::nullopt;
    }
    if (bytes->size() > kMaxShoeFileBytes) {
        // One pass of arg() for every value: a file name may hold "%1".
        error = QStringLiteral("\"%1\" is not a shoe file: larger than %2 bytes")
                    .arg(path, QString::number(kMaxShoeFileBytes));
        return std::nullopt;
    }
    const QStringList lines = store::parseLines(*bytes);
    if (lines.size() > cards::kShoeSize) {
        error = QStringLiteral("\"%1\" is not a shoe file: %2 lines, a shoe holds at most %3 cards")
                    .arg(path, QString::number(lines.size()), QString::number(cards::kShoeSize));
        return std::nullopt;
    }
    std::vector<int> shoe;
    shoe.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto code = cards::codeFromText(lines[i]);
        if (!code) {
            error = QStringLiteral("\"%1\": line %2 is not a card code: \"%3\"")
                        .arg(path, QString::number(i + 1), lines[i].left(40));
            return std::nullopt;
        }
        shoe.push_back(*code);
    }
    return shoe;
}

namespace {
    void tally(Counts& c, const CoupLine& coup)
    {
        ++c.coups;
        switch (coup.result) {
        case 'P':
            ++c.count[Player];
            break;
        case 'S':
            ++c.count[Super6];
            [[fallthrough]];
        case 'B':
            ++c.count[Banker];
            break;
        default:
            ++c.count[Tie];
            break;
        }
        c.count[PlayerPair] += coup.playerPair;
        c.count[BankerPair] += coup.bankerPair;
        c.count[Picture] += coup.picture;
    }

    // SplitMix64's finaliser: neighbouring inputs give unrelated outputs.
    std::uint64_t mix(std::uint64_t z)
    {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Shoes are handed out in small blocks: fewer trips to the shared counter,
    // and still an even split when one thread is slowed by other work.
    constexpr std::int64_t kBlock = 16;
} // namespace

Counts simulate(std::int64_t shoes, std::uint64_t seed, int threads)
{
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<std::int64_t>(threads, (shoes + kBlock - 1) / kBlock));
    const std::uint64_t base = mix(seed);
    std::atomic<std::int64_t> nextBlock { 0 };
    std::vector<Counts> partial(std::size_t(std::max(threads, 1)));
    auto work = [&](Counts& c) {
        for (std::int64_t b = nextBlock++; b * kBlock < shoes; b = nextBlock++) {
            for (std::int64_t s = b * kBlock; s < std::min(shoes, (b + 1) * kBlock); ++s) {
                cards::Rng rng(mix(base + std::uint64_t(s)));
                std::vector<int> shoe = cards::buildShoe(rng);
                cards::burnAndTrim(shoe, rng);
                for (const CoupLine& coup : dealShoe(shoe))
                    tally(c, coup);
            }
        }
    };
    std::vector<std::jthread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, std::ref(partial[std::size_t(t)]));
    work(partial[0]);
    pool.clear();

    Counts total;
    total.shoes = shoes;
    for (const Counts& c : partial) {
        total.coups += c.coups;
        for (int i = 0; i < BetCount; ++i)
            total.count[std::size_t(i)] += c.count[std::size_t(i)];
    }
    return total;
}

namespace {
    QString number(double v) { return QString::number(v, 'f', 10); }
    QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    const char* kNames[BetCount] = { "Player", "Banker", "Tie", "Super 6 (banker wins on six)", "Player Pair",
        "Banker Pair", "Picture (banker's third card J/Q/K)" };
} // namespace

QString oddsJson(const Odds& o)
{
    QString probabilities, edges;
    for (int i = 0; i < BetCount; ++i) {
        const QString sep = i ? QStringLiteral(", ") : QString();
        probabilities += sep + QStringLiteral("\"%1\": %2").arg(QLatin1String(outcomeKey(i)), number(o.probability[i]));
        edges += sep + QStringLiteral("\"%1\": %2").arg(QLatin1String(outcomeKey(i)), number(o.houseEdge[i]));
    }
    return QStringLiteral("{\"probabilities\": {%1}, \"house_edge\": {%2}}").arg(probabilities, edges);
}

QString oddsTable(const Odds& o, const QString& title)
{
    QString out
        = QStringLiteral("One coup from %1 (exact)\n\n%2  %3  %4\n")
              .arg(title, QStringLiteral("Bet").leftJustified(38), QStringLiteral("Probability").rightJustified(12),
                  QStringLiteral("House edge").rightJustified(11));
    const char* pays[BetCount] = { "1:1", "1:1, half on a six", "8:1", "12:1", "11:1", "11:1", "8:1" };
    for (int i = 0; i < BetCount; ++i)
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
    for (int i = 0; i < BetCount; ++i)
        counts += (i ? QStringLiteral(", ") : QString())
            + QStringLiteral("\"%1\": %2").arg(QLatin1String(outcomeKey(i))).arg(c.count[std::size_t(i)]);
    return QStringLiteral("{\"shoes\": %1, \"coups\": %2, \"counts\": {%3}}").arg(c.shoes).arg(c.coups).arg(counts);
}

QString countsTable(const Counts& c)
{
    QString out = QStringLiteral("%1 shoes, %2 coups\n").arg(c.shoes).arg(c.coups);
    for (int i = 0; i < BetCount; ++i) {
        const double share = c.coups ? double(c.count[std::size_t(i)]) / double(c.coups) : 0.0;
        out += QStringLiteral("%1 %2  %3\n")
                   .arg(QString::fromLatin1(kNames[i]).leftJustified(38))
                   .arg(c.count[std::size_t(i)], 12)
                   .arg(QString::number(share, 'f', 6));
    }
    return out;
}

QString printable(const QString& text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c == U' ' || QChar::isPrint(c))
            out += QString::fromUcs4(&c, 1);
        else if (c < 0x100)
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
    }
    return out;
}

} // namespace sim
