#pragma once

#include "engine/control/ControlCommands.h"
#include "engine/control/ControlProtocol.h"
#include "engine/control/ControlRequestReader.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <unordered_map>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace velmoro {

class LogicManager;
struct ProgramContext;

// The running program's end of the command line: a local socket that takes one request per
// connection, a line of JSON, and answers with a line of JSON ({"ok": true, ...} or {"ok": false,
// "error": "..."}). "log" with "follow" keeps the connection and sends every new log line as
// {"line": "..."}. A peer that does not pass the user check gets a refusal for its request and
// nothing else. Whatever a peer does, it holds no more than the limits allow, so the others are
// still answered.
class ControlServer : public QObject
{
    Q_OBJECT
public:
    using PeerCheck = std::function<bool(qintptr socketDescriptor)>;
    // A command served by a part of the program outside the engine (the web page's "web"); it answers
    // through the function it is given, at once or later.
    using CommandHandler = std::function<void(const QJsonObject& request, std::function<void(ControlCommands::Reply)>)>;

    struct Limits
    {
        qint64 longestRequest = ControlLimits::LongestRequest;
        qint64 mostUnsent = 1024 * 1024; // bytes a follower may leave unread before it is dropped
        int mostConnections = 16;
        // From connecting until the request line is in, and again for an answer to be taken: a peer that
        // trickles bytes holds its place no longer than one that sends nothing.
        int requestSeconds = 10;
    };

    static constexpr int DefaultLogLines = 50;
    static constexpr int MostLogLines = 10000;
    static constexpr int SweepMs = 1000;

    // quit: ends the program as a confirmed exit does; called after the answer has gone out.
    ControlServer(LogicManager& logic, ProgramContext& program, std::function<void()> quit, QObject* parent = nullptr);
    ~ControlServer() override;

    // Takes over socketPath (a leftover socket of an earlier run is removed: the caller holds the
    // single-instance lock). False when it cannot listen; errorString() says why.
    bool listen(const QString& socketPath);
    QString errorString() const;
    // Tests put in their own; the program checks the peer's user id.
    void setPeerCheck(PeerCheck check) { m_peerCheck = std::move(check); }
    void setLimits(const Limits& limits) { m_limits = limits; }
    void addCommand(const QString& name, CommandHandler handler)
    {
        m_handlers.insert_or_assign(name, std::move(handler));
    }
    // Closes the connections whose time is up, by the program's clock; a timer calls it every SweepMs
    // while any connection is open.
    void closeOverdue();

private:
    enum class Stage { Reading, Working, Following, Closing };
    struct Connection
    {
        ControlRequestReader reader;
        bool refused = false; // another user's: hears the refusal and nothing else
        Stage stage = Stage::Reading;
        QDateTime since; // when the stage began
    };

    void onConnection();
    void accept(QLocalSocket* socket);
    void onReadable(QLocalSocket* socket);
    void onRequest(QLocalSocket* socket, const QByteArray& request);
    QCoro::Task<> answer(QPointer<QLocalSocket> socket, QJsonObject request);
    void answerWith(QLocalSocket* socket, const ControlCommands::Reply& reply);
    // Sends the last line and closes once it has gone out.
    void finish(QLocalSocket* socket, const QByteArray& json);
    void sendLog(QLocalSocket* socket, int lines, bool follow);
    void onLogLine(const QString& line);
    void dropFollower(QLocalSocket* socket);
    Connection* find(QLocalSocket* socket);
    QList<QPointer<QLocalSocket>> sockets(Stage stage) const;

    LogicManager& m_logic;
    ProgramContext& m_program;
    std::function<void()> m_quit;
    PeerCheck m_peerCheck;
    Limits m_limits;
    QLocalServer* m_server;
    QTimer* m_sweep;
    std::unordered_map<QLocalSocket*, Connection> m_connections;
    std::unordered_map<QString, CommandHandler> m_handlers;
    bool m_full = false; // told once each time the connections reach their limit
};

} // namespace velmoro
