#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace velmoro {

// When each auction's bid path is checked: once after it is registered or changed, once a set time
// before its moment, and once more with the last fetch before the moment. A check the site did not
// answer is tried again after a pause.
class BidCheckSchedule
{
public:
    static constexpr int DefaultAheadMinutes = 10;
    static constexpr int RetrySeconds = 60;
    // In the last WatchSeconds before its moment an auction's item page is read every WatchEverySeconds,
    // so that a page that loses what a bid needs is told within a minute, a slow tick or check included.
    static constexpr int WatchSeconds = 30 * 60;
    static constexpr int WatchEverySeconds = 45;

    int aheadSeconds() const { return m_aheadSeconds; }
    void setAheadSeconds(int seconds) { m_aheadSeconds = seconds; }

    // Each says once whether its check is due; the ends are ms since the epoch.
    bool takeFirst(const QString& auctionId, const QDateTime& now);
    bool takeAhead(const QString& auctionId, qint64 endMs);
    bool takeLast(const QString& auctionId, qint64 endMs);
    bool takeWatch(const QString& auctionId, const QDateTime& now);
    // The site did not answer: the first check is due again after RetrySeconds.
    void retryLater(const QString& auctionId, const QDateTime& now);
    // Registered again, changed, removed or signed in afresh: every check is due anew.
    void forget(const QString& auctionId) { m_auctions.remove(auctionId); }
    void forgetAll() { m_auctions.clear(); }

private:
    struct Auction
    {
        bool firstDone = false;
        QDateTime retryAt;
        qint64 aheadEndMs = 0;
        qint64 lastEndMs = 0;
        QDateTime watchedAt;
    };

    int m_aheadSeconds = DefaultAheadMinutes * 60;
    QHash<QString, Auction> m_auctions;
};

} // namespace velmoro
