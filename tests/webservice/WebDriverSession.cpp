/*
 * Drives a headless browser through a driver process that speaks the WebDriver JSON protocol over
 * HTTP on loopback. start picks a free port, launches the driver, polls its status until it is
 * ready, and opens a session with mobile device metrics. Every other method sends one request
 * through call, with the stored session id in its path, and reads the answer's "value". The
 * destructor ends the session and then kills the driver.
 */
#include "WebDriverSession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include <curl/curl.h>

namespace velmoro::test {

namespace {

// The key under which the find answer holds the element's reference, as read by find below.
const QString ElementKey = QStringLiteral("element-6066-11e4-a52e-4f735466cecf");

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// Listening on port 0 lets the system choose a port; the probe closes on return so the driver can
// bind it, and 0 means no port was found.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

QString WebDriverSession::chromium()
{
    return QStringLiteral("/usr/bin/chromium");
}

QString WebDriverSession::chromedriver()
{
    return QStringLiteral("/usr/bin/chromedriver");
}

bool WebDriverSession::available()
{
    // Both fixed paths must exist; the end-to-end test skips itself otherwise.
    return QFile::exists(chromium()) && QFile::exists(chromedriver());
}

WebDriverSession::~WebDriverSession()
{
    // Ends the browser session through the driver before the driver process is killed.
    if (!m_session.isEmpty())
        call("DELETE", QStringLiteral("/session/") + m_session);
    if (m_driver.state() != QProcess::NotRunning) {
        m_driver.kill();
        m_driver.waitForFinished(5000);
    }
}

// Returns the parsed answer, an {"error": message} object when the transport fails, or an empty
// object when the body is not JSON.
QJsonObject WebDriverSession::call(const QByteArray& method, const QString& path, const QJsonObject& body)
{
    QByteArray received;
    const QByteArray url = QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path).toUtf8();
    const QByteArray content = QJsonDocument(body).toJson(QJsonDocument::Compact);
    CURL* curl = curl_easy_init();
    // Attached only to POST requests but freed after every request.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Sets the verb for GET and DELETE as well; only a POST carries the JSON body.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(content.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, content.constData());
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        return {{QStringLiteral("error"), QString::fromUtf8(curl_easy_strerror(rc))}};
    return QJsonDocument::fromJson(received).object();
}

QString WebDriverSession::start(const QString& profileFolder, int width, int height)
{
    m_port = freePort();
    // The driver's standard error goes to the test's own, so its complaints show up in the test
    // output.
    m_driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_driver.start(chromedriver(),
                   {QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--allowed-ips=127.0.0.1")});
    if (!m_driver.waitForStarted(10000))
        return QStringLiteral("chromedriver does not start");
    // The driver answers /status before it is ready, so this polls until value.ready is true or 20
    // seconds pass.
    const bool ready = QTest::qWaitFor(
        [&] { return call("GET", QStringLiteral("/status")).value(u"value").toObject().value(u"ready").toBool(); },
        20000);
    if (!ready)
        return QStringLiteral("chromedriver does not answer");
    // Headless with no proxy server, so the browser only reaches the loopback page, with its
    // profile in the folder the test gives.
    const QJsonArray arguments{QStringLiteral("--headless"),
                               QStringLiteral("--no-sandbox"),
                               QStringLiteral("--disable-gpu"),
                               QStringLiteral("--disable-quic"),
                               QStringLiteral("--no-first-run"),
                               QStringLiteral("--disable-background-networking"),
                               QStringLiteral("--disable-component-update"),
                               QStringLiteral("--disable-sync"),
                               QStringLiteral("--disable-dev-shm-usage"),
                               QStringLiteral("--no-proxy-server"),
                               QString(QStringLiteral("--user-data-dir=") + profileFolder)};
    // A pixel ratio of 1 makes a screenshot exactly width by height pixels, which the end-to-end
    // test checks.
    const QJsonObject metrics{{QStringLiteral("width"), width},
                              {QStringLiteral("height"), height},
                              {QStringLiteral("pixelRatio"), 1},
                              {QStringLiteral("mobile"), true},
                              {QStringLiteral("touch"), true}};
    const QJsonObject options{
        {QStringLiteral("binary"), chromium()},
        {QStringLiteral("args"), arguments},
        {QStringLiteral("mobileEmulation"), QJsonObject{{QStringLiteral("deviceMetrics"), metrics}}}};
    const QJsonObject capabilities{{QStringLiteral("alwaysMatch"),
                                    QJsonObject{{QStringLiteral("browserName"), QStringLiteral("chrome")},
                                                {QStringLiteral("goog:chromeOptions"), options}}}};
    const QJsonObject answer
        = call("POST", QStringLiteral("/session"), {{QStringLiteral("capabilities"), capabilities}});
    // The session id sits under value; without one the whole answer is returned as the error text.
    m_session = answer.value(u"value").toObject().value(u"sessionId").toString();
    if (m_session.isEmpty())
        return QStringLiteral("no browser session: ") + QString::fromUtf8(QJsonDocument(answer).toJson());
    return QString();
}

bool WebDriverSession::open(const QString& url)
{
    const QJsonObject answer
        = call("POST", QStringLiteral("/session/%1/url").arg(m_session), {{QStringLiteral("url"), url}});
    // A successful command answers with a null value, so any other value counts as failure.
    return answer.value(u"value").isNull();
}

QString WebDriverSession::currentUrl()
{
    return call("GET", QStringLiteral("/session/%1/url").arg(m_session)).value(u"value").toString();
}

QString WebDriverSession::find(const QString& cssSelector)
{
    const QJsonObject answer
        = call("POST",
               QStringLiteral("/session/%1/element").arg(m_session),
               {{QStringLiteral("using"), QStringLiteral("css selector")}, {QStringLiteral("value"), cssSelector}});
    return answer.value(u"value").toObject().value(ElementKey).toString();
}

bool WebDriverSession::type(const QString& element, const QString& text)
{
    if (element.isEmpty())
        return false;
    // Clears the field first so the typed text replaces its content; the clear's own answer is not
    // checked.
    call("POST", QStringLiteral("/session/%1/element/%2/clear").arg(m_session, element));
    const QJsonObject answer = call("POST",
                                    QStringLiteral("/session/%1/element/%2/value").arg(m_session, element),
                                    {{QStringLiteral("text"), text}});
    return answer.value(u"value").isNull();
}

bool WebDriverSession::click(const QString& element)
{
    if (element.isEmpty())
        return false;
    return call("POST", QStringLiteral("/session/%1/element/%2/click").arg(m_session, element))
        .value(u"value")
        .isNull();
}

QJsonValue WebDriverSession::script(const QString& body)
{
    return call("POST",
                QStringLiteral("/session/%1/execute/sync").arg(m_session),
                {{QStringLiteral("script"), body}, {QStringLiteral("args"), QJsonArray()}})
        .value(u"value");
}

QString WebDriverSession::text(const QString& cssSelector)
{
    // The selector becomes a JavaScript string literal by writing it as a one-element JSON array
    // and stripping the brackets: #a becomes ["#a"], then "#a", with any quotes escaped. A missing
    // element gives null, so the result is empty.
    return script(QStringLiteral("var e = document.querySelector(%1); return e ? e.innerText : null;")
                      .arg(QString::fromUtf8(QJsonDocument(QJsonArray{cssSelector}).toJson(QJsonDocument::Compact))
                               .mid(1)
                               .chopped(1)))
        .toString();
}

QRect WebDriverSession::boxOf(const QString& cssSelector)
{
    const QString quoted
        = QString::fromUtf8(QJsonDocument(QJsonArray{cssSelector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // Scrolls the element into view before measuring, so the box is in the viewport coordinates a
    // screenshot shows; a missing element gives an empty rectangle at 0,0.
    const QJsonObject box = script(QStringLiteral("var e = document.querySelector(%1); if (!e) return null;"
                                                  "e.scrollIntoView(true); var r = e.getBoundingClientRect();"
                                                  "return {x: r.left, y: r.top, w: r.width, h: r.height};")
                                       .arg(quoted))
                                .toObject();
    // Rounds fractional CSS pixels to whole pixels.
    const auto whole = [&](const char16_t* key) { return qRound(box.value(QStringView(key)).toDouble()); };
    return QRect(whole(u"x"), whole(u"y"), whole(u"w"), whole(u"h"));
}

QByteArray WebDriverSession::screenshotPng()
{
    const QString base64
        = call("GET", QStringLiteral("/session/%1/screenshot").arg(m_session)).value(u"value").toString();
    // The screenshot arrives as base64 PNG text; a failed call decodes to empty bytes.
    return QByteArray::fromBase64(base64.toLatin1());
}

} // namespace velmoro::test
