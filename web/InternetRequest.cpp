/*
 * Runs one libcurl transfer as an awaitable coroutine. perform configures an easy handle from the
 * RequestOptions, hands it to a CurlMultiDriver and awaits its result, while static callbacks
 * receive this object and collect the header block, stream body pieces to the caller's sink and
 * track activity. A single-shot QTimer watchdog enforces the send and receive idle timeouts on top
 * of libcurl's own deadline and low-speed limits. The first abort reason recorded by an overflow,
 * the watchdog or cancel() decides the reported failure number, ahead of libcurl's code. The
 * object must stay alive until perform completes, because the callbacks hold its pointer.
 */
#include "web/InternetRequest.h"

#include "web/CertificateBundle.h"
#include "web/CurlMultiDriver.h"
#include "web/InternetError.h"
#include "web/WebLog.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace velmoro {

namespace {

// libcurl's global setup must happen before the first easy handle; call_once runs it once per
// process, even when threads race.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

InternetRequest::InternetRequest(RequestOptions options)
    : m_options(std::move(options))
{
    initCurlOnce();
    // Single-shot, because onWatchdog re-arms it for the idle time still left rather than ticking
    // at a fixed rate.
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &InternetRequest::onWatchdog);
}

InternetRequest::~InternetRequest() = default;

// sink takes body pieces as they arrive; resetBody is called when a later response replaces an
// earlier one, so the caller can drop the body it kept. m_abort is not cleared here, so a cancel()
// made before perform makes it return OperationCancelled at the check after configure.
QCoro::Task<RequestFailure> InternetRequest::perform(BodySink sink, std::function<void()> resetBody)
{
    m_sink = sink;
    m_resetBody = resetBody;
    m_headerBlock.clear();
    m_headersComplete = false;
    m_bodyReceived = 0;
    // A request without a body counts as already sent, so the first watchdog arm uses the receive
    // timeout.
    m_uploadDone = !m_options.hasBody;
    m_connected = false;
    if (!QCoreApplication::instance()) {
        qCWarning(lcWeb) << "a transfer needs an application event loop; none exists";
        co_return RequestFailure{InternetError::InternalError, {}};
    }
    m_driver = std::make_unique<CurlMultiDriver>();
    m_easy.reset(curl_easy_init());
    // A configure failure (an invalid URL, a header list that cannot grow, a rejected protocol
    // option) reports the same number as a handle that could not be created.
    if (!m_driver->isValid() || !m_easy || !configure())
        co_return RequestFailure{InternetError::OutOfHandles, {}};
    if (m_abort == Abort::Cancelled)
        co_return RequestFailure{InternetError::OperationCancelled, {}};

    if (!m_driver->start(m_easy.get()))
        co_return RequestFailure{InternetError::OutOfHandles, {}};
    // Suspends until the driver reports; the callbacks below run meanwhile from the event loop.
    const CURLcode rc = co_await m_driver->finished();
    m_watchdog.stop();
    RequestFailure failure;
    // A recorded reason wins over rc. Example: a watchdog stop arrives with
    // CURLE_OPERATION_TIMEDOUT and an overflow with a write error, and both are mapped by their
    // reason instead.
    switch (m_abort) {
    case Abort::HeaderOverflow:
        failure.number = InternetError::InvalidServerResponse;
        break;
    case Abort::BodyOverflow:
        failure.number = InternetError::InvalidServerResponse;
        // This writes into the buffer libcurl was given as CURLOPT_ERRORBUFFER, so
        // lastResponseText and the log carry this text.
        qstrncpy(m_errorText, "the reply is longer than allowed", sizeof m_errorText);
        break;
    case Abort::TimedOut:
        failure.number = InternetError::Timeout;
        break;
    case Abort::Cancelled:
        failure.number = InternetError::OperationCancelled;
        break;
    case Abort::None:
        failure.number = InternetError::fromCurlCode(rc);
        break;
    }
    failure.lastResponseText = QString::fromUtf8(m_errorText);
    if (failure.number != InternetError::None)
        qCWarning(lcWeb).noquote() << "request to" << m_options.url.host() << "port" << m_options.url.port()
                                   << "failed:" << failure.number
                                   << (m_errorText[0] ? m_errorText : curl_easy_strerror(rc));
    // Both handles are released, so a later perform builds fresh ones.
    m_easy.reset();
    m_driver.reset();
    co_return failure;
}

void InternetRequest::cancel()
{
    // The reason is recorded first, so perform reports OperationCancelled whatever code the driver
    // ends with; with no driver yet, only the flag is set.
    abortWith(Abort::Cancelled);
    if (m_driver)
        m_driver->stop(CURLE_ABORTED_BY_CALLBACK);
}

bool InternetRequest::configure()
{
    CURL* easy = m_easy.get();
    // The agent bytes are kept in a member for the handle's lifetime. CURLOPT_POSTFIELDS is not
    // copied by libcurl, so m_options.body must stay unchanged until the transfer ends.
    m_agent = m_options.agent.toUtf8();
    curl_slist* list = nullptr;
    for (const QByteArray& header : m_options.headers) {
        curl_slist* grown = curl_slist_append(list, header.constData());
        // A failed append frees the partial list, and configure reports failure.
        if (!grown) {
            curl_slist_free_all(list);
            return false;
        }
        list = grown;
    }
    // The list is owned here and must outlive the transfer, because CURLOPT_HTTPHEADER keeps the
    // pointer.
    m_headerList.reset(list);

    if (!m_options.url.isValid())
        return false;
    // ok covers only the URL and protocol options; the remaining options are set without checking
    // their results.
    bool ok = curl_easy_setopt(easy, CURLOPT_CURLU, m_options.url.handle()) == CURLE_OK;
    // Nothing but the web: no file, ftp or other scheme even if a URL or a server names one.
    ok = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK && ok;
    ok = curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK && ok;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    // The method word is sent verbatim, while the body, if any, comes from POSTFIELDS.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_options.method.constData());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_agent.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headerList.get());
    // The path goes out exactly as the page gave it: no dot-segment clean-up.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // A server that answers without a status line still delivers its bytes; the caller sees status 0.
    curl_easy_setopt(easy, CURLOPT_HTTP09_ALLOWED, 1L);
    // Headers of a proxy's CONNECT reply never reach onHeader, and redirects are not followed, so
    // the caller sees the 3xx itself.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Without a bundle path, libcurl's built-in authorities apply.
    if (const QByteArray& authorities = CertificateBundle::path(); !authorities.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, authorities.constData());
    if (m_options.hasBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_options.body.constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_options.body.size()));
    }
    if (!m_options.proxy.isEmpty()) {
        m_proxy = m_options.proxy.toUtf8();
        curl_easy_setopt(easy, CURLOPT_PROXY, m_proxy.constData());
        // A named proxy takes every request; the environment's bypass list does not apply to it.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    }
    if (!m_options.userName.isEmpty()) {
        m_user = m_options.userName.toUtf8();
        m_password = m_options.password.toUtf8();
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.constData());
        // Credentials go out only when the server asks for them.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    if (m_options.deadlineMs > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.deadlineMs));
    if (m_options.lowSpeedBytesPerSecond > 0 && m_options.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(m_options.lowSpeedBytesPerSecond));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_options.lowSpeedSeconds));
    }
    if (m_options.maxBodyBytes > 0) // refuses a stated length over the limit before the body comes
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.maxBodyBytes));
    if (m_options.connectTimeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeoutMs));
    // Header, body, connection and progress callbacks all get this object as their data pointer.
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &InternetRequest::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &InternetRequest::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &InternetRequest::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &InternetRequest::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // The transfer-info callback is called only while progress is enabled.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    return ok;
}

// Called once per header line, including the blank line that ends a block. The first header proves
// the upload is over, so the watchdog switches to the receive timeout.
size_t InternetRequest::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<InternetRequest*>(self);
    const size_t total = size * count;
    request->noteActivity();
    if (!request->m_uploadDone) {
        request->m_uploadDone = true;
        request->armWatchdog(request->m_options.receiveTimeoutMs);
    }
    QByteArray line(data, static_cast<qsizetype>(total));
    // The line ending is stripped here and rejoined as CRLF when the line is appended.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Example: after "100 Continue" and its blank line, the first line of the final 200 arrives
    // with m_headersComplete true, so the block, the body count and the caller's body all start
    // over.
    if (request->m_headersComplete) {
        // A further response after an interim or authentication one: only the last one counts.
        request->m_headerBlock.clear();
        request->m_headersComplete = false;
        request->m_bodyReceived = 0;
        if (request->m_resetBody)
            request->m_resetBody();
    }
    if (line.isEmpty()) {
        request->m_headersComplete = true;
        return total;
    }
    // The 2 counts the CRLF added below. Returning 0 makes libcurl fail the transfer, which
    // perform reports as InvalidServerResponse.
    if (request->m_headerBlock.size() + line.size() + 2 > HeaderBlockLimit) {
        qCWarning(lcWeb) << "response header block exceeds" << HeaderBlockLimit << "bytes";
        request->abortWith(Abort::HeaderOverflow);
        return 0;
    }
    request->m_headerBlock.append(line);
    request->m_headerBlock.append("\r\n", 2);
    return total;
}

size_t InternetRequest::onBody(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<InternetRequest*>(self);
    const auto total = static_cast<qsizetype>(size * count);
    request->noteActivity();
    // maxBodyBytes fails the whole exchange, while bodyLimit cuts the body and keeps what fitted.
    if (request->m_options.maxBodyBytes > 0 && request->m_bodyReceived + total > request->m_options.maxBodyBytes) {
        qCWarning(lcWeb) << "reply body exceeds" << request->m_options.maxBodyBytes << "bytes; the request fails";
        request->abortWith(Abort::BodyOverflow);
        return 0;
    }
    // A body cut at its expected length: what came up to it goes to the sink, then the transfer ends.
    qsizetype accepted = total;
    const qsizetype limit = request->m_options.bodyLimit;
    // Example: with a limit of 1000, 900 bytes already received and a piece of 300, 100 bytes go
    // to the sink and the transfer then ends. A limit of 0 accepts nothing.
    if (limit >= 0 && request->m_bodyReceived + total > limit)
        accepted = limit - request->m_bodyReceived;
    // The sink gets the accepted bytes in slices of at most BodyPieceSize.
    for (qsizetype at = 0; at < accepted; at += BodyPieceSize)
        request->m_sink(data + at, std::min(BodyPieceSize, accepted - at));
    request->m_bodyReceived += accepted;
    // Reaching the limit exactly keeps the transfer going; the next piece then gets 0 accepted
    // bytes and ends it.
    if (accepted < total) {
        // Returning less than was handed over makes libcurl end the transfer.
        request->abortWith(Abort::BodyOverflow);
        return 0;
    }
    return static_cast<size_t>(total);
}

// Called once the connection is up, just before the request goes out. It arms the send timeout
// while a body is still to be uploaded, and the receive timeout otherwise.
int InternetRequest::onConnected(void* self, char*, char*, int, int)
{
    auto* request = static_cast<InternetRequest*>(self);
    request->m_connected = true;
    request->armWatchdog(request->m_uploadDone ? request->m_options.receiveTimeoutMs
                                               : request->m_options.sendTimeoutMs);
    return CURL_PREREQFUNC_OK;
}

int InternetRequest::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow)
{
    auto* request = static_cast<InternetRequest*>(self);
    // Once the upload total has been sent, waiting switches to the reply; upload progress before
    // that counts as activity. Download activity is noted by the header and body callbacks
    // instead. Returning 0 lets the transfer go on.
    if (!request->m_uploadDone && upTotal > 0 && upNow >= upTotal) {
        request->m_uploadDone = true;
        request->armWatchdog(request->m_options.receiveTimeoutMs);
    } else if (upNow > 0 && !request->m_uploadDone) {
        request->noteActivity();
    }
    return 0;
}

void InternetRequest::noteActivity()
{
    m_lastActivity.restart();
}

void InternetRequest::armWatchdog(int timeoutMs)
{
    m_watchdogLimitMs = timeoutMs;
    // A timeout of 0 or less disables the watchdog for this phase.
    if (timeoutMs <= 0) {
        m_watchdog.stop();
        return;
    }
    // The idle clock restarts, so the new phase gets its full time.
    m_lastActivity.restart();
    m_watchdog.start(timeoutMs);
}

void InternetRequest::onWatchdog()
{
    const qint64 idle = m_lastActivity.elapsed();
    // Activity since the last arm pushes the deadline out. Example: with a limit of 30000 and the
    // last activity 10000 ms ago, the timer restarts for 20000.
    if (idle < m_watchdogLimitMs) {
        m_watchdog.start(static_cast<int>(m_watchdogLimitMs - idle));
        return;
    }
    abortWith(Abort::TimedOut);
    if (m_driver)
        m_driver->stop(CURLE_OPERATION_TIMEDOUT);
}

void InternetRequest::abortWith(Abort reason)
{
    // The first reason sticks; for example, a watchdog timeout after a body overflow still reports
    // the overflow.
    if (m_abort == Abort::None)
        m_abort = reason;
}

} // namespace velmoro
