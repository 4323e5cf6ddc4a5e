/*
 * Runs bid requests through a fixed pool of Bidder workers. Requests arrive as text under BidPush,
 * are parsed and queued, and each dispatch hands the next one to a worker slot. Results go back as
 * one CRLF-joined text under BidResult, and access notifications are wired for each worker.
 * Callbacks check a QPointer so that nothing is sent after the window is gone.
 */
#include "BidQueueWindow.h"

#include "auction/Bidder.h"
#include "keywords/QueueKeywords.h"

#include <QLoggingCategory>
#include <QStringList>

namespace velmoro {

Q_LOGGING_CATEGORY(lcBidQueue, "velmoro.queue")

BidQueueWindow::BidQueueWindow(AuctionSession& session)
    : QueueWindow(Workers, 1)
{
    for (int i = 0; i < Workers; ++i) {
        auto worker = std::make_shared<Bidder>(session);
        wireAccessNotifications(*worker, QueueKeys::BidDone);
        const QPointer<QueueWindow> window(this);
        worker->bidResult.subscribe(
            [this, window](const QString& id, Currency price, qint16 quantity, const QString& text) {
                if (window)
                    sendData(QueueKeys::BidResult,
                             Value(QStringList{id, price.toString(), QString::number(quantity), text}.join(
                                 QStringLiteral("\r\n"))));
            });
        m_workers.push_back(std::move(worker));
    }
}

BidQueueWindow::~BidQueueWindow() = default;

void BidQueueWindow::runNext(int slot)
{
    const BidRequest request = m_queue.shiftData();
    // An empty ID means the queue had nothing waiting.
    if (request.auctionId.isEmpty())
        return;
    // The slot indexes m_workers, so it has to be below Workers.
    const std::shared_ptr<Bidder> worker = m_workers.at(static_cast<size_t>(slot));
    // Taken before bid because the window may be gone by the time bid returns; the check after the
    // call relies on it.
    const QPointer<QueueWindow> alive(this);
    worker->bid(request.auctionId, request.price, request.quantity, request.loginId, request.password, request.method);
    // Auctions due in the same second: the bid waiting behind this one goes as soon as it is done, not
    // at the next dispatch round a tenth of a second later.
    if (alive && hasQueued())
        dispatchSoon();
}

void BidQueueWindow::onData(const QString& keyword, const Value& value)
{
    if (keyword != QueueKeys::BidPush)
        return;
    if (const auto request = BidRequest::fromText(value.toString())) {
        m_queue.pushData(*request);
        dispatchSoon();
    } else
        qCWarning(lcBidQueue) << "a bid request that is not six lines with a price and a quantity was not queued";
}

} // namespace velmoro
