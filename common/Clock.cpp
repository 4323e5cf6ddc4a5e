/*
 * Keeps a pointer to the clock that now() reads, starting at a static SystemClock; install swaps
 * it, and a ManualClock returns a fixed time that only set and advance change.
 */
#include "Clock.h"

namespace velmoro {

namespace {
const SystemClock systemClock;
const Clock* installedClock = &systemClock;
} // namespace

QDateTime Clock::now()
{
    return installedClock->currentDateTime();
}

void Clock::install(const Clock* clock)
{
    // A null argument falls back to the system clock, so now() always has a clock to call.
    installedClock = clock ? clock : &systemClock;
}

QDateTime SystemClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

ManualClock::ManualClock(QDateTime start)
    : m_now(std::move(start))
{
}

QDateTime ManualClock::currentDateTime() const
{
    return m_now;
}

void ManualClock::set(const QDateTime& when)
{
    m_now = when;
}

void ManualClock::advance(qint64 seconds)
{
    m_now = m_now.addSecs(seconds);
}

} // namespace velmoro
