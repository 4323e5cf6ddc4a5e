#include "EndEstimator.h"

#include <algorithm>

namespace velmoro {

namespace {
constexpr qint64 SecondMs = 1000;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
} // namespace

const EndEstimator::Reading* EndEstimator::first(const QList<Reading>& readings)
{
    const auto found = std::find_if(readings.cbegin(), readings.cend(), [](const Reading& r) { return r.valid(); });
    return found == readings.cend() ? nullptr : &*found;
}

int EndEstimator::extraReadings(const QList<Reading>& readings)
{
    const Reading* base = first(readings);
    return base ? static_cast<int>(readings.cend() - (base + 1)) : 0;
}

std::optional<EndEstimator::Window> EndEstimator::changeWindow(const QList<Reading>& readings)
{
    const Reading* base = first(readings);
    if (!base)
        return std::nullopt;
    qint64 fastest = base->roundTripMs();
    qint64 slowest = fastest;
    Window window;
    for (const Reading& r : readings) {
        if (!r.valid())
            continue;
        fastest = std::min(fastest, r.roundTripMs());
        slowest = std::max(slowest, r.roundTripMs());
        // Seen at x after the first reading with c changes since: the first change came in (x-c, x-c+1].
        const qint64 shifted = r.atMs() - base->atMs() - (base->remaining - r.remaining) * SecondMs;
        window.loMs = std::max(window.loMs, shifted);
        window.hiMs = std::min(window.hiMs, shifted + SecondMs);
    }
    if (window.loMs >= window.hiMs || slowest - fastest > JitterLimitMs)
        return std::nullopt;
    return window;
}

std::optional<qint64> EndEstimator::nextSendAt(const QList<Reading>& readings, qint64 earliestMs, qint64 momentMs)
{
    const auto window = changeWindow(readings);
    if (!window || window->width() <= PinnedWidthMs || extraReadings(readings) >= MaxExtraReadings)
        return std::nullopt;
    const Reading* base = first(readings);
    const qint64 halfTrip
        = readings.constLast().valid() ? readings.constLast().roundTripMs() / 2 : base->roundTripMs() / 2;
    // Land in the middle of the window, a whole number of seconds on: the value seen there halves it.
    const qint64 middle = base->atMs() + window->loMs + window->width() / 2;
    const qint64 seconds = std::max<qint64>(0, floorDiv(earliestMs + halfTrip - middle + SecondMs - 1, SecondMs));
    const qint64 landAt = middle + seconds * SecondMs;
    if (landAt + halfTrip > momentMs - QuietBeforeMomentMs)
        return std::nullopt;
    return landAt - halfTrip;
}

bool EndEstimator::fits(qint64 endMs, const PageSpan& page, const SiteClock::Offset& siteClock)
{
    // The end on the site's clock, as wide as the clocks' offset and the readings' noise leave it.
    const qint64 earliest = endMs + siteClock.loMs - EdgeNoiseMs;
    const qint64 latest = endMs + siteClock.hiMs + EdgeNoiseMs;
    return earliest < page.toMs && latest >= page.fromMs;
}

EndEstimator::Estimate
EndEstimator::endOf(const QList<Reading>& readings, const Evidence& evidence, qint64 wholeSecondEndMs)
{
    const auto whole = [wholeSecondEndMs](const QString& why) { return Estimate{wholeSecondEndMs, false, why}; };
    const auto window = changeWindow(readings);
    if (!window)
        return whole(QStringLiteral("the readings contradict each other or the round trips vary too much"));
    if (window->width() > UsableWidthMs)
        return whole(QStringLiteral("the readings left the change %1 ms wide").arg(window->width()));
    const Reading* base = first(readings);
    // The value fell from r0 to r0-1 at the change: a site rounding down ends r0 seconds after it, one
    // rounding up a second earlier.
    const qint64 change = base->atMs() + window->loMs + window->width() / 2;
    const qint64 roundedDown = change + base->remaining * SecondMs;
    const qint64 roundedUp = roundedDown - SecondMs;
    const auto endFor = [&](Rounding way) { return way == Rounding::Up ? roundedUp : roundedDown; };
    if (evidence.page && window->width() <= PinnedWidthMs) {
        const SiteClock::Offset clock = evidence.siteClock.value_or(SiteClock::Offset{});
        const bool upFits = fits(roundedUp, *evidence.page, clock);
        const bool downFits = fits(roundedDown, *evidence.page, clock);
        // Both fit when the end lies near the edge of what the page shows; neither when the page and
        // the readings disagree (the end moved, or the clocks keep different zones): the page cannot say.
        if (upFits != downFits) {
            const Rounding shown = upFits ? Rounding::Up : Rounding::Down;
            Estimate estimate{endFor(shown), true, {}, Estimate::Basis::Page, shown};
            if (evidence.siteClock)
                estimate.lesson = shown;
            return estimate;
        }
    }
    if (evidence.learnt != Rounding::Unknown)
        return {endFor(evidence.learnt), true, {}, Estimate::Basis::Learnt, evidence.learnt};
    // A bid a second early still counts; one a second late does not.
    Estimate earlier{roundedUp, true, {}, Estimate::Basis::Earlier, Rounding::Up};
    earlier.laterEndMs = roundedDown;
    return earlier;
}

} // namespace velmoro
