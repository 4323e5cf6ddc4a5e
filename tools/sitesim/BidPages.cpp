/*
 * Renders the bid flow's answer pages for one auction and one signed-in user. Each body is wrapped
 * by PageFrame in the auction's encoding, and amounts are shown through PageStyle::yen. The
 * confirmation page carries the pending bid back as hidden fields so the next post can find it by
 * its token.
 */
#include "tools/sitesim/BidPages.h"

#include "tools/sitesim/PageFrame.h"
#include "tools/sitesim/PageStyle.h"

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

BidPages::BidPages(const Auction& auction, const QString& user)
    : m_auction(auction)
    , m_user(user)
{
}

QString BidPages::page(const QString& body) const
{
    // Every answer goes through this frame, so all pages share the bid title prefix, the auction's
    // encoding and the user shown.
    return PageFrame::page(u"入札 - "_s + m_auction.spec().title, body, m_auction.spec().encoding, m_user);
}

QString BidPages::confirmation(const QString& base, const PendingBid& bid, const QString& token) const
{
    // The hidden field names are fixed (ItemID, Bid, Quantity, login, .crumb), and confirm looks
    // the pending bid up by .crumb. %3 fills both the visible count and the Quantity field. An
    // empty confirmAction posts to base plus /jp/config/bid_confirm; a set one is used as given.
    return page(u"<h2>入札の確認</h2>\r\n<p>%1 に %2 で %3 個入札します。よろしいですか？</p>\r\n"
                u"<form method=\"post\" action=\"%4\">\r\n"
                u"<input type=\"hidden\" name=\"ItemID\" value=\"%5\">\r\n"
                u"<input type=\"hidden\" name=\"Bid\" value=\"%6\">\r\n"
                u"<input type=\"hidden\" name=\"Quantity\" value=\"%3\">\r\n"
                u"<input type=\"hidden\" name=\"login\" value=\"%7\">\r\n"
                u"<input type=\"hidden\" name=\".crumb\" value=\"%8\">\r\n"
                u"<input type=\"checkbox\" name=\"Partial\" value=\"1\"> 一部の数量でも落札する<br>\r\n"
                u"コメント <textarea name=\"comment\"></textarea><br>\r\n"
                u"<input type=\"submit\" value=\"入札を確定する\">\r\n</form>\r\n"_s.arg(
                    m_auction.spec().title.toHtmlEscaped(),
                    PageStyle::yen(bid.amount),
                    QString::number(bid.quantity),
                    m_auction.spec().confirmAction.isEmpty() ? base + u"/jp/config/bid_confirm"_s
                                                             : m_auction.spec().confirmAction,
                    m_auction.id(),
                    QString::number(bid.amount),
                    m_user.toHtmlEscaped(),
                    token));
}

QString BidPages::ended() const
{
    return page(u"<p>このオークションは既に終了しています。</p>\r\n"_s);
}

QString BidPages::restrictedBySeller() const
{
    return page(u"<p>このオークションは出品者により入札制限されています。</p>\r\n"_s);
}

QString BidPages::noPermission() const
{
    return page(u"<p>このオークションに入札の権限がありません。</p>\r\n"_s);
}

QString BidPages::accepted(qint64 amount) const
{
    return page(
        u"<p>%1 で入札を受け付けました。あなたが現在の最高額入札者です。</p>\r\n"_s.arg(PageStyle::yen(amount)));
}

QString BidPages::outbid(qint64 amount) const
{
    // The current price is read while the page is rendered, so it already includes the bid just
    // placed.
    return page(
        u"<p>申し訳ありません。%1 の入札は他の入札者の最高額を上回りませんでした。現在の価格は %2 です。</p>\r\n"_s.arg(
            PageStyle::yen(amount), PageStyle::yen(m_auction.currentPrice())));
}

QString BidPages::tooLow(qint64 minimum) const
{
    return page(u"<p>申し訳ありません。入札額は %1 以上にしてください。</p>\r\n"_s.arg(PageStyle::yen(minimum)));
}

QString BidPages::badQuantity() const
{
    return page(u"<p>申し訳ありません。個数は 1 から %1 までです。</p>\r\n"_s.arg(m_auction.spec().quantity));
}

QString BidPages::authFailed() const
{
    return page(u"<p>認証に失敗しました。もう一度ログインしてからやり直してください。</p>\r\n"_s);
}

QString BidPages::badAmount() const
{
    return page(u"<p>入札額は数字で入力してください。</p>\r\n"_s);
}

} // namespace velmoro::sitesim
