/*
 * Renders the HTML of one auction's item page, bid history and missing-auction page, and gives the
 * remaining time as bare seconds. Each page builds a PageStyle from the auction's marker style and
 * the host map, so labels and markup vary by auction. The body is then wrapped by PageFrame in the
 * auction's encoding. Links and form actions start from viewer.base, so they lead back to the host
 * the client used, and the timing settings decide whether the end time shows seconds.
 */
#include "tools/sitesim/ItemPages.h"

#include "tools/sitesim/PageFrame.h"
#include "tools/sitesim/PageStyle.h"

#include <QSet>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

ItemPages::ItemPages(const HostMap& hosts, const SiteTiming& timing)
    : m_hosts(hosts)
    , m_timing(timing)
{
}

QString ItemPages::itemPage(const Auction& auction, const Viewer& viewer, const QString& challenge) const
{
    const AuctionSpec& spec = auction.spec();
    const PageStyle style(spec.markers, m_hosts);
    QString body;
    // The FONT layout carries a search form first, so that the bid form is the second form of the page.
    if (spec.markers == MarkerStyle::Font)
        body += u"<form action=\"%1/search\" method=\"get\">\r\n<input type=\"text\" name=\"p\">"
                u"<input type=\"submit\" value=\"検索\">\r\n</form>\r\n"_s.arg(viewer.base);
    body += u"<table width=\"100%\" border=0>\r\n<tr><td valign=top>\r\n"_s;
    body += style.titleBlock(spec.title);
    body += fieldsTable(auction, viewer);
    body += u"</td>\r\n<td valign=top>\r\n"_s + style.sellerBox(spec.seller) + u"</td></tr>\r\n</table>\r\n"_s;
    body += u"<h3>利用者からのアドバイス</h3>\r\n<p>入札の前に商品の説明をよくお読みください。</p>\r\n"_s;
    // Only one of these ends the page. A closed auction says so, a signed-out viewer is asked to
    // log in, and only an open auction with bidForm set gets the form. Otherwise nothing follows
    // the advice.
    if (auction.closed())
        body += u"<p>このオークションは既に終了しています。</p>\r\n"_s;
    else if (viewer.user.isEmpty())
        body += u"<p>入札するにはログインしてください。</p>\r\n"_s;
    else if (spec.bidForm)
        body += bidForm(auction, viewer, challenge);
    return PageFrame::page(spec.title + u" - オークション"_s, body, spec.encoding, viewer.user);
}

QString ItemPages::fieldsTable(const Auction& auction, const Viewer& viewer) const
{
    const AuctionSpec& spec = auction.spec();
    const PageStyle style(spec.markers, m_hosts);
    QString rows;
    // Row labels go through nameOf, so each auction can rename them; the current-price row is
    // shaped by PageStyle alone.
    rows += style.currentPriceRow(auction.currentPrice());
    rows += style.row(spec.nameOf(u"数量"_s), QString::number(spec.quantity));
    rows += style.row(spec.nameOf(u"入札件数"_s),
                      u"%1 <small>（<a href=\"%2/jp/show/bid_hist?aID=%3\">入札履歴</a>）</small>"_s.arg(
                          QString::number(auction.bidCount()), viewer.base, spec.id));
    rows += style.row(spec.nameOf(u"開始価格"_s), PageStyle::yen(spec.startPrice));
    rows += style.row(spec.nameOf(u"入札単位"_s), PageStyle::yen(spec.bidUnit));
    // A closed auction lists its winners and an open one its highest bidders, each under its own
    // label.
    if (auction.closed())
        rows += style.usersRow(spec.nameOf(u"落札者"_s), auction.winners());
    else
        rows += style.usersRow(spec.nameOf(u"最高額入札者"_s), auction.highestBidders());
    rows += style.row(spec.nameOf(u"開始日時"_s), PageStyle::dateText(auction.start()));
    // Truncated to its second, as any clock shows the time it is in.
    rows += style.row(spec.nameOf(u"終了日時"_s),
                      m_timing.endSeconds ? PageStyle::dateSecondsText(auction.end())
                                          : PageStyle::dateText(auction.end()));
    rows += style.row(spec.nameOf(u"自動延長"_s), spec.autoExtend ? u"あり"_s : u"自動延長はありません"_s);
    // The reserve row appears only when a reserve is set, and tells whether it is met without
    // showing the amount.
    if (spec.reserve > 0)
        rows += style.row(style.bold(u"最低落札価格"_s),
                          auction.reserveMet() ? u"最低落札価格に達しています。"_s
                                               : u"現在の価格は最低落札価格にまだ達していません。"_s);
    rows += style.row(spec.nameOf(u"オークションID"_s), spec.id);
    return u"<table border=1>\r\n%1</table>\r\n"_s.arg(rows);
}

// Posts to /jp/config/bid on the viewer's host. The amount and quantity field names come from
// nameOf, the amount is prefilled with minimumBid and the quantity with 1, and md5=1 is sent as a
// fixed hidden field.
QString ItemPages::bidForm(const Auction& auction, const Viewer& viewer, const QString& challenge)
{
    return u"<form method=\"post\" action=\"%1/jp/config/bid\">\r\n"
           u"<input type=\"hidden\" name=\"ItemID\" value=\"%2\">\r\n"
           u"<input type=\"hidden\" name=\".challenge\" value=\"%3\">\r\n"
           u"<input type=\"hidden\" name=\"login\" value=\"%4\">\r\n"
           u"<input type=\"hidden\" name=\"md5\" value=\"1\">\r\n"
           u"入札額 <input type=\"text\" name=\"%6\" value=\"%5\"> 円<br>\r\n"
           u"個数 <input type=\"text\" name=\"%7\" value=\"1\"><br>\r\n"
           u"パスワード <input type=\"password\" name=\"passwd\"><br>\r\n"
           u"<input type=\"submit\" value=\"入札する\">\r\n</form>\r\n"_s.arg(viewer.base,
                                                                              auction.id(),
                                                                              challenge,
                                                                              viewer.user.toHtmlEscaped(),
                                                                              QString::number(auction.minimumBid()),
                                                                              auction.spec().nameOf(u"Bid"_s),
                                                                              auction.spec().nameOf(u"Quantity"_s));
}

QString ItemPages::historyPage(const Auction& auction, const Viewer& viewer) const
{
    const AuctionSpec& spec = auction.spec();
    const PageStyle style(spec.markers, m_hosts);
    const bool closed = auction.closed();
    // The rows marked as holders are the winners once closed, otherwise the current highest
    // bidders.
    const QStringList holders = closed ? auction.winners() : auction.highestBidders();
    const QString mark = closed ? u" （落札者）"_s : u" （最高額入札者）"_s;

    // Each bidder once, with the latest bid, newest first.
    QList<BidRecord> latest;
    QSet<QString> seen;
    // Walking the history from its end keeps each bidder's last record. For example, bids by A, B,
    // A give latest = [A's second bid, B].
    for (auto it = auction.history().crbegin(); it != auction.history().crend(); ++it) {
        if (!seen.contains(it->bidder)) {
            seen.insert(it->bidder);
            latest.append(*it);
        }
    }
    auto line = [&](const BidRecord& bid, bool holder) {
        // A single item shows the price, never the holder's hidden maximum.
        const qint64 shown = holder && spec.quantity <= 1 ? auction.currentPrice() : bid.amount;
        return u"<tr><td>%1%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\r\n"_s.arg(style.userLink(bid.bidder),
                                                                                    holder ? mark : QString(),
                                                                                    PageStyle::yen(shown),
                                                                                    QString::number(bid.quantity),
                                                                                    PageStyle::dateText(bid.at));
    };
    QString rows;
    // Holders come first in their list order, then the other bidders newest first. A holder with
    // no record in the history gets no row.
    for (const QString& holder : holders) {
        for (const BidRecord& bid : latest) {
            if (bid.bidder == holder)
                rows += line(bid, true);
        }
    }
    for (const BidRecord& bid : latest) {
        if (!holders.contains(bid.bidder))
            rows += line(bid, false);
    }
    const QString body
        = u"<h2>入札履歴</h2>\r\n<p>オークション %1</p>\r\n<table border=1>\r\n"
          u"<tr><th>入札者</th><th>入札額</th><th>数量</th><th>最終手動入札時刻</th></tr>\r\n%2</table>\r\n"_s.arg(
              spec.id, rows);
    return PageFrame::page(u"入札履歴 - "_s + spec.title, body, spec.encoding, viewer.user);
}

// Returns only the number, with no page frame; the rounding choice is passed on to the auction.
QString ItemPages::remainingTime(const Auction& auction, const QDateTime& now, RemainingRounding rounding)
{
    return QString::number(auction.remainingSeconds(now, rounding));
}

// The id is HTML-escaped before it goes into the page. The encoding comes from the caller, since
// there is no auction spec to take it from.
QString ItemPages::missingPage(const QString& id, PageEncoding encoding, const Viewer& viewer)
{
    return PageFrame::page(u"オークション"_s,
                           u"<p>オークション %1 は存在しません。</p>\r\n"_s.arg(id.toHtmlEscaped()),
                           encoding,
                           viewer.user);
}

} // namespace velmoro::sitesim
