/*
 * Serves HTTP, or HTTPS when given a certificate, through libmicrohttpd driven from the Qt event
 * loop. A notifier on the daemon's epoll descriptor and a single-shot timer both call poll, which
 * runs the daemon once and rearms the timer. libmicrohttpd calls access several times per request:
 * the first call opens an Exchange, later ones collect the body, and the last hands a WebRequest
 * to the handler. The handler answers through a callback, either at once or later. completed
 * deletes the Exchange however the request ended.
 */
#include "HttpListener.h"

#include "webservice/FormFields.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcWeb, "velmoro.web")

// What may stand in the log of a path a peer sent: printable, short.
QString loggedPath(const QString& path)
{
    // Keeps at most the first 80 characters and turns control characters into "?". A 100-character
    // path shows as 80 characters followed by an ellipsis.
    QString shown;
    for (const QChar c : path.left(80))
        shown += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(u'?') : c;
    return path.size() > 80 ? shown + QStringLiteral("…") : shown;
}

QHostAddress addressOf(const sockaddr* address)
{
    return address ? QHostAddress(address) : QHostAddress();
}

QString header(MHD_Connection* connection, const char* name)
{
    return QString::fromUtf8(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name));
}

// Gathers query arguments with the same rules as FormFields::parse. The first value of a name
// wins, at most MostFields names are kept, and a key with no value is stored as "". MHD_YES keeps
// the iteration going.
MHD_Result collectQuery(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    auto* query = static_cast<QHash<QString, QString>*>(cls);
    if (query->size() < FormFields::MostFields && key) {
        const QString name = QString::fromUtf8(key);
        if (!query->contains(name))
            query->insert(name, QString::fromUtf8(value ? value : ""));
    }
    return MHD_YES;
}

// Told to every browser: no caching of pages that hold the list, no framing, no sniffing, nothing loaded
// from elsewhere.
const char* const SecurityHeaders[][2] = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "same-origin"},
    {"Content-Security-Policy",
     "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; form-action 'self'; "
     "frame-ancestors 'none'; base-uri 'none'"},
};

// Formats libmicrohttpd's error messages into at most 511 bytes and logs them as warnings, without
// the trailing line break.
void logMessage(void*, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    qCWarning(lcWeb).noquote() << "web server:" << QString::fromUtf8(text).trimmed();
}

} // namespace

// Holds the state of one request. It is owned by m_exchanges under its serial and also stored in
// libmicrohttpd's per-request pointer. The serial lets an answer that arrives after the request
// ended find nothing, instead of a freed object.
struct HttpListener::Exchange
{
    quint64 serial = 0;
    MHD_Connection* connection = nullptr;
    QString method;
    QString path;
    QString peer;
    QByteArray body;
    bool tooLarge = false;
    // Set once the handler has been called, so the handler runs only once per request.
    bool handed = false;
    // True while the connection is paused waiting for the handler's answer; both stop and answer
    // resume it.
    bool suspended = false;
    // Set when a response was queued, or when the connection was closed with its own log line, so
    // that completed does not log it as unanswered.
    bool answered = false;
    std::optional<WebResponse> response;
};

// C entry points for libmicrohttpd. The cls pointer is the HttpListener passed at start, and
// MHD_NO from access closes the connection.
struct HttpListenerCallbacks
{
    static MHD_Result access(void* self,
                             MHD_Connection* connection,
                             const char* url,
                             const char* method,
                             const char*,
                             const char* upload,
                             size_t* uploadSize,
                             void** state)
    {
        return static_cast<HttpListener*>(self)->access(connection, url, method, upload, uploadSize, state) ? MHD_YES
                                                                                                            : MHD_NO;
    }
    static void completed(void* self, MHD_Connection*, void** state, MHD_RequestTerminationCode termination)
    {
        static_cast<HttpListener*>(self)->completed(state, int(termination));
    }
};

HttpListener::HttpListener(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpListener::poll);
}

HttpListener::~HttpListener()
{
    stop();
}

bool HttpListener::isLoopback(const QHostAddress& address)
{
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4)
        return (ip >> 24) == 127;
    return address.isLoopback();
}

// Returns nothing on success and a message on failure. Any running daemon is stopped first, so
// start also serves as a restart.
std::optional<QString> HttpListener::start(const Config& config)
{
    stop();
    if (config.address.isNull())
        return QStringLiteral("the address to listen on is not an IP address");
    // A password and a session cookie must never cross the network in the clear.
    if (!config.tls && !isLoopback(config.address))
        return QStringLiteral("%1 is not a loopback address: the page is served there over HTTPS only")
            .arg(config.address.toString());
    m_limits = config.limits;
    // The bind address is given in network byte order through MHD_OPTION_SOCK_ADDR. Epoll lets one
    // descriptor stand for all sockets, and suspend/resume lets an answer come after access
    // returns.
    sockaddr_storage bind = {};
    unsigned int flags = MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (config.address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&bind);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(config.port);
        const Q_IPV6ADDR ip = config.address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, ip.c, sizeof ip.c);
        flags |= MHD_USE_IPv6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&bind);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(config.port);
        v4->sin_addr.s_addr = htonl(config.address.toIPv4Address());
    }
    // The TLS options point into this member copy of the certificate and key, which is kept until
    // stop or a failed start resets it.
    m_tlsPem = config.tls;
    if (m_tlsPem) {
        if (!MHD_is_feature_supported(MHD_FEATURE_TLS))
            return QStringLiteral("this libmicrohttpd was built without HTTPS");
        // Both end in a NUL for libmicrohttpd.
        m_tlsPem->certificatePem.append('\0');
        m_tlsPem->keyPem.append('\0');
        flags |= MHD_USE_TLS;
    }
    // The priority string allows only TLS 1.2 and 1.3. MHD_OPTION_ARRAY lets a single call take
    // either these options or the empty list.
    const MHD_OptionItem tlsOptions[] = {
        {MHD_OPTION_HTTPS_MEM_CERT, 0, m_tlsPem ? m_tlsPem->certificatePem.data() : nullptr},
        {MHD_OPTION_HTTPS_MEM_KEY, 0, m_tlsPem ? m_tlsPem->keyPem.data() : nullptr},
        {MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>("NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2")},
        {MHD_OPTION_END, 0, nullptr},
    };
    const MHD_OptionItem noOptions[] = {{MHD_OPTION_END, 0, nullptr}};
    // No accept-policy callback is given. access and completed both receive this listener, and the
    // connection counts, header memory and idle timeout all come from the configured limits.
    m_daemon = MHD_start_daemon(flags,
                                config.port,
                                nullptr,
                                nullptr,
                                &HttpListenerCallbacks::access,
                                this,
                                MHD_OPTION_SOCK_ADDR,
                                reinterpret_cast<sockaddr*>(&bind),
                                MHD_OPTION_CONNECTION_LIMIT,
                                static_cast<unsigned int>(m_limits.mostConnections),
                                MHD_OPTION_PER_IP_CONNECTION_LIMIT,
                                static_cast<unsigned int>(m_limits.mostPerAddress),
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT,
                                static_cast<size_t>(m_limits.headerMemory),
                                MHD_OPTION_CONNECTION_TIMEOUT,
                                static_cast<unsigned int>(m_limits.idleSeconds),
                                MHD_OPTION_NOTIFY_COMPLETED,
                                &HttpListenerCallbacks::completed,
                                this,
                                MHD_OPTION_EXTERNAL_LOGGER,
                                &logMessage,
                                nullptr,
                                MHD_OPTION_ARRAY,
                                m_tlsPem ? tlsOptions : noOptions,
                                MHD_OPTION_END);
    if (!m_daemon) {
        m_tlsPem.reset();
        return QStringLiteral("cannot listen on %1 port %2 (taken, or not an address of this machine%3)")
            .arg(config.address.toString())
            .arg(config.port)
            .arg(config.tls ? QStringLiteral(", or the certificate and key do not load") : QString());
    }
    m_tls = bool(m_tlsPem);
    // With port 0 the system picks a free port. The bound port is read back so that m_port holds
    // the port a client must actually use.
    const MHD_DaemonInfo* port = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = port ? port->port : config.port;
    const MHD_DaemonInfo* epoll = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_EPOLL_FD);
    // One notifier on the epoll descriptor reports activity on the listening socket and on every
    // connection.
    m_notifier = new QSocketNotifier(epoll->epoll_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HttpListener::poll);
    rearm();
    return std::nullopt;
}

void HttpListener::stop()
{
    if (!m_daemon)
        return;
    // A connection waiting for its answer must be running again before the daemon may stop; the stop
    // then closes it unanswered.
    for (Exchange* exchange : std::as_const(m_exchanges)) {
        if (exchange->suspended) {
            exchange->suspended = false;
            MHD_resume_connection(exchange->connection);
        }
    }
    // The notifier is removed before the daemon closes the descriptor it watches.
    delete m_notifier;
    m_notifier = nullptr;
    m_timer->stop();
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    // The stop told every connection complete; whatever is left was never handed over.
    qDeleteAll(m_exchanges);
    m_exchanges.clear();
    m_tlsPem.reset();
    m_tls = false;
    m_port = 0;
}

// Runs libmicrohttpd once without blocking; access and completed are called from inside MHD_run.
// The timer is rearmed afterwards because the next deadline may have moved.
void HttpListener::poll()
{
    if (!m_daemon)
        return;
    MHD_run(m_daemon);
    rearm();
}

void HttpListener::rearm()
{
    if (!m_daemon)
        return;
    MHD_UNSIGNED_LONG_LONG ms = 0;
    // MHD_YES means a deadline is pending. The wait is capped at one minute, so 0 fires on the
    // next loop turn and a huge value still fits in an int.
    if (MHD_get_timeout(m_daemon, &ms) == MHD_YES)
        m_timer->start(int(std::min<MHD_UNSIGNED_LONG_LONG>(ms, 60000)));
    else
        m_timer->stop();
}

bool HttpListener::access(MHD_Connection* connection,
                          const char* url,
                          const char* method,
                          const char* upload,
                          size_t* uploadSize,
                          void** state)
{
    // Called several times per request with the same state slot: null on the first call, then once
    // per body chunk, then once with no upload left.
    auto* exchange = static_cast<Exchange*>(*state);
    if (!exchange) {
        exchange = new Exchange;
        exchange->serial = m_nextSerial++;
        exchange->connection = connection;
        exchange->method = QString::fromLatin1(method).left(16);
        exchange->path = QString::fromUtf8(url);
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        exchange->peer = addressOf(info ? info->client_addr : nullptr).toString();
        m_exchanges.insert(exchange->serial, exchange);
        *state = exchange;
        if (exchange->method != u"GET" && exchange->method != u"POST" && exchange->method != u"HEAD")
            return queue(connection, *exchange, WebResponse::text(405, QStringLiteral("GET と POST だけです (405)")));
        bool known = false;
        // A declared length over the limit is refused before any body is read. A body without a
        // declared length is checked chunk by chunk below.
        const qint64 length = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH).toLongLong(&known);
        if (known && length > m_limits.longestBody)
            return queue(connection, *exchange, WebResponse::text(413, QStringLiteral("要求が大きすぎます (413)")));
        return true;
    }
    // The call that follows a resume finds the stored answer here and queues it.
    if (exchange->response)
        return queue(connection, *exchange, *exchange->response);
    if (*uploadSize > 0) {
        // Example: with longestBody 1000, 900 bytes already held and a 200-byte chunk, the total
        // of 1100 exceeds the limit and the connection is closed.
        if (exchange->body.size() + qint64(*uploadSize) > m_limits.longestBody) {
            // Without a length given up front there is no answer to send mid-body: the connection ends.
            qCInfo(lcWeb).noquote() << "web:" << exchange->method << loggedPath(exchange->path)
                                    << "413 (closed: the body passed" << m_limits.longestBody << "bytes)"
                                    << exchange->peer;
            exchange->answered = true;
            return false;
        }
        exchange->body.append(upload, qsizetype(*uploadSize));
        *uploadSize = 0;
        return true;
    }
    if (exchange->handed)
        return true;
    exchange->handed = true;
    const quint64 serial = exchange->serial;
    // The reply may arrive after the listener is destroyed or after the request has ended. The
    // QPointer and the serial lookup in answer turn both cases into no-ops.
    QPointer<HttpListener> self(this);
    m_handler(request(connection, *exchange), [self, serial](WebResponse response) {
        if (self)
            self->answer(serial, std::move(response));
    });
    // A handler that answered during the call has already stored its response, so it is queued now
    // without suspending the connection.
    if (exchange->response)
        return queue(connection, *exchange, *exchange->response);
    exchange->suspended = true;
    MHD_suspend_connection(connection);
    return true;
}

void HttpListener::answer(quint64 serial, WebResponse response)
{
    // An unknown serial means the request ended or the listener stopped, so the answer is dropped.
    Exchange* exchange = m_exchanges.value(serial);
    if (!exchange)
        return;
    exchange->response = std::move(response);
    if (exchange->suspended) {
        exchange->suspended = false;
        MHD_resume_connection(exchange->connection);
        // Schedules a poll so that MHD_run reaches the resumed connection without waiting for
        // socket activity or the timer.
        QTimer::singleShot(0, this, &HttpListener::poll);
    }
}

WebRequest HttpListener::request(MHD_Connection* connection, const Exchange& exchange) const
{
    WebRequest request;
    request.method = exchange.method;
    request.path = exchange.path;
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectQuery, &request.query);
    const QString type = header(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
    // Only a urlencoded body is parsed. The prefix match ignores case and still accepts a charset
    // parameter after the type; any other body leaves form empty.
    if (type.startsWith(QLatin1String("application/x-www-form-urlencoded"), Qt::CaseInsensitive))
        request.form = FormFields::parse(exchange.body);
    request.cookie = header(connection, MHD_HTTP_HEADER_COOKIE);
    request.origin = header(connection, "Origin");
    request.referer = header(connection, MHD_HTTP_HEADER_REFERER);
    request.host = header(connection, MHD_HTTP_HEADER_HOST);
    request.forwardedProto = header(connection, "X-Forwarded-Proto");
    request.peerAddress = exchange.peer;
    // An empty peer gives a null address and therefore false.
    request.peerIsLoopback = isLoopback(QHostAddress(exchange.peer));
    request.https = m_tls;
    return request;
}

bool HttpListener::queue(MHD_Connection* connection, Exchange& exchange, const WebResponse& response)
{
    // MHD_RESPMEM_MUST_COPY makes libmicrohttpd copy the body, so the response need not outlive
    // this call. A failed create returns false, which closes the connection.
    MHD_Response* answer = MHD_create_response_from_buffer(
        size_t(response.body.size()), const_cast<char*>(response.body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!answer)
        return false;
    MHD_add_response_header(answer, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.constData());
    for (const auto& [name, value] : SecurityHeaders)
        MHD_add_response_header(answer, name, value);
    for (const auto& [name, value] : response.headers) {
        // A header libmicrohttpd refuses (a line break in it) is left out, never sent broken.
        if (MHD_add_response_header(answer, name.constData(), value.constData()) != MHD_YES)
            qCWarning(lcWeb) << "web: a response header was refused:" << name;
    }
    const MHD_Result queued = MHD_queue_response(connection, unsigned(response.status), answer);
    MHD_destroy_response(answer);
    exchange.answered = true;
    qCInfo(lcWeb).noquote() << "web:" << exchange.method << loggedPath(exchange.path) << response.status
                            << exchange.peer;
    return queued == MHD_YES;
}

void HttpListener::completed(void** state, int termination)
{
    // Runs once per request however it ended, including each open connection during stop. A null
    // state means access never created an Exchange.
    auto* exchange = static_cast<Exchange*>(*state);
    if (!exchange)
        return;
    if (!exchange->answered)
        qCInfo(lcWeb).noquote() << "web:" << exchange->method << loggedPath(exchange->path)
                                << "- (ended unanswered, reason" << termination << ")" << exchange->peer;
    // Removing the serial here turns any later answer for this request into a no-op.
    m_exchanges.remove(exchange->serial);
    delete exchange;
    *state = nullptr;
}

} // namespace velmoro
