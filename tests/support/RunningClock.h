#pragma once

#include "common/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace velmoro::test {

// Makes a test's clock run with real time from its present moment, a millisecond at a time; the site
// and the program share it.
class RunningClock
{
public:
    explicit RunningClock(ManualClock& clock)
        : m_clock(clock)
        , m_start(clock.currentDateTime())
    {
        m_elapsed.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_clock.set(m_start.addMSecs(m_elapsed.elapsed())); });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(1);
    }

private:
    ManualClock& m_clock;
    QDateTime m_start;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

} // namespace velmoro::test
