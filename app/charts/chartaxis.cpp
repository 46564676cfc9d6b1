/*
 * Works out round axis ticks and draws the ground and labels that the charts share. A chart calls
 * ticks first, since it widens the range that the chart then scales by. The label functions draw
 * with the painter's current font and pen and return the text with its final rectangle, so callers
 * can test for overlaps and report what was drawn.
 */
#include "chartaxis.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

const QColor ChartAxis::kBackground(16, 16, 16);
const QColor ChartAxis::kFrame(110, 92, 55);
const QColor ChartAxis::kGrid(48, 48, 48);
const QColor ChartAxis::kLabel(210, 210, 210);
const QColor ChartAxis::kGold(230, 200, 120);
const QColor ChartAxis::kGain(90, 230, 120);
const QColor ChartAxis::kLoss(255, 110, 110);
const QColor ChartAxis::kRecharge(90, 200, 255);
const QColor ChartAxis::kMuted(170, 170, 170);

// Changes lo and hi for the caller. From 1200 to 9700 with a count of 4, raw is 2125 and power
// 1000; 5 is the first factor that reaches raw, so the step is 5000 and the range becomes 0 to
// 10000 with three ticks.
std::vector<double> ChartAxis::ticks(double& lo, double& hi, int count)
{
    // An empty or reversed range is given a width of 1, as the logarithm below needs a positive
    // span.
    if (!(hi > lo))
        hi = lo + 1;
    const double raw = (hi - lo) / std::max(1, count);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (power * m >= raw) {
            step = power * m;
            break;
        }
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    std::vector<double> out;
    // The half step of slack keeps the top tick when repeated addition overshoots hi slightly. A
    // value that is zero but for rounding becomes exactly 0, which share and the charts'
    // comparisons rely on.
    for (double v = lo; v <= hi + step * 0.5; v += step)
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return out;
}

std::vector<int> ChartAxis::countTicks(int last, int count)
{
    double lo = 0, hi = std::max(1, last);
    const std::vector<double> round = ticks(lo, hi, count);
    // Counts are whole, so a fractional step is raised to 1: for last = 2 and a count of 6, ticks
    // steps by 0.5. For last = 37 the step is 10, giving 0, 10, 20 and 30.
    const int step = std::max(1, int(std::lround(round.size() > 1 ? round[1] - round[0] : 1)));
    std::vector<int> out;
    for (int v = 0; v <= last; v += step)
        out.push_back(v);
    return out;
}

QFont ChartAxis::labelFont(const QFont& base, int pixels)
{
    QFont f = base;
    f.setPixelSize(std::max(pixels, int(kLabelPixels)));
    f.setBold(false);
    return f;
}

ChartAxis::Label ChartAxis::leftLabel(QPainter& p, const QString& text, double x, double y, const QRectF& bounds)
{
    const QFontMetricsF m(p.font());
    QRectF r(x - m.horizontalAdvance(text), y - m.height() / 2, m.horizontalAdvance(text), m.height());
    // Moves a label at the edge inwards instead of cutting it off. The bounds must be at least as
    // high as the text, because std::clamp needs limits in order; bottomLabel needs the same of
    // the width.
    r.moveTop(std::clamp(r.top(), bounds.top(), bounds.bottom() - r.height()));
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
    return { text, r, p.font().pixelSize() };
}

ChartAxis::Label ChartAxis::bottomLabel(QPainter& p, const QString& text, double x, double y, const QRectF& bounds)
{
    const QFontMetricsF m(p.font());
    const double w = m.horizontalAdvance(text);
    QRectF r(x - w / 2, y, w, m.height());
    r.moveLeft(std::clamp(r.left(), bounds.left(), bounds.right() - w));
    p.drawText(r, Qt::AlignCenter, text);
    return { text, r, p.font().pixelSize() };
}

// Draws just the two axes inside the frame; the charts add grid lines themselves at their own
// ticks.
void ChartAxis::drawGround(QPainter& p, const QRectF& widget, const QRectF& plot)
{
    p.fillRect(widget, kBackground);
    p.setPen(kFrame);
    p.drawRect(widget.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
}

// Takes a fraction of one: 0.1234 gives "12.3%", 0.0123 gives "1.23%". A chance of 0.00005 gets
// the "below 0.01%" text, so that a rare outcome is not shown as impossible.
QString ChartAxis::share(double value)
{
    const double pc = value * 100;
    if (pc == 0)
        return QStringLiteral("0%");
    if (pc >= 10)
        return QString::number(pc, 'f', 1) + QLatin1Char('%');
    if (pc >= 0.01)
        return QString::number(pc, 'f', 2) + QLatin1Char('%');
    return QStringLiteral("0.01% 미만");
}
