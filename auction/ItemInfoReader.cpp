#include "ItemInfoReader.h"

#include "auction/AuctionSession.h"
#include "auction/ItemPageParser.h"
#include "auction/PageFields.h"
#include "auction/PageText.h"
#include "common/Clock.h"
#include "common/StringHelpers.h"
#include "web/ResponseHeaders.h"
#include "web/SiteAccess.h"

#include <QLoggingCategory>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcItemInfo, "velmoro.auction.end")

qint64 nowMs()
{
    return Clock::now().toMSecsSinceEpoch();
}

std::optional<qint64> dateOf(const QString& rawHeaders)
{
    for (const auto& header : ResponseHeaders::parse(rawHeaders).headers) {
        if (header.key.compare(u"Date", Qt::CaseInsensitive) == 0)
            return SiteClock::parseHttpDate(header.payload);
    }
    return std::nullopt;
}

// Where the page puts the end: the minute it shows, or its second.
std::optional<EndEstimator::PageSpan> pageSpanOf(const ItemInfo& info)
{
    const QDateTime shown = QDateTime::fromString(info.endTime, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!shown.isValid() || shown == SiteAddresses::zeroDate())
        return std::nullopt;
    const qint64 from = shown.toMSecsSinceEpoch();
    return EndEstimator::PageSpan{from, from + (info.endSecondShown >= 0 ? 1000 : 60'000)};
}

QString timeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz"));
}
} // namespace

ItemInfoReader::ItemInfoReader(AuctionSession& session)
    : m_session(session)
{
}

QString ItemInfoReader::fetch(const QString& url, EndEstimator::Reading* timing)
{
    const auto access = m_session.newSiteAccess([this](const QString& message) { errorMessage(m_auctionId, message); });
    const quint64 bidsBefore = m_session.bidsBegun();
    const quint64 requestNumber = m_session.requestBegun();
    const bool clean = !m_session.bidUnderWay();
    const qint64 sent = nowMs();
    access->getAccess(url, QString(), m_session.proxy());
    const QString page = access->getPageSource();
    const qint64 received = nowMs();
    // Stamped between our send and receipt whatever held the request up, so every answer counts.
    if (const auto date = dateOf(access->getPageHeaders()))
        m_session.siteClock().note(sent, received, *date);
    // A bid or another fetch that ran inside this request's wait (or this inside a bid's) stretched it.
    const bool timed = clean && m_session.bidsBegun() == bidsBefore && m_session.requestsBegun() == requestNumber;
    if (!page.isEmpty() && timed)
        m_session.roundTrip().note(received - sent);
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
        reading.remaining = page.isEmpty() ? -1 : PageFields::toInt32(StringHelpers::trimSpaces(page));
    return reading;
}

qint64
ItemInfoReader::pinEnd(const QString& url, const EndEstimator::Reading& first, const ItemInfo& info, int leadSeconds)
{
    const qint64 wholeEnd = info.computedEnd().toMSecsSinceEpoch();
    const qint64 moment = wholeEnd - qint64(leadSeconds) * 1000;
    QList<EndEstimator::Reading> readings{first};
    while (const auto sendAt = EndEstimator::nextSendAt(readings, nowMs(), moment)) {
        // Begun while a bid is under way, this fetch runs inside that bid's wait and would hold it up;
        // a bid that begins during a wait here runs on unhindered.
        if (m_session.bidUnderWay())
            break;
        if (!AuctionSession::waitUntil(*sendAt))
            break;
        readings << readRemaining(url);
    }
    SiteRounding& rounding = m_session.rounding();
    const EndEstimator::Estimate estimate
        = EndEstimator::endOf(readings, {pageSpanOf(info), m_session.siteClock().offset(), rounding.way()}, wholeEnd);
    if (!estimate.fine) {
        qCInfo(lcItemInfo).noquote() << m_auctionId << "end kept to the whole second:" << estimate.reason;
        return 0;
    }
    if (estimate.lesson != EndEstimator::Rounding::Unknown)
        rounding.learn(estimate.lesson, Clock::now());
    if (estimate.basis == EndEstimator::Estimate::Basis::Earlier && m_session.firstNotice(m_auctionId))
        qCInfo(lcItemInfo).noquote() << QStringLiteral(
                                            "%1 the site's rounding of the time left is not known yet and the item "
                                            "page cannot tell it: the earlier end %2 is taken, not %3")
                                            .arg(m_auctionId, timeText(estimate.endMs), timeText(estimate.laterEndMs));
    return estimate.endMs;
}

void ItemInfoReader::readItem(const QString& strAuctionId)
{
    m_auctionId = strAuctionId;
    accessStart(strAuctionId);
    const SiteAddresses& site = m_session.site();
    const PageText item(fetch(site.getItemPageURL(strAuctionId)));
    const QString remainUrl = site.getRemainTimeURL(strAuctionId);
    EndEstimator::Reading first;
    const QString remain = fetch(remainUrl, &first);
    // The site read its clock halfway through the request, as far as one can tell; one that a bid
    // stretched may have been read as soon as it left, and that earliest instant never makes the end late.
    const QDateTime remainingReadAt = QDateTime::fromMSecsSinceEpoch(first.valid() ? first.atMs() : first.sentMs);
    accessEnd(strAuctionId);

    const ItemPageParser parser(m_session.hosts().domain);
    ItemInfo info = parser.parse(strAuctionId, item, remain);
    info.remainingReadAt = remainingReadAt;
    info.roundsUp = m_session.rounding().way() == SiteRounding::Way::Up;
    if (first.valid())
        first.remaining = remain.isEmpty() ? -1 : info.remainingSeconds;
    if (const auto lead = m_session.takeFineEndRequest(strAuctionId); lead && info.remainingSeconds > 0)
        info.fineEndMs = pinEnd(remainUrl, first, info, *lead);

    info.highestBidders = ItemPageParser::needsBidHistory(info)
        ? parser.biddersFromHistory(fetch(site.getBidHistoryURL(strAuctionId)))
        : parser.biddersFromItemPage(item);
    itemRead(info);
}

} // namespace velmoro
