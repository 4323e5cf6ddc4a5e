#pragma once

#include "auction/SiteClock.h"
#include "auction/SiteRounding.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmoro {

// The end of an auction to a tenth of a second, from the instants at which the site's whole-second
// remaining time changes. The site rounds the time left down or up; either way the value changes
// once a second at the same phase, so a few readings timed around a change pin that phase, and the
// end lies a whole number of seconds after it. Which whole number the readings cannot tell (down and
// up fit them equally, a second apart): the item page's end settles it when only one of the two lies
// in the second or minute it shows, else what the site's pages taught before, else the earlier one.
class EndEstimator
{
public:
    // Readings beyond the first, per auction and bidding moment.
    static constexpr int MaxExtraReadings = 5;
    // No reading is made this close to the bidding moment: the bid goes first.
    static constexpr int QuietBeforeMomentMs = 3000;
    // How far a reading's instant may be off: an end this near to a second's edge fits either second.
    static constexpr int EdgeNoiseMs = 150;
    // A change known within this is pinned.
    static constexpr int PinnedWidthMs = 100;
    // Readings that ran out before pinning it still place the end better than the whole second does;
    // the item page is not read against so loose an end, and teaches nothing.
    static constexpr int UsableWidthMs = 250;
    // Round trips spread wider than this: the middle of a request is no longer when the site read
    // its clock, and the readings cannot place a change.
    static constexpr int JitterLimitMs = 100;

    struct Reading
    {
        qint64 sentMs = 0; // ms since the epoch
        qint64 receivedMs = 0;
        qint64 remaining = -1; // whole seconds; -1 when the reading was lost
        bool valid() const { return remaining >= 0; }
        // Where the site read its clock, as far as one can tell: the middle of the round trip.
        qint64 atMs() const { return sentMs + (receivedMs - sentMs) / 2; }
        qint64 roundTripMs() const { return receivedMs - sentMs; }
    };

    // The first change of the value after the first valid reading lies in (loMs, hiMs], counted from
    // that reading's instant.
    struct Window
    {
        qint64 loMs = 0;
        qint64 hiMs = 1000;
        qint64 width() const { return hiMs - loMs; }
    };
    // nullopt when there is no valid reading or the readings contradict each other (the end moved,
    // or the network's noise is larger than the window).
    static std::optional<Window> changeWindow(const QList<Reading>& readings);

    // When to send the next reading so that it lands in the middle of the window, not before
    // earliestMs; nullopt when no more are to be made: the change is pinned, five extra readings were
    // made, the readings contradict, or the reading would end within QuietBeforeMomentMs of momentMs.
    static std::optional<qint64> nextSendAt(const QList<Reading>& readings, qint64 earliestMs, qint64 momentMs);

    using Rounding = SiteRounding::Way;
    // Where the item page puts the end on the site's clock (ms since the epoch): the minute it shows,
    // or the second when it shows one.
    struct PageSpan
    {
        qint64 fromMs = 0;
        qint64 toMs = 0; // exclusive
    };
    struct Evidence
    {
        std::optional<PageSpan> page;
        // The site's clock less ours. Unknown, the page is read against our clock, and teaches nothing.
        std::optional<SiteClock::Offset> siteClock;
        Rounding learnt = Rounding::Unknown;
    };
    struct Estimate
    {
        // What the end stands on: the whole second (the readings could not pin it), the item page, the
        // rounding learnt before, or neither (the earlier of the two ends, a bid a second early at
        // worst, never late).
        enum class Basis { WholeSecond, Page, Learnt, Earlier };
        qint64 endMs = 0;
        bool fine = false; // false: the whole-second end, and why in reason
        QString reason;
        Basis basis = Basis::WholeSecond;
        Rounding rounding = Rounding::Unknown; // the rounding the end assumes
        // The rounding the page proved against the site's clock; Unknown when it proved none.
        Rounding lesson = Rounding::Unknown;
        // The other end, a second later, that fitted as well (Basis::Earlier).
        qint64 laterEndMs = 0;
    };
    // The end from the readings and what else is known; wholeSecondEndMs when the readings cannot pin it.
    static Estimate endOf(const QList<Reading>& readings, const Evidence& evidence, qint64 wholeSecondEndMs);

private:
    static const Reading* first(const QList<Reading>& readings);
    static int extraReadings(const QList<Reading>& readings);
    static bool fits(qint64 endMs, const PageSpan& page, const SiteClock::Offset& siteClock);
};

} // namespace velmoro
