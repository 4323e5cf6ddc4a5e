#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <coroutine>

namespace velmoro {

// co_await PreciseSleep{ms}: resumes the awaiting coroutine after ms, to the millisecond, from a timer
// of the event loop's own (a timer the coroutine owned would be deleted inside its own signal when the
// coroutine went on to finish).
struct PreciseSleep
{
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0 || !QCoreApplication::instance(); }
    void await_suspend(std::coroutine_handle<> waiter) const
    {
        QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, QCoreApplication::instance(), [waiter] {
            waiter.resume();
        });
    }
    void await_resume() const noexcept { }
};

} // namespace velmoro
