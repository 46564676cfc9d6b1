#pragma once
// The three derived roads. Each groups its steps into columns of one side;
// every n-th repeated side swaps the colours the two sides paint and starts a
// new column.
#include "cursor.h"
#include "textlist.h"

namespace roads {

class DerivedRoad {
public:
    DerivedRoad(int threshold, int redPicture, int bluePicture)
        : m_threshold(threshold)
        , m_red(redPicture)
        , m_blue(bluePicture)
    {
    }

    Cursor cursor; // column, row, row copy, entry counter
    int current = -1; // current side flag (0 Banker, 1 Player)
    int previous = -1; // previous side flag
    int run = 0; // repeated sides since the last swap
    bool swapped = false; // hint "player": the Banker row holds the blue mark
    TextList cells; // cell texts, newest first
    TextList pictures; // picture numbers, newest first

    int threshold() const { return m_threshold; }
    int red() const { return m_red; }
    int blue() const { return m_blue; }
    // The mark each row of the prediction panel holds.
    int bankerRowPicture() const { return swapped ? m_blue : m_red; }
    int playerRowPicture() const { return swapped ? m_red : m_blue; }
    QString hint() const { return swapped ? QStringLiteral("player") : QStringLiteral("banker"); }

    // One step for side 0 (Banker, Super 6) or 1 (Player). The first mark of
    // an empty road always lands at column 0, row 0.
    Mark step(int side);
    bool operator==(const DerivedRoad&) const = default;

private:
    int m_threshold, m_red, m_blue;
};

} // namespace roads
