#pragma once

#include "base/Value.h"
#include "engine/queues/WorkerSlots.h"
#include "keywords/QueueKeywords.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <vector>

namespace velmoro {

class FormBridge;

// The hidden window behind a request queue: a dispatch tick every 100 ms arms a free worker slot's
// start tick, and the start tick hands the head request to that slot's worker. Requests start in queue
// order; each runs on its own slot side by side with the others, and a slot is free again only when
// its request has ended, so a slow request holds up no other.
class QueueWindow : public QWidget
{
public:
    static constexpr int DispatchMs = 100;
    static constexpr int StartMs = 10;

    // slots: how many requests may run at once, each on a worker object of its own.
    explicit QueueWindow(int slots);
    ~QueueWindow() override;

    FormBridge* bridge() const { return m_bridge; }
    // Nothing queued and no worker busy.
    bool isIdle() const;

protected:
    virtual bool hasQueued() const = 0;
    // Takes the head request at once and runs it on the slot's worker to its end.
    virtual QCoro::Task<> runNext(int slot) = 0;
    virtual void onData(const QString& keyword, const velmoro::Value& value) = 0;

    // Hands the head request to a free worker now instead of at the next dispatch tick: a bid must not
    // wait up to a tick for nothing.
    void dispatchSoon();

    // Worker notifications become data and messages for the window's logic.
    void sendData(const QString& keyword, const velmoro::Value& value);
    void sendMessage(const QString& message);
    // accessStart, accessEnd and errorMessage: the auction ID first, then the message.
    void reportAccess(const QString& auctionId, const QString& message);
    void reportError(const QString& auctionId, const QString& message);

    // Turns a worker's accessStart, accessEnd and errorMessage into prefix + "AccessStart", … messages.
    // The worker may outlive the window (it can be unloaded while a request waits), so nothing is sent
    // once the window is gone.
    template <typename Worker>
    void wireAccessNotifications(Worker& worker, const QString& prefix)
    {
        const QPointer<QueueWindow> window(this);
        worker.accessStart.subscribe([window, prefix](const QString& id) {
            if (window)
                window->reportAccess(id, prefix + QueueKeys::AccessStart);
        });
        worker.accessEnd.subscribe([window, prefix](const QString& id) {
            if (window)
                window->reportAccess(id, prefix + QueueKeys::AccessEnd);
        });
        worker.errorMessage.subscribe([window, prefix](const QString& id, const QString&) {
            if (window)
                window->reportError(id, prefix + QueueKeys::ErrorMessage);
        });
    }

private:
    void dispatch();
    QCoro::Task<> start(int slot);

    FormBridge* m_bridge;
    QTimer m_mainTimer;
    std::vector<QTimer*> m_startTimers;
    // A slot's flag is taken when its start is armed and given back when its request has ended.
    WorkerSlots m_slots;
    int m_running = 0;
};

} // namespace velmoro
