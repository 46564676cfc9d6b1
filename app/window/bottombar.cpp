/*
 * Builds the bar's controls once, then keeps them in step with the table. Clicks go out as calls
 * on the table, and a refusal that comes back is passed on through act with the control it belongs
 * to. The table's changed signal runs show, which refreshes only what the changed parts touch and
 * leaves the money, chip and phase details to its helpers. Widgets are written to mostly when
 * their value differs, which spares needless restyling and repainting.
 */
#include "bottombar.h"

#include "betting/amount.h"
#include "phaselook.h"
#include "refusals.h"
#include "tablestyle.h"
#include "widgets/panel.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

using betting::amountText;
using table::Part;
using namespace tablestyle;

namespace {

QIcon cross()
{
    // The lines run from 5 to 17 in a 22 pixel square, so the round caps of the 3 pixel pen reach
    // about 3.5 and are not cut off. Painting has to end before the image is turned into a pixmap.
    QImage img(22, 22, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 90, 90), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(5, 5, 17, 17);
    p.drawLine(17, 5, 5, 17);
    p.end();
    return QIcon(QPixmap::fromImage(img));
}
} // namespace

BottomBar::BottomBar(table::Table& table, ControlMap& controls, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
{
    controls.add(Control::BottomBar, this);
    setFixedHeight(42);
    setStyleSheet(QStringLiteral("#bottomBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                 " stop:0 #3b2a1a, stop:1 #1e140b); border-top: 2px solid #b89b5e; }"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(3);
    m_resume = button(QStringLiteral("수동"), this);
    controls.add(Control::Resume, m_resume);
    m_resume->setToolTip(QStringLiteral("수동게임진"));
    m_pause = button(QStringLiteral("자동"), this);
    controls.add(Control::Pause, m_pause);
    m_pause->setToolTip(QStringLiteral("자동게임진행"));
    // Both buttons send the same toggle. That works because show keeps just one of them visible,
    // according to whether the table is running.
    for (QToolButton* b : { m_resume, m_pause }) {
        b->setFixedSize(60, 34);
        h->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this] { m_table.toggleRunning(); });
    }
    m_pause->hide();
    // The number is a placeholder until the first show at the end of the constructor.
    m_countdown = new Panel(QStringLiteral("15"), this);
    controls.add(Control::Countdown, m_countdown);
    m_countdown->setColours(Qt::black, QColor(255, 80, 80));
    m_countdown->setFontPixels(22);
    // Wide enough for the phase word beside the number; the chip bar after
    // it stays where it always was.
    m_countdown->setFixedSize(56 + 12, 34);
    h->addWidget(m_countdown);

    // The betting controls share this one parent, so show can enable or disable them all with a
    // single call.
    m_betting = new QWidget(this);
    controls.add(Control::BettingControls, m_betting);
    auto* c = new QHBoxLayout(m_betting);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(3);
    // Adds a caption and a right-aligned value field to the betting row and returns the field,
    // whose text show fills in later.
    auto amount = [&](const QString& caption, int width) {
        auto* title = new Panel(caption, m_betting);
        title->setColours(Qt::transparent, QColor(235, 235, 235));
        title->setFontPixels(15);
        title->setWordWrap(false);
        auto* value = new Panel(QStringLiteral("0"), m_betting);
        value->setColours(Qt::black, kGold);
        value->setFontPixels(18);
        value->setFixedSize(width, 32);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c->addWidget(title);
        c->addWidget(value);
        return value;
    };
    m_bankroll = amount(QStringLiteral("보유금액:"), 140);
    controls.add(Control::Bankroll, m_bankroll);
    c->addSpacing(2);
    m_chipValue = amount(QStringLiteral("배팅칩금액:"), 110);
    controls.add(Control::ChipValue, m_chipValue);
    auto* cancel = button(QStringLiteral("✖"), m_betting);
    controls.add(Control::Cancel, cancel);
    cancel->setText(QString());
    cancel->setIcon(cross());
    cancel->setToolTip(QStringLiteral("배팅금액 취소"));
    cancel->setFixedSize(40, 34);
    c->addWidget(cancel);
    connect(cancel, &QToolButton::clicked, this, [this] { act(m_table.cancelStakes(), Control::Cancel); });
    c->addSpacing(2);
    const QColor chipColours[5]
        = { QColor(90, 90, 90), QColor(30, 80, 200), QColor(200, 30, 40), QColor(20, 140, 60), QColor(150, 90, 10) };
    // The index ties together a chip's value, its colour and its control, so the arrays must stay
    // in the same order and hold at least five entries.
    for (int i = 0; i < 5; ++i) {
        const int value = controls::kChipValues[i];
        QToolButton* chip = button(amountText(value), m_betting, chipStyle(chipColours[i]));
        controls.add(controls::chip(i), chip);
        m_chips[std::size_t(i)] = chip;
        c->addWidget(chip);
        // The index and value are captured by copy, since the click comes long after the loop has
        // ended. The choice can bring back a refusal, a remark about the limits, or neither, and
        // each is reported beside the chip.
        connect(chip, &QToolButton::clicked, this, [this, i, value] {
            const Refusals::ChipChoice chosen = Refusals::chooseChip(m_table, value);
            act(chosen.refused, controls::chip(i));
            if (!chosen.beyondLimits.isEmpty())
                Q_EMIT hint(chosen.beyondLimits, controls::chip(i));
        });
    }
    c->addSpacing(2);
    m_recharge = button(QStringLiteral("재충전"), m_betting);
    controls.add(Control::Recharge, m_recharge);
    m_recharge->setToolTip(QStringLiteral("보유금액을 재충전합니다."));
    m_recharge->setFixedHeight(34);
    // Pointed out while the bankroll cannot cover the smallest stake.
    m_recharge->setStyleSheet(m_recharge->styleSheet()
        + QStringLiteral("QToolButton[attention=\"true\"] { background: #c99a2e; color: black;"
                         " border: 2px solid #ffe9b0; }"));
    c->addWidget(m_recharge);
    connect(m_recharge, &QToolButton::clicked, this, [this] { act(m_table.recharge(), Control::Recharge); });
    auto* rebet = button(QStringLiteral("재배팅"), m_betting);
    controls.add(Control::Rebet, rebet);
    rebet->setToolTip(QStringLiteral("지난 판의 배팅을 그대로 다시 겁니다 (Enter)"));
    rebet->setFixedHeight(34);
    c->addWidget(rebet);
    connect(rebet, &QToolButton::clicked, this, [this] { act(m_table.rebet(), Control::Rebet); });
    m_closeBetting = button(QStringLiteral("배팅 마감"), m_betting);
    controls.add(Control::CloseBetting, m_closeBetting);
    m_closeBetting->setToolTip(QStringLiteral("배팅을 바로 마감하고 카드를 돌립니다 (D)"));
    m_closeBetting->setFixedHeight(34);
    // Lit while there are stakes to close on.
    m_closeBetting->setStyleSheet(m_closeBetting->styleSheet()
        + QStringLiteral("QToolButton[ready=\"true\"] { background: #1f6b3a; border: 2px solid #9be3b0; }"));
    c->addWidget(m_closeBetting);
    // Narrower than the table's other buttons: with 배팅 마감 the bar still
    // fits a screen 1280 pixels wide.
    for (QToolButton* b : { m_recharge, rebet, m_closeBetting })
        b->setStyleSheet(b->styleSheet() + QStringLiteral("QToolButton { padding: 2px 6px; }"));
    connect(
        m_closeBetting, &QToolButton::clicked, this, [this] { act(m_table.closeBetting(), Control::CloseBetting); });
    h->addWidget(m_betting);
    h->addStretch(1);
    m_analysis = button(QStringLiteral("분석"), this);
    controls.add(Control::Analysis, m_analysis);
    m_analysis->setCheckable(true);
    m_analysis->setToolTip(QStringLiteral("남은 카드의 승률, 현재 슈 통계, 세션 기록"));
    m_analysis->setFixedSize(60, 34);
    m_analysis->setStyleSheet(m_analysis->styleSheet()
        + QStringLiteral("QToolButton:checked { background: #7a5b16; border-color: #ffd75e; }"));
    h->addWidget(m_analysis);
    connect(m_analysis, &QToolButton::clicked, this, &BottomBar::analysisToggled);

    // The phase: a small word on the left of the countdown, which keeps its
    // number on the right.
    m_countdown->setContentsMargins(30, 0, 2, 0);
    // A child of the countdown outside any layout, so its place is set by hand. Of the countdown's
    // 68 pixels, the margins of 30 and 2 leave 36 for the number.
    m_phase = new QLabel(m_countdown);
    controls.add(Control::Phase, m_phase);
    m_phase->setGeometry(3, 0, 30, m_countdown->height());
    m_phase->setAlignment(Qt::AlignCenter);
    m_phase->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(&m_table, &table::Table::changed, this, &BottomBar::show);
    // Runs last, because show writes to nearly every widget made above. All bits set means every
    // part is refreshed.
    show(table::Parts(~0));
}

// An empty refusal means the table accepted the request, and nothing is emitted.
void BottomBar::act(std::optional<table::Refusal> refusal, Control where)
{
    if (refusal)
        Q_EMIT refused(*refusal, where);
}

// setChecked does not emit clicked, so setting the state from outside cannot send analysisToggled
// back to the caller.
void BottomBar::setAnalysisShown(bool shown) { m_analysis->setChecked(shown); }

void BottomBar::show(table::Parts parts)
{
    // The blocks below overlap on purpose: a value that depends on several parts is worked out
    // again when any of them changes.
    const table::State& s = m_table.state();
    auto setText = [](QLabel* l, const QString& text) {
        if (l->text() != text)
            l->setText(text);
    };
    if (parts & Part::Money) {
        setText(m_bankroll, amountText(s.money.bankroll()));
        setText(m_chipValue, amountText(s.money.chip()));
        showChip();
        showChipLimits();
    }
    if (parts & Part::Round) {
        setText(m_countdown, QString::number(s.round.countdown));
        // A button that is hidden while it should be seen, or the reverse, is flipped; otherwise
        // it is left alone.
        if (m_pause->isHidden() == s.round.running)
            m_pause->setVisible(s.round.running);
        if (m_resume->isHidden() != s.round.running)
            m_resume->setVisible(!s.round.running);
        if (m_betting->isEnabled() != s.round.bettingOpen)
            m_betting->setEnabled(s.round.bettingOpen);
    }
    if (parts & (Part::Round | Part::Shoe | Part::Session))
        showPhase();
    if (parts & (Part::Money | Part::Round | Part::Shoe | Part::Session)) {
        setStyleFlag(m_closeBetting, "ready", m_table.canCloseBetting());
    }
    if (parts & (Part::Money | Part::Round)) {
        // 재충전 is pointed out while betting is open and the bankroll
        // cannot cover the smallest stake.
        const table::Ledger& money = s.money;
        // The comparison is strict: with a minimum of 1000, a bankroll of 600 can light the
        // button, while one of exactly 1000 still covers a stake and does not. A recharge level of
        // zero keeps it unlit.
        const bool attention = s.round.bettingOpen && money.bankroll() < money.limits().minimum
            && money.limits().rechargeLevel > 0 && money.rechargeDue();
        // Relies on setStyleFlag answering true when the flag changes, so the hint is given once
        // as the attention comes on and not at every later change of the money or round.
        if (setStyleFlag(m_recharge, "attention", attention) && attention)
            Q_EMIT hint(QStringLiteral("보유금액이 최저 배팅액보다 적습니다 · 재충전(R)을 누르세요"), Control::Recharge);
    }
}

void BottomBar::showChip()
{
    const int held = m_table.state().money.chip();
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = m_chips[std::size_t(i)];
        // With no chip held the amount is zero, and no button is marked.
        const bool is = held > 0 && controls::kChipValues[i] == held;
        if (!setStyleFlag(b, "chosen", is))
            continue;
        if (is) {
            // The button owns its effect and deletes the old one when another, or null, is set. A
            // fresh glow is therefore made each time a chip is chosen, and no pointer to it is
            // kept.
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

void BottomBar::showChipLimits()
{
    // A chip no area can take is greyed with the reason as its hint; a
    // configuration that raises the limits brings it back.
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = m_chips[std::size_t(i)];
        // An empty text means the chip can be used. The button is only restyled, not disabled
        // here, so a click on a greyed chip still reaches chooseChip and gets its answer. The
        // local name hides the signal of the same name.
        const QString hint = Refusals::chipBeyondLimits(m_table, controls::kChipValues[i]);
        setStyleFlag(b, "beyondLimits", !hint.isEmpty());
        if (b->toolTip() != hint)
            b->setToolTip(hint);
    }
}

void BottomBar::showPhase()
{
    const table::Phase p = m_table.phase();
    // The look depends on the phase alone, so the countdown's ticks within one phase do not set
    // the style sheet again. The remembered phase starts empty, which lets the first call through.
    if (m_shownPhase == p)
        return;
    m_shownPhase = p;
    const PhaseLook look = lookOf(p);
    m_countdown->setColours(look.back, look.text);
    m_phase->setText(QString::fromUtf8(look.label));
    // The colour's name has the form #rrggbb, so any transparency in the look's text colour is
    // dropped for this word.
    m_phase->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: bold;"
                                          " background: transparent; border: none; }")
                               .arg(look.text.name()));
}
