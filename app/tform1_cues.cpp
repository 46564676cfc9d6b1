// Cues: the chosen chip, the phase, the running hand totals and each bet
// area's outcome. They follow the table through the events its widgets
// already send (shown, hidden, enabled, resized, window activation), so the
// handlers that play the game need not know about them.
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

PhaseLook lookOf(TForm1::Phase p)
{
    switch (p) {
    case TForm1::Phase::Preparing:
        return { "준비", QColor(27, 47, 94), QColor(207, 224, 255), "" };
    case TForm1::Phase::Paused:
        return { "정지", QColor(64, 64, 64), QColor(205, 205, 205),
            "게임이 일시정지 중입니다 · '수동' 버튼을 누르면 계속합니다" };
    case TForm1::Phase::Waiting:
        return { "대기", QColor(110, 84, 0), QColor(255, 233, 160), "창이 비활성 상태라 게임이 멈춰 있습니다" };
    case TForm1::Phase::Betting:
        return { "배팅", QColor(14, 107, 48), Qt::white, "" };
    case TForm1::Phase::Dealing:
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

    m_notice = new Panel(QString(), this);
    m_notice->setColours(QColor(20, 16, 8, 225), QColor(255, 224, 138));
    m_notice->setFontPixels(20);
    m_notice->setWordWrap(false);
    m_notice->setBorder(QStringLiteral("2px solid #e6c878"));
    m_notice->setContentsMargins(24, 10, 24, 10);
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    m_bankerTotal = total(Panel26, QColor(255, 90, 90));

    const auto areas = betAreas();
    for (int i = 0; i < 7; ++i) {
        auto* o = new QLabel(areas[i]);
        o->setAlignment(Qt::AlignCenter);
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
        o->hide();
        m_outcome[i] = o;
        areas[i]->installEventFilter(this);
    }

    for (QWidget* w : { Panel2, static_cast<QWidget*>(autogame1), static_cast<QWidget*>(autogame11),
             static_cast<QWidget*>(Panel44), static_cast<QWidget*>(Panel45), static_cast<QWidget*>(guide1),
             static_cast<QWidget*>(Bwin), static_cast<QWidget*>(SpeedButton3), Panel23, Panel26 })
        w->installEventFilter(this);
    for (Picture* p : cardPictures()) {
        p->installEventFilter(this);
        connect(p, &Picture::pictureChanged, this, &TForm1::showHands);
    }
    for (Picture* c : cardBacks())
        c->installEventFilter(this);
    // Over its lines the list shows the hint of the line under the pointer,
    // and its lines have none: the record's own hint is shown instead.
    gameListBox->viewport()->installEventFilter(this);

    showChip();
    showPhase();
    showHands();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched == Bwin && e->type() == QEvent::HideToParent)
            clearOutcomes(); // the coup's result leaves the table
        showPhase();
        showHands();
        break;
    case QEvent::EnabledChange:
        if (watched == Panel2) {
            if (Panel2->isEnabled())
                clearOutcomes(); // betting is open again
            showPhase();
        }
        break;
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
                if (watched == areas[i])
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

void TForm1::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        showPhase();
}

// ---------------------------------------------------------------------------
// The chosen chip

void TForm1::showChip()
{
    // A chip's caption is the amount text of its value.
    const QString chosen = betting::amountText(mybet);
    for (QToolButton* b : { SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8 }) {
        const bool is = mybet > 0 && b->text() == chosen;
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

TForm1::Phase TForm1::phase() const
{
    // The same conditions as the round loop's guard, in the order a player
    // reads them: a shoe being prepared, a pause, a window in the background.
    if (!m_loaded || isShown(Panel44) || isShown(Panel45) || guide1->isHidden())
        return Phase::Preparing;
    if (!isShown(autogame1))
        return Phase::Paused;
    if (!isActiveWindow())
        return Phase::Waiting;
    return Panel2->isEnabled() ? Phase::Betting : Phase::Dealing;
}

void TForm1::showPhase()
{
    if (!m_phaseLabel)
        return;
    const Phase p = phase();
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
    const bool notice = !m_notice->text().isEmpty() && !SpeedButton3->isHidden();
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
    const int slots[6] = { card1, card2, card3, card4, card5, card6 };
    const auto pictures = cardPictures();
    const auto backs = cardBacks();
    auto side = [&](QLabel* badge, int first) {
        int faceUp[3] = { 0, 0, 0 };
        bool any = false;
        for (int k = 0; k < 3; ++k) {
            const int i = first + k;
            if (!pictures[i]->isHidden() && pictures[i]->hasPicture() && backs[i]->isHidden()
                && cards::holdsCard(slots[i])) {
                faceUp[k] = slots[i];
                any = true;
            }
        }
        badge->setText(QString::number(cards::handTotal(faceUp)));
        badge->setVisible(any);
        if (any)
            badge->raise();
    };
    side(m_playerTotal, 0);
    side(m_bankerTotal, 3);
}

// ---------------------------------------------------------------------------
// The outcome of each bet area

void TForm1::showOutcomes(const std::array<betting::AreaOutcome, 7>& outcomes)
{
    for (int i = 0; i < 7; ++i) {
        QLabel* o = m_outcome[i];
        o->setText(betting::outcomeText(outcomes[i]));
        o->setProperty("outcome", QString::fromLatin1(kindName(outcomes[i].kind)));
        o->setVisible(!o->text().isEmpty());
        placeOutcome(i);
    }
}

void TForm1::clearOutcomes()
{
    for (QLabel* o : m_outcome) {
        if (!o)
            continue;
        o->hide();
        o->clear();
        o->setProperty("outcome", QString());
    }
}

void TForm1::placeOutcome(int i)
{
    QLabel* o = m_outcome[i];
    if (!o || o->isHidden())
        return;
    // Right of the caption, which stays readable in the middle of the area:
    // the largest size up to 20 px at which the text fits the right half.
    const Panel* area = betAreas()[i];
    const int room = area->width() / 2 - 22;
    int px = 20;
    QFont f = o->font();
    f.setBold(true);
    for (; px > 11; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(o->text()) + 18 <= room)
            break;
    }
    o->setStyleSheet(outcomeStyle(px));
    repolish(o);
    const QSize hint = o->sizeHint();
    const int w = qMin(hint.width(), qMax(room, 0)), h = qMin(hint.height() + 6, area->height() - 6);
    o->setGeometry(area->width() - w - 8, (area->height() - h) / 2, w, h);
    o->raise();
}
