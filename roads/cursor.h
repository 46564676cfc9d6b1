#pragma once
// What every road shares: the four-field cursor, the column placement rule
// and the text of a road cell ("12,3" = column 12, row 3).
#include <QString>
#include <optional>
#include <utility>

namespace roads {

struct Cursor {
    int column = 0; // column of the last mark
    int row = 0; // row of the last mark
    int rowCopy = 0; // copy of the row, read by the bottom test
    int count = 0; // entries since the road was last started (0 = empty)
    bool operator==(const Cursor&) const = default;
};

// One painted cell and the number of the mark picture painted there.
struct Mark {
    int column = 0;
    int row = 0;
    int picture = 0;
};

// The cursor has just been stepped one row down. A run of one colour goes
// down a column; a change of colour starts row 0 of the next column; a run
// that reaches the bottom row continues to the right along it.
void placeInColumn(Cursor& c, int rows, bool colourChanged);

QString cellText(int column, int row);
// Splits at the first comma; the part after it is trimmed (at most 100
// characters are read). Nothing when either part is not an integer.
std::optional<std::pair<int, int>> parseCell(const QString& text);

} // namespace roads
