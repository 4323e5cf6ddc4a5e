#include "auction/EndEstimator.h"

#include <gtest/gtest.h>

#include <functional>

using velmoro::EndEstimator;
using Reading = EndEstimator::Reading;

namespace {

// A site at a fixed instant scale (ms since the epoch): its end, how it rounds the time left, and
// the network's delay each way for the n-th request.
struct Site
{
    qint64 endMs;
    bool roundsUp;
    std::function<qint64(int)> inMs = [](int) { return qint64(40); };
    std::function<qint64(int)> outMs = [](int) { return qint64(40); };
    std::function<bool(int)> lost = [](int) { return false; };
    int requests = 0;

    Reading read(qint64 sentMs)
    {
        const int n = requests++;
        const qint64 at = sentMs + inMs(n);
        const qint64 left = std::max<qint64>(0, endMs - at);
        Reading r{sentMs, at + outMs(n), roundsUp ? (left + 999) / 1000 : left / 1000};
        if (lost(n))
            r.remaining = -1;
        return r;
    }
    int secondShown() const { return static_cast<int>((endMs / 1000) % 60); }
};

constexpr qint64 Start = 1'800'000'000'000; // a whole second
constexpr qint64 Lead = 10'000;

// The fetch before the moment: the usual reading, then as many as the estimator asks for.
struct Probe
{
    QList<Reading> readings;
    int extra = 0;
    EndEstimator::Estimate estimate;
};
Probe probe(Site& site, qint64 firstSendMs, int pageSecond)
{
    Probe run;
    run.readings << site.read(firstSendMs);
    qint64 now = run.readings.back().receivedMs;
    const qint64 wholeEnd = ((now + run.readings.front().remaining * 1000) + 999) / 1000 * 1000;
    const qint64 moment = wholeEnd - Lead;
    while (const auto send = EndEstimator::nextSendAt(run.readings, now, moment)) {
        EXPECT_GE(*send, now);
        run.readings << site.read(*send);
        ++run.extra;
        EXPECT_LE(run.readings.back().receivedMs, moment - EndEstimator::QuietBeforeMomentMs);
        now = run.readings.back().receivedMs + 1;
    }
    run.estimate = EndEstimator::endOf(run.readings, pageSecond, wholeEnd);
    return run;
}

TEST(EndEstimator, PinsTheEndToATenthWhateverTheRoundingAndFraction)
{
    struct Case
    {
        bool roundsUp;
        qint64 fractionMs;
        qint64 oneWayMs;
        qint64 firstSendOffsetMs; // after a whole second
    };
    const Case cases[] = {
        {false, 0, 0, 0},
        {false, 300, 0, 450},
        {false, 700, 2, 910},
        {true, 0, 0, 130},
        {true, 300, 1, 300},
        {true, 700, 0, 999},
        {false, 0, 50, 600},
        {false, 300, 50, 50},
        {false, 700, 150, 0},
        {true, 0, 50, 720},
        {true, 300, 150, 260},
        {true, 700, 150, 880},
        {false, 820, 20, 10},
        {true, 1, 20, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.roundsUp ? "up " : "down ") << c.fractionMs << " ms, one way "
                                        << c.oneWayMs << " ms, first send +" << c.firstSendOffsetMs);
        Site site{Start + 70'000 + c.fractionMs, c.roundsUp};
        site.inMs = site.outMs = [&c](int) { return c.oneWayMs; };
        const Probe run = probe(site, Start + c.firstSendOffsetMs, site.secondShown());
        EXPECT_TRUE(run.estimate.fine) << run.estimate.reason.toStdString();
        EXPECT_NEAR(run.estimate.endMs, site.endMs, 100);
        EXPECT_LE(run.extra, EndEstimator::MaxExtraReadings);
    }
}

TEST(EndEstimator, FallsBackToTheWholeSecondWhenTheReadingsCannotPinIt)
{
    struct Case
    {
        const char* what;
        std::function<void(Site&)> spoil;
        bool showSecond = true;
        bool fine = false;
    };
    const Case cases[] = {
        {"one reading lost: another takes its place",
         [](Site& s) { s.lost = [](int n) { return n == 2; }; },
         true,
         true},
        {"every extra reading lost", [](Site& s) { s.lost = [](int n) { return n > 0; }; }},
        {"jittery round trip",
         [](Site& s) { s.inMs = s.outMs = [](int n) { return n % 2 ? qint64(20) : qint64(200); }; }},
        {"the end moves during the readings",
         [](Site& s) {
             s.lost = [&s](int n) {
                 if (n == 2)
                     s.endMs += 300'000;
                 return false;
             };
         }},
        {"the item page shows no seconds", [](Site&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Site site{Start + 70'300, false};
        c.spoil(site);
        const qint64 end = site.endMs;
        const Probe run = probe(site, Start + 420, c.showSecond ? site.secondShown() : -1);
        EXPECT_EQ(run.estimate.fine, c.fine) << run.estimate.reason.toStdString();
        if (c.fine)
            EXPECT_NEAR(run.estimate.endMs, end, 100);
        else
            EXPECT_EQ(run.estimate.endMs % 1000, 0) << "the whole-second end";
        EXPECT_EQ(run.estimate.reason.isEmpty(), c.fine);
        EXPECT_LE(run.extra, EndEstimator::MaxExtraReadings);
    }
}

TEST(EndEstimator, RecordedReadingsGiveTheEndBothRoundingsFitAndThePageSecondChooses)
{
    // Recorded against a site rounding up whose auction ends at .240: the change from 58 to 57 came
    // 240 ms after the first reading. Rounding down would put the end a second later; the page's
    // second tells them apart.
    const QList<Reading> readings = {{Start + 9'980, Start + 10'020, 58},
                                     {Start + 10'105, Start + 10'145, 58},
                                     {Start + 10'230, Start + 10'270, 57},
                                     {Start + 10'480, Start + 10'520, 57},
                                     {Start + 11'167, Start + 11'207, 57},
                                     {Start + 11'198, Start + 11'238, 57}};
    const auto window = EndEstimator::changeWindow(readings);
    ASSERT_TRUE(window);
    EXPECT_LE(window->width(), EndEstimator::PinnedWidthMs);
    const qint64 upEnd = Start + 67'000 + 240;
    const auto asShown = [&](int second) { return EndEstimator::endOf(readings, second, 0); };
    EXPECT_NEAR(asShown(7).endMs, upEnd, 60);
    EXPECT_NEAR(asShown(8).endMs, upEnd + 1000, 60);
    EXPECT_FALSE(asShown(30).fine);
    // A fifth extra reading is the last.
    EXPECT_FALSE(EndEstimator::nextSendAt(readings, Start + 11'400, Start + 60'000));
}

} // namespace
