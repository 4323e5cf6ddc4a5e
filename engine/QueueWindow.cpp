#include "QueueWindow.h"

#include "framework/FormBridge.h"
#include "keywords/QueueKeywords.h"

#include <algorithm>

namespace velmoro {

QueueWindow::QueueWindow(int workers, int usedSlots)
    : m_bridge(new FormBridge(this))
    , m_running(static_cast<size_t>(workers), false)
{
    // A queue window works unseen.
    m_bridge->setDefaultVisible(false);
    QObject::connect(m_bridge,
                     &FormBridge::dataReceived,
                     this,
                     [this](const QString& keyword, const QString&, const Value& value) { onData(keyword, value); });
    for (int slot = 0; slot < workers; ++slot) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, this, [this, slot] { start(slot); });
        m_startTimers.push_back(timer);
    }
    m_slots.defineMaxCount(usedSlots - 1);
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
    return !hasQueued() && std::none_of(m_running.cbegin(), m_running.cend(), [](bool running) { return running; });
}

void QueueWindow::start(int slot)
{
    m_slots.returnFlag(slot);
    // The slot comes back before the operation ends, so a later tick may arm it again meanwhile; the
    // request it would take stays queued until the worker is free.
    if (m_running[static_cast<size_t>(slot)] || !hasQueued())
        return;
    m_running[static_cast<size_t>(slot)] = true;
    QPointer<QueueWindow> alive(this);
    runNext(slot);
    if (alive)
        m_running[static_cast<size_t>(slot)] = false;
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
