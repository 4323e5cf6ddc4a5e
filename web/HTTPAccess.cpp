/*
 * Carries out one HTTP request per access call as a coroutine and keeps what the reply left:
 * status, headers, Set-Cookie lines, body, decoded page text and the forms found in it. Values
 * given through setInputValue and its siblings, or found as hidden fields, are held in m_inputs
 * and consumed when the next request encodes that form into its query or body. The request runs in
 * an InternetRequest whose pointer is kept while it is awaited, so cancelTransfer can reach it.
 * Once fail has set m_errorFlag, access returns 0 at once without sending anything.
 */
#include "web/HTTPAccess.h"

#include "common/StringHelpers.h"
#include "common/TextCodec.h"
#include "web/FormEncoder.h"
#include "web/InternetError.h"
#include "web/InternetRequest.h"
#include "web/JapaneseCharsets.h"
#include "web/ResponseHeaders.h"
#include "web/SecretMask.h"
#include "web/SiteUrl.h"
#include "web/Utf8Converter.h"

#include <QFile>

namespace velmoro {

const QString HTTPAccess::DefaultUserAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
const QString HTTPAccess::DefaultBoundary = QStringLiteral("-----------------------------7d33616403c6");

namespace {

// The body buffer grows by this many bytes at a time rather than on every chunk.
constexpr qsizetype BodyGrowthStep = 32767;

const QByteArray AcceptHeader = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                                "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, */*";

} // namespace

HTTPAccess::HTTPAccess(QObject* parent)
    : QObject(parent)
{
}

HTTPAccess::~HTTPAccess()
{
    cancelTransfer();
}

int HTTPAccess::fail(const QString& message)
{
    // A failed request has no page: what the exchange before it read must never pass for its answer
    // (an old item page for a confirmation, a confirmation page for the answer to a later one).
    m_pageSource.clear();
    m_body.clear();
    m_pageIsBody = false;
    m_formNames.clear();
    m_formActions.clear();
    m_inputs.clear();
    m_headers = {};
    m_setCookies.clear();
    // While the flag is set, access returns 0 before building or sending anything.
    m_errorFlag = true;
    Q_EMIT errorMessage(message);
    // 0 is the status callers get for a failed request.
    return 0;
}

QCoro::Task<int> HTTPAccess::access(QString method,
                                    QString url,
                                    QString referer,
                                    QString cookie,
                                    QString formName,
                                    QString proxy,
                                    QString userName,
                                    QString password,
                                    bool fileDownload)
{
    // Cleared first so an early return never reports a request as possibly sent.
    m_requestMayHaveLeft = false;
    if (m_errorFlag)
        co_return 0;
    // Method names are compared in any letter case; "MULTIPARTPOST" goes on the wire as POST.
    const QString upperMethod = method.toUpper();
    const bool isGet = upperMethod == QLatin1String("GET");
    const bool isPost = upperMethod == QLatin1String("POST");
    const bool isMultipart = upperMethod == QLatin1String("MULTIPARTPOST");
    if (!isGet && !isPost && !isMultipart)
        co_return fail(QStringLiteral("No support method!!"));
    SiteUrl target = SiteUrl::parse(url);
    if (!target.isValid())
        co_return fail(target.errorText());

    RequestOptions options;
    options.agent = m_userAgent;
    options.proxy = proxy;
    options.method = isMultipart ? QByteArray("POST") : method.toLatin1();
    options.userName = userName;
    options.password = password;
    options.connectTimeoutMs = m_connectTimeout;
    options.sendTimeoutMs = m_sendTimeout;
    options.receiveTimeoutMs = m_recieveTimeout;
    options.bodyLimit = m_bodyLimit;
    // A positive setting wins; otherwise downloads and pages get their own limits, for example
    // m_maxBodyBytes 0 with fileDownload gives DownloadBodyLimit.
    options.maxBodyBytes = m_maxBodyBytes > 0 ? m_maxBodyBytes : fileDownload ? DownloadBodyLimit : PageBodyLimit;
    options.deadlineMs = m_deadlineMs > 0 ? m_deadlineMs : fileDownload ? DownloadDeadlineMs : PageDeadlineMs;
    options.lowSpeedBytesPerSecond = LowSpeedBytesPerSecond;
    options.lowSpeedSeconds = LowSpeedSeconds;
    if (isGet && !formName.isEmpty()) {
        // The form's fields replace whatever query the URL carried.
        target.setQuery(buildFormQuery(formName));
    }
    options.url = std::move(target);
    // These fixed headers go with every request; Referer and Cookie follow as CP932 bytes when
    // given.
    options.headers = {AcceptHeader, "Accept-Language: ja", "Proxy-Connection: Keep-Alive"};
    if (!referer.isEmpty()) {
        options.headers.append("Referer: " + TextCodec::toCp932(referer));
        Q_EMIT notice(QStringLiteral("[Send Header] Referer>> ") + referer);
    }
    if (!cookie.isEmpty()) {
        options.headers.append("Cookie: " + TextCodec::toCp932(cookie));
        Q_EMIT notice(QStringLiteral("[Send Header] Cookie>> ") + cookie);
    }

    // During resend formName is empty and m_inputs is not touched, so any body comes only from
    // m_lastSent.
    if (m_resending) {
        // A 307 or 308 redirect: the same method and the same body go to the new address.
        if (m_lastSent.hasBody) {
            Q_EMIT notice(m_lastSent.notice);
            options.headers.append(m_lastSent.contentType);
            options.body = m_lastSent.body;
            options.hasBody = true;
        }
    } else if (isPost) {
        // Building the query takes every entry off m_inputs, so the values set for this form are
        // sent once.
        const QString query = buildFormQuery(formName);
        Q_EMIT notice(QStringLiteral("[Send Header] PostData>> ") + SecretMask::maskQuery(query));
        options.headers.append("Content-Type: application/x-www-form-urlencoded");
        options.body = TextCodec::toCp932(query);
        options.hasBody = true;
    } else if (isMultipart) {
        // The header below names the same m_boundary that separates the parts here.
        options.body = buildMultipartBody(formName, m_boundary);
        Q_EMIT notice(QStringLiteral("[Send Header] PostData(binary)>> ") + QString::number(options.body.size())
                      + QStringLiteral("bytes"));
        options.headers.append("Content-Type: multipart/form-data; boundary=" + TextCodec::toCp932(m_boundary));
        options.hasBody = true;
    }
    // Recorded on a first send only, so a chain of redirects keeps resending the request's
    // original body.
    if (!m_resending) {
        m_lastSent.method = method;
        m_lastSent.hasBody = options.hasBody;
        m_lastSent.body = options.body;
        // Whenever there is a body, the Content-Type header is the last one appended above.
        m_lastSent.contentType = options.hasBody ? options.headers.last() : QByteArray();
        // A GET gets the byte-count notice too, but it is only shown when hasBody is set.
        if (isPost)
            m_lastSent.notice = QStringLiteral("[Send Header] PostData>> ")
                + SecretMask::maskQuery(TextCodec::fromCp932(options.body));
        else
            m_lastSent.notice = QStringLiteral("[Send Header] PostData(binary)>> ")
                + QString::number(options.body.size()) + QStringLiteral("bytes");
    }

    // Declared before the request so the callbacks below can write to it for the request's whole
    // life.
    QByteArray body;
    InternetRequest request(std::move(options));
    // Saved and restored so that a nested access, started while this one waits, leaves
    // cancelTransfer aimed at this request again when it ends.
    InternetRequest* const outerRequest = m_activeRequest;
    m_activeRequest = &request;
    const RequestFailure failure = co_await request.perform(
        [&body](const char* data, qsizetype size) {
            // Example: with 10 bytes in a 32767-byte buffer, a 40000-byte chunk first raises
            // capacity to at least 65534, then is appended.
            if (body.capacity() < body.size() + size)
                body.reserve(body.capacity() + BodyGrowthStep);
            body.append(data, size);
        },
        [&body] { body.clear(); });
    // Restored before the local request goes out of scope, so the pointer never outlives it.
    m_activeRequest = outerRequest;
    m_requestMayHaveLeft = request.requestMayHaveLeft();
    m_bodyLimitReached = request.bodyLimitReached();
    // A reply without any header block (no status line at all) is all body. The headers of a reply
    // that then failed stay readable; its body is no page.
    m_rawHeaders = request.headersComplete() ? TextCodec::fromCp932(request.rawHeaders()) : QString();
    // For a failed reply the headers are logged only if its header block was complete.
    if (request.headersComplete() || failure.number == InternetError::None)
        Q_EMIT notice(QStringLiteral("\r\n[----- Reacieve Header -----]\r\n") + m_rawHeaders
                      + QStringLiteral("-----------------------------"));
    // A failed reply's body is cleared again by fail.
    m_body = body;
    if (failure.number != InternetError::None) {
        // Only a failed reply's status is read here; a whole reply's comes with its headers below.
        m_receivedStatus = request.headersComplete() ? ResponseHeaders::parse(m_rawHeaders).status : 0;
        co_return fail(InternetError::getLastErrorText(failure.number, failure.lastResponseText));
    }

    QString detectedEncoding;
    // This also clears the previous page's form names, actions and entries, including values set
    // but not yet sent.
    const int status = parseResponseHeaders(m_rawHeaders, detectedEncoding);
    m_receivedStatus = status;
    if (!fileDownload) {
        const QString wanted = m_recieveKanjiType.toUpper();
        // "AUTO" takes the encoding the headers named; any other setting is used upper-cased.
        // Downloads leave m_kanjiType as it was.
        m_kanjiType = wanted == QLatin1String("AUTO") ? detectedEncoding : wanted;
    }
    m_pageSource.clear();
    m_pageIsBody = false;
    // Status 300 to 399 gives no page, and since the forms were just cleared, a redirect leaves no
    // forms either.
    if (status >= 300 && status <= 399) {
        // A redirect has no page text.
    } else if (fileDownload) {
        // A download keeps its bytes in m_body and no forms are scanned.
        m_pageIsBody = true;
    } else {
        m_pageSource = decodePage(m_body);
        parseForms(m_pageSource);
    }
    co_return status;
}

QCoro::Task<int> HTTPAccess::resend(
    QString url, QString referer, QString cookie, QString proxy, QString userName, QString password, bool fileDownload)
{
    // The flag makes access reuse m_lastSent's body and Content-Type instead of encoding a form.
    m_resending = true;
    const int status = co_await access(m_lastSent.method,
                                       std::move(url),
                                       std::move(referer),
                                       std::move(cookie),
                                       QString(),
                                       std::move(proxy),
                                       std::move(userName),
                                       std::move(password),
                                       fileDownload);
    // Reset once the call returns, so the next access encodes forms again.
    m_resending = false;
    co_return status;
}

QString HTTPAccess::decodePage(const QByteArray& body) const
{
    // EUC-JP bytes are mapped to Shift_JIS and then decoded as CP932.
    if (m_kanjiType == QLatin1String("EUC"))
        return TextCodec::fromCp932(JapaneseCharsets::eucToSjis(body));
    if (m_kanjiType == QLatin1String("UTF8"))
        return Utf8Converter::utf8ToString(body, QString());
    // SJIS, an empty type and any type not named above are all read as CP932.
    return TextCodec::fromCp932(body);
}

void HTTPAccess::cancelTransfer()
{
    // Only the request currently awaited is cancelled.
    if (m_activeRequest)
        m_activeRequest->cancel();
}

int HTTPAccess::parseResponseHeaders(const QString& rawHeaders, QString& detectedEncoding)
{
    ResponseHeaders parsed = ResponseHeaders::parse(rawHeaders);
    detectedEncoding = parsed.detectedEncoding;
    m_headers = std::move(parsed.headers);
    m_setCookies = std::move(parsed.setCookies);
    m_formNames.clear();
    m_formActions.clear();
    m_inputs.clear();
    return parsed.status;
}

QString HTTPAccess::buildFormQuery(const QString& formName)
{
    return FormEncoder::buildFormQuery(m_inputs, formName, m_kanjiType);
}

QByteArray HTTPAccess::buildMultipartBody(const QString& formName, const QString& boundary)
{
    return FormEncoder::buildMultipartBody(m_inputs, formName, boundary);
}

QString HTTPAccess::urlEncode(const QByteArray& bytes)
{
    return FormEncoder::urlEncode(bytes);
}

void HTTPAccess::parseForms(const QString& page)
{
    ScannedForms forms = FormScan::parseForms(page, m_formScan, [this](const QString& text) { Q_EMIT notice(text); });
    m_formNames = std::move(forms.names);
    m_formActions = std::move(forms.actions);
    m_inputs = std::move(forms.inputs);
}

QString HTTPAccess::getFormName(int no) const
{
    // Numbers start at 1; 0, a negative number or one past the end gives "".
    return no >= 1 && no <= m_formNames.size() ? m_formNames.at(no - 1) : QString();
}

QString HTTPAccess::getFormAction(int no) const
{
    return no >= 1 && no <= m_formActions.size() ? m_formActions.at(no - 1) : QString();
}

QString HTTPAccess::getInputValue(const QString& formName, const QString& name) const
{
    return m_inputs.searchInput(formName, name);
}

void HTTPAccess::setInputValue(const QString& formName, const QString& name, const QString& value)
{
    Q_EMIT notice(QStringLiteral("Set >> ") + formName + QStringLiteral(", ") + name + QStringLiteral(", ")
                  + SecretMask::valueForNotice(name, value));
    // A name starting with "+" adds another entry instead of replacing one.
    m_inputs.pushInput(formName, name, value);
}

void HTTPAccess::setInputBinaryValue(const QString& formName, const QString& name, const QByteArray& value)
{
    Q_EMIT notice(QStringLiteral("Set >> ") + formName + QStringLiteral(", ") + name + QStringLiteral(", [binary]"));
    m_inputs.pushInput(formName, name, FormValue::fromBytes(value));
}

void HTTPAccess::setInputValuesFromFile(const QString& formName, const QString& path)
{
    QFile file(path);
    // On an open or read failure the error is reported and no value is set.
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT errorMessage(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Q_EMIT errorMessage(file.errorString());
        return;
    }
    // Lines are CP932 text split at "\n"; each goes through setInputValue, so each produces its
    // own notice.
    for (const QString& rawLine : TextCodec::fromCp932(bytes).split(u'\n')) {
        const QString line = StringHelpers::trimSpaces(rawLine);
        // Blank lines and lines starting with "'" are skipped.
        if (line.isEmpty() || line.startsWith(u'\''))
            continue;
        // Split at the first "=", so the value may hold more: "user = a=b" gives name "user" and
        // value "a=b".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = StringHelpers::trimSpaces(line.left(eq));
        // A line such as "=x" has no name and is skipped.
        if (name.isEmpty())
            continue;
        setInputValue(formName, name, StringHelpers::trimSpaces(line.mid(eq + 1)));
    }
}

} // namespace velmoro
