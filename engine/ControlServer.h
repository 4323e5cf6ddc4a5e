#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace velmoro {

class LogicManager;
struct ProgramContext;

// The running program's end of the command line: a local socket that takes one request per
// connection, a line of JSON, and answers with a line of JSON ({"ok": true, ...} or {"ok": false,
// "error": "..."}). "log" with "follow" keeps the connection and sends every new log line as
// {"line": "..."}. A peer that does not pass the user check gets a refusal for its request and
// nothing else.
class ControlServer : public QObject
{
    Q_OBJECT
public:
    using PeerCheck = std::function<bool(qintptr socketDescriptor)>;

    static constexpr qint64 LongestRequest = 64 * 1024;
    static constexpr int DefaultLogLines = 50;
    static constexpr int RefusedPeerMs = 5000;

    // quit: ends the program as a confirmed exit does; called after the answer has gone out.
    ControlServer(LogicManager& logic, ProgramContext& program, std::function<void()> quit, QObject* parent = nullptr);
    ~ControlServer() override;

    // Takes over socketPath (a leftover socket of an earlier run is removed: the caller holds the
    // single-instance lock). False when it cannot listen; errorString() says why.
    bool listen(const QString& socketPath);
    QString errorString() const;
    // Tests put in their own; the program checks the peer's user id.
    void setPeerCheck(PeerCheck check) { m_peerCheck = std::move(check); }

private:
    void onConnection();
    void onRequest(QLocalSocket* socket);
    void answer(QLocalSocket* socket, const QByteArray& json, bool close);
    void sendLog(QLocalSocket* socket, int lines, bool follow);
    void onLogLine(const QString& line);

    LogicManager& m_logic;
    ProgramContext& m_program;
    std::function<void()> m_quit;
    PeerCheck m_peerCheck;
    QLocalServer* m_server;
    QList<QPointer<QLocalSocket>> m_followers;
};

} // namespace velmoro
