#pragma once

#include "engine/queues/BidQueue.h"
#include "engine/queues/QueueWindow.h"

#include <memory>
#include <vector>

namespace velmoro {

class AuctionSession;
class Bidder;

// The hidden bid-queue window: takes "ヤフオク入札Push" requests and reports every result of a bid,
// retry notices included, as "Get入札結果".
class BidQueueWindow : public QueueWindow
{
public:
    // Bids at once, each on its own worker: a slot is held from a bid's item page to its answer, so
    // fewer would make the ninth and later of the auctions ending in one second late.
    static constexpr int Workers = 16;

    explicit BidQueueWindow(AuctionSession& session);
    ~BidQueueWindow() override;

protected:
    bool hasQueued() const override { return m_queue.queExist(); }
    QCoro::Task<> runNext(int slot) override;
    void onData(const QString& keyword, const velmoro::Value& value) override;

private:
    BidQueue m_queue;
    std::vector<std::shared_ptr<Bidder>> m_workers;
};

} // namespace velmoro
