/*
 * Turns bet indices and shares into display text; the index goes unchecked into a fixed array, so
 * it must lie within 0 to BetCount - 1.
 */
#include "betnames.h"

#include "analysis/odds.h"

namespace lab {

QString betName(int bet)
{
    static const char* names[analysis::Odds::BetCount]
        = { "플레이어", "뱅커", "타이", "수퍼6", "플레이어페어", "뱅커페어", "픽처" };
    return QString::fromUtf8(names[bet]);
}

QString percent(double share) { return QString::number(share * 100.0, 'f', 2) + QLatin1Char('%'); }

} // namespace lab
