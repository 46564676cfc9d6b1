/*
 * Lays out and paints one row per bet, with the winning chance and the house edge each as a figure
 * and a bar. Geometry flows from columns() and rowHeight() through row() to the two fill methods,
 * and paintEvent draws from these, so painted cells and reported rectangles agree. Nothing of the
 * layout is stored: it follows from the widget's size, the text scale and the odds held in m_odds.
 * Without odds the figures turn into dashes and the bars stay empty.
 */
#include "oddstable.h"

#include "betnames.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

using analysis::Odds;

const QColor OddsTable::kText(238, 238, 238);
const QColor OddsTable::kFavour(90, 230, 120);
const QColor OddsTable::kProbabilityBar(196, 164, 92);
const QColor OddsTable::kEdgeBar(214, 96, 80);
const QColor OddsTable::kTrack(44, 44, 44);

namespace {
constexpr int kHeadHeight = 22;
// The bars' widths: what the table asks for, and the least it takes.
constexpr int kBar = 120, kMinBar = 80;
} // namespace

OddsTable::OddsTable(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void OddsTable::setOdds(const std::optional<Odds>& odds)
{
    m_odds = odds;
    update();
}

QString OddsTable::probabilityText(int bet) const
{
    return m_odds ? lab::percent(m_odds->probability[std::size_t(bet)]) : QStringLiteral("-");
}

QString OddsTable::edgeText(int bet) const
{
    if (!m_odds)
        return QStringLiteral("-");
    const QString text = lab::percent(m_odds->houseEdge[std::size_t(bet)]);
    return favoursPlayer(bet) ? text + QStringLiteral("  ▲ 플레이어 유리") : text;
}

// A negative house edge is an edge for the player.
bool OddsTable::favoursPlayer(int bet) const { return m_odds && m_odds->houseEdge[std::size_t(bet)] < 0; }

QColor OddsTable::edgeColour(int bet) const { return favoursPlayer(bet) ? kFavour : kText; }

QFont OddsTable::rowFont() const
{
    QFont f = font();
    f.setPixelSize(qRound(14 * m_scale));
    return f;
}

QFont OddsTable::headFont() const
{
    QFont f = font();
    f.setPixelSize(qRound(13 * m_scale));
    return f;
}

void OddsTable::setTextScale(double scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    // The size hints are measured from the scaled text, so the layout has to ask for them again; a
    // repaint alone would keep the old width.
    updateGeometry();
    update();
}

double OddsTable::rowHeight() const
{
    // A height of 218 leaves 196 below the heading, or 28 for each of 7 rows. Above 30 the spare
    // height stays empty at the bottom; below 18 the rows no longer shrink and run past the edge.
    return std::clamp((height() - kHeadHeight) / double(Odds::BetCount), 18.0, 30.0);
}

OddsTable::Columns OddsTable::columns() const
{
    const QFontMetricsF fm(rowFont());
    Columns c;
    for (int b = 0; b < Odds::BetCount; ++b)
        c.name = std::max(c.name, fm.horizontalAdvance(lab::betName(b)));
    // A sample text stands for the figures, so the columns do not shift when the odds change.
    c.figure = fm.horizontalAdvance(QStringLiteral("-100.00%"));
    QFont bold = rowFont();
    bold.setBold(true);
    // Measured in bold because paintEvent draws the note in the bold font of a favoured row.
    c.note = QFontMetricsF(bold).horizontalAdvance(QStringLiteral("▲ 플레이어 유리"));
    return c;
}

OddsTable::Row OddsTable::row(int bet) const
{
    const Columns c = columns();
    const double name = c.name, figure = c.figure, note = c.note;
    // What is left goes to the two bars alike.
    const double bar = std::max(double(kMinBar), (width() - c.fixed()) / 2);
    const double h = rowHeight(), y = kHeadHeight + bet * h;
    Row r;
    double x = 0;
    // Each call takes the next cell and moves x past it and a gap, so the calls below must follow
    // the columns from left to right. The gap after the note is the sixth that fixed() counts.
    auto next = [&](double w) {
        const QRectF cell(x, y, w, h);
        x += w + kGap;
        return cell;
    };
    r.name = next(name);
    r.probability = next(figure);
    // Trimming a quarter of the height at top and bottom leaves the bar the middle half of its
    // row: 14 pixels of 28.
    r.probabilityBar = next(bar).adjusted(0, h * 0.25, 0, -h * 0.25);
    r.edge = next(figure);
    r.edgeBar = next(bar).adjusted(0, h * 0.25, 0, -h * 0.25);
    r.note = next(note);
    return r;
}

QRectF OddsTable::probabilityFill(int bet) const
{
    QRectF bar = row(bet).probabilityBar;
    bar.setWidth(m_odds ? bar.width() * std::clamp(m_odds->probability[std::size_t(bet)], 0.0, 1.0) : 0.0);
    return bar;
}

QRectF OddsTable::edgeFill(int bet) const
{
    const QRectF bar = row(bet).edgeBar;
    // With no odds the fill has no width and sits at the zero in the middle.
    if (!m_odds)
        return QRectF(bar.center().x(), bar.top(), 0, bar.height());
    // An edge of 0.05 is a quarter of kEdgeScale, so in a bar 120 wide it fills 15 of the 60
    // pixels right of the middle. An edge of -0.05 fills 15 to the left; there the rectangle
    // starts at its outer end, which keeps its width positive.
    const double edge = std::clamp(m_odds->houseEdge[std::size_t(bet)] / kEdgeScale, -1.0, 1.0);
    const double half = bar.width() / 2, mid = bar.center().x();
    return edge >= 0 ? QRectF(mid, bar.top(), half * edge, bar.height())
                     : QRectF(mid + half * edge, bar.top(), -half * edge, bar.height());
}

QSize OddsTable::sizeHint() const { return QSize(int(columns().fixed()) + 2 * kBar, kHeadHeight + 7 * 28); }

// 18 per row is the lower limit in rowHeight, so at this height the rows just fit.
QSize OddsTable::minimumSizeHint() const { return QSize(int(columns().fixed()) + 2 * kMinBar, kHeadHeight + 7 * 18); }

void OddsTable::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The columns have the same left and right edges in every row, so the first row can place the
    // headings.
    const Row first = row(0);
    p.setFont(headFont());
    p.setPen(QColor(190, 190, 190));
    p.drawText(QRectF(first.name.left(), 0, first.name.width(), kHeadHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("배팅"));
    p.drawText(
        QRectF(first.probability.left(), 0, first.probabilityBar.right() - first.probability.left(), kHeadHeight),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("이길 확률"));
    p.drawText(QRectF(first.edge.left(), 0, width() - first.edge.left(), kHeadHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("하우스 엣지"));
    // Which way the edge bars run, where they are wide enough to say.
    const QFontMetricsF hm(headFont());
    const QString left = QStringLiteral("◀ 유리"), right = QStringLiteral("불리 ▶");
    const QRectF over(first.edgeBar.left(), 0, first.edgeBar.width(), kHeadHeight);
    if (hm.horizontalAdvance(left) + hm.horizontalAdvance(right) + 8 <= over.width()
        && hm.horizontalAdvance(QStringLiteral("하우스 엣지")) < first.edgeBar.left() - first.edge.left() + 20) {
        p.setPen(kFavour);
        p.drawText(over, Qt::AlignLeft | Qt::AlignVCenter, left);
        p.setPen(kEdgeBar.lighter(130));
        p.drawText(over, Qt::AlignRight | Qt::AlignVCenter, right);
    }

    const QFont normal = rowFont();
    QFont bold = normal;
    bold.setBold(true);
    for (int b = 0; b < Odds::BetCount; ++b) {
        const Row r = row(b);
        // The stripe behind every second row must be painted before the cells, or it would cover
        // their text.
        if (b % 2 == 1)
            p.fillRect(QRectF(0, r.name.top(), width(), r.name.height()), QColor(24, 24, 24));
        p.setFont(normal);
        p.setPen(kText);
        p.drawText(r.name, Qt::AlignLeft | Qt::AlignVCenter, lab::betName(b));
        p.drawText(r.probability, Qt::AlignRight | Qt::AlignVCenter, probabilityText(b));
        p.fillRect(r.probabilityBar, kTrack);
        p.fillRect(probabilityFill(b), kProbabilityBar);

        const bool favours = favoursPlayer(b);
        p.setFont(favours ? bold : normal);
        p.setPen(edgeColour(b));
        // The plain figure and not edgeText, which would append the note that has its own column
        // here.
        p.drawText(r.edge, Qt::AlignRight | Qt::AlignVCenter,
            m_odds ? lab::percent(m_odds->houseEdge[std::size_t(b)]) : QStringLiteral("-"));
        p.fillRect(r.edgeBar, kTrack);
        p.fillRect(edgeFill(b), favours ? kFavour : kEdgeBar);
        // The zero of the edge.
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.drawLine(QPointF(r.edgeBar.center().x(), r.edgeBar.top() - 2),
            QPointF(r.edgeBar.center().x(), r.edgeBar.bottom() + 2));
        // The font is still the bold one set for the edge figure, but the zero line changed the
        // pen, so the colour is set again.
        if (favours) {
            p.setPen(kFavour);
            p.drawText(r.note, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("▲ 플레이어 유리"));
        }
    }
}
