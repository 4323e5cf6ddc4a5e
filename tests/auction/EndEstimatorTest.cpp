#include "auction/EndEstimator.h"

#include <gtest/gtest.h>

#include <functional>

using velmoro::EndEstimator;
using velmoro::SiteClock;
using Reading = EndEstimator::Reading;
using Rounding = EndEstimator::Rounding;
using Basis = EndEstimator::Estimate::Basis;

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
    // What the item page shows of the end, on the site's clock (here ours): its second or its minute.
    EndEstimator::PageSpan secondShown() const { return {endMs / 1000 * 1000, endMs / 1000 * 1000 + 1000}; }
    EndEstimator::PageSpan minuteShown() const { return {endMs / 60'000 * 60'000, endMs / 60'000 * 60'000 + 60'000}; }
};

constexpr qint64 Start = 1'800'000'000'000; // a whole minute
constexpr qint64 Lead = 10'000;

// The fetch before the moment: the usual reading, then as many as the estimator asks for.
struct Probe
{
    QList<Reading> readings;
    int extra = 0;
    EndEstimator::Estimate estimate;
};
Probe probe(Site& site, qint64 firstSendMs, const EndEstimator::Evidence& evidence)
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
    run.estimate = EndEstimator::endOf(run.readings, evidence, wholeEnd);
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
        const Probe run = probe(site, Start + c.firstSendOffsetMs, {site.secondShown()});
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
        bool fine = false;
    };
    const Case cases[] = {
        {"one reading lost: another takes its place", [](Site& s) { s.lost = [](int n) { return n == 2; }; }, true},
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Site site{Start + 70'300, false};
        c.spoil(site);
        const qint64 end = site.endMs;
        const Probe run = probe(site, Start + 420, {site.secondShown()});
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
    const auto asShown = [&](int second) {
        return EndEstimator::endOf(
            readings, {EndEstimator::PageSpan{Start + second * 1000, Start + second * 1000 + 1000}}, 0);
    };
    EXPECT_NEAR(asShown(67).endMs, upEnd, 60);
    EXPECT_EQ(asShown(67).basis, Basis::Page);
    EXPECT_NEAR(asShown(68).endMs, upEnd + 1000, 60);
    EXPECT_EQ(asShown(68).rounding, Rounding::Down);
    // A second neither end lies in: the page cannot say, and the earlier end is taken.
    EXPECT_EQ(asShown(90).basis, Basis::Earlier);
    EXPECT_NEAR(asShown(90).endMs, upEnd, 60);
    // A fifth extra reading is the last.
    EXPECT_FALSE(EndEstimator::nextSendAt(readings, Start + 11'400, Start + 60'000));
}

// The site's clock as the Date headers of answers at every phase of its second leave it: a round
// trip wide around our own.
SiteClock::Offset clockKnownTo(qint64 oneWayMs)
{
    return {-oneWayMs, oneWayMs};
}

struct MinuteCase
{
    bool roundsUp;
    qint64 endInMinuteMs; // where the end lies in its minute
    qint64 oneWayMs;
};

std::string describe(const MinuteCase& c)
{
    return (c.roundsUp ? "up, end at :" : "down, end at :") + std::to_string(c.endInMinuteMs / 1000) + "."
        + std::to_string(c.endInMinuteMs % 1000) + ", one way " + std::to_string(c.oneWayMs) + " ms";
}

Probe probeMinutePage(const MinuteCase& c, Rounding learnt, std::optional<SiteClock::Offset> siteClock)
{
    Site site{Start + 60'000 + c.endInMinuteMs, c.roundsUp};
    site.inMs = site.outMs = [&c](int) { return c.oneWayMs; };
    return probe(site, Start + 1'000 + 370, {site.minuteShown(), siteClock, learnt});
}

TEST(EndEstimator, AMinuteOnlyPageNeverMakesTheBidLateAndOnceTheRoundingIsKnownTheEndIsExact)
{
    // Ends that lie a second or more inside their minute: both candidate ends fit the minute shown.
    std::vector<MinuteCase> cases;
    for (const bool up : {false, true}) {
        for (const qint64 fraction : {0, 300, 700}) {
            for (const qint64 oneWay : {0, 50, 150})
                cases.push_back({up, 10'000 + fraction, oneWay});
        }
    }
    for (const MinuteCase& c : cases) {
        SCOPED_TRACE(describe(c));
        const qint64 end = Start + 60'000 + c.endInMinuteMs;
        const Probe unknown = probeMinutePage(c, Rounding::Unknown, clockKnownTo(c.oneWayMs));
        ASSERT_TRUE(unknown.estimate.fine) << unknown.estimate.reason.toStdString();
        EXPECT_EQ(unknown.estimate.basis, Basis::Earlier);
        EXPECT_EQ(unknown.estimate.lesson, Rounding::Unknown) << "the minute cannot tell these apart";
        // A site that rounds up ends at the earlier end; one that rounds down a second later.
        EXPECT_NEAR(unknown.estimate.endMs, c.roundsUp ? end : end - 1000, 100);
        EXPECT_NEAR(unknown.estimate.laterEndMs, unknown.estimate.endMs + 1000, 1);

        const Probe known = probeMinutePage(c, c.roundsUp ? Rounding::Up : Rounding::Down, clockKnownTo(c.oneWayMs));
        EXPECT_EQ(known.estimate.basis, Basis::Learnt);
        EXPECT_NEAR(known.estimate.endMs, end, 100);
    }
}

TEST(EndEstimator, AnEndWhoseTwoCandidatesFallInDifferentMinutesTeachesTheRounding)
{
    struct Case
    {
        MinuteCase site;
        Rounding lesson; // Unknown: the end lies too near the minute's edge to tell
    };
    const Case cases[] = {
        {{false, 0, 0}, Rounding::Down},
        {{false, 300, 50}, Rounding::Down},
        {{false, 600, 150}, Rounding::Down},
        {{false, 820, 150}, Rounding::Unknown}, // the earlier candidate's minute lies within the noise
        {{true, 59'300, 0}, Rounding::Up},
        {{true, 59'700, 50}, Rounding::Up},
        {{true, 59'500, 150}, Rounding::Up},
        {{true, 59'000, 0}, Rounding::Unknown}, // the later candidate lies on the next minute's edge
        {{true, 200, 50}, Rounding::Unknown}, // both in the minute shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.site));
        const qint64 end = Start + 60'000 + c.site.endInMinuteMs;
        const Probe run = probeMinutePage(c.site, Rounding::Unknown, clockKnownTo(c.site.oneWayMs));
        EXPECT_EQ(run.estimate.lesson, c.lesson);
        EXPECT_LE(run.estimate.endMs, end + 100) << "never late";
        if (c.lesson != Rounding::Unknown) {
            EXPECT_EQ(run.estimate.basis, Basis::Page);
            EXPECT_NEAR(run.estimate.endMs, end, 100);
        }
        // Without the site's clock the page's minute cannot be set against ours: nothing is learnt.
        EXPECT_EQ(probeMinutePage(c.site, Rounding::Unknown, std::nullopt).estimate.lesson, Rounding::Unknown);
        // Nor with a clock known only to within two seconds.
        EXPECT_EQ(probeMinutePage(c.site, Rounding::Unknown, SiteClock::Offset{-1000, 1000}).estimate.lesson,
                  Rounding::Unknown);
    }
}

TEST(EndEstimator, WhatThePageProvesOverridesARoundingLearntBefore)
{
    // The site changed its rounding since it was learnt: an end that tells them apart re-teaches it and
    // is exact at once.
    const MinuteCase nowUp{true, 59'400, 50};
    const Probe relearnt = probeMinutePage(nowUp, Rounding::Down, clockKnownTo(50));
    EXPECT_EQ(relearnt.estimate.lesson, Rounding::Up);
    EXPECT_EQ(relearnt.estimate.rounding, Rounding::Up);
    EXPECT_NEAR(relearnt.estimate.endMs, Start + 60'000 + 59'400, 100);

    const MinuteCase nowDown{false, 400, 50};
    const Probe back = probeMinutePage(nowDown, Rounding::Up, clockKnownTo(50));
    EXPECT_EQ(back.estimate.lesson, Rounding::Down);
    EXPECT_NEAR(back.estimate.endMs, Start + 60'000 + 400, 100);

    // A page that agrees teaches the same again; one that cannot tell leaves what was learnt in force.
    EXPECT_EQ(probeMinutePage(nowDown, Rounding::Down, clockKnownTo(50)).estimate.lesson, Rounding::Down);
    const Probe undecided = probeMinutePage({true, 20'400, 50}, Rounding::Down, clockKnownTo(50));
    EXPECT_EQ(undecided.estimate.basis, Basis::Learnt);
    EXPECT_EQ(undecided.estimate.lesson, Rounding::Unknown);
}

TEST(EndEstimator, TheSiteClocksOffsetCarriesThePageOntoOurClock)
{
    // Our clock is 2.5 s behind the site's, whose auction ends at :59.6 of its minute and which rounds
    // up. On our clock both candidate ends lie in that minute; on the site's only the earlier does.
    const qint64 behind = 2'500;
    Site site{Start + 60'000 + 59'600 - behind, true};
    const EndEstimator::PageSpan shown{Start + 60'000, Start + 120'000};
    const Probe known = probe(site, Start + 1'370, {shown, SiteClock::Offset{behind - 40, behind + 40}});
    EXPECT_EQ(known.estimate.lesson, Rounding::Up);
    EXPECT_NEAR(known.estimate.endMs, site.endMs, 100);
    const Probe ours = probe(site, Start + 1'370, {shown});
    EXPECT_EQ(ours.estimate.basis, Basis::Earlier);
    EXPECT_EQ(ours.estimate.lesson, Rounding::Unknown);
}

TEST(EndEstimator, ReadingsThatRanOutBeforePinningTheChangeStillBeatTheWholeSecondButTeachNothing)
{
    // The change from 58 to 57 lies 125 to 300 ms after the first reading: the end is known to within
    // a tenth either way, too loosely to set against the minute the page shows.
    const QList<Reading> readings
        = {{Start + 1'980, Start + 2'020, 58}, {Start + 2'105, Start + 2'145, 58}, {Start + 2'280, Start + 2'320, 57}};
    const auto window = EndEstimator::changeWindow(readings);
    ASSERT_TRUE(window);
    ASSERT_GT(window->width(), EndEstimator::PinnedWidthMs);
    const EndEstimator::PageSpan minute{Start + 60'000, Start + 120'000};
    const auto estimate = [&](Rounding learnt) {
        return EndEstimator::endOf(readings, {minute, SiteClock::Offset{-40, 40}, learnt}, Start + 61'000);
    };
    EXPECT_TRUE(estimate(Rounding::Unknown).fine);
    EXPECT_EQ(estimate(Rounding::Unknown).basis, Basis::Earlier);
    EXPECT_EQ(estimate(Rounding::Unknown).lesson, Rounding::Unknown);
    EXPECT_NEAR(estimate(Rounding::Unknown).endMs, Start + 59'212, 1);
    EXPECT_NEAR(estimate(Rounding::Down).endMs, Start + 60'212, 1);
    // Wider still, the whole second it is.
    const QList<Reading> loose = {{Start + 1'980, Start + 2'020, 58}, {Start + 2'480, Start + 2'520, 57}};
    EXPECT_FALSE(EndEstimator::endOf(loose, {minute}, Start + 61'000).fine);
}

} // namespace
