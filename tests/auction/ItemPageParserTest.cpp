/*
 * Checks ItemPageParser against hand-built item pages. The itemPage helper assembles a page in
 * either of two layouts, and each test passes it through parse, biddersFromItemPage,
 * biddersFromHistory or getItemTitle and compares what comes back. The fixture installs a
 * ManualClock fixed at 2026-12-12 10:00 before each test and removes it afterwards, so end texts
 * that give only month and day resolve against that year. Fields that cannot be found come back as
 * empty strings or -1. The remaining-time text passed as parse's third argument sets
 * remainingSeconds.
 */
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "common/Clock.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// The parser is built with this domain, and every user link in the test pages is spliced with it,
// so the links carry the host the parser was given.
const QString Domain = u".auctions.example"_qs;

QString userLink(const QString& id)
{
    return QStringLiteral("<a href=\"http://rating%1/jp/user/%2?\">%2</a>").arg(Domain, id);
}

// An item page in one of the two layouts the site uses: labels closed by </FONT> or by </TD>.
QString itemPage(bool fontStyle, const QString& bidders, const QString& extra = {})
{
    // One label/value row in the chosen layout. The tail stays inside the value's cell, so the
    // start price reads "1 円" and the quantity "3".
    const auto row = [fontStyle](const QString& label, const QString& value, const QString& tail) {
        return fontStyle ? QStringLiteral("<tr><td><font size=2>%1：</FONT></td><td><FONT>%2%3</FONT></TD></tr>\n")
                               .arg(label, value, tail)
                         : QStringLiteral("<tr><td>%1：</TD><TD>%2%3</TD></tr>\n").arg(label, value, tail);
    };
    // The title sits in a size +1 bold font block, which is the form getItemTitle looks for before
    // the advice marker appended at the very end of the page.
    QString page
        = u"<html><body><table><tr><td><FONT SIZE=\"+1\" color=red><B>ソニー ウォークマン　美品</B></FONT></td></tr></table>\n"_qs;
    // The seller appears only as a user link, three tables deep, after the seller-information
    // label; parse is expected to read seller_01 from it.
    page += u"<table><tr><td><table><tr><td><table><tr><td>出品者の情報</td></tr><tr><td>"_qs
        + userLink(u"seller_01"_qs) + u"</td></tr></table></td></tr></table></td></tr></table>\n<table>\n"_qs;
    // The price row differs from the row helper: in the font layout its label is closed by a
    // lowercase </font>, and the value is bold with a thousands comma, which must still read as
    // 1200.
    page += fontStyle ? u"<tr><td>現在の価格：</font></td><td><b>1,200 円</b></td></tr>\n"_qs
                      : u"<tr><td>現在の価格：</TD><TD><B>1,200 円</B></TD></tr>\n"_qs;
    page += row(u"数量"_qs, u"3"_qs, u""_qs);
    // The bid count shares the label's cell in the font layout and is followed by a history note,
    // yet it must read as 12 in both layouts.
    page += fontStyle ? u"<tr><td>入札件数：</FONT><b>12</b> <SMALL>(履歴)</SMALL></td></tr>\n"_qs
                      : u"<tr><td>入札件数：</TD><td>12 <small>(履歴)</small></td></tr>\n"_qs;
    page += row(u"開始価格"_qs, u"1"_qs, u" 円"_qs);
    page += row(u"入札単位"_qs, u"100"_qs, u" 円"_qs);
    // The start time is expected back exactly as written, while the end time is reformatted with a
    // year taken from the clock.
    page += row(u"開始日時"_qs, u"12月 10日 21時 0分"_qs, u""_qs);
    page += row(u"終了日時"_qs, u"12月 14日 22時 15分"_qs, u""_qs);
    // In the font layout the bidder links are wrapped in SMALL, so the bidder reading has to look
    // past that tag.
    page += fontStyle ? u"<tr><td>最高額入札者：</FONT></td><td><SMALL>"_qs + bidders + u"</SMALL></TD></tr>\n"_qs
                      : u"<tr><td>最高額入札者：</TD><TD>"_qs + bidders + u"</TD></tr>\n"_qs;
    // The extra text lands between the field table and the advice marker; FlagsAndOddValues uses
    // it to add the auto-extension and reserve texts.
    page += u"</table>"_qs + extra + u"<p>利用者からのアドバイス</p></body></html>"_qs;
    return page;
}

class ItemPageParserTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }
    // Two days before the page's end of 12月 14日, so the end resolves to 2026 rather than another
    // year.
    ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    ItemPageParser parser{Domain};
};

TEST_F(ItemPageParserTest, EveryFieldInBothLayouts)
{
    for (bool fontStyle : {true, false}) {
        const PageText page(itemPage(fontStyle, userLink(u"abc"_qs) + u"<BR>"_qs + userLink(u"xyz"_qs)));
        // The remaining-time text " 345\r\n" must tolerate surrounding spaces and CRLF and give
        // 345.
        const ItemInfo info = parser.parse(u"x123"_qs, page, u" 345\r\n"_qs);
        SCOPED_TRACE(fontStyle ? "font layout" : "cell layout");
        EXPECT_EQ(info.auctionId, u"x123"_qs);
        EXPECT_EQ(info.title, u"ソニー ウォークマン　美品"_qs);
        EXPECT_EQ(info.seller, u"seller_01"_qs);
        EXPECT_EQ(info.price, Currency::fromYen(1200));
        EXPECT_EQ(info.quantity, 3);
        EXPECT_EQ(info.bids, 12);
        EXPECT_EQ(info.startPrice, Currency::fromYen(1));
        EXPECT_EQ(info.bidUnit, Currency::fromYen(100));
        EXPECT_EQ(info.startTime, u"12月 10日 21時 0分"_qs);
        EXPECT_EQ(info.endTime, u"2026/12/14 22:15:00"_qs);
        // With no text saying there is no extension, autoExtension defaults to true; reserveNotMet
        // stays false without the reserve text.
        EXPECT_TRUE(info.autoExtension);
        EXPECT_FALSE(info.reserveNotMet);
        EXPECT_EQ(info.remainingSeconds, 345);
        // Bidders come from the links in the bidder cell, joined with ", ".
        EXPECT_EQ(parser.biddersFromItemPage(page), u"abc, xyz"_qs);
    }
}

TEST_F(ItemPageParserTest, UnreadablePagesGiveEmptyAndMinusOne)
{
    // An empty page and an empty remaining-time text still give a filled ItemInfo, not an error.
    const ItemInfo info = parser.parse(u"x1"_qs, PageText(QString()), QString());
    EXPECT_EQ(info.title, QString());
    EXPECT_EQ(info.seller, QString());
    EXPECT_EQ(info.price, Currency::fromYen(-1));
    EXPECT_EQ(info.quantity, -1);
    EXPECT_EQ(info.bids, -1);
    EXPECT_EQ(info.startPrice, Currency::fromYen(-1));
    EXPECT_EQ(info.bidUnit, Currency::fromYen(-1));
    EXPECT_EQ(info.endTime, QString());
    EXPECT_TRUE(info.autoExtension);
    EXPECT_FALSE(info.reserveNotMet);
    EXPECT_EQ(info.remainingSeconds, -1);
    EXPECT_EQ(parser.biddersFromItemPage(PageText(QString())), QString());
    // Text with no number gives -1, unlike an out-of-range number, which gives 0.
    EXPECT_EQ(parser.parse(u"x"_qs, PageText(u"x"_qs), u"not a number"_qs).remainingSeconds, -1);
    EXPECT_EQ(parser.parse(u"x"_qs, PageText(u"x"_qs), u"99999999999"_qs).remainingSeconds, 0); // too large: 0
}

TEST_F(ItemPageParserTest, FlagsAndOddValues)
{
    // Each case adds one text after the field table and states the two flags it should produce.
    // The reserve flag needs the bold reserve label and the not-reached phrase together, with
    // matching tag case.
    struct
    {
        QString extra;
        bool autoExtension, reserveNotMet;
    } const cases[] = {
        {u"<p>自動延長はありません</p>"_qs, false, false},
        {u"<b>最低落札価格</b>に まだ達していません。"_qs, true, true},
        {u"<B>最低落札価格</B> まだ達していません。"_qs, true, true},
        {u"まだ達していません。"_qs, true, false},
        {u"<B>最低落札価格</b> まだ達していません。"_qs, true, false}, // exact, case-sensitive searches
    };
    for (const auto& c : cases) {
        const ItemInfo info = parser.parse(u"x"_qs, PageText(itemPage(false, QString(), c.extra)), QString());
        EXPECT_EQ(info.autoExtension, c.autoExtension) << c.extra.toStdString();
        EXPECT_EQ(info.reserveNotMet, c.reserveNotMet) << c.extra.toStdString();
    }
    QString page = itemPage(false, QString());
    // A weekday in parentheses and a missing space do not fit the end-date pattern, so the end
    // falls back to the zero date.
    page.replace(u"12月 14日 22時 15分"_qs, u"3月14日(月) 22時 30分"_qs);
    page.replace(u"<TD>3</TD>"_qs, u"<TD>70000</TD>"_qs); // too large for 16 bits
    const ItemInfo info = parser.parse(u"x"_qs, PageText(page), QString());
    EXPECT_EQ(info.endTime, u"1899/12/30 00:00:00"_qs);
    // 0 here, not -1: -1 means the field was not found, while a value found but out of range gives
    // 0.
    EXPECT_EQ(info.quantity, 0);
}

TEST_F(ItemPageParserTest, BiddersFromTheItemPage)
{
    // Lines without a link are skipped; an id followed by several '?' still reads up to the first
    // one; a bare "-" gives no bidders.
    const std::pair<QString, QString> cases[] = {
        {userLink(u"a"_qs) + u"<BR>"_qs + userLink(u"b"_qs), u"a, b"_qs},
        {userLink(u"a"_qs) + u"<BR>no link here<BR>"_qs + userLink(u"c"_qs), u"a, c"_qs},
        {u"<a href=\"http://rating.auctions.example/jp/user/q???\">q</a>"_qs, u"q"_qs},
        {u"-"_qs, u""_qs},
    };
    for (const auto& [cell, expected] : cases)
        EXPECT_EQ(parser.biddersFromItemPage(PageText(itemPage(true, cell))), expected) << cell.toStdString();
    // An ended auction lists its winners instead.
    const QString ended = u"<table><tr><td>落札者：</TD><TD>"_qs + userLink(u"winner1"_qs) + u"<BR>"_qs
        + userLink(u"winner2"_qs) + u"</TD></tr></table>"_qs;
    // A page with no highest-bidder row but a winner row is read from the winner row.
    EXPECT_EQ(parser.biddersFromItemPage(PageText(ended)), u"winner1, winner2"_qs);
}

TEST_F(ItemPageParserTest, BiddersFromTheBidHistory)
{
    // Only rows whose link is followed by a highest-bidder or winner mark count, so "other" is
    // left out.
    const QString history = u"<table><tr><td><table><tr><td><table>"
                            "<tr><th>入札者</th><th>最終手動入札時刻</th></tr>"
                            "<tr><td>"_qs
        + userLink(u"top1"_qs)
        + u" 最高額入札者</td><td>12月 11日</td></tr>"
          "<tr><td>"_qs
        + userLink(u"other"_qs)
        + u"</td><td>12月 11日</td></tr>"
          "<tr><td>"_qs
        + userLink(u"top2"_qs)
        + u" 落札者</td><td>12月 11日</td></tr>"
          "</table></td></tr></table></td></tr></table>"_qs;
    EXPECT_EQ(parser.biddersFromHistory(history), u"top1, top2"_qs);
    EXPECT_EQ(parser.biddersFromHistory(QString()), QString());
    ItemInfo info;
    info.quantity = 3;
    // Three items can be read from the item page alone; from four on, the bid history is needed.
    EXPECT_FALSE(ItemPageParser::needsBidHistory(info));
    info.quantity = 4;
    EXPECT_TRUE(ItemPageParser::needsBidHistory(info));
}

TEST_F(ItemPageParserTest, TitleRule)
{
    // The last size +1 bold block before the advice marker wins. Its inner tags are dropped and
    // the surrounding spaces trimmed, as "last one" shows. The size may be written with or without
    // quotes. A missing marker, a title after the marker, or bold with no font block gives an
    // empty title. In the reference cases, &amp;lt; decodes only once, to &lt;; the non-breaking
    // space is trimmed; the decimal and hexadecimal forms of the same code point both decode; and
    // zero, surrogate and out-of-range numbers are kept as written.
    const std::pair<QString, QString> cases[] = {
        {u"<font size=+1><b>A</b></font><FONT SIZE=\"+1\"><B> last <i>one</i> </B></FONT>利用者からのアドバイス"_qs,
         u"last one"_qs},
        {u"<font size=+1><b>old style</b></font>利用者からのアドバイス"_qs, u"old style"_qs},
        {u"<font size=+1><b>no advice marker</b></font>"_qs, u""_qs},
        {u"利用者からのアドバイス<font size=+1><b>after</b></font>"_qs, u""_qs},
        {u"<b>no font</b>利用者からのアドバイス"_qs, u""_qs},
        // References become characters once, after the tags are cut; unknown ones stay as written.
        {u"<font size=+1><b>&nbsp;箱 &amp; 説明書 &lt;新品&gt; &#12354;&#x3042; &quot;A&apos;</b></font>利用者からのアドバイス"_qs,
         u"箱 & 説明書 <新品> ああ \"A'"_qs},
        {u"<font size=+1><b>&amp;lt; &bogus; &#0; &#xD800; &#99999999; & ; AT&T</b></font>利用者からのアドバイス"_qs,
         u"&lt; &bogus; &#0; &#xD800; &#99999999; & ; AT&T"_qs},
    };
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(ItemPageParser::getItemTitle(PageText(page)), expected) << page.toStdString();
}

} // namespace
