#include "QueueWindow.h"

#include "framework/FormBridge.h"
#include "keywords/QueueKeywords.h"

namespace velmoro {

QueueWindow::QueueWindow(int slots)
    : m_bridge(new FormBridge(this))
{
    // A queue window works unseen.
    m_bridge->setDefaultVisible(false);
    QObject::connect(m_bridge,
                     &FormBridge::dataReceived,
                     this,
                     [this](const QString& keyword, const QString&, const Value& value) { onData(keyword, value); });
    for (int slot = 0; slot < slots; ++slot) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, this, [this, slot] { start(slot); });
        m_startTimers.push_back(timer);
    }
    m_slots.defineMaxCount(slots - 1);
    m_mainTimer.setInterval(DispatchMs);
    QObject::connect(&m_mainTimer, &QTimer::timeout, this, [this] { dispatch(); });
    m_mainTimer.start();
}

QueueWindow::~QueueWindow() = default;

void QueueWindow::dispatchSoon()
{
    // After the caller's own work: the request is handed over from the event loop, as a tick would.
    QTimer::singleShot(0, this, [this] { dispatch(); });
}

void QueueWindow::dispatch()
{
    if (!hasQueued())
        return;
    const int slot = m_slots.getFreeFlag();
    if (slot < 0)
        return;
    m_startTimers[static_cast<size_t>(slot)]->start(StartMs);
}

bool QueueWindow::isIdle() const
{
    return !hasQueued() && m_running == 0;
}

QCoro::Task<> QueueWindow::start(int slot)
{
    if (!hasQueued()) {
        m_slots.returnFlag(slot);
        co_return;
    }
    ++m_running;
    const QPointer<QueueWindow> alive(this);
    QCoro::Task<> run = runNext(slot);
    // The head request is taken: the next one starts on another slot without waiting for this one.
    if (alive && hasQueued())
        dispatchSoon();
    co_await std::move(run);
    // The window may have been unloaded while the request ran; its worker saw the request to its end.
    if (!alive)
        co_return;
    --m_running;
    m_slots.returnFlag(slot);
    if (hasQueued())
        dispatchSoon();
}

void QueueWindow::sendData(const QString& keyword, const Value& value)
{
    m_bridge->sendData(keyword, value);
}

void QueueWindow::sendMessage(const QString& message)
{
    m_bridge->sendMessage(message);
}

void QueueWindow::reportAccess(const QString& auctionId, const QString& message)
{
    sendData(QueueKeys::TargetAuction, Value(auctionId));
    sendMessage(message);
}

void QueueWindow::reportError(const QString& auctionId, const QString& message)
{
    sendData(QueueKeys::TargetAuction, Value(auctionId));
    // The worker's own wording stays out of the log.
    sendData(QueueKeys::TargetError, Value(QStringLiteral("通信エラー(ページが取得できませんでした)")));
    sendMessage(message);
}

} // namespace velmoro
