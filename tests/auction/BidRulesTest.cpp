/*
 * Checks the bid rules in three parts. BidDecision::decide turns a method, limit, current price,
 * bid unit, leading bidders and login into whether to bid, the amount, a price and a final text.
 * BidPageTests recognises a logged-in item page and sorts confirmation pages into outcome texts.
 * BidPageParser reads price, quantity, unit and leading bidders from an item page, and leaders
 * from a bid history. Prices go through Currency::fromYen, and -1 yen stands for a value the page
 * did not give; each table row is reported by name or input when it fails.
 */
#include "auction/BidDecision.h"
#include "auction/BidPageParser.h"
#include "auction/BidPageTests.h"
#include "auction/BidTexts.h"
#include "auction/PageText.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Shorthand that keeps the rows below readable as plain yen amounts.
Currency yen(qint64 v)
{
    return Currency::fromYen(v);
}

// Each row gives a method, limit, current price, bid unit, leading bidders as comma-separated text
// and login, then the expected bid flag, the amount or price, and the final text, which is empty
// when a bid is made.
TEST(BidDecision, AmountsAndFinalTexts)
{
    struct
    {
        const char* name;
        QString method;
        qint64 limit, current, unit;
        QString bidders, login;
        bool bid;
        qint64 amountOrPrice;
        QString text;
    } const cases[] = {
        {"one shot at equal price bids the limit", u"一発"_qs, 5000, 5000, 100, u"x"_qs, u"me"_qs, true, 5000, u""_qs},
        {"one shot below the current price",
         u"一発"_qs,
         4999,
         5000,
         100,
         u""_qs,
         u"me"_qs,
         false,
         5000,
         BidTexts::OneShotPriceOver},
        {"one shot ignores who leads", u"一発"_qs, 9000, 5000, 100, u"me"_qs, u"me"_qs, true, 9000, u""_qs},
        {"unknown method bids like one shot", u"x"_qs, 9000, -1, -1, u""_qs, u"me"_qs, true, 9000, u""_qs},
        {"step: next over the limit",
         u"じわじわ"_qs,
         3050,
         3000,
         100,
         u"rival"_qs,
         u"me"_qs,
         false,
         3100,
         BidTexts::StepNextOver},
        {"step: next equal to the limit", u"じわじわ"_qs, 3100, 3000, 100, u"rival"_qs, u"me"_qs, true, 3100, u""_qs},
        {"step: already leading",
         u"じわじわ"_qs,
         9000,
         3000,
         100,
         u"abc, xyz"_qs,
         u"xyz"_qs,
         false,
         9000,
         BidTexts::StepAlreadyHighest},
        {"step: leading ignores letter case",
         u"じわじわ"_qs,
         9000,
         3000,
         100,
         u"abc, xyz"_qs,
         u"Xyz"_qs,
         false,
         9000,
         BidTexts::StepAlreadyHighest},
        {"step: unreadable price sends nothing",
         u"じわじわ"_qs,
         9000,
         -1,
         100,
         u""_qs,
         u"me"_qs,
         false,
         -1,
         BidTexts::StepPriceUnreadable},
        {"step: unreadable bid unit sends nothing",
         u"じわじわ"_qs,
         9000,
         3000,
         -1,
         u"abc"_qs,
         u"me"_qs,
         false,
         3000,
         BidTexts::StepPriceUnreadable},
        {"step: no bids yet bids the current price",
         u"じわじわ"_qs,
         2000,
         1000,
         100,
         u""_qs,
         u"me"_qs,
         true,
         1000,
         u""_qs},
        {"step: no bids, price over limit",
         u"じわじわ"_qs,
         900,
         1000,
         100,
         u""_qs,
         u"me"_qs,
         false,
         1000,
         BidTexts::StepPriceOver},
        // 9e14 + 9e14 yen leaves the 64-bit range; wrapped, it turned negative and passed the limit.
        {"step: next overflows, no bid",
         u"じわじわ"_qs,
         922337203685477,
         900000000000000,
         900000000000000,
         u"rival"_qs,
         u"me"_qs,
         false,
         900000000000000,
         BidTexts::StepNextOver},
        {"step: negative price and unit never step (unreadable), even where the sum would wrap",
         u"じわじわ"_qs,
         922337203685477,
         -900000000000000,
         -900000000000000,
         u"rival"_qs,
         u"me"_qs,
         false,
         -900000000000000,
         BidTexts::StepPriceUnreadable},
    };
    // For a step method with current price 3000 and unit 100, the next bid is 3100: a limit of
    // 3050 refuses it with StepNextOver, while a limit of 3100 bids exactly 3100; both rows expect
    // 3100 as the price.
    for (const auto& c : cases) {
        const BidDecision d
            = BidDecision::decide(c.method, yen(c.limit), yen(c.current), yen(c.unit), c.bidders, c.login);
        EXPECT_EQ(d.bid, c.bid) << c.name;
        EXPECT_EQ(d.price, yen(c.amountOrPrice)) << c.name;
        // The amount is compared only where a bid is made, because rows with no bid carry the
        // expected price instead.
        if (c.bid) {
            EXPECT_EQ(d.amount, yen(c.amountOrPrice)) << c.name;
        }
        EXPECT_EQ(d.finalText, c.text) << c.name;
    }
}

// The login must appear as the whole name inside the page phrase, ignoring case (Me matches me,
// mel does not). The name on its own, without the leading phrase, is not enough. A page that also
// carries the trailing phrase of the fourth case fails, and so does an empty page with an empty
// login.
TEST(BidPageTests, PageClassification)
{
    EXPECT_TRUE(BidPageTests::isLoggedInItemPage(u"こんにちは、 me さん"_qs, u"me"_qs));
    EXPECT_TRUE(BidPageTests::isLoggedInItemPage(u"こんにちは、 Me さん"_qs, u"me"_qs)); // the site's own case
    EXPECT_FALSE(BidPageTests::isLoggedInItemPage(u"こんにちは、 mel さん"_qs, u"me"_qs));
    EXPECT_FALSE(BidPageTests::isLoggedInItemPage(u"こんにちは、 me さん 正しくありません"_qs, u"me"_qs));
    EXPECT_FALSE(BidPageTests::isLoggedInItemPage(u"me さん"_qs, u"me"_qs));
    EXPECT_FALSE(BidPageTests::isLoggedInItemPage(u""_qs, u""_qs));

    // The restriction texts win even when the accepted text is on the same page, and an empty
    // reply counts as restricted. An accepted page that also carries the trailing phrase, and any
    // page not recognised, both count as NotHighest.
    const std::pair<QString, QString> replies[] = {
        {u"出品者により入札制限 入札を受け付けました"_qs, BidTexts::Restricted},
        {u"入札の権限がありません"_qs, BidTexts::Restricted},
        {u""_qs, BidTexts::Restricted},
        {u"このオークションは既に終了しています。"_qs, BidTexts::Ended},
        {u"入札を受け付けました"_qs, BidTexts::Accepted},
        {u"入札を受け付けました 申し訳ありません。"_qs, BidTexts::NotHighest},
        {u"何か別のページ"_qs, BidTexts::NotHighest},
    };
    for (const auto& [page, text] : replies)
        EXPECT_EQ(BidPageTests::classifyConfirmation(page), text) << page.toStdString();
    // An empty page counts as an ended auction.
    EXPECT_TRUE(BidPageTests::isAuctionEnded(u""_qs));
    // The retry texts show the attempt number over a fixed total of 3.
    EXPECT_EQ(BidTexts::pageRetry(2), u"入札ページ取得リトライ(2/3)"_qs);
    EXPECT_EQ(BidTexts::bidRetry(3), u"入札リトライ(3/3)"_qs);
}

// Values sit in the cell after their label cell; the thousands separator and the yen unit are
// dropped, so "3,000 円" reads as 3000. The leaders are the linked names, joined with ", " in page
// order.
TEST(BidPageParser, ReadsPriceUnitQuantityAndBidders)
{
    const QString link = u"<a href=\"http://rating.auctions.example/jp/user/%1?x=1\"><b>%1</b></a>"_qs;
    const QString page = u"<table><tr><td>現在の価格：</TD><TD><b>3,000 円</b></TD></tr>"
                         "<tr><td>数量：</TD><TD>2</TD></tr><tr><td>入札単位：</TD><TD>100 円</TD></tr>"
                         "<tr><td>最高額入札者：</TD><TD>"_qs
        + link.arg(u"abc"_qs) + u"<BR>"_qs + link.arg(u"xyz"_qs) + u"</TD></tr></table>"_qs;
    const BidPageParser parser(u".auctions.example"_qs);
    const BidPageInfo info = parser.parse(PageText(page));
    EXPECT_EQ(info.price, yen(3000));
    EXPECT_EQ(info.quantity, 2);
    EXPECT_EQ(info.bidUnit, yen(100));
    EXPECT_EQ(info.highestBidders, u"abc, xyz"_qs);
    // With the leaders already read from the page, no bid history is needed.
    EXPECT_FALSE(BidPageParser::needsBidHistory(info));

    // An empty page gives -1 yen for price and unit and no leaders.
    const BidPageInfo none = parser.parse(PageText(u""_qs));
    EXPECT_EQ(none.price, yen(-1));
    EXPECT_EQ(none.bidUnit, yen(-1));
    EXPECT_EQ(none.highestBidders, u""_qs);

    // Of the three history rows, the names followed by the bracketed marker (w1) and by the last
    // marker (top) are taken; w2, whose marker stands unbracketed after a space, is left out.
    const QString history = u"<table><tr><th>最終手動入札時刻</th></tr><tr><td>"_qs + link.arg(u"w1"_qs)
        + u"（落札者）</td></tr><tr><td>"_qs + link.arg(u"w2"_qs) + u" 落札者</td></tr><tr><td>"_qs
        + link.arg(u"top"_qs) + u" 最高額入札者</td></tr></table>"_qs;
    EXPECT_EQ(parser.biddersFromHistory(history), u"w1, top"_qs);
}

} // namespace
