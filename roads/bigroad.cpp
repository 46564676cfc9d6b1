/*
 * Works out the column, row and picture of each new mark on two grids. BigRoad::record compares
 * the entry's colour with lastColour, which finish sets, so finish has to follow record for the
 * same entry; called first, it would hide the colour change. BeadPlate::record ignores colour and
 * fills column after column.
 */
#include "bigroad.h"

namespace roads {

int pictureFor(Entry entry)
{
    switch (entry) {
    case Entry::Banker:
        return RedDisc;
    case Entry::Player:
        return BlueDisc;
    case Entry::Super6:
        return RedSix;
    case Entry::Tie:
        return GreenStar;
    }
    return 0;
}

std::optional<Entry> entryOf(const QString& letter)
{
    if (letter == QLatin1String("P"))
        return Entry::Player;
    if (letter == QLatin1String("B"))
        return Entry::Banker;
    if (letter == QLatin1String("S"))
        return Entry::Super6;
    if (letter == QLatin1String("T"))
        return Entry::Tie;
    return std::nullopt;
}

Mark BigRoad::record(Entry entry)
{
    // A tie matches neither branch and keeps the earlier colour: after a finished banker entry
    // both colours stay 0, and placeInColumn is told of no change.
    if (entry == Entry::Banker || entry == Entry::Super6)
        entryColour = 0;
    else if (entry == Entry::Player)
        entryColour = 1;
    // Read before count changes, since both starting values are gone by the time it is used.
    const bool firstMark = cursor.count == 0 || cursor.count == -1;
    if (cursor.count == 0)
        cursor.column = cursor.row = cursor.rowCopy = -1;
    if (cursor.count == -1) {
        cursor.row = cursor.rowCopy = -1;
        cursor.count = 0;
        cursor.column = entry == Entry::Player ? -1 : 0;
    }
    ++cursor.count;
    ++cursor.row;
    ++cursor.rowCopy;
    placeInColumn(cursor, kRows, entryColour != lastColour);
    if (firstMark)
        cursor.column = cursor.row = cursor.rowCopy = 0;
    cells.prependCell(cursor.column, cursor.row);
    return { cursor.column, cursor.row, pictureFor(entry) };
}

void BigRoad::finish(Entry entry)
{
    if (entry == Entry::Banker || entry == Entry::Super6)
        lastColour = 0;
    else if (entry == Entry::Player)
        lastColour = 1;
}

Mark BeadPlate::record(int picture)
{
    if (cursor.count == 0) {
        cursor.column = 0;
        cursor.row = cursor.rowCopy = -1;
    }
    ++cursor.count;
    ++cursor.row;
    ++cursor.rowCopy;
    // Rows run from 0 to kRows - 1; the mark that would land on row kRows opens the next column at
    // row 0.
    if (cursor.rowCopy + 1 > kRows) {
        cursor.row = 0;
        ++cursor.column;
        cursor.rowCopy = 0;
    }
    cells.prependCell(cursor.column, cursor.row);
    return { cursor.column, cursor.row, picture };
}

} // namespace roads
