#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRect>
#include <QString>

namespace velmoro::test {

// Debian's Chromium driven through chromedriver's WebDriver protocol (JSON over HTTP on 127.0.0.1), for
// the web page's end-to-end test. The browser is headless, without sandbox, GPU or any network of its
// own beyond the page, in a fresh profile, with a phone's viewport.
class WebDriverSession
{
public:
    static QString chromium();
    static QString chromedriver();
    // Both programs are installed.
    static bool available();

    ~WebDriverSession();

    // Starts chromedriver on a free port and opens a browser of width × height CSS pixels (device pixel
    // ratio 1) with profileFolder as its profile. The error when either does not come up.
    QString start(const QString& profileFolder, int width, int height);

    bool open(const QString& url);
    QString currentUrl();
    // The element's id, "" when the selector finds none.
    QString find(const QString& cssSelector);
    bool type(const QString& element, const QString& text);
    bool click(const QString& element);
    // The value of a script's return.
    QJsonValue script(const QString& body);
    QString text(const QString& cssSelector);
    // The element's box in viewport CSS pixels, after scrolling it to the top.
    QRect boxOf(const QString& cssSelector);
    QByteArray screenshotPng();

private:
    QJsonObject call(const QByteArray& method, const QString& path, const QJsonObject& body = {});

    QProcess m_driver;
    quint16 m_port = 0;
    QString m_session;
};

} // namespace velmoro::test
