/*
 * Drives a single-shot precise QTimer that fire re-arms after each tick, each delay computed
 * afresh from Clock::now() so that the tick lands just after a whole second.
 */
#include "CountdownTimer.h"

#include "common/Clock.h"

namespace velmoro {

CountdownTimer::CountdownTimer(std::function<void()> tick, QObject* parent)
    : QObject(parent)
    , m_tick(std::move(tick))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CountdownTimer::fire);
}

int CountdownTimer::delayToNextTick(const QDateTime& now, int intervalSeconds)
{
    // Example: interval 1, now at 12:00:00.250 gives 1000 - 250 + 2 = 752 ms, which is 2 ms past
    // 12:00:01.
    return intervalSeconds * 1000 - now.time().msec() + MarginMs;
}

void CountdownTimer::start(int intervalSeconds)
{
    m_seconds = intervalSeconds;
    m_on = intervalSeconds > 0;
    if (m_on)
        schedule();
    else
        m_timer.stop();
}

void CountdownTimer::stop()
{
    m_on = false;
    m_timer.stop();
}

void CountdownTimer::schedule()
{
    m_timer.start(delayToNextTick(Clock::now(), m_seconds));
}

void CountdownTimer::fire()
{
    if (m_tick)
        m_tick();
    // Only re-armed when the tick left the timer running-state untouched; a start() inside the
    // tick has already scheduled, and a stop() clears m_on.
    if (m_on && !m_timer.isActive())
        schedule();
}

} // namespace velmoro
