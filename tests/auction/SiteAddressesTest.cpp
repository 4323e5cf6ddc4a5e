/*
 * Tests SiteAddresses and SiteHosts. SiteAddresses turns auction IDs into item-page, bid-history
 * and remaining-time URLs, using a 26-entry server table keyed by the ID's first letter. SiteHosts
 * reads the hosts and their scheme from a settings file. serverList builds the table text; when
 * setServerList refuses a list, the table stays empty and every URL falls back to the default page
 * host. The EndDate fixture installs a ManualClock for each case, so parseEndDateText can choose
 * the year of a month-and-day end text relative to now.
 */
#include "auction/SiteAddresses.h"
#include "common/Clock.h"
#include "support/TempDir.h"

#include "common/IniFile.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Entry i pairs letter 'a' + i % 26 with a designator that is empty when i % 3 is 0 and i % 3 + 1
// otherwise: "a:", "b:2", "c:3", "d:" and so on, space-separated and ending in CRLF.
QString serverList(int entries)
{
    QStringList pieces;
    for (int i = 0; i < entries; ++i)
        pieces << QStringLiteral("%1:%2").arg(QChar(u'a' + i % 26)).arg(i % 3 ? QString::number(i % 3 + 1) : QString());
    return pieces.join(u' ') + u"\r\n";
}

TEST(SiteAddresses, PageHostsFollowTheServerTable)
{
    SiteAddresses site;
    ASSERT_TRUE(site.setServerList(serverList(26)));
    EXPECT_EQ(site.serverTable().count(), 26);
    // 'b' carries designator 2, so the host becomes page2; 'a' has an empty designator and gives
    // the plain page host; 'c' gives page3.
    EXPECT_EQ(site.getItemPageURL(u"b123"_qs), u"https://page2.auctions.yahoo.co.jp/jp/auction/b123"_qs);
    EXPECT_EQ(site.getBidHistoryURL(u"a9"_qs), u"https://page.auctions.yahoo.co.jp/jp/show/bid_hist?aID=a9"_qs);
    EXPECT_EQ(site.getRemainTimeURL(u"c5"_qs), u"https://page3.auctions.yahoo.co.jp/now?c5"_qs);
    // A digit always means the default host; an unknown letter too.
    EXPECT_EQ(site.getItemPageURL(u"1234"_qs), u"https://page.auctions.yahoo.co.jp/jp/auction/1234"_qs);
    // Only lowercase letters are in the table, so 'Z' falls back to the default host.
    EXPECT_EQ(site.getItemPageURL(u"Z1"_qs), u"https://page.auctions.yahoo.co.jp/jp/auction/Z1"_qs);
}

TEST(SiteAddresses, WrongEntryCountsFillNothing)
{
    SiteAddresses site;
    ASSERT_TRUE(site.setServerList(serverList(26)));
    // A refused list clears the table that was accepted just before, rather than keeping it, and
    // the URLs fall back to the default host.
    for (int n : {25, 27, 0}) {
        EXPECT_FALSE(site.setServerList(n ? serverList(n) : QString())) << n;
        EXPECT_EQ(site.serverTable().count(), 0) << n;
        EXPECT_EQ(site.getItemPageURL(u"b1"_qs), u"https://page.auctions.yahoo.co.jp/jp/auction/b1"_qs);
    }
}

// A designator is spliced into a host name: anything but a-z, 0-9 and "-" could move an item page,
// and the session cookies sent with it, to another host.
TEST(SiteAddresses, DesignatorsOutsideLettersDigitsAndHyphenRefuseTheList)
{
    const struct
    {
        QString designator;
        bool accepted;
    } cases[] = {
        {u"page-2"_qs, true},
        {u"09"_qs, true},
        {u"evil.example#"_qs, false},
        {u"x@evil"_qs, false},
        {u"a/b"_qs, false},
        {u"a.b"_qs, false},
        {u"Upper"_qs, false},
        {u"a%2e"_qs, false},
        {u"ページ"_qs, false},
    };
    for (const auto& c : cases) {
        SiteAddresses site;
        QString list = serverList(26);
        // Only entry b is changed, so an ID starting with 'b' shows whether the designator reached
        // the host name.
        list.replace(u"b:2"_qs, u"b:"_qs + c.designator);
        EXPECT_EQ(site.setServerList(list), c.accepted) << c.designator.toStdString();
        EXPECT_EQ(site.serverTable().count(), c.accepted ? 26 : 0) << c.designator.toStdString();
        // An accepted designator is appended to "page"; a refused one empties the table, and the
        // plain page host is used.
        const QString expectedHost = c.accepted ? u"page"_qs + c.designator : u"page"_qs;
        EXPECT_EQ(site.getItemPageURL(u"b1"_qs),
                  u"https://"_qs + expectedHost + u".auctions.yahoo.co.jp/jp/auction/b1"_qs);
    }
}

// Every site address is https; only a settings file that names http for the auction host (a local
// stand-in of the site) gets http pages, and a browser panel top page of the same scheme.
TEST(SiteAddresses, PageSchemeFollowsTheAuctionHost)
{
    const struct
    {
        // An empty value writes no Hosts key, so fromSettings keeps its default.
        QString auction; // "" leaves the default
        QString itemPage;
    } cases[] = {
        {QString(), u"https://page.auctions.yahoo.co.jp/jp/auction/x1"_qs},
        {u"https://auctions.example"_qs, u"https://page.auctions.yahoo.co.jp/jp/auction/x1"_qs},
        {u"http://auctions.example"_qs, u"http://page.auctions.yahoo.co.jp/jp/auction/x1"_qs},
        {u"HTTP://auctions.example:8080"_qs, u"http://page.auctions.yahoo.co.jp/jp/auction/x1"_qs},
        {u"auctions.example"_qs, u"https://page.auctions.yahoo.co.jp/jp/auction/x1"_qs},
    };
    // The item-page host stays the default; only the scheme follows the auction host. Matching
    // "HTTP" is case-insensitive and ignores a port, and a value with no scheme keeps https.
    for (const auto& c : cases) {
        test::TempDir dir;
        const QString ini = dir.file(u"velmoro.ini"_qs);
        if (!c.auction.isEmpty())
            IniFile::setIniValue(u"Hosts"_qs, u"Auction"_qs, c.auction, ini);
        const SiteAddresses site(SiteHosts::fromSettings(ini));
        EXPECT_EQ(site.getItemPageURL(u"x1"_qs), c.itemPage) << c.auction.toStdString();
        // The scheme is the text before the first colon, so the bid-history and remaining-time
        // URLs must start with the same scheme.
        const QString scheme = c.itemPage.left(c.itemPage.indexOf(u':'));
        EXPECT_TRUE(site.getBidHistoryURL(u"x1"_qs).startsWith(scheme + u"://"_qs));
        EXPECT_TRUE(site.getRemainTimeURL(u"x1"_qs).startsWith(scheme + u"://"_qs));
    }
    // Unlike settings, the built-in hosts must all be https.
    const SiteHosts real = SiteHosts::defaults();
    for (const QString& entry : {real.auction, real.login, real.maker, real.update})
        EXPECT_TRUE(entry.startsWith(u"https://"_qs)) << entry.toStdString();
}

TEST(SiteAddresses, HostsComeFromSettings)
{
    test::TempDir dir;
    const QString ini = dir.file(u"velmoro.ini"_qs);
    // The Domain setting replaces the host suffix of the page URLs, while an unset Login keeps the
    // built-in https value.
    IniFile::setIniValue(u"Hosts"_qs, u"Domain"_qs, u".auctions.example"_qs, ini);
    IniFile::setIniValue(u"Hosts"_qs, u"Maker"_qs, u"http://127.0.0.1:8080"_qs, ini);
    const SiteHosts hosts = SiteHosts::fromSettings(ini);
    EXPECT_EQ(hosts.login, SiteHosts::defaults().login);
    EXPECT_TRUE(hosts.login.startsWith(u"https://"_qs));
    SiteAddresses site(hosts);
    EXPECT_EQ(site.getItemPageURL(u"x1"_qs), u"https://page.auctions.example/jp/auction/x1"_qs);
    // The server list is fetched from the Maker host, here plain http on a local port, with the
    // fixed /auc_setting/yservers.txt path.
    EXPECT_EQ(site.serverListURL(), u"http://127.0.0.1:8080/auc_setting/yservers.txt"_qs);
}

class EndDate : public ::testing::Test
{
protected:
    // Each case sets the clock and installs it again before parsing; TearDown removes it so later
    // tests do not see the manual clock.
    void stand(const QDateTime& now)
    {
        clock.set(now);
        Clock::install(&clock);
    }
    void TearDown() override { Clock::install(nullptr); }
    ManualClock clock{QDateTime()};
};

// Taken together, the boundary cases put the accepted window from 184 days back to 180 days ahead
// of now. A date outside it moves one year in the direction that brings it back, and Feb 29 goes
// to the leap year nearest now: from 2027-12-20 that is 2028, and from 2029-03-05 it is also 2028.
// Impossible dates, missing minutes, a month of 13 or an hour of 25 give zeroDate. Seconds count
// only when they form a valid time, so 75 is dropped.
TEST_F(EndDate, YearRules)
{
    struct
    {
        QDateTime now;
        QString text;
        QDateTime expected;
    } const cases[] = {
        {QDateTime(QDate(2006, 1, 10), QTime(9, 0)),
         u"12月 30日 22時 15分"_qs,
         QDateTime(QDate(2005, 12, 30), QTime(22, 15))},
        {QDateTime(QDate(2005, 12, 20), QTime(9, 0)),
         u"1月 3日 10時 0分"_qs,
         QDateTime(QDate(2006, 1, 3), QTime(10, 0))},
        {QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
         u"12月 14日 23時 5分"_qs,
         QDateTime(QDate(2026, 12, 14), QTime(23, 5))},
        {QDateTime(QDate(2026, 6, 1), QTime(9, 0)),
         u"11月 28日 0時 0分"_qs,
         QDateTime(QDate(2026, 11, 28), QTime(0, 0))}, // 180 days ahead stays
        {QDateTime(QDate(2026, 6, 1), QTime(9, 0)),
         u"11月 29日 0時 0分"_qs,
         QDateTime(QDate(2025, 11, 29), QTime(0, 0))}, // 181 days ahead: last year
        {QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
         u"5月 30日 1時 2分"_qs,
         QDateTime(QDate(2027, 5, 30), QTime(1, 2))}, // 185 days ago: next year
        {QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
         u"5月 31日 1時 2分"_qs,
         QDateTime(QDate(2026, 5, 31), QTime(1, 2))}, // 184 days ago stays
        {QDateTime(QDate(2027, 12, 20), QTime(9, 0)),
         u"2月 29日 10時 0分"_qs,
         QDateTime(QDate(2028, 2, 29), QTime(10, 0))}, // not in 2027: the leap year it belongs to
        {QDateTime(QDate(2029, 3, 5), QTime(9, 0)),
         u"2月 29日 23時 59分"_qs,
         QDateTime(QDate(2028, 2, 29), QTime(23, 59))},
        {QDateTime(QDate(2028, 1, 10), QTime(9, 0)),
         u"2月 29日 10時 0分"_qs,
         QDateTime(QDate(2028, 2, 29), QTime(10, 0))},
        {QDateTime(QDate(2006, 1, 10), QTime(9, 0)), u"2月 30日 10時 0分"_qs, SiteAddresses::zeroDate()},
        {QDateTime(QDate(2006, 1, 10), QTime(9, 0)), u"3月14日(月) 22時 30分"_qs, SiteAddresses::zeroDate()},
        {QDateTime(QDate(2006, 1, 10), QTime(9, 0)), u"3月14日 22時"_qs, SiteAddresses::zeroDate()},
        {QDateTime(QDate(2006, 1, 10), QTime(9, 0)), u"13月 1日 1時 1分"_qs, SiteAddresses::zeroDate()},
        {QDateTime(QDate(2006, 1, 10), QTime(9, 0)), u"1月 1日 25時 1分"_qs, SiteAddresses::zeroDate()},
        // A site that shows the seconds: they count; anything else after the minute does not.
        {QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
         u"12月 14日 23時 5分 07秒"_qs,
         QDateTime(QDate(2026, 12, 14), QTime(23, 5, 7))},
        {QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
         u"12月 14日 23時 5分 75秒"_qs,
         QDateTime(QDate(2026, 12, 14), QTime(23, 5))},
        {QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
         u"12月 14日 23時 5分 (土)"_qs,
         QDateTime(QDate(2026, 12, 14), QTime(23, 5))},
    };
    for (const auto& c : cases) {
        stand(c.now);
        EXPECT_EQ(SiteAddresses::parseEndDateText(c.text), c.expected) << c.text.toStdString();
    }
    stand(QDateTime(QDate(2026, 12, 12), QTime(8, 7, 6)));
    // An empty text gives the clock's current time, not zeroDate.
    EXPECT_EQ(SiteAddresses::parseEndDateText(u""_qs), clock.currentDateTime());
    // zeroDate is 1899/12/30 00:00:00, the value an unparsable end turns into.
    EXPECT_EQ(SiteAddresses::zeroDate().toString(u"yyyy/MM/dd HH:mm:ss"_qs), u"1899/12/30 00:00:00"_qs);
}

} // namespace
