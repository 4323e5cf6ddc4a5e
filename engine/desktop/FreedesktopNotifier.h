#pragma once

#include "engine/desktop/DesktopNotifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class QDBusPendingCallWatcher;

namespace velmoro {

// Shows the main logic's notices through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Every call is asynchronous: a service that hangs
// costs a pending reply, never a countdown tick. Where the service is missing or refuses the notice,
// the fallback gets it (the tray icon's balloon on a desktop with a tray); where that cannot show it
// either, one log line is all.
class FreedesktopNotifier : public QObject, public DesktopNotifier
{
    Q_OBJECT

public:
    // Shows the notice another way; false when there is none.
    using Fallback = std::function<bool(const DesktopNotice&)>;

    static constexpr int CallTimeoutMs = 10000;
    static inline const QString Service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString AppName = QStringLiteral("Velmoro");
    // The icon and desktop entry: the name the program is installed under.
    static QString appId();

    explicit FreedesktopNotifier(Fallback fallback,
                                 const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    void show(const DesktopNotice& notice) override;
    // Calls sent and not answered yet (the question for the service's capabilities among them).
    int waiting() const { return m_waiting; }

private:
    void askCapabilities();
    void onReply(QDBusPendingCallWatcher* watcher, const DesktopNotice& notice);
    void fallBack(const DesktopNotice& notice, const QString& why);

    Fallback m_fallback;
    QDBusConnection m_bus;
    bool m_markup = false; // the service reads the body as markup, so it must be escaped
    int m_waiting = 0;
    bool m_silenceReported = false;
};

} // namespace velmoro
