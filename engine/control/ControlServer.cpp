/*
 * Serves the command line over a local socket: it accepts connections up to a limit, reads one
 * request line from each through a ControlRequestReader, answers with one JSON line and
 * disconnects. Each connection has an entry in m_connections, keyed by its socket, with a stage
 * (Reading, Working, Following, Closing) and the time that stage began. The sweep timer runs
 * closeOverdue while any entry exists and ends connections that stay in Reading or Closing too
 * long. A request goes to quit, to log, to a handler added with addCommand, or to ControlCommands
 * as a coroutine, and every answer leaves through finish. Log followers get each new program log
 * line through the hook set in the constructor and are dropped when their unsent bytes pass the
 * limit.
 */
#include "ControlServer.h"

#include "common/Clock.h"
#include "engine/ProgramContext.h"
#include "engine/bidlog/BidLogFile.h"
#include "engine/control/ControlChannel.h"
#include "engine/control/ControlCommands.h"
#include "engine/control/ControlProtocol.h"
#include "rules/AuctionRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcControl, "velmoro.control")

QByteArray line(const QJsonObject& object)
{
    // The compact form holds no newlines of its own, so the appended '\n' is the only line end and
    // the peer can read each answer with a plain line reader.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray refusal(const QString& error)
{
    return line({{ControlFields::Ok, false}, {ControlFields::Error, error}});
}

// The exact moment already counts as overdue: with a stage begun at 12:00:00 and 10 seconds, a
// sweep at 12:00:10 closes it.
bool overdue(const QDateTime& since, int seconds, const QDateTime& now)
{
    return since.addSecs(seconds) <= now;
}
} // namespace

ControlServer::ControlServer(LogicManager& logic, ProgramContext& program, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_logic(logic)
    , m_program(program)
    , m_quit(std::move(quit))
    , m_peerCheck(&ControlChannel::isSameUser)
    , m_server(new QLocalServer(this))
    , m_sweep(new QTimer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &ControlServer::onConnection);
    m_sweep->setInterval(SweepMs);
    connect(m_sweep, &QTimer::timeout, this, &ControlServer::closeOverdue);
    // The destructor sets this hook back to null, so the program's log never calls into a
    // destroyed server.
    m_program.logLineWritten = [this](const QString& text) { onLogLine(text); };
}

ControlServer::~ControlServer()
{
    m_program.logLineWritten = nullptr;
}

bool ControlServer::listen(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    // A socket file left behind by an earlier run would make listen fail.
    QLocalServer::removeServer(socketPath);
    // Only the owning user may connect to the socket file; the peer check in accept still runs for
    // each connection.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(socketPath);
}

QString ControlServer::errorString() const
{
    // An empty socketPath makes listen return false without touching the server, which then has no
    // error text of its own; this text covers that case.
    return m_server->errorString().isEmpty() ? QStringLiteral("no private runtime folder") : m_server->errorString();
}

void ControlServer::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // With a negative limit, std::max makes the cap 0, so every connection is turned away.
        if (m_connections.size() < size_t(std::max(0, m_limits.mostConnections))) {
            accept(socket);
            continue;
        }
        // m_full keeps this warning to one per stretch at the limit; the disconnected handler
        // clears it once the count falls below the limit.
        if (!m_full)
            qCWarning(lcControl) << "command line connections are at their limit of" << m_limits.mostConnections
                                 << "- new ones are turned away until some end";
        m_full = true;
        // Not kept even for a moment: connections over the limit must not pile up.
        socket->write(refusal(QStringLiteral("Velmoro is busy with other command line connections; try again")));
        socket->flush();
        // abort closes without waiting, so a turned-away socket holds no place.
        socket->abort();
        socket->deleteLater();
    }
}

void ControlServer::accept(QLocalSocket* socket)
{
    // A missing check counts as a refusal. The refused connection is still read like any other, so
    // its refusal goes out after its request has arrived.
    const bool refused = !m_peerCheck || !m_peerCheck(socket->socketDescriptor());
    if (refused)
        qCWarning(lcControl) << "a connection from another user was refused";
    // The reader is given the current limit, and since starts the time allowed for the whole
    // request line.
    m_connections.emplace(
        socket, Connection{ControlRequestReader(m_limits.longestRequest), refused, Stage::Reading, Clock::now()});
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        m_connections.erase(socket);
        if (m_connections.size() < size_t(std::max(0, m_limits.mostConnections)))
            m_full = false;
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
    // Started by the first connection and stopped in closeOverdue once no connection is left.
    if (!m_sweep->isActive())
        m_sweep->start();
    // Bytes that came before readyRead was connected raise no signal, so they are read here.
    if (socket->bytesAvailable() > 0)
        onReadable(socket);
}

void ControlServer::onReadable(QLocalSocket* socket)
{
    Connection* connection = find(socket);
    // Working, Following and Closing connections, and sockets without an entry, have their input
    // thrown away.
    if (!connection || connection->stage != Stage::Reading) {
        // Nothing after the request is used; kept, it would only fill memory.
        socket->skip(socket->bytesAvailable());
        return;
    }
    ControlRequestReader& reader = connection->reader;
    while (reader.status() == ControlRequestReader::Status::Incomplete && socket->bytesAvailable() > 0)
        reader.take(socket->read(reader.room()));
    if (reader.status() == ControlRequestReader::Status::Incomplete)
        return;
    // Anything after the line end is dropped, and the Working stage makes later readyRead calls
    // discard their bytes too.
    socket->skip(socket->bytesAvailable());
    connection->stage = Stage::Working;
    // Answered once the request is in: closing before that could make the peer's write fail and take
    // the answer with it.
    if (connection->refused) {
        finish(socket, refusal(QStringLiteral("refused: this Velmoro belongs to another user")));
    } else if (reader.status() == ControlRequestReader::Status::TooLong) {
        qCWarning(lcControl) << "a command line request longer than" << m_limits.longestRequest << "bytes was refused";
        finish(socket, refusal(QStringLiteral("the request is too long")));
    } else {
        onRequest(socket, reader.request());
    }
}

void ControlServer::onRequest(QLocalSocket* socket, const QByteArray& text)
{
    // Anything that is not a JSON object (an array, a bare value, text that does not parse) gets
    // the same refusal.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        finish(socket, refusal(QStringLiteral("the request is not understood")));
        return;
    }
    const QJsonObject request = document.object();
    const QString command = request.value(ControlFields::Command).toString();
    // Quoted: whatever the peer sent reaches the program's log as text.
    qCInfo(lcControl) << "command line:" << command.left(20);
    // Tracks deletion of the socket for the answers that may come after this call returns.
    const QPointer<QLocalSocket> alive(socket);
    if (command == ControlCommandNames::Quit) {
        finish(socket, line({{ControlFields::Ok, true}}));
        // After the answer has left: the exit unloads everything, this server too.
        QTimer::singleShot(0, this, [this] {
            if (m_quit)
                m_quit();
        });
    } else if (command == ControlCommandNames::Log) {
        // toInt falls back to the default when the field is missing or not a number; clamp then
        // keeps it in range, so -5 becomes 0 and 20000 becomes 10000.
        const int lines = request.value(ControlFields::Lines).toInt(DefaultLogLines);
        sendLog(socket, std::clamp(lines, 0, MostLogLines), request.value(ControlFields::Follow).toBool());
    } else if (const auto handler = m_handlers.find(command); handler != m_handlers.end()) {
        // A handler may answer later, when the server or the socket is gone; the answer is then
        // dropped.
        const QPointer<ControlServer> self(this);
        handler->second(request, [self, alive](const ControlCommands::Reply& reply) {
            if (self && alive)
                self->answerWith(alive, reply);
        });
    } else {
        // Every other name, an empty one too, goes to ControlCommands.
        answer(alive, request);
    }
}

// Socket and request are taken by value because the coroutine can go on after onRequest has
// returned.
QCoro::Task<> ControlServer::answer(QPointer<QLocalSocket> socket, QJsonObject request)
{
    const QPointer<ControlServer> self(this);
    ControlCommands commands(m_logic, m_program);
    const ControlCommands::Reply reply = co_await commands.run(std::move(request));
    // A sign-in ran meanwhile: the client, or the whole server, may be gone by now.
    if (!self || !socket)
        co_return;
    answerWith(socket, reply);
}

void ControlServer::answerWith(QLocalSocket* socket, const ControlCommands::Reply& reply)
{
    QJsonObject object = reply.data;
    // Ok is inserted after the command's data, so it replaces any "ok" the data held; the error
    // field is added only on failure.
    object.insert(ControlFields::Ok, reply.ok);
    if (!reply.ok)
        object.insert(ControlFields::Error, reply.error);
    finish(socket, line(object));
}

void ControlServer::finish(QLocalSocket* socket, const QByteArray& json)
{
    socket->write(json);
    socket->flush();
    // The entry may already be gone. Otherwise Closing restarts the clock, giving the peer
    // requestSeconds to take the answer before closeOverdue aborts it.
    if (Connection* connection = find(socket)) {
        connection->stage = Stage::Closing;
        connection->since = Clock::now();
    }
    // With data still waiting to be written, the local socket enters its closing state and writes
    // it out before it disconnects.
    socket->disconnectFromServer();
}

void ControlServer::sendLog(QLocalSocket* socket, int lines, bool follow)
{
    QJsonArray recent;
    // With no log file, or zero lines asked for, the answer holds an empty list.
    if (m_program.logFile && lines > 0) {
        for (const QString& text : m_program.logFile->readRecent(lines))
            recent.append(text);
    }
    const QByteArray json = line({{ControlFields::Ok, true}, {ControlFields::Lines, recent}});
    if (!follow) {
        finish(socket, json);
        return;
    }
    // Follow writes without finish, so the connection stays open; closeOverdue never sweeps
    // Following connections, which end when the peer disconnects or is dropped.
    socket->write(json);
    socket->flush();
    if (Connection* connection = find(socket))
        connection->stage = Stage::Following;
}

void ControlServer::onLogLine(const QString& text)
{
    const QByteArray json = line({{ControlFields::Line, text}});
    QList<QLocalSocket*> behind;
    // A write that fails closes its socket at once, which takes it out of the connections: go by a copy.
    for (const QPointer<QLocalSocket>& follower : sockets(Stage::Following)) {
        if (!follower || follower->state() != QLocalSocket::ConnectedState)
            continue;
        // With the limit at 1048576, a follower with 1048500 bytes queued and a 100-byte line
        // reaches 1048600, so it is dropped instead of written to.
        if (follower->bytesToWrite() + json.size() > m_limits.mostUnsent) {
            behind.append(follower);
            continue;
        }
        follower->write(json);
        follower->flush();
    }
    // Dropped only after the loop, so every follower that keeps up still gets this line.
    for (QLocalSocket* follower : std::as_const(behind))
        dropFollower(follower);
}

void ControlServer::dropFollower(QLocalSocket* socket)
{
    qCWarning(lcControl) << "a command line following the log left" << socket->bytesToWrite()
                         << "bytes unread and was dropped";
    // Told at the next tick: this runs inside the writing of a log line.
    m_program.pendingLog << AuctionRules::timeText(Clock::now())
            + QStringLiteral(
                  " コマンドラインの log --follow が読み取らず、未送信が%1バイトを超えたため、接続を切りました。")
                  .arg(m_limits.mostUnsent);
    // abort throws away the unsent bytes and closes at once; the disconnected handler then erases
    // the entry.
    socket->abort();
}

void ControlServer::closeOverdue()
{
    const QDateTime now = Clock::now();
    // Since a Reading connection's stage began at connect time, the whole line must come within
    // requestSeconds however slowly it trickles in.
    for (const QPointer<QLocalSocket>& socket : sockets(Stage::Reading)) {
        // Looked up again because finishing an earlier socket in this loop can change the map.
        const Connection* connection = socket ? find(socket) : nullptr;
        if (!connection || connection->stage != Stage::Reading
            || !overdue(connection->since, m_limits.requestSeconds, now))
            continue;
        qCWarning(lcControl) << "a command line connection sent no whole request in" << m_limits.requestSeconds
                             << "s and was closed";
        finish(socket, refusal(QStringLiteral("the request did not arrive in time")));
    }
    // For these, since was set by finish, so the peer had requestSeconds to read its answer.
    for (const QPointer<QLocalSocket>& socket : sockets(Stage::Closing)) {
        const Connection* connection = socket ? find(socket) : nullptr;
        // An answer the peer does not take.
        if (connection && connection->stage == Stage::Closing
            && overdue(connection->since, m_limits.requestSeconds, now))
            socket->abort();
    }
    // accept starts the timer again when a new connection comes.
    if (m_connections.empty())
        m_sweep->stop();
}

ControlServer::Connection* ControlServer::find(QLocalSocket* socket)
{
    const auto found = m_connections.find(socket);
    // The pointer stays valid only until the entry is erased, so callers use it at once.
    return found == m_connections.end() ? nullptr : &found->second;
}

QList<QPointer<QLocalSocket>> ControlServer::sockets(Stage stage) const
{
    QList<QPointer<QLocalSocket>> found;
    for (const auto& [socket, connection] : m_connections) {
        if (connection.stage == stage)
            found.append(socket);
    }
    return found;
}

} // namespace velmoro
