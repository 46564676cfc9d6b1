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
    if (la == lb && (la == 2 || la == 3))
        return first % 10 == second % 10;
    return first == second;
}

Result resultOf(int ptotal, int btotal)
{
    if (btotal == ptotal)
        return Result::Tie;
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
    ev.picture = coup.card6 > 99;
    return ev;
}

Returns returns(const CoupEvents& ev, const Stakes& s)
{
    Returns r;
    switch (ev.result) {
    case Result::Tie:
        r.p1cash = s.p1cash;
        r.b1cash = s.b1cash;
        r.p2cash = 9 * qint64(s.p2cash);
        break;
    case Result::Super6:
        r.b1cash = qint64(s.b1cash) + s.b1cash / 2;
        r.b2cash = 13 * qint64(s.b2cash);
        break;
    case Result::Banker:
        r.b1cash = 2 * qint64(s.b1cash);
        break;
    case Result::Player:
        r.p1cash = 2 * qint64(s.p1cash);
        break;
    }
    if (ev.playerPair)
        r.p3cash = 12 * qint64(s.p3cash);
    if (ev.bankerPair)
        r.b3cash = 12 * qint64(s.b3cash);
    if (ev.picture)
        r.picture_cash = 9 * qint64(s.picture_cash);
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
            if (stake <= 0)
                continue;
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

Settlement settle(const CoupFacts& coup, const Stakes& s, int mycash)
{
    Settlement out;
    const QString bs = QString::number(coup.btotal);
    const QString ps = QString::number(coup.ptotal);
    qint64 cash = mycash;
    auto credit = [&](qint64 amount, const QString& line) {
        out.credits.push_back({ amount, line });
        out.wintotal += amount;
        cash += amount;
    };
    const CoupEvents ev = decide(coup);
    const Returns r = returns(ev, s);
    out.result = ev.result;
    out.gameLetter = QLatin1Char(resultLetter(out.result));

    switch (ev.result) {
    case Result::Tie:
        out.bwinText = bs + QStringLiteral("점수로 타이입니다.");
        out.pwinText = ps + QStringLiteral("점수로 타이입니다.");
        out.bwinColour = out.pwinColour = BannerColour::Green;
        // The refunded Player and Banker stakes are not part of the line.
        credit(
            r.p2cash + r.p1cash + r.b1cash, r.p2cash > 0 ? QStringLiteral("T승:+") + amountText(r.p2cash) : QString());
        break;
    case Result::Super6:
        out.bwinText = bs + QStringLiteral("수퍼식스로 뱅커승리입니다.");
        out.pwinText = ps + QStringLiteral("점수로 패배입니다.");
        out.bwinColour = BannerColour::Red;
        // The line depends on a Super 6 stake only.
        credit(
            r.b2cash + r.b1cash, r.b2cash > 0 ? QStringLiteral("S승:+") + amountText(r.b2cash + r.b1cash) : QString());
        break;
    case Result::Banker:
        out.bwinText = bs + QStringLiteral("점수로 뱅커승리입니다.");
        out.pwinText = ps + QStringLiteral("점수로 패배입니다.");
        out.bwinColour = BannerColour::Red;
        credit(r.b1cash, r.b1cash > 0 ? QStringLiteral("B승:+") + amountText(r.b1cash) : QString());
        break;
    case Result::Player:
        out.bwinText = bs + QStringLiteral("점수로 패배입니다.");
        out.pwinText = ps + QStringLiteral("점수로 플레이어승리입니다.");
        out.pwinColour = BannerColour::Blue;
        credit(r.p1cash, r.p1cash > 0 ? QStringLiteral("P승:+") + amountText(r.p1cash) : QString());
        break;
    }

    // A side event that happened is a credit even with nothing staked on it.
    if (ev.playerPair)
        credit(r.p3cash, r.p3cash > 0 ? QStringLiteral("P페어승:+") + amountText(r.p3cash) : QString());
    if (ev.bankerPair)
        credit(r.b3cash, r.b3cash > 0 ? QStringLiteral("B페어승:+") + amountText(r.b3cash) : QString());
    if (ev.picture)
        credit(
            r.picture_cash, r.picture_cash > 0 ? QStringLiteral("픽처승:+") + amountText(r.picture_cash) : QString());

    out.outcomes = outcomesOf(s, r);
    out.totalbet = s.total();
    out.cashAfter = saturate(cash);
    // The net is the change the player's holding really made: at the
    // bankroll's ceiling less is credited than was won, and the records must
    // still add up from one line to the next.
    out.profit = (qint64(out.cashAfter) - mycash) - out.totalbet;
    out.cashLine = amountText(out.cashAfter) + QLatin1Char('(') + amountText(out.profit) + QLatin1Char(')');
    out.guide = QStringLiteral("총배팅액:") + amountText(out.totalbet) + QStringLiteral("\r\n순상금액:")
        + amountText(out.profit);
    return out;
}

} // namespace betting
