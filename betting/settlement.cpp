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

    out.result = resultOf(coup.ptotal, coup.btotal);
    out.gameLetter = QLatin1Char(resultLetter(out.result));
    if (out.result == Result::Tie) {
        out.bwinText = bs + QStringLiteral("점수로 타이입니다.");
        out.pwinText = ps + QStringLiteral("점수로 타이입니다.");
        out.bwinColour = out.pwinColour = BannerColour::Green;
        const qint64 refund = qint64(s.p1cash) + s.b1cash;
        const qint64 win = 9 * qint64(s.p2cash);
        credit(win + refund, win > 0 ? QStringLiteral("T승:+") + amountText(win) : QString());
    } else if (out.result == Result::Super6) {
        out.bwinText = bs + QStringLiteral("수퍼식스로 뱅커승리입니다.");
        out.pwinText = ps + QStringLiteral("점수로 패배입니다.");
        out.bwinColour = BannerColour::Red;
        const qint64 win = 13 * qint64(s.b2cash);
        const qint64 banker = qint64(s.b1cash) + s.b1cash / 2;
        // The line depends on a Super 6 stake only.
        credit(win + banker, win > 0 ? QStringLiteral("S승:+") + amountText(win + banker) : QString());
    } else if (out.result == Result::Banker) {
        out.bwinText = bs + QStringLiteral("점수로 뱅커승리입니다.");
        out.pwinText = ps + QStringLiteral("점수로 패배입니다.");
        out.bwinColour = BannerColour::Red;
        const qint64 win = 2 * qint64(s.b1cash);
        credit(win, win > 0 ? QStringLiteral("B승:+") + amountText(win) : QString());
    } else {
        out.bwinText = bs + QStringLiteral("점수로 패배입니다.");
        out.pwinText = ps + QStringLiteral("점수로 플레이어승리입니다.");
        out.pwinColour = BannerColour::Blue;
        const qint64 win = 2 * qint64(s.p1cash);
        credit(win, win > 0 ? QStringLiteral("P승:+") + amountText(win) : QString());
    }

    if (isPair(coup.card1, coup.card2)) {
        const qint64 win = 12 * qint64(s.p3cash);
        credit(win, win > 0 ? QStringLiteral("P페어승:+") + amountText(win) : QString());
    }
    if (isPair(coup.card4, coup.card5)) {
        const qint64 win = 12 * qint64(s.b3cash);
        credit(win, win > 0 ? QStringLiteral("B페어승:+") + amountText(win) : QString());
    }
    if (coup.card6 > 99) {
        const qint64 win = 9 * qint64(s.picture_cash);
        credit(win, win > 0 ? QStringLiteral("픽처승:+") + amountText(win) : QString());
    }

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
