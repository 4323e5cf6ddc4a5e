#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "web/SiteUrl.h"

#include <curl/curl.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace velmoro {

class CurlMultiDriver;

// One HTTP/1.0 request as the program has always made it: method text as given, the caller's headers
// in their order, no cache, no automatic redirects or cookies, TLS when asked (on any port), a named
// proxy or the system's proxy settings (the http_proxy/https_proxy/no_proxy environment).
struct RequestOptions
{
    QString agent;
    QString proxy; // "" for the system's settings
    SiteUrl url; // scheme, host, port, path and query, exactly as the cookie jar saw them
    QByteArray method = "GET";
    QList<QByteArray> headers; // "Name: value" lines without CR LF
    QString userName;
    QString password;
    int connectTimeoutMs = 0; // 0 or less: no limit of our own
    int sendTimeoutMs = 0;
    int receiveTimeoutMs = 0;
    // Bounds on the whole reply, so an endless or trickling one fails in bounded time and memory.
    qint64 maxBodyBytes = 0; // 0 or less: no limit
    int deadlineMs = 0; // the whole request, connect to last byte; 0 or less: none
    int lowSpeedBytesPerSecond = 0; // slower than this for lowSpeedSeconds fails; 0: no check
    int lowSpeedSeconds = 0;
    QByteArray body;
    bool hasBody = false;
    // Bytes of body accepted at most; one more ends the transfer as failed. Negative: no limit.
    qsizetype bodyLimit = -1;
};

struct RequestFailure
{
    int number = 0; // InternetError number; 0 when the request succeeded
    QString lastResponseText;
};

// The internet layer under HTTPAccess. perform() returns at once; awaiting it resumes the caller when
// the request has ended, without holding up anything else.
class InternetRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype HeaderBlockLimit = 32766;
    static constexpr qsizetype BodyPieceSize = 1024;

    using BodySink = std::function<void(const char* data, qsizetype size)>;

    explicit InternetRequest(RequestOptions options);
    ~InternetRequest() override;

    // Runs the request. Body pieces of at most BodyPieceSize bytes go to sink as they arrive; a new
    // response (after an authentication round) calls resetBody first. Yields the failure, if any. The
    // request object must live until then.
    QCoro::Task<RequestFailure> perform(BodySink sink, std::function<void()> resetBody);
    // Whether any byte of the request may have left: before that, a failed request can be repeated
    // without the site ever having seen it.
    bool requestMayHaveLeft() const { return m_connected; }

    // The response header block: status line and header lines, each ended by CR LF.
    QByteArray rawHeaders() const { return m_headerBlock; }
    bool headersComplete() const { return m_headersComplete; }

    // Ends a running request; perform() then reports OperationCancelled.
    void cancel();
    // The body went past the options' bodyLimit; what arrived up to the limit went to the sink.
    bool bodyLimitReached() const { return m_abort == Abort::BodyOverflow; }

private:
    enum class Abort { None, HeaderOverflow, BodyOverflow, TimedOut, Cancelled };

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onConnected(void* self, char*, char*, int, int);
    static int onProgress(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow);

    bool configure();
    void noteActivity();
    void armWatchdog(int timeoutMs);
    void onWatchdog();
    void abortWith(Abort reason);

    RequestOptions m_options;
    struct HeaderListDeleter
    {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    struct EasyDeleter
    {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };

    std::unique_ptr<CurlMultiDriver> m_driver;
    std::unique_ptr<CURL, EasyDeleter> m_easy;
    std::unique_ptr<curl_slist, HeaderListDeleter> m_headerList;
    QByteArray m_agent;
    QByteArray m_proxy;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_headerBlock;
    bool m_headersComplete = false;
    BodySink m_sink;
    std::function<void()> m_resetBody;
    Abort m_abort = Abort::None;
    // Send and receive time-outs are idle limits: the time since the last byte moved either way.
    QTimer m_watchdog;
    QElapsedTimer m_lastActivity;
    int m_watchdogLimitMs = 0;
    bool m_uploadDone = false;
    bool m_connected = false;
    qsizetype m_bodyReceived = 0;
    char m_errorText[256] = {};
};

} // namespace velmoro
