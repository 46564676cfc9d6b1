/*
 * Shows the odds of the next coup, the shoe in play and the session's bankroll in three columns.
 * The panel's constructor builds every label and the chart once; setOdds, setShoe and setSession
 * then refill them, each touching its own members, so they may be called repeatedly and in any
 * order. setSession also hands the session to the chart, which keeps what it needs and draws it at
 * the next paint. The text getters read the labels back, so they return what the panel displays.
 */
#include "analysispanel.h"

#include "betting/amount.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

using analysis::Odds;

namespace {
const QColor kGold(230, 200, 120);
const QColor kFavour(90, 230, 120);
const QColor kLoss(255, 110, 110);

// The label belongs to its parent, which deletes it. Plain text is set because QLabel otherwise
// guesses from the content whether to treat it as rich text.
QLabel* label(const QString& text, QWidget* parent, const QString& style)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

// Adds a plus to gains alone; zero and losses go to amountText as they are.
QString signedAmount(qint64 v) { return (v > 0 ? QStringLiteral("+") : QString()) + betting::amountText(v); }
} // namespace

BankrollChart::BankrollChart(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(90);
}

void BankrollChart::setSession(const analysis::SessionSummary& session)
{
    m_bankroll = session.bankroll;
    m_shoes.clear();
    // The running sum turns each shoe's coup count into an exclusive end index in m_bankroll:
    // shoes of 60 and 55 coups end at 60 and 115. That needs the shoes in playing order, with the
    // first one starting at the first bankroll entry.
    std::size_t end = 0;
    for (const auto& shoe : session.shoes) {
        end += std::size_t(shoe.stats.coups);
        m_shoes.emplace_back(end, shoe.net);
    }
    update();
}

void BankrollChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(14, 14, 14));
    p.setPen(QColor(90, 74, 42));
    // drawRect puts its right and bottom edges one pixel beyond the rectangle's size, so the frame
    // is shrunk by one to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont small = font();
    // Set in pixels rather than points because the text strips below have a fixed height of 13
    // pixels.
    small.setPixelSize(11);
    p.setFont(small);
    if (m_bankroll.empty()) {
        p.setPen(QColor(160, 160, 160));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("기록된 게임이 없습니다"));
        return;
    }
    const auto [lo, hi] = std::minmax_element(m_bankroll.begin(), m_bankroll.end());
    // A bankroll that never moved would give a range of zero, by which `at` would divide. The top
    // is then put one higher, so a flat 5000 spans 5000 to 5001 and runs along the bottom.
    const double low = *lo, high = *hi == *lo ? *lo + 1.0 : double(*hi);
    // The top margin leaves room for the shoes' nets, the bottom one for the lowest and highest
    // amounts.
    const QRectF area = QRectF(rect()).adjusted(6, 16, -6, -14);
    const std::size_t n = m_bankroll.size();
    // Maps a coup's index and an amount to a position. The first coup lies on the left edge and
    // the last on the right; a single coup has no span to divide by and goes to the centre. Since
    // y grows downwards, the height is taken off the bottom.
    auto at = [&](std::size_t i, double v) {
        const double x = n > 1 ? area.left() + area.width() * double(i) / double(n - 1) : area.center().x();
        return QPointF(x, area.bottom() - area.height() * (v - low) / (high - low));
    };

    // Shoes: a dashed line where each one ends, its net above it.
    std::size_t start = 0;
    for (const auto& [end, net] : m_shoes) {
        // `end` is exclusive, so a shoe's last coup is end - 1; with ends 60 and 115 the second
        // shoe runs from 60 to 114. The test on `end` keeps the unsigned index from wrapping when
        // the first shoe has no coups.
        const double x0 = at(start, low).x(), x1 = at(end > 0 ? end - 1 : 0, low).x();
        // The shoe that ends with the data needs no line to divide it from a next one.
        if (end < n) {
            p.setPen(QPen(QColor(120, 100, 60), 1, Qt::DashLine));
            p.drawLine(QPointF(x1, area.top() - 12), QPointF(x1, area.bottom() + 12));
        }
        const QString text = signedAmount(net);
        // A net wider than its shoe is left out rather than run into its neighbours. A shoe
        // without coups has no positive width and drops out here too.
        if (x1 - x0 > p.fontMetrics().horizontalAdvance(text) + 4) {
            p.setPen(net >= 0 ? kFavour : kLoss);
            p.drawText(QRectF(x0, 1, x1 - x0, 13), Qt::AlignCenter, text);
        }
        start = end;
    }

    // Drawn after the shoes so that the bankroll lies on top of their dashed lines.
    QPainterPath line;
    line.moveTo(at(0, m_bankroll[0]));
    for (std::size_t i = 1; i < n; ++i)
        line.lineTo(at(i, m_bankroll[i]));
    p.setPen(QPen(kGold, 1.6));
    p.drawPath(line);

    p.setPen(QColor(190, 190, 190));
    p.drawText(QRectF(4, height() - 14, width() - 8, 13), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("최저 %1").arg(betting::amountText(*lo)));
    p.drawText(QRectF(4, height() - 14, width() - 8, 13), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("최고 %1").arg(betting::amountText(*hi)));
}

// `bet` indexes the table unchecked and must be from 0 to Odds::BetCount - 1. The names have to
// stay in step with the enum, as the same number picks the probability and the edge.
QString AnalysisPanel::betName(int bet)
{
    static const char* names[Odds::BetCount]
        = { "플레이어", "뱅커", "타이", "수퍼6", "플레이어페어", "뱅커페어", "픽처" };
    return QString::fromUtf8(names[bet]);
}

QString AnalysisPanel::percent(double share) { return QString::number(share * 100.0, 'f', 2) + QLatin1Char('%'); }

AnalysisPanel::AnalysisPanel(QWidget* parent)
    : QFrame(parent)
{
    // The style sheet selects the panel by this name. QLabel is a QFrame as well, so a border
    // without the selector would also appear around the labels inside.
    setObjectName(QStringLiteral("AnalysisPanel"));
    setStyleSheet(QStringLiteral("#AnalysisPanel { background: #0b0b0b; border: 2px solid #b89b5e; }"));
    const QString title = QStringLiteral("color: #e6c878; font-size: 15px; font-weight: bold;");
    const QString text = QStringLiteral("color: #eeeeee; font-size: 14px;");
    const QString head = QStringLiteral("color: #a8a8a8; font-size: 13px;");

    // Three columns side by side: the odds, the shoe, the session.
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(10, 6, 10, 6);
    h->setSpacing(18);

    auto* odds = new QVBoxLayout();
    odds->setSpacing(3);
    m_oddsTitle = label(QStringLiteral("다음 게임 승률 (남은 카드 기준)"), this, title);
    odds->addWidget(m_oddsTitle);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(1);
    grid->addWidget(label(QStringLiteral("배팅"), this, head), 0, 0);
    grid->addWidget(label(QStringLiteral("승률"), this, head), 0, 1, Qt::AlignRight);
    grid->addWidget(label(QStringLiteral("하우스 엣지"), this, head), 0, 2, Qt::AlignRight);
    // Row 0 holds the headings, so bet b sits in row b + 1. Its two value labels are kept at index
    // b, where setOdds finds them.
    for (int b = 0; b < Odds::BetCount; ++b) {
        grid->addWidget(label(betName(b), this, text), b + 1, 0);
        m_probability[std::size_t(b)] = label(QStringLiteral("-"), this, text);
        m_edge[std::size_t(b)] = label(QStringLiteral("-"), this, text);
        grid->addWidget(m_probability[std::size_t(b)], b + 1, 1, Qt::AlignRight);
        grid->addWidget(m_edge[std::size_t(b)], b + 1, 2, Qt::AlignRight);
    }
    odds->addLayout(grid);
    odds->addStretch(1);
    h->addLayout(odds);

    auto* shoe = new QVBoxLayout();
    shoe->setSpacing(3);
    shoe->addWidget(label(QStringLiteral("현재 슈"), this, title));
    m_shoe = label(QString(), this, text);
    m_shoe->setWordWrap(true);
    shoe->addWidget(m_shoe);
    shoe->addSpacing(6);
    m_session = label(QString(), this, head);
    m_session->setWordWrap(true);
    shoe->addWidget(m_session);
    shoe->addStretch(1);
    // The odds column has no stretch and stays near its natural width; this column and the
    // session's share the remaining width 3 to 4.
    h->addLayout(shoe, 3);

    auto* session = new QVBoxLayout();
    session->setSpacing(3);
    session->addWidget(label(QStringLiteral("세션 보유금액 (게임마다, 슈별 순손익)"), this, title));
    m_chart = new BankrollChart(this);
    session->addWidget(m_chart, 1);
    h->addLayout(session, 4);
}

void AnalysisPanel::setOdds(const std::optional<Odds>& odds, int cardsLeft)
{
    m_oddsTitle->setText(QStringLiteral("다음 게임 승률 (남은 카드 %1장 기준)").arg(cardsLeft));
    for (int b = 0; b < Odds::BetCount; ++b) {
        QLabel* p = m_probability[std::size_t(b)];
        QLabel* e = m_edge[std::size_t(b)];
        // Without odds the flag is cleared along with the texts, so favoursPlayer does not go on
        // answering for an earlier coup.
        if (!odds) {
            p->setText(QStringLiteral("-"));
            e->setText(QStringLiteral("-"));
            m_favours[std::size_t(b)] = false;
            continue;
        }
        // An edge of -0.005 shows as "-0.50%" with the marker and sets the flag; an edge of
        // exactly zero favours nobody.
        const double edge = odds->houseEdge[std::size_t(b)];
        // A negative house edge is an edge for the player: marked plainly.
        const bool favours = edge < 0;
        m_favours[std::size_t(b)] = favours;
        p->setText(percent(odds->probability[std::size_t(b)]));
        e->setText(favours ? QStringLiteral("%1  ▲ 플레이어 유리").arg(percent(edge)) : percent(edge));
        e->setStyleSheet(favours ? QStringLiteral("color: #5ae678; font-size: 14px; font-weight: bold;")
                                 : QStringLiteral("color: #eeeeee; font-size: 14px;"));
    }
}

void AnalysisPanel::setShoe(int shoeNumber, const analysis::ShoeStats& s, int cardsLeft)
{
    // Each arg call fills the lowest-numbered marker left, so the calls must follow the numbering.
    // Qt reads "%10" as marker ten, not as marker one followed by a zero.
    m_shoe->setText(QStringLiteral("슈 %1\n남은 카드 %2장 · 진행 %3게임\n"
                                   "플레이어 %4 · 뱅커 %5 (수퍼6 %6) · 타이 %7\n"
                                   "플레이어페어 %8 · 뱅커페어 %9\n내추럴 %10")
                        .arg(shoeNumber)
                        .arg(cardsLeft)
                        .arg(s.coups)
                        .arg(s.player)
                        .arg(s.banker)
                        .arg(s.super6)
                        .arg(s.tie)
                        .arg(s.playerPairs)
                        .arg(s.bankerPairs)
                        .arg(s.naturals));
}

void AnalysisPanel::setSession(const analysis::SessionSummary& session)
{
    m_chart->setSession(session);
    QStringList nets;
    // Limiting the count to the shoes there are keeps the unsigned subtraction below from
    // wrapping. Six shoes list indexes 2 to 5, oldest first; two shoes list both.
    const std::size_t shown = std::min<std::size_t>(session.shoes.size(), 4);
    for (std::size_t i = session.shoes.size() - shown; i < session.shoes.size(); ++i)
        nets << QStringLiteral("슈 %1 %2").arg(session.shoes[i].number).arg(signedAmount(session.shoes[i].net));
    // A session without coups clears the text, so nothing from an earlier session stays behind.
    m_session->setText(session.bankroll.empty() ? QString()
                                                : QStringLiteral("세션 기록 %1게임\n최근 슈별 순손익: %2")
                                                      .arg(session.bankroll.size())
                                                      .arg(nets.join(QStringLiteral(" · "))));
}

// Returns the label's current text, which is a dash until setOdds has been given odds. The index
// is not checked, here or in the two getters below.
QString AnalysisPanel::probabilityText(int bet) const { return m_probability[std::size_t(bet)]->text(); }
QString AnalysisPanel::edgeText(int bet) const { return m_edge[std::size_t(bet)]->text(); }
bool AnalysisPanel::favoursPlayer(int bet) const { return m_favours[std::size_t(bet)]; }
QString AnalysisPanel::shoeText() const { return m_shoe->text(); }
QString AnalysisPanel::sessionText() const { return m_session->text(); }
