/*
 * Renders the watch-list view of the my-auctions page, or a sign-in prompt. The page method takes
 * the viewer's open watch-list ids from the auction house and cuts one page of them. It then
 * builds a header row and one row per auction on that page, adds a numbered link for each page,
 * and wraps the nested tables in the shared page frame with the encoding given at construction.
 */
#include "tools/sitesim/WatchListPage.h"

#include "tools/sitesim/PageFrame.h"
#include "tools/sitesim/PageStyle.h"

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

WatchListPage::WatchListPage(const HostMap& hosts, PageEncoding encoding)
    : m_hosts(hosts)
    , m_encoding(encoding)
{
}

QString WatchListPage::page(AuctionHouse& house, const Viewer& viewer, int pageNumber, const QDateTime& now) const
{
    const QStringList ids = house.openWatchList(viewer.user);
    // Page numbers below 1 count as page 1. Page 3 starts at index 100.
    const qsizetype first = static_cast<qsizetype>(std::max(1, pageNumber) - 1) * PageSize;
    QString rows = u"<tr><td><input type=\"checkbox\" name=\"all\" value=選択>選択</td><td>商品名</td>"
                   u"<td>現在価格</td><td>入札</td><td>残り時間</td></tr>\r\n"_s;
    // The end is clamped to the list size, so a start at or past the end yields no rows but still
    // shows the total.
    for (qsizetype i = first; i < std::min(ids.size(), first + PageSize); ++i) {
        const Auction* auction = house.auction(ids[i]);
        // Item links point at the page host built from the host map's prefix and domain, while the
        // page links below use the viewer's base.
        rows
            += u"<tr>\r\n<td><input type=\"checkbox\" name=\"aID\" value=%1></td>\r\n"
               u"<td><a href=\"%2/jp/auction/%1\">%3</a></td>\r\n<td>%4</td>\r\n<td>%5</td>\r\n<td>%6&nbsp;秒</td>\r\n</tr>\r\n"_s
                   .arg(auction->id(),
                        QStringLiteral("http://%1.%2").arg(m_hosts.names().pagePrefix, m_hosts.names().domain),
                        auction->spec().title.toHtmlEscaped(),
                        PageStyle::yen(auction->currentPrice()),
                        QString::number(auction->bidCount()),
                        QString::number(auction->remainingSeconds(now)));
    }
    // One link per started page plus one, so 120 ids give 3 links.
    const qsizetype pages = ids.size() / PageSize + 1;
    QString links;
    for (qsizetype n = 1; n <= pages; ++n)
        links += u"<a href=\"%1/jp/show/mystatus?apg=%2&amp;select=watchlist\">%2</a> "_s.arg(viewer.base,
                                                                                              QString::number(n));
    const QString body = u"<table width=\"100%\"><tr><td>\r\n<table><tr><td>\r\n<table><tr><td>\r\n"
                         u"<p>ウォッチリスト（合計：%1件）</p>\r\n<table border=1>\r\n%2</table>\r\n"
                         u"</td></tr></table>\r\n</td></tr></table>\r\n</td></tr></table>\r\n<p>%3</p>\r\n"_s.arg(
                             QString::number(ids.size()), rows, links);
    return PageFrame::page(u"マイ・オークション"_s, body, m_encoding, viewer.user);
}

QString WatchListPage::signInFirst() const
{
    // The frame gets an empty user here.
    return PageFrame::page(
        u"マイ・オークション"_s, u"<p>この機能を使うにはログインしてください。</p>\r\n"_s, m_encoding, {});
}

} // namespace velmoro::sitesim
