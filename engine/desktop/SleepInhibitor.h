#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QDBusPendingCallWatcher;

namespace velmoro {

// Keeps the machine awake while a bid is due soon: a sleeping machine cannot bid. It holds
// systemd-logind's "sleep" inhibitor lock, which is a file descriptor that logind hands out; the lock
// lasts as long as the descriptor stays open.
//
// The request to logind is asynchronous (with a short timeout), so a slow or hung logind never freezes
// the window. Where no lock can be had (no bus, no logind, refused) the user is told once per run; a
// failed attempt is tried again only after a pause, quietly, and a later success works as usual.
class SleepInhibitor : public QObject
{
    Q_OBJECT

public:
    using LogFunction = std::function<void(const QString&)>;

    static constexpr int CallTimeoutMs = 2000;
    // After a failure no new request goes out for this long, however often the lock is asked for.
    static constexpr qint64 RetryPauseSeconds = 60;

    explicit SleepInhibitor(LogFunction log,
                            const QDBusConnection& bus = QDBusConnection::systemBus(),
                            QObject* parent = nullptr);
    ~SleepInhibitor() override;

    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Called as often as convenient (every tick is fine). true asks for the lock (why: shown by
    // desktop tools that list inhibitors) and keeps it; false releases it at once.
    void setNeeded(bool needed, const QString& why);
    bool needed() const { return m_needed; }
    // true once logind has handed out the lock and until it is released.
    bool held() const { return m_fd >= 0; }
    // true while a request to logind has not been answered yet.
    bool waiting() const { return m_pending; }

Q_SIGNALS:
    void heldChanged(bool held);

private:
    void request(const QString& why);
    void onReply(QDBusPendingCallWatcher* watcher);
    void release();
    void fail(const QString& reason);

    LogFunction m_log;
    QDBusConnection m_bus;
    int m_fd = -1;
    bool m_needed = false;
    bool m_pending = false;
    bool m_reported = false;
    QDateTime m_retryAfter;
};

} // namespace velmoro
