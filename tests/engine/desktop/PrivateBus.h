#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velmoro::test {

// A D-Bus daemon of the test's own, listening on a socket in a temporary folder, so tests can stand in
// for system services without touching the machine's buses. The daemon ends with the object.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts dbus-daemon and waits for its address; on failure error() says why.
    bool start();
    QString address() const { return m_address; }
    QString error() const { return m_error; }
    // An address in the same folder where no bus listens.
    QString deadAddress() const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

} // namespace velmoro::test
