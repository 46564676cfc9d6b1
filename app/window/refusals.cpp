/*
 * Turns a refusal into the player's words and shows them in a Toast at the control that was used.
 * text() maps the reason to a sentence, refused() hands it to say(), and confirm() has a second
 * Toast of its own. chooseChip() and chipBeyondLimits() show nothing themselves: they return what
 * there is to say and leave the display to the caller.
 */
#include "refusals.h"

#include "betting/amount.h"
#include "widgets/toast.h"

using betting::amountText;
using Reason = table::Refusal::Reason;

Refusals::Refusals(ControlMap& controls, QWidget* window)
    : QObject(window)
    , m_controls(controls)
{
    m_toast = new Toast(window);
    m_controls.add(Control::Toast, m_toast);
    m_confirmation = new Toast(window);
    m_controls.add(Control::Confirmation, m_confirmation);
}

QString Refusals::text(const table::Refusal& why)
{
    switch (why.reason) {
    case Reason::BettingClosed:
        return QStringLiteral("지금은 배팅 시간이 아닙니다");
    case Reason::NoChip:
        return QStringLiteral("먼저 칩을 고르세요 (1 – 5 키)");
    case Reason::NoBankroll:
        if (why.rechargeHelps)
            return QStringLiteral("보유금액이 부족합니다 · 재충전(R)을 누르세요");
        return QStringLiteral("보유금액이 부족합니다");
    case Reason::OverLimit:
        return QStringLiteral("이 구역의 배팅 한도 %1을(를) 넘습니다").arg(amountText(why.amount));
    case Reason::UnderMinimum:
        return QStringLiteral("한 구역의 배팅은 최저 %1부터입니다").arg(amountText(why.amount));
    case Reason::NothingToTakeBack:
        return QStringLiteral("되돌릴 칩이 없습니다");
    case Reason::NoPreviousBets:
        return QStringLiteral("다시 걸 지난 배팅이 없습니다");
    case Reason::NothingStaked:
        return QStringLiteral("걸린 배팅이 없어 마감할 것이 없습니다 · 먼저 배팅하세요");
    case Reason::BettingTimeOutOfRange:
        // Here amount and limit carry seconds, the shortest and the longest time, so they go in as
        // plain numbers and not through amountText().
        return QStringLiteral("배팅 대기시간은 %1초부터 %2초까지 정할 수 있습니다").arg(why.amount).arg(why.limit);
    case Reason::RechargeNotNeeded:
        // The amount is the recharge threshold; at zero or below there is none to name, hence the
        // other sentence.
        if (why.amount <= 0)
            return QStringLiteral("충전 기준액이 정해지지 않아 재충전할 수 없습니다");
        return QStringLiteral("보유금액과 배팅금액이 충전 기준액 %1 이상이라 재충전할 필요가 없습니다")
            .arg(amountText(why.amount));
    }
    return {};
}

QString Refusals::chipBeyondLimits(const table::Table& table, int chip)
{
    if (table.chipCanBeStaked(chip))
        return {};
    return QStringLiteral("%1 칩은 모든 구역의 배팅 한도(최대 %2)보다 커서 걸 수 없습니다")
        .arg(amountText(chip), amountText(table.state().money.limits().highest()));
}

Refusals::ChipChoice Refusals::chooseChip(table::Table& table, int chip)
{
    // The table is asked first, and the limits are looked up only if it did not refuse, so at most
    // one of the two fields says something. A chip beyond the limits stays chosen.
    ChipChoice choice { table.chooseChip(chip), {} };
    if (!choice.refused)
        choice.beyondLimits = chipBeyondLimits(table, chip);
    return choice;
}

void Refusals::refused(const table::Refusal& why, Control where) { say(text(why), where); }

void Refusals::say(const QString& text, Control where) { m_toast->say(text, m_controls.find(where)); }

void Refusals::confirm(const QString& text, Control where) { m_confirmation->say(text, m_controls.find(where)); }
