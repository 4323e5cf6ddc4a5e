#pragma once

#include "engine/CLヤフオク情報キュー.h"
#include "engine/QueueWindow.h"

#include <memory>
#include <vector>

namespace velmoro {

class AuctionSession;
class CLヤフオク情報取得;
struct ItemInfo;

// The hidden fetch-queue window: takes "ヤフオク情報Push" requests and reports every fetch as
// "Get最新情報".
class Fヤフオク情報キュー : public QueueWindow
{
public:
    static constexpr int Workers = 3;

    explicit Fヤフオク情報キュー(AuctionSession& session);
    ~Fヤフオク情報キュー() override;

    // The fifteen-line result text: the fourteen fields, then the end time computed from now and the
    // remaining seconds.
    static QString ResultText(const ItemInfo& info);

protected:
    bool HasQueued() const override { return m_queue.QueExist(); }
    void RunNext(int slot) override;
    void OnData(const QString& keyword, const velmoro::Value& value) override;

private:
    CLヤフオク情報キュー m_queue;
    std::vector<std::shared_ptr<CLヤフオク情報取得>> m_workers;
};

} // namespace velmoro
