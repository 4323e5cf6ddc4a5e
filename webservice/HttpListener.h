#pragma once

#include "webservice/WebExchange.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <optional>

struct MHD_Daemon;
struct MHD_Connection;
class QSocketNotifier;
class QTimer;

namespace velmoro {

// The web page's HTTP server: libmicrohttpd on the program's event loop (its epoll descriptor watched
// by a socket notifier, no thread of its own), so that requests are handled where the rest of the
// program runs. It holds every peer to the limits (connections, header memory, body size, idle time),
// answers plain HTTP only on a loopback address, and logs every request as method, path, status and
// peer address (never a query, a header or a body).
class HttpListener : public QObject
{
    Q_OBJECT
public:
    using Respond = std::function<void(WebResponse)>;
    // Handles one whole request; respond may be called at once or later (the connection waits).
    using Handler = std::function<void(WebRequest, Respond)>;

    struct Limits
    {
        int mostConnections = 32;
        int mostPerAddress = 8;
        qint64 headerMemory = 32 * 1024; // per connection: request line and headers must fit
        qint64 longestBody = 16 * 1024;
        int idleSeconds = 20;
    };
    struct Tls
    {
        QByteArray certificatePem;
        QByteArray keyPem;
    };
    struct Config
    {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        quint16 port = 0;
        std::optional<Tls> tls;
        Limits limits;
    };

    explicit HttpListener(Handler handler, QObject* parent = nullptr);
    ~HttpListener() override;

    // Listens as config says; the error when it cannot (the address refused for plain HTTP, the port
    // taken, a certificate that does not load). A running server is stopped first.
    std::optional<QString> start(const Config& config);
    void stop();
    bool isListening() const { return m_daemon != nullptr; }
    quint16 port() const { return m_port; }
    bool isTls() const { return m_tls; }

    // Loopback: 127.0.0.0/8, ::1 and ::ffff:127.x.y.z.
    static bool isLoopback(const QHostAddress& address);

private:
    struct Exchange;

    friend struct HttpListenerCallbacks;

    bool access(MHD_Connection* connection,
                const char* url,
                const char* method,
                const char* upload,
                size_t* uploadSize,
                void** state);
    void completed(void** state, int termination);
    bool queue(MHD_Connection* connection, Exchange& exchange, const WebResponse& response);
    WebRequest request(MHD_Connection* connection, const Exchange& exchange) const;
    void answer(quint64 serial, WebResponse response);
    void poll();
    void rearm();

    Handler m_handler;
    Limits m_limits;
    MHD_Daemon* m_daemon = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer;
    quint16 m_port = 0;
    bool m_tls = false;
    std::optional<Tls> m_tlsPem; // kept while the server runs
    quint64 m_nextSerial = 1;
    QHash<quint64, Exchange*> m_exchanges;
};

} // namespace velmoro
