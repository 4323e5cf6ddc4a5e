// Redirects and the Referer header as a careful browser handles them.
#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "web/SiteAccess.h"

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;
using velmoro::test::SignalLog;

namespace {

// A plain 200 HTML response with the given body.
QByteArray ok(const QByteArray& body)
{
    return RawHttpServer::response("HTTP/1.0 200 OK", {"Content-Type: text/html"}, body);
}

TEST(RedirectRules, NeverFromHttpsToHttp)
{
    // Only a move away from https to a URL that is not https is refused. The scheme's letter case
    // does not matter, as the HTTPS case shows, and a target without a scheme is refused after
    // https.
    const struct
    {
        QString from;
        QString to;
        bool allowed;
    } cases[] = {
        {u"https://a.example/x"_qs, u"https://b.example/y"_qs, true},
        {u"http://a.example/x"_qs, u"https://a.example/x"_qs, true},
        {u"http://a.example/x"_qs, u"http://b.example/"_qs, true},
        {u"https://a.example/x"_qs, u"http://a.example/x"_qs, false},
        {u"HTTPS://a.example/x"_qs, u"http://a.example:443/"_qs, false},
        {u"https://a.example/x"_qs, u"ftp://a.example:21/"_qs, false},
        {u"https://a.example/x"_qs, u"no-scheme"_qs, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteAccess::redirectAllowed(c.from, c.to), c.allowed)
            << c.from.toStdString() << " -> " << c.to.toStdString();
}

TEST(RedirectRules, RefererIsStrictOriginWhenCrossOrigin)
{
    // Within one origin the Referer is the full URL without its fragment. For another origin,
    // including another port or a move from http to https, it is only the origin with a trailing
    // slash. It is empty when going from https to http or when there was no page before.
    const struct
    {
        QString previous;
        QString next;
        QString referer;
    } cases[] = {
        {u"https://a.example/p?q=1#f"_qs, u"https://a.example/other"_qs, u"https://a.example/p?q=1"_qs},
        {u"https://a.example/p?q=1"_qs, u"https://b.example/"_qs, u"https://a.example/"_qs},
        {u"https://a.example/p"_qs, u"https://a.example:8443/"_qs, u"https://a.example/"_qs},
        {u"http://a.example/p"_qs, u"https://a.example/p"_qs, u"http://a.example/"_qs},
        {u"https://a.example/p"_qs, u"http://a.example/p"_qs, QString()},
        {QString(), u"https://a.example/"_qs, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteAccess::refererFor(c.previous, c.next), c.referer)
            << c.previous.toStdString() << " -> " << c.next.toStdString();
}

class Redirects : public velmoro::test::LoopbackTest
{
};

// Through the loopback server as proxy the pages may have other hosts' names: the Referer sent to
// another origin is only the origin of the page before.
TEST_F(Redirects, RefererToAnotherOriginCarriesOnlyTheOrigin)
{
    RawHttpServer proxy([](const ReceivedRequest& request, const Responder& r) {
        if (request.target().endsWith("/start?secret=1"))
            r.reply(RawHttpServer::response("HTTP/1.0 302 Found", {"Location: /same"}, {}));
        else if (request.target().endsWith("/same"))
            r.reply(RawHttpServer::response("HTTP/1.0 302 Found", {"Location: http://b.example/away"}, {}));
        else
            r.reply(ok("end"));
    });
    SiteAccess site;
    // The loopback server is given as proxy, so a.example and b.example need no name lookup.
    QCoro::waitFor(
        site.getAccess(u"http://a.example/start?secret=1"_qs, {}, u"127.0.0.1:"_qs + QString::number(proxy.port())));
    EXPECT_EQ(site.resultNo(), 200);
    // Request 0 is the first page and carries no Referer to check.
    ASSERT_EQ(proxy.requests().size(), 3);
    EXPECT_EQ(proxy.requests().at(1).header("Referer"), QByteArray("http://a.example/start?secret=1"));
    EXPECT_EQ(proxy.requests().at(2).header("Referer"), QByteArray("http://a.example/"));
}

TEST_F(Redirects, StatusDecidesWhetherMethodAndBodyGoOn)
{
    // 301, 302 and 303 turn the POST into a GET without a body; 307 and 308 repeat the POST with
    // the same body.
    const struct
    {
        QByteArray status;
        QByteArray method;
        QByteArray body;
    } cases[] = {
        {"301 Moved Permanently", "GET", ""},
        {"302 Found", "GET", ""},
        {"303 See Other", "GET", ""},
        {"307 Temporary Redirect", "POST", "Bid=1000&Quantity=1"},
        {"308 Permanent Redirect", "POST", "Bid=1000&Quantity=1"},
    };
    for (const auto& c : cases) {
        // Labels any failure in this round with the status being tried.
        SCOPED_TRACE(c.status.toStdString());
        // A new server for each case, so requests() holds only this case's two requests.
        RawHttpServer server([&](const ReceivedRequest& request, const Responder& r) {
            if (request.target() == "/bid")
                r.reply(RawHttpServer::response("HTTP/1.0 " + c.status, {"Location: /moved"}, {}));
            else
                r.reply(ok("placed"));
        });
        SiteAccess site;
        SignalLog log(&site);
        // Form F holds the two fields whose encoding is the expected body "Bid=1000&Quantity=1".
        site.setInputValue(u"F"_qs, u"Bid"_qs, u"1000"_qs);
        site.setInputValue(u"F"_qs, u"Quantity"_qs, u"1"_qs);
        QCoro::waitFor(site.postAccess(server.url(u"/bid"_qs), u"F"_qs));
        EXPECT_EQ(site.resultNo(), 200);
        ASSERT_EQ(server.requests().size(), 2);
        const ReceivedRequest& moved = server.requests().at(1);
        EXPECT_EQ(moved.method(), c.method);
        EXPECT_EQ(moved.body, c.body);
        // Content-Type goes with the body: it is absent on the GET that follows 301 to 303 and
        // present when the POST is repeated.
        EXPECT_EQ(moved.header("Content-Type").isEmpty(), c.body.isEmpty());
        // PostData is logged once for the first POST and once more when a 307 or 308 sends it
        // again.
        EXPECT_EQ(log.startingWith(u"[Send Header] PostData>> "_qs).size(), c.body.isEmpty() ? 1 : 2);
    }
}

TEST_F(Redirects, MultipartBodyIsKeptByA307)
{
    RawHttpServer server([](const ReceivedRequest& request, const Responder& r) {
        if (request.target() == "/up")
            r.reply(RawHttpServer::response("HTTP/1.0 307 Temporary Redirect", {"Location: /again"}, {}));
        else
            r.reply(ok("stored"));
    });
    SiteAccess site;
    site.setInputValue(u"F"_qs, u"title"_qs, u"x"_qs);
    QCoro::waitFor(site.multipartPostAccess(server.url(u"/up"_qs), u"F"_qs));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(1).method(), QByteArray("POST"));
    // The multipart body, boundary included, is sent again unchanged, along with a multipart
    // Content-Type.
    EXPECT_EQ(server.requests().at(1).body, server.requests().at(0).body);
    EXPECT_FALSE(server.requests().at(1).body.isEmpty());
    EXPECT_TRUE(server.requests().at(1).header("Content-Type").startsWith("multipart/form-data; boundary="));
}

} // namespace
