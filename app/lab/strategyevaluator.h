#pragma once
// The strategy page's work, off the window's thread: the exact evaluation of
// a session (up to seconds) and the replay of the table's history. Each runs
// on a thread of its own and its result comes back to the window's thread as
// an event of its own, then as a signal; nothing waits for it. A request made
// while an earlier one runs cancels the earlier one: the exact engine is told
// to stop and does within a few coups (milliseconds), its result is dropped,
// and the newer request starts when its thread is done (one of these threads
// at a time leaves a core to the table and everything else on the machine).
// The evaluator going (the window closing) stops its evaluation the same way.
#include "analysis/historyrecord.h"
#include "strategy/exactevaluation.h"
#include "strategy/historyreplay.h"
#include "strategy/plan.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class StrategyEvaluator : public QObject {
    Q_OBJECT
public:
    explicit StrategyEvaluator(QObject* parent = nullptr);
    ~StrategyEvaluator() override;

    struct Exact {
        strategy::Plan plan;
        std::optional<strategy::ExactResult> result;
        QString error; // the engine's reason when it refuses the session
    };
    struct Replay {
        strategy::Plan plan;
        QString path;
        // The newest coups of the file the session covers (its number of coups).
        std::optional<strategy::HistoryReplay::Result> result;
        int coupsInFile = 0;
        int damaged = 0; // lines of the file that are not coups: left out
        bool truncated = false; // the file is larger than the table reads
        QString error; // the file could not be read
    };

    // The exact figures for coups dealt independently at the full shoe's odds.
    void evaluate(const strategy::Plan& plan);
    // The newest coups of a history file played by the plan's system.
    void replay(const strategy::Plan& plan, const QString& historyPath);
    // Drops whatever is asked or running: nothing of it is delivered.
    void cancel();

    // An evaluation is asked for and not yet delivered.
    bool evaluating() const;
    // The evaluation asked for waits for a cancelled one's thread to end.
    bool queued() const { return bool(m_exact.waiting); }
    // Coups of the evaluation in hand done so far.
    std::int64_t coupsDone() const;
    // No thread of this evaluator is running.
    bool idle() const;
    // Coups the last cancelled evaluation had worked out when its thread
    // ended (it stops within a few coups of being cancelled).
    std::int64_t cancelledCoupsWorked() const { return m_cancelledCoupsWorked; }

Q_SIGNALS:
    void evaluated(const StrategyEvaluator::Exact& exact);
    void replayed(const StrategyEvaluator::Replay& replay);

private:
    struct Job;
    struct Mailbox;
    // One kind of work: the job whose thread runs, and the one asked for since.
    struct Lane {
        std::shared_ptr<Job> running, waiting;
    };
    void submit(Lane& lane, std::shared_ptr<Job> job);
    void launch(Lane& lane, std::shared_ptr<Job> job);
    void finished(Lane* lane, const std::shared_ptr<Job>& job);

    Lane m_exact, m_replay;
    std::int64_t m_cancelledCoupsWorked = 0;
    std::shared_ptr<Mailbox> m_mailbox;
};
