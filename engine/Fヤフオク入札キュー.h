#pragma once

#include "engine/CLヤフオク入札キュー.h"
#include "engine/QueueWindow.h"

#include <memory>
#include <vector>

namespace velmoro {

class AuctionSession;
class CLヤフオク入札;

// The hidden bid-queue window: takes "ヤフオク入札Push" requests and reports every result of a bid,
// retry notices included, as "Get入札結果".
class Fヤフオク入札キュー : public QueueWindow
{
public:
    static constexpr int Workers = 2;

    explicit Fヤフオク入札キュー(AuctionSession& session);
    ~Fヤフオク入札キュー() override;

protected:
    bool HasQueued() const override { return m_queue.QueExist(); }
    void RunNext(int slot) override;
    void OnData(const QString& keyword, const velmoro::Value& value) override;

private:
    CLヤフオク入札キュー m_queue;
    std::vector<std::shared_ptr<CLヤフオク入札>> m_workers;
};

} // namespace velmoro
