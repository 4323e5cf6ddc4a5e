/*
 * Keeps the system from sleeping by holding a logind inhibitor lock in "block" mode while it is
 * needed. setNeeded drives it: true sends an Inhibit call unless a lock is held, a call is pending
 * or the retry pause is running, and false closes the lock. A successful reply's descriptor is
 * duplicated into m_fd, and closing m_fd is the release. Each failure pushes the next try
 * RetryPauseSeconds away and only the first is written to the log.
 */
#include "SleepInhibitor.h"

#include "common/Clock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velmoro {

namespace {

const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString LogindInterface = QStringLiteral("org.freedesktop.login1.Manager");

QString withoutFinalStop(QString reason)
{
    // Trailing stops are cut so the sentence appended in fail does not follow a second stop: "x。"
    // becomes "x".
    while (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QChar(u'。')))
        reason.chop(1);
    return reason;
}

} // namespace

SleepInhibitor::SleepInhibitor(LogFunction log, const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_log(std::move(log))
    , m_bus(bus)
{
}

SleepInhibitor::~SleepInhibitor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SleepInhibitor::setNeeded(bool needed, const QString& why)
{
    m_needed = needed;
    if (!needed) {
        release();
        return;
    }
    // Only one Inhibit call is ever in flight.
    if (held() || m_pending)
        return;
    // During the pause the call does nothing; the first setNeeded(true) after it tries again.
    if (m_retryAfter.isValid() && Clock::now() < m_retryAfter)
        return;
    request(why);
}

void SleepInhibitor::request(const QString& why)
{
    if (!m_bus.isConnected()) {
        const QDBusError error = m_bus.lastError();
        fail(error.isValid() && !error.message().isEmpty() ? error.message()
                                                           : QStringLiteral("D-Bus のシステムバスに接続できません"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(LogindService, LogindPath, LogindInterface, u"Inhibit"_qs);
    // Inhibit takes what to block, who asks, why, and the mode; an empty why gets a default text.
    call << u"sleep"_qs << u"Velmoro"_qs << (why.isEmpty() ? u"入札の時刻が近づいています"_qs : why) << u"block"_qs;
    m_pending = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &SleepInhibitor::onReply);
}

void SleepInhibitor::onReply(QDBusPendingCallWatcher* watcher)
{
    // Deleted soon, since it holds a copy of the reply and so of the descriptor.
    watcher->deleteLater();
    m_pending = false;
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    if (reply.isError()) {
        fail(reply.error().message());
        return;
    }
    const QDBusUnixFileDescriptor lock = reply.value();
    if (!lock.isValid()) {
        fail(u"logind がロックを返しませんでした"_qs);
        return;
    }
    // Released while the call was pending: the lock is not taken up.
    if (!m_needed)
        return; // no longer wanted: the descriptor closes with the reply
    // A descriptor of our own, so that closing it is the release and nothing else depends on Qt's copies.
    const int fd = ::fcntl(lock.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_fd = fd;
    // A success clears the pause, so the next failure starts a fresh one.
    m_retryAfter = QDateTime();
    Q_EMIT heldChanged(true);
}

void SleepInhibitor::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    Q_EMIT heldChanged(false);
}

void SleepInhibitor::fail(const QString& reason)
{
    m_retryAfter = Clock::now().addSecs(RetryPauseSeconds);
    // Later failures only move the retry time; m_reported is set here and never cleared, so the
    // log gets one line.
    if (m_reported)
        return;
    m_reported = true;
    if (m_log)
        m_log(u"スリープ防止を利用できません: "_qs % withoutFinalStop(reason) % u"。スリープ中は入札できません。"_qs);
}

} // namespace velmoro
