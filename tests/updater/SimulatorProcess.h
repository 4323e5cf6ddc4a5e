#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmoro::test {

// The built site simulator as a separate process on a free loopback port, serving a scenario the
// test writes. Ends with the object.
class SimulatorProcess
{
public:
    SimulatorProcess(const QString& folder, const QJsonObject& scenario);
    ~SimulatorProcess();

    // "" once it listens, else what went wrong.
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString base() const;

    // Paths of the requests received so far whose path starts with prefix, oldest first.
    QStringList requestedPaths(const QString& prefix) const;

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// A loopback port on which nothing listens.
quint16 closedPort();

} // namespace velmoro::test
