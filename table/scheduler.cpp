/*
 * One-shot Qt timers run each step, unless m_context is destroyed first.
 */
#include "scheduler.h"

#include <QTimer>

namespace table {

void TimerScheduler::after(int ms, std::function<void()> step) { QTimer::singleShot(ms, m_context, std::move(step)); }

} // namespace table
