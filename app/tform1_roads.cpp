// The scoreboard: recording results on the five roads, the prediction panel,
// taking entries back, redrawing and clearing.
#include "art.h"
#include "tform1.h"

using roads::Entry;

// Turns each result into marks on five roads and keeps the prediction panel in step with them. The
// entry buttons go through recordEntry, which lets one runEntry work at a time: it paints the big
// road, then the derived roads that are due, then the bead plate. Taking back and clearing work on
// the text lists instead, where item 0 is the newest, and draw_allClick repaints the big road from
// them. The pictures must be loaded before showPrediction or a paint looks one up in m_marks.
void TForm1::initRoads()
{
    for (int n : { 1, 2, 9, 15, 18, 19, 20, 21, 22, 23 })
        m_marks.insert(n, art::mark(n));
    showPrediction();
}

QImage TForm1::markImage(int picture) const { return m_marks.value(picture); }

void TForm1::restartBigRoad() { m_big.restart(); }

void TForm1::showPrediction()
{
    const struct {
        const roads::DerivedRoad& road;
        Picture *banker, *player;
    } rows[3] = { { m_road1, Image24, Image25 }, { m_road2, Image26, Image27 }, { m_road3, Image28, Image29 } };
    for (const auto& r : rows) {
        // Pictures are replaced only when the road's swap state changed them.
        const QImage banker = markImage(r.road.bankerRowPicture());
        const QImage player = markImage(r.road.playerRowPicture());
        // QImage's == compares contents, and a picture left in place keeps the cacheKey that a
        // save uses as its version.
        if (r.banker->picture() != banker)
            r.banker->setPicture(banker);
        if (r.player->picture() != player)
            r.player->setPicture(player);
        r.banker->setToolTip(r.road.hint());
    }
}

void TForm1::recordEntry(Entry entry)
{
    // A result that arrives while another is being recorded (a hotkey during
    // a settlement's yield) waits its turn, so entries never interleave.
    if (m_recording) {
        m_pendingEntries.append(entry);
        return;
    }
    m_recording = true;
    runEntry(entry);
    // The queue is tested again after each entry, because more can arrive during its yields. If P
    // and then T come in while B is at work, they run in that order, and the flag drops only once
    // nothing waits.
    while (!m_pendingEntries.isEmpty())
        runEntry(m_pendingEntries.takeFirst());
    m_recording = false;
}

void TForm1::runEntry(Entry entry)
{
    // The snapshot is staged before record() moves the big road's cursor, so it holds the cursors
    // as they were before this result.
    save_numsClick(this);
    const roads::Mark m = m_big.record(entry);
    DrawGrid1->paintMark(m.column, m.row, markImage(m.picture));
    yield();
    // Closing block: the derived roads, the bead plate and the colour flag.
    if (entry != Entry::Tie) {
        const bool banker = entry != Entry::Player;
        const int count = m_big.cursor.count;
        // The thresholds add up: a count of 7 steps m_road1 only, 11 steps m_road2 as well, and 16
        // steps all three. Super6 takes the banker side.
        if (count > 6)
            banker ? Button11Click(this) : Button12Click(this);
        if (count > 10)
            banker ? Button13Click(this) : Button14Click(this);
        if (count > 15)
            banker ? Button15Click(this) : Button16Click(this);
    }
    switch (entry) {
    case Entry::Banker:
    case Entry::Super6:
        Button6Click(this);
        break;
    case Entry::Player:
        Button7Click(this);
        break;
    case Entry::Tie:
        Button10Click(this);
        break;
    }
    m_big.finish(entry);
}

void TForm1::Button4Click(QObject*) { recordEntry(Entry::Banker); }
void TForm1::Button5Click(QObject*) { recordEntry(Entry::Player); }
void TForm1::Button8Click(QObject*) { recordEntry(Entry::Super6); }
void TForm1::Button9Click(QObject*) { recordEntry(Entry::Tie); }

void TForm1::beadStep(int picture)
{
    const roads::Mark m = m_bead.record(picture);
    DrawGrid2->paintMark(m.column, m.row, markImage(m.picture));
    yield();
}

void TForm1::Button6Click(QObject*) { beadStep(roads::RedDisc); }
void TForm1::Button7Click(QObject*) { beadStep(roads::BlueDisc); }
void TForm1::Button10Click(QObject*) { beadStep(roads::GreenStar); }

void TForm1::derivedStep(roads::DerivedRoad& road, RoadGrid* grid, int side)
{
    // The step comes first because it can change the swap state that the panel's pictures are
    // chosen from.
    const roads::Mark m = road.step(side);
    showPrediction();
    grid->paintMark(m.column, m.row, markImage(m.picture));
    yield();
}

void TForm1::Button11Click(QObject*) { derivedStep(m_road1, DrawGrid3, 0); }
void TForm1::Button12Click(QObject*) { derivedStep(m_road1, DrawGrid3, 1); }
void TForm1::Button13Click(QObject*) { derivedStep(m_road2, DrawGrid4, 0); }
void TForm1::Button14Click(QObject*) { derivedStep(m_road2, DrawGrid4, 1); }
void TForm1::Button15Click(QObject*) { derivedStep(m_road3, DrawGrid5, 0); }
void TForm1::Button16Click(QObject*) { derivedStep(m_road3, DrawGrid5, 1); }

void TForm1::Button24Click(QObject* Sender)
{
    if (gameListBox->count() == 0)
        return;
    const QString newest = gameListBox->item(0)->text();
    auto dropNewest = [](roads::TextList& list) {
        if (list.size() > 1)
            list.removeFirst();
    };
    // takeItem hands over ownership, so the item is deleted here, after its letter was copied. A
    // sole remaining entry stays, as in dropNewest.
    if (gameListBox->count() > 1)
        delete gameListBox->takeItem(0);
    dropNewest(m_big.mainbox);
    dropNewest(m_bead.mainbox2);
    // A tie never stepped the derived roads, so their lists have no line to give back for it.
    if (newest != QLatin1String("T")) {
        dropNewest(m_road1.pictures);
        dropNewest(m_road2.pictures);
        dropNewest(m_road3.pictures);
        dropNewest(m_road1.cells);
        dropNewest(m_road2.cells);
        dropNewest(m_road3.cells);
    }
    draw_allClick(Sender);
}

void TForm1::draw_allClick(QObject*)
{
    for (RoadGrid* g : grids())
        g->clearMarks();
    // Runs from the oldest entry to the newest, so later results are painted later. Row i pairs
    // with cell i of mainbox; a row without a readable cell or a known letter paints nothing.
    for (int i = gameListBox->count() - 1; i >= 0; --i) {
        if (i >= m_big.mainbox.size())
            continue;
        const auto cell = roads::parseCell(m_big.mainbox.at(i));
        if (!cell)
            continue;
        const QString letter = gameListBox->item(i)->text();
        int picture = 0;
        if (letter == QLatin1String("P"))
            picture = roads::BlueDisc;
        else if (letter == QLatin1String("B"))
            picture = roads::RedDisc;
        else if (letter == QLatin1String("S"))
            picture = roads::RedSix;
        else if (letter == QLatin1String("T"))
            picture = roads::GreenStar;
        if (picture)
            DrawGrid1->paintMark(cell->first, cell->second, markImage(picture));
    }
}

void TForm1::Button25Click(QObject*)
{
    gameListBox->clear();
    m_big.mainbox.clear();
    m_bead.mainbox2.clear();
    m_road1.pictures.clear();
    m_road1.cells.clear();
    m_road2.pictures.clear();
    m_road2.cells.clear();
    m_road3.pictures.clear();
    m_road3.cells.clear();
}

void TForm1::remove_screenClick(QObject* Sender)
{
    // Busy spans both calls, so no deferred work lands between the reset and the restore that
    // reads its files.
    Busy busy(*this);
    reset_but_mycashClick(Sender);
    openfClick(Sender);
}
