/*
 * Serves one TCP connection from first byte to close. The constructor takes the socket and starts
 * an idle timer. onReadyRead feeds bytes to the parser until the request is complete or rejected.
 * answer then marks the connection answered and sends the reply after the delivery's delay. send
 * either writes the whole reply or splits the body in half to close or stall midway. m_answered
 * stops the timer, further reads or a delayed reply from answering twice, and the object deletes
 * itself once the socket disconnects.
 */
#include "tools/sitesim/HttpConnection.h"

#include <QTcpSocket>
#include <QTimer>

namespace velmoro::sitesim {

HttpConnection::HttpConnection(QTcpSocket* socket, RequestHandler& handler, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_handler(handler)
    , m_idleTimer(new QTimer(this))
{
    // The connection becomes the socket's parent, so deleting the connection also deletes the
    // socket.
    m_socket->setParent(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(IdleTimeoutMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        // Without this check a late timeout could send a 408 after a real reply.
        if (!m_answered)
            answer(m_handler.reject({408, QStringLiteral("no complete request within %1 ms").arg(IdleTimeoutMs)},
                                    m_socket->peerAddress().toString()));
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    // This also fires after finish's disconnectFromHost completes, so every ordinary close ends in
    // deletion.
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // Only an error that leaves the socket unconnected ends the object here; other errors wait
        // for disconnected.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    });
    m_idleTimer->start();
    // Bytes buffered before readyRead was connected would raise no signal of their own, so they
    // are read in a deferred call.
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &HttpConnection::onReadyRead);
}

void HttpConnection::onReadyRead()
{
    // Data is drained even after an answer so it does not pile up in the buffer.
    const QByteArray bytes = m_socket->readAll();
    if (m_answered)
        return;
    switch (m_parser.feed(bytes)) {
    case HttpRequestParser::State::Incomplete:
        return;
    case HttpRequestParser::State::Failed:
        answer(m_handler.reject(m_parser.error(), m_socket->peerAddress().toString()));
        return;
    case HttpRequestParser::State::Complete:
        if (const int delay = m_handler.arrivalDelayMs(m_parser.request()); delay > 0) {
            // Marked answered before waiting so the idle timer and later bytes cannot answer
            // meanwhile. The handler runs only after the delay, so it sees the state as it is
            // then.
            m_answered = true;
            m_idleTimer->stop();
            QTimer::singleShot(delay, this, [this] { answer(m_handler.handle(m_parser.request())); });
            return;
        }
        answer(m_handler.handle(m_parser.request()));
        return;
    }
}

void HttpConnection::answer(const Reply& reply)
{
    m_answered = true;
    m_idleTimer->stop();
    // This delay comes after handling, and the reply is captured by value for the timer.
    if (reply.delivery.delayMs > 0) {
        QTimer::singleShot(reply.delivery.delayMs, this, [this, reply] { send(reply); });
        return;
    }
    send(reply);
}

void HttpConnection::send(const Reply& reply)
{
    const QByteArray head = reply.response.head();
    const QByteArray& body = reply.response.body;
    if (reply.delivery.body == Delivery::Body::Whole) {
        m_socket->write(head + body);
        finish();
        return;
    }
    // A 101-byte body sends 50 bytes now and 51 later. An empty body sends only the head.
    const qsizetype half = body.size() / 2;
    m_socket->write(head + body.left(half));
    // Pushes the first half out at once so the client sees a partial body before the close or
    // stall.
    m_socket->flush();
    if (reply.delivery.body == Delivery::Body::CloseMidway) {
        finish();
        return;
    }
    m_rest = body.mid(half);
    // A negative stall never sends the rest. With the idle timer already stopped, the connection
    // stays open until the peer closes it.
    if (reply.delivery.stallMs >= 0)
        QTimer::singleShot(reply.delivery.stallMs, this, &HttpConnection::sendRest);
}

void HttpConnection::sendRest()
{
    // Writes the held-back second half, then closes.
    m_socket->write(m_rest);
    finish();
}

void HttpConnection::finish()
{
    // disconnectFromHost lets the pending bytes go out before the close.
    m_socket->disconnectFromHost();
}

} // namespace velmoro::sitesim
