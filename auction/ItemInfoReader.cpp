#include "ItemInfoReader.h"

#include "auction/AuctionSession.h"
#include "auction/ItemPageParser.h"
#include "auction/PageFields.h"
#include "auction/PageText.h"
#include "common/Clock.h"
#include "common/StringHelpers.h"
#include "web/SiteAccess.h"

#include <QLoggingCategory>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcItemInfo, "velmoro.auction.end")

qint64 nowMs()
{
    return Clock::now().toMSecsSinceEpoch();
}
} // namespace

ItemInfoReader::ItemInfoReader(AuctionSession& session)
    : m_session(session)
{
}

QString ItemInfoReader::fetch(const QString& url, EndEstimator::Reading* timing)
{
    const auto access = m_session.NewSiteAccess([this](const QString& message) { ErrorMessage(m_auctionId, message); });
    const quint64 bidsBefore = m_session.BidsBegun();
    const bool clean = !m_session.BidUnderWay();
    const qint64 sent = nowMs();
    access->GetAccess(url, QString(), m_session.Proxy());
    const QString page = access->GetPageSource();
    const qint64 received = nowMs();
    // A bid that ran inside this request's wait (or this inside a bid's) stretched it.
    const bool timed = clean && m_session.BidsBegun() == bidsBefore;
    if (!page.isEmpty() && timed)
        m_session.RoundTrip().Note(received - sent);
    if (timing) {
        timing->sentMs = sent;
        timing->receivedMs = received;
        timing->remaining = timed ? 0 : -1;
    }
    return page;
}

EndEstimator::Reading ItemInfoReader::readRemaining(const QString& url)
{
    EndEstimator::Reading reading;
    const QString page = fetch(url, &reading);
    // A reading whose request was stretched cannot be placed in time: it counts as lost.
    if (reading.valid())
        reading.remaining = page.isEmpty() ? -1 : PageFields::ToInt32(StringHelpers::TrimSpaces(page));
    return reading;
}

qint64
ItemInfoReader::pinEnd(const QString& url, const EndEstimator::Reading& first, const ItemInfo& info, int leadSeconds)
{
    const qint64 wholeEnd = info.computedEnd().toMSecsSinceEpoch();
    const qint64 moment = wholeEnd - qint64(leadSeconds) * 1000;
    QList<EndEstimator::Reading> readings{first};
    while (const auto sendAt = EndEstimator::NextSendAt(readings, nowMs(), moment)) {
        // Begun while a bid is under way, this fetch runs inside that bid's wait and would hold it up;
        // a bid that begins during a wait here runs on unhindered.
        if (m_session.BidUnderWay())
            break;
        if (!AuctionSession::WaitUntil(*sendAt))
            break;
        readings << readRemaining(url);
    }
    const EndEstimator::Estimate estimate = EndEstimator::EndOf(readings, info.endSecondShown, wholeEnd);
    if (!estimate.fine)
        qCInfo(lcItemInfo).noquote() << m_auctionId << "end kept to the whole second:" << estimate.reason;
    return estimate.fine ? estimate.endMs : 0;
}

void ItemInfoReader::ReadItem(const QString& strAuctionId)
{
    m_auctionId = strAuctionId;
    AccessStart(strAuctionId);
    const SiteAddresses& site = m_session.Site();
    const PageText item(fetch(site.GetItemPageURL(strAuctionId)));
    const QString remainUrl = site.GetRemainTimeURL(strAuctionId);
    EndEstimator::Reading first;
    const QString remain = fetch(remainUrl, &first);
    const QDateTime remainingReadAt = Clock::now();
    AccessEnd(strAuctionId);

    const ItemPageParser parser(m_session.Hosts().domain);
    ItemInfo info = parser.Parse(strAuctionId, item, remain);
    info.remainingReadAt = remainingReadAt;
    if (first.valid())
        first.remaining = remain.isEmpty() ? -1 : info.remainingSeconds;
    if (const auto lead = m_session.TakeFineEndRequest(strAuctionId); lead && info.remainingSeconds > 0)
        info.fineEndMs = pinEnd(remainUrl, first, info, *lead);

    info.highestBidders = ItemPageParser::NeedsBidHistory(info)
        ? parser.BiddersFromHistory(fetch(site.GetBidHistoryURL(strAuctionId)))
        : parser.BiddersFromItemPage(item);
    ItemRead(info);
}

} // namespace velmoro
