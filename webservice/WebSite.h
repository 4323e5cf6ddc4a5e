#pragma once

#include "engine/control/ControlCommands.h"
#include "webservice/HttpListener.h"
#include "webservice/SignInThrottle.h"
#include "webservice/WebPages.h"
#include "webservice/WebSessions.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>

namespace velmoro {

// What the web page does with each request: the sign-in and its sessions, the checks every change
// passes (a session, its CSRF token, a same-origin Origin or Referer), and the pages. Registering,
// changing and removing go through the same requests the command line sends, so the page refuses what
// the windows and the command line refuse, with their words.
class WebSite : public QObject
{
    Q_OBJECT
public:
    struct Backend
    {
        // Runs one command line request ("add", "list", "status", …).
        std::function<QCoro::Task<ControlCommands::Reply>(QJsonObject)> run;
        std::function<QStringList(int lines)> recentLog;
        // Read at each sign-in, so that a new password counts at once.
        std::function<QString()> passwordHash;
    };

    static constexpr int LogLines = 200;

    explicit WebSite(Backend backend, QObject* parent = nullptr);

    void handle(WebRequest request, HttpListener::Respond respond);

    int sessionCount() const { return m_sessions.size(); }
    void closeSessions() { m_sessions = WebSessions(); }

private:
    struct Visitor
    {
        QString token;
        QString csrf;
        QString notice;
    };

    QCoro::Task<> serve(WebRequest request, HttpListener::Respond respond);
    void signIn(const WebRequest& request, HttpListener::Respond respond);
    void signedIn(const QString& peer, bool secure, bool matches, const HttpListener::Respond& respond);
    QCoro::Task<WebResponse> listPage(Visitor visitor, QString error, WebPages::Entered entered, int status);
    QCoro::Task<WebResponse>
    editPage(Visitor visitor, QString id, QString error, std::optional<WebPages::Entered> entered, int status);
    QCoro::Task<WebResponse> logPage(Visitor visitor);
    QCoro::Task<WebResponse> add(Visitor visitor, QHash<QString, QString> form);
    QCoro::Task<WebResponse> update(Visitor visitor, QHash<QString, QString> form);
    QCoro::Task<WebResponse> remove(Visitor visitor, QHash<QString, QString> form);
    QCoro::Task<QJsonObject> status();
    WebResponse done(const QString& token, const QString& notice);

    // Whether a change comes from a page of this server: its Origin, or failing that its Referer, names
    // the host the request was sent to.
    static bool sameOrigin(const WebRequest& request);
    static bool secure(const WebRequest& request);

    Backend m_backend;
    WebSessions m_sessions;
    SignInThrottle m_throttle;
    QSet<QString> m_verifying; // addresses whose sign-in is being checked: one at a time each
};

} // namespace velmoro
