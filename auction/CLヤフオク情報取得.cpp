/*
 * Reads one auction: fetches its item page and remaining time through the session, parses them,
 * adds the highest bidders from the bid history or the item page, and reports the ItemInfo.
 */
#include "CLヤフオク情報取得.h"

#include "auction/AuctionSession.h"
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "web/SiteAccess.h"

namespace velmoro {

CLヤフオク情報取得::CLヤフオク情報取得(AuctionSession& session)
    : m_session(session)
{
}

QString CLヤフオク情報取得::fetch(const QString& url)
{
    const auto access = m_session.NewSiteAccess([this](const QString& message) { ErrorMessage(m_auctionId, message); });
    access->GetAccess(url, QString(), m_session.Proxy());
    return access->GetPageSource();
}

void CLヤフオク情報取得::商品情報取得(const QString& strオークションID)
{
    // Set before any fetch, because the error handler made in fetch reads it to name the auction
    // in messages.
    m_auctionId = strオークションID;
    AccessStart(strオークションID);
    const YAuctionModule& site = m_session.Site();
    const PageText item(fetch(site.GetItemPageURL(strオークションID)));
    const QString remain = fetch(site.GetRemainTimeURL(strオークションID));
    AccessEnd(strオークションID);

    const ItemPageParser parser(m_session.Hosts().domain);
    ItemInfo info = parser.Parse(strオークションID, item, remain);
    // The bid history is fetched only when the parsed info calls for it. Otherwise the item page
    // already read is used.
    info.highestBidders = ItemPageParser::NeedsBidHistory(info)
        ? parser.BiddersFromHistory(fetch(site.GetBidHistoryURL(strオークションID)))
        : parser.BiddersFromItemPage(item);
    Get商品情報取得(info);
}

} // namespace velmoro
