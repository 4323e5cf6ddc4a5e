/*
 * Starts the velmoro-sitesim executable as a child process and drives it for the tests. The
 * constructor writes the scenario as JSON into the given folder and launches the simulator with
 * port 0. It then reads the simulator's first stdout line to learn the port it actually bound. Any
 * failure is kept in m_error, and the constructor returns early, leaving m_port at 0.
 * requestedPaths asks the running simulator for its request record over a hand-written HTTP/1.0
 * request. The destructor kills the process if it is still running.
 */
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace velmoro::test {

namespace {

// One bound, in milliseconds, shared by connecting, by each wait for data and by waiting for the
// simulator's first line.
constexpr int GenerousMs = 30000;

// Reads until the server closes the connection, which HTTP/1.0 allows it to do, then cuts off the
// headers at the first blank line. Returns an empty array when the connection fails or no header
// end arrives.
QByteArray controlGet(quint16 port, const QString& target)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(GenerousMs))
        return {};
    // The proxy form reaches the simulator's control host whatever port it listens on.
    socket.write("GET http://sim.control" + target.toUtf8() + " HTTP/1.0\r\nHost: sim.control\r\n\r\n");
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(GenerousMs))
        answer += socket.readAll();
    // Picks up bytes that arrived together with the close, after the loop stopped waiting.
    answer += socket.readAll();
    const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
    return bodyStart < 0 ? QByteArray() : answer.mid(bodyStart + 4);
}

} // namespace

SimulatorProcess::SimulatorProcess(const QString& folder, const QJsonObject& scenario)
{
    const QString scenarioPath = folder + QStringLiteral("/scenario.json");
    QFile file(scenarioPath);
    // A failed open or a write error leaves the simulator unstarted, so port() stays 0.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(scenario).toJson()) < 0) {
        m_error = QStringLiteral("cannot write ") + scenarioPath;
        return;
    }
    file.close();
    // Separate channels keep stderr out of the listening line, and keep stderr available for the
    // startup error message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velmoro-sitesim"),
                    {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scenario"), scenarioPath});
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    // canReadLine needs a complete line, so partial output makes the loop wait again until the
    // line is whole or GenerousMs passes with no data.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(GenerousMs)) {
            m_error
                = QStringLiteral("the simulator did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
            return;
        }
    }
    const auto match = listening.match(QString::fromUtf8(m_process.readLine()));
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line from the simulator");
        return;
    }
    // The port is parsed from the captured digits; toUShort gives 0 for a number above 65535.
    m_port = match.captured(1).toUShort();
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits after the kill so the child has ended before the QProcess member is destroyed.
        m_process.waitForFinished(GenerousMs);
    }
}

QString SimulatorProcess::base() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

QStringList SimulatorProcess::requestedPaths(const QString& prefix) const
{
    // The prefix goes into the query unencoded. If the control request fails, fromJson gets empty
    // bytes and the object is empty, so the result is an empty list.
    const QJsonObject record
        = QJsonDocument::fromJson(controlGet(m_port, QStringLiteral("/record?path=") + prefix)).object();
    QStringList paths;
    for (const QJsonValue entry : record.value(u"entries").toArray())
        paths.append(entry.toObject().value(u"path").toString());
    return paths;
}

quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free loopback port; the port is read back before the server is
    // destroyed.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // closed again when server goes
}

} // namespace velmoro::test
