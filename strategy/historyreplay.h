#pragma once
// The player's own coups (history.csv) played again by a system: what it
// would have staked and won on the coups the player really saw, set against
// what the player staked and won on those same coups.
#include "core/result.h"
#include "analysis/historyrecord.h"
#include "session.h"

#include <QString>
#include <optional>
#include <vector>

namespace strategy {

class HistoryReplay {
public:
    // Years of play fit well under this; anything larger is not a history.
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    // Every record of the file, oldest first. Unlike the table, which skips a
    // damaged line and plays on, a replay that skipped one would quietly
    // leave out a coup: any line that is not a record is an error naming it.
    static core::Result<std::vector<analysis::HistoryRecord>> read(const QString& path);

    struct Coup {
        int shoe = 0, coup = 0;
        char result = 'P';
        System::Bet bet; // the system's (area None: it sat out)
        qint64 systemNet = 0; // what the bet won
        qint64 systemBankroll = 0; // after the coup
        qint64 playerStaked = 0, playerNet = 0; // every area the player staked
    };

    struct Result {
        std::vector<Coup> coups; // those the session played
        Session::End end = Session::End::Playing; // Playing: the history ran out first
        qint64 systemWagered = 0, systemNet = 0, systemBankroll = 0;
        int won = 0, lost = 0, pushed = 0;
        qint64 playerWagered = 0, playerNet = 0;
        qint64 playerBankrollBefore = 0, playerBankrollAfter = 0; // around those coups
    };

    static Result replay(
        const System& system, const SessionRules& rules, const std::vector<analysis::HistoryRecord>& records);
};

} // namespace strategy
