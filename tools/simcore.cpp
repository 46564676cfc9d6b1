/*
 * Deals baccarat coups from a shoe, plays many random shoes across threads, and turns the results
 * of these runs and of the strategy engines into text or JSON. Both readShoe and simulate yield
 * card codes that dealShoe cuts into CoupLine records; simulate tallies those into Counts. Counts
 * written by shardCountsJson come back through countsFromJson and are added up by mergeCounts,
 * which accepts only a complete set of shards from one run. The formatting functions hold no state
 * and share small helpers for numbers, rows and labels, so a layout change in a helper shows in
 * several reports.
 */
#include "simcore.h"

#include "betting/amount.h"
#include "betting/settlement.h"
#include "cards/cardcode.h"
#include "cards/coup.h"
#include "store/listfile.h"
#include "store/regularfile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <thread>

namespace sim {

// Maps a bet index to its JSON key. The index must lie in 0 to BetCount - 1, as nothing checks it
// here. The same keys are written by countsJson and looked up by countsFromJson, so renaming one
// makes saved results unreadable.
const char* outcomeKey(int o)
{
    // The order must follow the bet constants used by tally, and must stay in step with kNames and
    // the pays list in oddsTable, since all three are indexed by the same number.
    static const char* keys[BetCount]
        = { "player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture" };
    return keys[o];
}

Odds exactOdds() { return *analysis::exactOdds(analysis::Composition::fullShoe()); }

// Deals coup after coup from the front of the shoe until too few cards remain for another. A shoe
// shorter than kMinCardsToDeal gives an empty list, not an error.
std::vector<CoupLine> dealShoe(const std::vector<int>& shoe)
{
    std::vector<CoupLine> out;
    std::size_t next = 0;
    // The subtraction is unsigned, so next must never pass the end of the shoe; it moves only by
    // the cards a coup reports as used.
    while (shoe.size() - next >= std::size_t(cards::kMinCardsToDeal)) {
        const cards::Coup coup = cards::dealCoup(shoe.data() + next, shoe.size() - next);
        next += std::size_t(coup.cardsUsed);
        CoupLine c;
        // Slots 0 to 2 hold the player's cards and slots 3 to 5 the banker's, with the third card
        // of each hand last. The pair tests below and coupText depend on this layout.
        c.cards = coup.card;
        c.player = coup.ptotal;
        c.banker = coup.btotal;
        c.result = betting::resultLetter(betting::resultOf(coup.ptotal, coup.btotal));
        c.playerPair = betting::isPair(coup.card[0], coup.card[1]);
        c.bankerPair = betting::isPair(coup.card[3], coup.card[4]);
        // Slot 5 is the banker's third card. It is 0 when none was drawn, the value coupText also
        // skips, so such a coup never counts as a picture.
        c.picture = coup.card[5] > 99;
        out.push_back(c);
    }
    return out;
}

// Reads a shoe from a text file with one card code per line. The checks run from cheap to costly:
// readable, size in bytes, number of lines, then each code. The first problem found ends the
// reading, so the caller gets either the whole shoe or a message, never part of a shoe.
core::Result<std::vector<int>> readShoe(const QString& path)
{
    store::RegularFile file(path, store::RegularFile::Mode::Read);
    // One byte over the limit tells a file that grew since it was opened.
    const auto bytes = file.isOpen() ? file.readAt(0, kMaxShoeFileBytes + 1) : std::nullopt;
    // An open that failed and a read that failed both arrive here as an empty optional, so one
    // message built from errorText covers the two.
    if (!bytes) {
        return core::failure(QStringLiteral("cannot read shoe file \"%1\": %2").arg(path, file.errorText()));
    }
    if (bytes->size() > kMaxShoeFileBytes) {
        // One pass of arg() for every value: a file name may hold "%1".
        return core::failure(QStringLiteral("\"%1\" is not a shoe file: larger than %2 bytes")
                                 .arg(path, QString::number(kMaxShoeFileBytes)));
    }
    const QStringList lines = store::parseLines(*bytes);
    // Only the upper limit is checked. A file with fewer lines is accepted as a partly used shoe,
    // and dealShoe decides how many coups it still gives.
    if (lines.size() > cards::kShoeSize) {
        return core::failure(QStringLiteral("\"%1\" is not a shoe file: %2 lines, a shoe holds at most %3 cards")
                                 .arg(path, QString::number(lines.size()), QString::number(cards::kShoeSize)));
    }
    std::vector<int> shoe;
    shoe.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto code = cards::codeFromText(lines[i]);
        if (!code) {
            return core::failure(QStringLiteral("\"%1\": line %2 is not a card code: \"%3\"")
                                     .arg(path, QString::number(i + 1), lines[i].left(40)));
        }
        shoe.push_back(*code);
    }
    return shoe;
}

namespace {
    // Adds one coup to the running counts. Player, Banker and Tie split the coups between them, so
    // these three always add up to coups, while the other bets are counted on top.
    void tally(Counts& c, const CoupLine& coup)
    {
        ++c.coups;
        switch (coup.result) {
        case 'P':
            ++c.count[Player];
            break;
        // A super six is also a banker win, hence the fall through: one 'S' coup raises both
        // Super6 and Banker. Without it the banker count would lack every win on a six.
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
        // A bool adds 0 or 1, so these side bets need no branch.
        c.count[PlayerPair] += coup.playerPair;
        c.count[BankerPair] += coup.bankerPair;
        c.count[Picture] += coup.picture;
    }

    // Shoes are handed out in small blocks: fewer trips to the shared counter,
    // and still an even split when one thread is slowed by other work.
    constexpr std::int64_t kBlock = 16;
} // namespace

// Plays the shoes of one shard and returns their summed counts. Each shoe gets its own generator,
// seeded from the run's seed and the shoe's number alone, so the totals do not depend on the
// number of threads or on which thread takes which block. If progress is given, it grows by the
// number of shoes finished.
Counts simulate(std::int64_t shoes, std::uint64_t seed, int threads, const strategy::Shard& shard,
    std::atomic<std::int64_t>* progress)
{
    const std::int64_t first = shard.first(shoes), end = shard.end(shoes);
    // Zero or less means one thread per hardware thread. The library may report 0 when it cannot
    // tell, so at least one is used.
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // No more threads than blocks, rounding the blocks up: 40 shoes give (40 + 15) / 16 = 3
    // threads at most. An empty shard gives 0, which is why the list of partial counts below still
    // gets one slot for the calling thread.
    threads = int(std::min<std::int64_t>(threads, (end - first + kBlock - 1) / kBlock));
    std::atomic<std::int64_t> nextBlock { 0 };
    std::vector<Counts> partial(std::size_t(std::max(threads, 1)));
    // Each thread writes to its own Counts, so tallying needs no lock; the block counter and the
    // progress total are the only values the threads change in common, and both are atomic.
    auto work = [&](Counts& c) {
        // The atomic increment hands each block number to exactly one thread. With 40 shoes
        // starting at 0, blocks 0, 1 and 2 cover shoes 0-15, 16-31 and 32-39; block 3 would start
        // at 48, past the end, so the thread stops.
        for (std::int64_t b = nextBlock++; first + b * kBlock < end; b = nextBlock++) {
            const std::int64_t from = first + b * kBlock, to = std::min(end, from + kBlock);
            for (std::int64_t s = from; s < to; ++s) {
                // Seeding by s, the shoe's number in the whole run and not in the shard, lets
                // separately played shards add up to the same counts as one undivided run.
                cards::Rng rng(strategy::Shard::seedOf(seed, s));
                std::vector<int> shoe = cards::buildShoe(rng);
                cards::burnAndTrim(shoe, rng);
                for (const CoupLine& coup : dealShoe(shoe))
                    tally(c, coup);
            }
            // Added once per block and not per shoe, to keep traffic on the shared counter low.
            // The last block may be short, so the real difference is added and not kBlock.
            if (progress)
                *progress += to - from;
        }
    };
    // Declared after the counter, the partial counts and the lambda that the threads refer to.
    // Should starting a thread throw, the pool is destroyed first and joins its threads while
    // those are still alive.
    std::vector<std::jthread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, std::ref(partial[std::size_t(t)]));
    // The calling thread takes slot 0 and works too, which is why the loop above starts at 1 and
    // launches one thread fewer than the total.
    work(partial[0]);
    // Destroying a jthread joins it, so this line waits for all the workers. The partial counts
    // must not be read before it.
    pool.clear();

    Counts total;
    total.shoes = end - first;
    for (const Counts& c : partial) {
        total.coups += c.coups;
        for (int i = 0; i < BetCount; ++i)
            total.count[std::size_t(i)] += c.count[std::size_t(i)];
    }
    return total;
}

namespace {
    // Always uses a point as the decimal mark and never an exponent, whatever the user's locale,
    // so the result is a valid JSON number for any finite value.
    QString number(double v) { return QString::number(v, 'f', 10); }
    QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    const char* kNames[BetCount] = { "Player", "Banker", "Tie", "Super 6 (banker wins on six)", "Player Pair",
        "Banker Pair", "Picture (banker's third card J/Q/K)" };
} // namespace

// Writes both sets of odds as one JSON object, each keyed by outcomeKey. The separator goes before
// every entry but the first, because JSON allows no trailing comma.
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
    // Text for display only: the edges printed beside it come ready-made in the odds, so changing
    // an entry here changes no calculation.
    const char* pays[BetCount] = { "1:1", "1:1, half on a six", "8:1", "12:1", "11:1", "11:1", "8:1" };
    for (int i = 0; i < BetCount; ++i)
        out += QStringLiteral("%1  %2  %3%  (pays %4)\n")
                   .arg(QString::fromLatin1(kNames[i]).leftJustified(38))
                   .arg(QString::number(o.probability[i], 'f', 6).rightJustified(12))
                   .arg(QString::number(o.houseEdge[i] * 100, 'f', 3).rightJustified(10))
                   .arg(QLatin1String(pays[i]));
    return out;
}

// Writes one coup as a JSON object. All six card slots are always written, with 0 for a third card
// that was not drawn, so a reader can rely on fixed positions.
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
    // Leaves out a third card of 0, so a hand that stood on two cards shows just two codes.
    auto hand = [](int a, int b, int third) {
        QString s = QString::number(a) + QLatin1Char(' ') + QString::number(b);
        if (third)
            s += QLatin1Char(' ') + QString::number(third);
        return s;
    };
    // Each extra starts with its own space, so it can follow the result letter directly and a coup
    // without extras ends with no trailing blank.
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

// Writes the plain totals of a run. The closing brace must stay the last character, as
// shardCountsJson cuts it off to add more members.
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
        // Shares are per coup, and 0 when no coup was played, which avoids dividing zero by zero.
        // The Super 6 coups are part of the banker share too, so the column adds up to more than 1
        // once side bets hit.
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
    // Going through UCS-4 judges a character outside the basic plane as a whole, where a walk over
    // UTF-16 units would see two surrogates and escape both.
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

// Extends the plain counts with what mergeCounts needs to match shards: the seed, the shoes of the
// whole run and the shard. The \"shoes\" member stays the number this shard played.
QString shardCountsJson(const Counts& c, std::int64_t runShoes, std::uint64_t seed, const strategy::Shard& shard)
{
    QString json = countsJson(c);
    json.chop(1);
    // The seed is written as a string because many JSON readers hold numbers as doubles, which are
    // exact only up to 2^53, while a seed may use all 64 bits.
    return json
        + QStringLiteral(", \"seed\": \"%1\", \"run_shoes\": %2, \"shard\": \"%3\"}")
              .arg(QString::number(seed), QString::number(runShoes), shard.text());
}

// Reads back what countsJson or shardCountsJson wrote. Broken JSON needs no test of its own: it
// gives an empty object, which then fails for want of the \"shoes\" member.
core::Result<CountsShard> countsFromJson(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject o = doc.object();
    // Accepts only a JSON number that is whole and not negative. A fraction such as 2.5 makes
    // toInteger return the default -1 and is refused, as is a number written as a string.
    auto whole = [](const QJsonValue& v) -> std::optional<std::int64_t> {
        const qint64 i = v.toInteger(-1);
        return v.isDouble() && i >= 0 ? std::optional(i) : std::nullopt;
    };
    CountsShard out;
    const auto shoes = whole(o.value(QLatin1String("shoes"))), coups = whole(o.value(QLatin1String("coups")));
    const QJsonObject counts = o.value(QLatin1String("counts")).toObject();
    bool ok = shoes && coups && *shoes > 0;
    // Every bet must be present, so a file that lacks one is refused and not read as a count of
    // zero. The loop ends at the first bad value.
    for (int i = 0; i < BetCount && ok; ++i) {
        const auto n = whole(counts.value(QLatin1String(outcomeKey(i))));
        ok = n.has_value();
        out.counts.count[std::size_t(i)] = n.value_or(0);
    }
    if (!ok) {
        return core::failure(QStringLiteral("not the result of simulate --json"));
    }
    out.counts.shoes = *shoes;
    out.counts.coups = *coups;
    // Without a \"shard\" member the file stands for a complete run, whose size is just the shoes
    // it played. The block below replaces this for a real shard.
    out.runShoes = *shoes;
    if (o.contains(QLatin1String("shard"))) {
        const auto shard = strategy::Shard::parse(o.value(QLatin1String("shard")).toString());
        const auto run = whole(o.value(QLatin1String("run_shoes")));
        const QString seedText = o.value(QLatin1String("seed")).toString();
        bool seedOk = false;
        const std::uint64_t seed = seedText.toULongLong(&seedOk);
        // Converting the number back and comparing it lets only the exact form written by
        // shardCountsJson through: \"007\" parses as 7 but does not match \"7\", so it is refused.
        if (!shard || !run || !seedOk || seedText != QString::number(seed)) {
            return core::failure(QStringLiteral("no valid \"shard\", \"run_shoes\" or \"seed\""));
        }
        out.shard = *shard;
        out.runShoes = *run;
        out.seed = seed;
        // Works out how many shoes this shard of this run has to play, and refuses a file whose
        // count differs, such as one whose shard or run size was edited by hand.
        const std::int64_t share = shard->end(*run) - shard->first(*run);
        if (share != *shoes) {
            return core::failure(QStringLiteral("it played %1 shoes, but shard %2 of %3 shoes plays %4")
                                     .arg(*shoes)
                                     .arg(shard->text())
                                     .arg(*run)
                                     .arg(share));
        }
    }
    return out;
}

// Adds up the shards of one run, in whatever order they are given. The list must not be empty,
// since the first entry sets what the others are compared with, and names must run parallel to
// shards for the messages to point at the right file.
core::Result<Counts> mergeCounts(const std::vector<CountsShard>& shards, const QStringList& names)
{
    const CountsShard& first = shards.front();
    // One slot per expected shard, holding the position in the input list where that shard was
    // found, or -1 while it has not turned up.
    std::vector<int> seen(std::size_t(first.shard.count), -1);
    Counts total;
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const CountsShard& s = shards[i];
        // Must come before the slot lookup: the slots are sized by the first entry's shard count,
        // so an index from a run split differently could fall outside them.
        const char* differs = s.seed != first.seed ? "seeds"
            : s.runShoes != first.runShoes         ? "numbers of shoes"
            : s.shard.count != first.shard.count   ? "numbers of shards"
                                                   : nullptr;
        if (differs) {
            return core::failure(QStringLiteral("\"%1\" and \"%2\" are not shards of one run: their %3 differ")
                                     .arg(names.value(0), names.value(qsizetype(i)), QLatin1String(differs)));
        }
        // Shard indexes count from 1, slots from 0. The reference lets the duplicate test read the
        // slot and the line after it fill the same one.
        int& at = seen[std::size_t(s.shard.index - 1)];
        if (at >= 0) {
            return core::failure(QStringLiteral("shard %1 given twice: \"%2\" and \"%3\"")
                                     .arg(s.shard.text(), names.value(at), names.value(qsizetype(i))));
        }
        at = int(i);
        total.shoes += s.counts.shoes;
        total.coups += s.counts.coups;
        for (std::size_t k = 0; k < total.count.size(); ++k)
            total.count[k] += s.counts.count[k];
    }
    // With duplicates already refused, a full set of slots means each shard was counted exactly
    // once. Given shards 1 and 3 of 3, the slots hold 0, -1, 1 and the message names shard 2/3.
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (seen[k] < 0) {
            return core::failure(QStringLiteral("shard %1/%2 is missing").arg(k + 1).arg(seen.size()));
        }
    return total;
}

namespace {
    using strategy::Figures;
    using strategy::Plan;
    using strategy::System;

    QString amount(qint64 v) { return betting::amountText(v); }
    // Fixed to English so that reports look the same on every machine: 1234.5 shows as 1,234.50.
    QString money(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }
    QString percent(double v) { return QString::number(v * 100, 'f', 4) + QLatin1Char('%'); }
    QString chance(double v) { return QString::number(v, 'f', 6); }

    // For Follow and Oppose the plan's area is only the first bet, as later sides come from the
    // results; None there means the system waits for a first result. For other kinds the area is
    // the side bet on.
    QString sideText(const Plan& p)
    {
        if (p.kind == System::Kind::Follow || p.kind == System::Kind::Oppose)
            return p.area == System::Area::None ? QStringLiteral("on the side the results pick (waiting for the first)")
                                                : QStringLiteral("on the side the results pick (first bet %1)")
                                                      .arg(QLatin1String(System::areaName(p.area)));
        return QStringLiteral("on %1").arg(QLatin1String(System::areaName(p.area)));
    }

    // One row of figures: a label and its column values.
    struct Row {
        QString label;
        QStringList values;
    };
    // Lays rows out in columns: labels padded to 28 characters, values right-aligned to 18. Longer
    // text is not cut but pushes the columns after it to the right. A row with nothing to show is
    // dropped.
    QString rows(const QList<Row>& list)
    {
        QString out;
        for (const Row& r : list) {
            QString line = QStringLiteral("  ") + r.label.leftJustified(28);
            for (const QString& v : r.values)
                line += v.rightJustified(18);
            out += line.trimmed().isEmpty() ? QString() : line + QLatin1Char('\n');
        }
        return out;
    }
    QString percentileText(const Figures& f)
    {
        QStringList parts;
        for (qint64 v : f.percentiles)
            parts << amount(v);
        return parts.join(QStringLiteral(" / "));
    }
} // namespace

// The heading line shared by the exact, sampled and replay reports. Target and stop-loss appear
// only when the plan sets them.
QString planText(const Plan& p)
{
    QString ends = QStringLiteral("%1 coups").arg(amount(p.rules.coups));
    if (p.rules.target)
        ends += QStringLiteral(", target +%1").arg(amount(*p.rules.target));
    if (p.rules.stopLoss)
        ends += QStringLiteral(", stop-loss %1").arg(amount(*p.rules.stopLoss));
    return QStringLiteral("%1 %2, unit %3, bankroll %4, %5, table limits %6 to %7\n")
        .arg(QLatin1String(System::name(p.kind)), sideText(p), amount(p.unit), amount(p.rules.bankroll), ends,
            amount(p.minBet), amount(p.maxBet));
}

QString exactText(const Plan& p, const strategy::ExactResult& r)
{
    const Figures& f = r.figures;
    const Figures& b = r.bound;
    // A figure and, when the engine left something out, the bound it lies within.
    auto row = [](const char* label, double v, double bound, QString (*show)(double)) {
        QStringList values { show(v) };
        // A bound is printed with two significant digits and not in the figure's own format, where
        // a tiny one would round to zero. Comparing the function pointer with percent tells
        // whether to scale it: a bound of 0.00002 on a percentage shows as ± 0.002%.
        if (bound > 0)
            values << QStringLiteral("± ")
                    + (show == percent ? QString::number(bound * 100, 'g', 2) + QLatin1Char('%')
                                       : QString::number(bound, 'g', 2));
        return Row { QLatin1String(label), values };
    };
    QList<Row> list {
        row("expected net", f.expectedNet, b.expectedNet, money),
        row("standard deviation of net", f.sdNet, b.sdNet, money),
        row("chance of ruin", f.pRuin, b.pRuin, chance),
    };
    if (p.rules.target)
        list.append(row("chance of reaching target", f.pTarget, b.pTarget, chance));
    if (p.rules.stopLoss)
        list.append(row("chance of the stop-loss", f.pStopLoss, b.pStopLoss, chance));
    list.append(row("expected amount wagered", f.expectedWagered, b.expectedWagered, money));
    list.append(row("loss per unit wagered", f.lossPerUnitWagered, b.lossPerUnitWagered, percent));
    list.append(row("house edge of those bets", f.houseEdge, b.houseEdge, percent));
    // A lambda without captures converts to the plain function pointer that row expects; one that
    // captured something would not compile here.
    list.append(row("expected coups played", f.expectedCoups, b.expectedCoups,
        [](double v) { return QString::number(v, 'f', 2); }));
    // The percentages in the label are written by hand, so they must be kept in step with
    // Figures::kPercentiles.
    QString out = planText(p) + QStringLiteral("\nExact, every coup independent at the full-shoe odds:\n") + rows(list)
        + QStringLiteral("  net at 1/5/25/50/75/95/99 %: ") + percentileText(f) + QLatin1Char('\n');
    // One line serves all percentiles, so it gives the largest of their bounds, which holds for
    // each of them.
    const qint64 percentileBound = *std::max_element(b.percentiles.begin(), b.percentiles.end());
    if (percentileBound > 0)
        out += QStringLiteral("    each within ± %1\n").arg(amount(percentileBound));
    if (r.leftOut > 0)
        out += QStringLiteral("  Chances too small to matter were left out (%1 in all); the exact figure lies within "
                              "± the bound shown beside each (--no-pruning leaves nothing out).\n")
                   .arg(QString::number(r.leftOut, 'g', 2));
    return out;
}

// Gives members without the enclosing braces, for exactJson to place inside its own object.
QString boundsJson(const strategy::ExactResult& r)
{
    const Figures& b = r.bound;
    using strategy::SampledRun;
    QString out;
    auto field = [&](const char* key, double v) {
        // Every field may end in a comma because the percentile bounds always follow the last one.
        out += QStringLiteral("\"%1_bound\": %2, ").arg(QLatin1String(key), SampledRun::number(v));
    };
    field("expected_net", b.expectedNet);
    field("sd_net", b.sdNet);
    field("p_ruin", b.pRuin);
    field("p_target", b.pTarget);
    field("p_stop_loss", b.pStopLoss);
    field("expected_wagered", b.expectedWagered);
    field("loss_per_unit_wagered", b.lossPerUnitWagered);
    field("house_edge", b.houseEdge);
    field("expected_coups", b.expectedCoups);
    QStringList percentiles;
    for (std::size_t i = 0; i < b.percentiles.size(); ++i)
        percentiles << QStringLiteral("\"%1\": %2").arg(Figures::kPercentiles[i]).arg(b.percentiles[i]);
    return out
        + QStringLiteral("\"net_percentiles_bound\": {%1}, \"left_out\": %2, \"pruning\": %3")
              .arg(
                  percentiles.join(QStringLiteral(", ")), SampledRun::number(r.leftOut), SampledRun::number(r.pruning));
}

// Builds one JSON object from several brace-less pieces. The distribution is a list of pairs, each
// a net result and its chance.
QString exactJson(const Plan& p, const strategy::ExactResult& r)
{
    QStringList distribution;
    for (const auto& [net, chance] : r.distribution)
        distribution << QStringLiteral("[%1, %2]").arg(net).arg(strategy::SampledRun::number(chance));
    return QStringLiteral("{%1, \"engine\": \"exact\", %2, %3, \"distribution\": [%4]}")
        .arg(strategy::SampledRun::planJson(p), strategy::SampledRun::figuresJson(r.figures), boundsJson(r),
            distribution.join(QStringLiteral(", ")));
}

// Sets the sampled figures beside the exact ones. Exact figures may be absent; their column then
// shows a dash and exactProblem is printed as the reason, and is otherwise unused.
QString sampledText(const strategy::SampledRun& run, const QString& exactProblem)
{
    const Plan& p = run.plan;
    const strategy::CoupOdds odds = strategy::CoupOdds::fullShoe();
    const Figures s = run.tally.figures(odds), se = run.tally.standardErrors(odds);
    const std::optional<Figures>& e = run.exact;
    // The distance between the two engines in standard errors of the sample.
    auto row = [&](const char* label, double Figures::*m, QString (*show)(double)) {
        // The member pointer picks the same figure from the exact result, the sample and the
        // standard errors, so one row cannot mix two figures.
        QStringList v { e ? show((*e).*m) : QStringLiteral("-"), show(s.*m), QStringLiteral("± ") + show(se.*m) };
        // Left out when there is nothing to compare with or the standard error is 0, which would
        // divide by zero. A sampled -12 against an exact -10 with a standard error of 0.8 shows
        // -2.5; the sign tells that the sample came out lower.
        if (e && se.*m > 0)
            v << QString::number((s.*m - (*e).*m) / (se.*m), 'f', 1);
        return Row { QLatin1String(label), v };
    };
    QList<Row> list {
        { QString(),
            { QStringLiteral("exact"), QStringLiteral("real shoes"), QStringLiteral("standard error"),
                QStringLiteral("apart (SE)") } },
        row("expected net", &Figures::expectedNet, money),
        row("standard deviation of net", &Figures::sdNet, money),
        row("chance of ruin", &Figures::pRuin, chance),
    };
    if (p.rules.target)
        list.append(row("chance of reaching target", &Figures::pTarget, chance));
    if (p.rules.stopLoss)
        list.append(row("chance of the stop-loss", &Figures::pStopLoss, chance));
    list.append(row("expected amount wagered", &Figures::expectedWagered, money));
    list.append(row("loss per unit wagered", &Figures::lossPerUnitWagered, percent));
    // This row and the next show no standard error, so they are built directly and not through
    // row.
    list.append({ QStringLiteral("house edge of those bets"),
        { e ? percent(e->houseEdge) : QStringLiteral("-"), percent(s.houseEdge) } });
    list.append({ QStringLiteral("expected coups played"),
        { e ? QString::number(e->expectedCoups, 'f', 2) : QStringLiteral("-"),
            QString::number(s.expectedCoups, 'f', 2) } });
    QString out = planText(p)
        + QStringLiteral("\n%1 sessions over real shoes (%2 shoes, %3 coups; seed %4%5) beside the exact figures for "
                         "independent coups:\n")
              .arg(amount(run.tally.sessions), amount(run.tally.shoes), amount(run.tally.coups),
                  QString::number(run.seed),
                  run.shard.whole() ? QString() : QStringLiteral(", shard ") + run.shard.text())
        + rows(list);
    out += QStringLiteral("  net at 1/5/25/50/75/95/99 %:\n    exact       ")
        + (e ? percentileText(*e) : QStringLiteral("-")) + QStringLiteral("\n    real shoes  ") + percentileText(s)
        + QLatin1Char('\n');
    if (!e)
        out += QStringLiteral("  (no exact figures: %1)\n").arg(exactProblem);
    return out;
}

QString replayText(const Plan& p, const strategy::HistoryReplay::Result& r, const QString& file)
{
    using strategy::Session;
    // The last branch takes every remaining end as the stop-loss, so a new Session::End value
    // needs its own branch here.
    const QString why = r.end == Session::End::Playing ? QStringLiteral("the history ran out")
        : r.end == Session::End::Coups                 ? QStringLiteral("its coups were played")
        : r.end == Session::End::Ruin                  ? QStringLiteral("ruin: the next bet could not be placed")
        : r.end == Session::End::Target                ? QStringLiteral("the target was reached")
                                                       : QStringLiteral("the stop-loss was reached");
    // The first and last coup may be read only when the list is not empty, hence the separate text
    // for no coups.
    const QString span = r.coups.empty() ? QStringLiteral("no coups")
                                         : QStringLiteral("%1 coups, shoe %2 coup %3 to shoe %4 coup %5")
                                               .arg(amount(qint64(r.coups.size())))
                                               .arg(r.coups.front().shoe)
                                               .arg(r.coups.front().coup)
                                               .arg(r.coups.back().shoe)
                                               .arg(r.coups.back().coup);
    QList<Row> list {
        { QString(), { QStringLiteral("the system"), QStringLiteral("you") } },
        { QStringLiteral("staked"), { amount(r.systemWagered), amount(r.playerWagered) } },
        { QStringLiteral("net"), { amount(r.systemNet), amount(r.playerNet) } },
        { QStringLiteral("bankroll before"), { amount(p.rules.bankroll), amount(r.playerBankrollBefore) } },
        { QStringLiteral("bankroll after"), { amount(r.systemBankroll), amount(r.playerBankrollAfter) } },
    };
    return planText(p)
        + QStringLiteral("\nReplayed on %1 of %2; the session ended when %3.\nThe system's bets: %4 won, %5 lost, %6 "
                         "pushed.\n")
              .arg(span, printable(file), why)
              .arg(r.won)
              .arg(r.lost)
              .arg(r.pushed)
        + rows(list);
}

// Playing means the session was still open when the history stopped, so it is written as
// \"history\"; other ends use the names from Session.
QString replayJson(const Plan& p, const strategy::HistoryReplay::Result& r)
{
    using strategy::Session;
    const QString end
        = r.end == Session::End::Playing ? QStringLiteral("history") : QLatin1String(Session::endName(r.end));
    return QStringLiteral(
        "{%1, \"engine\": \"history\", \"coups_played\": %2, \"end\": \"%3\", \"system\": "
        "{\"wagered\": %4, \"net\": %5, \"bankroll\": %6, \"won\": %7, \"lost\": %8, \"pushed\": %9}, "
        "\"player\": {\"wagered\": %10, \"net\": %11, \"bankroll_before\": %12, \"bankroll_after\": %13}}")
        .arg(strategy::SampledRun::planJson(p), QString::number(r.coups.size()), end, QString::number(r.systemWagered),
            QString::number(r.systemNet), QString::number(r.systemBankroll), QString::number(r.won),
            QString::number(r.lost), QString::number(r.pushed))
        .arg(QString::number(r.playerWagered), QString::number(r.playerNet), QString::number(r.playerBankrollBefore),
            QString::number(r.playerBankrollAfter));
}

// Prints the distribution of the longest streak. Entry k of atLeast is the chance that it is k
// coups or longer, so the list starts at length 0.
QString streakText(System::Area side, int coups, const std::vector<double>& atLeast)
{
    QString out = QStringLiteral("Longest %1 streak in %2 independent coups (exact)%3:\n\n%4  %5  %6\n")
                      .arg(QLatin1String(System::areaName(side)), amount(coups),
                          side == System::Area::Tie ? QString() : QStringLiteral(", ties neither count nor break it"),
                          QStringLiteral("length").rightJustified(6), QStringLiteral("exactly").rightJustified(22),
                          QStringLiteral("or longer").rightJustified(22));
    for (std::size_t k = 0; k < atLeast.size(); ++k) {
        // The chance of exactly k is what is lost on going from k to k + 1; after the last entry
        // nothing longer remains, so 0 is subtracted. Chances of 1, 0.75 and 0.25 give 0.25, 0.5
        // and 0.25, which add up to 1.
        const double exactly = atLeast[k] - (k + 1 < atLeast.size() ? atLeast[k + 1] : 0.0);
        out += QStringLiteral("%1  %2  %3\n")
                   .arg(k, 6)
                   .arg(QString::number(exactly, 'g', 12).rightJustified(22))
                   .arg(QString::number(atLeast[k], 'g', 12).rightJustified(22));
    }
    return out;
}

QString streakJson(System::Area side, int coups, const std::vector<double>& atLeast)
{
    QStringList exactly, least;
    for (std::size_t k = 0; k < atLeast.size(); ++k) {
        // The same difference as in streakText, so the two outputs must be changed together. Both
        // arrays are indexed by streak length from 0.
        exactly << strategy::SampledRun::number(atLeast[k] - (k + 1 < atLeast.size() ? atLeast[k + 1] : 0.0));
        least << strategy::SampledRun::number(atLeast[k]);
    }
    return QStringLiteral("{\"side\": \"%1\", \"coups\": %2, \"exactly\": [%3], \"at_least\": [%4]}")
        .arg(QLatin1String(System::areaName(side)))
        .arg(coups)
        .arg(exactly.join(QStringLiteral(", ")), least.join(QStringLiteral(", ")));
}

} // namespace sim
