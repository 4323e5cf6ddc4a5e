// The command line's socket under peers that do not play along: one that never reads what it follows,
// one that leaves half a line open, one that sends far more than a request, more peers than the server
// keeps. Each holds only what the limits allow, and `status` is answered throughout.
#include "engine/MainLogicFixture.h"

#include "engine/control/ControlServer.h"
#include "rules/AuctionRules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velmoro;
using velmoro::test::MainLogicTest;

namespace {

// Each wait returns as soon as its condition holds, so this bound is only reached when a check
// fails.
constexpr int WaitMs = 10000;

// A peer on a bare socket, so that the test alone decides when it reads, and whether at all. The server
// runs on this thread: every wait lets its events through.
class RawPeer
{
public:
    // Non-blocking, because the server runs on this same thread and a blocking send or recv would
    // stall it; connected() is true only if connect returned 0 at once.
    explicit RawPeer(const QString& path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // At most sizeof sun_path - 1 bytes are copied into the zeroed address, so the name always
        // ends in a zero byte, even when it is cut short.
        std::memcpy(address.sun_path, name.constData(), std::min(sizeof address.sun_path - 1, size_t(name.size())));
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { ::close(m_fd); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return m_connected; }
    // All of bytes, or as much as the server takes before it closes.
    void send(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            // MSG_NOSIGNAL turns a send to a closed server into an error return rather than
            // SIGPIPE; the loop then stops with the rest unsent. EAGAIN means the socket buffer is
            // full, so events run for up to 10 ms to let the server read.
            const ssize_t n = ::send(m_fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
            if (n > 0)
                bytes = bytes.sliced(n);
            else if (n < 0 && errno == EAGAIN)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            else
                return;
        }
    }
    // Whether anything, its end included, waits to be read; nothing is read.
    bool hasInput() const
    {
        pollfd p{m_fd, POLLIN, 0};
        // Zero timeout makes this a pure check; a hang-up also makes poll return 1, which is how a
        // closed server counts as input.
        return ::poll(&p, 1, 0) == 1;
    }
    bool waitForInput()
    {
        return QTest::qWaitFor([this] { return hasInput(); }, WaitMs);
    }
    // Reads until the server has closed.
    bool waitForEnd()
    {
        // readAvailable drains whatever has come and is true only at the end, so each retry keeps
        // reading while qWaitFor runs the server's events in between.
        return QTest::qWaitFor([this] { return readAvailable(); }, WaitMs);
    }
    bool waitForLines(qsizetype count)
    {
        return QTest::qWaitFor(
            [&] {
                readAvailable();
                return lines().size() >= count;
            },
            WaitMs);
    }
    QList<QByteArray> lines() const
    {
        // For "a\nb\nc" the split gives a, b, c and the unfinished c is dropped; for "a\nb\n" the
        // trailing empty piece goes; an empty buffer yields no lines.
        QList<QByteArray> complete = m_received.split('\n');
        complete.removeLast(); // what follows the last line end
        return complete;
    }
    // With no line, value(0) is empty and parses to an empty object, so the callers' checks fail
    // instead of crashing.
    QJsonObject firstAnswer() const { return QJsonDocument::fromJson(lines().value(0)).object(); }
    bool ended() const { return m_ended; }

private:
    // True once the end has been read.
    bool readAvailable()
    {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                m_received.append(chunk, n);
                continue;
            }
            // errno is read only when recv returned -1; EAGAIN means nothing more for now, while 0
            // or ECONNRESET both count as the server's end.
            m_ended = n == 0 || errno == ECONNRESET;
            return m_ended;
        }
    }

    int m_fd;
    bool m_connected = false;
    bool m_ended = false;
    QByteArray m_received;
};

// One compact JSON object per line, ended by '\n'.
QByteArray request(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

class ControlServerTest : public MainLogicTest
{
protected:
    // An ASSERT in this helper returns only from listen, so the calling test carries on after a
    // failed listen.
    void listen(const ControlServer::Limits& limits = {})
    {
        start();
        server = std::make_unique<ControlServer>(core->logicManager(), *program, [] {});
        server->setLimits(limits);
        path = folder.file(u"control"_qs);
        ASSERT_TRUE(server->listen(path)) << server->errorString().toStdString();
    }
    void TearDown() override
    {
        // The server goes first, before the base fixture tears down the core and program it was
        // built on.
        server.reset();
        MainLogicTest::TearDown();
    }
    // An empty object on any timeout makes the caller's checks fail rather than hang.
    QJsonObject ask(const QJsonObject& object)
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(WaitMs))
            return {};
        socket.write(request(object));
        if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, WaitMs))
            return {};
        return QJsonDocument::fromJson(socket.readLine()).object();
    }
    bool statusAnswers()
    {
        const QJsonObject answer = ask({{u"command"_qs, u"status"_qs}});
        return answer.value(u"ok").toBool() && answer.contains(u"signedIn");
    }

    std::unique_ptr<ControlServer> server;
    QString path;
};

// A request of exactly n bytes: an add whose auction ID fills what the rest leaves.
QByteArray addOfLength(qsizetype n)
{
    // The head is 23 bytes and the tail 17, so n = 100 gives an ID of 60 'x's; n must be at least
    // 40.
    const QByteArray head = R"({"command":"add","id":")", tail = R"(","limit":"1500"})";
    return head + QByteArray(n - head.size() - tail.size(), 'x') + tail;
}

TEST_F(ControlServerTest, ARequestOverTheLimitIsTooLongWhetherOrNotItsLineEndCame)
{
    listen();
    // The defaults, since listen() was given no limits.
    const qint64 longest = ControlServer::Limits().longestRequest;
    const QString tooLong = u"the request is too long"_qs;
    // The last case sits exactly at the limit, gets past the length check and is refused only for
    // its ID, so a request of longestRequest bytes is still accepted in length.
    const struct
    {
        const char* what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"a 100,000-character ID and its line end", addOfLength(100000) + '\n', tooLong},
        {"a 100,000-character ID, no line end", addOfLength(100000), tooLong},
        {"one byte over, its line end", addOfLength(longest + 1) + '\n', tooLong},
        {"one byte over, no line end", addOfLength(longest + 1), tooLong},
        {"the longest request there may be",
         addOfLength(longest) + '\n',
         u"the auction ID must be 1 to 10 letters and digits"_qs},
    };
    for (const auto& c : cases) {
        RawPeer peer(path);
        ASSERT_TRUE(peer.connected());
        peer.send(c.bytes);
        // Even without a line end, the server must answer and close once the limit is passed.
        ASSERT_TRUE(peer.waitForEnd()) << c.what;
        EXPECT_EQ(peer.lines().size(), 1) << c.what;
        EXPECT_FALSE(peer.firstAnswer().value(u"ok").toBool(true)) << c.what;
        EXPECT_EQ(peer.firstAnswer().value(u"error").toString(), c.error) << c.what;
        EXPECT_TRUE(statusAnswers()) << c.what;
    }
    // None of the adds took effect.
    EXPECT_EQ(list()->listCount(), 0);
}

TEST_F(ControlServerTest, AFollowerThatStopsReadingIsDroppedAndTheOthersAreServed)
{
    listen();
    // With "lines" 0 no past lines come, so after the first answer each line the reader gets is
    // one written below.
    const QByteArray follow = request({{u"command"_qs, u"log"_qs}, {u"follow"_qs, true}, {u"lines"_qs, 0}});
    RawPeer stalled(path), reader(path);
    ASSERT_TRUE(stalled.connected() && reader.connected());
    stalled.send(follow);
    reader.send(follow);
    // Following once the first answer is there; the stalled one never reads it.
    ASSERT_TRUE(stalled.waitForInput());
    ASSERT_TRUE(reader.waitForLines(1));

    constexpr int Lines = 10000, Batch = 100;
    const auto logLine = [this](int n) -> QString {
        return AuctionRules::timeText(clock().currentDateTime()) + u" e%1 > 入札価格(1,500円)、 入札個数(1) "_qs.arg(n)
            + u"あなたの入札は、最高額入札ではありません。"_qs;
    };
    for (int n = 0; n < Lines; ++n) {
        program->writeLogFile(logLine(n));
        if ((n + 1) % Batch != 0)
            continue;
        // After the batch ending at n = 99, the reader must hold 1 + 100 lines.
        ASSERT_TRUE(reader.waitForLines(1 + n + 1)) << "after line " << n;
        if (n + 1 == Lines / 2) {
            EXPECT_TRUE(statusAnswers()) << "while the follower's output piles up";
        }
    }
    EXPECT_TRUE(statusAnswers());

    // waitForEnd reads everything, so stalled.lines() is what the server sent before dropping it.
    ASSERT_TRUE(stalled.waitForEnd()) << "the stalled follower is still held";
    EXPECT_LT(stalled.lines().size(), 1 + Lines);
    const QList<QByteArray> got = reader.lines();
    ASSERT_EQ(got.size(), 1 + Lines);
    EXPECT_EQ(QJsonDocument::fromJson(got.last()).object().value(u"line").toString(), logLine(Lines - 1));
    EXPECT_FALSE(reader.ended());

    // The user learns of it in the log, the follower that kept up too.
    tick();
    const QStringList told = logLines().filter(u"log --follow"_qs);
    ASSERT_EQ(told.size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(u"1048576バイト"_qs)) << told[0].toStdString();
    // The reader, still following, receives that note too, after its 1 + Lines lines.
    ASSERT_TRUE(reader.waitForLines(1 + Lines + 1));
    const QList<QByteArray> after = reader.lines().mid(1 + Lines);
    EXPECT_TRUE(
        std::any_of(after.begin(), after.end(), [](const QByteArray& l) { return l.contains("log --follow"); }));
}

TEST_F(ControlServerTest, HalfLinesHoldTheirPlacesOnlyUntilTheirTimeIsUp)
{
    ControlServer::Limits limits;
    limits.mostConnections = 3;
    limits.requestSeconds = 10;
    listen(limits);
    // A request cut short, with no line end.
    const QByteArray half = R"({"command":"sta)";
    RawPeer first(path);
    first.send(half);
    EXPECT_TRUE(statusAnswers()) << "a half line holds one place, not the service";

    RawPeer second(path), third(path);
    second.send(half);
    third.send(half);
    // With all three places held by half lines, the fourth connection, this request's own, is
    // turned away at once with the busy error.
    const QJsonObject busy = ask({{u"command"_qs, u"status"_qs}});
    EXPECT_FALSE(busy.value(u"ok").toBool(true));
    EXPECT_EQ(busy.value(u"error").toString(), u"Velmoro is busy with other command line connections; try again"_qs);

    // One second short of the limit nothing is closed; closeOverdue is called directly and uses
    // the test's clock.
    clock().advance(limits.requestSeconds - 1);
    server->closeOverdue();
    for (RawPeer* peer : {&first, &second, &third})
        EXPECT_FALSE(peer->hasInput()) << "closed before its time";

    // At exactly requestSeconds, every held place is closed with an error line.
    clock().advance(1);
    server->closeOverdue();
    for (RawPeer* peer : {&first, &second, &third}) {
        ASSERT_TRUE(peer->waitForEnd());
        EXPECT_EQ(peer->firstAnswer().value(u"error").toString(), u"the request did not arrive in time"_qs);
    }
    EXPECT_TRUE(statusAnswers()) << "the places are free again";
}

} // namespace
