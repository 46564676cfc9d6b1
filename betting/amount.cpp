/*
 * Turns 64-bit amounts into comma-grouped text and clamps them to the int range; the signed form
 * only adds a plus before the plain one.
 */
#include "amount.h"

#include <limits>

namespace betting {

QString amountText(qint64 amount)
{
    // Unsigned magnitude so that the smallest 64-bit value also prints.
    const bool negative = amount < 0;
    quint64 mag = negative ? quint64(0) - quint64(amount) : quint64(amount);
    QString digits = QString::number(mag);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    // Seven digits give lead 1, so commas fall before indexes 1 and 4, as in 1,234,567; six digits
    // give 0, and i > 0 keeps a comma off the front.
    const int lead = int(digits.size()) % 3;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString signedAmountText(qint64 amount)
{
    return (amount > 0 ? QStringLiteral("+") : QString()) + amountText(amount);
}

int saturate(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace betting
