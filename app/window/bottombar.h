#pragma once
// The bar under the table: 자동 / 수동 (the table plays or stands), the
// countdown with the phase beside it, the bankroll and the chip held, ✖ (take
// every stake back), the five chips, 재충전, 재배팅, 배팅 마감 (deal now), and
// 분석 at the right.
// The betting controls answer only while betting is open.
#include "controls.h"
#include "table/table.h"

#include <QWidget>
#include <array>
#include <optional>

class Panel;
class QLabel;
class QToolButton;

class BottomBar : public QWidget {
    Q_OBJECT
public:
    BottomBar(table::Table& table, ControlMap& controls, QWidget* parent);

    // 분석 is checked while the analysis panel is open.
    void setAnalysisShown(bool shown);

Q_SIGNALS:
    void refused(const table::Refusal& why, Control where);
    // A word to the player beside a control (재충전 is due).
    void hint(const QString& text, Control where);
    void analysisToggled();

private:
    void show(table::Parts parts);
    void showChip();
    void showChipLimits();
    void showPhase();
    void act(std::optional<table::Refusal> refusal, Control where);

    table::Table& m_table;
    QToolButton *m_pause = nullptr, *m_resume = nullptr;
    Panel* m_countdown = nullptr;
    QLabel* m_phase = nullptr;
    QWidget* m_betting = nullptr;
    Panel *m_bankroll = nullptr, *m_chipValue = nullptr;
    std::array<QToolButton*, 5> m_chips {};
    QToolButton* m_recharge = nullptr;
    QToolButton* m_closeBetting = nullptr;
    QToolButton* m_analysis = nullptr;
    std::optional<table::Phase> m_shownPhase;
};
