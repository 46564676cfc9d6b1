/*
 * Draws the bankroll from the first staked coup on, with marks for shoes and for money moved
 * between coups. setSession cuts the session down to that range and converts coup indexes into
 * point positions, where point 0 is the starting bankroll and point k the bankroll after the k-th
 * coup shown. draw turns these into pixels and returns the geometry and labels it used. paintEvent
 * and drawn share it, so what drawn reports comes from the same code that paints the widget.
 */
#include "bankrollchart.h"

#include "betting/amount.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

BankrollChart::BankrollChart(QWidget* parent)
    : Chart(parent)
{
    setMinimumSize(260, 120);
}

void BankrollChart::setSession(const analysis::SessionSummary& s)
{
    // Kept apart from m_bankroll so that draw can tell a session without any coup from one in
    // which nothing has been staked yet.
    m_anyCoup = !s.bankroll.empty();
    // Everything is emptied first because a session without a stake skips the block below and must
    // not keep the previous session's marks.
    m_bankroll.clear();
    m_shoeMarks.clear();
    m_jumpMarks.clear();
    m_firstShoe = {};
    if (s.hasStake()) {
        const std::size_t first = s.firstStake;
        m_start = s.startBankroll;
        // Coup `first` becomes m_bankroll[0], which is point 1 of the line, since m_start takes
        // point 0.
        m_bankroll.assign(s.bankroll.begin() + std::ptrdiff_t(first), s.bankroll.end());
        // A mark between the coup before `coup` and `coup` itself.
        const auto between = [first](std::size_t coup) { return double(coup - first) + 0.5; };
        // `starts` is read in step with s.shoes: entry i is the index of the coup with which shoe
        // i begins.
        const std::vector<std::size_t> starts = s.shoeStarts();
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const auto& shoe = s.shoes[i];
            const Mark m {
                .at = starts[i] > first ? between(starts[i]) : 0.0, .amount = shoe.net, .shoe = shoe.number
            };
            // `end` is exclusive. With the first stake at coup 12, a shoe of 10 coups starting at
            // 0 ends at 10 and is dropped, while one of 8 coups starting at 10 ends at 18 and
            // becomes m_firstShoe. Shoes that start after coup 12 get a mark of their own; with
            // coup 18 next, it sits at 18 - 12 + 0.5 = 6.5, between points 6 and 7.
            const std::size_t end = starts[i] + std::size_t(shoe.stats.coups);
            if (starts[i] > first)
                m_shoeMarks.push_back(m);
            else if (end > first)
                m_firstShoe = m;
        }
        for (const auto& j : s.jumps)
            if (j.coup > first)
                m_jumpMarks.push_back({ .at = between(j.coup), .amount = j.amount, .shoe = 0 });
    }
    update();
}

// One entry longer than m_bankroll, or empty when there is nothing to draw; the starting level
// alone is never returned.
std::vector<qint64> BankrollChart::points() const
{
    if (m_bankroll.empty())
        return {};
    std::vector<qint64> out { m_start };
    out.insert(out.end(), m_bankroll.begin(), m_bankroll.end());
    return out;
}

// The points run from 0 to m_bankroll.size(), so the last one lands on the right edge. The
// bankroll must not be empty, or this divides by zero; draw returns before its first call in that
// case. Fractions are fine and place the marks between coups.
double BankrollChart::xOf(const QRectF& plot, double point) const
{
    const double last = double(m_bankroll.size());
    return plot.left() + plot.width() * point / last;
}

// Runs draw on a throwaway image of the widget's size, so the labels and the plot area can be read
// without showing the widget.
BankrollChart::Drawn BankrollChart::drawn() const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    return draw(p);
}

void BankrollChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw(p);
}

BankrollChart::Drawn BankrollChart::draw(QPainter& p) const
{
    Drawn d;
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont());
    const QRectF all(rect());
    const QFontMetricsF fm(p.font());
    if (m_bankroll.empty()) {
        ChartAxis::drawGround(p, all, QRectF());
        d.empty = m_anyCoup ? QStringLiteral("아직 배팅한 게임이 없습니다 (첫 배팅부터 그립니다)")
                            : QStringLiteral("기록된 게임이 없습니다");
        // Covers the ground again one pixel inside the edge, which leaves the frame in place
        // around the message.
        p.fillRect(all.adjusted(1, 1, -1, -1), ChartAxis::kBackground);
        p.setPen(ChartAxis::kLabel);
        p.drawText(all, Qt::AlignCenter, d.empty);
        return d;
    }

    // The value axis: round amounts around everything the line reaches.
    const auto [lo, hi] = std::minmax_element(m_bankroll.begin(), m_bankroll.end());
    // The starting level counts towards the range too, as both the line and the dashed level pass
    // through it.
    double low = std::min<double>(*lo, double(m_start)), high = std::max<double>(*hi, double(m_start));
    // A flat or nearly flat line would otherwise be blown up to the full height, or divide by zero
    // in yOf. A bankroll that stays at 50000 gets an axis from 49000 to 51000.
    if (high - low < 1000) {
        low -= 1000;
        high += 1000;
    }
    // ticks widens low and high to round values in place, so it has to run before yOf and the
    // returned range use them.
    const std::vector<double> ticks = ChartAxis::ticks(low, high, 4);
    d.low = low;
    d.high = high;
    // The widest amount decides where the plot begins, so the labels are measured before the plot
    // is laid out. One line of text is kept free above it for the shoes and one below for the
    // counts.
    double labelWidth = 0;
    for (double t : ticks)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(betting::amountText(qint64(t))));
    const double line = fm.height();
    d.plot = QRectF(all.left() + labelWidth + 12, all.top() + line + 6, 0, 0);
    d.plot.setRight(all.right() - 10);
    d.plot.setBottom(all.bottom() - line - 6);
    const QRectF plot = d.plot;
    auto yOf = [&](double v) { return plot.bottom() - plot.height() * (v - low) / (high - low); };

    ChartAxis::drawGround(p, all, plot);
    for (double t : ticks) {
        const double y = yOf(t);
        p.setPen(ChartAxis::kGrid);
        // The lowest tick falls on the bottom axis, which drawGround has already drawn.
        if (t != low)
            p.drawLine(QPointF(plot.left() + 1, y), QPointF(plot.right(), y));
        p.setPen(ChartAxis::kLabel);
        d.valueLabels.push_back(ChartAxis::leftLabel(p, betting::amountText(qint64(t)), plot.left() - 6, y, all));
    }

    // Coups along the bottom: round counts, and the last coup's count.
    const int last = int(m_bankroll.size());
    const QString lastText = QStringLiteral("%1게임").arg(last);
    // The last coup's count is always shown, flush with the right edge. Its place is reserved here
    // so that round counts give way to it.
    const double lastLeft = plot.right() - fm.horizontalAdvance(lastText) - 8;
    p.setPen(ChartAxis::kLabel);
    double rightmost = -1e9;
    for (int t : ChartAxis::countTicks(last, 6)) {
        const double x = xOf(plot, t);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        const QString text = QString::number(t);
        const double w = fm.horizontalAdvance(text);
        // A count too close to the previous label or reaching into the reserved place loses its
        // text but keeps its tick.
        if (x - w / 2 < rightmost + 10 || x + w / 2 > lastLeft)
            continue;
        d.countLabels.push_back(ChartAxis::bottomLabel(p, text, x, plot.bottom() + 4, all));
        rightmost = d.countLabels.back().rect.right();
    }
    d.countLabels.push_back(
        ChartAxis::bottomLabel(p, lastText, plot.right() - fm.horizontalAdvance(lastText) / 2, plot.bottom() + 4, all));

    // The level the chart starts from.
    p.setPen(QPen(QColor(230, 200, 120, 110), 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left() + 1, yOf(double(m_start))), QPointF(plot.right(), yOf(double(m_start))));

    // Shoes: a dashed line where each one starts, its number and net above
    // it where there is room.
    std::vector<Mark> shoes { m_firstShoe };
    shoes.insert(shoes.end(), m_shoeMarks.begin(), m_shoeMarks.end());
    // Entry 0 is the shoe the chart starts in; it sits at point 0 and needs no dividing line. A
    // shoe's room reaches to the next shoe's mark, or to the right edge for the last one.
    for (std::size_t i = 0; i < shoes.size(); ++i) {
        const double x0 = xOf(plot, shoes[i].at);
        const double x1 = i + 1 < shoes.size() ? xOf(plot, shoes[i + 1].at) : plot.right();
        if (i > 0) {
            p.setPen(QPen(QColor(160, 140, 90), 1, Qt::DashLine));
            p.drawLine(QPointF(x0, plot.top() - line - 2), QPointF(x0, plot.bottom()));
        }
        const QString net = betting::signedAmountText(shoes[i].amount);
        // Tries number and net first, then the net alone, and draws the first that fits with 8
        // pixels to spare. If neither fits, the shoe keeps just its line.
        for (const QString& text : { QStringLiteral("슈 %1 %2").arg(shoes[i].shoe).arg(net), net }) {
            const double w = fm.horizontalAdvance(text);
            if (w + 8 > x1 - x0)
                continue;
            const QRectF r(x0 + (x1 - x0 - w) / 2, all.top() + 3, w, line);
            p.setPen(shoes[i].amount >= 0 ? ChartAxis::kGain : ChartAxis::kLoss);
            p.drawText(r, Qt::AlignCenter, text);
            d.shoeLabels.push_back({ text, r, p.font().pixelSize() });
            break;
        }
    }

    // Money moved between coups: a dotted line and a triangle on the axis.
    for (const Mark& m : m_jumpMarks) {
        const double x = xOf(plot, m.at);
        const QColor c = m.amount > 0 ? ChartAxis::kRecharge : ChartAxis::kMuted;
        p.setPen(QPen(c, 1, Qt::DotLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        QPainterPath triangle;
        const double y = plot.bottom() - 1;
        // Money added points up and money taken points down, so the direction can be read without
        // the colour.
        if (m.amount > 0) {
            triangle.moveTo(x, y - 9);
            triangle.lineTo(x - 5, y);
            triangle.lineTo(x + 5, y);
        } else {
            triangle.moveTo(x, y);
            triangle.lineTo(x - 5, y - 9);
            triangle.lineTo(x + 5, y - 9);
        }
        triangle.closeSubpath();
        p.fillPath(triangle, c);
    }

    // The line. Where there are more coups than pixels, each pixel column
    // shows the lowest and highest bankroll among its coups.
    QPainterPath path;
    const std::vector<qint64> pts = points();
    path.moveTo(xOf(plot, 0), yOf(double(pts[0])));
    // With a pixel or more for each point, every point is drawn as it is.
    if (double(pts.size()) <= plot.width()) {
        for (std::size_t i = 1; i < pts.size(); ++i)
            path.lineTo(xOf(plot, double(i)), yOf(double(pts[i])));
    } else {
        std::size_t i = 1;
        // Each pass gathers the points that fall in one pixel column. The inner loop takes at
        // least the point it starts from, so `i` moves on and the outer loop ends.
        while (i < pts.size()) {
            const int column = int(xOf(plot, double(i)));
            qint64 mn = pts[i], mx = pts[i];
            const qint64 first = pts[i];
            qint64 lastValue = first;
            for (; i < pts.size() && int(xOf(plot, double(i))) == column; ++i) {
                mn = std::min(mn, pts[i]);
                mx = std::max(mx, pts[i]);
                lastValue = pts[i];
            }
            // Entering at the column's first value and leaving at its last keeps the joins to the
            // neighbouring columns right, while the lowest and highest in between keep short
            // swings visible. Values 500, 200, 900, 600 in one column are drawn in just that
            // order.
            path.lineTo(column, yOf(double(first)));
            path.lineTo(column, yOf(double(mn)));
            path.lineTo(column, yOf(double(mx)));
            path.lineTo(column, yOf(double(lastValue)));
        }
    }
    p.setPen(QPen(ChartAxis::kGold, 2));
    p.drawPath(path);
    return d;
}
