#include "strategyevaluator.h"

#include "analysis/historyfile.h"

#include <QMetaObject>
#include <algorithm>
#include <mutex>
#include <thread>

// One request: its work, run on its thread, and its delivery, run on the
// window's thread unless it was cancelled in between.
struct StrategyEvaluator::Job {
    std::function<void(Job&)> work;
    std::function<void()> deliver;
    std::atomic<std::int64_t> progress { 0 };
    // Read by the work as it goes: set, it stops as soon as it can.
    std::atomic<bool> stop { false };
    bool cancelled = false; // read and written on the window's thread only

    void cancel()
    {
        cancelled = true;
        stop = true;
    }
};

// Where a finished thread posts its result: cleared when the evaluator goes,
// so that a thread that outlives it has no one to post to.
struct StrategyEvaluator::Mailbox {
    std::mutex mutex;
    StrategyEvaluator* owner = nullptr;
};

StrategyEvaluator::StrategyEvaluator(QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->owner = this;
}

StrategyEvaluator::~StrategyEvaluator()
{
    // A thread still running is told to stop, ends on its own soon after and
    // posts nothing; the window does not wait for it to close.
    cancel();
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->owner = nullptr;
}

void StrategyEvaluator::evaluate(const strategy::Plan& plan)
{
    auto job = std::make_shared<Job>();
    auto out = std::make_shared<Exact>();
    out->plan = plan;
    job->work = [out](Job& j) {
        const strategy::System system = out->plan.system();
        auto result = strategy::ExactEvaluation::run(
            system, out->plan.rules, strategy::CoupOdds::fullShoe(), &j.progress, &j.stop);
        if (result)
            out->result = std::move(*result);
        else
            out->error = result.error();
    };
    job->deliver = [this, out] { Q_EMIT evaluated(*out); };
    submit(m_exact, std::move(job));
}

void StrategyEvaluator::replay(const strategy::Plan& plan, const QString& historyPath)
{
    auto job = std::make_shared<Job>();
    auto out = std::make_shared<Replay>();
    out->plan = plan;
    out->path = historyPath;
    job->work = [out](Job&) {
        // Read as the table reads it: a damaged line is left out and counted
        // (the chart shows the same coups), the file's newest 8 MiB at most.
        analysis::HistoryFile::Contents c = analysis::HistoryFile(out->path).read();
        out->damaged = c.damaged;
        out->truncated = c.truncated;
        out->error = c.error;
        out->coupsInFile = int(c.records.size());
        if (!c.error.isEmpty())
            return;
        const std::size_t keep = std::min(c.records.size(), std::size_t(std::max(0, out->plan.rules.coups)));
        c.records.erase(c.records.begin(), c.records.end() - std::ptrdiff_t(keep));
        const strategy::System system = out->plan.system();
        out->result = strategy::HistoryReplay::replay(system, out->plan.rules, c.records);
    };
    job->deliver = [this, out] { Q_EMIT replayed(*out); };
    submit(m_replay, std::move(job));
}

void StrategyEvaluator::cancel()
{
    for (Lane* lane : { &m_exact, &m_replay }) {
        if (lane->running)
            lane->running->cancel();
        lane->waiting.reset();
    }
}

bool StrategyEvaluator::evaluating() const
{
    return m_exact.waiting || (m_exact.running && !m_exact.running->cancelled);
}

std::int64_t StrategyEvaluator::coupsDone() const
{
    if (m_exact.waiting)
        return 0;
    return m_exact.running && !m_exact.running->cancelled ? m_exact.running->progress.load() : 0;
}

bool StrategyEvaluator::idle() const { return !m_exact.running && !m_replay.running; }

void StrategyEvaluator::submit(Lane& lane, std::shared_ptr<Job> job)
{
    if (lane.running) {
        lane.running->cancel();
        lane.waiting = std::move(job);
        return;
    }
    launch(lane, std::move(job));
}

void StrategyEvaluator::launch(Lane& lane, std::shared_ptr<Job> job)
{
    lane.running = job;
    Lane* which = &lane;
    std::thread([job, which, mailbox = m_mailbox] {
        job->work(*job);
        const std::lock_guard lock(mailbox->mutex);
        if (StrategyEvaluator* owner = mailbox->owner)
            QMetaObject::invokeMethod(
                owner, [owner, which, job] { owner->finished(which, job); }, Qt::QueuedConnection);
    }).detach();
}

void StrategyEvaluator::finished(Lane* lane, const std::shared_ptr<Job>& job)
{
    lane->running.reset();
    if (lane == &m_exact && job->cancelled)
        m_cancelledCoupsWorked = job->progress.load();
    // A cancelled evaluation's result is marked so, but it is dropped here
    // before anyone sees it.
    if (!job->cancelled)
        job->deliver();
    if (lane->waiting && !lane->running)
        launch(*lane, std::exchange(lane->waiting, {}));
}
