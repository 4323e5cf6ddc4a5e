#include "StandInLogind.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velmoro::test {

StandInLogind::StandInLogind(Answer answer)
    : m_answer(answer)
{
}

StandInLogind::~StandInLogind()
{
    for (int fd : m_readEnds)
        ::close(fd);
}

bool StandInLogind::registerOn(QDBusConnection bus)
{
    return bus.registerService(u"org.freedesktop.login1"_qs)
        && bus.registerObject(u"/org/freedesktop/login1"_qs, this, QDBusConnection::ExportAllSlots);
}

int StandInLogind::locksHeld() const
{
    int held = 0;
    for (int fd : m_readEnds) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 0)
            ++held; // no hang-up yet: a write end is still open somewhere
    }
    return held;
}

QDBusUnixFileDescriptor
StandInLogind::Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
{
    m_calls.append({what, who, why, mode});
    switch (m_answer) {
    case Answer::Refuse:
        sendErrorReply(QDBusError::AccessDenied, u"Permission denied"_qs);
        return {};
    case Answer::Silence:
        setDelayedReply(true);
        return {};
    case Answer::Lock:
        break;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        sendErrorReply(QDBusError::Failed, u"pipe failed"_qs);
        return {};
    }
    m_readEnds.append(ends[0]);
    // The descriptor object holds its own copy; ours closes now so only the holder keeps the lock.
    const QDBusUnixFileDescriptor lock(ends[1]);
    ::close(ends[1]);
    return lock;
}

} // namespace velmoro::test
