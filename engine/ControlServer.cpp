/*
 * Serves the program's local control socket. Each connection passes a peer check, sends one line
 * of JSON and gets one line back before it is closed. The quit and log commands are handled here,
 * and every other command goes to ControlCommands. The server hooks ProgramContext's
 * logLineWritten so that connections left open by a following log request get each new line; the
 * destructor unhooks it. A refused peer still has its request read and answered with a refusal,
 * and it is aborted RefusedPeerMs after connecting.
 */
#include "ControlServer.h"

#include "engine/BidLogFile.h"
#include "engine/ControlChannel.h"
#include "engine/ControlCommands.h"
#include "engine/ProgramContext.h"
#include "keywords/ControlProtocol.h"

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
    // Compact JSON holds no newline, so the appended one frames exactly one message per line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray refusal(const QString& error)
{
    return line({{ControlFields::Ok, false}, {ControlFields::Error, error}});
}
} // namespace

ControlServer::ControlServer(LogicManager& logic, ProgramContext& program, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_logic(logic)
    , m_program(program)
    , m_quit(std::move(quit))
    , m_peerCheck(&ControlChannel::isSameUser)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &ControlServer::onConnection);
    // This replaces any earlier callback; the destructor clears it so the log does not call into a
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
    // Removing the stale socket file keeps listen from failing on an address in use;
    // UserAccessOption limits the file to the current user.
    QLocalServer::removeServer(socketPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(socketPath);
}

QString ControlServer::errorString() const
{
    // An empty error string means listen returned early on an empty path, since the server itself
    // was never asked to listen.
    return m_server->errorString().isEmpty() ? QStringLiteral("no private runtime folder") : m_server->errorString();
}

void ControlServer::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // deleteLater on disconnect frees the socket however the exchange ends, answered, refused
        // or aborted.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // With no check set, every peer is refused; the socket is still read so the peer gets its
        // refusal line.
        if (!m_peerCheck || !m_peerCheck(socket->socketDescriptor())) {
            qCWarning(lcControl) << "a connection from another user was refused";
            socket->setProperty("velmoroRefused", true);
            // Nobody else may hold a connection open for long.
            QTimer::singleShot(RefusedPeerMs, socket, [socket] { socket->abort(); });
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onRequest(socket); });
        // The first line may already be buffered when the connection is taken, so it is handled at
        // once rather than waiting for another readyRead.
        if (socket->bytesAvailable() > 0)
            onRequest(socket);
    }
}

void ControlServer::onRequest(QLocalSocket* socket)
{
    // Only the first complete line is answered; anything sent after it is ignored.
    if (socket->property("velmoroAnswered").toBool())
        return;
    if (!socket->canReadLine()) {
        // An unfinished line longer than LongestRequest is refused rather than buffered further.
        if (socket->bytesAvailable() > LongestRequest)
            answer(socket, refusal(QStringLiteral("the request is too long")), true);
        return;
    }
    socket->setProperty("velmoroAnswered", true);
    // Answered once the request is in: closing before that could make the peer's write fail and take
    // the answer with it.
    if (socket->property("velmoroRefused").toBool()) {
        answer(socket, refusal(QStringLiteral("refused: this Velmoro belongs to another user")), true);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(socket->readLine(LongestRequest).trimmed(), &parseError);
    if (!document.isObject()) {
        answer(socket, refusal(QStringLiteral("the request is not understood")), true);
        return;
    }
    const QJsonObject request = document.object();
    const QString command = request.value(ControlFields::Command).toString();
    qCInfo(lcControl).noquote() << "command line:" << command.left(20);
    // The QPointer becomes null if the socket is deleted while a command below runs its own event
    // loop.
    const QPointer<QLocalSocket> alive(socket);
    if (command == ControlCommandNames::Quit) {
        answer(socket, line({{ControlFields::Ok, true}}), true);
        // After the answer has left: the exit unloads everything, this server too.
        QTimer::singleShot(0, this, [this] {
            if (m_quit)
                m_quit();
        });
    } else if (command == ControlCommandNames::Log) {
        // A missing or non-numeric count gives DefaultLogLines; the clamp turns -5 into 0 and
        // 50000 into 10000.
        const int lines = request.value(ControlFields::Lines).toInt(DefaultLogLines);
        sendLog(socket, std::clamp(lines, 0, 10000), request.value(ControlFields::Follow).toBool());
    } else {
        // A sign-in runs its own event loop meanwhile; the client may be gone when it ends.
        const ControlCommands::Reply reply = ControlCommands(m_logic, m_program).run(request);
        if (!alive)
            return;
        // Ok and Error overwrite any fields of the same name in the command's data.
        QJsonObject object = reply.data;
        object.insert(ControlFields::Ok, reply.ok);
        if (!reply.ok)
            object.insert(ControlFields::Error, reply.error);
        answer(socket, line(object), true);
    }
}

void ControlServer::answer(QLocalSocket* socket, const QByteArray& json, bool close)
{
    socket->write(json);
    socket->flush();
    if (close)
        socket->disconnectFromServer();
}

void ControlServer::sendLog(QLocalSocket* socket, int lines, bool follow)
{
    QJsonArray recent;
    // Without a log file, or with lines at 0, the answer carries an empty array.
    if (m_program.logFile && lines > 0) {
        for (const QString& text : m_program.logFile->readRecent(lines))
            recent.append(text);
    }
    // With follow the socket stays open and joins the followers after its backlog is written, so
    // new lines arrive after it.
    answer(socket, line({{ControlFields::Ok, true}, {ControlFields::Lines, recent}}), !follow);
    if (follow)
        m_followers.append(socket);
}

void ControlServer::onLogLine(const QString& text)
{
    // Sockets deleted since the last line leave null pointers behind; they are pruned here.
    m_followers.removeAll(nullptr);
    const QByteArray json = line({{ControlFields::Line, text}});
    for (const QPointer<QLocalSocket>& follower : std::as_const(m_followers)) {
        // A follower that is closing but not yet deleted is skipped.
        if (follower && follower->state() == QLocalSocket::ConnectedState) {
            follower->write(json);
            follower->flush();
        }
    }
}

} // namespace velmoro
