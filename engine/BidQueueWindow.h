#pragma once

#include "engine/BidQueue.h"
#include "engine/QueueWindow.h"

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
    static constexpr int Workers = 8;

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
