#include "SnipeWatch.h"

#include <algorithm>

namespace velmoro {

QString SnipeWatch::MissText(Miss reason)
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

qint64 SnipeWatch::NoteTick(const QDateTime& now, int intervalSeconds)
{
    qint64 gap = 0;
    if (m_lastAny.isValid()) {
        const qint64 since = m_lastAny.secsTo(now);
        if (since > std::max(1, intervalSeconds) + GapSeconds)
            gap = since;
    }
    // What this tick answers about moments since the tick before that ran.
    m_window = Window{m_lastRun, gap > 0 ? m_lastAny : QDateTime(), m_heldBackSince, m_heldBackReason};
    m_heldBackSince = QDateTime();
    m_heldBackReason = Miss::None;
    m_lastRun = now;
    m_lastAny = now;
    return gap;
}

void SnipeWatch::NoteHeldBack(const QDateTime& now, Miss reason)
{
    if (!m_heldBackSince.isValid()) {
        m_heldBackSince = now;
        m_heldBackReason = reason;
    }
    m_lastAny = now;
}

SnipeWatch::Miss SnipeWatch::MissedSince(const QDateTime& moment, const QDateTime& now) const
{
    if (!m_window.lastRun.isValid() || moment <= m_window.lastRun || moment > now)
        return Miss::None;
    if (m_window.gapFrom.isValid() && moment > m_window.gapFrom)
        return Miss::NotRunning;
    if (m_window.heldBackSince.isValid() && moment >= m_window.heldBackSince)
        return m_window.heldBackReason;
    return Miss::None;
}

bool SnipeWatch::TakePrefetch(const QString& auctionId, const QString& endTime)
{
    Auction& a = m_auctions[auctionId];
    if (a.prefetchedEnd == endTime)
        return false;
    a.prefetchedEnd = endTime;
    return true;
}

void SnipeWatch::NoteFetchFailed(const QString& auctionId, const QDateTime& now)
{
    Auction& a = m_auctions[auctionId];
    const int shift = std::min(a.fetchFailures, 10);
    const int wait = std::min(LastFetchRetrySeconds, FirstFetchRetrySeconds << shift);
    ++a.fetchFailures;
    a.fetchRetryAt = now.addSecs(wait);
}

void SnipeWatch::NoteFetched(const QString& auctionId)
{
    auto found = m_auctions.find(auctionId);
    if (found != m_auctions.end()) {
        found->fetchFailures = 0;
        found->fetchRetryAt = QDateTime();
    }
}

bool SnipeWatch::MayFetch(const QString& auctionId, const QDateTime& now) const
{
    const auto found = m_auctions.constFind(auctionId);
    return found == m_auctions.cend() || !found->fetchRetryAt.isValid() || now >= found->fetchRetryAt;
}

void SnipeWatch::NoteMiss(const QString& auctionId, Miss reason)
{
    Auction& a = m_auctions[auctionId];
    if (a.miss == Miss::None)
        a.miss = reason;
}

SnipeWatch::Miss SnipeWatch::TakeMissExplanation(const QString& auctionId, Miss fallback)
{
    Auction& a = m_auctions[auctionId];
    if (a.explained)
        return Miss::None;
    a.explained = true;
    return a.miss != Miss::None ? a.miss : fallback;
}

void SnipeWatch::Forget(const QString& auctionId)
{
    m_auctions.remove(auctionId);
}

} // namespace velmoro
