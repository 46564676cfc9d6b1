/*
 * Settles a coup in stages without touching outside state: the card facts become events, the
 * events and stakes become gross returns, and the returns become credits, area outcomes and record
 * texts. settle runs the whole chain, while areaOutcomes stops at the outcomes and uses the same
 * helpers, so the two agree for equal input. Returns include the stake, so profit appears only
 * once stakes are subtracted. Money is summed in 64 bits and clamped to int only for the final
 * bankroll.
 */
#include "settlement.h"

#include "amount.h"

namespace betting {

bool isPair(int first, int second)
{
    // Texts of two or three characters compare by their last character, any
    // other texts as a whole; done on the numbers, which is the same for the
    // non-negative values card slots hold.
    if (first < 0 || second < 0)
        return first == second;
    auto length = [](int v) { return v >= 100 ? (v >= 1000 ? 4 : 3) : (v >= 10 ? 2 : 1); };
    const int la = length(first), lb = length(second);
    // So 110 and 120 pair, as do 11 and 21, but 10 and 110 differ in length and fall through to
    // the whole comparison, as single digits do.
    if (la == lb && (la == 2 || la == 3))
        return first % 10 == second % 10;
    return first == second;
}

Result resultOf(int ptotal, int btotal)
{
    if (btotal == ptotal)
        return Result::Tie;
    // Six counts as Super6 only when the Banker wins with it; a tie on six has already left above,
    // and a Player win on six stays Player.
    if (btotal > ptotal)
        return btotal == 6 ? Result::Super6 : Result::Banker;
    return Result::Player;
}

char resultLetter(Result result)
{
    switch (result) {
    case Result::Tie:
        return 'T';
    case Result::Super6:
        return 'S';
    case Result::Banker:
        return 'B';
    case Result::Player:
        break;
    }
    return 'P';
}

CoupEvents decide(const CoupFacts& coup)
{
    CoupEvents ev;
    ev.result = resultOf(coup.ptotal, coup.btotal);
    ev.playerPair = isPair(coup.card1, coup.card2);
    ev.bankerPair = isPair(coup.card4, coup.card5);
    // Values from 100 up make the event; this card takes no part in either pair.
    ev.picture = coup.card6 > 99;
    return ev;
}

Returns returns(const CoupEvents& ev, const Stakes& s)
{
    Returns r;
    switch (ev.result) {
    case Result::Tie:
        r.player = s.player;
        r.banker = s.banker;
        // The multiplier includes the stake: 1,000 returns 9,000, a profit of 8,000. Widening
        // before multiplying keeps a large stake from overflowing int.
        r.tie = 9 * qint64(s.tie);
        break;
    case Result::Super6:
        // Integer halving drops an odd unit: 15,000 returns 22,500, but 5 returns 7.
        r.banker = qint64(s.banker) + s.banker / 2;
        r.super6 = 13 * qint64(s.super6);
        break;
    case Result::Banker:
        r.banker = 2 * qint64(s.banker);
        break;
    case Result::Player:
        r.player = 2 * qint64(s.player);
        break;
    }
    if (ev.playerPair)
        r.playerPair = 12 * qint64(s.playerPair);
    if (ev.bankerPair)
        r.bankerPair = 12 * qint64(s.bankerPair);
    if (ev.picture)
        r.picture = 9 * qint64(s.picture);
    return r;
}

namespace {
    std::array<AreaOutcome, 7> outcomesOf(const Stakes& s, const Returns& r)
    {
        const std::array<int, 7> stakes = s.byArea();
        const std::array<qint64, 7> backs = r.byArea();
        std::array<AreaOutcome, 7> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const qint64 stake = stakes[i], back = backs[i];
            // A skipped area keeps its defaults, NoStake with zero amounts, which outcomeText
            // turns into empty text.
            if (stake <= 0)
                continue;
            // The kind comes from the money alone, not from the result: 10,000 on Banker returning
            // 15,000 is Won with 5,000, while a stake of 1 returning 1 on a Banker six is
            // Returned.
            if (back > stake)
                out[i] = { AreaOutcome::Kind::Won, back - stake, stake };
            else if (back == stake)
                out[i] = { AreaOutcome::Kind::Returned, stake, stake };
            else
                out[i] = { AreaOutcome::Kind::Lost, stake, stake };
        }
        return out;
    }
} // namespace

std::array<AreaOutcome, 7> areaOutcomes(const CoupFacts& coup, const Stakes& s)
{
    return outcomesOf(s, returns(decide(coup), s));
}

QString outcomeText(const AreaOutcome& o)
{
    switch (o.kind) {
    case AreaOutcome::Kind::Won:
        return QLatin1Char('+') + amountText(o.amount);
    case AreaOutcome::Kind::Lost:
        return QChar(0x2212) + amountText(o.amount);
    case AreaOutcome::Kind::Returned:
        return QStringLiteral("반환");
    case AreaOutcome::Kind::NoStake:
        break;
    }
    return {};
}

// The bankroll passed in must already have the stakes taken off, since only returns are added here
// and the profit subtracts the stakes separately.
Settlement settle(const CoupFacts& coup, const Stakes& s, int bankroll)
{
    Settlement out;
    const QString bs = QString::number(coup.btotal);
    const QString ps = QString::number(coup.ptotal);
    qint64 cash = bankroll;
    // Keeps the credit list, the returned sum and the running cash in step. A zero amount is
    // listed too, so the main result has an entry even when it pays nothing.
    auto credit = [&](qint64 amount, const QString& line) {
        out.credits.push_back({ amount, line });
        out.returned += amount;
        cash += amount;
    };
    const CoupEvents ev = decide(coup);
    const Returns r = returns(ev, s);
    out.result = ev.result;
    out.gameLetter = QLatin1Char(resultLetter(out.result));

    switch (ev.result) {
    case Result::Tie:
        out.bankerBanner = bs + QStringLiteral("점수로 타이입니다.");
        out.playerBanner = ps + QStringLiteral("점수로 타이입니다.");
        out.bankerColour = out.playerColour = BannerColour::Green;
        // The refunded Player and Banker stakes are not part of the line.
        credit(r.tie + r.player + r.banker, r.tie > 0 ? QStringLiteral("T승:+") + amountText(r.tie) : QString());
        break;
    // With 10,000 on Banker and 1,000 on Super 6 the line shows 15,000 + 13,000 = 28,000; with the
    // Banker stake alone, 15,000 is credited with an empty line.
    case Result::Super6:
        out.bankerBanner = bs + QStringLiteral("수퍼식스로 뱅커승리입니다.");
        out.playerBanner = ps + QStringLiteral("점수로 패배입니다.");
        out.bankerColour = BannerColour::Red;
        // The line depends on a Super 6 stake only.
        credit(
            r.super6 + r.banker, r.super6 > 0 ? QStringLiteral("S승:+") + amountText(r.super6 + r.banker) : QString());
        break;
    case Result::Banker:
        out.bankerBanner = bs + QStringLiteral("점수로 뱅커승리입니다.");
        out.playerBanner = ps + QStringLiteral("점수로 패배입니다.");
        out.bankerColour = BannerColour::Red;
        credit(r.banker, r.banker > 0 ? QStringLiteral("B승:+") + amountText(r.banker) : QString());
        break;
    case Result::Player:
        out.bankerBanner = bs + QStringLiteral("점수로 패배입니다.");
        out.playerBanner = ps + QStringLiteral("점수로 플레이어승리입니다.");
        out.playerColour = BannerColour::Blue;
        credit(r.player, r.player > 0 ? QStringLiteral("P승:+") + amountText(r.player) : QString());
        break;
    }

    // A side event that happened is a credit even with nothing staked on it.
    if (ev.playerPair)
        credit(r.playerPair, r.playerPair > 0 ? QStringLiteral("P페어승:+") + amountText(r.playerPair) : QString());
    if (ev.bankerPair)
        credit(r.bankerPair, r.bankerPair > 0 ? QStringLiteral("B페어승:+") + amountText(r.bankerPair) : QString());
    if (ev.picture)
        credit(r.picture, r.picture > 0 ? QStringLiteral("픽처승:+") + amountText(r.picture) : QString());

    out.outcomes = outcomesOf(s, r);
    out.staked = s.total();
    // Clamped once, after the last credit, because the profit below is taken from this stored
    // value.
    out.bankrollAfter = saturate(cash);
    // The net is the change the player's holding really made: at the
    // bankroll's ceiling less is credited than was won, and the records must
    // still add up from one line to the next.
    out.profit = (qint64(out.bankrollAfter) - bankroll) - out.staked;
    // A 10,000 Player win from a bankroll of 990,000 gives 1,010,000(10,000); the same stake lost
    // gives 990,000(-10,000).
    out.bankrollLine = amountText(out.bankrollAfter) + QLatin1Char('(') + amountText(out.profit) + QLatin1Char(')');
    out.status = QStringLiteral("총배팅액:") + amountText(out.staked) + QStringLiteral("\r\n순상금액:")
        + amountText(out.profit);
    return out;
}

} // namespace betting
