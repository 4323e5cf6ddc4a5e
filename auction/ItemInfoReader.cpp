#include "ItemInfoReader.h"

#include "auction/AuctionSession.h"
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "common/Clock.h"
#include "web/SiteAccess.h"

namespace velmoro {

ItemInfoReader::ItemInfoReader(AuctionSession& session)
    : m_session(session)
{
}

QString ItemInfoReader::fetch(const QString& url)
{
    const auto access = m_session.NewSiteAccess([this](const QString& message) { ErrorMessage(m_auctionId, message); });
    access->GetAccess(url, QString(), m_session.Proxy());
    return access->GetPageSource();
}

void ItemInfoReader::ReadItem(const QString& strAuctionId)
{
    m_auctionId = strAuctionId;
    AccessStart(strAuctionId);
    const YAuctionModule& site = m_session.Site();
    const PageText item(fetch(site.GetItemPageURL(strAuctionId)));
    const QString remain = fetch(site.GetRemainTimeURL(strAuctionId));
    const QDateTime remainingReadAt = Clock::now();
    AccessEnd(strAuctionId);

    const ItemPageParser parser(m_session.Hosts().domain);
    ItemInfo info = parser.Parse(strAuctionId, item, remain);
    info.remainingReadAt = remainingReadAt;
    info.highestBidders = ItemPageParser::NeedsBidHistory(info)
        ? parser.BiddersFromHistory(fetch(site.GetBidHistoryURL(strAuctionId)))
        : parser.BiddersFromItemPage(item);
    ItemRead(info);
}

} // namespace velmoro
