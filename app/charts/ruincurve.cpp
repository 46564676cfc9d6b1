/*
 * Draws the chance of ruin as a line over session length, with shares at the left and coup counts
 * below. setRuin and clear replace the stored points and ask for a repaint; draw then works out
 * the layout from those points, the widget's size and the label font. The same draw serves
 * paintEvent and drawn(), so the geometry that drawn() reports comes from the code that paints,
 * with no stored layout to keep in step.
 */
#include "ruincurve.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

RuinCurve::RuinCurve(QWidget* parent)
    : Chart(parent)
{
    setMinimumSize(220, 120);
}

void RuinCurve::clear()
{
    m_points.clear();
    update();
}

// The points stop at whichever ends first, `coups` or `ruinedBy`. With 100 coups and 60 values
// there are 60 points, yet the axis still spans 100 because m_coups keeps the length asked for.
void RuinCurve::setRuin(const std::vector<double>& ruinedBy, int coups)
{
    m_points.clear();
    m_coups = coups;
    // A session of L coups checks its bet before each of them: before coup L
    // is the last check, ruinedBy[L - 1].
    for (int length = 1; length <= coups && std::size_t(length) <= ruinedBy.size(); ++length)
        m_points.emplace_back(length, ruinedBy[std::size_t(length - 1)]);
    update();
}

RuinCurve::Drawn RuinCurve::drawn() const
{
    // A throwaway surface: draw needs a painter to measure and place the labels, and the unfilled
    // pixels are never read.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    return draw(p);
}

void RuinCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw(p);
}

RuinCurve::Drawn RuinCurve::draw(QPainter& p) const
{
    Drawn d;
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont());
    const QFontMetricsF fm(p.font());
    const QRectF all(rect());
    if (m_points.empty()) {
        ChartAxis::drawGround(p, all, QRectF());
        p.fillRect(all.adjusted(1, 1, -1, -1), ChartAxis::kBackground);
        return d;
    }
    double top = 0;
    for (const auto& pt : m_points)
        top = std::max(top, pt.second);
    // A curve that never leaves 0 still gets an axis to lie on.
    top = std::max(top, 0.01);
    double low = 0;
    const std::vector<double> ticks = ChartAxis::ticks(low, top, 3);
    d.top = top;
    double labelWidth = 0;
    for (double t : ticks)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(ChartAxis::share(t)));
    const double line = fm.height();
    d.plot = QRectF(
        QPointF(all.left() + labelWidth + 12, all.top() + 8), QPointF(all.right() - 10, all.bottom() - line - 6));
    const QRectF plot = d.plot;
    ChartAxis::drawGround(p, all, plot);
    auto yOf = [&](double v) { return plot.bottom() - plot.height() * v / top; };
    auto xOf = [&](double length) { return plot.left() + plot.width() * length / std::max(1, m_coups); };
    for (double t : ticks) {
        p.setPen(ChartAxis::kGrid);
        if (t > 0)
            p.drawLine(QPointF(plot.left() + 1, yOf(t)), QPointF(plot.right(), yOf(t)));
        p.setPen(ChartAxis::kLabel);
        d.labels.push_back(ChartAxis::leftLabel(p, ChartAxis::share(t), plot.left() - 6, yOf(t), all));
    }
    const QString lastText = QStringLiteral("%1게임").arg(m_coups);
    // The total's label at the right end has its room set aside first; a tick whose text would
    // reach into it goes without a label.
    const double lastLeft = plot.right() - fm.horizontalAdvance(lastText) - 8;
    double rightmost = -1e9;
    for (int t : ChartAxis::countTicks(m_coups, 4)) {
        const double x = xOf(t);
        // The mark comes before the overlap check, so a tick that loses its label still shows on
        // the axis.
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        const QString text = QString::number(t);
        const double w = fm.horizontalAdvance(text);
        if (x - w / 2 < rightmost + 10 || x + w / 2 > lastLeft)
            continue;
        d.labels.push_back(ChartAxis::bottomLabel(p, text, x, plot.bottom() + 4, all));
        rightmost = d.labels.back().rect.right();
    }
    d.labels.push_back(
        ChartAxis::bottomLabel(p, lastText, plot.right() - fm.horizontalAdvance(lastText) / 2, plot.bottom() + 4, all));

    QPainterPath path;
    // Starting at length 0 with no ruin gives even a single point a segment to be drawn with.
    path.moveTo(xOf(0), yOf(0));
    for (const auto& [length, chance] : m_points)
        path.lineTo(xOf(length), yOf(chance));
    p.setPen(QPen(ChartAxis::kLoss, 2));
    p.drawPath(path);
    return d;
}
