// A server that never stops sending, or sends one byte a second, must not hold a request (or the
// requests around it) for ever, nor make the program allocate without bound.
#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "web/HTTPAccess.h"
#include "web/InternetError.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;
using velmoro::test::SignalLog;

namespace {

const QByteArray Head = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";

// Answers with the header block, then writes piece every intervalMs until the client goes away.
class Streamer
{
public:
    Streamer(QByteArray piece, int intervalMs, QByteArray extraHeaders = {})
        : server(
            [this, piece = std::move(piece), intervalMs, extraHeaders](const ReceivedRequest&, const Responder& r) {
                r.write(Head + extraHeaders + "\r\n");
                auto timer = std::make_shared<QTimer>();
                timers.push_back(timer);
                QObject::connect(timer.get(), &QTimer::timeout, [r, piece] { r.write(piece); });
                timer->start(intervalMs);
            })
    {
    }
    std::vector<std::shared_ptr<QTimer>> timers;
    RawHttpServer server;
};

int get(HTTPAccess& http, const QString& url, bool download = false)
{
    return QCoro::waitFor(http.access(u"GET"_qs, url, {}, {}, {}, {}, {}, {}, download));
}

using BoundedReply = velmoro::test::LoopbackTest;

TEST_F(BoundedReply, EndlessAndTricklingRepliesFailWithinTheCapAndTheDeadline)
{
    const struct
    {
        const char* what;
        QByteArray piece;
        int intervalMs;
        QByteArray extraHeaders;
        qint64 cap;
        int deadlineMs;
        int error;
        qint64 withinMs;
    } cases[] = {
        {"endless body",
         QByteArray(64 * 1024, 'x'),
         1,
         {},
         1024 * 1024,
         20000,
         InternetError::InvalidServerResponse,
         5000},
        {"stated length over the cap",
         "x",
         50,
         "Content-Length: 100000000\r\n",
         1024 * 1024,
         20000,
         InternetError::InvalidServerResponse,
         1000},
        {"one byte a second", "x", 1000, {}, 1024 * 1024, 1500, InternetError::Timeout, 1500 + 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Streamer streamer(c.piece, c.intervalMs, c.extraHeaders);
        HTTPAccess http;
        SignalLog log(&http);
        http.setMaxBodyBytes(c.cap);
        http.setRequestDeadline(c.deadlineMs);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(get(http, streamer.server.url()), 0);
        EXPECT_LT(clock.elapsed(), c.withinMs);
        EXPECT_LE(http.getPageOriginalSource().size(), c.cap);
        ASSERT_EQ(log.errors.size(), 1);
        EXPECT_TRUE(log.errors.first().startsWith(u"WinInet Error -"_qs + QString::number(c.error)))
            << log.errors.first().toStdString();
    }
}

TEST_F(BoundedReply, EachPurposeHasItsOwnCap)
{
    const QByteArray body(HTTPAccess::PageBodyLimit + 1, 'x');
    RawHttpServer server([&](const ReceivedRequest&, const Responder& r) { r.reply(Head + "\r\n" + body); });
    HTTPAccess page;
    EXPECT_EQ(get(page, server.url()), 0);
    HTTPAccess download;
    EXPECT_EQ(get(download, server.url(), true), 200);
    EXPECT_EQ(download.getPageOriginalSource().size(), body.size());
}

// Requests nest: one started while another waits (from a timer) runs inside it. The slow one ends at
// its deadline either way, so the other's result never waits longer than that.
TEST_F(BoundedReply, ASlowReplyDoesNotHoldBackOtherRequests)
{
    Streamer trickle("x", 1000);
    RawHttpServer quick([](const ReceivedRequest&, const Responder& r) { r.reply(Head + "\r\nquick"); });
    constexpr int Deadline = 1500;

    // The slow one first: the quick one started during it has its page at once.
    {
        HTTPAccess slow;
        slow.setRequestDeadline(Deadline);
        HTTPAccess other;
        QElapsedTimer clock;
        clock.start();
        std::optional<qint64> quickDoneAt;
        QTimer::singleShot(100, [&] {
            EXPECT_EQ(get(other, quick.url()), 200);
            quickDoneAt = clock.elapsed();
        });
        EXPECT_EQ(get(slow, trickle.server.url()), 0);
        ASSERT_TRUE(quickDoneAt.has_value());
        EXPECT_LT(*quickDoneAt, 1000);
        EXPECT_EQ(other.getPageSource(), u"quick"_qs);
    }
    // The slow one started during the quick one: the quick one's result is back by the deadline.
    {
        RawHttpServer late([](const ReceivedRequest&, const Responder& r) {
            r.writeLater(200, Head + "\r\nlate");
            r.closeLater(200);
        });
        HTTPAccess slow;
        slow.setRequestDeadline(Deadline);
        HTTPAccess other;
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(50, [&] { EXPECT_EQ(get(slow, trickle.server.url()), 0); });
        EXPECT_EQ(get(other, late.url()), 200);
        EXPECT_EQ(other.getPageSource(), u"late"_qs);
        EXPECT_LT(clock.elapsed(), Deadline + 1000);
    }
}

} // namespace
