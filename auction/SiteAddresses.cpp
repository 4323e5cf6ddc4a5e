/*
 * Builds an auction's page addresses from the configured hosts and a server table keyed by the
 * first letter of its ID, and turns the site's month-day-hour-minute end texts into date-times.
 * Until setServerList succeeds, letter-led IDs get no designator in their host. Unreadable dates
 * come back as zeroDate, which parseEndDateText itself checks for.
 */
#include "SiteAddresses.h"

#include "common/Clock.h"
#include "common/StringHelpers.h"

#include <QRegularExpression>

#include <algorithm>

namespace velmoro {

SiteAddresses::SiteAddresses(SiteHosts hosts)
    : m_hosts(std::move(hosts))
{
}

QString SiteAddresses::serverListURL() const
{
    return m_hosts.maker + QStringLiteral("/auc_setting/yservers.txt");
}

bool SiteAddresses::setServerList(const QString& text)
{
    // Cleared first, so any refusal below leaves the table empty rather than keeping the previous
    // list.
    m_servers = StringHashList();
    if (text.isEmpty())
        return false;
    const QStringList pieces = text.split(u' ');
    // The count includes empty pieces, so a doubled space makes the whole list refused.
    if (pieces.size() != 26)
        return false;
    StringHashList servers;
    for (const QString& piece : pieces) {
        const auto split = StringHelpers::splitAt(piece, QStringLiteral(":"));
        const QString designator = StringHelpers::trimSpaces(split.tail);
        // A designator becomes part of a host name: a dot, "@", "/" or "#" would move the page to
        // another host, so one such entry makes the whole list untrustworthy.
        if (!isDesignator(designator))
            return false;
        // The part before the ":" is the key that pageHost looks up by an ID's first letter.
        servers.pushValue(StringHelpers::trimSpaces(split.head), designator);
    }
    m_servers = std::move(servers);
    return true;
}

bool SiteAddresses::isDesignator(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

QString SiteAddresses::pageHost(const QString& auctionId) const
{
    QString designator;
    // Only IDs starting with a non-digit get a designator, looked up by their first character: for
    // "x123" the host is pagePrefix, then the value stored for "x", then domain; digit-led or
    // empty IDs give pagePrefix + domain.
    if (!auctionId.isEmpty() && !(auctionId.front() >= u'0' && auctionId.front() <= u'9'))
        designator = m_servers.searchValue(auctionId.left(1));
    return m_hosts.scheme() + QStringLiteral("://") + m_hosts.pagePrefix + designator + m_hosts.domain;
}

QString SiteAddresses::auctionIdFromText(const QString& text)
{
    // ".../jp/auction/ID", ".../show/bid_hist?aID=ID" and ".../now?ID", with or without a query after.
    static const QRegularExpression address(
        QStringLiteral(
            R"(^\s*(?:https?://)?[^\s/]+(?:/jp)?/(?:auction/|show/bid_hist\?(?:[^\s#]*&)?aID=|now\?)([A-Za-z0-9]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = address.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

QString SiteAddresses::getItemPageURL(const QString& auctionId) const
{
    return pageHost(auctionId) + QStringLiteral("/jp/auction/") + auctionId;
}

QString SiteAddresses::getBidHistoryURL(const QString& auctionId) const
{
    return pageHost(auctionId) + QStringLiteral("/jp/show/bid_hist?aID=") + auctionId;
}

QString SiteAddresses::getRemainTimeURL(const QString& auctionId) const
{
    return pageHost(auctionId) + QStringLiteral("/now?") + auctionId;
}

QDateTime SiteAddresses::zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0));
}

QDateTime SiteAddresses::makeDateValue(int year, int month, int day, int hour, int minute, int second)
{
    // Any invalid date or time yields zeroDate rather than an invalid QDateTime.
    if (month < 1 || month > 12 || !QDate::isValid(year, month, day))
        return zeroDate();
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return zeroDate();
    return QDateTime(QDate(year, month, day), time);
}

QDateTime SiteAddresses::parseEndDateText(const QString& text)
{
    const QDateTime now = Clock::now();
    // Empty text counts as ending now.
    if (text.isEmpty())
        return now;
    int parts[4] = {};
    QString rest = text;
    const char16_t* markers[4] = {u"月", u"日", u"時", u"分"};
    for (int i = 0; i < 4; ++i) {
        const qsizetype at = rest.indexOf(QString::fromUtf16(markers[i]));
        if (at < 0)
            return zeroDate();
        const QString number = StringHelpers::trimSpaces(rest.left(at));
        bool ok = false;
        parts[i] = number.toInt(&ok);
        // Signs are refused because toInt would accept "+5"; a missing or out-of-order marker
        // above already made the whole text unreadable.
        if (!ok || number.startsWith(u'+') || number.startsWith(u'-'))
            return zeroDate();
        rest = rest.mid(at + 1);
    }
    // Missing seconds read as -1 and are taken as 0 below.
    const int second = secondsOfEndDateText(text);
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
        // A tie goes to the earlier leap year, since the comparison is strict.
        return makeDateValue(today.daysTo(QDate(after, 2, 29)) < QDate(before, 2, 29).daysTo(today) ? after : before,
                             2,
                             29,
                             parts[2],
                             parts[3],
                             std::max(second, 0));
    }
    const QDateTime first = makeDateValue(year, parts[0], parts[1], parts[2], parts[3], std::max(second, 0));
    if (first == zeroDate())
        return first;
    // The year is moved so that the date lies within about half a year of today: with today 300
    // days before this year's reading, n is -300, beyond -180, so last year is taken; up to 180
    // days ahead or under 185 days behind stays.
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
    return makeDateValue(year, parts[0], parts[1], parts[2], parts[3], std::max(second, 0));
}

int SiteAddresses::secondsOfEndDateText(const QString& text)
{
    // A site that shows the seconds writes them after the minute: "… 15分 07秒".
    const qsizetype minute = text.indexOf(u'分');
    // With no minute marker, minute + 1 is 0 and the search runs from the start; the check below
    // still gives -1.
    const qsizetype mark = text.indexOf(u'秒', minute + 1);
    if (minute < 0 || mark < 0)
        return -1;
    const QString number = StringHelpers::trimSpaces(text.mid(minute + 1, mark - minute - 1));
    bool ok = false;
    const int second = number.toInt(&ok);
    // Only 0 to 59 without a sign counts as seconds.
    return ok && !number.startsWith(u'+') && !number.startsWith(u'-') && second >= 0 && second <= 59 ? second : -1;
}

} // namespace velmoro
