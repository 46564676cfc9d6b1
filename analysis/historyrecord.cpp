/*
 * Writes a settled coup as one CSV line and reads it back. The column order is a contract between
 * header(), toLine() and the fixed indices in fromLine(), so a change to one has to be made in all
 * three and in kFields. fromLine() splits at the commas, parses the numbers strictly, fills a
 * record by position and hands it out only if isValid() accepts it.
 */
#include "historyrecord.h"

#include "betting/settlement.h"
#include "cards/cardcode.h"
#include "cards/shoe.h"

#include <charconv>
#include <limits>

namespace analysis {

namespace {
    constexpr int kFields = 21;
    // A coup deals at least four cards, so a shoe of 416 holds at most 416 / 4 = 104 coups.
    constexpr int kMaxCoup = cards::kShoeSize / 4;

    // Strict decimal, exactly as written: no blanks, no '+', no leading zeros.
    // Checked by hand: a round trip through text would cost an allocation for
    // each of the twenty numbers of every line read.
    std::optional<qint64> number(QByteArrayView text)
    {
        const qsizetype digits = text.startsWith('-') ? 1 : 0;
        // A lone "0" passes, while "07" and "-07" are refused. The size test also keeps
        // text[digits] within the text.
        if (text.size() > digits + 1 && text[digits] == '0')
            return std::nullopt;
        qint64 v = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, v);
        // from_chars stops at the first character that is not a digit, so "12x" leaves ptr short
        // of end; empty text and values beyond 64 bits come back as an error in ec.
        if (ec != std::errc() || ptr != end || text == "-0")
            return std::nullopt;
        return v;
    }
} // namespace

QByteArray HistoryRecord::header()
{
    return QByteArrayLiteral("time,shoe,coup,result,player_total,banker_total,"
                             "player_card1,player_card2,player_card3,banker_card1,banker_card2,banker_card3,"
                             "stake_player,stake_banker,stake_tie,stake_super6,stake_player_pair,stake_banker_pair,"
                             "stake_picture,net,bankroll");
}

QByteArray HistoryRecord::toLine() const
{
    // ISO text of a plain local time carries no offset; converting to a fixed offset first makes
    // toString() write it.
    QByteArray line = time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate).toLatin1();
    auto add = [&line](qint64 v) { line += ',' + QByteArray::number(v); };
    add(shoe);
    add(coup);
    line += ',';
    line += result;
    add(playerTotal);
    add(bankerTotal);
    for (int c : cards)
        add(c);
    for (int s : stakes.byArea())
        add(s);
    add(net);
    add(bankroll);
    return line;
}

std::optional<HistoryRecord> HistoryRecord::fromLine(QByteArrayView line)
{
    // HistoryFile::read() cuts lines at '\n' only, so the '\r' of a CR LF end is still here and
    // would make the last number fail.
    while (line.endsWith('\r') || line.endsWith('\n'))
        line.chop(1);
    std::array<QByteArrayView, kFields> field;
    int n = 0;
    qsizetype start = 0;
    // Runs one step past the last character so that the end of the line closes the last field as a
    // comma would: "a,b" closes fields at i = 1 and i = 3.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ',')
            continue;
        // Refuses a 22nd field before it could be stored past the end of the array.
        if (n == kFields)
            return std::nullopt;
        field[std::size_t(n++)] = line.sliced(start, i - start);
        start = i + 1;
    }
    if (n != kFields || field[3].size() != 1)
        return std::nullopt;

    std::array<qint64, kFields> v {};
    for (int i = 1; i < kFields; ++i) {
        if (i == 3)
            continue;
        const auto x = number(field[std::size_t(i)]);
        // Every field but net is a 32-bit value.
        if (!x || (i != 19 && (*x < std::numeric_limits<int>::min() || *x > std::numeric_limits<int>::max())))
            return std::nullopt;
        v[std::size_t(i)] = *x;
    }

    HistoryRecord r;
    r.time = QDateTime::fromString(QString::fromLatin1(field[0]), Qt::ISODate);
    r.shoe = int(v[1]);
    r.coup = int(v[2]);
    r.result = field[3][0];
    r.playerTotal = int(v[4]);
    r.bankerTotal = int(v[5]);
    for (int i = 0; i < 6; ++i)
        r.cards[std::size_t(i)] = int(v[std::size_t(6 + i)]);
    r.stakes = { .player = int(v[12]),
        .banker = int(v[13]),
        .tie = int(v[14]),
        .super6 = int(v[15]),
        .playerPair = int(v[16]),
        .bankerPair = int(v[17]),
        .picture = int(v[18]) };
    r.net = v[19];
    r.bankroll = int(v[20]);
    if (!r.isValid())
        return std::nullopt;
    return r;
}

bool HistoryRecord::isValid() const
{
    if (!time.isValid() || shoe < 1 || coup < 1 || coup > kMaxCoup || bankroll < 0)
        return false;
    for (int slot : { 0, 1, 3, 4 })
        if (!cards::holdsCard(cards[std::size_t(slot)]))
            return false;
    for (int slot : { 2, 5 })
        if (cards[std::size_t(slot)] != 0 && !cards::holdsCard(cards[std::size_t(slot)]))
            return false;
    // The first three slots are the player's hand and the last three the banker's; a third card
    // not drawn takes part as 0.
    const std::span<const int> slots(cards);
    if (playerTotal != cards::handTotal(slots.first(3)) || bankerTotal != cards::handTotal(slots.last(3)))
        return false;
    if (result != betting::resultLetter(betting::resultOf(playerTotal, bankerTotal)))
        return false;
    for (int s : stakes.byArea())
        if (s < 0)
            return false;
    // Stakes of 100 in all allow a net from -100 to 1300; a coup without stakes must have a net of
    // 0.
    return net >= -stakes.total() && net <= 13 * stakes.total();
}

} // namespace analysis
