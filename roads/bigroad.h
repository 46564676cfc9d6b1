#pragma once
// The big road and the bead plate.
#include "cursor.h"
#include "textlist.h"

#include <optional>

namespace roads {

enum class Entry { Banker, Player, Super6, Tie };

// Mark pictures, by the number of their image on the table.
enum MarkPicture {
    RedDisc = 1,
    BlueDisc = 2,
    RedSix = 9,
    GreenStar = 15,
};

class BigRoad {
public:
    static constexpr int kRows = 9;

    Cursor cursor;
    int entryColour = -1; // colour of the entry being recorded (0 Banker, 1 Player)
    int lastColour = -1; // colour of the last Banker, Super 6 or Player entry
    TextList cells; // cell texts, newest first

    // Steps 2 … 7 of a recording: colour, start values, placement and the
    // cell text. The first mark of an empty road, and the first after a new
    // shoe (count -1), always lands at column 0, row 0.
    Mark record(Entry entry);
    // Last step of a recording: remember the colour (a tie changes nothing).
    void finish(Entry entry);
    // A burned new shoe: the next entry restarts the road.
    void restart() { cursor.count = -1; }
    bool operator==(const BigRoad&) const = default;
};

class BeadPlate {
public:
    static constexpr int kRows = 6;
    Cursor cursor;
    TextList cells; // cell texts, newest first

    // Fills six-cell columns in the order of the results.
    Mark record(int picture);
    bool operator==(const BeadPlate&) const = default;
};

int pictureFor(Entry entry);
// The entry a game record letter stands for: "P", "B", "S" or "T"; nothing
// for any other text.
std::optional<Entry> entryOf(const QString& letter);

} // namespace roads
