#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QString>

namespace velmoro::test {

// Plays systemd-logind's inhibitor part on a test bus. Each lock it grants is the write end of a pipe
// whose read end it keeps: when every copy of the write end is closed, the read end reports a hang-up,
// which is how the test sees that the lock was released.
class StandInLogind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    enum class Answer {
        Lock, // hands out a lock
        Refuse, // answers with an access error, as logind does for a user without the right
        Silence, // never answers
    };

    struct Call
    {
        QString what;
        QString who;
        QString why;
        QString mode;
    };

    explicit StandInLogind(Answer answer = Answer::Lock);
    ~StandInLogind() override;

    // Takes logind's name and object path on bus.
    bool registerOn(QDBusConnection bus);
    void setAnswer(Answer answer) { m_answer = answer; }

    const QList<Call>& calls() const { return m_calls; }
    // Locks handed out whose holder has not closed them yet.
    int locksHeld() const;

public Q_SLOTS:
    // Named as the D-Bus interface names its methods.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);
    // Answers at once. Calls from one connection are handled in order, so when this answers, every
    // Inhibit sent before it on that connection has been handled.
    void Ping() { }

private:
    Answer m_answer;
    QList<Call> m_calls;
    QList<int> m_readEnds;
};

} // namespace velmoro::test
