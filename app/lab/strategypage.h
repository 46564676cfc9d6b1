#pragma once
// The strategy page of the analysis panel: the player picks a betting system
// and its numbers (the table's limits and bankroll filled in) and sees, for
// coups dealt independently at the full shoe's odds, how the session ends
// (a histogram of the end bankroll), how the chance of ruin grows with its
// length, the exact figures, and what the system would have done on the
// table's own recorded coups. The work runs off the window's thread.
#include "strategy/plan.h"
#include "strategyevaluator.h"
#include "window/controls.h"

#include <QWidget>
#include <array>
#include <optional>

class DistributionChart;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class RuinCurve;

class StrategyPage : public QWidget {
    Q_OBJECT
public:
    explicit StrategyPage(QWidget* parent = nullptr);

    // What the table holds now.
    struct TableFigures {
        int minBet = 1000;
        int maxBet = 1000000; // Player and Banker
        int tieMaxBet = 1000000;
        qint64 bankroll = 0; // the bankroll and the stakes on the table
        int rechargeLevel = 0;
        QString historyPath;
        std::size_t coups = 0; // coups in the session history; a new one is replayed
    };
    // Inputs the player has not changed follow the table.
    void setTable(const TableFigures& table);
    // Fills the inputs as the player would (they no longer follow the table).
    void setPlan(const strategy::Plan& plan);
    // The plan the inputs make, or why they make none (a Korean sentence).
    std::optional<strategy::Plan> plan(QString* problem = nullptr) const;
    // Its text `scale` times its size at 1280 pixels across.
    void setTextScale(double scale);
    // Works the inputs out now instead of once they have settled.
    void evaluateNow();

    enum class Figure { ExpectedNet, SdNet, Ruin, Target, StopLoss, Wagered, LossPerUnit, Coups, Count };
    QString figureText(Figure figure) const;
    // The figure alone, without its bound.
    QString figureValue(Figure figure) const;
    // Its bound as shown after "±", empty when it is 0.
    QString boundText(Figure figure) const;
    // The exact result on show, and the plan it is for.
    const std::optional<StrategyEvaluator::Exact>& shown() const { return m_shown; }
    // The replay on show.
    QString replayText() const;
    // A refusal or a problem with the inputs, in plain Korean; empty if none.
    QString message() const;
    bool busy() const { return m_evaluator->evaluating(); }
    const StrategyEvaluator* evaluator() const { return m_evaluator; }
    const DistributionChart* histogram() const { return m_histogram; }
    const RuinCurve* ruinCurve() const { return m_ruin; }

    static QString systemName(strategy::System::Kind kind);
    // The system's rule in one sentence.
    static QString systemRule(strategy::System::Kind kind);
    // How the page writes an amount of play money and a chance.
    static QString amount(double value);
    static QString chance(double value);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum Input { Unit, Bankroll, Min, Max, InputCount };
    void build();
    void inputsChanged();
    void systemChanged();
    void fillFromTable();
    bool rechargedBankroll() const;
    // The unit, bankroll, minimum and maximum, which follow the table, and
    // what they would be from it.
    std::array<QSpinBox*, InputCount> inputBoxes() const;
    std::array<int, InputCount> tableValues() const;
    void showFromTable();
    void showExact(const StrategyEvaluator::Exact& exact);
    void showReplay(const StrategyEvaluator::Replay& replay);
    // The replay's heading and text, both hidden while there is no text.
    void setReplay(const QString& title, const QString& text);
    void showProgress();
    // Why there are no figures, over the empty charts (empty: none).
    void showMessage(const QString& text);
    void clearExact();
    void startReplay(const strategy::Plan& plan);
    QSpinBox* amountBox(Control name, int least);

    StrategyEvaluator* m_evaluator = nullptr;
    QComboBox* m_system = nullptr;
    QComboBox* m_area = nullptr;
    QSpinBox *m_unit = nullptr, *m_bankroll = nullptr, *m_coups = nullptr, *m_target = nullptr, *m_stopLoss = nullptr,
             *m_min = nullptr, *m_max = nullptr;
    QPushButton* m_fromTable = nullptr;
    QLabel* m_rule = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_tableNote = nullptr;
    QProgressBar* m_progress = nullptr;
    DistributionChart* m_histogram = nullptr;
    RuinCurve* m_ruin = nullptr;
    std::array<QLabel*, std::size_t(Figure::Count)> m_figures {};
    QLabel* m_figuresTitle = nullptr;
    QLabel* m_replayTitle = nullptr;
    // What a figure's ± means, shown while a figure has one.
    QLabel* m_boundNote = nullptr;
    QLabel* m_replay = nullptr;
    QTimer* m_settle = nullptr;
    QTimer* m_poll = nullptr;

    TableFigures m_table;
    // The inputs that follow the table until the player changes them.
    std::array<bool, InputCount> m_edited {};
    bool m_filling = false;
    // Narrower than the loss, its bound and the house edge on one line need.
    bool m_narrow = false;
    QString m_problem; // the inputs' problem, or the engine's refusal
    std::optional<StrategyEvaluator::Exact> m_shown;
    // What the replay on show (or on its way) was asked for.
    std::optional<strategy::Plan> m_replayPlan;
    std::size_t m_replayCoups = 0;
};
