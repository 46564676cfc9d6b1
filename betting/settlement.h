#pragma once
// Settlement of one finished coup: the result, the banners, every return and
// the record lines. Pure arithmetic; the window applies it step by step.
#include "bets.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace betting {

enum class Result { Tie, Super6, Banker, Player };

enum class BannerColour { Green, Red, Black, Blue };

struct CoupFacts {
    int card1 = 0, card2 = 0, card4 = 0, card5 = 0, card6 = 0;
    int ptotal = 0, btotal = 0;
};

// One credit to the bankroll, with the win-record line it writes (empty when
// it writes none). Credits are listed in the order they are paid.
struct Credit {
    qint64 amount = 0;
    QString winLine;
};

struct Settlement {
    Result result = Result::Player;
    QString gameLetter; // "T", "S", "B" or "P"
    QString bwinText, pwinText;
    BannerColour bwinColour = BannerColour::Black, pwinColour = BannerColour::Black;
    std::vector<Credit> credits; // main result first, then pairs, then Picture
    qint64 wintotal = 0; // sum of all returns
    qint64 totalbet = 0; // sum of the seven stakes
    qint64 profit = 0; // wintotal - totalbet
    int cashAfter = 0; // bankroll after every credit (saturated)
    QString cashLine; // bankroll record line
    QString guide; // status text after settlement
};

// The result of a coup from its two totals.
Result resultOf(int ptotal, int btotal);
// Its letter in the game record: 'T', 'S', 'B' or 'P'.
char resultLetter(Result result);

// The pair test works on the decimal texts: two cards pair when the texts have
// the same length and the same last character.
bool isPair(int first, int second);

Settlement settle(const CoupFacts& coup, const Stakes& stakes, int mycash);

} // namespace betting
