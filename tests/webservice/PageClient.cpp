/*
 * A test client for the web page that sends each request with libcurl on a worker thread while the
 * calling thread's event loop keeps running, so a server on that same thread can answer. exchange
 * adds the kept session cookie, runs perform through std::async, and scans each answer's body for
 * a CSRF field to keep. post form-encodes its pairs and adds an Origin header; signIn takes the
 * session cookie out of the Set-Cookie headers. Both libcurl callbacks write into one Received.
 */
#include "PageClient.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <curl/curl.h>

#include <future>

namespace velmoro::test {

namespace {

// Both callbacks receive this through libcurl's user pointer and fill the same Answer.
struct Received
{
    PageClient::Answer answer;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    // Returning the full byte count tells libcurl that everything was taken; any other count would
    // abort the transfer.
    static_cast<Received*>(user)->answer.body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    // Called once per header line, status line and blank line included; lines without a name
    // before a colon are skipped.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    auto& answer = static_cast<Received*>(user)->answer;
    const int colon = line.indexOf(':');
    if (colon > 0) {
        // Names are lowercased so any spelling matches; each Set-Cookie is added, while a repeated
        // Location or Retry-After keeps the last one.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "set-cookie")
            answer.setCookies.append(value);
        else if (name == "location")
            answer.location = value;
        else if (name == "retry-after")
            answer.retryAfter = value;
    }
    return size * count;
}

PageClient::Answer perform(QByteArray url, std::optional<QByteArray> body, QList<QByteArray> headers)
{
    Received received;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const QByteArray& header : headers)
        list = curl_slist_append(list, header.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // With no headers the list stays null, and only libcurl's own headers are sent.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    // Twenty seconds, so libcurl gives up before exchange stops waiting at thirty.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // "*" bypasses any proxy for every host, so requests reach the loopback server directly.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // The tests' servers carry certificates made for the moment.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
        // The size is set first so the body is sent whole even with zero bytes in it, and libcurl
        // copies it.
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body->constData());
    }
    const CURLcode rc = curl_easy_perform(curl);
    // On a transport failure the status stays 0 and error holds libcurl's message instead.
    if (rc == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &received.answer.status);
    else
        received.answer.error = QString::fromUtf8(curl_easy_strerror(rc));
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return received.answer;
}

// Pairs are joined with '&' after percent-encoding both sides, for example ("a","x y"),("b","&")
// gives "a=x%20y&b=%26".
QByteArray encoded(const QList<QPair<QString, QString>>& form)
{
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

PageClient::PageClient(QString base)
    : m_base(std::move(base))
{
}

PageClient::Answer PageClient::exchange(const QString& path, const QByteArray* body, QList<QByteArray> headers)
{
    if (!m_cookie.isEmpty())
        headers.append("Cookie: " + m_cookie.toUtf8());
    std::optional<QByteArray> content;
    if (body)
        content = *body;
    // The server answers on this thread's event loop: the request goes out from another.
    auto future = std::async(std::launch::async, &perform, (m_base + path).toUtf8(), content, headers);
    // qWaitFor keeps serving events while it polls the future without blocking.
    const bool done = QTest::qWaitFor(
        [&] { return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 30000);
    if (!done) {
        Answer timedOut;
        timedOut.error = QStringLiteral("no answer in 30 s");
        // Waits for the worker anyway, so no transfer outlives the call; libcurl's own timeout
        // ends it.
        future.wait();
        return timedOut;
    }
    Answer answer = future.get();
    keep(answer);
    return answer;
}

void PageClient::keep(const Answer& answer)
{
    // The attribute order must match exactly; a page without the field leaves the previous token
    // in place.
    static const QRegularExpression field(QStringLiteral(R"re(name="csrf" value="([^"]+)")re"));
    const QRegularExpressionMatch match = field.match(QString::fromUtf8(answer.body));
    if (match.hasMatch())
        m_csrf = match.captured(1);
}

PageClient::Answer PageClient::get(const QString& path, const QList<QByteArray>& headers)
{
    return exchange(path, nullptr, headers);
}

PageClient::Answer PageClient::post(const QString& path,
                                    const QList<QPair<QString, QString>>& form,
                                    const QList<QByteArray>& headers,
                                    std::optional<QByteArray> origin)
{
    QList<QByteArray> all = headers;
    all.append("Content-Type: application/x-www-form-urlencoded");
    // An empty origin that is given sends no Origin header at all, while no origin sends the base.
    const QByteArray from = origin ? *origin : m_base.toUtf8();
    if (!from.isEmpty())
        all.append("Origin: " + from);
    const QByteArray body = encoded(form);
    return exchange(path, &body, all);
}

PageClient::Answer PageClient::postRaw(const QString& path, const QByteArray& body, const QList<QByteArray>& headers)
{
    return exchange(path, &body, headers);
}

bool PageClient::signIn(const QString& password)
{
    const Answer answer = post(QStringLiteral("/signin"), {{QStringLiteral("password"), password}});
    for (const QByteArray& cookie : answer.setCookies) {
        if (cookie.startsWith("velmoro_session=")) {
            // Only the "name=value" part is kept, so "velmoro_session=abc; Path=/; HttpOnly"
            // becomes "velmoro_session=abc".
            m_cookie = QString::fromLatin1(cookie.left(cookie.indexOf(';')));
            get(QStringLiteral("/"));
            // A session cookie alone is not enough; the sign-in answer must also be a 303.
            return answer.status == 303;
        }
    }
    return false;
}

} // namespace velmoro::test
