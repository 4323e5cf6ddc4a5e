#include "common/CountdownTimer.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Each tick is placed at the start of a wall-clock second, wherever in its second the last one ran and
// however long it took; so a clock that was set or a machine that slept is back on the second at once.
TEST(CountdownTimer, TheNextTickIsAtTheStartOfASecond)
{
    const struct
    {
        int msec;
        int interval;
        int expected;
    } cases[] = {
        {0, 1, 1000 + CountdownTimer::MarginMs},
        {2, 1, 1000}, // a tick that came on time
        {300, 1, 700 + CountdownTimer::MarginMs},
        {999, 1, 1 + CountdownTimer::MarginMs}, // a timer that fired a little early
        {450, 5, 4550 + CountdownTimer::MarginMs},
    };
    for (const auto& c : cases) {
        const QDateTime now(QDate(2026, 12, 13), QTime(10, 0, 7, c.msec));
        EXPECT_EQ(CountdownTimer::delayToNextTick(now, c.interval), c.expected) << c.msec << " ms, " << c.interval;
        EXPECT_EQ(now.addMSecs(c.expected).time().msec(), CountdownTimer::MarginMs);
    }
}

} // namespace
