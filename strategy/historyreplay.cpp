/*
 * Loads saved coups and lets a betting system play them again through one session. The reader
 * takes the file in one piece, cuts it into lines and returns either the full list of records or
 * an error. The replay feeds such a list, in order, to a Session and stops as soon as that session
 * is over, so the player's totals cover just the coups the system faced too.
 */
#include "historyreplay.h"

#include "analysis/historyfile.h"
#include "store/regularfile.h"

namespace strategy {

core::Result<std::vector<analysis::HistoryRecord>> HistoryReplay::read(const QString& path)
{
    store::RegularFile file(path, store::RegularFile::Mode::Read);
    // One byte over the limit tells a file that is too large.
    const auto bytes = file.isOpen() ? file.readAt(0, kMaxBytes + 1) : std::nullopt;
    if (!bytes) {
        return core::failure(QStringLiteral("cannot read history file \"%1\": %2").arg(path, file.errorText()));
    }
    if (bytes->size() > kMaxBytes) {
        return core::failure(QStringLiteral("\"%1\" is not a history file: larger than %2 MiB")
                                 .arg(path, QString::number(kMaxBytes >> 20)));
    }
    std::vector<analysis::HistoryRecord> records;
    // The lines are views into bytes, not copies, so that buffer must stay unchanged until the
    // loop ends.
    QByteArrayView rest(*bytes);
    for (int number = 1; !rest.isEmpty(); ++number) {
        const qsizetype nl = rest.indexOf('\n');
        QByteArrayView line = nl < 0 ? rest : rest.first(nl);
        rest = nl < 0 ? QByteArrayView() : rest.sliced(nl + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Skipped lines still raise the number, so an error names the line as a text editor counts
        // it.
        if (line.trimmed().isEmpty() || (number == 1 && line == analysis::HistoryRecord::header()))
            continue;
        const auto record
            = line.size() <= analysis::HistoryFile::kMaxLine ? analysis::HistoryRecord::fromLine(line) : std::nullopt;
        if (!record) {
            return core::failure(QStringLiteral("\"%1\": line %2 is not a coup record: \"%3\"")
                                     .arg(path, QString::number(number),
                                         QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 60)))));
        }
        records.push_back(*record);
    }
    if (records.empty()) {
        return core::failure(QStringLiteral("\"%1\" holds no coups").arg(path));
    }
    return records;
}

HistoryReplay::Result HistoryReplay::replay(
    const System& system, const SessionRules& rules, const std::vector<analysis::HistoryRecord>& records)
{
    Result out;
    Session session(system, rules);
    // A record holds the bankroll after its coup: 1050 with a net of 50 means the player began
    // with 1000.
    if (!records.empty())
        out.playerBankrollBefore = out.playerBankrollAfter = records.front().bankroll - records.front().net;
    for (const analysis::HistoryRecord& r : records) {
        if (session.over())
            break;
        const betting::Result result = betting::resultOf(r.playerTotal, r.bankerTotal);
        // The bet and the bankroll must be taken before play, which moves the session on; the
        // coup's net is the difference play makes to the bankroll.
        const System::Bet bet = session.nextBet();
        const qint64 before = session.bankroll();
        session.play(result);
        Coup c { .shoe = r.shoe,
            .coup = r.coup,
            .result = r.result,
            .bet = bet,
            .systemNet = session.bankroll() - before,
            .systemBankroll = session.bankroll(),
            .playerStaked = r.stakes.total(),
            .playerNet = r.net };
        if (bet.area != System::Area::None) {
            const System::Outcome o = System::outcomeOf(bet.area, result);
            (o == System::Outcome::Won ? out.won : o == System::Outcome::Lost ? out.lost : out.pushed)++;
        }
        out.playerWagered += c.playerStaked;
        out.playerNet += c.playerNet;
        out.playerBankrollAfter = r.bankroll;
        out.coups.push_back(c);
    }
    out.end = session.end();
    out.systemWagered = session.wagered();
    out.systemNet = session.net();
    out.systemBankroll = session.bankroll();
    return out;
}

} // namespace strategy
