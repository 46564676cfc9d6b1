#pragma once
// One settled coup as a line of the session history (history.csv): the
// table's own records start again with every shoe, this one keeps every coup.
#include "betting/bets.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <array>
#include <optional>

namespace analysis {

struct HistoryRecord {
    // Written to the second with the local offset from UTC
    // ("2026-12-16T21:04:05+09:00").
    QDateTime time;
    int shoe = 1; // 1 …
    int coup = 1; // number of the coup within its shoe, 1 … 104
    char result = 'P'; // game record letter: P, B, S (banker wins on six) or T
    int playerTotal = 0, bankerTotal = 0;
    // Player 1, 2, 3, banker 1, 2, 3, as cards::Coup holds them (0 = no card).
    std::array<int, 6> cards {};
    betting::Stakes stakes;
    qint64 net = 0; // everything returned minus everything staked
    int bankroll = 0; // after the coup

    // The first line of the file: the names of the 21 fields.
    static QByteArray header();
    // The fields separated by commas, without a line end.
    QByteArray toLine() const;
    // Nothing for a line that is not exactly a valid record (blanks, signs,
    // leading zeros and trailing line-end characters included).
    static std::optional<HistoryRecord> fromLine(QByteArrayView line);

    // A record a settled coup can produce: real cards in the four opening
    // slots, the totals those cards make, the letter those totals give,
    // no negative stake or bankroll, and a net between losing every stake and
    // the largest return (13 times the stakes).
    bool isValid() const;

    bool operator==(const HistoryRecord&) const = default;
};

} // namespace analysis
