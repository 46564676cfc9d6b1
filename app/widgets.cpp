#include "widgets.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>

QLabel* plainLabel(const QString& text, QWidget* parent, const char* role)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (role)
        l->setProperty("role", QLatin1String(role));
    return l;
}

Panel::Panel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    // Captions are text, whatever they hold: a program name from the
    // network or a banner caption from a file never turns into markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    applyStyle();
}

void Panel::setColours(const QColor& background, const QColor& text)
{
    m_background = background;
    m_text = text;
    applyStyle();
}

void Panel::setFontPixels(int px, bool bold)
{
    m_fontPx = px;
    m_bold = bold;
    applyStyle();
}

void Panel::setBorder(const QString& border)
{
    m_border = border;
    applyStyle();
}

void Panel::applyStyle()
{
    // Drawn from the panel's own palette, font and border rather than a
    // style sheet of its own: a sheet for each of the table's many panels,
    // parsed and polished one by one, made up most of the window's start.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_background);
    pal.setColor(QPalette::WindowText, m_text);
    setPalette(pal);
    QFont f = font();
    f.setPixelSize(m_fontPx);
    f.setBold(m_bold);
    setFont(f);
    // "2px solid #b89b5e".
    m_borderWidth = 0;
    if (!m_border.isEmpty()) {
        const QStringList parts = m_border.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[0].endsWith(QLatin1String("px"))) {
            m_borderWidth = parts[0].chopped(2).toInt();
            m_borderColour = QColor(parts[2]);
        }
    }
    setMargin(m_borderWidth);
    update();
}

void Panel::paintEvent(QPaintEvent* e)
{
    if (m_background.alpha() > 0) {
        QPainter p(this);
        p.fillRect(rect(), m_background);
    }
    QLabel::paintEvent(e);
    if (m_borderWidth > 0) {
        // On the edge, as a style sheet's border; the label's margin keeps
        // the text off it.
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(m_borderColour);
        const QRect r = rect();
        const int w = m_borderWidth;
        p.drawRect(QRect(r.left(), r.top(), r.width(), w));
        p.drawRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
        p.drawRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w));
        p.drawRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w));
    }
}

void Panel::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press is what delivers the release (the click) here.
    e->accept();
}

void Panel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(e);
}

void Panel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(e);
}

Picture::Picture(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void Picture::setPicture(const QImage& image)
{
    m_image = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    Q_EMIT pictureChanged();
}

void Picture::clearPicture() { setPicture(QImage()); }

void Picture::mousePressEvent(QMouseEvent* e) { e->accept(); }

void Picture::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(e);
}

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
