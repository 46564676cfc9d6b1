#pragma once
#include <QString>
#include <QtGlobal>

namespace betting {

// Amount text: digits grouped by threes with ",", a leading "-" when negative,
// "0" for zero. Both display patterns of the table ("#,###,###,###,##0" and
// "###,###,##0") give this same text for every amount.
QString amountText(qint64 amount);
// The same with a leading "+" when positive: a net, a win or a change.
QString signedAmountText(qint64 amount);

// Bankroll arithmetic is done in 64 bits and kept inside the 32-bit range the
// files store; a bankroll never wraps to a negative value.
int saturate(qint64 value);

} // namespace betting
