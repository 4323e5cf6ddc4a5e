#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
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
    static QString missText(Miss reason);

    // A countdown tick that ran. Returns the seconds since the tick before when they exceed the
    // interval by more than GapSeconds (the machine slept or the program stood still), else 0.
    qint64 noteTick(const QDateTime& now, int intervalSeconds);
    // A tick that could not run its countdown (sign-in failed): moments passing now are missed for it.
    void noteHeldBack(const QDateTime& now, Miss reason);
    // Why nothing could bid at moment: a gap, held-back ticks, or a time before the first tick (the
    // program was not running); None when ticks ran then.
    Miss missAt(const QDateTime& moment) const;

    // Whether to fetch the auction again before its moment: once for each end (ms since the epoch).
    // An end that moved less than PrefetchSameEndMs is the same one, pinned closer by that fetch.
    static constexpr qint64 PrefetchSameEndMs = 2000;
    bool takePrefetch(const QString& auctionId, qint64 endMs);

    // A fetch that failed: the next try waits, doubling from FirstFetchRetrySeconds.
    void noteFetchFailed(const QString& auctionId, const QDateTime& now);
    void noteFetched(const QString& auctionId);
    bool mayFetch(const QString& auctionId, const QDateTime& now) const;
    // A bid's answer came in; the fetch it asks for tells the row's outcome. Until that fetch succeeds
    // the row stays "入札中", so a failed one must be tried again: takeResultRefetch says when, once
    // for each failure.
    void noteBidAnswered(const QString& auctionId);
    bool takeResultRefetch(const QString& auctionId, const QDateTime& now);

    // The first reason noted for an auction is the one told.
    void noteMiss(const QString& auctionId, Miss reason);
    // The reason to tell once the auction is seen ended without a bid (its moment: end less the chosen
    // seconds); None the second time. Without a noted reason or a period that explains the moment, its
    // fetches failed if any did, else the program was not running.
    Miss takeMissExplanation(const QString& auctionId, const QDateTime& moment);
    void forget(const QString& auctionId);

private:
    struct Auction
    {
        qint64 prefetchedEndMs = 0;
        int fetchFailures = 0; // in a row, for the pause
        bool fetchEverFailed = false;
        bool bidAnswered = false; // and the fetch after it not yet applied
        bool resultFetchFailed = false;
        QDateTime fetchRetryAt;
        Miss miss = Miss::None;
        bool explained = false;
    };
    // Times in which no countdown ran, and why; newest last, the oldest dropped past MaxPeriods.
    struct Period
    {
        QDateTime from; // exclusive
        QDateTime to; // inclusive
        Miss reason;
    };
    static constexpr qsizetype MaxPeriods = 200;

    void addPeriod(const Period& period);

    QHash<QString, Auction> m_auctions;
    QList<Period> m_periods;
    QDateTime m_firstTick;
    QDateTime m_lastAny; // the last tick, run or held back
    bool m_heldBack = false; // the last tick was held back: its period grows
};

} // namespace velmoro
