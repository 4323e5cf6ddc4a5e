// The host the cookie jar judges a URL by must be the host libcurl connects to. The loopback server
// stands as the proxy, so the request line shows which host the request was really for.
#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "web/CookieList.h"
#include "web/SiteAccess.h"
#include "web/SiteUrl.h"

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;
using velmoro::test::SignalLog;

namespace {

// "GET http://host:port/path HTTP/1.0" through a proxy: the host part of the target.
QByteArray targetHost(const ReceivedRequest& request)
{
    QByteArray target = request.target();
    target = target.mid(target.indexOf("://") + 3);
    return target.left(target.indexOf('/'));
}

class OneParse : public velmoro::test::LoopbackTest
{
protected:
    // Answers every request with 200 and plants a cookie for the site's domain, so the test can
    // see whether the jar accepted it for the host that was really asked.
    RawHttpServer proxy{[](const ReceivedRequest&, const Responder& r) {
        r.reply(RawHttpServer::response(
            "HTTP/1.0 200 OK", {"Content-Type: text/html", "Set-Cookie: planted=1; domain=.yahoo.co.jp; path=/"}, "x"));
    }};
    // Passed as the proxy argument of getAccess, so every request the program makes shows up in
    // proxy.requests().
    QString proxyText() const { return u"127.0.0.1:"_qs + QString::number(proxy.port()); }
};

TEST_F(OneParse, HostConnectedToAndCookiesSent)
{
    const struct
    {
        QString url;
        QByteArray host; // "" when nothing may be sent
        // The Cookie header the proxy must see; it is empty when the jar's cookie must not reach
        // that host.
        QByteArray cookie;
    } cases[] = {
        {u"http://x.yahoo.co.jp/p"_qs, "x.yahoo.co.jp", "s=1"},
        {u"HTTP://X.Yahoo.CO.JP:80/p"_qs, "X.Yahoo.CO.JP", "s=1"},
        {u"http://evil.example#.yahoo.co.jp/"_qs, "evil.example", ""},
        {u"http://evil.example#@x.yahoo.co.jp/"_qs, "evil.example", ""},
        {u"http://evil.example?.yahoo.co.jp/"_qs, "evil.example", ""},
        {u"http://evil.example/.yahoo.co.jp/"_qs, "evil.example", ""},
        {u"http://x.yahoo.co.jp@evil.example/"_qs, "", ""},
        {u"http://user:pw@x.yahoo.co.jp/"_qs, "", ""},
        {u"http://:pw@x.yahoo.co.jp/"_qs, "", ""},
    };
    // The domain text in a fragment, query or path never makes the host the site's, and any user
    // part refuses the URL before anything is sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // A fresh jar for each case, so that a cookie planted by an earlier case cannot make the
        // check at the end pass.
        auto jar = std::make_shared<CookieList>();
        // The domain attribute covers every subdomain, so x.yahoo.co.jp gets it only when it is
        // the host really connected to.
        jar->setCookie(u"s=1; domain=.yahoo.co.jp; path=/"_qs, u"http://login.yahoo.co.jp/"_qs);
        SiteAccess site;
        SignalLog log(&site);
        site.setCookieObject(jar);
        // The proxy lives for the whole test and keeps every request, so each case counts only
        // what it adds.
        const qsizetype before = proxy.requests().size();
        QCoro::waitFor(site.getAccess(c.url, {}, proxyText()));
        // Refused URLs: no request goes out, resultNo stays 0 and exactly one error is reported.
        if (c.host.isEmpty()) {
            EXPECT_EQ(proxy.requests().size(), before);
            EXPECT_EQ(site.resultNo(), 0);
            ASSERT_EQ(log.errors.size(), 1);
            EXPECT_TRUE(log.errors.first().startsWith(u"URL is invalid"_qs)) << log.errors.first().toStdString();
            continue;
        }
        ASSERT_EQ(proxy.requests().size(), before + 1);
        const ReceivedRequest& request = proxy.requests().last();
        // Compared in lower case because the second case keeps its mixed-case spelling.
        EXPECT_EQ(targetHost(request).toLower(), c.host.toLower());
        EXPECT_EQ(request.header("Cookie"), c.cookie);
        // The reply's cookie for the site's domain is kept only when the host really is the site's.
        const bool planted = jar->getCookieString(u"http://x.yahoo.co.jp/"_qs).contains(u"planted=1"_qs);
        // The planted cookie must be kept exactly when the site's cookie was sent, so both
        // judgements rest on the same host.
        EXPECT_EQ(planted, !c.cookie.isEmpty());
    }
}

TEST(SiteUrl, PartsComeFromLibcurlsParse)
{
    const struct
    {
        QString url;
        QString host;
        int port;
        QString pathAndQuery;
        QString origin;
    } cases[] = {
        {u"https://Host.Example/a/b?x=1#frag"_qs, u"host.example"_qs, 443, u"/a/b?x=1"_qs, u"https://host.example"_qs},
        {u"http://host.example:8080"_qs, u"host.example"_qs, 8080, u"/"_qs, u"http://host.example:8080"_qs},
        {u"http://h.example/a/../b"_qs, u"h.example"_qs, 80, u"/a/../b"_qs, u"http://h.example"_qs},
        {u"http://h.example/商品 1"_qs, u"h.example"_qs, 80, u"/%8F%A4%95i%201"_qs, u"http://h.example"_qs},
        {u"ftp://h.example:2121/x"_qs, u"h.example"_qs, 2121, u"/x"_qs, u"http://h.example:2121"_qs},
        {u"http://[::1]:81/"_qs, u"[::1]"_qs, 81, u"/"_qs, u"http://[::1]:81"_qs},
        {u"http://h.example/s?q=%A5%C6"_qs, u"h.example"_qs, 80, u"/s?q=%A5%C6"_qs, u"http://h.example"_qs},
    };
    // Hosts come back in lower case, a missing port takes the scheme's default, the fragment is
    // dropped, dot segments and existing escapes are kept, and non-ASCII path text is
    // percent-encoded.
    for (const auto& c : cases) {
        const SiteUrl url = SiteUrl::parse(c.url);
        ASSERT_TRUE(url.isValid()) << c.url.toStdString();
        EXPECT_EQ(url.host(), c.host) << c.url.toStdString();
        EXPECT_EQ(url.port(), c.port) << c.url.toStdString();
        EXPECT_EQ(url.pathAndQuery(), c.pathAndQuery) << c.url.toStdString();
        EXPECT_EQ(url.origin(), c.origin) << c.url.toStdString();
    }
    const struct
    {
        QString url;
        SiteUrl::Error error;
    } refused[] = {
        {QString(), SiteUrl::Error::Empty},
        {u"host.example/x"_qs, SiteUrl::Error::NoScheme},
        {u"ftp://host.example/x"_qs, SiteUrl::Error::Protocol},
        {u"file:///etc/passwd"_qs, SiteUrl::Error::Protocol},
        {u"https://a@host.example/"_qs, SiteUrl::Error::UserInfo},
        {u"http://a b.example/"_qs, SiteUrl::Error::Invalid},
        {u"http://host.example:99999/"_qs, SiteUrl::Error::Invalid},
    };
    // One refused URL for each error: empty, no scheme, wrong protocol, a user part, a space in
    // the host, and a port above 65535.
    for (const auto& r : refused)
        EXPECT_EQ(SiteUrl::parse(r.url).error(), r.error) << r.url.toStdString();
}

} // namespace
