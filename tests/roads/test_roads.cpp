/*
 * Drives the big road, the bead plate, the derived roads and the text lists behind them with short
 * sequences, and compares the returned column, row and picture with hand-worked values. Big road
 * entries go through record and then finish; several tests set the public flags and counters
 * directly to start from a chosen state. The lists are kept newest first, so the latest cell is
 * item 0 and the oldest is last.
 */
#include "roads/bigroad.h"
#include "roads/derivedroad.h"

#include "roads/textlist.h"
#include "store/listfile.h"

#include <gtest/gtest.h>

using namespace roads;

namespace {
// Returns the cells oldest first, the reverse of road.cells. The road is changed in place, so the
// caller can go on to check its lists, flags and cursor.
std::vector<std::pair<int, int>> recordAll(BigRoad& road, const std::vector<Entry>& entries)
{
    std::vector<std::pair<int, int>> cells;
    for (Entry e : entries) {
        const Mark m = road.record(e);
        road.finish(e);
        cells.emplace_back(m.column, m.row);
    }
    return cells;
}
using Cells = std::vector<std::pair<int, int>>;
const Entry B = Entry::Banker, P = Entry::Player, S = Entry::Super6, T = Entry::Tie;
} // namespace

TEST(BigRoad, Placement)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        Cells cells;
    };
    // Eleven bankers show the tail: nine fill column 0 down to row 8, the tenth and eleventh move
    // right along row 8 to columns 1 and 2, and the player then opens column 3, past the tail's
    // end. A tie takes the next cell of the running column, so B, T, B gives rows 0, 1 and 2.
    const Case cases[] = {
        { "banker banker player", { B, B, P }, { { 0, 0 }, { 0, 1 }, { 1, 0 } } },
        { "banker tie banker", { B, T, B }, { { 0, 0 }, { 0, 1 }, { 0, 2 } } },
        { "eleven bankers then a player", { B, B, B, B, B, B, B, B, B, B, B, P },
            { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 }, { 0, 6 }, { 0, 7 }, { 0, 8 }, { 1, 8 },
                { 2, 8 }, { 3, 0 } } },
        { "player first", { P, P, B }, { { 0, 0 }, { 0, 1 }, { 1, 0 } } },
        { "tie first", { T, B, P }, { { 0, 0 }, { 0, 1 }, { 1, 0 } } },
        { "super six is a banker", { S, B, P, S }, { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 2, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a reset every flag is 0 (Banker) and the burn restarts the road.
        BigRoad road;
        road.entryColour = road.lastColour = 0;
        road.restart();
        EXPECT_EQ(recordAll(road, c.entries), c.cells);
        // One list item for each entry, ties included; the restart must add none of its own.
        EXPECT_EQ(road.cells.size(), qsizetype(c.cells.size()));
        EXPECT_EQ(road.cells.at(road.cells.size() - 1), QStringLiteral("0,0"));
    }
}

TEST(BigRoad, EmptyRoadWithoutFlagsStartsAtColumnZero)
{
    // At a first start the colour flags have no selection yet.
    BigRoad fresh;
    EXPECT_EQ(recordAll(fresh, { B, B, P }), (Cells { { 0, 0 }, { 0, 1 }, { 1, 0 } }));
    BigRoad tie;
    // The tie has no colour, so the first banker counts as a change of colour.
    EXPECT_EQ(recordAll(tie, { T, B, B }), (Cells { { 0, 0 }, { 1, 0 }, { 1, 1 } }));
    // After a reset (flags 0) and before any burn the road is empty too.
    BigRoad reset;
    reset.entryColour = reset.lastColour = 0;
    // B has the same colour as the flags, yet with no earlier cell it must land at 0,0.
    EXPECT_EQ(recordAll(reset, { B, P }), (Cells { { 0, 0 }, { 1, 0 } }));
}

TEST(BigRoad, CoordinatesNewestFirstAndFlags)
{
    BigRoad road;
    recordAll(road, { B, B, P });
    EXPECT_EQ(road.cells, (QStringList { "1,0", "0,1", "0,0" }));
    EXPECT_EQ(road.entryColour, 1);
    EXPECT_EQ(road.lastColour, 1);
    road.record(T);
    road.finish(T);
    EXPECT_EQ(road.lastColour, 1); // a tie changes no colour
    // The cursor counts the tie too: three entries from recordAll and one here.
    EXPECT_EQ(road.cursor.count, 4);
}

TEST(BigRoad, RestartAfterAPlayerEndedTheShoeStartsAtColumnZero)
{
    // B, P, P leaves the player's colour in the flags and the road in column 1. The next entry
    // must start at 0,0 whether it repeats that colour (P), changes it (B, S) or has none (T).
    for (Entry first : { B, P, S, T }) {
        BigRoad road;
        recordAll(road, { B, P, P });
        road.restart();
        const Mark m = road.record(first);
        EXPECT_EQ(m.column, 0);
        EXPECT_EQ(m.row, 0);
        EXPECT_EQ(road.cursor.count, 1);
    }
}

TEST(BigRoad, ColumnHundredIsRecordedNotLost)
{
    BigRoad road;
    std::vector<Entry> alternating;
    // Changing sides opens a new column with every entry, so i = 100 lands in column 100, the
    // first that needs three digits.
    for (int i = 0; i < 101; ++i)
        alternating.push_back(i % 2 ? P : B);
    const Cells cells = recordAll(road, alternating);
    EXPECT_EQ(cells.back(), std::make_pair(100, 0));
    EXPECT_EQ(road.cells.first(), QStringLiteral("100,0"));
}

TEST(BeadPlate, SixToAColumn)
{
    BeadPlate bead;
    Cells cells;
    // Entry i goes to column i / 6, row i % 6: i = 5 gives 0,5, i = 6 gives 1,0 and i = 12 gives
    // 2,0.
    for (int i = 0; i < 13; ++i) {
        const Mark m = bead.record(RedDisc);
        cells.emplace_back(m.column, m.row);
    }
    EXPECT_EQ(cells[0], std::make_pair(0, 0));
    EXPECT_EQ(cells[5], std::make_pair(0, 5));
    EXPECT_EQ(cells[6], std::make_pair(1, 0));
    EXPECT_EQ(cells[12], std::make_pair(2, 0));
    EXPECT_EQ(bead.cells.first(), QStringLiteral("2,0"));
}

TEST(DerivedRoad, FirstStepAndSwapOnRoadOne)
{
    DerivedRoad road(5, 18, 19);
    Mark m = road.step(0);
    EXPECT_EQ(m.column, 0);
    EXPECT_EQ(m.row, 0);
    EXPECT_EQ(m.picture, 18);
    EXPECT_EQ(road.cells, QStringList { "0,0" });
    EXPECT_EQ(road.pictures, QStringList { "18" });
    EXPECT_EQ(road.previous, 0);

    // Previous step on the Player side, run counter 0, hint "banker".
    DerivedRoad r(5, 18, 19);
    r.step(1);
    // The first step(0) below changes side and opens column 1 without counting. The next five are
    // repeats; the fifth reaches the 5 given to the constructor, swaps the pictures, sets run back
    // to 0 and opens column 2 with picture 19.
    r.run = 0;
    std::vector<Mark> marks;
    for (int i = 0; i < 6; ++i)
        marks.push_back(r.step(0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(marks[i].column, 1);
        EXPECT_EQ(marks[i].row, i);
        EXPECT_EQ(marks[i].picture, 18);
    }
    EXPECT_EQ(marks[5].column, 2);
    EXPECT_EQ(marks[5].row, 0);
    EXPECT_EQ(marks[5].picture, 19);
    EXPECT_EQ(r.run, 0);
    EXPECT_EQ(r.hint(), QStringLiteral("player"));
    EXPECT_EQ(r.bankerRowPicture(), 19);
    EXPECT_EQ(r.playerRowPicture(), 18);
    // The list holds seven pictures with that of step(1) last, so mid(0, 6) leaves just the six
    // steps of the loop.
    EXPECT_EQ(r.pictures.toStringList().mid(0, 6), (QStringList { "19", "18", "18", "18", "18", "18" }));
}

TEST(DerivedRoad, RoadTwoTailAndSwap)
{
    // Here the seventh repeat swaps. marks[0] changes side, marks[1] to marks[5] go down to row 5,
    // marks[6] finds no row left and moves right along row 5, and marks[7] swaps and opens column
    // 3, past the tail.
    DerivedRoad r(7, 20, 21);
    r.step(1);
    r.run = 0;
    std::vector<Mark> marks;
    for (int i = 0; i < 8; ++i)
        marks.push_back(r.step(0));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(marks[i].column, 1);
        EXPECT_EQ(marks[i].row, i);
    }
    EXPECT_EQ(std::make_pair(marks[6].column, marks[6].row), std::make_pair(2, 5)); // tail
    EXPECT_EQ(std::make_pair(marks[7].column, marks[7].row), std::make_pair(3, 0)); // swap
    EXPECT_EQ(marks[7].picture, 21);
}

TEST(DerivedRoad, RunCounterCountsRepeatsAcrossSides)
{
    DerivedRoad r(5, 18, 19);
    r.step(0);
    r.run = 3;
    r.step(1); // a change of side is no repeat
    EXPECT_EQ(r.run, 3);
    r.step(1);
    EXPECT_EQ(r.run, 4);
    r.step(1); // the fifth repeat swaps
    EXPECT_EQ(r.run, 0);
    EXPECT_TRUE(r.swapped);
}

TEST(RoadCell, TextAndParsing)
{
    EXPECT_EQ(cellText(12, 3), QStringLiteral("12,3"));
    EXPECT_EQ(cellText(-1, 0), QStringLiteral("-1,0"));
    // Blanks around a number are accepted, though cellText writes none. Without a comma and two
    // numbers there is no result.
    EXPECT_EQ(parseCell(QStringLiteral("12, 3 ")), std::make_pair(12, 3));
    EXPECT_FALSE(parseCell(QStringLiteral("12")));
    EXPECT_FALSE(parseCell(QStringLiteral("a,3")));
    EXPECT_FALSE(parseCell(QStringLiteral("")));
}

// The road lists hold cells and numbers as numbers, and give back every
// item exactly as it was added or read, hand-edited oddities included.
TEST(TextList, GivesBackEveryItemExactly)
{
    // Items such as "1,02", "+5" and "007" look like cells or numbers but would change if parsed
    // and printed again (007 as 7), so they must survive as text. Others sit at the limits of a
    // 32-bit int or next to powers of two: 1048575 is 2^20 - 1 and 1023 is 2^10 - 1.
    const QStringList newestFirst { "12,3", "-1,0", "100,8", "18", " 1,2", "1,02", "-0,1", "a", "", "1,", ",1",
        "2147483647,0", "1048575,0", "1048574,1022", "3,1023", "-2,0", "1,2,3", "+5", "007", "-2147483648", "한글",
        "0,0" };
    roads::TextList l = roads::TextList::fromStringList(newestFirst);
    EXPECT_EQ(l.toStringList(), newestFirst);
    EXPECT_EQ(l.toLines(), store::serializeLines(newestFirst));
    EXPECT_EQ(roads::TextList::fromLines(l.toLines()), l);
    for (qsizetype i = 0; i < newestFirst.size(); ++i)
        EXPECT_EQ(l.at(i), newestFirst[i]);

    // Taking items back from the newest, texts among them, leaves the rest.
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        EXPECT_EQ(l.toStringList(), newestFirst.mid(i));
        l.removeFirst();
    }
    EXPECT_TRUE(l.isEmpty());
    // An emptied list must be usable again. Each call adds at the front, so 19, added last, reads
    // first.
    l.prepend("x");
    l.prependCell(3, 4);
    l.prependNumber(19);
    EXPECT_EQ(l.toStringList(), QStringList({ "19", "3,4", "x" }));
}
