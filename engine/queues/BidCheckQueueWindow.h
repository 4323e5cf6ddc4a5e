#pragma once

#include "engine/queues/BidQueue.h"
#include "engine/queues/QueueWindow.h"

#include <QHash>

#include <memory>
#include <vector>

namespace velmoro {

class AuctionSession;
class BidPathCheck;

// The hidden queue of bid-path checks: takes "ヤフオク入札確認Push" requests (six lines, as a bid's) and
// reports each check as "Get入札確認": the auction ID, the verdict's keyword and its detail.
class BidCheckQueueWindow : public QueueWindow
{
public:
    // Checks are minutes ahead of their moments: two at a time leave the fetches and bids their room.
    static constexpr int Workers = 2;

    explicit BidCheckQueueWindow(AuctionSession& session);
    ~BidCheckQueueWindow() override;

protected:
    bool hasQueued() const override { return m_queue.queExist(); }
    QCoro::Task<> runNext(int slot) override;
    void onData(const QString& keyword, const velmoro::Value& value) override;

private:
    BidQueue m_queue;
    // Whether each queued check sends the bid form; a full check asked for wins over a page check.
    QHash<QString, bool> m_sendForm;
    std::vector<std::shared_ptr<BidPathCheck>> m_workers;
};

} // namespace velmoro
