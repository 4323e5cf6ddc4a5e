#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velmoro::test {

// A browser stand-in for the web page's tests: one request at a time over libcurl on a thread of its
// own, while the test's event loop keeps serving the page. It keeps the session cookie it is given,
// sends the Origin of the page on every POST unless told otherwise, and never follows a redirect.
class PageClient
{
public:
    struct Answer
    {
        long status = 0; // 0: no HTTP answer at all
        QByteArray body;
        QList<QByteArray> setCookies;
        QByteArray location;
        QByteArray retryAfter;
        QString error; // libcurl's, when there was no answer
    };

    // base: "http://127.0.0.1:PORT"; https: the server's certificate is taken without a check.
    explicit PageClient(QString base);

    Answer get(const QString& path, const QList<QByteArray>& headers = {});
    // form: name=value pairs, encoded here. Without origin given, the page's own is sent.
    Answer post(const QString& path,
                const QList<QPair<QString, QString>>& form,
                const QList<QByteArray>& headers = {},
                std::optional<QByteArray> origin = std::nullopt);
    Answer postRaw(const QString& path, const QByteArray& body, const QList<QByteArray>& headers);

    // Signs in with password; true when a session cookie came back (kept from then on).
    bool signIn(const QString& password);
    // The hidden CSRF field of the last page that held one.
    QString csrf() const { return m_csrf; }
    QString cookie() const { return m_cookie; }
    void setCookie(const QString& cookie) { m_cookie = cookie; }
    void setCsrf(const QString& csrf) { m_csrf = csrf; }
    const QString& base() const { return m_base; }

private:
    Answer exchange(const QString& path, const QByteArray* body, QList<QByteArray> headers);
    void keep(const Answer& answer);

    QString m_base;
    QString m_cookie;
    QString m_csrf;
};

} // namespace velmoro::test
