/*
 * Sends notices to the desktop's notification service as asynchronous Notify calls on the given
 * bus. The constructor asks once for the service's capabilities to learn whether bodies are read
 * as markup; until that reply comes, bodies go out unescaped. m_waiting counts every call sent and
 * not yet answered. A timeout or missing reply is logged once and otherwise left alone, while any
 * other error, or having no bus at all, hands the notice to the fallback and, failing that, to one
 * log line.
 */
#include "FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcNotify, "velmoro.notify")
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString NotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

QString FreedesktopNotifier::appId()
{
    return QStringLiteral(VELMORO_APP_ID);
}

FreedesktopNotifier::FreedesktopNotifier(Fallback fallback, const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_fallback(std::move(fallback))
    , m_bus(bus)
{
    askCapabilities();
}

void FreedesktopNotifier::askCapabilities()
{
    if (!m_bus.isConnected())
        return;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(Service, NotificationsPath, NotificationsInterface, u"GetCapabilities"_qs);
    ++m_waiting;
    // The watcher is a child of this object and deletes itself once answered.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        --m_waiting;
        const QDBusPendingReply<QStringList> reply = *answered;
        if (!reply.isError())
            m_markup = reply.value().contains(u"body-markup"_qs);
    });
}

void FreedesktopNotifier::show(const DesktopNotice& notice)
{
    if (!m_bus.isConnected()) {
        fallBack(notice, u"no session bus"_qs);
        return;
    }
    QVariantMap hints;
    hints.insert(u"desktop-entry"_qs, appId());
    // The notification spec's urgency byte: 2 is critical, which the desktop keeps showing, and 1
    // is normal.
    hints.insert(u"urgency"_qs, QVariant::fromValue(uchar(notice.urgent ? 2 : 1)));
    QDBusMessage call
        = QDBusMessage::createMethodCall(Service, NotificationsPath, NotificationsInterface, u"Notify"_qs);
    // An auction title may hold "<" or "&": a service that reads markup would drop or garble it.
    call << AppName << uint(0) << appId() << notice.summary << (m_markup ? notice.body.toHtmlEscaped() : notice.body)
         << QStringList() << hints << int(-1);
    ++m_waiting;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    // The notice is captured by value, so the fallback can still have it when the reply comes
    // later.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, notice](QDBusPendingCallWatcher* answered) {
        onReply(answered, notice);
    });
}

void FreedesktopNotifier::onReply(QDBusPendingCallWatcher* watcher, const DesktopNotice& notice)
{
    watcher->deleteLater();
    --m_waiting;
    const QDBusPendingReply<uint> reply = *watcher;
    if (!reply.isError())
        return;
    const QDBusError error = reply.error();
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) {
        // The service is there but stuck: it may still show the notice, so no second copy elsewhere.
        if (!m_silenceReported)
            qCInfo(lcNotify).noquote() << "the notification service does not answer:" << error.message();
        m_silenceReported = true;
        return;
    }
    fallBack(notice, error.message());
}

void FreedesktopNotifier::fallBack(const DesktopNotice& notice, const QString& why)
{
    // A fallback that is missing or returns false leaves only the log line.
    if (m_fallback && m_fallback(notice))
        return;
    qCInfo(lcNotify).noquote() << u"notification not shown (%1): %2"_qs.arg(why, notice.summary);
}

} // namespace velmoro
