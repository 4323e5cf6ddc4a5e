/*
 * Drives SiteAccess end to end against RawHttpServer on loopback. It covers redirects and how
 * Location is resolved, and the Referer and notice log along a chain. It also covers cookies
 * across hosts and sessions, failed and cut-off transfers, and the redirect and body limits. The
 * rest checks the three request methods, abort, and cookies passed to a registered system store.
 * Tests that need other host names use the loopback server as a proxy, so it sees absolute URLs as
 * targets. The Site fixture gives each test one SiteAccess and a SignalLog of its notices and
 * errors; tests that need a clean state per case build their own.
 */
#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "web/CookieFunction.h"
#include "web/SiteAccess.h"
#include "web/SystemCookieStore.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;
using velmoro::test::SignalLog;

namespace {

// headers is taken by value so Content-Type can be put first without touching the caller's list.
QByteArray ok(const QByteArray& body, QList<QByteArray> headers = {})
{
    headers.prepend("Content-Type: text/html");
    return RawHttpServer::response("HTTP/1.0 200 OK", headers, body);
}

// A 302 with no body; callers supply Location and any Set-Cookie lines.
QByteArray redirect(const QList<QByteArray>& headers)
{
    return RawHttpServer::response("HTTP/1.0 302 Found", headers, {});
}

class Site : public velmoro::test::LoopbackTest
{
protected:
    SiteAccess site;
    // Members start in declaration order, so site exists when the log attaches to it.
    SignalLog log{&site};
};

TEST_F(Site, RelativeRedirectIsFollowedWithTheFirstUrlAsReferrer)
{
    RawHttpServer server([](const ReceivedRequest& request, const Responder& r) {
        // "next.html" is relative to the directory of /a/b.html, so the follow-up goes to
        // /a/next.html with the first URL, query included, as Referer.
        if (request.target() == "/a/b.html?x=1")
            r.reply(redirect({"Location: next.html"}));
        else
            r.reply(ok("arrived"));
    });
    const QString first = server.url(u"/a/b.html?x=1"_qs);
    const QString second = server.url(u"/a/next.html"_qs);
    QCoro::waitFor(site.getAccess(first));

    EXPECT_EQ(site.resultNo(), 200);
    EXPECT_EQ(site.getPageSource(), u"arrived"_qs);
    EXPECT_EQ(site.lastURL(), second);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(1).target(), QByteArray("/a/next.html"));
    EXPECT_EQ(server.requests().at(1).header("Referer"), first.toLatin1());

    QStringList flow;
    // Received-header notices hold the whole header text, so each becomes one marker; the expected
    // flow then does not depend on what the server adds.
    for (const QString& notice : log.notices)
        flow.append(notice.startsWith(u"\r\n[----- Reacieve Header"_qs) ? u"[headers]"_qs : notice);
    EXPECT_EQ(flow,
              (QStringList{u"Connect [GET]> "_qs + first,
                           u"[headers]"_qs,
                           u"Status > 302\r\n"_qs,
                           u"Connect (Redirect)> "_qs + second,
                           u"[Send Header] Referer>> "_qs + first,
                           u"[headers]"_qs,
                           u"Status > 200\r\n"_qs}));
}

TEST(SiteLocation, Resolution)
{
    const QString current = u"http://host.test/a/b.html?x=1"_qs;
    // The location is joined to the base's directory without folding "..". An absolute URL is kept
    // as given, whatever its scheme's case. A base without a path counts as ending in "/", and
    // slashes in the query are ignored when finding the directory. An empty location gives the
    // directory itself, and an empty base, or one that is not a URL, returns the location
    // unchanged.
    const struct
    {
        QString location;
        QString base;
        QString expected;
    } cases[] = {
        {u"next.html"_qs, current, u"http://host.test/a/next.html"_qs},
        {u"/top"_qs, current, u"http://host.test/top"_qs},
        {u"./x"_qs, current, u"http://host.test/a/x"_qs},
        {u"../up"_qs, current, u"http://host.test/a/../up"_qs},
        {QString(), current, u"http://host.test/a/"_qs},
        {u"HTTPS://other.test/p"_qs, current, u"HTTPS://other.test/p"_qs},
        {u"x"_qs, u"http://host.test"_qs, u"http://host.test/x"_qs},
        {u"/y"_qs, u"http://host.test"_qs, u"http://host.test/y"_qs},
        {u"x"_qs, u"http://host.test/q?u=/z/w"_qs, u"http://host.test/q?u=/z/x"_qs},
        {u"x"_qs, QString(), u"x"_qs},
        {u"x"_qs, u"not a url"_qs, u"x"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteAccess::resolveLocation(c.location, c.base), c.expected)
            << c.location.toStdString() << " from " << c.base.toStdString();
}

TEST_F(Site, LocationHeadersAsServersSendThem)
{
    // Each Location form should reach the server as resolved. An empty or missing Location, or one
    // whose name is only in lower case, leads to the directory /a/.
    const struct
    {
        QList<QByteArray> headers;
        QByteArray target;
    } cases[] = {
        {{"Location: /top"}, "/top"},
        {{"Location: ./x"}, "/a/x"},
        {{"Location: ../up"}, "/a/../up"},
        {{"Location: "}, "/a/"},
        {{}, "/a/"},
        {{"location: /top"}, "/a/"}, // the name is matched exactly
    };
    for (const auto& c : cases) {
        // A server and a SiteAccess for each case, so requests() holds only this case's two
        // requests and no state carries over.
        RawHttpServer server([&c](const ReceivedRequest& request, const Responder& r) {
            r.reply(request.target() == "/a/b.html" ? redirect(c.headers) : ok("x"));
        });
        SiteAccess fresh;
        QCoro::waitFor(fresh.getAccess(server.url(u"/a/b.html"_qs)));
        EXPECT_EQ(fresh.resultNo(), 200);
        ASSERT_EQ(server.requests().size(), 2);
        EXPECT_EQ(server.requests().at(1).target(), c.target);
    }
}

// Hosts are reached through the test server acting as a proxy, so any host name stays on loopback.
TEST_F(Site, CookiesFollowDomainAndHostRules)
{
    RawHttpServer proxy([](const ReceivedRequest& request, const Responder& r) {
        // Targets are absolute URLs because the request arrives through a proxy.
        const QByteArray url = request.target();
        if (url == "http://www.shop.test/login")
            r.reply(redirect({"Location: http://my.shop.test/home",
                              "Set-Cookie: sid=1; domain=.shop.test; path=/",
                              "Set-Cookie: host=only",
                              "Set-Cookie: evil=1; domain=.attacker.test; path=/"}));
        else if (url == "http://my.shop.test/home")
            r.reply(ok("home", {"Set-Cookie: pref=a; path=/home"}));
        else
            r.reply(ok("other"));
    });
    const QString via = u"127.0.0.1:"_qs + QString::number(proxy.port());
    QCoro::waitFor(site.getAccess(u"http://www.shop.test/login"_qs, {}, via));
    QCoro::waitFor(site.getAccess(u"http://www.shop.test/other"_qs, {}, via));
    QCoro::waitFor(site.getAccess(u"http://my.shop.test/home/x"_qs, {}, via));
    QCoro::waitFor(site.getAccess(u"http://shop.test.attacker.test/x"_qs, {}, via));

    ASSERT_EQ(proxy.requests().size(), 5);
    const QList<QByteArray> cookies = {
        proxy.requests().at(0).header("Cookie"),
        proxy.requests().at(1).header("Cookie"),
        proxy.requests().at(2).header("Cookie"),
        proxy.requests().at(3).header("Cookie"),
        proxy.requests().at(4).header("Cookie"),
    };
    EXPECT_EQ(cookies, (QList<QByteArray>{"", "sid=1", "sid=1; host=only", "sid=1; pref=a", ""}));
    EXPECT_EQ(site.cookieObject()->records().size(), 3u);
}

TEST_F(Site, FailedRequestsStoreNoCookiesAndEndTheChain)
{
    // A port that is bound and then released gives a URL that refuses connections.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(closed.serverPort()) + "/gone";
    closed.close();
    RawHttpServer server([&](const ReceivedRequest& request, const Responder& r) {
        if (request.target() == "/cut")
            r.reply(ok("short", {"Content-Length: 100", "Set-Cookie: lost=1"}));
        else
            r.reply(redirect({"Location: " + refused, "Set-Cookie: kept=1"}));
    });
    QCoro::waitFor(site.getAccess(server.url(u"/cut"_qs)));
    EXPECT_EQ(site.resultNo(), 0);
    EXPECT_TRUE(site.errorFlag());
    EXPECT_TRUE(site.cookieObject()->records().empty());

    // Cleared so the next check reflects only the second request.
    site.setErrorFlag(false);
    // The redirect itself succeeds, so its cookie is stored, but following it to the refused port
    // fails; lastURL names that failed hop.
    QCoro::waitFor(site.getAccess(server.url(u"/chain"_qs)));
    EXPECT_EQ(site.resultNo(), 0);
    EXPECT_TRUE(site.errorFlag());
    EXPECT_EQ(site.lastURL(), QString::fromLatin1(refused));
    ASSERT_EQ(site.cookieObject()->records().size(), 1u); // the redirect's own cookie was taken
    EXPECT_EQ(site.cookieObject()->records().front().name, u"kept"_qs);
}

TEST_F(Site, RedirectChainsAreBounded)
{
    RawHttpServer server([](const ReceivedRequest& request, const Responder& r) {
        // The server redirects with step+1 until step reaches limit. Example: /r/0/2 goes to
        // /r/1/2, then /r/2/2 answers 200, three requests in all.
        const QList<QByteArray> parts = request.target().split('/'); // "/r/<step>/<limit>"
        const int step = parts.value(2).toInt();
        const int limit = parts.value(3).toInt();
        if (step < limit)
            r.reply(redirect({"Location: /r/" + QByteArray::number(step + 1) + "/" + QByteArray::number(limit)}));
        else
            r.reply(ok("end"));
    });
    const struct
    {
        int redirects;
        int resultNo;
    } cases[] = {{SiteAccess::MaxRedirects, 200}, {SiteAccess::MaxRedirects + 1, 0}};
    for (const auto& c : cases) {
        SiteAccess fresh;
        SignalLog freshLog(&fresh);
        QCoro::waitFor(fresh.getAccess(server.url(u"/r/0/"_qs + QString::number(c.redirects))));
        EXPECT_EQ(fresh.resultNo(), c.resultNo) << c.redirects;
        EXPECT_EQ(fresh.errorFlag(), c.resultNo == 0);
        EXPECT_EQ(freshLog.errors,
                  c.resultNo == 0 ? QStringList{u"Too many redirects: stopped after 20."_qs} : QStringList());
    }
    // Each case makes MaxRedirects+1 requests. The first ends with a 200 on its last request; the
    // second is stopped before it follows one more redirect. Hence twice MaxRedirects+1.
    EXPECT_EQ(server.requests().size(), (SiteAccess::MaxRedirects + 1) * 2);
}

TEST_F(Site, DownloadStaysADownloadAcrossRedirects)
{
    // Bytes that include 0x00 and 0xFF, sent with no Content-Type, so any text decoding would
    // change them.
    const QByteArray payload("\x00\xFF\x01", 3);
    RawHttpServer server([&](const ReceivedRequest& request, const Responder& r) {
        r.reply(request.target() == "/latest" ? redirect({"Location: /files/v2.bin"})
                                              : RawHttpServer::response("HTTP/1.0 200 OK", {}, payload));
    });
    // With the last argument true the body is expected back byte for byte, here after a redirect
    // as well.
    QCoro::waitFor(site.getAccess(server.url(u"/latest"_qs), {}, {}, {}, {}, true));
    EXPECT_EQ(site.resultNo(), 200);
    EXPECT_EQ(site.getPageOriginalSource(), payload);
    EXPECT_EQ(site.getPageSource().toLatin1(), payload);
}

TEST_F(Site, RefusedRedirectIsNeverRequested)
{
    RawHttpServer server([](const ReceivedRequest& request, const Responder& r) {
        r.reply(request.target() == "/start" ? redirect({"Location: /elsewhere"}) : ok("should not come"));
    });
    QStringList asked;
    // The check receives the resolved target URL and refuses it, so only /start reaches the
    // server.
    site.setRedirectCheck([&asked](const QString& url) {
        asked.append(url);
        return false;
    });
    QCoro::waitFor(site.getAccess(server.url(u"/start"_qs), {}, {}, {}, {}, true));
    EXPECT_EQ(site.resultNo(), 0);
    EXPECT_TRUE(site.errorFlag());
    EXPECT_EQ(asked, QStringList{server.url(u"/elsewhere"_qs)});
    EXPECT_EQ(log.errors, QStringList{u"Redirect refused: "_qs + server.url(u"/elsewhere"_qs)});
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).target(), QByteArray("/start"));
}

// A body is taken up to the limit and not a byte further; a longer one fails as such.
TEST_F(Site, BodyLimitCutsTheDownload)
{
    const QByteArray payload(5000, 'x');
    RawHttpServer server([&](const ReceivedRequest&, const Responder& r) {
        r.reply(RawHttpServer::response("HTTP/1.0 200 OK", {}, payload));
    });
    // Limit -1 means no limit, and 5000 fits exactly. Any smaller limit fails with resultNo 0 and
    // keeps no bytes, not even the part that arrived.
    const struct
    {
        qsizetype limit;
        int resultNo;
        qsizetype kept;
    } cases[] = {{-1, 200, 5000}, {5000, 200, 5000}, {4999, 0, 0}, {1500, 0, 0}, {0, 0, 0}}; // a cut body is no file
    for (const auto& c : cases) {
        SiteAccess fresh;
        fresh.setBodyLimit(c.limit);
        QCoro::waitFor(fresh.getAccess(server.url(u"/file"_qs), {}, {}, {}, {}, true));
        EXPECT_EQ(fresh.resultNo(), c.resultNo) << c.limit;
        EXPECT_EQ(fresh.bodyLimitReached(), c.resultNo == 0) << c.limit;
        EXPECT_EQ(fresh.getPageOriginalSource(), payload.left(c.kept)) << c.limit;
    }
}

TEST_F(Site, MethodsAndTheirLabels)
{
    RawHttpServer server([](const ReceivedRequest&, const Responder& r) { r.reply(ok("ok")); });
    using Call = QCoro::Task<> (SiteAccess::*)(QString, QString, QString, QString, QString, bool);
    // The three methods share one signature, so the table calls each through a member pointer with
    // the same URL, form F, empty values and false.
    const struct
    {
        Call call;
        QString label;
        QByteArray method;
    } cases[] = {{&SiteAccess::getAccess, u"Connect [GET]> "_qs, "GET"},
                 {&SiteAccess::postAccess, u"Connect [POST]> "_qs, "POST"},
                 {&SiteAccess::multipartPostAccess, u"Connect [POST] multipart> "_qs, "POST"}};
    for (const auto& c : cases) {
        // Notices are cleared on each round so only this call's Connect line is compared.
        log.notices.clear();
        site.setInputValue(u"F"_qs, u"a"_qs, u"1"_qs);
        QCoro::waitFor((site.*c.call)(server.url(u"/f"_qs), u"F"_qs, {}, {}, {}, false));
        EXPECT_EQ(site.resultNo(), 200);
        EXPECT_EQ(server.requests().last().method(), c.method);
        EXPECT_EQ(log.startingWith(u"Connect"_qs), QStringList{c.label + server.url(u"/f"_qs)});
    }
    // Request 1 is the URL-encoded POST; request 2 is the multipart one, with the value in its own
    // part.
    EXPECT_EQ(server.requests().at(1).body, QByteArray("a=1"));
    EXPECT_TRUE(server.requests().at(2).body.contains("name=\"a\"\r\n\r\n1\r\n"));
}

TEST_F(Site, AbortRenewsTheExchangeButKeepsTheSession)
{
    RawHttpServer server([](const ReceivedRequest&, const Responder& r) { r.reply(ok("x", {"Set-Cookie: a=1"})); });
    // A first exchange leaves a result and a cookie; the settings changed next let abort be seen
    // resetting them.
    QCoro::waitFor(site.getAccess(server.url()));
    site.setUserAgent(u"Custom"_qs);
    site.setReceiveTimeout(5);
    site.setErrorFlag(true);
    site.setIECookieKeep(true);
    site.abort();
    // abort is expected to reset the user agent, the timeout (to 30000), the error flag and the
    // page source. resultNo, lastURL, ieCookieKeep and the cookie jar survive it.
    EXPECT_EQ(site.userAgent(), HTTPAccess::DefaultUserAgent);
    EXPECT_EQ(site.receiveTimeout(), 30000);
    EXPECT_FALSE(site.errorFlag());
    EXPECT_EQ(site.getPageSource(), QString());
    EXPECT_EQ(site.resultNo(), 200);
    EXPECT_EQ(site.lastURL(), server.url());
    EXPECT_TRUE(site.ieCookieKeep());
    EXPECT_EQ(site.cookieObject()->getCookieString(server.url()), u"a=1"_qs);
}

TEST_F(Site, AbortDuringATransferEndsItAndLeavesAUsableSession)
{
    // silent never answers, so the request hangs until the timer aborts it 50 ms later.
    RawHttpServer silent([](const ReceivedRequest&, const Responder&) {});
    RawHttpServer server([](const ReceivedRequest&, const Responder& r) { r.reply(ok("fine")); });
    QTimer::singleShot(50, &site, [this] { site.abort(); });
    QCoro::waitFor(site.getAccess(silent.url()));
    EXPECT_EQ(site.resultNo(), 0);
    // The abort is reported once, as a cancelled operation with code 12017.
    EXPECT_EQ(log.errors, QStringList{u"WinInet Error -12017 - The operation was canceled."_qs});
    EXPECT_FALSE(site.errorFlag()); // the new exchange object starts clean

    QCoro::waitFor(site.getAccess(server.url()));
    EXPECT_EQ(site.resultNo(), 200);
    EXPECT_EQ(site.getPageSource(), u"fine"_qs);
}

TEST_F(Site, SharedJarCarriesCookiesBetweenSessions)
{
    RawHttpServer server([](const ReceivedRequest& request, const Responder& r) {
        r.reply(request.target() == "/login" ? ok("in", {"Set-Cookie: sid=42; path=/"}) : ok("page"));
    });
    QCoro::waitFor(site.getAccess(server.url(u"/login"_qs)));
    SiteAccess later;
    // Both sessions share one cookie object, so later sends the sid from /login, and deleting it
    // through later removes it for site too.
    later.setCookieObject(site.cookieObject());
    QCoro::waitFor(later.getAccess(server.url(u"/item"_qs)));
    EXPECT_EQ(server.requests().at(1).header("Cookie"), QByteArray("sid=42"));
    later.deleteCookie(u"sid"_qs);
    EXPECT_EQ(site.cookieObject()->getCookieString(server.url(u"/item"_qs)), QString());
}

// Records each forwarded cookie as "url|name|data" and reports success.
class RecordingStore : public SystemCookieStore
{
public:
    bool setCookie(const QString& url, const QString& name, const QString& data) override
    {
        calls.append(url + u'|' + name + u'|' + data);
        return true;
    }
    QStringList calls;
};

TEST_F(Site, ReceivedCookiesReachTheBrowserStoreOnlyWhenAsked)
{
    RecordingStore store;
    // The store is registered globally and removed again before the checks so other tests do not
    // see it.
    CookieFunction::registerStore(&store);
    RawHttpServer server(
        [](const ReceivedRequest&, const Responder& r) { r.reply(ok("x", {"Set-Cookie: a=1; path=/"})); });
    QCoro::waitFor(site.getAccess(server.url(u"/p"_qs)));
    // With ieCookieKeep off, received cookies stay in the jar only.
    EXPECT_TRUE(store.calls.isEmpty());

    site.setIECookieKeep(true);
    QCoro::waitFor(site.getAccess(server.url(u"/p"_qs)));
    site.setCookie(u"b=2; path=/"_qs);
    CookieFunction::registerStore(nullptr);
    // Both the received cookie and the one set by hand arrive: each comes with a URL ending in
    // "/", its name, and its value without the path attribute.
    EXPECT_EQ(store.calls, (QStringList{server.url(u"/|a|1"_qs), server.url(u"/|b|2"_qs)}));
}

} // namespace
