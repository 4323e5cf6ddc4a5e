/*
 * Fetches auction pages from a queue on three ItemInfoReader workers and forwards each read as a
 * LatestInfo text. m_fetching holds the IDs in flight. hasQueued and runNext both pass it to the
 * queue, so a second fetch of the same auction waits for the first to end while other IDs go
 * ahead.
 */
#include "FetchQueueWindow.h"

#include "auction/AuctionSession.h"
#include "auction/ItemInfoReader.h"
#include "common/Clock.h"
#include "keywords/QueueKeywords.h"
#include "rules/AuctionRules.h"

#include <QStringList>

namespace velmoro {

FetchQueueWindow::FetchQueueWindow(AuctionSession& session)
    : QueueWindow(Workers)
{
    for (int i = 0; i < Workers; ++i) {
        auto worker = std::make_shared<ItemInfoReader>(session);
        wireAccessNotifications(*worker, QueueKeys::FetchDone);
        const QPointer<QueueWindow> window(this);
        worker->itemRead.subscribe([this, window](const ItemInfo& info) {
            if (window)
                sendData(QueueKeys::LatestInfo, Value(AuctionRules::latestInfoText(info)));
        });
        m_workers.push_back(std::move(worker));
    }
}

FetchQueueWindow::~FetchQueueWindow() = default;

bool FetchQueueWindow::hasQueued() const
{
    return m_queue.queExist(m_fetching);
}

QCoro::Task<> FetchQueueWindow::runNext(int slot)
{
    const QString id = m_queue.shiftData(m_fetching);
    if (id.isEmpty())
        co_return;
    // The ID is marked before the await, so the other slots skip it while it runs.
    m_fetching.insert(id);
    // The worker outlives this window if the window goes while the fetch waits on the network.
    const std::shared_ptr<ItemInfoReader> worker = m_workers.at(static_cast<size_t>(slot));
    const QPointer<QueueWindow> alive(this);
    co_await worker->readItem(id);
    // The ID is removed only if the window survived; otherwise m_fetching has been destroyed with
    // it.
    if (alive)
        m_fetching.remove(id);
}

void FetchQueueWindow::onData(const QString& keyword, const Value& value)
{
    if (keyword == QueueKeys::FetchPush)
        m_queue.pushData(value.toString());
}

} // namespace velmoro
