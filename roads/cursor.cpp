/*
 * Moves a road's cursor to the cell of its next mark, and turns cells into text and back.
 */
#include "cursor.h"

namespace roads {

void placeInColumn(Cursor& c, int rows, bool colourChanged)
{
    // With 6 rows, stepping from row 5 to 6 gives 7 > 6: a run of one colour goes back to row 5,
    // one column to the right.
    if (c.rowCopy + 1 > rows) {
        if (colourChanged) {
            c.row = c.rowCopy = 0;
        } else {
            c.row = c.rowCopy = rows - 1;
        }
        ++c.column;
    } else if (colourChanged) {
        c.row = c.rowCopy = 0;
        ++c.column;
    }
}

QString cellText(int column, int row) { return QString::number(column) + QLatin1Char(',') + QString::number(row); }

std::optional<std::pair<int, int>> parseCell(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    bool okC = false, okR = false;
    const int column = text.left(comma).trimmed().toInt(&okC);
    const int row = text.mid(comma + 1, 100).trimmed().toInt(&okR);
    if (!okC || !okR)
        return std::nullopt;
    return std::make_pair(column, row);
}

} // namespace roads
