/*
 * Runs a dbus-daemon of the test's own. start writes a permissive bus configuration into the
 * temporary folder, launches the daemon with it in the foreground and takes the first line the
 * daemon prints on stdout as the bus address. Each failing step leaves a reason in m_error and
 * returns false. The destructor stops the daemon, moving from terminate to kill if it lingers.
 * deadAddress names a socket in the same folder that nothing listens on.
 */
#include "PrivateBus.h"

#include <QDeadlineTimer>
#include <QFile>

namespace velmoro::test {

namespace {

// Anyone on the bus may own any name and call anything: the test plays every part.
QByteArray configFor(const QString& socketPath)
{
    // The socket path goes straight into the listen element. The default policy lets every
    // connection send to any destination, own any name and eavesdrop.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path="
        + socketPath.toUtf8()
        + "</listen>\n"
          "  <policy context=\"default\">\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n";
}

} // namespace

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    // A daemon that was never started, or has already exited, needs no stopping.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    // terminate asks the daemon to exit. If it has not ended after 5 s it is killed and awaited
    // again, so the QProcess is not destroyed while its child still runs.
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool PrivateBus::start()
{
    // QTemporaryDir can fail to create its folder, and then no config or socket can be placed.
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder: "_qs + m_dir.errorString();
        return false;
    }
    const QString configPath = m_dir.filePath(u"bus.conf"_qs);
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(configFor(m_dir.filePath(u"bus"_qs))) < 0) {
        m_error = u"cannot write "_qs + configPath + u": "_qs + config.errorString();
        return false;
    }
    config.close();

    m_daemon.setProgram(u"dbus-daemon"_qs);
    // --nofork keeps the daemon as the QProcess child so it can be watched and stopped, and
    // --print-address makes it write its address as one line on stdout.
    m_daemon.setArguments({u"--config-file="_qs + configPath, u"--print-address"_qs, u"--nofork"_qs});
    // With separate channels stderr stays out of the stdout line read for the address, and remains
    // available for the failure message.
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000)) {
        m_error = u"dbus-daemon could not be started ("_qs + m_daemon.errorString()
            + u"); install the Debian package dbus-daemon listed in scripts/packages.txt"_qs;
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // Waits until a whole line is ready, the daemon exits or 10 s pass. qMax keeps each wait at
    // least 1 ms, because an expired deadline reports a remaining time of 0.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running && !deadline.hasExpired())
        m_daemon.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    if (!m_daemon.canReadLine()) {
        m_error = u"dbus-daemon gave no address: "_qs + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return false;
    }
    // trimmed drops the line's newline. An empty line makes start return false.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

QString PrivateBus::deadAddress() const
{
    return u"unix:path="_qs + m_dir.filePath(u"nobody-listens"_qs);
}

} // namespace velmoro::test
