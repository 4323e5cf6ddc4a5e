#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace velmoro {

// What the countdown remembers between ticks so that a bid goes in at the auction's real end and every
// auction the user meant to bid on and did not is explained: the last fetch before each bidding moment,
// fetches that failed and when to try again, and the ticks that ran, were held back or never came.
class SnipeWatch
{
public:
    // An auction about to be bid on is fetched again this long before its bidding moment, so that an
    // extension by other bidders moves the moment; closer than PrefetchLatestSeconds the bid goes first.
    static constexpr int PrefetchSeconds = 60;
    static constexpr int PrefetchLatestSeconds = 3;
    // A tick this much later than the interval after the one before means the program did not run.
    static constexpr int GapSeconds = 5;
    static constexpr int FirstFetchRetrySeconds = 10;
    static constexpr int LastFetchRetrySeconds = 300;

    enum class Miss { None, PriceOver, GroupFull, SignInFailed, FetchFailed, NotRunning };
    // The reason as the log words it ("…ため").
    static QString MissText(Miss reason);

    // A countdown tick that ran. Returns the seconds since the tick before when they exceed the
    // interval by more than GapSeconds (the machine slept or the program stood still), else 0.
    qint64 NoteTick(const QDateTime& now, int intervalSeconds);
    // A tick that could not run its countdown (sign-in failed): moments passing now are missed for it.
    void NoteHeldBack(const QDateTime& now, Miss reason);
    // Asked during a tick: why a moment after the tick before that ran, and up to now, was missed
    // (a gap, or ticks held back), or None.
    Miss MissedSince(const QDateTime& moment, const QDateTime& now) const;

    // Whether to fetch the auction again before its moment: once for each end time.
    bool TakePrefetch(const QString& auctionId, const QString& endTime);

    // A fetch that failed: the next try waits, doubling from FirstFetchRetrySeconds.
    void NoteFetchFailed(const QString& auctionId, const QDateTime& now);
    void NoteFetched(const QString& auctionId);
    bool MayFetch(const QString& auctionId, const QDateTime& now) const;

    // The first reason noted for an auction is the one told.
    void NoteMiss(const QString& auctionId, Miss reason);
    // The reason to tell once the auction is seen ended without a bid; None the second time.
    Miss TakeMissExplanation(const QString& auctionId, Miss fallback);
    void Forget(const QString& auctionId);

private:
    struct Auction
    {
        QString prefetchedEnd;
        int fetchFailures = 0;
        QDateTime fetchRetryAt;
        Miss miss = Miss::None;
        bool explained = false;
    };

    // Between the tick before that ran and the present one.
    struct Window
    {
        QDateTime lastRun;
        QDateTime gapFrom; // the last tick of any kind before a gap; invalid without a gap
        QDateTime heldBackSince;
        Miss heldBackReason = Miss::None;
    };

    QHash<QString, Auction> m_auctions;
    QDateTime m_lastRun; // the last tick that ran the countdown
    QDateTime m_lastAny; // the last tick, run or held back
    QDateTime m_heldBackSince; // ticks held back since, for m_heldBackReason
    Miss m_heldBackReason = Miss::None;
    Window m_window;
};

} // namespace velmoro
