/*
 * Builds the betting part of the table, a status line over the bet areas, and keeps it in step
 * with table::Table. Input goes one way: a click or a right click reaches place or takeBack, which
 * ask the table and pass on a refusal. Output comes back through the table's changed signal into
 * show, which updates the parts named in it. Outcome badges go from showOutcomes to placeOutcome,
 * which takes one text size for all of them from outcomePixels. The arrays of widgets are indexed
 * by table::Area, so the order of that enum ties them together.
 */
#include "betlayout.h"

#include "betting/amount.h"
#include "lab/betnames.h"
#include "tablestyle.h"
#include "widgets/panel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

using betting::amountText;
using table::Area;
using table::Part;
using namespace tablestyle;

namespace {
// The words are the values that the selectors in outcomeStyle match, so both have to change
// together. NoStake gives an empty word, which no selector there matches.
const char* kindName(betting::AreaOutcome::Kind k)
{
    switch (k) {
    case betting::AreaOutcome::Kind::Won:
        return "won";
    case betting::AreaOutcome::Kind::Lost:
        return "lost";
    case betting::AreaOutcome::Kind::Returned:
        return "returned";
    case betting::AreaOutcome::Kind::NoStake:
        break;
    }
    return "";
}

QString outcomeStyle(int px, int padding)
{
    // arg fills the lowest marker first, wherever it stands: outcomeStyle(14, 7) gives a font of
    // 14px and a padding of 7px, though %2 comes earlier in the text.
    return QStringLiteral("QLabel { border-radius: 6px; padding: 0 %2px; font-weight: bold; font-size: %1px; }"
                          "QLabel[outcome=\"won\"] { background: #0d4a22; color: #7dff9b; border: 2px solid #3ddc84; }"
                          "QLabel[outcome=\"lost\"] { background: #3a0c0c; color: #ff9090; border: 2px solid #b43a3a; }"
                          "QLabel[outcome=\"returned\"] { background: #303030; color: #f0f0f0;"
                          " border: 2px solid #9a9a9a; }")
        .arg(px)
        .arg(padding);
}

// A badge lies right of its area's middle, where the area's caption (the
// next stake) stays readable: the room it has in an area this wide.
int badgeRoom(int areaWidth) { return areaWidth / 2 - 15; }

// The stake an outcome settled, shown over its badge.
QString stakeCaption(qint64 stake) { return QStringLiteral("배팅 %1").arg(amountText(stake)); }
} // namespace

BetLayout::BetLayout(table::Table& table, ControlMap& controls, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("betLayout"));
    // Wide enough on a screen 1280 pixels across for the largest result the
    // limits allow beside an area's caption, at 11 px; the records beside
    // it give way. A wider screen lays the table out by its stretches alone.
    setMinimumWidth(450);
    setStyleSheet(QStringLiteral("#betLayout { background: #0b0b0b; border-left: 2px solid #b89b5e;"
                                 " border-right: 2px solid #b89b5e; }"));
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(8, 4, 8, 6);
    c->setSpacing(4);
    m_statusPanel = new Panel(QString(), this);
    m_statusPanel->setColours(QColor(30, 24, 12), Qt::white);
    m_statusPanel->setFixedHeight(46);
    m_statusPanel->setBorder(QStringLiteral("1px solid #b89b5e"));
    // Hidden while a shoe is prepared; the bet areas below keep their place.
    QSizePolicy keep = m_statusPanel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_statusPanel->setSizePolicy(keep);
    auto* g1 = new QVBoxLayout(m_statusPanel);
    g1->setContentsMargins(2, 0, 2, 0);
    m_status = new QLabel(m_statusPanel);
    controls.add(Control::Status, m_status);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setStyleSheet(QStringLiteral("QLabel { color: #ffe08a; font-size: 16px; font-weight: bold;"
                                           " background: transparent; border: none; }"));
    g1->addWidget(m_status);
    c->addWidget(m_statusPanel);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    struct AreaLook {
        const char* title;
        QColor colour;
        int row, column;
    };
    // The index in this list is cast to Area, so the order must be that of the enum. The row is
    // the title's and its area takes the next one, so titles sit in rows 0, 2, 4 and 6 and areas
    // in 1, 3, 5 and 7.
    const AreaLook looks[table::kAreaCount] = {
        { "PLAYER 배팅", kPlayerBlue, 0, 0 },
        { "BANKER 배팅 ", kBankerRed, 0, 1 },
        { "타이 배팅", kTieGreen, 2, 0 },
        { "수퍼6 배팅", kBankerRed, 2, 1 },
        { "플레이어페어 배팅", kPlayerBlue, 4, 0 },
        { "뱅커페어 배팅", kBankerRed, 4, 1 },
        { "PICTURE 배팅(뱅커3카드)", QColor(150, 110, 20), 6, 0 },
    };
    for (int i = 0; i < table::kAreaCount; ++i) {
        const AreaLook& d = looks[i];
        auto* title = new Panel(QString::fromUtf8(d.title), this);
        title->setColours(d.colour, Qt::white);
        title->setFontPixels(14);
        title->setFixedHeight(22);
        auto* area = new Panel(QStringLiteral("0"), this);
        // Registered under the id that place and takeBack send with a refusal.
        controls.add(controls::area(Area(i)), area);
        area->setColours(Qt::black, QColor(255, 230, 150));
        area->setFontPixels(20);
        area->setMinimumHeight(44);
        area->setCursor(Qt::PointingHandCursor);
        area->setBorder(QStringLiteral("2px solid %1").arg(d.colour.name()));
        auto* inner = new QToolButton(area);
        inner->setAutoRaise(true);
        // Without focus, a click here leaves the keyboard where it was, and the button cannot take
        // Space for itself.
        inner->setFocusPolicy(Qt::NoFocus);
        inner->setFixedSize(26, 26);
        inner->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #666; border-radius: 13px;"
                                            " background: #222; color: #ddd; font-size: 14px; }"));
        inner->setText(QStringLiteral("+"));
        m_areas[std::size_t(i)] = area;
        const int span = (i == 6) ? 2 : 1;
        grid->addWidget(title, d.row, d.column, 1, span);
        grid->addWidget(area, d.row + 1, d.column, 1, span);
        grid->setRowStretch(d.row + 1, 1);
        connect(area, &Panel::clicked, this, [this, i] { place(Area(i)); });
        // The button keeps its clicks from the area beneath, so it needs a connection of its own;
        // one click places one chip either way.
        connect(inner, &QToolButton::clicked, this, [this, i] { place(Area(i)); });
    }
    for (int r : { 1, 3, 5 })
        grid->setRowMinimumHeight(r, 44);
    c->addLayout(grid, 1);

    for (int i = 0; i < table::kAreaCount; ++i) {
        Panel* area = m_areas[std::size_t(i)];
        auto* o = new QLabel(area);
        controls.add(controls::outcome(Area(i)), o);
        o->setAlignment(Qt::AlignCenter);
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
        o->hide();
        m_outcome[std::size_t(i)] = o;
        auto* st = new QLabel(area);
        controls.add(controls::outcomeStake(Area(i)), st);
        st->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        st->setAttribute(Qt::WA_TransparentForMouseEvents);
        st->setStyleSheet(QStringLiteral("QLabel { color: #e8dcc0; font-size: 11px; font-weight: bold;"
                                         " background: transparent; }"));
        st->hide();
        m_outcomeStake[std::size_t(i)] = st;
        // The filter goes on after both labels are stored, because a resize it sees leads to
        // placeOutcome, which reads them.
        area->installEventFilter(this);
        // A right click on an area takes back its last chip, also on the
        // small button inside it.
        for (QToolButton* inner : area->findChildren<QToolButton*>())
            inner->installEventFilter(this);
    }

    // The running total of the stakes, a small line under the status.
    m_stakeTotal = new QLabel(m_statusPanel);
    controls.add(Control::StakeTotal, m_stakeTotal);
    m_stakeTotal->setAlignment(Qt::AlignCenter);
    g1->addWidget(m_stakeTotal);
    m_stakeTotal->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stakeTotal->setStyleSheet(QStringLiteral("QLabel { color: #f2e6c8; font-size: 12px; font-weight: bold;"
                                               " background: transparent; border: none; }"));
    m_stakeTotal->hide();

    connect(&m_table, &table::Table::changed, this, &BetLayout::show);
    // All bits are set, so this first call fills the widgets from the state the table already has,
    // without waiting for a change.
    show(table::Parts(~0));
}

void BetLayout::place(Area area)
{
    // An accepted chip changes nothing here: the area's number follows when the table reports
    // Part::Money.
    if (const auto refusal = m_table.placeChip(area))
        Q_EMIT refused(*refusal, controls::area(area));
}

void BetLayout::takeBack(Area area)
{
    if (const auto refusal = m_table.takeBackChip(area))
        Q_EMIT refused(*refusal, controls::area(area));
}

// Texts and visibility are written only where they differ, so that a report with nothing new in it
// causes no needless layout or repaint.
void BetLayout::show(table::Parts parts)
{
    const table::State& s = m_table.state();
    if (parts & Part::Money) {
        const auto stakes = s.money.stakes().byArea();
        for (std::size_t i = 0; i < m_areas.size(); ++i) {
            const QString text = amountText(stakes[i]);
            if (m_areas[i]->text() != text)
                m_areas[i]->setText(text);
        }
    }
    if (parts & Part::Round) {
        // Equal values mean disagreement here: hidden while it should be shown, or the reverse.
        // isHidden is asked rather than isVisible, which is also false for as long as the window
        // itself is not shown.
        if (m_statusPanel->isHidden() == s.round.statusShown)
            m_statusPanel->setVisible(s.round.statusShown);
        if (m_status->text() != s.round.status)
            m_status->setText(s.round.status);
    }
    if (parts & Part::Coup)
        showOutcomes();
    // The total depends on both parts: the stakes come with Money, and whether betting is open
    // comes with Round.
    if (parts & (Part::Money | Part::Round)) {
        // The stakes on the table, while betting.
        const qint64 staked = s.money.stakes().total();
        const bool showTotal = s.round.bettingOpen && staked > 0;
        if (showTotal) {
            const QString text = QStringLiteral("배팅 합계 %1").arg(amountText(staked));
            if (m_stakeTotal->text() != text)
                m_stakeTotal->setText(text);
        }
        if (m_stakeTotal->isHidden() == showTotal)
            m_stakeTotal->setVisible(showTotal);
    }
}

void BetLayout::setHouseEdges(const std::optional<analysis::Odds>& odds, int cardsLeft)
{
    // The areas and the odds' bets come in the same order.
    static_assert(table::kAreaCount == analysis::Odds::BetCount);
    // The assertion compares only the counts; a reordering of either list would still compile and
    // put the tips on the wrong areas.
    for (int bet = 0; bet < analysis::Odds::BetCount; ++bet) {
        Panel* area = m_areas[std::size_t(bet)];
        QString tip;
        if (odds) {
            const double edge = odds->houseEdge[std::size_t(bet)];
            tip = QStringLiteral("하우스 엣지 %1 (남은 카드 %2장 기준)").arg(lab::percent(edge)).arg(cardsLeft);
            if (edge < 0)
                tip += QStringLiteral(" — 플레이어 유리");
        }
        // Without odds the tip is empty, which removes the one from before.
        area->setToolTip(tip);
        for (QToolButton* inner : area->findChildren<QToolButton*>())
            inner->setToolTip(tip);
    }
}

bool BetLayout::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        for (std::size_t i = 0; i < m_areas.size(); ++i) {
            // The area, or the small button inside it.
            if (watched == m_areas[i]
                || (watched->isWidgetType() && static_cast<QWidget*>(watched)->parentWidget() == m_areas[i])) {
                takeBack(Area(i));
                // The press ends here, so neither the area nor the button handles it as well.
                return true;
            }
        }
    }
    // A resize is only watched and still goes on to the area. By then the area has its new size,
    // so the badge can be placed from it.
    if (e->type() == QEvent::Resize) {
        for (std::size_t i = 0; i < m_areas.size(); ++i)
            if (watched == m_areas[i])
                placeOutcome(int(i));
    }
    return QWidget::eventFilter(watched, e);
}

void BetLayout::showOutcomes()
{
    const auto& outcomes = m_table.state().coup.outcomes;
    for (std::size_t i = 0; i < m_outcome.size(); ++i) {
        QLabel* o = m_outcome[i];
        const QString text = betting::outcomeText(outcomes[i]);
        const QString kind = QString::fromLatin1(kindName(outcomes[i].kind));
        // An unchanged badge is left alone. The stake is compared only for a badge with text,
        // since its caption is hidden without one.
        if (o->text() == text && o->property("outcome").toString() == kind
            && (text.isEmpty() || m_outcomeStake[i]->text() == stakeCaption(outcomes[i].stake)))
            continue;
        o->setText(text);
        o->setProperty("outcome", kind);
        // Visibility is set before placement, because placeOutcome returns early for a hidden
        // badge.
        o->setVisible(!text.isEmpty());
        placeOutcome(int(i));
    }
}

// Also sets m_badgePadding, which placeOutcome reads, so the call has to come before the style is
// built.
int BetLayout::outcomePixels()
{
    // One size for every badge: the largest from 18 px down to 11 px at
    // which the widest result the limits allow fits the right half of the
    // narrowest area, with the badge's padding narrowed before its text.
    // Measured again only when that room changes, not for every badge.
    int room = badgeRoom(m_areas[0]->width());
    for (const Panel* a : m_areas)
        room = qMin(room, badgeRoom(a->width()));
    if (room == m_badgeRoom)
        return m_badgePixels;
    QFont f = m_outcome[0]->font();
    f.setBold(true);
    m_badgeRoom = room;
    m_badgePixels = 11;
    m_badgePadding = 3;
    for (int px = 18; px >= 11; --px) {
        f.setPixelSize(px);
        // In a room of 100 a text up to 82 wide takes the padding of 7 and one up to 90 the
        // padding of 3; a wider one tries the next smaller size. If none fits, the 11 px and 3 set
        // above stand.
        const int text = QFontMetrics(f).horizontalAdvance(QStringLiteral("+12,000,000"));
        // The padding on both sides and a border of 2 px.
        for (int padding : { 7, 3 })
            if (text + 2 * padding + 4 <= room) {
                m_badgePixels = px;
                m_badgePadding = padding;
                return px;
            }
    }
    return m_badgePixels;
}

void BetLayout::placeOutcome(int i)
{
    QLabel* o = m_outcome[std::size_t(i)];
    QLabel* st = m_outcomeStake[std::size_t(i)];
    if (!o || o->isHidden()) {
        if (st)
            st->hide();
        return;
    }
    // Right of the caption, which stays readable in the middle of the area,
    // with the stake it settled in small over it.
    const Panel* area = m_areas[std::size_t(i)];
    const int px = outcomePixels();
    const QString style = outcomeStyle(px, m_badgePadding);
    if (o->styleSheet() != style)
        o->setStyleSheet(style);
    // Setting a property does not make Qt match the sheet again, so this is needed for a new
    // outcome even when the sheet is the same, and before the size hint is read.
    repolish(o);
    const qint64 staked = m_table.state().coup.outcomes[std::size_t(i)].stake;
    st->setText(stakeCaption(staked));
    st->setVisible(staked > 0);
    const QSize hint = o->sizeHint();
    // An area 220 wide leaves 95 for the badge: a wider hint is cut to that, and the badge then
    // starts at 119, right of the middle at 110. The lower bound of 0 matters for areas under 30
    // wide.
    const int w = qMin(hint.width(), qMax(badgeRoom(area->width()), 0));
    const int room = area->width() / 2 - 12;
    const int stakeH = st->isHidden() ? 0 : st->sizeHint().height();
    // Caption and badge are centred as one block. With an area 60 high, a hint of 24 and a caption
    // of 14, h is 30 and top is 8, so the badge runs from 22 to 52.
    const int h = qMin(hint.height() + 6, area->height() - 6 - stakeH);
    const int top = (area->height() - h - stakeH) / 2;
    o->setGeometry(area->width() - w - 6, top + stakeH, w, h);
    o->raise();
    if (!st->isHidden()) {
        const int sw = qMin(st->sizeHint().width(), room);
        st->setGeometry(area->width() - sw - 6, top, sw, stakeH);
        st->raise();
    }
}
