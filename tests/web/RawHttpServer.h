#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace velmoro::test {

// One request as it arrived, byte for byte.
struct ReceivedRequest
{
    QByteArray head; // request line and header lines, up to and including the empty line
    QByteArray body;
    QByteArray requestLine() const;
    QByteArray method() const;
    QByteArray target() const;
    QList<QByteArray> headerLines() const;
    // Value of the first header of that name (letter case ignored); empty when absent.
    QByteArray header(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
};

// The answering end of one connection. Copies share the connection; writes to a closed one are dropped.
class Responder
{
public:
    explicit Responder(QTcpSocket* socket);
    void write(const QByteArray& bytes) const;
    // Writes bytes after delayMs, on the event loop.
    void writeLater(int delayMs, const QByteArray& bytes) const;
    void close() const;
    void closeLater(int delayMs) const;
    // Sends a whole response and closes, as an HTTP/1.0 server does.
    void reply(const QByteArray& response) const;

private:
    QPointer<QTcpSocket> m_socket;
};

// An HTTP/1.0 test server on 127.0.0.1 (port chosen by the system) that answers with whatever bytes a
// test scripts, so odd status lines, repeated headers, slow or cut-off bodies can be sent exactly.
// It runs on the test's thread: it answers while an exchange lets the event loop run.
class RawHttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const ReceivedRequest&, const Responder&)>;

    explicit RawHttpServer(Handler handler, QObject* parent = nullptr);

    // Hands over the first bytes of each connection without waiting for an HTTP request (TLS tests).
    void setRawMode(bool raw) { m_rawMode = raw; }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path = QStringLiteral("/")) const;
    const QList<ReceivedRequest>& requests() const { return m_requests; }

    // "HTTP/1.0 <status>" response text with the given header lines and body.
    static QByteArray response(const QByteArray& statusLine, const QList<QByteArray>& headers, const QByteArray& body);

private:
    void onConnection();
    void onData(QTcpSocket* socket);

    QTcpServer m_server;
    Handler m_handler;
    bool m_rawMode = false;
    QList<ReceivedRequest> m_requests;
};

} // namespace velmoro::test
