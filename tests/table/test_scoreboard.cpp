// The scoreboard as settled coups and hotkeys fill it: the derived roads'
// thresholds, taking results back, emptying the lists and clearing the table.
#include "tablefixture.h"

#include <QStringList>

class ScoreboardTest : public TableTest {
protected:
    // A new game: reset, then the burn restarts the big road.
    void newGame()
    {
        t->reset();
        t->burn();
        scheduler.runAll();
    }
    // The front of a shoe whose coup has the given result: naturals for
    // Player, Banker and Tie; for Super 6 the player's 2 draws a ten and the
    // banker's 6 stands.
    static std::vector<int> coupCards(char result)
    {
        std::vector<int> cards = result == 'P' ? std::vector<int> { 14, 11, 14, 11 }
            : result == 'B'                    ? std::vector<int> { 11, 14, 11, 14 }
            : result == 'S'                    ? std::vector<int> { 11, 13, 11, 13, 10 }
                                               : std::vector<int> { 14, 14, 14, 14 };
        cards.insert(cards.end(), 10, 10);
        return cards;
    }
    // A coup of that result dealt and settled.
    void coup(char result)
    {
        setShoe(coupCards(result));
        t->deal();
        scheduler.runAll();
        t->settle();
        ASSERT_EQ(s().records.results.first(), QString(QLatin1Char(result)));
    }
    void coups(const char* results)
    {
        for (const char* r = results; *r; ++r)
            coup(*r);
    }
    // Counts every mark painted and every grid cleared.
    quint64 painted() { return canvas.version(table::Canvas::Slot::Grid1); }
};

TEST_F(ScoreboardTest, DerivedRoadsStartAtTheirThresholds)
{
    newGame();
    coups("BPBPBP"); // six entries: no derived road yet
    EXPECT_TRUE(s().board.derived[0].cells.isEmpty());
    coup('T'); // the 7th entry is a tie: nothing reaches road 1
    EXPECT_TRUE(s().board.derived[0].cells.isEmpty());
    coup('B');
    EXPECT_EQ(s().board.derived[0].cells, QStringList { QStringLiteral("0,0") });
    coups("PPP"); // entries 9 … 11
    EXPECT_EQ(s().board.derived[1].cells.size(), 1);
    EXPECT_TRUE(s().board.derived[2].cells.isEmpty());
    coups("BBBBB"); // entries 12 … 16
    EXPECT_EQ(s().board.derived[2].cells.size(), 1);
    // The next Banker and Player steps of each road paint opposite colours;
    // the hint names the Banker row's colour.
    for (const roads::DerivedRoad& road : s().board.derived) {
        EXPECT_NE(road.bankerRowPicture(), road.playerRowPicture());
        EXPECT_EQ(
            road.hint(), road.bankerRowPicture() == road.red() ? QStringLiteral("banker") : QStringLiteral("player"));
    }
    // Road 1 swapped on its fifth repeat (the reset leaves both side flags on
    // the Banker side, so its first Banker step already counts as a repeat).
    EXPECT_TRUE(s().board.derived[0].swapped);
    EXPECT_FALSE(s().board.derived[1].swapped);
}

TEST_F(ScoreboardTest, UndoTakesBackTheNewestResultOnly)
{
    newGame();
    coups("BPB");
    t->takeBackNewest();
    EXPECT_EQ(s().records.results, (QStringList { "P", "B" }));
    EXPECT_EQ(s().board.big.cells, (QStringList { "1,0", "0,0" }));
    EXPECT_EQ(s().board.bead.cells, (QStringList { "0,1", "0,0" }));
    // No cursor moved back: the next Banker lands at (2,1), the bead at (0,3).
    coup('B');
    EXPECT_EQ(s().board.big.cells.first(), QStringLiteral("2,1"));
    EXPECT_EQ(s().board.bead.cells.first(), QStringLiteral("0,3"));
}

TEST_F(ScoreboardTest, UndoOfATieKeepsTheDerivedLists)
{
    newGame();
    coups("BPBPBPBB");
    coup('T');
    const QStringList road1 = s().board.derived[0].cells;
    ASSERT_FALSE(road1.isEmpty());
    t->takeBackNewest();
    EXPECT_EQ(s().board.derived[0].cells, road1);
    t->takeBackNewest(); // now a Banker: the derived lists lose their newest item
    EXPECT_EQ(s().board.derived[0].cells.size(), road1.size() - 1);
}

TEST_F(ScoreboardTest, UndoOnOneItemAndOnAnEmptyRecord)
{
    newGame();
    coup('P');
    t->takeBackNewest();
    EXPECT_EQ(s().records.results, QStringList { "P" });
    EXPECT_EQ(s().board.big.cells, QStringList { "0,0" });

    // Results entered by hotkey write no game record: undo does nothing,
    // not even a repaint.
    makeTable();
    newGame();
    t->record(roads::Entry::Banker);
    t->record(roads::Entry::Player);
    ASSERT_TRUE(s().records.results.isEmpty());
    const quint64 before = painted();
    t->takeBackNewest();
    EXPECT_EQ(s().board.big.cells.size(), 2);
    EXPECT_EQ(painted(), before);
}

TEST_F(ScoreboardTest, EmptyingTheListsKeepsTheMarks)
{
    newGame();
    coups("BP");
    const quint64 before = painted();
    t->emptyLists();
    EXPECT_TRUE(s().records.results.isEmpty());
    EXPECT_TRUE(s().board.big.cells.isEmpty());
    EXPECT_TRUE(s().board.bead.cells.isEmpty());
    EXPECT_EQ(painted(), before);
    coup('P');
    EXPECT_EQ(s().board.big.cells, QStringList { "1,1" }); // continues from the cursors

    // A game record emptied apart from the road lists (its file emptied):
    // undo has nothing to take back.
    writeFile(path(QStringLiteral("gLB.vx")), QByteArray());
    t->restore();
    ASSERT_TRUE(s().records.results.isEmpty());
    ASSERT_EQ(s().board.big.cells.size(), 1);
    const quint64 restored = painted();
    t->takeBackNewest();
    EXPECT_EQ(s().board.big.cells.size(), 1);
    EXPECT_EQ(painted(), restored);
}

TEST_F(ScoreboardTest, ClearingTheTableResetsAndReloads)
{
    t->applyConfiguration(QStringLiteral("Table\r\nh\r\nx\r\n1000\r\n1000000\r\n1000000\r\n5000\r\n"));
    t->refill();
    t->save();
    newGame();
    coup('B');
    t->clearTable();
    EXPECT_EQ(s().board.big.cursor.count, 0);
    EXPECT_TRUE(s().records.results.isEmpty());
    EXPECT_EQ(s().money.bankroll(), 5000);
}

// A hotkey that comes while a coup is being dealt is entered at once; the
// settlement's result follows it, and only the settlement writes the game
// record.
TEST_F(ScoreboardTest, EntriesDuringADealTakeTheirTurn)
{
    newGame();
    t->setPauseMs(300);
    setShoe(coupCards('B'));
    t->deal();
    ASSERT_FALSE(scheduler.idle());
    scheduler.runNext();
    t->record(roads::Entry::Player);
    scheduler.runAll();
    t->settle();
    EXPECT_EQ(s().board.big.cells, (QStringList { "1,0", "0,0" }));
    EXPECT_EQ(s().board.bead.cells, (QStringList { "0,1", "0,0" }));
    EXPECT_EQ(s().board.big.lastColour, 0); // the Banker came last
    EXPECT_EQ(s().records.results, QStringList { "B" });
}

// The swap state of the derived roads is part of the saved table: a
// restart finds each road painting the colours it painted, and a damaged
// value changes nothing.
TEST_F(ScoreboardTest, SwapStateSurvivesARestart)
{
    t->reset();
    // After the reset both side flags are on the Banker side: the fifth
    // Banker step of road 1 swaps its colours.
    for (int i = 0; i < 5; ++i)
        t->stepDerivedRoad(0, 0);
    ASSERT_TRUE(s().board.derived[0].swapped);
    t->save();
    EXPECT_EQ(readFile(path("prediction.ini")), "[prediction]\r\nroad1=player\r\nroad2=banker\r\nroad3=banker\r\n");
    makeTable();
    t->restore();
    EXPECT_TRUE(s().board.derived[0].swapped);
    EXPECT_FALSE(s().board.derived[1].swapped);

    writeFile(path("prediction.ini"), "[prediction]\r\nroad1=blue\r\nroad2=player\r\n");
    makeTable();
    t->restore();
    EXPECT_FALSE(s().board.derived[0].swapped); // no picture here to read instead
    EXPECT_TRUE(s().board.derived[1].swapped);
}
