/*
 * Keeps the road lists and the painted grids in step. A new result goes to the big road first,
 * whose count decides which derived roads move, then to the bead plate; taking one back shortens
 * the lists and repaints the big road from what is left.
 */
#include "roadboard.h"

namespace table {

void RoadBoard::paint(int grid, const roads::Mark& mark)
{
    m_canvas.paintMark(grid, mark.column, mark.row, mark.picture);
}

void RoadBoard::clearGrids()
{
    for (int g = 0; g < 5; ++g)
        m_canvas.clearGrid(g);
}

void RoadBoard::record(Scoreboard& board, roads::Entry entry)
{
    paint(0, board.big.record(entry));
    // Closing block: the derived roads, the bead plate and the colour flag.
    if (entry != roads::Entry::Tie) {
        // Super6 falls to side 0 together with Banker.
        const int side = entry == roads::Entry::Player ? 1 : 0;
        // Read between big.record() and big.finish(). A count of 7 to 10 steps derived road 0
        // alone, 11 to 15 roads 0 and 1, and 16 or more all three.
        const int count = board.big.cursor.count;
        if (count > 6)
            stepDerivedRoad(board, 0, side);
        if (count > 10)
            stepDerivedRoad(board, 1, side);
        if (count > 15)
            stepDerivedRoad(board, 2, side);
    }
    int bead = roads::GreenStar;
    if (entry == roads::Entry::Banker || entry == roads::Entry::Super6)
        bead = roads::RedDisc;
    else if (entry == roads::Entry::Player)
        bead = roads::BlueDisc;
    stepBeadPlate(board, bead);
    board.big.finish(entry);
}

void RoadBoard::stepBeadPlate(Scoreboard& board, int picture) { paint(1, board.bead.record(picture)); }

void RoadBoard::stepDerivedRoad(Scoreboard& board, int road, int side)
{
    paint(2 + road, board.derived[std::size_t(road)].step(side));
}

void RoadBoard::takeBackNewest(Scoreboard& board, Records& records)
{
    if (records.results.isEmpty())
        return;
    // Copied before the removal, because the tie test further down still needs it.
    const QString newest = records.results.first();
    if (records.results.size() > 1) {
        records.results.removeFirst();
        ++records.version;
    }
    auto dropNewest = [](roads::TextList& list) {
        if (list.size() > 1)
            list.removeFirst();
    };
    dropNewest(board.big.cells);
    dropNewest(board.bead.cells);
    // A tie stepped no derived road in record(), so it takes nothing from them here.
    if (newest != QLatin1String("T")) {
        for (roads::DerivedRoad& r : board.derived) {
            dropNewest(r.pictures);
            dropNewest(r.cells);
        }
    }
    redraw(board, records);
}

void RoadBoard::redraw(const Scoreboard& board, const Records& records)
{
    clearGrids();
    // The oldest first.
    for (qsizetype i = records.results.size() - 1; i >= 0; --i) {
        // Results and cells pair by index, newest at 0: with five results and three cells, indexes
        // 4 and 3 are skipped. Going down to 0 lets a newer mark land over an older one in the
        // same cell.
        if (i >= board.big.cells.size())
            continue;
        const auto cell = roads::parseCell(board.big.cells.at(i));
        if (!cell)
            continue;
        // The letters are compared exactly; any other text paints nothing.
        if (const auto entry = roads::entryOf(records.results.at(i)))
            m_canvas.paintMark(0, cell->first, cell->second, roads::pictureFor(*entry));
    }
}

void RoadBoard::emptyLists(Scoreboard& board, Records& records)
{
    // Only lists are emptied; the painted grids stay until clearGrids().
    records.results.clear();
    ++records.version;
    board.big.cells.clear();
    board.bead.cells.clear();
    for (roads::DerivedRoad& r : board.derived) {
        r.pictures.clear();
        r.cells.clear();
    }
}

} // namespace table
