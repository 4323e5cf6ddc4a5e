/*
 * Implements the scripted loopback HTTP server that the web tests use. RawHttpServer accepts
 * connections and keeps each socket's bytes in a dynamic property until a whole request head and
 * its Content-Length body have arrived; in raw mode it takes the first bytes as they come. It then
 * records the request and passes it once to the test's handler, together with a Responder for that
 * socket. ReceivedRequest splits the stored head on demand. Responder writes and closes, now or
 * after a delay, and does nothing once the socket is gone.
 */
#include "RawHttpServer.h"

#include <QTimer>

namespace velmoro::test {

QByteArray ReceivedRequest::requestLine() const
{
    // With no CRLF, indexOf gives -1 and left(-1) returns the whole head, so a head without a line
    // break is all request line.
    return head.left(head.indexOf("\r\n"));
}

QByteArray ReceivedRequest::method() const
{
    // value(0) gives an empty array when the line is empty; for "GET /x HTTP/1.0" the result is
    // "GET".
    return requestLine().split(' ').value(0);
}

QByteArray ReceivedRequest::target() const
{
    // For "GET /x HTTP/1.0" the result is "/x"; a line of one word gives an empty target.
    return requestLine().split(' ').value(1);
}

QList<QByteArray> ReceivedRequest::headerLines() const
{
    // The head is split on LF only and each line is trimmed, so both CRLF and bare LF work. Entry
    // 0 is the request line and is skipped, as are blank lines such as the closing one.
    QList<QByteArray> lines = head.split('\n');
    QList<QByteArray> result;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (!line.isEmpty())
            result.append(line);
    }
    return result;
}

QByteArray ReceivedRequest::header(const QByteArray& name) const
{
    for (const QByteArray& line : headerLines()) {
        const qsizetype colon = line.indexOf(':');
        // colon > 0 rejects lines that have no colon or start with one. Names are trimmed and
        // compared without regard to case, so " host : x" matches "Host".
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

int ReceivedRequest::headerCount(const QByteArray& name) const
{
    int count = 0;
    for (const QByteArray& line : headerLines()) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            ++count;
    }
    return count;
}

Responder::Responder(QTcpSocket* socket)
    : m_socket(socket)
{
}

void Responder::write(const QByteArray& bytes) const
{
    // The QPointer becomes null once the socket is deleted, which happens after it disconnects, so
    // late writes are dropped.
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(bytes);
}

void Responder::writeLater(int delayMs, const QByteArray& bytes) const
{
    if (!m_socket)
        return;
    // The lambda captures a copy of the Responder, so the QPointer check still runs when the timer
    // fires. With the socket as context, the call is also cancelled if the socket is destroyed
    // first.
    const Responder self = *this;
    QTimer::singleShot(delayMs, m_socket, [self, bytes] { self.write(bytes); });
}

void Responder::close() const
{
    if (m_socket)
        m_socket->disconnectFromHost();
}

void Responder::closeLater(int delayMs) const
{
    if (!m_socket)
        return;
    const Responder self = *this;
    QTimer::singleShot(delayMs, m_socket, [self] { self.close(); });
}

void Responder::reply(const QByteArray& response) const
{
    write(response);
    // Closing marks the end of the body for a client reading an HTTP/1.0 response that has no
    // Content-Length.
    close();
}

RawHttpServer::RawHttpServer(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    // Port 0 lets the system choose, and port() then reports the port that was bound.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &RawHttpServer::onConnection);
}

QString RawHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port()) + path;
}

QByteArray
RawHttpServer::response(const QByteArray& statusLine, const QList<QByteArray>& headers, const QByteArray& body)
{
    QByteArray out = statusLine + "\r\n";
    for (const QByteArray& header : headers)
        out += header + "\r\n";
    return out + "\r\n" + body;
}

void RawHttpServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Sockets owned by the server die with it; deleteLater on disconnect frees them sooner.
        socket->setParent(this);
        // The handled flag makes each connection serve one request only.
        socket->setProperty("handled", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void RawHttpServer::onData(QTcpSocket* socket)
{
    // After the handler has run, later bytes are read and thrown away so they do not stay pending.
    if (socket->property("handled").toBool()) {
        socket->readAll();
        return;
    }
    // Bytes kept from earlier readyRead calls, held in the buffer property, are joined with the
    // new ones.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    ReceivedRequest request;
    if (m_rawMode) {
        request.head = buffer;
    } else {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // No blank line has arrived yet, so everything is kept and the server waits for more.
        if (end < 0) {
            socket->setProperty("buffer", buffer);
            return;
        }
        request.head = buffer.left(end + 4);
        // A missing or non-numeric Content-Length becomes 0, so the request is complete once the
        // head is. Example: head 120 bytes, Content-Length 19, buffer 130; then 10 < 19 and the
        // server waits.
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() - request.head.size() < length) {
            socket->setProperty("buffer", buffer);
            return;
        }
        // Bytes beyond the declared length are dropped.
        request.body = buffer.mid(request.head.size(), length);
    }
    socket->setProperty("handled", true);
    m_requests.append(request);
    // The request is recorded before the handler runs, so a handler that reads requests() already
    // sees it.
    m_handler(request, Responder(socket));
}

} // namespace velmoro::test
