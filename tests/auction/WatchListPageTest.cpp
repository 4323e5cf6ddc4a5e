/*
 * Tests WatchListPage against a page built by watchPage: a total in "（合計：<b>…</b>件）" and a list
 * table four tables deep. pageCount reads the total, auctionIds reads the value attribute of each
 * row's first cell, and pathAndQuery builds the request for a page number.
 */
#include "auction/WatchListPage.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// The list table sits four tables deep, as on the my-auctions page.
QString watchPage(const QString& total, const QStringList& firstCells)
{
    // The header row's checkbox value "選択" must not be reported as an id.
    QString rows = u"<tr><td><input type=checkbox value=選択></td><td>現在価格</td></tr>\r\n"_qs;
    for (const QString& cell : firstCells)
        rows += u"<tr>\n<td>"_qs + cell + u"</td><td>1,000&nbsp;円</td></tr>\r\n"_qs;
    return u"<html>（合計：<b>"_qs + total + u"</b>件）<table><tr><td><table><tr><td><table><tr><td><table>"_qs + rows
        + u"</table></td></tr></table></td></tr></table></td></tr></table></html>"_qs;
}

TEST(WatchListPage, PageCountFromTheTotal)
{
    // Counts follow total / 50 + 1 after dropping commas: 120 gives 3, 50 gives 2, 0 gives 1,
    // 1,234 gives 25. A total that is not a number gives no count.
    const std::pair<QString, std::optional<int>> cases[] = {
        {u"120"_qs, 3},
        {u"50"_qs, 2},
        {u"49"_qs, 1},
        {u"0"_qs, 1},
        {u"1,234"_qs, 25},
        {u"多数"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const auto& [total, count] : cases)
        EXPECT_EQ(WatchListPage::pageCount(watchPage(total, {})), count) << total.toStdString();
    EXPECT_EQ(WatchListPage::pageCount(u"no total here"_qs), std::nullopt);
}

TEST(WatchListPage, IdsFromTheFirstCellOfEachRow)
{
    const QStringList cells{u"<input type=checkbox name=ids value=b100>"_qs,
                            u"<input value=\"q200\" >"_qs, // quotes are kept, blanks trimmed
                            u"no value attribute"_qs,
                            u"<input value=選択>"_qs,
                            u"<input value=b100>"_qs}; // listed twice, reported twice
    // Cells without a value, or with the value "選択", are skipped; the rest come in page order.
    EXPECT_EQ(WatchListPage::auctionIds(watchPage(u"5"_qs, cells)),
              (QStringList{u"b100"_qs, u"\"q200\""_qs, u"b100"_qs}));
    EXPECT_TRUE(WatchListPage::auctionIds(u""_qs).isEmpty());
    EXPECT_TRUE(
        WatchListPage::auctionIds(u"<table><tr><td>現在価格</td></tr></table>"_qs).isEmpty()); // not deep enough
    // The page number is placed in the apg parameter.
    EXPECT_EQ(WatchListPage::pathAndQuery(2),
              u"/jp/show/mystatus?apg=2&s1=end&o1=a&select=watchlist&watchclosed=0&myaucpic=false"_qs);
}

} // namespace
