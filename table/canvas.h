#pragma once
// What the table asks of whoever shows it: the pictures are drawn there, so
// the saved picture files are made there too. The table decides what each
// picture shows, when it is saved and under which name; the canvas paints
// and encodes. A canvas that draws nothing serves where nothing is shown.
#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace table {

class Canvas {
public:
    // The pictures the table saves: the five road grids, the six
    // prediction pictures (img1 … img6) and the six card positions
    // (img31 … img36).
    enum class Slot {
        Grid1,
        Grid2,
        Grid3,
        Grid4,
        Grid5,
        Prediction1,
        Prediction2,
        Prediction3,
        Prediction4,
        Prediction5,
        Prediction6,
        Card1,
        Card2,
        Card3,
        Card4,
        Card5,
        Card6,
    };
    static Slot grid(int i) { return Slot(int(Slot::Grid1) + i); }
    static Slot prediction(int i) { return Slot(int(Slot::Prediction1) + i); }
    static Slot card(int i) { return Slot(int(Slot::Card1) + i); }

    virtual ~Canvas() = default;

    // A road mark (its picture number) painted into a cell of grid 0 … 4;
    // a cell outside the grid paints nothing.
    virtual void paintMark(int grid, int column, int row, int picture) = 0;
    // Wipes every mark of a grid.
    virtual void clearGrid(int grid) = 0;
    // Shows a saved picture (a grid's or a card position's); false, showing
    // nothing new, when the bytes are not a picture.
    virtual bool showStored(Slot slot, const QByteArray& bitmap) = 0;
    // The picture a slot shows now, as the bytes of its file (a Windows
    // bitmap; empty for a slot without a picture).
    virtual QByteArray bitmap(Slot slot) = 0;
    // Changes whenever what the slot shows changes.
    virtual quint64 version(Slot slot) = 0;
    // Whether a saved prediction picture holds the blue mark (nothing when
    // the bytes are not a picture; false for an empty one).
    virtual std::optional<bool> showsBlueMark(const QByteArray& bitmap) = 0;
};

// Draws nothing; every picture is empty.
class BlankCanvas : public Canvas {
public:
    void paintMark(int, int, int, int) override { ++m_version; }
    void clearGrid(int) override { ++m_version; }
    bool showStored(Slot, const QByteArray&) override { return false; }
    QByteArray bitmap(Slot) override { return {}; }
    quint64 version(Slot) override { return m_version; }
    std::optional<bool> showsBlueMark(const QByteArray& bitmap) override
    {
        return bitmap.isEmpty() ? std::optional<bool>(false) : std::nullopt;
    }

private:
    quint64 m_version = 0;
};

} // namespace table
