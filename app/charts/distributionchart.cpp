/*
 * Draws the chances of the bankrolls a session may end with as bars, coloured by whether they lie
 * below, around or above the starting bankroll. setDistribution sums the chances of loss,
 * break-even and gain, then sorts the results into bins of equal width. draw scales the bars to
 * the likeliest bin, adds the amounts beneath and the three sums at the top right, and returns the
 * geometry. paintEvent and drawn both go through draw.
 */
#include "distributionchart.h"

#include "betting/amount.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

DistributionChart::DistributionChart(QWidget* parent)
    : Chart(parent)
{
    setMinimumSize(220, 120);
}

// Emptying the bins is enough: draw returns before it reads the bankroll or the sums, and
// setDistribution sets those anew.
void DistributionChart::clear()
{
    m_bins.clear();
    update();
}

// The entries must be sorted by net, lowest first, because the first and last are taken as the
// ends of the range.
void DistributionChart::setDistribution(const std::vector<std::pair<qint64, double>>& distribution, qint64 bankroll)
{
    m_bins.clear();
    m_bankroll = bankroll;
    m_loss = m_even = m_gain = 0;
    // The sums come from the exact nets, not from the bins, so a bin that spans the starting
    // bankroll does not blur them.
    for (const auto& [net, chance] : distribution)
        (net < 0 ? m_loss : net > 0 ? m_gain : m_even) += chance;
    if (!distribution.empty()) {
        const qint64 lo = bankroll + distribution.front().first, hi = bankroll + distribution.back().first;
        // Equal spans of bankroll, none narrower than one amount apart.
        qint64 step = 1;
        for (std::size_t i = 1; i < distribution.size(); ++i)
            step = i == 1 ? distribution[i].first - distribution[i - 1].first
                          : std::gcd(step, distribution[i].first - distribution[i - 1].first);
        // Counts the amounts on the grid of `step` from lo to hi, both included. Nets of -200, 100
        // and 400 differ by 300, so there are 600 / 300 + 1 = 3. A single net keeps the step of 1
        // and gives one bin.
        const qint64 values = (hi - lo) / std::max<qint64>(step, 1) + 1;
        const qint64 bins = std::min<qint64>(values, kMaxBins);
        // Rounds up to whole steps so that the bins cover the range. If 10 amounts had to go into
        // 4 bins, each would take (10 + 3) / 4 = 3 of them. This also keeps the index computed
        // below under the number of bins, for hi as well.
        const qint64 width = (values + bins - 1) / bins * std::max<qint64>(step, 1);
        for (qint64 b = 0; b < bins; ++b)
            m_bins.push_back({ .low = lo + b * width, .high = std::min(hi, lo + (b + 1) * width - 1), .chance = 0 });
        for (const auto& [net, chance] : distribution)
            m_bins[std::size_t((bankroll + net - lo) / width)].chance += chance;
    }
    update();
}

DistributionChart::Drawn DistributionChart::drawn() const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    return draw(p);
}

void DistributionChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw(p);
}

DistributionChart::Drawn DistributionChart::draw(QPainter& p) const
{
    Drawn d;
    p.setFont(labelFont());
    const QFontMetricsF fm(p.font());
    const QRectF all(rect());
    if (m_bins.empty()) {
        ChartAxis::drawGround(p, all, QRectF());
        p.fillRect(all.adjusted(1, 1, -1, -1), ChartAxis::kBackground);
        return d;
    }
    double top = 0;
    for (const Bin& b : m_bins)
        top = std::max(top, b.chance);
    // ticks raises `top` to a round value, so it must run before the bars are scaled: a highest
    // chance of 0.13 makes the axis end at 0.2. It also leaves `top` above zero should all chances
    // be zero, which the divisions by it need.
    double low = 0;
    const std::vector<double> ticks = ChartAxis::ticks(low, top, 2);
    double labelWidth = 0;
    for (double t : ticks)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(ChartAxis::share(t)));
    const double line = fm.height();
    d.plot = QRectF(
        QPointF(all.left() + labelWidth + 12, all.top() + 8), QPointF(all.right() - 10, all.bottom() - line - 6));
    const QRectF plot = d.plot;
    ChartAxis::drawGround(p, all, plot);
    for (double t : ticks) {
        const double y = plot.bottom() - plot.height() * t / top;
        p.setPen(ChartAxis::kGrid);
        if (t > 0)
            p.drawLine(QPointF(plot.left() + 1, y), QPointF(plot.right(), y));
        p.setPen(ChartAxis::kLabel);
        d.labels.push_back(ChartAxis::leftLabel(p, ChartAxis::share(t), plot.left() - 6, y, all));
    }

    const double w = plot.width() / double(m_bins.size());
    // Bars wider than 4 pixels get a pixel of space on either side. Narrower ones use their full
    // width, and at least one pixel, so that no bin vanishes sideways.
    for (std::size_t i = 0; i < m_bins.size(); ++i) {
        const Bin& b = m_bins[i];
        const double h = plot.height() * b.chance / top;
        QRectF bar(
            plot.left() + w * double(i) + (w > 4 ? 1 : 0), plot.bottom() - h, std::max(1.0, w - (w > 4 ? 2 : 0)), h);
        d.bars.push_back(bar);
        // A bin takes the loss or gain colour only when it lies wholly on that side. With a start
        // of 1000, a bin from 900 to 1199 is gold.
        const QColor c = b.high < m_bankroll ? ChartAxis::kLoss
            : b.low > m_bankroll             ? ChartAxis::kGain
                                             : ChartAxis::kGold;
        p.fillRect(bar, c);
    }

    // Where the session starts, and the two ends of the range.
    const qint64 lo = m_bins.front().low, hi = m_bins.back().high;
    // With a single possible result the range has no width, so its amount goes under the middle.
    auto xOf = [&](qint64 v) {
        return hi > lo ? plot.left() + plot.width() * double(v - lo) / double(hi - lo) : plot.center().x();
    };
    p.setPen(ChartAxis::kLabel);
    std::vector<std::pair<qint64, QString>> marks { { lo, betting::amountText(lo) } };
    // The start is added only strictly between the ends; where it equals one of them, that end's
    // amount already stands there.
    if (m_bankroll > lo && m_bankroll < hi)
        marks.push_back({ m_bankroll, QStringLiteral("시작 %1").arg(betting::amountText(m_bankroll)) });
    if (hi > lo)
        marks.push_back({ hi, betting::amountText(hi) });
    // The amounts start under the plot, clear of the chances' labels on its
    // left ("0%" reaches below the plot's bottom line).
    const QRectF under(QPointF(plot.left(), all.top()), all.bottomRight());
    double rightmost = -1e9;
    // Marks are placed from left to right and one that would touch the previous label is skipped,
    // so the start is placed before the upper end when space is short.
    for (const auto& [value, text] : marks) {
        const double x = xOf(value);
        const double tw = fm.horizontalAdvance(text);
        const double left = std::clamp(x - tw / 2, under.left(), under.right() - tw);
        if (left < rightmost + 8 || tw > under.width())
            continue;
        // Also true for an end of the range that equals the start, which then gets the dashed line
        // too.
        if (value == m_bankroll) {
            p.setPen(QPen(ChartAxis::kGold, 1, Qt::DashLine));
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            p.setPen(ChartAxis::kLabel);
        }
        d.labels.push_back(ChartAxis::bottomLabel(p, text, x, plot.bottom() + 4, under));
        rightmost = d.labels.back().rect.right();
    }

    // What a glance at the bars may miss: how often the session ends up or
    // down (a thin tail of large losses hardly shows as bars).
    struct Part {
        QString text;
        QColor colour;
    };
    std::vector<Part> parts { { QStringLiteral("이익 %1").arg(ChartAxis::share(m_gain)), ChartAxis::kGain },
        { QStringLiteral("손실 %1").arg(ChartAxis::share(m_loss)), ChartAxis::kLoss } };
    // Break-even is listed from 0.05% up; below that it would only take up room.
    if (m_even >= 0.0005)
        parts.push_back({ QStringLiteral("본전 %1").arg(ChartAxis::share(m_even)), ChartAxis::kGold });
    // On one line where it fits, else one part a line, at the top right.
    const QString gap = QStringLiteral("  ");
    // Beginning at minus one gap cancels the gap added after the last part: three parts come to
    // their widths plus two gaps.
    double oneLine = -fm.horizontalAdvance(gap), widest = 0;
    for (const Part& part : parts) {
        oneLine += fm.horizontalAdvance(part.text) + fm.horizontalAdvance(gap);
        widest = std::max(widest, fm.horizontalAdvance(part.text));
    }
    // The 12 pixels are the box's padding of 4 on each side and the 2 pixels kept free towards
    // either edge of the plot.
    const bool stacked = oneLine + 12 > plot.width();
    const double boxWidth = stacked ? widest : oneLine;
    const double lines = stacked ? double(parts.size()) : 1.0;
    const QRectF box(
        std::max(plot.left() + 2, plot.right() - boxWidth - 10), plot.top() + 2, boxWidth + 8, lines * line + 2);
    // The nearly opaque ground keeps the text readable where tall bars reach behind it.
    p.fillRect(box, QColor(16, 16, 16, 220));
    double x = box.left() + 4, y = box.top() + 1;
    for (const Part& part : parts) {
        const double w = fm.horizontalAdvance(part.text);
        // Stacked parts are aligned to the right edge, one line each; otherwise x moves on by the
        // part's width and a gap.
        const QRectF r(stacked ? box.right() - 4 - w : x, y, w, line);
        p.setPen(part.colour);
        p.drawText(r, Qt::AlignCenter, part.text);
        d.labels.push_back({ part.text, r, p.font().pixelSize() });
        if (stacked)
            y += line;
        else
            x += w + fm.horizontalAdvance(gap);
    }
    return d;
}
