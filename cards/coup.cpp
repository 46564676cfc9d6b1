/*
 * Plays one coup: dealCoup gives two cards to each side, scores them, then asks playerDraws and
 * bankerDraws in turn. The banker is asked last because the answer depends on the player's third
 * card.
 */
#include "coup.h"

#include "cardcode.h"

namespace cards {

bool playerDraws(int ab, int de) { return ab < 6 && de < 8; }

bool bankerDraws(int ab, int de, int playerThird, int c)
{
    // Evaluated line by line, a later line overriding an earlier one.
    bool kk = false;
    if (de <= 2)
        kk = true;
    // When the player stands on 6, c is 0 and the tests for 4 and 5 below fail, so this line alone
    // lets a banker on 4 or 5 draw.
    if (de <= 5 && playerThird == 0 && (ab == 6 || ab == 7))
        kk = true;
    if (de == 3 && c != 8)
        kk = true;
    if (de == 4 && c >= 2 && c <= 7)
        kk = true;
    if (de == 5 && c >= 4 && c <= 7)
        kk = true;
    if (de == 6 && (c == 6 || c == 7))
        kk = true;
    if (de >= 7)
        kk = false;
    if (ab >= 8)
        kk = false;
    return kk;
}

Coup dealCoup(const int* shoe, std::size_t available)
{
    Coup coup;
    std::size_t next = 0;
    // An exhausted shoe yields 0 without moving next, so cardsUsed counts only cards really taken.
    auto take = [&]() { return next < available ? shoe[next++] : 0; };
    coup.card[0] = take();
    coup.card[3] = take();
    coup.card[1] = take();
    coup.card[4] = take();
    const int a = point(coup.card[0]), b = point(coup.card[1]);
    const int d = point(coup.card[3]), e = point(coup.card[4]);
    const int ab = handPoint(a + b);
    const int de = handPoint(d + e);
    int c = 0;
    if (playerDraws(ab, de)) {
        coup.card[2] = take();
        c = point(coup.card[2]);
    }
    const int abc = handPoint(a + b + c);
    int f = 0;
    if (bankerDraws(ab, de, coup.card[2], c)) {
        coup.card[5] = take();
        f = point(coup.card[5]);
    }
    coup.ptotal = abc;
    coup.btotal = handPoint(de + f);
    coup.cardsUsed = int(next);
    return coup;
}

} // namespace cards
