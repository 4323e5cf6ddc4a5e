/*
 * Places bids from a queue on sixteen Bidder workers that share one session. onData parses each
 * BidPush text into the BidQueue and asks for an immediate dispatch. runNext, given a slot by the
 * QueueWindow base, takes the head request and awaits that slot's worker. Each worker's bidResult
 * goes out as a four-line CR LF text, and its access notices go out under the BidDone prefix.
 */
#include "BidQueueWindow.h"

#include "auction/Bidder.h"
#include "keywords/QueueKeywords.h"

#include <QLoggingCategory>
#include <QStringList>

namespace velmoro {

Q_LOGGING_CATEGORY(lcBidQueue, "velmoro.queue")

BidQueueWindow::BidQueueWindow(AuctionSession& session)
    : QueueWindow(Workers)
{
    for (int i = 0; i < Workers; ++i) {
        auto worker = std::make_shared<Bidder>(session);
        wireAccessNotifications(*worker, QueueKeys::BidDone);
        const QPointer<QueueWindow> window(this);
        worker->bidResult.subscribe(
            [this, window](const QString& id, Currency price, qint16 quantity, const QString& text) {
                // A running bid keeps its worker alive through the shared pointer, so the callback
                // can fire after the window is destroyed; the QPointer guards the captured this.
                if (window)
                    sendData(QueueKeys::BidResult,
                             Value(QStringList{id, price.toString(), QString::number(quantity), text}.join(
                                 QStringLiteral("\r\n"))));
            });
        m_workers.push_back(std::move(worker));
    }
}

BidQueueWindow::~BidQueueWindow() = default;

QCoro::Task<> BidQueueWindow::runNext(int slot)
{
    const BidRequest request = m_queue.shiftData();
    if (request.auctionId.isEmpty())
        co_return;
    // Kept here: the worker sees its bid to the end even if the window goes meanwhile.
    const std::shared_ptr<Bidder> worker = m_workers.at(static_cast<size_t>(slot));
    co_await worker->bid(
        request.auctionId, request.price, request.quantity, request.loginId, request.password, request.method);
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
