/*
 * Links the table's numbered slots to the widgets that show them. Slots run from the grids through
 * the predictions to the cards, and the comparisons below rely on that order. Pictures leave as
 * encoded bytes through bitmap() and come back through showStored().
 */
#include "tablecanvas.h"

#include "felt.h"
#include "store/listfile.h"
#include "widgets/art.h"
#include "widgets/picture.h"
#include "widgets/roadgrid.h"

// The fifth card slot has position 4, so it is the banker's card(1). A grid slot gives null, so
// callers handle grids first.
Picture* TableCanvas::picture(Slot slot) const
{
    const int i = int(slot);
    if (slot >= Slot::Card1) {
        const int position = i - int(Slot::Card1);
        return position < 3 ? m_p.player->card(position) : m_p.banker->card(position - 3);
    }
    if (slot >= Slot::Prediction1)
        return m_p.predictions[std::size_t(i - int(Slot::Prediction1))];
    return nullptr;
}

void TableCanvas::paintMark(int grid, int column, int row, int picture)
{
    if (RoadGrid* g = m_p.grids[std::size_t(grid)])
        g->paintMark(column, row, art::mark(picture));
}

void TableCanvas::clearGrid(int grid)
{
    if (RoadGrid* g = m_p.grids[std::size_t(grid)])
        g->clearMarks();
}

bool TableCanvas::showStored(Slot slot, const QByteArray& bitmap)
{
    // Bytes that do not decode leave the slot showing what it had.
    const QImage img = QImage::fromData(bitmap, "BMP");
    if (img.isNull())
        return false;
    if (slot <= Slot::Grid5) {
        m_p.grids[std::size_t(slot)]->drawStored(img);
        return true;
    }
    if (slot >= Slot::Card1) {
        const int position = int(slot) - int(Slot::Card1);
        (position < 3 ? m_p.player : m_p.banker)->showStored(position % 3, img);
        return true;
    }
    picture(slot)->setPicture(img);
    return true;
}

QByteArray TableCanvas::bitmap(Slot slot)
{
    if (slot <= Slot::Grid5)
        return store::bitmapBytes(m_p.grids[std::size_t(slot)]->snapshot());
    return store::bitmapBytes(picture(slot)->picture());
}

quint64 TableCanvas::version(Slot slot)
{
    if (slot <= Slot::Grid5)
        return m_p.grids[std::size_t(slot)]->generation();
    // The key follows the image object, not its pixels: an equal picture set anew may count as
    // another version.
    return quint64(picture(slot)->picture().cacheKey());
}

// Empty bytes count as not blue, undecodable ones as unknown.
std::optional<bool> TableCanvas::showsBlueMark(const QByteArray& bitmap)
{
    if (bitmap.isEmpty())
        return false;
    const QImage img = QImage::fromData(bitmap, "BMP");
    if (img.isNull())
        return std::nullopt;
    // The mark's colour: more strongly blue pixels than red ones.
    qint64 red = 0, blue = 0;
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            // Sums the excess beyond 60, so greys add nothing: red 200 with blue 40 adds 100 to
            // red. A tie gives false.
            red += qMax(0, qRed(p) - qBlue(p) - 60);
            blue += qMax(0, qBlue(p) - qRed(p) - 60);
        }
    return blue > red;
}
