/*
 * Keeps per-auction fetch and bid state in a hash, plus a bounded list of periods in which no
 * countdown ran. The countdown calls noteTick or noteHeldBack on each tick, and missAt reads the
 * periods back to say why a moment passed without a bid. The fetch outcomes noted here set the
 * waits that mayFetch and takeResultRefetch read. takeMissExplanation combines both kinds of
 * state, once per auction.
 */
#include "SnipeWatch.h"

#include <algorithm>
#include <cstdlib>

namespace velmoro {

QString SnipeWatch::missText(Miss reason)
{
    switch (reason) {
    case Miss::PriceOver:
        return QStringLiteral("現在の価格が設定価格に達していたため");
    case Miss::GroupFull:
        return QStringLiteral("グループの購入個数に達していたため");
    case Miss::SignInFailed:
        return QStringLiteral("ログインに失敗していたため");
    case Miss::FetchFailed:
        return QStringLiteral("オークション情報の取得に失敗していたため");
    case Miss::NotRunning:
        return QStringLiteral("入札時刻にVelmoroが動いていなかったか、パソコンがスリープしていたため");
    case Miss::None:
        break;
    }
    return QString();
}

qint64 SnipeWatch::noteTick(const QDateTime& now, int intervalSeconds)
{
    if (!m_firstTick.isValid())
        m_firstTick = now;
    qint64 gap = 0;
    if (m_lastAny.isValid()) {
        const qint64 since = m_lastAny.secsTo(now);
        // With an interval of 10 the limit is 15 s. Ticks at 12:00:00 and 12:00:20 return 20 and
        // record the period (12:00:00, 12:00:20] as NotRunning.
        if (since > std::max(1, intervalSeconds) + GapSeconds) {
            gap = since;
            addPeriod({m_lastAny, now, Miss::NotRunning});
        }
    }
    m_lastAny = now;
    m_heldBack = false;
    return gap;
}

void SnipeWatch::noteHeldBack(const QDateTime& now, Miss reason)
{
    if (!m_firstTick.isValid())
        m_firstTick = now;
    // Held-back ticks in a row with the same reason stretch one period. A new reason, or a tick
    // that ran in between, starts another period from the last tick.
    if (m_heldBack && !m_periods.isEmpty() && m_periods.back().reason == reason)
        m_periods.back().to = now;
    else
        addPeriod({m_lastAny.isValid() ? m_lastAny : now.addSecs(-1), now, reason});
    m_lastAny = now;
    m_heldBack = true;
}

SnipeWatch::Miss SnipeWatch::missAt(const QDateTime& moment) const
{
    if (!m_firstTick.isValid() || moment < m_firstTick)
        return Miss::NotRunning;
    // Searched newest first, so where periods overlap the latest reason wins.
    for (auto it = m_periods.crbegin(); it != m_periods.crend(); ++it) {
        if (moment > it->from && moment <= it->to)
            return it->reason;
    }
    return Miss::None;
}

void SnipeWatch::addPeriod(const Period& period)
{
    m_periods.append(period);
    if (m_periods.size() > MaxPeriods)
        m_periods.removeFirst();
}

bool SnipeWatch::takePrefetch(const QString& auctionId, qint64 endMs)
{
    Auction& a = m_auctions[auctionId];
    // A value of 0 means the auction has not been prefetched yet. After an end of 1000000, a new
    // end of 1001500 counts as the same one and returns false, while 1003000 is new and is
    // recorded.
    if (a.prefetchedEndMs != 0 && std::abs(a.prefetchedEndMs - endMs) < PrefetchSameEndMs)
        return false;
    a.prefetchedEndMs = endMs;
    return true;
}

void SnipeWatch::noteFetchFailed(const QString& auctionId, const QDateTime& now)
{
    Auction& a = m_auctions[auctionId];
    const int shift = std::min(a.fetchFailures, 10);
    // The waits run 10, 20, 40, 80 and 160 s, then stay at 300. Capping the shift keeps it bounded
    // after many failures.
    const int wait = std::min(LastFetchRetrySeconds, FirstFetchRetrySeconds << shift);
    ++a.fetchFailures;
    a.fetchEverFailed = true;
    a.fetchRetryAt = now.addSecs(wait);
    // Only a failure that follows a bid's answer asks for a result refetch.
    a.resultFetchFailed = a.bidAnswered;
}

void SnipeWatch::noteFetched(const QString& auctionId)
{
    auto found = m_auctions.find(auctionId);
    if (found != m_auctions.end()) {
        // prefetchedEndMs and the miss state are kept, and an auction never seen is not added.
        found->fetchFailures = 0;
        found->fetchRetryAt = QDateTime();
        found->bidAnswered = false;
        found->resultFetchFailed = false;
    }
}

void SnipeWatch::noteBidAnswered(const QString& auctionId)
{
    m_auctions[auctionId].bidAnswered = true;
}

bool SnipeWatch::takeResultRefetch(const QString& auctionId, const QDateTime& now)
{
    const auto found = m_auctions.find(auctionId);
    if (found == m_auctions.end() || !found->resultFetchFailed || !mayFetch(auctionId, now))
        return false;
    // Cleared so that one failure yields one refetch, and the retry wait from noteFetchFailed
    // still applies before it.
    found->resultFetchFailed = false;
    return true;
}

bool SnipeWatch::mayFetch(const QString& auctionId, const QDateTime& now) const
{
    const auto found = m_auctions.constFind(auctionId);
    return found == m_auctions.cend() || !found->fetchRetryAt.isValid() || now >= found->fetchRetryAt;
}

void SnipeWatch::noteMiss(const QString& auctionId, Miss reason)
{
    Auction& a = m_auctions[auctionId];
    if (a.miss == Miss::None)
        a.miss = reason;
}

SnipeWatch::Miss SnipeWatch::takeMissExplanation(const QString& auctionId, const QDateTime& moment)
{
    Auction& a = m_auctions[auctionId];
    if (a.explained)
        return Miss::None;
    a.explained = true;
    if (a.miss != Miss::None)
        return a.miss;
    if (const Miss when = missAt(moment); when != Miss::None)
        return when;
    return a.fetchEverFailed ? Miss::FetchFailed : Miss::NotRunning;
}

void SnipeWatch::forget(const QString& auctionId)
{
    m_auctions.remove(auctionId);
}

} // namespace velmoro
