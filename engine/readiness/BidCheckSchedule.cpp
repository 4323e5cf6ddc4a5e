/*
 * Answers, for each auction, whether each kind of bid-path check is due, and marks it taken in the
 * same call. m_auctions[] creates a fresh record on first use, so every check is due for an
 * unknown ID.
 */
#include "BidCheckSchedule.h"

namespace velmoro {

bool BidCheckSchedule::takeFirst(const QString& auctionId, const QDateTime& now)
{
    Auction& auction = m_auctions[auctionId];
    // Until retryAt passes, the first check stays refused, even though retryLater has already
    // cleared firstDone.
    if (auction.firstDone || (auction.retryAt.isValid() && now < auction.retryAt))
        return false;
    auction.firstDone = true;
    return true;
}

bool BidCheckSchedule::takeAhead(const QString& auctionId, qint64 endMs)
{
    Auction& auction = m_auctions[auctionId];
    // The check is keyed by end time: any different endMs makes it due once more.
    if (auction.aheadEndMs == endMs)
        return false;
    auction.aheadEndMs = endMs;
    return true;
}

bool BidCheckSchedule::takeLast(const QString& auctionId, qint64 endMs)
{
    Auction& auction = m_auctions[auctionId];
    if (auction.lastEndMs == endMs)
        return false;
    auction.lastEndMs = endMs;
    return true;
}

bool BidCheckSchedule::takeWatch(const QString& auctionId, const QDateTime& now)
{
    Auction& auction = m_auctions[auctionId];
    // With watchedAt at 12:00:00, a call at 12:00:44 is refused and one at 12:00:45 is due.
    if (auction.watchedAt.isValid() && auction.watchedAt.secsTo(now) < WatchEverySeconds)
        return false;
    auction.watchedAt = now;
    return true;
}

void BidCheckSchedule::retryLater(const QString& auctionId, const QDateTime& now)
{
    Auction& auction = m_auctions[auctionId];
    auction.firstDone = false;
    auction.retryAt = now.addSecs(RetrySeconds);
}

} // namespace velmoro
