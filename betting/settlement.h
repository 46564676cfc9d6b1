#pragma once
// Settlement of one finished coup: the result, the banners, every return and
// the record lines. Pure arithmetic; the window applies it step by step.
#include "bets.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace betting {

enum class Result { Tie, Super6, Banker, Player };

enum class BannerColour { Green, Red, Black, Blue };

struct CoupFacts {
    int card1 = 0, card2 = 0, card4 = 0, card5 = 0, card6 = 0;
    int ptotal = 0, btotal = 0;
};

// What the cards of a coup decide, before any money moves: the main result
// and the three side events.
struct CoupEvents {
    Result result = Result::Player;
    bool playerPair = false, bankerPair = false, picture = false;
};

CoupEvents decide(const CoupFacts& coup);

// The return of every bet (stake included; 0 when it is lost), field by
// field as in Stakes. A Player or Banker stake pushed by a tie returns as it
// was; a Banker win on six returns the stake and its half.
struct Returns {
    qint64 player = 0, banker = 0, tie = 0, super6 = 0, playerPair = 0, bankerPair = 0, picture = 0;
    std::array<qint64, 7> byArea() const { return { player, banker, tie, super6, playerPair, bankerPair, picture }; }
};

Returns returns(const CoupEvents& events, const Stakes& stakes);

// How one bet area came out, as the layout shows it once the coup is paid.
struct AreaOutcome {
    enum class Kind { NoStake, Won, Lost, Returned };
    Kind kind = Kind::NoStake;
    qint64 amount = 0; // the profit of a win, the stake of a loss or of a return
    qint64 stake = 0; // what was staked on the area
    bool operator==(const AreaOutcome&) const = default;
};

// The seven areas in the order of the fields of Stakes: Player, Banker, Tie,
// Super 6, Player Pair, Banker Pair, Picture.
std::array<AreaOutcome, 7> areaOutcomes(const CoupFacts& coup, const Stakes& stakes);

// "+5,000" for a win, "−10,000" (a minus sign, U+2212) for a loss, "반환" for
// a stake handed back; empty where nothing was staked.
QString outcomeText(const AreaOutcome& outcome);

// One credit to the bankroll, with the win-record line it writes (empty when
// it writes none). Credits are listed in the order they are paid.
struct Credit {
    qint64 amount = 0;
    QString winLine;
};

struct Settlement {
    Result result = Result::Player;
    QString gameLetter; // "T", "S", "B" or "P"
    QString bankerBanner, playerBanner;
    BannerColour bankerColour = BannerColour::Black, playerColour = BannerColour::Black;
    std::vector<Credit> credits; // main result first, then pairs, then Picture
    qint64 returned = 0; // sum of all returns
    qint64 staked = 0; // sum of the seven stakes
    qint64 profit = 0; // returned - staked
    int bankrollAfter = 0; // bankroll after every credit (saturated)
    QString bankrollLine; // bankroll record line
    QString status; // status text after settlement
    std::array<AreaOutcome, 7> outcomes; // each bet area's, as areaOutcomes gives them
};

// The result of a coup from its two totals.
Result resultOf(int ptotal, int btotal);
// Its letter in the game record: 'T', 'S', 'B' or 'P'.
char resultLetter(Result result);

// The pair test works on the decimal texts: two cards pair when the texts have
// the same length and the same last character.
bool isPair(int first, int second);

Settlement settle(const CoupFacts& coup, const Stakes& stakes, int bankroll);

} // namespace betting
