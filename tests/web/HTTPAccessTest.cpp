/*
 * Drives HTTPAccess::access end to end against a RawHttpServer. The tests check the bytes that go
 * out: request line, fixed headers, form data as a query or as an urlencoded or multipart body,
 * proxy use and credentials. They also check how replies are read: status, headers, page text in
 * the detected encoding, cookies and forms. Failures set the sticky error flag and produce the
 * error texts seen through SignalLog. HttpExchange gives each test one HTTPAccess with a log and a
 * get helper; cases that need a clean object build a fresh one. PageEncodings reruns one form page
 * under several charset labels and ReceiveKanjiType settings.
 */
#include "RawHttpServer.h"
#include "WebTestSupport.h"

#include "common/TextCodec.h"
#include "web/HTTPAccess.h"

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::fixture;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;
using velmoro::test::SignalLog;

namespace {

// Header lines may be replaced to change the charset label or add Content-Length.
QByteArray ok(const QByteArray& body, const QList<QByteArray>& headers = {"Content-Type: text/html"})
{
    return RawHttpServer::response("HTTP/1.0 200 OK", headers, body);
}

// A server that answers every request with the same bytes.
RawHttpServer::Handler always(const QByteArray& response)
{
    // The response is captured by value, so the handler keeps its own copy of the bytes.
    return [response](const ReceivedRequest&, const Responder& r) { r.reply(response); };
}

class HttpExchange : public velmoro::test::LoopbackTest
{
protected:
    int get(const QString& url, const QString& formName = {}, bool download = false)
    {
        // formName goes in the fifth argument and download in the last; referer, cookie, proxy and
        // credentials stay empty.
        return QCoro::waitFor(http.access(u"GET"_qs, url, {}, {}, formName, {}, {}, {}, download));
    }

    HTTPAccess http;
    SignalLog log{&http};
};

TEST_F(HttpExchange, RequestLineAndHeadersGoOutAsTheProgramSendsThem)
{
    RawHttpServer server(always(ok("hello")));
    // The lowercase method, referer and cookie arguments are passed as given.
    const int status = QCoro::waitFor(http.access(
        u"get"_qs, server.url(u"/p?q=1"_qs), u"http://ref.test/prev"_qs, u"a=1; b=2"_qs, {}, {}, {}, {}, false));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(http.getPageSource(), u"hello"_qs);
    ASSERT_EQ(server.requests().size(), 1);
    const ReceivedRequest& request = server.requests().first();
    // The method goes out in the case it was given, over HTTP/1.0.
    EXPECT_EQ(request.requestLine(), QByteArray("get /p?q=1 HTTP/1.0"));
    EXPECT_EQ(request.header("User-Agent"), QByteArray("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"));
    EXPECT_EQ(request.headerCount("Referer"), 1);
    EXPECT_EQ(request.headerCount("Cookie"), 1);

    QList<QByteArray> ours;
    // Only the listed headers are kept, in arrival order, so the check fixes their order and
    // content while ignoring any others the request carries.
    for (const QByteArray& line : request.headerLines()) {
        const QByteArray name = line.left(line.indexOf(':'));
        if (QList<QByteArray>{"Accept", "Accept-Language", "Proxy-Connection", "Referer", "Cookie"}.contains(name))
            ours.append(line);
    }
    EXPECT_EQ(ours,
              (QList<QByteArray>{"Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                                 "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, */*",
                                 "Accept-Language: ja",
                                 "Proxy-Connection: Keep-Alive",
                                 "Referer: http://ref.test/prev",
                                 "Cookie: a=1; b=2"}));
    // Of the headers sent, only Referer and Cookie are echoed as notices.
    EXPECT_EQ(log.startingWith(u"[Send Header]"_qs),
              (QStringList{u"[Send Header] Referer>> http://ref.test/prev"_qs, u"[Send Header] Cookie>> a=1; b=2"_qs}));
    // The whole received header block is logged once, as a single notice that starts with the
    // status line.
    EXPECT_EQ(log.startingWith(u"\r\n[----- Reacieve Header -----]\r\nHTTP/1.0 200 OK\r\n"_qs).size(), 1);
}

TEST_F(HttpExchange, UrlWithoutPathRequestsRootAndEmptyBodyGivesEmptyPage)
{
    RawHttpServer server(always(RawHttpServer::response("HTTP/1.0 200 OK", {}, {})));
    // A URL with no path is sent as "/". Empty referer and cookie arguments send no such headers
    // at all.
    EXPECT_EQ(get(server.url(QString())), 200);
    EXPECT_EQ(server.requests().first().requestLine(), QByteArray("GET / HTTP/1.0"));
    EXPECT_EQ(server.requests().first().headerCount("Referer"), 0);
    EXPECT_EQ(server.requests().first().headerCount("Cookie"), 0);
    EXPECT_TRUE(http.getPageSource().isEmpty());
    EXPECT_TRUE(http.getPageOriginalSource().isEmpty());
}

TEST_F(HttpExchange, ErrorFlagIsStickyUntilCleared)
{
    RawHttpServer server(always(ok("page")));
    ASSERT_EQ(get(server.url()), 200);
    http.setErrorFlag(true);
    log.notices.clear();
    // While the flag is set, access returns 0 without sending, logging or touching the previous
    // page.
    EXPECT_EQ(get(server.url(u"/again"_qs)), 0);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(log.notices.isEmpty());
    EXPECT_TRUE(log.errors.isEmpty());
    EXPECT_EQ(http.getPageSource(), u"page"_qs);

    http.setErrorFlag(false);
    EXPECT_EQ(get(server.url(u"/again"_qs)), 200);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(HttpExchange, UnusableRequestsFailBeforeAnythingIsSent)
{
    RawHttpServer server(always(ok("never")));
    const struct
    {
        QString method;
        QString url;
        QString message;
    } cases[] = {
        {u"PUT"_qs, server.url(), u"No support method!!"_qs},
        {u"GET"_qs, QString(), u"URL is empty."_qs},
        {u"GET"_qs, u"127.0.0.1/x"_qs, u"URL is invalid."_qs},
        {u"POST"_qs, u"ftp://127.0.0.1/x"_qs, u"No support protocol!!"_qs},
    };
    // Each case uses a fresh object, since a set error flag would stop every later case before its
    // own check. The method is checked first, then an empty URL, then a missing scheme, then the
    // scheme; an ftp URL without a port is refused.
    for (const auto& c : cases) {
        HTTPAccess fresh;
        SignalLog freshLog(&fresh);
        EXPECT_EQ(QCoro::waitFor(fresh.access(c.method, c.url, {}, {}, {}, {}, {}, {}, false)), 0);
        EXPECT_TRUE(fresh.errorFlag());
        EXPECT_EQ(freshLog.errors, QStringList{c.message});
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpExchange, AnySchemeWithAnExplicitPortIsSentAsPlainHttp)
{
    RawHttpServer server(always(ok("x")));
    // Unlike the refused ftp case above, an explicit port lets the request through as plain HTTP.
    EXPECT_EQ(get(u"ftp://127.0.0.1:"_qs + QString::number(server.port()) + u"/x"_qs), 200);
    EXPECT_EQ(server.requests().first().requestLine(), QByteArray("GET /x HTTP/1.0"));
}

TEST_F(HttpExchange, HttpsWithAnExplicitPortSpeaksTls)
{
    RawHttpServer server([](const ReceivedRequest&, const Responder& r) { r.close(); });
    // In raw mode the server records the first bytes it receives as head. The handler closes at
    // once, so the handshake fails with status 0, the error flag set and one error.
    server.setRawMode(true);
    EXPECT_EQ(get(u"https://127.0.0.1:"_qs + QString::number(server.port()) + u"/"_qs), 0);
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray hello = server.requests().first().head;
    ASSERT_GE(hello.size(), 2);
    EXPECT_EQ(hello.at(0), 0x16); // TLS handshake record
    EXPECT_EQ(hello.at(1), 0x03);
    EXPECT_TRUE(http.errorFlag());
    ASSERT_EQ(log.errors.size(), 1);
    EXPECT_TRUE(log.errors.first().startsWith(u"WinInet Error -12"_qs)) << log.errors.first().toStdString();
}

TEST_F(HttpExchange, GetWithAFormReplacesTheUrlQuery)
{
    RawHttpServer server(always(ok("x")));
    http.setInputValue(u"FormName1"_qs, u"a"_qs, u"1"_qs);
    http.setInputValue(u"Other"_qs, u"z"_qs, u"9"_qs);
    http.setInputValue(u"FormName1"_qs, u"b"_qs, u"x y"_qs);
    // Only FormName1's entries form the new query, in insertion order, with the space sent as "+".
    // The old query is dropped.
    ASSERT_EQ(get(server.url(u"/s?old=1"_qs), u"FormName1"_qs), 200);
    EXPECT_EQ(server.requests().at(0).target(), QByteArray("/s?a=1&b=x+y"));
    EXPECT_EQ(http.formInputs().count(), 0); // building the query took every entry

    ASSERT_EQ(get(server.url(u"/s?old=1"_qs), u"FormName1"_qs), 200);
    // With no entries left, the request goes out with no query at all, not even the old one.
    EXPECT_EQ(server.requests().at(1).target(), QByteArray("/s"));
}

TEST_F(HttpExchange, PostSendsAnUrlencodedBodyWithPasswordsMaskedInTheNotice)
{
    RawHttpServer server(always(ok("done")));
    http.setInputValue(u"F"_qs, u"user"_qs, u"テスト"_qs);
    http.setInputValue(u"F"_qs, u"passwd"_qs, u"pw&1 x"_qs);
    EXPECT_EQ(QCoro::waitFor(http.access(u"Post"_qs, server.url(u"/login"_qs), {}, {}, u"F"_qs, {}, {}, {}, false)),
              200);
    const ReceivedRequest& request = server.requests().first();
    EXPECT_EQ(request.requestLine(), QByteArray("Post /login HTTP/1.0"));
    // Values are converted to CP932 and percent-encoded, with "&" as %26 and space as "+".
    EXPECT_EQ(request.body, QByteArray("user=%83e%83X%83g&passwd=pw%261+x"));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The notice masks the password part of the body, and no log line holds its encoded form.
    EXPECT_EQ(log.startingWith(u"[Send Header] PostData"_qs),
              QStringList{u"[Send Header] PostData>> user=%83e%83X%83g&passwd=********"_qs});
    EXPECT_FALSE(log.anyContains(u"pw%261"_qs));
}

TEST_F(HttpExchange, MultipartBody)
{
    RawHttpServer server(always(ok("done")));
    http.setInputValue(u"F"_qs, u"title"_qs, u"値"_qs);
    http.setInputBinaryValue(u"F"_qs,
                             u"name=\"file\"; filename=\"a.bin\"\r\nContent-Type: application/octet-stream\r\n"_qs,
                             QByteArray("\x00\xFF", 2));
    // Only form F's entries are sent; G's entry stays out of the body.
    http.setInputValue(u"G"_qs, u"skipped"_qs, u"1"_qs);
    EXPECT_EQ(
        QCoro::waitFor(http.access(u"multipartpost"_qs, server.url(u"/up"_qs), {}, {}, u"F"_qs, {}, {}, {}, false)),
        200);

    const QByteArray boundary = "-----------------------------7d33616403c6";
    // The binary field's name string is used as the rest of its Content-Disposition line, extra
    // header included. The text value goes out in CP932. Each part ends with CR LF, and the
    // closing boundary carries a trailing "--".
    const QByteArray expected = "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"title\"\r\n\r\n"
        + TextCodec::toCp932(u"値"_qs) + "\r\n" + "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n" + QByteArray("\x00\xFF", 2) + "\r\n" + "--" + boundary
        + "--\r\n";
    const ReceivedRequest& request = server.requests().first();
    EXPECT_EQ(request.method(), QByteArray("POST"));
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    // For multipart bodies the notice gives only the body size in bytes, not its content.
    EXPECT_EQ(log.startingWith(u"[Send Header] PostData(binary)>> "_qs),
              QStringList{u"[Send Header] PostData(binary)>> "_qs + QString::number(expected.size()) + u"bytes"_qs});
}

TEST_F(HttpExchange, OddResponsesGiveStatusZeroWithoutFailing)
{
    const struct
    {
        const char* what;
        QByteArray response;
    } cases[] = {
        {"status line of two pieces", "HTTP/1.0 200\r\nContent-Type: text/html\r\n\r\nbody"},
        {"no status line at all", "just text\r\n"},
    };
    for (const auto& c : cases) {
        RawHttpServer server(always(c.response));
        HTTPAccess fresh;
        // A status line without a third piece, or no status line at all, gives status 0 without an
        // error, and the text still becomes the page.
        EXPECT_EQ(QCoro::waitFor(fresh.access(u"GET"_qs, server.url(), {}, {}, {}, {}, {}, {}, false)), 0) << c.what;
        EXPECT_FALSE(fresh.errorFlag()) << c.what;
        EXPECT_FALSE(fresh.getPageSource().isEmpty()) << c.what;
    }
}

TEST_F(HttpExchange, RedirectStatusKeepsCookiesButNoPageText)
{
    RawHttpServer server(always(RawHttpServer::response(
        "HTTP/1.0 302 Found",
        {"location: /lower", "Set-Cookie: s=1; path=/", "Set-Cookie: t=2", "Content-Type: text/html"},
        "<form action=x><input type=hidden name=a value=1></form>")));
    EXPECT_EQ(get(server.url()), 302);
    // A 302 gives no page text and no forms, even though the body holds a form; Set-Cookie values
    // are still kept in order.
    EXPECT_EQ(http.getPageSource(), QString());
    EXPECT_EQ(http.getFormName(1), QString());
    EXPECT_EQ(http.formInputs().count(), 0);
    EXPECT_EQ(http.getSetCookies(), (QStringList{u"s=1; path=/"_qs, u"t=2"_qs}));
    // Header names are looked up in the case the server sent them.
    EXPECT_EQ(http.getHeaderValue(u"Location"_qs), QString());
    EXPECT_EQ(http.getHeaderValue(u"location"_qs), u"/lower"_qs);
    EXPECT_FALSE(http.getPageOriginalSource().isEmpty());
}

TEST_F(HttpExchange, DownloadReturnsBytesUnchanged)
{
    const QByteArray payload("\x00\xFF\x82\xA0\r\n", 6);
    RawHttpServer page(always(ok("<p>x</p>", {"Content-Type: text/html; charset=Shift_JIS"})));
    RawHttpServer file(always(ok(payload, {"Content-Type: text/html; charset=EUC-JP"})));
    ASSERT_EQ(get(page.url()), 200);
    ASSERT_EQ(http.kanjiType(), u"SJIS"_qs);
    EXPECT_EQ(get(file.url(u"/f.bin"_qs), {}, true), 200);
    // A download keeps the bytes as received. The page text maps each byte to one character, and
    // the earlier page's kanjiType is not changed by the download's EUC-JP label.
    EXPECT_EQ(http.getPageOriginalSource(), payload);
    EXPECT_EQ(http.getPageSource().toLatin1(), payload);
    EXPECT_EQ(http.getPageSource().size(), payload.size());
    EXPECT_EQ(http.kanjiType(), u"SJIS"_qs);
}

TEST_F(HttpExchange, HeaderBlockLimit)
{
    // Status line (17 bytes with CR LF) plus one header line that fills the block to the byte.
    const auto withBlockSize = [](qsizetype size) {
        const QByteArray status = "HTTP/1.0 200 OK";
        // For 32766: the status line "HTTP/1.0 200 OK" is 15 bytes, so the pad gets 32766 - 15 - 2
        // - 9 = 32740 letters. "X-Pad: " adds 7, making a 32747-byte line, and 17 + 32747 + 2 CR
        // LF = 32766. The 32767 case is one byte over.
        const QByteArray pad = "X-Pad: " + QByteArray(size - status.size() - 2 - 9, 'a');
        return RawHttpServer::response(status, {pad}, "page");
    };
    RawHttpServer fits(always(withBlockSize(32766)));
    RawHttpServer tooBig(always(withBlockSize(32767)));
    ASSERT_EQ(get(fits.url()), 200);
    EXPECT_EQ(http.getPageHeaders().size(), 32766);
    EXPECT_EQ(http.getPageSource(), u"page"_qs);

    EXPECT_EQ(get(tooBig.url()), 0);
    EXPECT_TRUE(http.errorFlag());
    EXPECT_EQ(log.errors, QStringList{u"WinInet Error -12152 - The server response could not be parsed."_qs});
    // A failed exchange has no page, and the previous exchange's is gone with it.
    EXPECT_TRUE(http.getPageHeaders().isEmpty());
    EXPECT_TRUE(http.getPageSource().isEmpty());
}

TEST_F(HttpExchange, BodyArrivingInPiecesIsReassembled)
{
    QByteArray body;
    for (int i = 0; i < 5000; ++i)
        body.append(static_cast<char>('a' + i % 26));
    RawHttpServer server([body](const ReceivedRequest&, const Responder& r) {
        r.write(RawHttpServer::response("HTTP/1.0 200 OK", {"Content-Type: text/plain"}, {}));
        for (int piece = 0; piece < 5; ++piece)
            r.writeLater(10 * (piece + 1), body.mid(piece * 1000, 1000));
        r.closeLater(80);
    });
    EXPECT_EQ(get(server.url()), 200);
    EXPECT_EQ(http.getPageOriginalSource(), body);
}

TEST_F(HttpExchange, TransportFailuresGiveTheirErrorNumbers)
{
    QTcpServer closed;
    // Listening on port 0 gets a free port, and closing it again leaves a port where connections
    // are refused.
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refusedUrl = u"http://127.0.0.1:"_qs + QString::number(closed.serverPort()) + u"/"_qs;
    closed.close();
    // The body is 9 bytes against a declared length of 100.
    RawHttpServer truncated(always(ok("only half", {"Content-Length: 100"})));
    RawHttpServer silent([](const ReceivedRequest&, const Responder&) {});

    const struct
    {
        QString url;
        QString error;
    } cases[] = {
        {refusedUrl, u"WinInet Error -12029 - A connection with the server could not be established."_qs},
        {truncated.url(), u"WinInet Error -12030 - The connection with the server was terminated abnormally."_qs},
        {silent.url(), u"WinInet Error -12002 - The operation timed out."_qs},
    };
    for (const auto& c : cases) {
        HTTPAccess fresh;
        // A short receive limit, so the silent server's case ends after 300 ms.
        fresh.setReceiveTimeout(300);
        SignalLog freshLog(&fresh);
        EXPECT_EQ(QCoro::waitFor(fresh.access(u"GET"_qs, c.url, {}, {}, {}, {}, {}, {}, false)), 0);
        EXPECT_TRUE(fresh.errorFlag());
        EXPECT_EQ(freshLog.errors, QStringList{c.error});
    }
}

// What a request that failed returns is never the page before it: a caller reading the page after a
// timed-out confirmation must not take the previous page for the site's answer.
TEST_F(HttpExchange, AStallInTheBodyKeepsTheNewHeadersAndLeavesNoPage)
{
    RawHttpServer first(always(ok("<form name=Bid action=/bid><input name=Bid value=1></form>")));
    RawHttpServer stalls([](const ReceivedRequest&, const Responder& r) {
        // Sends headers and 10 of the 100 declared bytes, then goes quiet without closing.
        r.write(RawHttpServer::response("HTTP/1.0 200 OK", {"X-New: 1", "Content-Length: 100"}, "0123456789"));
    });
    // The previous exchange is run both as a page and as a download, and in neither case may the
    // stalled exchange leave that old page behind.
    for (const bool previousWasDownload : {false, true}) {
        HTTPAccess fresh;
        SignalLog freshLog(&fresh);
        ASSERT_EQ(QCoro::waitFor(fresh.access(u"GET"_qs, first.url(), {}, {}, {}, {}, {}, {}, previousWasDownload)),
                  200);
        // Set after the first exchange, so only the stalled one is limited.
        fresh.setReceiveTimeout(300);
        EXPECT_EQ(QCoro::waitFor(fresh.access(u"GET"_qs, stalls.url(), {}, {}, {}, {}, {}, {}, false)), 0);
        EXPECT_EQ(freshLog.errors, QStringList{u"WinInet Error -12002 - The operation timed out."_qs});
        EXPECT_TRUE(fresh.getPageHeaders().contains(u"X-New: 1"_qs));
        EXPECT_TRUE(fresh.getPageOriginalSource().isEmpty());
        EXPECT_TRUE(fresh.getPageSource().isEmpty()) << previousWasDownload;
        EXPECT_EQ(fresh.getFormName(1), QString());
    }
}

struct PageCase
{
    // The fixture file served as the page body.
    const char* fixture;
    QByteArray contentType;
    // The ReceiveKanjiType setting, in mixed letter case.
    QString receiveKanjiType;
    // The encoding the page is expected to be read as.
    QString kanjiType;
    QByteArray encodedTest; // テスト as the form sends it back
};

// Lets GoogleTest name each parameter case by file, label and setting.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.fixture << " as " << c.contentType.constData() << ", ReceiveKanjiType "
        << c.receiveKanjiType.toStdString();
}

class PageEncodings : public HttpExchange, public testing::WithParamInterface<PageCase>
{
};

TEST_P(PageEncodings, FormsAreFoundAndValuesSentBackInThePageEncoding)
{
    const PageCase& c = GetParam();
    RawHttpServer server(always(ok(fixture(QString::fromLatin1(c.fixture)), {"Content-Type: " + c.contentType})));
    http.setReceiveKanjiType(c.receiveKanjiType);
    ASSERT_EQ(get(server.url(u"/item"_qs)), 200);
    EXPECT_EQ(http.kanjiType(), c.kanjiType);
    EXPECT_TRUE(http.getPageSource().contains(u"テスト商品の入札"_qs));
    // Form numbers start at 1; 0 and numbers past the last form give an empty name.
    EXPECT_EQ(http.getFormName(1), u"FormName1"_qs);
    EXPECT_EQ(http.getFormName(2), u"FormName2"_qs);
    EXPECT_EQ(http.getFormName(3), QString());
    EXPECT_EQ(http.getFormName(0), QString());
    EXPECT_EQ(http.getFormAction(1), u"/bid/confirm?a=1&amp;b=2"_qs);
    EXPECT_EQ(http.getFormAction(2), u"'/search'"_qs); // single quotes are not special
    EXPECT_EQ(http.getInputValue(u"FormName1"_qs, u"comment"_qs), u"送料込み & 即決"_qs);
    EXPECT_EQ(http.getInputValue(u"FormName2"_qs, u"category"_qs), u"カメラ"_qs);
    EXPECT_EQ(http.getInputValue(u"FormName1"_qs, u"Bid"_qs), QString());

    http.setInputValue(u"FormName2"_qs, u"q"_qs, u"テスト"_qs);
    ASSERT_EQ(get(server.url(u"/search"_qs), u"FormName2"_qs), 200);
    // The second request carries FormName2's entries as its query, with the added field
    // percent-encoded in the page's encoding.
    EXPECT_TRUE(server.requests().at(1).target().endsWith(QByteArray(QByteArray("&q=") + c.encodedTest)))
        << server.requests().at(1).target().constData();
}

INSTANTIATE_TEST_SUITE_P(
    HTTPAccess,
    PageEncodings,
    testing::Values(PageCase{"forms_sjis.html", "text/html; charset=Shift_JIS", u"AUTO"_qs, u"SJIS"_qs, "%83e%83X%83g"},
                    PageCase{
                        "forms_eucjp.html", "text/html; charset=EUC-JP", u"auto"_qs, u"EUC"_qs, "%A5%C6%A5%B9%A5%C8"},
                    PageCase{"forms_eucjp.html", "text/html", u"euc"_qs, u"EUC"_qs, "%A5%C6%A5%B9%A5%C8"},
                    PageCase{"forms_sjis.html", "text/html; charset=EUC-JP", u"Sjis"_qs, u"SJIS"_qs, "%83e%83X%83g"}));

TEST_F(HttpExchange, Utf8PagesAreDecodedWhenLabelledOrAsked)
{
    RawHttpServer labelled(
        always(ok(QByteArray("<p>入札</p>\xF0\x9F\x98\x80"), {"Content-Type: text/html; charset=UTF-8"})));
    ASSERT_EQ(get(labelled.url()), 200);
    EXPECT_EQ(http.kanjiType(), u"UTF8"_qs);
    EXPECT_EQ(http.getPageSource(), u"<p>入札</p>"_qs); // the four-byte form is dropped

    RawHttpServer unlabelled(always(ok(QByteArray("<p>入札</p>"), {"Content-Type: text/html"})));
    ASSERT_EQ(get(unlabelled.url()), 200);
    // An unlabelled page is read as SJIS until the setting asks for UTF-8.
    EXPECT_EQ(http.kanjiType(), u"SJIS"_qs);
    http.setReceiveKanjiType(u"utf8"_qs);
    ASSERT_EQ(get(unlabelled.url()), 200);
    EXPECT_EQ(http.kanjiType(), u"UTF8"_qs);
    EXPECT_EQ(http.getPageSource(), u"<p>入札</p>"_qs);
}

TEST_F(HttpExchange, NamedAndEnvironmentProxiesGetTheFullUrl)
{
    RawHttpServer proxy(always(ok("via proxy")));
    const QString proxyAddress = u"127.0.0.1:"_qs + QString::number(proxy.port());
    // The sixth argument names the proxy as host and port; the hosts in these URLs are reached
    // only through it.
    EXPECT_EQ(QCoro::waitFor(http.access(
                  u"GET"_qs, u"http://shop.example.test/item?id=1"_qs, {}, {}, {}, proxyAddress, {}, {}, false)),
              200);
    // Without that argument, the http_proxy environment variable is used, and both requests carry
    // the absolute URL in the request line.
    qputenv("http_proxy", ("http://" + proxyAddress).toLatin1());
    EXPECT_EQ(get(u"http://other.example.test/"_qs), 200);

    ASSERT_EQ(proxy.requests().size(), 2);
    EXPECT_EQ(proxy.requests().at(0).requestLine(), QByteArray("GET http://shop.example.test/item?id=1 HTTP/1.0"));
    EXPECT_EQ(proxy.requests().at(0).headerCount("Proxy-Connection"), 1);
    EXPECT_EQ(proxy.requests().at(1).requestLine(), QByteArray("GET http://other.example.test/ HTTP/1.0"));
    EXPECT_EQ(http.getPageSource(), u"via proxy"_qs);
}

TEST_F(HttpExchange, CredentialsGoOutOnlyWhenTheServerAsks)
{
    const QByteArray expected = "Basic " + QByteArray("user:s3cret-pass").toBase64();
    // Grants the page only with the expected Basic credentials, otherwise answers 401 with a Basic
    // challenge.
    RawHttpServer server([expected](const ReceivedRequest& request, const Responder& r) {
        if (request.header("Authorization") == expected)
            r.reply(ok("welcome"));
        else
            r.reply(RawHttpServer::response("HTTP/1.0 401 Unauthorized",
                                            {"WWW-Authenticate: Basic realm=\"test\"", "Content-Type: text/html"},
                                            "denied"));
    });
    EXPECT_EQ(
        QCoro::waitFor(http.access(u"GET"_qs, server.url(), {}, {}, {}, {}, u"user"_qs, u"s3cret-pass"_qs, false)),
        200);
    EXPECT_EQ(http.getPageSource(), u"welcome"_qs);
    // The first request carries no Authorization. Credentials are sent only on the repeat that
    // follows the 401, and the password never reaches the log.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).headerCount("Authorization"), 0);
    EXPECT_FALSE(log.anyContains(u"s3cret-pass"_qs));
}

} // namespace
