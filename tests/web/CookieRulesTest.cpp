// What a page's Set-Cookie lines leave in the jar and where the jar then sends them. The loopback
// server stands as the proxy, so the pages may carry the site's host names and the Cookie header
// of every request is seen as sent.
#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "common/Clock.h"
#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;

namespace {

const QString Page = u"http://www.shop.example.jp/a/b"_qs;
const QString SecurePage = u"https://www.shop.example.jp/a/b"_qs;

class CookieRules : public velmoro::test::LoopbackTest
{
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        Clock::install(&clock);
    }
    void TearDown() override
    {
        Clock::install(nullptr);
        LoopbackTest::TearDown();
    }
    // Fetches url through the proxy; the reply sets the given cookies. Returns the Cookie header sent.
    QByteArray fetch(const QString& url, const QList<QByteArray>& setCookies = {})
    {
        replyCookies = setCookies;
        SiteAccess site;
        site.setCookieObject(jar);
        QCoro::waitFor(site.getAccess(url, {}, u"127.0.0.1:"_qs + QString::number(proxy.port())));
        if (proxy.requests().isEmpty())
            return "(nothing sent)";
        return proxy.requests().last().header("Cookie");
    }
    const CookieRecord* find(const QString& name) const
    {
        for (const CookieRecord& r : jar->records()) {
            if (r.name == name)
                return &r;
        }
        return nullptr;
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC)};
    std::shared_ptr<CookieList> jar = std::make_shared<CookieList>();
    QList<QByteArray> replyCookies;
    RawHttpServer proxy{[this](const ReceivedRequest&, const Responder& r) {
        QList<QByteArray> headers{"Content-Type: text/html"};
        for (const QByteArray& cookie : replyCookies)
            headers.append("Set-Cookie: " + cookie);
        r.reply(RawHttpServer::response("HTTP/1.0 200 OK", headers, "x"));
    }};
};

TEST_F(CookieRules, WhatIsKeptAndWhereItIsSent)
{
    fetch(Page,
          {"plain=1; path=/",
           "secure=1; Secure; path=/", // from plain http: refused
           "old=1; path=/; expires=Wed, 01 Jan 2020 00:00:00 GMT",
           "gone=1; path=/; max-age=0",
           "short=1; path=/a; max-age=60",
           "suffix=1; path=/; domain=.co.jp",
           "suffix2=1; path=/; domain=jp",
           "site=1; path=/; domain=.example.jp",
           "big=" + QByteArray(5000, 'x') + "; path=/",
           "script=1; path=/; HttpOnly",
           "later=1; path=/; expires=Wed, 01 Jan 2031 00:00:00 GMT"});
    for (const char* refused : {"secure", "old", "gone", "suffix", "suffix2", "big"})
        EXPECT_EQ(find(QString::fromLatin1(refused)), nullptr) << refused;
    ASSERT_NE(find(u"script"_qs), nullptr);
    EXPECT_TRUE(find(u"script"_qs)->httpOnly);
    EXPECT_EQ(find(u"later"_qs)->expiry, QDateTime(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC));

    const struct
    {
        QString url;
        QByteArray sent;
    } cases[] = {
        {u"http://www.shop.example.jp/a/x"_qs, "plain=1; short=1; site=1; script=1; later=1"},
        {u"http://www.shop.example.jp/a"_qs, "plain=1; short=1; site=1; script=1; later=1"},
        {u"http://www.shop.example.jp/ab"_qs, "plain=1; site=1; script=1; later=1"},
        {u"http://other.example.jp/a/x"_qs, "site=1"},
        {u"http://co.jp/"_qs, ""},
        {u"http://evil.jp/"_qs, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fetch(c.url), c.sent) << c.url.toStdString();

    // Expiry is judged when the cookie would go out.
    clock.advance(61);
    EXPECT_EQ(fetch(u"http://www.shop.example.jp/a/x"_qs), "plain=1; site=1; script=1; later=1");
    // An expiry in the past deletes a kept cookie.
    fetch(Page, {"plain=; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT"});
    EXPECT_EQ(find(u"plain"_qs), nullptr);
}

TEST_F(CookieRules, SecureCookiesNeverTravelOverHttp)
{
    jar->setCookie(u"sid=1; Secure; path=/; domain=.example.jp"_qs, SecurePage);
    jar->setCookie(u"pref=1; path=/"_qs, SecurePage);
    ASSERT_NE(find(u"sid"_qs), nullptr);
    EXPECT_TRUE(find(u"sid"_qs)->secure);
    EXPECT_EQ(jar->getCookieString(SecurePage), u"sid=1; pref=1"_qs);
    // The same host over plain http gets neither the Secure cookie nor a chance to replace it.
    EXPECT_EQ(fetch(Page, {"sid=evil; path=/; domain=.example.jp"}), "pref=1");
    EXPECT_EQ(jar->getCookieString(SecurePage), u"sid=1; pref=1"_qs);
}

TEST_F(CookieRules, APublicSuffixNamesOnlyTheHostThatIsOne)
{
    // A host that is itself a public suffix may set a cookie for its own name; it stays with that host.
    jar->setCookie(u"own=1; path=/; domain=localhost"_qs, u"http://localhost/"_qs);
    EXPECT_EQ(jar->getCookieString(u"http://localhost/"_qs), u"own=1"_qs);
    EXPECT_EQ(jar->getCookieString(u"http://sub.localhost/"_qs), QString());
    jar->setCookie(u"wide=1; path=/; domain=co.jp"_qs, u"http://www.yahoo.co.jp/"_qs);
    EXPECT_EQ(find(u"wide"_qs), nullptr);
    jar->setCookie(u"site=1; path=/; domain=.yahoo.co.jp"_qs, u"http://login.yahoo.co.jp/"_qs);
    EXPECT_EQ(jar->getCookieString(u"http://page2.auctions.yahoo.co.jp/"_qs), u"site=1"_qs);
}

// However a domain is spelt, it names one cookie: a later value replaces it and a deletion in any
// spelling removes it, so no stale copy goes out first.
TEST_F(CookieRules, OneCookieWhateverTheDomainsSpelling)
{
    const QString login = u"http://login.yahoo.co.jp/"_qs;
    const QString page = u"http://page2.auctions.yahoo.co.jp/"_qs;
    const struct
    {
        QString setCookie;
        QString sent; // what the page gets afterwards
        size_t kept;
    } steps[] = {
        {u"B=one; path=/; domain=.yahoo.co.jp"_qs, u"B=one"_qs, 1},
        {u"B=two; path=/; domain=yahoo.co.jp"_qs, u"B=two"_qs, 1},
        {u"B=three; path=/; domain=.Yahoo.CO.jp"_qs, u"B=three"_qs, 1},
        {u"B=four; path=/; domain=yahoo.co.jp."_qs, u"B=four"_qs, 1},
        {u"B=; path=/; domain=YAHOO.co.jp; expires=Thu, 01 Jan 1970 00:00:00 GMT"_qs, QString(), 0},
        // A public suffix is one with its trailing dot too.
        {u"W=1; path=/; domain=co.jp."_qs, QString(), 0},
        {u"W=1; path=/; domain=.CO.JP"_qs, QString(), 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.setCookie.toStdString());
        jar->setCookie(step.setCookie, login);
        EXPECT_EQ(jar->getCookieString(page), step.sent);
        EXPECT_EQ(jar->records().size(), step.kept);
    }
    // An international name and its A-labels are one name.
    jar->setCookie(u"I=1; path=/; domain=.例え.jp"_qs, u"http://www.xn--r8jz45g.jp/"_qs);
    jar->setCookie(u"I=2; path=/; domain=XN--R8JZ45G.jp"_qs, u"http://www.xn--r8jz45g.jp/"_qs);
    EXPECT_EQ(jar->getCookieString(u"http://shop.xn--r8jz45g.jp/"_qs), u"I=2"_qs);
    EXPECT_EQ(jar->records().size(), 1u);
}

TEST_F(CookieRules, EachDomainKeepsABoundedNumberOfCookies)
{
    QList<QByteArray> many;
    for (int i = 0; i < CookieList::MaxPerDomain + 10; ++i)
        many.append("c" + QByteArray::number(i) + "=1; path=/");
    fetch(Page, many);
    // Subdomains share their site's allowance.
    fetch(u"http://other.example.jp/"_qs, {"sub=1; path=/"});
    EXPECT_EQ(jar->records().size(), size_t(CookieList::MaxPerDomain));
    EXPECT_EQ(find(u"c10"_qs), nullptr);
    EXPECT_NE(find(u"c11"_qs), nullptr);
    EXPECT_NE(find(u"sub"_qs), nullptr);
    // Another site is not crowded out.
    fetch(u"http://www.other-site.jp/"_qs, {"mine=1; path=/"});
    EXPECT_NE(find(u"mine"_qs), nullptr);
}

} // namespace
