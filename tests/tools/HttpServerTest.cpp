/*
 * Exercises the simulator's HTTP front end from outside. Each test starts the simulator through
 * SimulatorFixture and sends requests, either with a SiteClient or as raw bytes through
 * RawHttp::exchange. It then checks the reply against what the control surface reports. The
 * request record and the log are read back after requests, so the checks cover both what the
 * client saw and what the server noted. Faults are staged at run time through POST /faults, and
 * each test expects them to be used up by the requests they match.
 */
#include "support/SimulatorFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmoro::sitesim;
using namespace velmoro::sitesim::test;

namespace {

// Item page of auction s100000001. It is reused as the plain request, as the fault target and as
// the expected redirect Location.
const QString itemUrl = u"http://page.auctions.example/jp/auction/s100000001"_qs;

class HttpServerTest : public SimulatorFixture
{
protected:
    // start() runs before every test body, and the tests then rely on an empty record and no
    // staged faults. For example, the fault list must be empty once its one-shot fault has fired.
    void SetUp() override { start(); }

    // Returns the newest entry of the whole record, or an empty QJsonObject when nothing was
    // recorded. A field lookup then yields an empty string and the comparison fails instead of the
    // test crashing.
    QJsonObject lastRecord()
    {
        const QJsonArray entries = control("GET", u"/record"_qs).value(u"entries").toArray();
        return entries.isEmpty() ? QJsonObject() : entries.last().toObject();
    }
};

TEST_F(HttpServerTest, ProxyFormAndOriginFormReachTheSamePage)
{
    // client(proxyForm) picks how the same URL is requested. The record's target field must name
    // the form the server received, while host, role and path come out the same either way.
    for (const bool proxyForm : {true, false}) {
        SCOPED_TRACE(proxyForm ? "proxy form" : "origin form");
        SiteClient client = this->client(proxyForm);
        const Page page = client.get(itemUrl);
        EXPECT_EQ(page.status(), 200);
        EXPECT_TRUE(page.text.contains(u"現在の価格：</font>"_qs));
        const QJsonObject entry = lastRecord();
        EXPECT_EQ(entry.value(u"target").toString(), proxyForm ? u"proxy"_qs : u"origin"_qs);
        EXPECT_EQ(entry.value(u"host").toString(), u"page.auctions.example"_qs);
        EXPECT_EQ(entry.value(u"role").toString(), u"page"_qs);
        EXPECT_EQ(entry.value(u"path").toString(), u"/jp/auction/s100000001"_qs);
    }
}

TEST_F(HttpServerTest, AnUnknownHostIsRoutedByPathAlone)
{
    // An HTTP/1.0 request line with no Host header leaves the server only the path to route on.
    // The body is the remaining seconds of s100000001 at the start, 600.
    const RawResponse response = RawHttp::exchange(port(), "GET /now?s100000001 HTTP/1.0\r\n\r\n");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "600");
    EXPECT_EQ(lastRecord().value(u"role").toString(), u"any"_qs);
}

TEST_F(HttpServerTest, KnownHostsServeOnlyTheirOwnPaths)
{
    struct Case
    {
        QByteArray request;
        int status;
    };
    // An item path on the login host, or the login path on the page host, gives 404. A POST to
    // /now gives 405. The page host has nothing at its root, while auctions.example serves both /
    // and /jp.
    const Case cases[] = {
        {"GET http://login.auctions.example/jp/auction/s100000001 HTTP/1.0\r\n\r\n", 404},
        {"GET http://page.auctions.example/config/login HTTP/1.0\r\n\r\n", 404},
        {"GET http://page.auctions.example/no/such/page HTTP/1.0\r\n\r\n", 404},
        {"POST http://page.auctions.example/now?s100000001 HTTP/1.0\r\nContent-Length: 0\r\n\r\n", 405},
        {"GET http://maker.example/auc_setting/yservers.txt HTTP/1.0\r\n\r\n", 200},
        {"GET http://auctions.example/jp HTTP/1.0\r\n\r\n", 200},
        {"GET http://auctions.example/ HTTP/1.0\r\n\r\n", 200},
        {"GET http://page.auctions.example/ HTTP/1.0\r\n\r\n", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        EXPECT_EQ(RawHttp::exchange(port(), c.request).status, c.status);
    }
}

TEST_F(HttpServerTest, MalformedRequestsGetAClearErrorAndTheServerCarriesOn)
{
    struct Case
    {
        QByteArray request;
        int status;
    };
    // One case per rejection, in order: an unparsable request line, HTTP/2.0, a header line
    // without a colon, an ftp scheme, CONNECT, a non-numeric Content-Length, an oversized
    // Content-Length, and a request line of about 40,000 bytes.
    const Case cases[] = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET /jp HTTP/2.0\r\n\r\n", 400},
        {"GET /jp HTTP/1.0\r\nNoColonHere\r\n\r\n", 400},
        {"GET ftp://page.auctions.example/ HTTP/1.0\r\n\r\n", 400},
        {"CONNECT page.auctions.example:443 HTTP/1.0\r\n\r\n", 501},
        {"POST /jp/config/bid HTTP/1.0\r\nContent-Length: nine\r\n\r\n", 400},
        {"POST /jp/config/bid HTTP/1.0\r\nContent-Length: 99999999\r\n\r\n", 413},
        {"GET /" + QByteArray(40000, 'a') + " HTTP/1.0\r\n\r\n", 431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.left(60).toStdString());
        // The log size is taken before the request, so exactly one new line must appear for it.
        // The ASSERT stops the case before last() is read if none did.
        const qsizetype logged = log().size();
        const RawResponse response = RawHttp::exchange(port(), c.request);
        EXPECT_EQ(response.status, c.status);
        EXPECT_TRUE(response.closed);
        ASSERT_EQ(log().size(), logged + 1);
        EXPECT_TRUE(log().last().startsWith(u"rejected request from"_qs));
        // After each rejection a normal request must still get 200, so the server has kept
        // accepting connections.
        EXPECT_EQ(client().get(itemUrl).status(), 200);
    }
}

TEST_F(HttpServerTest, ResponsesAreHttp10AndClose)
{
    // The request asks for HTTP/1.1, yet the answer must be HTTP/1.0 with Connection: close and a
    // closed connection.
    const RawResponse response
        = RawHttp::exchange(port(), "GET http://page.auctions.example/now?s100000001 HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(response.raw.startsWith("HTTP/1.0 200 OK\r\n"));
    EXPECT_EQ(response.header("Connection"), "close");
    EXPECT_TRUE(response.closed);
}

// Each fault kind, staged at run time through the control surface for one request.
TEST_F(HttpServerTest, EachFaultFiresOnceAndThenTheSiteIsNormalAgain)
{
    const QByteArray request = "GET " + itemUrl.toLatin1() + " HTTP/1.0\r\n\r\n";
    const RawResponse normal = RawHttp::exchange(port(), request);
    ASSERT_EQ(normal.status, 200);
    // The body must exceed 1000 bytes so that a stall after 500 body bytes can be told apart from
    // a full answer.
    ASSERT_GT(normal.body.size(), 1000);
    // Enough of a stalled answer: the head and the first half of the body.
    const RawHttp::Enough halfBody = [](const QByteArray& raw) {
        // Reading stops once the blank line ending the head is found and at least 500 bytes follow
        // its four bytes. With the head ending at index 200, raw must reach 704 bytes.
        const qsizetype head = raw.indexOf("\r\n\r\n");
        return head >= 0 && raw.size() - head - 4 >= 500;
    };

    // An empty enough makes exchange read until the server closes. Only the ms -1 stall is read
    // with halfBody, because its connection is expected to stay open.
    struct Case
    {
        const char* fault;
        RawHttp::Enough enough;
        std::function<void(const RawResponse&)> check;
    };
    const Case cases[] = {
        {R"({"kind":"delay","ms":5})", {}, [&](const RawResponse& r) { EXPECT_EQ(r.body, normal.body); }},
        {R"({"kind":"stall","ms":-1})",
         halfBody,
         [&](const RawResponse& r) {
             EXPECT_FALSE(r.closed);
             EXPECT_EQ(r.contentLength(), normal.body.size());
             EXPECT_EQ(r.body, normal.body.left(r.body.size()));
             EXPECT_LT(r.body.size(), normal.body.size());
         }},
        {R"({"kind":"stall","ms":1})", {}, [&](const RawResponse& r) { EXPECT_EQ(r.body, normal.body); }},
        {R"({"kind":"empty"})",
         {},
         [&](const RawResponse& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_TRUE(r.body.isEmpty());
             EXPECT_EQ(r.contentLength(), 0);
         }},
        {R"({"kind":"status500"})", {}, [&](const RawResponse& r) { EXPECT_EQ(r.status, 500); }},
        {R"({"kind":"close"})",
         {},
         [&](const RawResponse& r) {
             EXPECT_TRUE(r.closed);
             EXPECT_EQ(r.contentLength(), normal.body.size());
             EXPECT_LT(r.body.size(), normal.body.size());
             EXPECT_EQ(r.body, normal.body.left(r.body.size()));
         }},
        {R"({"kind":"redirectLoop"})",
         {},
         [&](const RawResponse& r) {
             EXPECT_EQ(r.status, 302);
             EXPECT_EQ(r.header("Location"), itemUrl.toLatin1());
         }},
        {R"({"kind":"wrongCharset"})",
         {},
         [&](const RawResponse& r) {
             EXPECT_EQ(r.header("Content-Type"), "text/html; charset=EUC-JP");
             EXPECT_EQ(r.body, normal.body);
         }},
    };
    for (const Case& c : cases) {
        // chopped(1) drops the closing brace so that host, path and a count of 1 join the fault
        // object. For example, {"kind":"empty"} becomes
        // {"kind":"empty","host":"page.auctions.example","path":"/jp/auction/","count":1}, which
        // must match the longer item path.
        const QByteArray fault
            = QByteArray(c.fault).chopped(1) + R"(,"host":"page.auctions.example","path":"/jp/auction/","count":1})";
        SCOPED_TRACE(fault.toStdString());
        ASSERT_EQ(control("POST", u"/faults"_qs, fault).value(u"ids").toArray().size(), 1);
        c.check(RawHttp::exchange(port(), request, c.enough));
        // The kind is parsed back out of the case's JSON so that the record's fault field can be
        // compared with it.
        const QString kind = QJsonDocument::fromJson(c.fault).object().value(u"kind").toString();
        EXPECT_EQ(lastRecord().value(u"fault").toString(), kind);
        // With its count of 1 used up, the fault must be gone from the list, and the next
        // identical request must get the normal body.
        EXPECT_TRUE(control("GET", u"/faults"_qs).value(u"faults").toArray().isEmpty());
        EXPECT_EQ(RawHttp::exchange(port(), request).body, normal.body);
    }
}

TEST_F(HttpServerTest, FaultsMatchByHostAndPathCountDownAndCanBeRemoved)
{
    // Two faults are staged in one POST. The first is a 500 on the login host for two requests.
    // The second is an empty reply on /now with no count, which keeps firing until it is deleted.
    const QJsonObject added = control("POST",
                                      u"/faults"_qs,
                                      R"({"faults":[{"kind":"status500","host":"login.auctions.example","count":2},)"
                                      R"({"kind":"empty","path":"/now"}]})");
    ASSERT_EQ(added.value(u"ids").toArray().size(), 2);
    SiteClient site = client();
    EXPECT_EQ(site.get(itemUrl).status(), 200);
    EXPECT_EQ(site.get(u"http://login.auctions.example/config/login"_qs).status(), 500);
    EXPECT_EQ(site.get(u"http://login.auctions.example/config/login"_qs).status(), 500);
    EXPECT_EQ(site.get(u"http://login.auctions.example/config/login"_qs).status(), 200);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(site.get(u"http://page.auctions.example/now?s100000001"_qs).response.body.isEmpty());

    // ids come back in the order the faults were given, so index 1 is the fault without a count.
    const int endless = added.value(u"ids").toArray().at(1).toInt();
    EXPECT_EQ(control("DELETE", u"/faults/"_qs + QString::number(endless)).value(u"status").toInt(), 200);
    EXPECT_EQ(site.get(u"http://page.auctions.example/now?s100000001"_qs).response.body, "600");
    // A second delete of the same id finds nothing and reports 404.
    EXPECT_EQ(control("DELETE", u"/faults/"_qs + QString::number(endless)).value(u"status").toInt(), 404);
}

TEST_F(HttpServerTest, AnEmptyReplyDropsTheRequestBeforeTheSiteSeesIt)
{
    SiteClient site = client();
    ASSERT_TRUE(site.signIn(u"alice"_qs, u"secret"_qs).text.contains(u"こんにちは、 alice"_qs));
    // One empty reply is staged on the confirmation path. The bid's answer is empty and bidCount
    // stays 0, and then the repeated bid is accepted, so the dropped request was never counted.
    control("POST", u"/faults"_qs, R"({"kind":"empty","path":"/jp/config/bid_confirm","count":1})");
    EXPECT_TRUE(site.bid(u"s100000001"_qs, 1200, u"secret"_qs).response.body.isEmpty());
    EXPECT_EQ(auctionState(u"s100000001"_qs).value(u"bidCount").toInt(), 0);
    EXPECT_TRUE(site.bid(u"s100000001"_qs, 1200, u"secret"_qs).text.contains(u"入札を受け付けました"_qs));
}

} // namespace
