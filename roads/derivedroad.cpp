/*
 * Records one side per call, settling the run and the colour swap first because placement and
 * picture depend on them.
 */
#include "derivedroad.h"

namespace roads {

Mark DerivedRoad::step(int side)
{
    current = side;
    if (current == previous) {
        ++run;
        // A change of side does not reset run: with threshold 2, sides 0, 0, 1, 1 swap on the
        // fourth.
        if (run == m_threshold) {
            run = 0;
            swapped = !swapped;
            // Make the placement below see a change of colour.
            previous = 0;
            current = 1;
        }
    }
    const bool firstMark = cursor.count == 0;
    if (firstMark)
        cursor.column = cursor.row = cursor.rowCopy = -1;
    ++cursor.count;
    ++cursor.row;
    ++cursor.rowCopy;
    placeInColumn(cursor, 6, current != previous);
    if (firstMark)
        cursor.column = cursor.row = cursor.rowCopy = 0;
    // Reads side, since a swap has set current to 1.
    const int picture = side == 0 ? bankerRowPicture() : playerRowPicture();
    cells.prependCell(cursor.column, cursor.row);
    pictures.prependNumber(picture);
    previous = side;
    return { cursor.column, cursor.row, picture };
}

} // namespace roads
