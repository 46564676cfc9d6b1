#include "roadgrid.h"

#include <QPainter>

RoadGrid::RoadGrid(int columns, int rows, int cellPx, QWidget* parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_rows(rows)
    , m_cell(cellPx)
{
    // The canvas holds the white cells, the dotted lines and the marks painted
    // so far; the widget shows its top-left part and draws its border over
    // it. It is the grid's only picture: clearing paints the empty grid over
    // it again. It holds the columns the widget shows and any column a mark
    // was painted in, and grows when more are wanted, so the big road (3 MB
    // for all its 100 columns) keeps only what a screen shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(rows * cellPx + 2);
}

int RoadGrid::columnsIn(int widthPx) const { return qBound(0, (widthPx - 2 + m_cell - 1) / m_cell, m_columns); }

void RoadGrid::cover(int columns) const
{
    columns = qMin(columns, m_columns);
    if (columns <= m_held)
        return;
    // A few columns more than asked, so that a road running past the screen
    // does not copy its canvas at every coup.
    const int held = qMin(m_columns, qMax(columns, m_held + 8));
    QImage grown(held * m_cell + 2, m_rows * m_cell + 2, QImage::Format_RGB32);
    paintEmpty(grown, held);
    // The columns held so far are the same pixels in both, marks aside.
    if (!m_canvas.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_canvas);
    }
    m_canvas = grown;
    m_held = held;
}

QRect RoadGrid::cellRect(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return {};
    return QRect(1 + column * m_cell, 1 + row * m_cell, m_cell, m_cell);
}

void RoadGrid::paintMark(int column, int row, const QImage& mark)
{
    const QRect r = cellRect(column, row);
    if (r.isEmpty() || mark.isNull())
        return;
    cover(column + 1);
    QPainter p(&m_canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, mark);
    p.end();
    ++m_generation;
    update(r);
}

void RoadGrid::paintEmpty(QImage& canvas, int columns) const
{
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    QPen dotted(QColor(150, 150, 150));
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    // A dotted line's first dot is at its start, so the first columns of a
    // narrower canvas are drawn exactly as those of a wider one.
    for (int c = 0; c <= columns; ++c)
        p.drawLine(1 + c * m_cell, 1, 1 + c * m_cell, 1 + m_rows * m_cell);
    for (int r = 0; r <= m_rows; ++r)
        p.drawLine(1, 1 + r * m_cell, 1 + columns * m_cell, 1 + r * m_cell);
}

void RoadGrid::clearMarks()
{
    if (!m_canvas.isNull())
        paintEmpty(m_canvas, m_held);
    ++m_generation;
    update();
}

void RoadGrid::render(QPainter& p) const
{
    cover(columnsIn(width()));
    p.fillRect(rect(), Qt::white);
    p.drawImage(QPoint(0, 0), m_canvas, QRect(0, 0, width() - 1, height() - 1));
    p.setPen(QColor(90, 90, 90));
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void RoadGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    cover(columnsIn(width()));
    ++m_generation;
}

void RoadGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    render(p);
}

QImage RoadGrid::snapshot() const
{
    // The canvas already holds the cells; only the border is drawn on top.
    cover(columnsIn(width()));
    QImage img = m_canvas.copy(0, 0, width(), height());
    if (img.width() < width() || img.height() < height()) {
        QImage larger(size(), QImage::Format_RGB32);
        larger.fill(Qt::white);
        QPainter p(&larger);
        p.drawImage(0, 0, img);
        img = larger;
    }
    QPainter p(&img);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(0, 0, width() - 1, height() - 1);
    return img;
}

void RoadGrid::drawStored(const QImage& picture)
{
    if (picture.isNull())
        return;
    // Drawn at its own scale: the stored picture's client part lands on the
    // same cells it was taken from, so marks never drift from save to save.
    cover(columnsIn(picture.width()));
    QPainter p(&m_canvas);
    p.drawImage(QPoint(1, 1), picture, QRect(1, 1, picture.width() - 2, picture.height() - 2));
    p.end();
    ++m_generation;
    update();
}
