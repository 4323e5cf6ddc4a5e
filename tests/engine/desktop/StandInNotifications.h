#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace velmoro::test {

// Plays the desktop's notification service on a test bus and records every notice it is sent.
class StandInNotifications : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    enum class Answer {
        Show, // answers with a notification id
        Silence, // never answers, as a hung service
    };

    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit StandInNotifications(Answer answer = Answer::Show, QStringList capabilities = {u"body"_qs});

    // Takes the service's name and object path on bus.
    bool registerOn(QDBusConnection bus);

    const QList<Call>& calls() const { return m_calls; }
    QStringList summaries() const;

public Q_SLOTS:
    // Named as the D-Bus interface names its methods.
    uint Notify(const QString& appName,
                uint replacesId,
                const QString& appIcon,
                const QString& summary,
                const QString& body,
                const QStringList& actions,
                const QVariantMap& hints,
                int expireTimeout);
    QStringList GetCapabilities() { return m_capabilities; }
    void CloseNotification(uint) { }

private:
    Answer m_answer;
    QStringList m_capabilities;
    QList<Call> m_calls;
};

} // namespace velmoro::test
