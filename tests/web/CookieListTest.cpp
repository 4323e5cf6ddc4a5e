/*
 * Tests how CookieList parses Set-Cookie strings, replaces or appends records, matches domains and
 * paths when building the Cookie string, and marks deleted cookies. Records are kept in insertion
 * order, and getCookieString joins the matching ones with "; ". The second part covers
 * CookieFunction::setSystemCookie, which forwards to whatever SystemCookieStore is registered. The
 * RecordingStore logs each call as url|name|data and returns a settable answer, and the
 * SystemCookie fixture unregisters it in TearDown so no pointer to the fixture's member outlives
 * the test.
 */
#include "web/CookieList.h"
#include "web/CookieFunction.h"
#include "web/SystemCookieStore.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

const QString Shop = u"http://www.example.jp/auction/item?id=1"_qs;

TEST(CookieList, NameValueAndAttributes)
{
    CookieList jar;
    const QString secureShop = u"https://www.example.jp/auction/item?id=1"_qs;
    // Spaces around the name and value are trimmed, the unknown x=y is ignored, and the expires
    // text is kept as written even though max-age is also given.
    jar.setCookie(u" a = 1 ; expires=Wed, 01 Jan 2031 00:00:00 GMT; Path=/auction; secure; max-age=10; x=y"_qs,
                  secureShop);
    ASSERT_EQ(jar.records().size(), 1u);
    const CookieRecord& a = jar.records().front();
    EXPECT_EQ(a.name, u"a"_qs);
    EXPECT_EQ(a.value, u"1"_qs);
    EXPECT_EQ(a.expires, u"Wed, 01 Jan 2031 00:00:00 GMT"_qs);
    EXPECT_EQ(a.path, u"/auction"_qs);
    EXPECT_TRUE(a.secure);
    EXPECT_EQ(jar.getCookieString(secureShop), u"a=1"_qs);

    // A string made only of attribute names yields no record.
    jar.setCookie(u"secure; httponly"_qs, Shop); // names no cookie
    EXPECT_EQ(jar.records().size(), 1u);
}

TEST(CookieList, SameNamePathDomainReplacesOthersAppend)
{
    CookieList jar;
    jar.setCookie(u"a=1; path=/"_qs, Shop);
    jar.setCookie(u"b=2"_qs, Shop);
    // Same name, path and domain replaces a=1 in place, so a=3 stays ahead of b=2; a=4 differs in
    // path and is appended as a third record.
    jar.setCookie(u"a=3; path=/"_qs, Shop);
    jar.setCookie(u"a=4; path=/auction"_qs, Shop);
    EXPECT_EQ(jar.records().size(), 3u);
    EXPECT_EQ(jar.getCookieString(Shop), u"a=3; b=2; a=4"_qs);
}

// A cookie for ".example.jp" must reach the site's own hosts and never a host that merely contains
// the text; a page cannot set cookies for a domain it does not belong to.
TEST(CookieList, DomainScope)
{
    CookieList jar;
    jar.setCookie(u"a=1; path=/; domain=.example.jp"_qs, Shop);
    // The host must equal the domain or end in it at a dot, compared without case, so example.jp.*
    // and notexample.jp get nothing.
    const struct
    {
        QString url;
        bool sent;
    } cases[] = {
        {u"http://www.example.jp/"_qs, true},
        {u"https://auctions.www.example.jp:8443/x"_qs, true},
        {u"http://EXAMPLE.JP/"_qs, true},
        {u"http://example.jp.attacker.test/"_qs, false},
        {u"http://notexample.jp/"_qs, false},
        {u"http://www.example.jp"_qs, true}, // requested as "/", as libcurl sends it
    };
    for (const auto& c : cases)
        EXPECT_EQ(jar.getCookieString(c.url), c.sent ? u"a=1"_qs : QString()) << c.url.toStdString();
}

TEST(CookieList, ForeignDomainsAreRefused)
{
    CookieList jar;
    for (const QString& cookie : {u"a=1; domain=.attacker.test"_qs,
                                  u"b=2; domain=ww.example.jp"_qs,
                                  u"c=3; domain=shop.www.example.jp"_qs,
                                  u"d=4; domain=0.0.1"_qs}) {
        jar.setCookie(cookie, Shop);
        jar.setCookie(cookie, u"http://127.0.0.1/"_qs);
    }
    EXPECT_TRUE(jar.records().empty());
    // A domain equal to the page's own host is accepted, and so is an IP host naming itself, with
    // the port ignored.
    jar.setCookie(u"e=5; domain=www.example.jp"_qs, Shop);
    jar.setCookie(u"f=6; domain=127.0.0.1"_qs, u"http://127.0.0.1:8080/"_qs);
    EXPECT_EQ(jar.records().size(), 2u);
}

TEST(CookieList, CookieWithoutDomainGoesOnlyToItsHost)
{
    CookieList jar;
    jar.setCookie(u"a=1"_qs, Shop);
    jar.setCookie(u"b=2"_qs, Shop);
    // With no domain the cookie is tied to its host, so this a sits beside www's a rather than
    // replacing it, and sub.www gets neither.
    jar.setCookie(u"a=9"_qs, u"http://other.example.jp/"_qs); // another host's own a
    EXPECT_EQ(jar.getCookieString(u"http://www.example.jp/any/path"_qs), u"a=1; b=2"_qs);
    EXPECT_EQ(jar.getCookieString(u"http://other.example.jp/"_qs), u"a=9"_qs);
    EXPECT_EQ(jar.getCookieString(u"http://sub.www.example.jp/"_qs), QString());

    // A cookie the program puts in itself, naming no page, goes everywhere.
    CookieList own;
    own.setCookie(u"k=v"_qs);
    EXPECT_EQ(own.getCookieString(u"http://anywhere.test/x"_qs), u"k=v"_qs);
}

// A cookie's path covers itself and what lies below it, segment by segment; the query plays no part.
TEST(CookieList, PathMatchesWholeSegments)
{
    CookieList jar;
    // With a trailing slash the path covers only /auc/ and below; /auc covers itself and anything
    // under /auc/, but not /auction or /Auc.
    jar.setCookie(u"a=1; path=/auc"_qs, Shop);
    jar.setCookie(u"b=2; path=/auc/"_qs, Shop);
    const struct
    {
        QString url;
        QString sent;
    } cases[] = {
        {u"http://www.example.jp/auc"_qs, u"a=1"_qs},
        {u"http://www.example.jp/auc?x=/auc/"_qs, u"a=1"_qs},
        {u"http://www.example.jp/auc/"_qs, u"a=1; b=2"_qs},
        {u"http://www.example.jp/auc/item"_qs, u"a=1; b=2"_qs},
        {u"http://www.example.jp/auction"_qs, QString()},
        {u"http://www.example.jp/Auc"_qs, QString()},
        {u"http://www.example.jp/"_qs, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jar.getCookieString(c.url), c.sent) << c.url.toStdString();
}

TEST(CookieList, DeletedCookiesStayAsRecordsAndRevive)
{
    CookieList jar;
    jar.setCookie(u"a=1; path=/"_qs, Shop);
    jar.setCookie(u"b=2; path=/"_qs, Shop);
    // Deletion keeps the record with value "delete-flag", which getCookieString skips; setting a
    // again revives it in its old place, so a=3 comes before b=2.
    jar.deleteCookie(u"a"_qs);
    EXPECT_EQ(jar.getCookieString(Shop), u"b=2"_qs);
    EXPECT_EQ(jar.records().size(), 2u);
    EXPECT_EQ(jar.records().front().value, u"delete-flag"_qs);
    jar.setCookie(u"a=3; path=/"_qs, Shop);
    EXPECT_EQ(jar.getCookieString(Shop), u"a=3; b=2"_qs);
    jar.clear();
    EXPECT_EQ(jar.getCookieString(Shop), QString());
}

class RecordingStore : public SystemCookieStore
{
public:
    bool setCookie(const QString& url, const QString& name, const QString& data) override
    {
        calls.append(url + u'|' + name + u'|' + data);
        return accept;
    }
    QStringList calls;
    bool accept = true;
};

class SystemCookie : public testing::Test
{
protected:
    void TearDown() override { CookieFunction::registerStore(nullptr); }
    RecordingStore store;
};

TEST_F(SystemCookie, WithoutARegisteredStoreNothingIsWritten)
{
    EXPECT_FALSE(CookieFunction::setSystemCookie(Shop, u"a=1"_qs));
}

TEST_F(SystemCookie, CookieUrlAndData)
{
    CookieFunction::registerStore(&store);
    EXPECT_TRUE(CookieFunction::setSystemCookie(Shop, u"a=1; path=/auction"_qs));
    // Domain cookies are sent to a URL built from the domain without its dot plus the path, and
    // expires is appended to the data as "expires = ...".
    EXPECT_TRUE(CookieFunction::setSystemCookie(Shop, u"b=2; domain=.example.jp; path=/; expires=Thu, 01 Jan 2032"_qs));
    EXPECT_TRUE(CookieFunction::setSystemCookie(Shop, u"c=3; domain=www.example.jp; path=/x"_qs));
    // A foreign domain is refused before the store is called, so the store logs no fourth call.
    EXPECT_FALSE(CookieFunction::setSystemCookie(Shop, u"d=4; domain=.attacker.test"_qs));
    EXPECT_EQ(store.calls,
              (QStringList{u"http://www.example.jp/auction|a|1"_qs,
                           u"http://example.jp/|b|2; expires = Thu, 01 Jan 2032"_qs,
                           u"http://www.example.jp/x|c|3"_qs}));
    // The store's return value becomes the result of setSystemCookie.
    store.accept = false;
    EXPECT_FALSE(CookieFunction::setSystemCookie(Shop, u"a=1"_qs));
}

} // namespace
