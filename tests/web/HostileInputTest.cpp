/*
 * Feeds random text built from HTTP, cookie and HTML fragments, plus random bytes, through the
 * header parser, a cookie jar, the form scanner and the Japanese charset converters for 300
 * rounds. Each round checks only that the calls return and that a few cheap invariants hold: a
 * status that is not negative, as many form names as form actions, and UTF-8 decoding that gives
 * no more characters than bytes.
 */
#include "support/RandomText.h"
#include "web/CookieList.h"
#include "web/FormScan.h"
#include "web/JapaneseCharsets.h"
#include "web/ResponseHeaders.h"
#include "web/Utf8Converter.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Whatever a server sends, the parsers end, never crash and keep their own invariants.
TEST(HostileInput, HeadersCookiesFormsAndConverters)
{
    // A fixed seed makes every run produce the same junk, so a failing round can be repeated.
    test::RandomText random(20261212);
    const QStringList fragments{
        u"HTTP/1.0 "_qs, u"200"_qs,         u"\r\n"_qs,     u"\n"_qs,
        u":"_qs,         u"Set-Cookie"_qs,  u"Location"_qs, u"Content-Type: text/html; charset="_qs,
        u"EUC"_qs,       u"=;"_qs,          u"domain="_qs,  u"path=/"_qs,
        u"<form "_qs,    u"</form>"_qs,     u"<input "_qs,  u"name="_qs,
        u"value=\""_qs,  u"type=hidden"_qs, u">"_qs,        u"<"_qs,
        u"'"_qs,         u"\""_qs,          u"&amp;"_qs};
    for (int round = 0; round < 300; ++round) {
        // The count passed is 1 to 80, because next() % 80 gives 0 to 79 and the +1 keeps the text
        // from being empty.
        const QString junk = random.text(fragments, 1 + static_cast<int>(random.next() % 80));
        const ResponseHeaders headers = ResponseHeaders::parse(junk);
        EXPECT_GE(headers.status, 0);

        CookieList jar;
        jar.setCookie(junk, u"http://page.auctions.example/jp/x"_qs);
        jar.setCookie(junk);
        jar.getCookieString(u"http://page.auctions.example/jp/x"_qs);

        const ScannedForms forms = FormScan::parseForms(junk, FormScanOptions{}, [](const QString&) {});
        EXPECT_EQ(forms.names.size(), forms.actions.size());

        const QByteArray bytes = random.bytes(static_cast<int>(random.next() % 200));
        JapaneseCharsets::eucToSjis(bytes);
        JapaneseCharsets::sjisToEuc(bytes);
        // The converters' results are not checked; only the decoded length is compared with the
        // input size.
        EXPECT_LE(Utf8Converter::utf8ToString(bytes, QString()).size(), bytes.size());
    }
}

} // namespace
