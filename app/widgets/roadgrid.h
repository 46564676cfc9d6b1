#pragma once
#include <QImage>
#include <QWidget>

// One scoreboard grid. Marks are painted once into an off-screen canvas that
// survives any repaint of the window; clearing the canvas is the only way to
// wipe them. Cells outside the grid are silently not painted.
class RoadGrid : public QWidget {
    Q_OBJECT
public:
    RoadGrid(int columns, int rows, int cellPx, QWidget* parent = nullptr);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int cellPx() const { return m_cell; }
    // Pixel rectangle of a cell in widget coordinates, empty outside the grid.
    QRect cellRect(int column, int row) const;
    void paintMark(int column, int row, const QImage& mark);
    void clearMarks();
    // The grid as it is shown (cells, lines and marks), at the widget's size.
    QImage snapshot() const;
    // Paints a stored grid picture back over the client area.
    void drawStored(const QImage& picture);
    // Changes whenever what the grid shows changes (marks, clearing, size).
    quint64 generation() const { return m_generation; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void render(QPainter& p) const;
    // The columns a picture of this width shows, wholly or in part.
    int columnsIn(int widthPx) const;
    // Makes the canvas hold at least the first `columns` columns.
    void cover(int columns) const;
    // White cells and dotted lines over a canvas of `columns` columns.
    void paintEmpty(QImage& canvas, int columns) const;
    int m_columns, m_rows, m_cell;
    // The empty grid with every mark painted so far, over its first m_held
    // columns; grown on demand, also while the widget is only painted.
    mutable QImage m_canvas;
    mutable int m_held = 0;
    quint64 m_generation = 0;
};
