/*
 * Scores, checks and names cards held as decimal codes, keeping no state between calls. handTotal
 * builds on point and handPoint to score a hand. holdsCard is the gate for handTotal, codeFromText
 * and faceResource, while point, burnCount and sameRank take the number unchecked.
 */
#include "cardcode.h"

namespace cards {

int point(int code)
{
    if (code > 100)
        return 0;
    if (code > 9)
        return code % 10;
    return code < 0 ? 0 : code;
}

int handPoint(int pointSum) { return pointSum % 10; }

int handTotal(std::span<const int> faceUp)
{
    int sum = 0;
    for (int code : faceUp)
        if (holdsCard(code))
            sum += point(code);
    return handPoint(sum);
}

int burnCount(int code)
{
    // Court codes must be caught before the units digit is read: 203 would otherwise give 3
    // instead of 10.
    if (code > 90)
        return 10;
    const int units = code % 10;
    return units == 0 ? 10 : units;
}

bool holdsCard(int v)
{
    return (v > 9 && v < 50) || (v > 100 && v < 104) || (v > 200 && v < 204) || (v > 300 && v < 304)
        || (v > 400 && v < 404);
}

std::optional<int> codeFromText(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int code = t.toInt(&ok);
    // Writing the number back catches spellings that toInt accepts: "012" becomes 12, whose text
    // differs.
    if (!ok || !holdsCard(code) || QString::number(code) != t)
        return std::nullopt;
    return code;
}

static int digits(int v) { return v >= 100 ? 3 : (v >= 10 ? 2 : 1); }

bool sameRank(int a, int b) { return digits(a) == digits(b) && (a % 10) == (b % 10); }

bool isCourt(int code) { return code > 99; }

const std::array<int, 52>& templateDeck()
{
    // Changing this order changes every shuffle made from a given seed.
    static const std::array<int, 52> deck = { 32, 33, 34, 35, 303, 401, 36, 37, 38, 39, 40, 17, 18, 19, 20, 21, 22, 43,
        44, 103, 201, 202, 23, 24, 25, 26, 10, 30, 31, 41, 42, 203, 301, 45, 46, 47, 48, 49, 101, 102, 11, 12, 13, 14,
        15, 16, 27, 28, 29, 302, 402, 403 };
    return deck;
}

QString faceResource(int code)
{
    if (!holdsCard(code))
        return {};
    // The '?' entries fill index 0, so the digits index directly; holdsCard keeps both lookups in
    // range. 302 gives suit 3 and rank 2, hence QH.png.
    static const char suits[] = { '?', 'C', 'D', 'H', 'S' };
    QChar rank;
    int suit;
    if (code > 100) {
        suit = code / 100;
        rank = QLatin1Char("?JQK"[code % 10]);
    } else {
        suit = code / 10;
        rank = QLatin1Char("TA23456789"[code % 10]);
    }
    return QStringLiteral(":/cards/%1%2.png").arg(rank).arg(QLatin1Char(suits[suit]));
}

} // namespace cards
