/*
 * Reads one auction asynchronously. fetch timestamps each request and feeds the session's
 * site-clock and round-trip estimates. readItem reads the item page and remaining time, and when
 * the session holds a fine-end request it hands over to pinEnd, which takes more remaining-time
 * readings at times EndEstimator picks. readItem then adds the bidders and reports the ItemInfo
 * through itemRead. m_auctionId names the auction in errors and logs.
 */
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

// Uses the first header named Date in any letter case and returns what parsing it gives; nullopt
// when no such header is present.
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
    // Seconds shown give a one-second span, minutes only a whole minute. For example, 12:34 shown
    // without seconds spans 12:34:00 to 12:35:00.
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

QCoro::Task<QString> ItemInfoReader::fetch(QString url, EndEstimator::Reading* timing, int* status)
{
    const auto access = m_session.newSiteAccess([this](const QString& message) { errorMessage(m_auctionId, message); });
    const qint64 sent = nowMs();
    co_await access->getAccess(url, QString(), m_session.proxy());
    const QString page = access->getPageSource();
    const qint64 received = nowMs();
    // An empty page counts as a failed request: status 0, no round-trip sample, and a lost
    // reading.
    if (status)
        *status = page.isEmpty() ? 0 : access->receivedStatus();
    // Any response with a Date header refines the site-clock offset, using the send and receive
    // instants around it.
    if (const auto date = dateOf(access->getPageHeaders()))
        m_session.siteClock().note(sent, received, *date);
    if (!page.isEmpty())
        m_session.roundTrip().note(received - sent);
    if (timing) {
        timing->sentMs = sent;
        timing->receivedMs = received;
        // Marks the reading only as valid (0) or lost (-1); callers fill in the real seconds.
        timing->remaining = page.isEmpty() ? -1 : 0;
    }
    co_return page;
}

QCoro::Task<EndEstimator::Reading> ItemInfoReader::readRemaining(QString url)
{
    EndEstimator::Reading reading;
    const QString page = co_await fetch(url, &reading);
    if (reading.valid())
        reading.remaining = PageFields::toInt32(StringHelpers::trimSpaces(page));
    co_return reading;
}

QCoro::Task<qint64> ItemInfoReader::pinEnd(QString url, EndEstimator::Reading first, ItemInfo info, int leadSeconds)
{
    const qint64 wholeEnd = info.computedEnd().toMSecsSinceEpoch();
    // The bidding moment is leadSeconds before the whole-second end. For example, an end at
    // 12:00:00.000 with a lead of 5 gives 11:59:55.000, and no reading may end within
    // QuietBeforeMomentMs of it.
    const qint64 moment = wholeEnd - qint64(leadSeconds) * 1000;
    QList<EndEstimator::Reading> readings{first};
    // Each round asks for the next send time from all readings so far. The loop ends when
    // EndEstimator gives nullopt or the wait returns false.
    while (const auto sendAt = EndEstimator::nextSendAt(readings, nowMs(), moment)) {
        if (!co_await m_session.waitUntil(*sendAt))
            break;
        readings << co_await readRemaining(url);
    }
    SiteRounding& rounding = m_session.rounding();
    const EndEstimator::Estimate estimate
        = EndEstimator::endOf(readings, {pageSpanOf(info), m_session.siteClock().offset(), rounding.way()}, wholeEnd);
    // Returning 0 leaves fineEndMs unset, so computedEnd falls back to the whole second.
    if (!estimate.fine) {
        qCInfo(lcItemInfo).noquote() << m_auctionId << "end kept to the whole second:" << estimate.reason;
        co_return 0;
    }
    // Only a page reading checked against a known site clock teaches the session's rounding.
    if (estimate.lesson != EndEstimator::Rounding::Unknown)
        rounding.learn(estimate.lesson, Clock::now());
    if (estimate.basis == EndEstimator::Estimate::Basis::Earlier && m_session.firstNotice(m_auctionId))
        qCInfo(lcItemInfo).noquote() << QStringLiteral(
                                            "%1 the site's rounding of the time left is not known yet and the item "
                                            "page cannot tell it: the earlier end %2 is taken, not %3")
                                            .arg(m_auctionId, timeText(estimate.endMs), timeText(estimate.laterEndMs));
    co_return estimate.endMs;
}

QCoro::Task<> ItemInfoReader::readItem(QString auctionId)
{
    m_auctionId = auctionId;
    const AuctionSession::Work work(m_session);
    accessStart(auctionId);
    const SiteAddresses& site = m_session.site();
    int itemStatus = 0;
    const PageText item(co_await fetch(site.getItemPageURL(auctionId), nullptr, &itemStatus));
    const QString remainUrl = site.getRemainTimeURL(auctionId);
    EndEstimator::Reading first;
    const QString remain = co_await fetch(remainUrl, &first);
    // The site read its clock halfway through the request, as far as one can tell.
    const QDateTime remainingReadAt = QDateTime::fromMSecsSinceEpoch(first.valid() ? first.atMs() : first.sentMs);
    accessEnd(auctionId);

    const ItemPageParser parser(m_session.hosts().domain);
    ItemInfo info = parser.parse(auctionId, item, remain);
    info.remainingReadAt = remainingReadAt;
    info.pageStatus = itemStatus;
    info.roundsUp = m_session.rounding().way() == SiteRounding::Way::Up;
    // The first reading takes its seconds from the parsed remaining time, so the item info and
    // pinEnd use one value; an empty page marks it lost.
    if (first.valid())
        first.remaining = remain.isEmpty() ? -1 : info.remainingSeconds;
    // Fine readings are made only when the session holds a lead for this auction and the remaining
    // time was read as positive.
    if (const auto lead = m_session.takeFineEndRequest(auctionId); lead && info.remainingSeconds > 0)
        info.fineEndMs = co_await pinEnd(remainUrl, first, info, *lead);

    if (ItemPageParser::needsBidHistory(info))
        info.highestBidders = parser.biddersFromHistory(co_await fetch(site.getBidHistoryURL(auctionId)));
    else
        info.highestBidders = parser.biddersFromItemPage(item);
    itemRead(info);
}

} // namespace velmoro
