/*
 * Table-driven tests of ResponseHeaders::parse and InternetError::getLastErrorText. They cover
 * which status lines give a status, and which charset names map to the EUC, SJIS or UTF8 labels.
 * They also cover how header names, repeats, spacing and Set-Cookie lines are stored, and the text
 * given for error numbers. Each case pairs an input with its expected result and prints the input
 * when it fails.
 */
#include "web/ResponseHeaders.h"
#include "web/InternetError.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

TEST(ResponseHeaders, StatusLine)
{
    const struct
    {
        QString raw;
        // A status needs a first line that ends in a line break and has at least three pieces, the
        // second numeric; leading and trailing spaces are ignored. Anything else leaves status 0.
        int status;
    } cases[] = {
        {u"HTTP/1.0 200 OK\r\n"_qs, 200},
        {u"HTTP/1.1 404 Not Found\r\nServer: x\r\n"_qs, 404},
        {u"  HTTP/1.0 302 Found  \r\n"_qs, 302},
        {u"HTTP/1.0 200\r\n"_qs, 0}, // two pieces
        {u"HTTP/1.0 abc OK\r\n"_qs, 0}, // not numeric
        {u"HTTP/1.0 200 OK"_qs, 0}, // one line only
        {QString(), 0},
        {u"Server: x\r\nHTTP/1.0 200 OK\r\n"_qs, 0}, // the status line must come first
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResponseHeaders::parse(c.raw).status, c.status) << c.raw.toStdString();
}

TEST(ResponseHeaders, EncodingFromContentType)
{
    // Charset names match without regard to case and in several spellings. Shift_JIS named
    // anywhere in the value wins, even outside charset=, and no Content-Type at all gives SJIS.
    const struct
    {
        QString contentType;
        QString encoding;
    } cases[] = {
        {u"text/html; charset=EUC-JP"_qs, u"EUC"_qs},
        {u"text/html; charset=euc-jp"_qs, u"EUC"_qs},
        {u"text/html; charset=Shift_JIS"_qs, u"SJIS"_qs},
        {u"text/html; charset=x-sjis"_qs, u"SJIS"_qs},
        {u"text/html; charset=UTF-8"_qs, u"UTF8"_qs},
        {u"text/html; charset=utf8"_qs, u"UTF8"_qs},
        {u"text/html; charset=UTF-8; x=shift_jis"_qs, u"SJIS"_qs},
        {u"text/html; charset=EUC-JP; x=shift_jis"_qs, u"SJIS"_qs}, // naming both gives SJIS
        {QString(), u"SJIS"_qs},
    };
    for (const auto& c : cases) {
        const ResponseHeaders parsed
            = ResponseHeaders::parse(u"HTTP/1.0 200 OK\r\nContent-Type: "_qs + c.contentType + u"\r\n"_qs);
        EXPECT_EQ(parsed.detectedEncoding, c.encoding) << c.contentType.toStdString();
        // Content-Type is used for the encoding and is not kept under that name among the stored
        // headers.
        EXPECT_EQ(parsed.headers.searchValue(u"Content-Type"_qs), QString());
    }
}

TEST(ResponseHeaders, HeadersAndCookies)
{
    const ResponseHeaders parsed = ResponseHeaders::parse(u"HTTP/1.0 302 Found\r\n"
                                                          "location: /lower\r\n"
                                                          "X-Twice: first\r\n"
                                                          "  X-Twice  :   second   \r\n"
                                                          "set-cookie: a=1; path=/\r\n"
                                                          "Set-Cookie: b=2\r\n"
                                                          "Time: 12:30:00\r\n"
                                                          "junk line without colon\r\n"_qs);
    // Names are kept as sent and looked up exactly, so "location" is found and "Location" is not.
    // A repeated name keeps its last value, trimmed. The split is at the first colon only, so
    // "12:30:00" survives. Set-Cookie lines in either case go to setCookies in order and not to
    // headers. The line without a colon is dropped, which leaves three headers.
    EXPECT_EQ(parsed.status, 302);
    EXPECT_EQ(parsed.headers.searchValue(u"Location"_qs), QString());
    EXPECT_EQ(parsed.headers.searchValue(u"location"_qs), u"/lower"_qs);
    EXPECT_EQ(parsed.headers.searchValue(u"X-Twice"_qs), u"second"_qs);
    EXPECT_EQ(parsed.headers.searchValue(u"Time"_qs), u"12:30:00"_qs);
    EXPECT_EQ(parsed.setCookies, (QStringList{u"a=1; path=/"_qs, u"b=2"_qs}));
    EXPECT_EQ(parsed.headers.count(), 3);
}

TEST(InternetError, ErrorTexts)
{
    // In these cases 0 and 11999 give the unknown text, and 12002 to 12999 give "Error -n - "
    // followed by the known text, the server's response text (12003), or nothing (12999).
    const struct
    {
        int number;
        QString response;
        QString expected;
    } cases[] = {
        {0, {}, u"Unknown Error 0"_qs},
        {11999, {}, u"Unknown Error 11999"_qs},
        {12002, {}, u"WinInet Error -12002 - The operation timed out."_qs},
        {12003, u"550 No such file"_qs, u"WinInet Error -12003 - 550 No such file"_qs},
        {12029, {}, u"WinInet Error -12029 - A connection with the server could not be established."_qs},
        {12999, {}, u"WinInet Error -12999 - "_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InternetError::getLastErrorText(c.number, c.response), c.expected) << c.number;
}

} // namespace
