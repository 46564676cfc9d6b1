// Cues: the chosen chip, the phase, the running hand totals and each bet
// area's outcome, shown from the table's state like everything else.
#include "betting/amount.h"
#include "cards/cardcode.h"
#include "tform1.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace {
struct PhaseLook {
    const char* label;
    QColor back, text;
    const char* notice; // empty: no notice
};

PhaseLook lookOf(table::Phase p)
{
    using Phase = table::Phase;
    switch (p) {
    case Phase::Preparing:
        return { "준비", QColor(27, 47, 94), QColor(207, 224, 255), "" };
    case Phase::Paused:
        return { "정지", QColor(64, 64, 64), QColor(205, 205, 205),
            "게임이 일시정지 중입니다 · '수동' 버튼을 누르면 계속합니다" };
    case Phase::Waiting:
        return { "대기", QColor(110, 84, 0), QColor(255, 233, 160), "창이 비활성 상태라 게임이 멈춰 있습니다" };
    case Phase::Betting:
        return { "배팅", QColor(14, 107, 48), Qt::white, "" };
    case Phase::Dealing:
        return { "딜링", QColor(122, 16, 22), QColor(255, 214, 214), "" };
    }
    return {};
}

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

QString outcomeStyle(int px)
{
    return QStringLiteral("QLabel { border-radius: 6px; padding: 0 7px; font-weight: bold; font-size: %1px; }"
                          "QLabel[outcome=\"won\"] { background: #0d4a22; color: #7dff9b; border: 2px solid #3ddc84; }"
                          "QLabel[outcome=\"lost\"] { background: #3a0c0c; color: #ff9090; border: 2px solid #b43a3a; }"
                          "QLabel[outcome=\"returned\"] { background: #303030; color: #f0f0f0;"
                          " border: 2px solid #9a9a9a; }")
        .arg(px);
}

// A style rule that reads a dynamic property is only applied again once the
// widget is polished anew.
void repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

// The stake an outcome settled, shown over its badge.
QString stakeCaption(qint64 stake) { return QStringLiteral("배팅 %1").arg(betting::amountText(stake)); }
} // namespace

void TForm1::buildCues()
{
    // The phase: a small word on the left of the countdown, which keeps its
    // number on the right.
    cash5->setContentsMargins(30, 0, 2, 0);
    m_phaseLabel = new QLabel(cash5);
    m_phaseLabel->setGeometry(3, 0, 30, cash5->height());
    m_phaseLabel->setAlignment(Qt::AlignCenter);
    m_phaseLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_phaseLabel->setObjectName(QStringLiteral("phaseLabel"));

    m_notice = new Panel(QString(), this);
    m_notice->setColours(QColor(20, 16, 8, 225), QColor(255, 224, 138));
    m_notice->setFontPixels(20);
    m_notice->setWordWrap(false);
    m_notice->setBorder(QStringLiteral("2px solid #e6c878"));
    m_notice->setContentsMargins(24, 10, 24, 10);
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->hide();

    auto total = [](QWidget* felt, const QColor& accent) {
        auto* l = new QLabel(felt);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedSize(52, 52);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 175); color: white; border: 3px solid %1;"
                                        " border-radius: 26px; font-size: 28px; font-weight: bold; }")
                             .arg(accent.name()));
        l->hide();
        return l;
    };
    m_playerTotal = total(Panel23, QColor(90, 140, 255));
    m_playerTotal->setObjectName(QStringLiteral("playerTotal"));
    m_bankerTotal = total(Panel26, QColor(255, 90, 90));
    m_bankerTotal->setObjectName(QStringLiteral("bankerTotal"));

    const auto areas = betAreas();
    for (int i = 0; i < 7; ++i) {
        auto* o = new QLabel(areas[i]);
        o->setAlignment(Qt::AlignCenter);
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
        o->hide();
        o->setObjectName(QStringLiteral("outcome%1").arg(i));
        m_outcome[i] = o;
        auto* st = new QLabel(areas[i]);
        st->setObjectName(QStringLiteral("outcomeStake%1").arg(i));
        st->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        st->setAttribute(Qt::WA_TransparentForMouseEvents);
        st->setStyleSheet(QStringLiteral("QLabel { color: #e8dcc0; font-size: 11px; font-weight: bold;"
                                         " background: transparent; }"));
        st->hide();
        m_outcomeStake[i] = st;
        areas[i]->installEventFilter(this);
        // A right click on an area takes back its last chip, also on the
        // small button inside it.
        for (QToolButton* inner : areas[i]->findChildren<QToolButton*>())
            inner->installEventFilter(this);
    }

    // The cards sit on the felts; a felt that changes size (the top bar
    // hidden) places them again.
    for (QWidget* w : { Panel23, Panel26 })
        w->installEventFilter(this);
    // Over its lines the list shows the hint of the line under the pointer,
    // and its lines have none: the record's own hint is shown instead.
    gameListBox->viewport()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (takeBackOnRightClick(watched, e))
        return true;
    switch (e->type()) {
    case QEvent::Resize:
        if (watched == Panel3) {
            placeAnalysis();
        } else if (watched == Panel23 || watched == Panel26) {
            // Also when the window keeps its size: hiding the top bar gives
            // the felts its height.
            placeCards();
        } else {
            const auto areas = betAreas();
            for (int i = 0; i < 7; ++i)
                if (watched == areas[std::size_t(i)])
                    placeOutcome(i);
        }
        break;
    case QEvent::ToolTip:
        if (watched == gameListBox->viewport()) {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), gameListBox->toolTip(), gameListBox);
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// The chosen chip

void TForm1::showChip()
{
    // A chip's caption is the amount text of its value.
    const QString chosen = betting::amountText(m_table.state().money.chip());
    for (QToolButton* b : { SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8 }) {
        const bool is = m_table.state().money.chip() > 0 && b->text() == chosen;
        if (b->property("chosen").toBool() == is)
            continue;
        b->setProperty("chosen", is);
        repolish(b);
        if (is) {
            auto* glow = new QGraphicsDropShadowEffect(b);
            glow->setColor(QColor(255, 215, 94));
            glow->setBlurRadius(18);
            glow->setOffset(0, 0);
            b->setGraphicsEffect(glow);
        } else {
            b->setGraphicsEffect(nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// The phase

void TForm1::showPhase()
{
    if (!m_phaseLabel)
        return;
    const table::Phase p = m_table.phase();
    if (m_shownPhase != p) {
        m_shownPhase = p;
        const PhaseLook look = lookOf(p);
        cash5->setColours(look.back, look.text);
        m_phaseLabel->setText(QString::fromUtf8(look.label));
        m_phaseLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: bold;"
                                                   " background: transparent; border: none; }")
                                        .arg(look.text.name()));
        m_notice->setText(QString::fromUtf8(look.notice));
        m_notice->adjustSize();
        placeNotice();
    }
    // While the window closes its question says why the table stands.
    const bool notice = !m_notice->text().isEmpty() && !m_table.state().session.closing;
    if (notice == m_notice->isHidden()) {
        m_notice->setVisible(notice);
        m_notice->raise();
    }
}

void TForm1::placeNotice()
{
    // Over the middle of the big road: the scoreboard can spare a moment of
    // its view, the cards and the bet areas cannot.
    if (m_notice)
        m_notice->move((width() - m_notice->width()) / 2, Panel3->y() + (Panel3->height() - m_notice->height()) / 2);
}

// ---------------------------------------------------------------------------
// The hands

void TForm1::showHands()
{
    if (!m_playerTotal)
        return;
    const table::State& s = m_table.state();
    auto side = [&](QLabel* badge, int first) {
        int faceUp[3] = { 0, 0, 0 };
        bool any = false;
        for (int k = 0; k < 3; ++k) {
            const std::size_t i = std::size_t(first + k);
            const table::Position& p = s.coup.positions[i];
            if (p.shown && p.hasPicture() && !p.covered && cards::holdsCard(s.coup.cards[i])) {
                faceUp[k] = s.coup.cards[i];
                any = true;
            }
        }
        const QString total = QString::number(cards::handTotal(faceUp));
        if (badge->text() != total)
            badge->setText(total);
        if (badge->isHidden() == any) {
            badge->setVisible(any);
            if (any)
                badge->raise();
        }
    };
    side(m_playerTotal, 0);
    side(m_bankerTotal, 3);
}

// ---------------------------------------------------------------------------
// The outcome of each bet area

void TForm1::showOutcomes()
{
    const auto& outcomes = m_table.state().coup.outcomes;
    for (std::size_t i = 0; i < 7; ++i) {
        QLabel* o = m_outcome[i];
        const QString text = betting::outcomeText(outcomes[i]);
        const QString kind = QString::fromLatin1(kindName(outcomes[i].kind));
        if (o->text() == text && o->property("outcome").toString() == kind
            && (text.isEmpty() || m_outcomeStake[i]->text() == stakeCaption(outcomes[i].stake)))
            continue;
        o->setText(text);
        o->setProperty("outcome", kind);
        o->setVisible(!text.isEmpty());
        placeOutcome(int(i));
    }
}

int TForm1::outcomePixels()
{
    // One size for every badge: the largest up to 18 px at which the widest
    // result the limits allow fits the right half of the narrowest area.
    // Measured again only when that room changes, not for every badge.
    const auto areas = betAreas();
    int room = areas[0]->width();
    for (const Panel* a : areas)
        room = qMin(room, a->width() / 2 - 14);
    if (room == m_badgeRoom)
        return m_badgePixels;
    QFont f = m_outcome[0]->font();
    f.setBold(true);
    int px = 18;
    for (; px > 11; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(QStringLiteral("+12,000,000")) + 18 <= room)
            break;
    }
    m_badgeRoom = room;
    m_badgePixels = px;
    return px;
}

void TForm1::placeOutcome(int i)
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
    const Panel* area = betAreas()[std::size_t(i)];
    const int px = outcomePixels();
    const QString style = outcomeStyle(px);
    if (o->styleSheet() != style)
        o->setStyleSheet(style);
    repolish(o);
    const qint64 staked = m_table.state().coup.outcomes[std::size_t(i)].stake;
    st->setText(stakeCaption(staked));
    st->setVisible(staked > 0);
    const QSize hint = o->sizeHint();
    const int room = area->width() / 2 - 12;
    const int w = qMin(hint.width(), qMax(room, 0));
    const int stakeH = st->isHidden() ? 0 : st->sizeHint().height();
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
