/*
 * Stands in for the desktop notification service on a test bus. registerOn takes the service's
 * well-known name and exports every slot at its object path. Notify records each call and either
 * answers with an id or never answers. summaries collects the recorded summaries in call order.
 */
#include "StandInNotifications.h"

namespace velmoro::test {

StandInNotifications::StandInNotifications(Answer answer, QStringList capabilities)
    : m_answer(answer)
    , m_capabilities(std::move(capabilities))
{
}

bool StandInNotifications::registerOn(QDBusConnection bus)
{
    return bus.registerService(u"org.freedesktop.Notifications"_qs)
        && bus.registerObject(u"/org/freedesktop/Notifications"_qs, this, QDBusConnection::ExportAllSlots);
}

QStringList StandInNotifications::summaries() const
{
    QStringList all;
    for (const Call& call : m_calls)
        all << call.summary;
    return all;
}

uint StandInNotifications::Notify(const QString& appName,
                                  uint replacesId,
                                  const QString& appIcon,
                                  const QString& summary,
                                  const QString& body,
                                  const QStringList& actions,
                                  const QVariantMap& hints,
                                  int expireTimeout)
{
    m_calls.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    if (m_answer == Answer::Silence) {
        // A delayed reply stops QtDBus from sending the return value. None is ever sent later, so
        // the caller's call stays pending until its own timeout.
        setDelayedReply(true);
        return 0;
    }
    // Ids are 1-based positions in m_calls: the first call gets 1, the second 2. Unanswered calls
    // still take a position.
    return uint(m_calls.size());
}

} // namespace velmoro::test
