#pragma once
// The table's pauses are steps scheduled ahead, never waits: an animation
// shows its first step and asks to be called back for the next one, and
// whatever happens in between runs as an event of its own.
#include <QObject>
#include <functional>

namespace table {

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `step` once `ms` milliseconds have passed, as an event of its own.
    virtual void after(int ms, std::function<void()> step) = 0;
};

// The event loop's timers.
class TimerScheduler : public Scheduler {
public:
    explicit TimerScheduler(QObject* context)
        : m_context(context)
    {
    }
    void after(int ms, std::function<void()> step) override;

private:
    QObject* m_context;
};

} // namespace table
