#pragma once

#include "auction/SiteHosts.h"
#include "base/StringHashList.h"

#include <QDateTime>

namespace velmoro {

// Where an auction's pages live, and the site's end-date texts as date-times.
class SiteAddresses
{
public:
    explicit SiteAddresses(SiteHosts hosts = SiteHosts::defaults());

    // Fills the server table from the text of the server-list file: exactly 26 space-separated
    // "key:designator" entries, each designator of a-z, 0-9 and "-" only; anything else leaves the
    // table empty. False when the text was refused.
    bool setServerList(const QString& text);
    static bool isDesignator(const QString& text);
    const StringHashList& serverTable() const { return m_servers; }
    const SiteHosts& hosts() const { return m_hosts; }
    QString serverListURL() const;

    // The auction ID an item-page, bid-history or remaining-time address names; other text unchanged.
    static QString auctionIdFromText(const QString& text);

    QString getItemPageURL(const QString& auctionId) const;
    QString getBidHistoryURL(const QString& auctionId) const;
    QString getRemainTimeURL(const QString& auctionId) const;

    // "12月 30日 22時 15分" in the year that puts it nearest to now; the zero date-time when unreadable.
    static QDateTime parseEndDateText(const QString& text);
    // The seconds a site writes after the minute of its end date ("… 15分 07秒"); -1 without them.
    static int secondsOfEndDateText(const QString& text);
    static QDateTime makeDateValue(int year, int month, int day, int hour, int minute, int second);
    // 1899/12/30 00:00:00, which stands for an unreadable date.
    static QDateTime zeroDate();

private:
    QString pageHost(const QString& auctionId) const;

    SiteHosts m_hosts;
    StringHashList m_servers;
};

} // namespace velmoro
