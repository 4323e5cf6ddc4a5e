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

#include <QCoreApplication>
#include <QFile>

namespace velmoro {

const QString HTTPAccess::DefaultUserAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
const QString HTTPAccess::DefaultBoundary = QStringLiteral("-----------------------------7d33616403c6");

namespace {

constexpr qsizetype BodyGrowthStep = 32767;

const QByteArray AcceptHeader = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                                "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, */*";

// Lets pending events run (timers, windows, other exchanges) at the points the exchange yields.
void pumpEvents(int times)
{
    if (!QCoreApplication::instance())
        return;
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

} // namespace

HTTPAccess::HTTPAccess(QObject* parent)
    : QObject(parent)
{
}

HTTPAccess::~HTTPAccess()
{
    CancelTransfer();
}

int HTTPAccess::fail(const QString& message)
{
    m_errorFlag = true;
    Q_EMIT ErrorMessage(message);
    return 0;
}

int HTTPAccess::Access(const QString& method,
                       const QString& url,
                       const QString& referer,
                       const QString& cookie,
                       const QString& formName,
                       const QString& proxy,
                       const QString& userName,
                       const QString& password,
                       bool fileDownload)
{
    if (m_errorFlag)
        return 0;
    const QString upperMethod = method.toUpper();
    const bool isGet = upperMethod == QLatin1String("GET");
    const bool isPost = upperMethod == QLatin1String("POST");
    const bool isMultipart = upperMethod == QLatin1String("MULTIPARTPOST");
    if (!isGet && !isPost && !isMultipart)
        return fail(QStringLiteral("No support method!!"));
    SiteUrl target = SiteUrl::Parse(url);
    if (!target.isValid())
        return fail(target.errorText());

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
    options.maxBodyBytes = m_maxBodyBytes > 0 ? m_maxBodyBytes : fileDownload ? DownloadBodyLimit : PageBodyLimit;
    options.deadlineMs = m_deadlineMs > 0 ? m_deadlineMs : fileDownload ? DownloadDeadlineMs : PageDeadlineMs;
    options.lowSpeedBytesPerSecond = LowSpeedBytesPerSecond;
    options.lowSpeedSeconds = LowSpeedSeconds;
    if (isGet && !formName.isEmpty()) {
        // The form's fields replace whatever query the URL carried.
        target.setQuery(BuildFormQuery(formName));
    }
    options.url = std::move(target);
    options.headers = {AcceptHeader, "Accept-Language: ja", "Proxy-Connection: Keep-Alive"};
    if (!referer.isEmpty()) {
        options.headers.append("Referer: " + TextCodec::toCp932(referer));
        Q_EMIT Notice(QStringLiteral("[Send Header] Referer>> ") + referer);
    }
    if (!cookie.isEmpty()) {
        options.headers.append("Cookie: " + TextCodec::toCp932(cookie));
        Q_EMIT Notice(QStringLiteral("[Send Header] Cookie>> ") + cookie);
    }
    pumpEvents(2);

    if (m_resending) {
        // A 307 or 308 redirect: the same method and the same body go to the new address.
        if (m_lastSent.hasBody) {
            Q_EMIT Notice(m_lastSent.notice);
            options.headers.append(m_lastSent.contentType);
            options.body = m_lastSent.body;
            options.hasBody = true;
        }
    } else if (isPost) {
        const QString query = BuildFormQuery(formName);
        Q_EMIT Notice(QStringLiteral("[Send Header] PostData>> ") + SecretMask::MaskQuery(query));
        options.headers.append("Content-Type: application/x-www-form-urlencoded");
        options.body = TextCodec::toCp932(query);
        options.hasBody = true;
    } else if (isMultipart) {
        options.body = BuildMultipartBody(formName, m_boundary);
        Q_EMIT Notice(QStringLiteral("[Send Header] PostData(binary)>> ") + QString::number(options.body.size())
                      + QStringLiteral("bytes"));
        options.headers.append("Content-Type: multipart/form-data; boundary=" + TextCodec::toCp932(m_boundary));
        options.hasBody = true;
    }
    if (!m_resending) {
        m_lastSent.method = method;
        m_lastSent.hasBody = options.hasBody;
        m_lastSent.body = options.body;
        m_lastSent.contentType = options.hasBody ? options.headers.last() : QByteArray();
        if (isPost)
            m_lastSent.notice = QStringLiteral("[Send Header] PostData>> ")
                + SecretMask::MaskQuery(TextCodec::fromCp932(options.body));
        else
            m_lastSent.notice = QStringLiteral("[Send Header] PostData(binary)>> ")
                + QString::number(options.body.size()) + QStringLiteral("bytes");
    }

    QByteArray body;
    InternetRequest request(std::move(options));
    InternetRequest* const outerRequest = m_activeRequest;
    m_activeRequest = &request;
    const RequestFailure failure = request.perform(
        [&body](const char* data, qsizetype size) {
            if (body.capacity() < body.size() + size)
                body.reserve(body.capacity() + BodyGrowthStep);
            body.append(data, size);
        },
        [&body] { body.clear(); });
    m_activeRequest = outerRequest;
    m_bodyLimitReached = request.bodyLimitReached();

    // A failure before the header block leaves the last exchange's results; a reply without any
    // header block (no status line at all) is all body.
    if (request.headersComplete() || failure.number == InternetError::None) {
        m_rawHeaders = request.headersComplete() ? TextCodec::fromCp932(request.rawHeaders()) : QString();
        Q_EMIT Notice(QStringLiteral("\r\n[----- Reacieve Header -----]\r\n") + m_rawHeaders
                      + QStringLiteral("-----------------------------"));
        if (m_pageIsBody && failure.number != InternetError::None) {
            // The previous page text outlives its body when this exchange fails during the body.
            m_pageSource = QString::fromLatin1(m_body);
            m_pageIsBody = false;
        }
        m_body = body;
    }
    if (failure.number != InternetError::None)
        return fail(InternetError::GetLastErrorText(failure.number, failure.lastResponseText));

    QString detectedEncoding;
    const int status = ParseResponseHeaders(m_rawHeaders, detectedEncoding);
    if (!fileDownload) {
        const QString wanted = m_recieveKanjiType.toUpper();
        m_kanjiType = wanted == QLatin1String("AUTO") ? detectedEncoding : wanted;
    }
    pumpEvents(1);
    m_pageSource.clear();
    m_pageIsBody = false;
    if (status >= 300 && status <= 399) {
        // A redirect has no page text.
    } else if (fileDownload) {
        m_pageIsBody = true;
    } else {
        m_pageSource = decodePage(m_body);
        pumpEvents(1);
        ParseForms(m_pageSource);
    }
    return status;
}

int HTTPAccess::Resend(const QString& url,
                       const QString& referer,
                       const QString& cookie,
                       const QString& proxy,
                       const QString& userName,
                       const QString& password,
                       bool fileDownload)
{
    m_resending = true;
    const int status
        = Access(m_lastSent.method, url, referer, cookie, QString(), proxy, userName, password, fileDownload);
    m_resending = false;
    return status;
}

QString HTTPAccess::decodePage(const QByteArray& body) const
{
    if (m_kanjiType == QLatin1String("EUC"))
        return TextCodec::fromCp932(JapaneseCharsets::EucToSjis(body));
    if (m_kanjiType == QLatin1String("UTF8"))
        return Utf8Converter::Utf8ToString(body, QString());
    return TextCodec::fromCp932(body);
}

void HTTPAccess::CancelTransfer()
{
    if (m_activeRequest)
        m_activeRequest->cancel();
}

int HTTPAccess::ParseResponseHeaders(const QString& rawHeaders, QString& detectedEncoding)
{
    ResponseHeaders parsed = ResponseHeaders::Parse(rawHeaders);
    detectedEncoding = parsed.detectedEncoding;
    m_headers = std::move(parsed.headers);
    m_setCookies = std::move(parsed.setCookies);
    m_formNames.clear();
    m_formActions.clear();
    m_inputs.Clear();
    return parsed.status;
}

QString HTTPAccess::BuildFormQuery(const QString& formName)
{
    return FormEncoder::BuildFormQuery(m_inputs, formName, m_kanjiType);
}

QByteArray HTTPAccess::BuildMultipartBody(const QString& formName, const QString& boundary)
{
    return FormEncoder::BuildMultipartBody(m_inputs, formName, boundary);
}

QString HTTPAccess::URLEncode(const QByteArray& bytes)
{
    return FormEncoder::URLEncode(bytes);
}

void HTTPAccess::ParseForms(const QString& page)
{
    ScannedForms forms = FormScan::ParseForms(page, m_formScan, [this](const QString& text) { Q_EMIT Notice(text); });
    m_formNames = std::move(forms.names);
    m_formActions = std::move(forms.actions);
    m_inputs = std::move(forms.inputs);
}

QString HTTPAccess::GetFormName(int no) const
{
    return no >= 1 && no <= m_formNames.size() ? m_formNames.at(no - 1) : QString();
}

QString HTTPAccess::GetFormAction(int no) const
{
    return no >= 1 && no <= m_formActions.size() ? m_formActions.at(no - 1) : QString();
}

QString HTTPAccess::GetInputValue(const QString& formName, const QString& name) const
{
    return m_inputs.SearchInput(formName, name);
}

void HTTPAccess::SetInputValue(const QString& formName, const QString& name, const QString& value)
{
    Q_EMIT Notice(QStringLiteral("Set >> ") + formName + QStringLiteral(", ") + name + QStringLiteral(", ")
                  + SecretMask::ValueForNotice(name, value));
    m_inputs.PushInput(formName, name, value);
}

void HTTPAccess::SetInputBinaryValue(const QString& formName, const QString& name, const QByteArray& value)
{
    Q_EMIT Notice(QStringLiteral("Set >> ") + formName + QStringLiteral(", ") + name + QStringLiteral(", [binary]"));
    m_inputs.PushInput(formName, name, FormValue::fromBytes(value));
}

void HTTPAccess::SetInputValuesFromFile(const QString& formName, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT ErrorMessage(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Q_EMIT ErrorMessage(file.errorString());
        return;
    }
    for (const QString& rawLine : TextCodec::fromCp932(bytes).split(u'\n')) {
        const QString line = StringHelpers::TrimSpaces(rawLine);
        if (line.isEmpty() || line.startsWith(u'\''))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = StringHelpers::TrimSpaces(line.left(eq));
        if (name.isEmpty())
            continue;
        SetInputValue(formName, name, StringHelpers::TrimSpaces(line.mid(eq + 1)));
    }
}

} // namespace velmoro
