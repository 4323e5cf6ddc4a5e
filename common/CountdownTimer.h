#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

namespace velmoro {

// The countdown's clock: calls its tick every interval seconds at the start of a wall-clock second
// (of the installed Clock), so a bid decided on the second leaves on it and not at whatever phase the
// program happened to start in. Each next tick is placed from the clock anew, which also puts the
// ticks back on the second after the clock was set or the machine slept. The timer is off while its
// tick runs: a slow tick delays the next one instead of overlapping it.
class CountdownTimer : public QObject
{
    Q_OBJECT
public:
    // Past the second's start by this much, so that a timer a little early still ticks in the new second.
    static constexpr int MarginMs = 2;

    explicit CountdownTimer(std::function<void()> tick, QObject* parent = nullptr);

    void start(int intervalSeconds);
    void stop();
    bool isActive() const { return m_on; }
    int intervalSeconds() const { return m_seconds; }

    // Milliseconds from now to the tick intervalSeconds after now's second began.
    static int delayToNextTick(const QDateTime& now, int intervalSeconds);

private:
    void fire();
    void schedule();

    std::function<void()> m_tick;
    QTimer m_timer;
    int m_seconds = 0;
    bool m_on = false;
};

} // namespace velmoro
