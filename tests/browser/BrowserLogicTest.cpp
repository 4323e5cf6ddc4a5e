/*
 * Checks BrowserLogic::auctionIdFromUrl against a table of addresses, with one parameterised test
 * per case. The id is the single path segment after /jp/auction/, with any query dropped and
 * spaces trimmed. An address without that segment, or with more segments after it, gives empty
 * text. When the query is itself an address, the id comes from that inner address alone, so a
 * redirect to a page without an id gives empty text even when the outer path has one.
 */
#include "engine/BrowserLogic.h"

#include <gtest/gtest.h>

using velmoro::BrowserLogic;

namespace {

// Holds UTF-16 literals so the cases can be listed as plain aggregates; an empty id means no id is
// expected.
struct UrlCase
{
    const char16_t* url;
    const char16_t* id;
};

class AuctionIdFromUrl : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(AuctionIdFromUrl, ReadsTheItemPageId)
{
    const UrlCase& c = GetParam();
    // The failure message prints the address so the failing case can be told apart from the
    // others.
    EXPECT_EQ(BrowserLogic::auctionIdFromUrl(QString::fromUtf16(c.url)), QString::fromUtf16(c.id))
        << QString::fromUtf16(c.url).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Addresses,
    AuctionIdFromUrl,
    ::testing::Values(UrlCase{u"https://page.auctions.yahoo.co.jp/jp/auction/b123456789", u"b123456789"},
                      UrlCase{u"http://page7.auctions.yahoo.co.jp/jp/auction/x1?x=1", u"x1"},
                      UrlCase{u"http://page.auctions.example/jp/auction/s100000001", u"s100000001"},
                      UrlCase{u"http://page.auctions.example/jp/auction/s100000001?a=1&b=2", u"s100000001"},
                      UrlCase{u"http://page.auctions.example/jp/auction/", u""},
                      UrlCase{u"http://page.auctions.example/jp/auction/s1/images", u""},
                      UrlCase{u"http://page.auctions.example/jp/auction/ s100000001 ", u"s100000001"},
                      UrlCase{u"http://page.auctions.example/jp/auction/?q=1", u""},
                      UrlCase{u"http://auctions.example/", u""},
                      UrlCase{u"http://auctions.example/jp/show/mystatus", u""},
                      UrlCase{u"http://redirect.example/go?http://page.auctions.example/jp/auction/e100000002",
                              u"e100000002"},
                      UrlCase{u"http://redirect.example/jp/auction/a/b?http://page.example/jp/auction/c3", u"c3"},
                      UrlCase{u"http://redirect.example/jp/auction/z9?http://page.example/top", u""},
                      UrlCase{u"not an address", u""},
                      UrlCase{u"", u""}));

} // namespace
