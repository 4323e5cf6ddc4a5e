#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "web/HTTPAccess.h"
#include "web/InternetRequest.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;
using velmoro::test::SignalLog;

namespace {

QByteArray ok(const QByteArray& body)
{
    return RawHttpServer::response("HTTP/1.0 200 OK", {"Content-Type: text/html"}, body);
}

struct Exchange
{
    int status = -1;
    QString page;
};

Exchange fetch(HTTPAccess& http, const QString& url)
{
    Exchange result;
    result.status = http.access(u"GET"_qs, url, {}, {}, {}, {}, {}, {}, false);
    result.page = http.getPageSource();
    return result;
}

using EventPump = velmoro::test::LoopbackTest;

// The body is only sent after a timer has ticked five times, so the exchange can only finish if
// timers keep running while it waits.
TEST_F(EventPump, TimersKeepFiringDuringATransfer)
{
    int ticks = 0;
    std::optional<Responder> waiting;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 5 && waiting)
            waiting->reply(ok("after five ticks"));
    });
    RawHttpServer server([&](const ReceivedRequest&, const Responder& r) {
        waiting = r;
        ticker.start(10);
    });
    HTTPAccess http;
    const Exchange result = fetch(http, server.url());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.page, u"after five ticks"_qs);
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(http.errorFlag());
}

// A timer starts a whole second exchange while the first waits for its answer; the first server
// answers only once the second exchange is done.
TEST_F(EventPump, ExchangeStartedFromATimerInsideAnotherCompletes)
{
    HTTPAccess outer;
    HTTPAccess inner;
    QStringList order;
    Exchange innerResult;
    bool outerBusyMeanwhile = false;
    RawHttpServer innerServer([](const ReceivedRequest&, const Responder& r) { r.reply(ok("inner page")); });
    RawHttpServer outerServer([&](const ReceivedRequest&, const Responder& r) {
        QTimer::singleShot(0, [&, r] {
            order.append(u"inner start"_qs);
            outerBusyMeanwhile = outer.isBusy();
            innerResult = fetch(inner, innerServer.url(u"/inner"_qs));
            order.append(u"inner end"_qs);
            r.reply(ok("outer page"));
        });
    });
    const Exchange outerResult = fetch(outer, outerServer.url(u"/outer"_qs));
    order.append(u"outer end"_qs);

    EXPECT_TRUE(outerBusyMeanwhile);
    EXPECT_EQ(order, (QStringList{u"inner start"_qs, u"inner end"_qs, u"outer end"_qs}));
    EXPECT_EQ(innerResult.status, 200);
    EXPECT_EQ(innerResult.page, u"inner page"_qs);
    EXPECT_EQ(outerResult.status, 200);
    EXPECT_EQ(outerResult.page, u"outer page"_qs);
    EXPECT_FALSE(outer.errorFlag() || inner.errorFlag());
}

// Here the outer answer arrives while the inner exchange still waits: the outer transfer finishes
// inside the inner one's event loop and returns once the inner one is done.
TEST_F(EventPump, OuterTransferFinishingDuringTheInnerOneReturnsAfterIt)
{
    HTTPAccess outer;
    HTTPAccess inner;
    Exchange innerResult;
    RawHttpServer innerServer([](const ReceivedRequest&, const Responder& r) {
        r.writeLater(100, ok("inner page"));
        r.closeLater(100);
    });
    RawHttpServer outerServer([&](const ReceivedRequest&, const Responder& r) {
        QTimer::singleShot(0, [&, r] {
            QTimer::singleShot(0, [r] { r.reply(ok("outer page")); });
            innerResult = fetch(inner, innerServer.url());
        });
    });
    const Exchange outerResult = fetch(outer, outerServer.url());
    EXPECT_EQ(innerResult.status, 200);
    EXPECT_EQ(innerResult.page, u"inner page"_qs);
    EXPECT_EQ(outerResult.status, 200);
    EXPECT_EQ(outerResult.page, u"outer page"_qs);
}

TEST_F(EventPump, CancelFromATimerEndsTheTransfer)
{
    RawHttpServer silent([](const ReceivedRequest&, const Responder&) {});
    HTTPAccess http;
    SignalLog log(&http);
    QTimer::singleShot(50, &http, [&http] { http.cancelTransfer(); });
    EXPECT_EQ(fetch(http, silent.url()).status, 0);
    EXPECT_TRUE(http.errorFlag());
    EXPECT_FALSE(http.isBusy());
    EXPECT_EQ(log.errors, QStringList{u"WinInet Error -12017 - The operation was canceled."_qs});
}

TEST_F(EventPump, BodyIsHandedOverInPiecesOfAtMost1024Bytes)
{
    const QByteArray body(10000, 'x');
    RawHttpServer server([&](const ReceivedRequest&, const Responder& r) { r.reply(ok(body)); });
    RequestOptions options;
    options.url = SiteUrl::parse(server.url());
    options.receiveTimeoutMs = 30000;
    InternetRequest request(options);
    QList<qsizetype> pieces;
    QByteArray received;
    const RequestFailure failure = request.perform(
        [&](const char* data, qsizetype size) {
            pieces.append(size);
            received.append(data, size);
        },
        [&] { received.clear(); });
    EXPECT_EQ(failure.number, 0);
    EXPECT_EQ(received, body);
    EXPECT_GE(pieces.size(), 10);
    for (const qsizetype size : pieces)
        EXPECT_LE(size, InternetRequest::BodyPieceSize);
    EXPECT_TRUE(request.headersComplete());
    EXPECT_TRUE(request.rawHeaders().startsWith("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"));
}

} // namespace
