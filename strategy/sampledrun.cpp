/*
 * Saves a sampled run as JSON, reads it back under checks, and joins the shards of one run.
 * Writing works out the sampled figures from the tally; reading ignores those figures and takes
 * the plan, seed, shard, exact figures and raw tally, so merged tallies can yield fresh ones. The
 * long nets list is cut out before Qt parses the rest, and is read by hand once the plan and the
 * counts have passed. From the head of a file alone, the size the whole may reach can be worked
 * out. Merging expects runs of one plan, seed and split, each shard given once.
 */
#include "sampledrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace strategy {

// JSON has no NaN or infinity; a figure that is not a number is null.
QString SampledRun::number(double v) { return std::isfinite(v) ? QString::number(v, 'g', 15) : QStringLiteral("null"); }

namespace {
    QString optionalAmount(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

    // The order is that of the indices of SampleTally::wagered. Writer and reader share this list,
    // so a swap here would put stakes on the wrong area when older files are read.
    const char* kAreaKeys[3] = { "player", "banker", "tie" };

    std::optional<qint64> integer(const QJsonValue& v)
    {
        if (!v.isDouble())
            return std::nullopt;
        // toInteger hands back its default for a fraction or a number out of range. The smallest
        // qint64 serves as that default, so it marks a failure and cannot itself be read as a
        // value.
        const qint64 i = v.toInteger(std::numeric_limits<qint64>::min());
        if (i == std::numeric_limits<qint64>::min())
            return std::nullopt;
        return i;
    }

    // The "nets" list of a tally, read by hand: it holds one pair for each
    // net a session ended with, up to millions of them, and QJsonDocument
    // would take some 400 bytes a pair. Pairs come in the order the tool
    // writes them (ascending nets), each count at least 1; reading stops at
    // the first pair that would make the counts pass `sessions`.
    struct NetsText {
        // Both stay -1 when no list is found, and end stays -1 when the list does not close.
        // Callers therefore test end > begin before they slice.
        qsizetype begin = -1, end = -1; // the list, brackets included
    };
    NetsText findNets(const QByteArray& json)
    {
        NetsText out;
        // The writer puts the nets last in the tally, so the search runs from the back. The 6
        // added below is the length of the key with its two quotes.
        const qsizetype key = json.lastIndexOf("\"nets\"");
        if (key < 0)
            return out;
        qsizetype i = key + 6;
        auto skipBlanks = [&] {
            while (i < json.size() && (json[i] == ' ' || json[i] == '\n' || json[i] == '\r' || json[i] == '\t'))
                ++i;
        };
        skipBlanks();
        if (i >= json.size() || json[i] != ':')
            return out;
        ++i;
        skipBlanks();
        if (i >= json.size() || json[i] != '[')
            return out;
        out.begin = i;
        // The list is pairs of numbers: its end is the first "]" that closes
        // no pair.
        int depth = 0;
        // For "[[-5, 2], [10, 1]]" the depth goes 1, 2, 1, 2, 1, 0, and the 0 marks the end. The
        // decrement inside the condition takes place at each "]", also at those that close a pair
        // and do not end the loop.
        for (; i < json.size(); ++i) {
            if (json[i] == '[')
                ++depth;
            else if (json[i] == ']' && --depth == 0) {
                out.end = i + 1;
                break;
            } else if (depth > 2)
                break;
        }
        return out;
    }

    // Returns nothing on success and the reason on failure, the reverse of the optionals around
    // it. The text must start at the "[" and nets must come in empty; after a failure it may hold
    // the pairs read up to there.
    std::optional<QString> readNets(
        QByteArrayView text, std::int64_t sessions, qint64 leastNet, std::map<qint64, std::int64_t>& nets)
    {
        qsizetype i = 1; // past "["
        auto blanks = [&] {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t'))
                ++i;
        };
        // Takes at most 20 characters, enough for a sign and the 19 digits of a qint64. Digits
        // beyond that stay unread, so the check for "," or "]" that follows refuses the pair; an
        // empty or overflowing number fails in toLongLong.
        auto number = [&]() -> std::optional<qint64> {
            blanks();
            const qsizetype from = i;
            if (i < text.size() && text[i] == '-')
                ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - from < 20)
                ++i;
            bool ok = false;
            const qint64 v = text.sliced(from, i - from).toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            blanks();
            return v;
        };
        std::int64_t counted = 0;
        blanks();
        bool first = true;
        // A comma must be followed by another pair, so a trailing comma is refused. An empty list
        // falls straight through to the comparison of the counts below.
        while (i < text.size() && text[i] != ']') {
            if (!first) {
                if (text[i] != ',')
                    return QStringLiteral("no valid \"nets\"");
                ++i;
                blanks();
            }
            first = false;
            if (i >= text.size() || text[i] != '[')
                return QStringLiteral("no valid \"nets\"");
            ++i;
            const auto net = number();
            if (!net || i >= text.size() || text[i] != ',')
                return QStringLiteral("no valid \"nets\"");
            ++i;
            const auto n = number();
            if (!n || i >= text.size() || text[i] != ']')
                return QStringLiteral("no valid \"nets\"");
            ++i;
            blanks();
            // Strictly rising nets rule out duplicates, and they make the end of the map the right
            // hint for each insertion, which keeps millions of pairs cheap to store.
            if (*n < 1 || (!nets.empty() && *net <= nets.rbegin()->first))
                return QStringLiteral("no valid \"nets\" (each net once, in ascending order, counted at least once)");
            // No session loses more than its bankroll.
            if (*net < leastNet)
                return QStringLiteral("a session lost %1, more than its bankroll of %2").arg(-*net).arg(-leastNet);
            // Subtracting avoids a sum that could overflow. With 10 sessions and 7 counted so far,
            // a count of 4 exceeds the 3 left and is refused.
            if (*n > sessions - counted)
                return QStringLiteral("its \"nets\" count more than its %1 sessions").arg(sessions);
            counted += *n;
            nets.emplace_hint(nets.end(), *net, *n);
        }
        if (counted != sessions)
            return QStringLiteral("its \"nets\" count %1 sessions, not its %2").arg(counted).arg(sessions);
        return std::nullopt;
    }

    // The parts of a file read so far, or why it cannot be read.
    struct Reader {
        QJsonObject object;
        QString problem;

        // A value below the least is reported but still returned, so a caller can read on through
        // all its keys. Nothing returned here may be relied on until problem has been found empty.
        std::optional<qint64> whole(const char* key, qint64 least = 0)
        {
            const auto v = integer(object.value(QLatin1String(key)));
            if (!v || *v < least)
                fail(key);
            return v;
        }
        // An explicit null means there is no such limit. A missing key is undefined, not null, so
        // it goes on to whole and counts as an error, as does a limit of 0.
        std::optional<qint64> wholeOrNull(const char* key, bool& ok)
        {
            if (object.value(QLatin1String(key)).isNull())
                return std::nullopt;
            const auto v = whole(key, 1);
            ok = ok && v;
            return v;
        }
        QString text(const char* key)
        {
            const QJsonValue v = object.value(QLatin1String(key));
            if (!v.isString())
                fail(key);
            return v.toString();
        }
        void fail(const char* key)
        {
            // The first problem is kept, so the message names the earliest key that failed and not
            // a later one.
            if (problem.isEmpty())
                problem = QStringLiteral("no valid \"%1\"").arg(QLatin1String(key));
        }
    };
} // namespace

// Gives the members without braces, for toJson to set at the head of its object. largestJsonBytes
// looks for these same keys in the head of a file, so their names and their place before the tally
// matter there too.
QString SampledRun::planJson(const Plan& p)
{
    const QString bet = p.area == System::Area::None
        ? QStringLiteral("null")
        : QStringLiteral("\"%1\"").arg(QLatin1String(System::areaName(p.area)));
    return QStringLiteral("\"system\": \"%1\", \"bet\": %2, \"unit\": %3, \"bankroll\": %4, \"coups\": %5, "
                          "\"target\": %6, \"stop_loss\": %7, \"min\": %8, \"max\": %9")
        .arg(QLatin1String(System::name(p.kind)), bet, QString::number(p.unit), QString::number(p.rules.bankroll),
            QString::number(p.rules.coups), optionalAmount(p.rules.target), optionalAmount(p.rules.stopLoss),
            QString::number(p.minBet), QString::number(p.maxBet));
}

// Also without braces, since the sampled figures are merged into the run's object while the exact
// ones get an object of their own. With se given, a figure that has a member pointer is followed
// by its standard error under the same key plus "_se".
QString SampledRun::figuresJson(const Figures& f, const Figures* se)
{
    QString out;
    auto field = [&](const char* key, double v, double Figures::*member) {
        out += QStringLiteral("\"%1\": %2, ").arg(QLatin1String(key), number(v));
        if (se && member)
            out += QStringLiteral("\"%1_se\": %2, ").arg(QLatin1String(key), number(se->*member));
    };
    field("expected_net", f.expectedNet, &Figures::expectedNet);
    field("sd_net", f.sdNet, &Figures::sdNet);
    field("p_ruin", f.pRuin, &Figures::pRuin);
    field("p_target", f.pTarget, &Figures::pTarget);
    field("p_stop_loss", f.pStopLoss, &Figures::pStopLoss);
    field("expected_wagered", f.expectedWagered, &Figures::expectedWagered);
    field("loss_per_unit_wagered", f.lossPerUnitWagered, &Figures::lossPerUnitWagered);
    // The null member keeps these two figures from getting a "_se" field even when standard errors
    // are given.
    field("house_edge", f.houseEdge, nullptr);
    field("expected_coups", f.expectedCoups, nullptr);
    QStringList percentiles;
    for (std::size_t i = 0; i < f.percentiles.size(); ++i)
        percentiles << QStringLiteral("\"%1\": %2").arg(Figures::kPercentiles[i]).arg(f.percentiles[i]);
    return out + QStringLiteral("\"net_percentiles\": {%1}").arg(percentiles.join(QStringLiteral(", ")));
}

// Written by hand, as the tool's other JSON: QJsonDocument would sort the
// keys, and read back each number as a double.
QString SampledRun::toJson() const
{
    const CoupOdds odds = CoupOdds::fullShoe();
    const Figures f = tally.figures(odds), se = tally.standardErrors(odds);
    QStringList wagered, nets;
    for (std::size_t a = 0; a < 3; ++a)
        wagered << QStringLiteral("\"%1\": \"%2\"")
                       .arg(QLatin1String(kAreaKeys[a]), SampleTally::decimal(tally.wagered[a]));
    // The map runs in ascending order of net, which is the order readNets insists on.
    for (const auto& [net, n] : tally.nets)
        nets << QStringLiteral("[%1, %2]").arg(net).arg(n);
    // A whole run has no shard field; fromJson takes a missing one as the default Shard.
    const QString shardField = shard.whole() ? QString() : QStringLiteral(", \"shard\": \"%1\"").arg(shard.text());
    // The first arg call fills %1 to %9 and the second fills %10 to %16, so no text put in by the
    // first may contain a place marker. The seed and the wide sums go out as strings because a
    // reader that holds numbers as doubles would lose digits beyond 2^53.
    return QStringLiteral("{%1, \"engine\": \"shoes\", \"seed\": \"%2\", \"sessions\": %3%4, %5, \"exact\": %6, "
                          "\"tally\": {\"sessions\": %7, \"coups\": %8, \"shoes\": %9, \"ruined\": %10, "
                          "\"targets\": %11, \"stops\": %12, \"wagered\": {%13}, \"wagered_squares\": \"%14\", "
                          "\"net_times_wagered\": \"%15\", \"nets\": [%16]}}")
        .arg(planJson(plan), QString::number(seed), QString::number(sessions), shardField, figuresJson(f, &se),
            exact ? QStringLiteral("{%1}").arg(figuresJson(*exact)) : QStringLiteral("null"),
            QString::number(tally.sessions), QString::number(tally.coups), QString::number(tally.shoes))
        .arg(QString::number(tally.ruined), QString::number(tally.targets), QString::number(tally.stops),
            wagered.join(QStringLiteral(", ")), SampleTally::decimal(tally.wageredSquares),
            SampleTally::decimal(tally.netTimesWagered), nets.join(QStringLiteral(", ")));
}

core::Result<SampledRun> SampledRun::fromJson(const QByteArray& json)
{
    // The nets list is read apart (see readNets); the rest is small.
    const NetsText netsText = findNets(json);
    // Putting "[]" in place of the list keeps the rest valid JSON at a small size. The original
    // bytes are still needed, as readNets later reads the list from them.
    const QByteArray rest
        = netsText.end > netsText.begin ? json.left(netsText.begin) + "[]" + json.mid(netsText.end) : json;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(rest, &parse);
    if (doc.isNull() || !doc.isObject()) {
        return core::failure(parse.error != QJsonParseError::NoError
                ? QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset)
                : QStringLiteral("not a JSON object"));
    }
    Reader r { doc.object(), {} };
    if (r.object.value(QLatin1String("engine")).toString() != QLatin1String("shoes")) {
        return core::failure(QStringLiteral("not the result of strategy --shoes"));
    }
    SampledRun run;
    // wholeOrNull can clear this flag; other failures are kept in the readers' problem texts.
    // Reading carries on past a failure, and all of them are looked at together before any
    // optional is opened.
    bool ok = true;
    const auto kind = System::kindNamed(r.text("system"));
    const QJsonValue bet = r.object.value(QLatin1String("bet"));
    const auto area = bet.isNull() ? std::optional(System::Area::None) : System::areaNamed(bet.toString());
    const auto unit = r.whole("unit", 1), bankroll = r.whole("bankroll"), coups = r.whole("coups", 1);
    // SessionRules takes the coups as an int, so a larger count is refused here before the cast
    // further down could cut it.
    if (coups && *coups > std::numeric_limits<int>::max())
        r.fail("coups");
    const auto minBet = r.whole("min", 1), maxBet = r.whole("max", 1);
    const auto target = r.wholeOrNull("target", ok), stopLoss = r.wholeOrNull("stop_loss", ok);
    const auto seed = SampleTally::wideNamed(r.text("seed"));
    const auto sessions = r.whole("sessions", 1);
    if (!kind)
        r.fail("system");
    if (!area)
        r.fail("bet");
    // The text is read into a wider signed type first, so that a negative seed or one beyond 64
    // bits is seen as such and not wrapped round.
    if (!seed || *seed < 0 || *seed > SampleTally::Wide(std::numeric_limits<std::uint64_t>::max()))
        r.fail("seed");
    const QJsonValue shardText = r.object.value(QLatin1String("shard"));
    const auto shard = shardText.isUndefined() ? std::optional(Shard {}) : Shard::parse(shardText.toString());
    if (!shard)
        r.fail("shard");

    // A missing tally becomes an empty object, and its keys then fail one by one. The separate
    // reader lets the message say that the fault lies in the tally.
    Reader t { r.object.value(QLatin1String("tally")).toObject(), {} };
    SampleTally& tally = run.tally;
    const std::array<std::pair<const char*, std::int64_t*>, 6> counts { { { "sessions", &tally.sessions },
        { "coups", &tally.coups }, { "shoes", &tally.shoes }, { "ruined", &tally.ruined },
        { "targets", &tally.targets }, { "stops", &tally.stops } } };
    for (const auto& [key, field] : counts)
        *field = t.whole(key).value_or(0);
    Reader w { t.object.value(QLatin1String("wagered")).toObject(), {} };
    for (std::size_t a = 0; a < 3; ++a) {
        const auto v = SampleTally::wideNamed(w.text(kAreaKeys[a]));
        if (!v || *v < 0)
            t.fail("wagered");
        tally.wagered[a] = v.value_or(0);
    }
    const auto squares = SampleTally::wideNamed(t.text("wagered_squares"));
    const auto cross = SampleTally::wideNamed(t.text("net_times_wagered"));
    if (!squares || !cross)
        t.fail("wagered_squares");
    tally.wageredSquares = squares.value_or(0);
    tally.netTimesWagered = cross.value_or(0);
    if (netsText.end <= netsText.begin)
        t.fail("nets");

    const QJsonValue exact = r.object.value(QLatin1String("exact"));
    // The exact figures must be an object with all its fields, or null when there are none.
    // Leaving the key out is an error, since an undefined value is neither.
    if (exact.isObject()) {
        const QJsonObject e = exact.toObject();
        Figures f;
        const std::array<std::pair<const char*, double*>, 9> fields { { { "expected_net", &f.expectedNet },
            { "sd_net", &f.sdNet }, { "p_ruin", &f.pRuin }, { "p_target", &f.pTarget }, { "p_stop_loss", &f.pStopLoss },
            { "expected_wagered", &f.expectedWagered }, { "loss_per_unit_wagered", &f.lossPerUnitWagered },
            { "house_edge", &f.houseEdge }, { "expected_coups", &f.expectedCoups } } };
        for (const auto& [key, field] : fields) {
            const QJsonValue v = e.value(QLatin1String(key));
            if (!v.isDouble())
                r.fail("exact");
            *field = v.toDouble();
        }
        const QJsonObject pc = e.value(QLatin1String("net_percentiles")).toObject();
        for (std::size_t i = 0; i < f.percentiles.size(); ++i) {
            const auto v = integer(pc.value(QString::number(Figures::kPercentiles[i])));
            if (!v)
                r.fail("exact");
            f.percentiles[i] = v.value_or(0);
        }
        run.exact = f;
    } else if (!exact.isNull())
        r.fail("exact");

    const QString problem = !r.problem.isEmpty() ? r.problem
        : !w.problem.isEmpty()                   ? QStringLiteral("no valid \"wagered\" in its tally")
        : !t.problem.isEmpty()                   ? t.problem + QStringLiteral(" in its tally")
                                                 : QString();
    // Beyond this point the required optionals hold values, because each one that came back empty
    // has left a problem text. A new field needs the same treatment before it is opened below.
    if (!problem.isEmpty() || !ok) {
        return core::failure(problem.isEmpty() ? QStringLiteral("no valid target or stop_loss") : problem);
    }
    run.plan = { .kind = *kind,
        .area = *area,
        .unit = *unit,
        .minBet = *minBet,
        .maxBet = *maxBet,
        .rules = { .bankroll = *bankroll, .coups = int(*coups), .target = target, .stopLoss = stopLoss } };
    // The counts are checked before the nets are read: a forged tally is
    // refused before the list that can take most of the file is.
    if (const auto why = tally.inconsistency(run.plan)) {
        return core::failure(QStringLiteral("its tally does not add up: %1").arg(*why));
    }
    // A session can lose at most its bankroll, so the bankroll negated is the least net allowed.
    // The slice includes both brackets, as readNets expects.
    if (const auto problem = readNets(QByteArrayView(json).sliced(netsText.begin, netsText.end - netsText.begin),
            tally.sessions, -run.plan.rules.bankroll, tally.nets)) {
        return core::failure(*problem + QStringLiteral(" in its tally"));
    }
    if (const auto why = tally.netsInconsistency(run.plan)) {
        return core::failure(QStringLiteral("its tally does not add up: %1").arg(*why));
    }
    run.seed = std::uint64_t(*seed);
    run.sessions = *sessions;
    run.shard = *shard;
    // The shard covers the sessions from first up to but not including end, so the difference is
    // how many its tally must hold.
    const std::int64_t share = shard->end(*sessions) - shard->first(*sessions);
    if (tally.sessions != share) {
        return core::failure(QStringLiteral("its tally holds %1 sessions, but shard %2 of %3 sessions plays %4")
                                 .arg(tally.sessions)
                                 .arg(shard->text())
                                 .arg(*sessions)
                                 .arg(share));
    }
    return run;
}

// Bounds the size of a run's file from its opening bytes. Without a readable session count, or
// with a shard text that does not parse, there is no bound to give.
std::optional<qint64> SampledRun::largestJsonBytes(QByteArrayView head)
{
    // The tool writes the run's sessions and its shard before the tally.
    static const QRegularExpression sessionsField(QStringLiteral("\"sessions\":\\s*(\\d{1,15})\\b"));
    static const QRegularExpression shardField(QStringLiteral("\"shard\":\\s*\"([0-9/]{3,15})\""));
    const QString text = QString::fromLatin1(head);
    const QRegularExpressionMatch sessions = sessionsField.match(text);
    if (!sessions.hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch shardMatch = shardField.match(text);
    const auto shard = shardMatch.hasMatch() ? Shard::parse(shardMatch.captured(1)) : std::optional(Shard {});
    if (!shard)
        return std::nullopt;
    const std::int64_t total = sessions.captured(1).toLongLong();
    const std::int64_t share = shard->end(total) - shard->first(total);
    // The nets list holds at most one pair a session, and one a net that a
    // session of the run's plan can end on: from minus the bankroll to the
    // largest win, in steps of half a unit at the least (a Banker win on
    // six pays half the stake).
    std::int64_t pairs = std::max<std::int64_t>(share, 0);
    // A key that is absent or has more than 15 digits gives nothing; 15 digits fit a qint64 with
    // room to spare.
    auto whole = [&](const char* key) -> std::optional<qint64> {
        const QRegularExpression field(QStringLiteral("\"%1\":\\s*(\\d{1,15})\\b").arg(QLatin1String(key)));
        const QRegularExpressionMatch m = field.match(text);
        return m.hasMatch() ? std::optional(m.captured(1).toLongLong()) : std::nullopt;
    };
    static const QRegularExpression systemField(QStringLiteral("\"system\":\\s*\"(\\w{1,20})\""));
    static const QRegularExpression betField(QStringLiteral("\"bet\":\\s*(?:\"(\\w{1,10})\"|null)"));
    const QRegularExpressionMatch systemMatch = systemField.match(text), betMatch = betField.match(text);
    const auto kind = System::kindNamed(systemMatch.captured(1));
    const auto area
        = betMatch.captured(1).isEmpty() ? std::optional(System::Area::None) : System::areaNamed(betMatch.captured(1));
    const auto unit = whole("unit"), bankroll = whole("bankroll"), coups = whole("coups"), max = whole("max");
    // The plan can only tighten the bound. If a part of it cannot be read, one pair for each
    // session of the shard remains the limit.
    if (systemMatch.hasMatch() && kind && betMatch.hasMatch() && area && unit && *unit > 0 && bankroll && coups
        && *coups <= std::numeric_limits<int>::max() && max) {
        const Plan plan { .kind = *kind,
            .area = *area,
            .unit = *unit,
            .maxBet = *max,
            .rules = { .bankroll = *bankroll, .coups = int(*coups) } };
        // Half an odd unit is not a whole amount, so a step of 1 is assumed there. With unit 100,
        // bankroll 1000 and a largest net of 500, the step is 50 and (500 + 1000) / 50 + 1 = 31
        // nets are possible, both ends counted.
        const qint64 step = *unit % 2 == 0 ? *unit / 2 : 1;
        const SampleTally::Wide reachable = (SampleTally::largestNet(plan) + *bankroll) / step + 1;
        // The smaller value is picked in the wide type, so the result is never above pairs and the
        // cast back loses nothing.
        pairs = std::int64_t(std::min<SampleTally::Wide>(pairs, reachable));
    }
    // Everything but the nets list takes a few kilobytes; a pair is
    // "[net, count], " with a net of up to 20 characters and a count of up
    // to 19.
    constexpr qint64 kFixed = 16 << 10, kPair = 48;
    // A pair comes to at most 1 + 20 + 2 + 19 + 1 + 2 = 45 characters, within the 48 allowed. For
    // 1000 pairs the bound is 16384 + 48000 = 64384 bytes.
    return kFixed + kPair * pairs;
}

// The names run parallel to the shards and serve the error messages alone. The order of the shards
// is free.
core::Result<SampledRun> SampledRun::merge(const std::vector<SampledRun>& shards, const QStringList& names)
{
    if (shards.empty()) {
        return core::failure(QStringLiteral("nothing to merge"));
    }
    const SampledRun& first = shards.front();
    // Holds, for each shard number less one, the position in shards where it was found, or -1
    // while it has not turned up.
    std::vector<int> seen(std::size_t(first.shard.count), -1);
    SampledRun whole = first;
    // The copy supplies plan, seed, sessions and exact figures. Its tally must be emptied, or the
    // first shard would be counted twice when the loop adds it.
    whole.shard = {};
    whole.tally = {};
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const SampledRun& s = shards[i];
        // The first difference found is the one reported. Exact figures are compared as the text a
        // file holds, so they need to agree to 15 digits, and two figures that are both null count
        // as equal.
        const char* differs = !(s.plan == first.plan) ? "systems, bets or sessions"
            : s.seed != first.seed                    ? "seeds"
            : s.sessions != first.sessions            ? "numbers of sessions"
            : s.shard.count != first.shard.count      ? "numbers of shards"
            : s.exact.has_value() != first.exact.has_value()
                || (s.exact && SampledRun::figuresJson(*s.exact) != SampledRun::figuresJson(*first.exact))
            ? "exact figures"
            : nullptr;
        if (differs) {
            return core::failure(QStringLiteral("\"%1\" and \"%2\" are not shards of one run: their %3 differ")
                                     .arg(names.value(0), names.value(qsizetype(i)), QLatin1String(differs)));
        }
        // Shard numbers start at 1. The counts have been found equal by now, so an index within
        // its own shard's count also lies within seen.
        int& at = seen[std::size_t(s.shard.index - 1)];
        if (at >= 0) {
            return core::failure(QStringLiteral("shard %1 given twice: \"%2\" and \"%3\"")
                                     .arg(s.shard.text(), names.value(at), names.value(qsizetype(i))));
        }
        at = int(i);
        whole.tally.merge(s.tally);
    }
    // With shards 1 and 3 of 3 given, seen is 0, -1, 1 and the message names shard 2/3. A partial
    // merge is refused because the result claims all the sessions of the run.
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (seen[k] < 0) {
            return core::failure(QStringLiteral("shard %1/%2 is missing").arg(k + 1).arg(seen.size()));
        }
    return whole;
}

} // namespace strategy
