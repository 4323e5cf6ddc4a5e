#pragma once

#include "engine/queues/FetchQueue.h"
#include "engine/queues/QueueWindow.h"

#include <memory>
#include <vector>

namespace velmoro {

class AuctionSession;
class ItemInfoReader;
struct ItemInfo;

// The hidden fetch-queue window: takes "ヤフオク情報Push" requests and reports every fetch as
// "Get最新情報".
class FetchQueueWindow : public QueueWindow
{
public:
    static constexpr int Workers = 3;

    explicit FetchQueueWindow(AuctionSession& session);
    ~FetchQueueWindow() override;

protected:
    bool hasQueued() const override;
    QCoro::Task<> runNext(int slot) override;
    void onData(const QString& keyword, const velmoro::Value& value) override;

private:
    FetchQueue m_queue;
    // Auctions being fetched now.
    QSet<QString> m_fetching;
    std::vector<std::shared_ptr<ItemInfoReader>> m_workers;
};

} // namespace velmoro
