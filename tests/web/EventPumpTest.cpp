/*
 * Checks that HTTPAccess and InternetRequest keep the Qt event loop running while a transfer
 * waits. The cases cover timers firing mid-transfer, a second exchange running beside a stalled
 * one, a timer cancelling a transfer, and a body reaching its callback in bounded pieces. Each
 * test starts a RawHttpServer whose handler decides when, or whether, to reply. The LoopbackTest
 * fixture is reused under the name EventPump. fetch drives one GET to its end and copies out the
 * status and page text.
 */
#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "web/HTTPAccess.h"
#include "web/InternetRequest.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;
using velmoro::test::SignalLog;

namespace {

// Every reply in these tests is a 200 labelled text/html; only the body varies.
QByteArray ok(const QByteArray& body)
{
    return RawHttpServer::response("HTTP/1.0 200 OK", {"Content-Type: text/html"}, body);
}

struct Exchange
{
    // Starts at -1, so a result never filled in differs from both 200 and the 0 that failed
    // exchanges return.
    int status = -1;
    QString page;
};

Exchange fetch(HTTPAccess& http, const QString& url)
{
    Exchange result;
    // Sends a plain GET: after method and URL, every optional argument is empty and the last one,
    // download, is false. waitFor runs the event loop until the task ends, which is what lets
    // server handlers and timers in this same thread run meanwhile.
    result.status = QCoro::waitFor(http.access(u"GET"_qs, url, {}, {}, {}, {}, {}, {}, false));
    // Read only after the exchange has finished, so it holds this exchange's page.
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
    // The handler only stores the responder and starts the ticker at 10 ms; the fifth tick sends
    // the reply. If waiting stopped the loop, ticks would stay at zero and the reply would never
    // go out.
    RawHttpServer server([&](const ReceivedRequest&, const Responder& r) {
        waiting = r;
        ticker.start(10);
    });
    HTTPAccess http;
    const Exchange result = fetch(http, server.url());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.page, u"after five ticks"_qs);
    // The ticker is never stopped, so it may tick past five before the check runs.
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(http.errorFlag());
}

// Exchanges run side by side: one whose server is slow holds up neither one begun after it nor the
// caller, which carries on as soon as it has begun them.
TEST_F(EventPump, ASlowExchangeHoldsUpNoOtherBegunAfterIt)
{
    HTTPAccess slow;
    HTTPAccess fast;
    QStringList order;
    std::optional<Responder> held;
    RawHttpServer slowServer([&](const ReceivedRequest&, const Responder& r) { held = r; });
    RawHttpServer fastServer([](const ReceivedRequest&, const Responder& r) { r.reply(ok("fast page")); });
    // The task is kept but not awaited, so the call returns while the request is still in flight;
    // isBusy below shows it was still pending after the fast exchange ended.
    QCoro::Task<int> slowRun = slow.access(u"GET"_qs, slowServer.url(), {}, {}, {}, {}, {}, {}, false);
    order.append(u"slow begun"_qs);
    const Exchange fastResult = fetch(fast, fastServer.url());
    order.append(u"fast done"_qs);
    EXPECT_TRUE(slow.isBusy());
    // The slow request may not have reached its server yet, so this waits up to 5000 ms for the
    // handler to store its responder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.has_value(); }, 5000));
    held->reply(ok("slow page"));
    EXPECT_EQ(QCoro::waitFor(std::move(slowRun)), 200);
    // "fast done" follows "slow begun" with no wait between them, so the fast fetch completed
    // while the slow one still had no answer.
    EXPECT_EQ(order, (QStringList{u"slow begun"_qs, u"fast done"_qs}));
    EXPECT_EQ(fastResult.status, 200);
    EXPECT_EQ(fastResult.page, u"fast page"_qs);
    EXPECT_EQ(slow.getPageSource(), u"slow page"_qs);
    EXPECT_FALSE(slow.errorFlag() || fast.errorFlag());
}

TEST_F(EventPump, CancelFromATimerEndsTheTransfer)
{
    RawHttpServer silent([](const ReceivedRequest&, const Responder&) {});
    HTTPAccess http;
    SignalLog log(&http);
    // After 50 ms, while fetch waits on a server that never answers, cancelTransfer ends the
    // exchange. Access then returns 0, sets the error flag, clears busy, and reports exactly one
    // error text.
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
    // A long receive limit, so only the piece size is under test, not timing.
    options.receiveTimeoutMs = 30000;
    InternetRequest request(options);
    QList<qsizetype> pieces;
    QByteArray received;
    // The first callback gets each body piece as pointer and size. The second empties what was
    // gathered, so the equality check below holds only if the bytes handed over after its last
    // call make up the whole body.
    const RequestFailure failure = QCoro::waitFor(request.perform(
        [&](const char* data, qsizetype size) {
            pieces.append(size);
            received.append(data, size);
        },
        [&] { received.clear(); }));
    EXPECT_EQ(failure.number, 0);
    EXPECT_EQ(received, body);
    // 10000 bytes in pieces of at most 1024 need at least ceil(10000 / 1024) = 10 pieces.
    EXPECT_GE(pieces.size(), 10);
    for (const qsizetype size : pieces)
        EXPECT_LE(size, InternetRequest::BodyPieceSize);
    EXPECT_TRUE(request.headersComplete());
    // The raw header text starts with the status line and headers exactly as the server sent them,
    // CR LF included.
    EXPECT_TRUE(request.rawHeaders().startsWith("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"));
}

} // namespace
