#pragma once
// Card codes: a card is a small decimal number. 10 … 49 are the pip cards and
// tens (tens digit = suit 1 clubs, 2 diamonds, 3 hearts, 4 spades; units digit
// = rank, 0 ten, 1 ace), s01/s02/s03 the jack, queen and king of suit s.
// 0 in a card slot means "no card".
#include <array>
#include <optional>
#include <QString>
#include <span>

namespace cards {

// Baccarat point of one code: court cards and tens count 0, aces 1.
int point(int code);
// Point of a hand from the sum of its card points (units digit).
int handPoint(int pointSum);
// Point of the cards of one hand that lie face up so far; a slot without a
// card counts nothing.
int handTotal(std::span<const int> faceUp);
// How many cards the burn removes after this first card: ace 1, 2 … 9 their
// number, ten and court cards 10.
int burnCount(int code);
// True when a card slot value names a real card: one of the 52 codes.
bool holdsCard(int value);
// The card code a list item holds: its decimal text exactly as the table
// writes it ("12", not "012" or "+12"; blanks around it allowed), or nothing.
std::optional<int> codeFromText(const QString& text);
// Pair test: same number of digits and same last digit (a jack never pairs
// with an ace although both end in 1).
bool sameRank(int a, int b);
// Jack, queen or king.
bool isCourt(int code);
// The 52 codes in the fixed order in which each deck enters the shoe.
const std::array<int, 52>& templateDeck();
// Resource path of the face picture, or an empty string for a non-card.
QString faceResource(int code);

} // namespace cards
