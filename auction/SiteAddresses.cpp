#include "SiteAddresses.h"

#include "common/Clock.h"
#include "common/StringHelpers.h"

#include <algorithm>

namespace velmoro {

SiteAddresses::SiteAddresses(SiteHosts hosts)
    : m_hosts(std::move(hosts))
{
}

QString SiteAddresses::ServerListURL() const
{
    return m_hosts.maker + QStringLiteral("/auc_setting/yservers.txt");
}

bool SiteAddresses::SetServerList(const QString& text)
{
    m_servers = StringHashList();
    if (text.isEmpty())
        return false;
    const QStringList pieces = text.split(u' ');
    if (pieces.size() != 26)
        return false;
    StringHashList servers;
    for (const QString& piece : pieces) {
        const auto split = StringHelpers::SplitAt(piece, QStringLiteral(":"));
        const QString designator = StringHelpers::TrimSpaces(split.tail);
        // A designator becomes part of a host name: a dot, "@", "/" or "#" would move the page to
        // another host, so one such entry makes the whole list untrustworthy.
        if (!IsDesignator(designator))
            return false;
        servers.PushValue(StringHelpers::TrimSpaces(split.head), designator);
    }
    m_servers = std::move(servers);
    return true;
}

bool SiteAddresses::IsDesignator(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

QString SiteAddresses::pageHost(const QString& auctionId) const
{
    QString designator;
    if (!auctionId.isEmpty() && !(auctionId.front() >= u'0' && auctionId.front() <= u'9'))
        designator = m_servers.SearchValue(auctionId.left(1));
    return m_hosts.Scheme() + QStringLiteral("://") + m_hosts.pagePrefix + designator + m_hosts.domain;
}

QString SiteAddresses::GetItemPageURL(const QString& auctionId) const
{
    return pageHost(auctionId) + QStringLiteral("/jp/auction/") + auctionId;
}

QString SiteAddresses::GetBidHistoryURL(const QString& auctionId) const
{
    return pageHost(auctionId) + QStringLiteral("/jp/show/bid_hist?aID=") + auctionId;
}

QString SiteAddresses::GetRemainTimeURL(const QString& auctionId) const
{
    return pageHost(auctionId) + QStringLiteral("/now?") + auctionId;
}

QDateTime SiteAddresses::ZeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0));
}

QDateTime SiteAddresses::MakeDateValue(int year, int month, int day, int hour, int minute, int second)
{
    if (month < 1 || month > 12 || !QDate::isValid(year, month, day))
        return ZeroDate();
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return ZeroDate();
    return QDateTime(QDate(year, month, day), time);
}

QDateTime SiteAddresses::ParseEndDateText(const QString& text)
{
    const QDateTime now = Clock::now();
    if (text.isEmpty())
        return now;
    int parts[4] = {};
    QString rest = text;
    const char16_t* markers[4] = {u"月", u"日", u"時", u"分"};
    for (int i = 0; i < 4; ++i) {
        const qsizetype at = rest.indexOf(QString::fromUtf16(markers[i]));
        if (at < 0)
            return ZeroDate();
        const QString number = StringHelpers::TrimSpaces(rest.left(at));
        bool ok = false;
        parts[i] = number.toInt(&ok);
        if (!ok || number.startsWith(u'+') || number.startsWith(u'-'))
            return ZeroDate();
        rest = rest.mid(at + 1);
    }
    const int second = SecondsOfEndDateText(text);
    int year = now.date().year();
    if (parts[0] == 2 && parts[1] == 29 && !QDate::isLeapYear(year)) {
        // 29 February exists only in leap years: take the one nearest to today.
        int before = year - 1;
        while (!QDate::isLeapYear(before))
            --before;
        int after = year + 1;
        while (!QDate::isLeapYear(after))
            ++after;
        const QDate today = now.date();
        return MakeDateValue(today.daysTo(QDate(after, 2, 29)) < QDate(before, 2, 29).daysTo(today) ? after : before,
                             2,
                             29,
                             parts[2],
                             parts[3],
                             std::max(second, 0));
    }
    const QDateTime first = MakeDateValue(year, parts[0], parts[1], parts[2], parts[3], std::max(second, 0));
    if (first == ZeroDate())
        return first;
    const qint64 n = first.date().daysTo(now.date());
    if (n < 0) {
        if (n >= -180)
            return first;
        --year;
    } else {
        if (n < 185)
            return first;
        ++year;
    }
    return MakeDateValue(year, parts[0], parts[1], parts[2], parts[3], std::max(second, 0));
}

int SiteAddresses::SecondsOfEndDateText(const QString& text)
{
    // A site that shows the seconds writes them after the minute: "… 15分 07秒".
    const qsizetype minute = text.indexOf(u'分');
    const qsizetype mark = text.indexOf(u'秒', minute + 1);
    if (minute < 0 || mark < 0)
        return -1;
    const QString number = StringHelpers::TrimSpaces(text.mid(minute + 1, mark - minute - 1));
    bool ok = false;
    const int second = number.toInt(&ok);
    return ok && !number.startsWith(u'+') && !number.startsWith(u'-') && second >= 0 && second <= 59 ? second : -1;
}

} // namespace velmoro
