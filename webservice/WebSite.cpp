/*
 * Serves the web page's requests, rendered on the server. Each request passes path, origin,
 * session and CSRF checks in serve, then reaches a page builder or a change handler. These send
 * control commands through the backend's run callback, which is awaited as coroutines. A change
 * replies with a redirect to the list and leaves a one-time notice on the session. Sign-in checks
 * the password on the thread pool, limited by a per-peer throttle, and opens a session with a
 * cookie only when the password matches.
 */
#include "WebSite.h"

#include "webservice/PasswordHash.h"

#include "auction/SiteAddresses.h"
#include "common/Clock.h"
#include "engine/control/ControlProtocol.h"

#include <QFuture>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcSite, "velmoro.web")

const QString Csrf = QStringLiteral("csrf");

WebResponse refusedChange()
{
    // Origin failures and CSRF failures give the same answer, so a refused client cannot tell
    // which check failed.
    return WebResponse::text(
        403,
        QStringLiteral("この操作は受け付けられません。ページを開き直してから、もう一度お試しください。"
                       "(403)"));
}

WebPages::Entered enteredFrom(const QHash<QString, QString>& form)
{
    // A missing field reads as an empty string. Every value is trimmed.
    return WebPages::Entered{form.value(QStringLiteral("id")).trimmed(),
                             form.value(QStringLiteral("limit")).trimmed(),
                             form.value(QStringLiteral("lead")).trimmed(),
                             form.value(QStringLiteral("quantity")).trimmed(),
                             form.value(QStringLiteral("method")).trimmed(),
                             form.value(QStringLiteral("group")).trimmed()};
}

// The row's settings as the change form shows them.
WebPages::Entered enteredFrom(const QJsonObject& row)
{
    const QString group = row.value(ControlFields::Group).toString();
    // Numbers are written as plain integers, such as 12000 with no separators, so that update can
    // compare them as text. An auction with no group shows NoGroup.
    return WebPages::Entered{row.value(ControlFields::Id).toString(),
                             QString::number(row.value(ControlFields::Limit).toInteger()),
                             QString::number(row.value(ControlFields::Lead).toInteger()),
                             QString::number(row.value(ControlFields::Quantity).toInteger()),
                             row.value(ControlFields::Method).toString(),
                             group.isEmpty() ? ControlFields::NoGroup : group};
}

// Built outside the co_await expressions: GCC 12 cannot keep an initializer list across one.
QJsonObject command(const QString& name, const QString& id = QString())
{
    QJsonObject request{{ControlFields::Command, name}};
    // A null id leaves the field out. An empty but non-null id is still sent.
    if (!id.isNull())
        request.insert(ControlFields::Id, id);
    return request;
}

QJsonObject rowOf(const QJsonArray& auctions, const QString& id)
{
    // Returns the first row whose ID matches, or an empty object when none does. The callers treat
    // an empty object as "not registered".
    for (const QJsonValue& auction : auctions) {
        if (auction.toObject().value(ControlFields::Id).toString() == id)
            return auction.toObject();
    }
    return {};
}

// host and port of an address or a Host header; the port the scheme implies when none is written.
QString authority(const QUrl& url, const QString& scheme)
{
    return url.host().toLower() + u':' + QString::number(url.port(scheme == u"https" ? 443 : 80));
}

} // namespace

WebSite::WebSite(Backend backend, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
}

bool WebSite::secure(const WebRequest& request)
{
    // A reverse proxy on this machine that speaks HTTPS to the phone says so.
    return request.https
        || (request.peerIsLoopback && request.forwardedProto.compare(u"https", Qt::CaseInsensitive) == 0);
}

bool WebSite::sameOrigin(const WebRequest& request)
{
    // Origin is preferred. Referer stands in when a browser leaves Origin out. Without either, a
    // change is refused.
    const QString source = !request.origin.isEmpty() ? request.origin : request.referer;
    if (source.isEmpty() || source == u"null" || request.host.isEmpty())
        return false;
    const QUrl from(source);
    if (!from.isValid() || from.host().isEmpty() || (from.scheme() != u"http" && from.scheme() != u"https"))
        return false;
    // The "//" prefix makes QUrl read the Host header as host and port rather than as a path.
    const QUrl to(QStringLiteral("//") + request.host);
    if (!to.isValid() || to.host().isEmpty())
        return false;
    // Both sides use the source's scheme for the default port, so only host and port are compared.
    return authority(from, from.scheme()) == authority(to, from.scheme());
}

void WebSite::handle(WebRequest request, HttpListener::Respond respond)
{
    serve(std::move(request), std::move(respond));
}

QCoro::Task<> WebSite::serve(WebRequest request, HttpListener::Respond respond)
{
    // Later awaits may outlive this WebSite. self shows whether it is still there before
    // answering.
    const QPointer<WebSite> self(this);
    const bool get = request.method == u"GET" || request.method == u"HEAD";
    const bool post = request.method == u"POST";
    // The style sheet and script are served before any session check, so the sign-in page can use
    // them too.
    if (get && request.path == u"/style.css") {
        respond(WebResponse{200, "text/css; charset=utf-8", WebPages::styleSheet(), {}});
        co_return;
    }
    if (get && request.path == u"/countdown.js") {
        respond(WebResponse{200, "text/javascript; charset=utf-8", WebPages::countdownScript(), {}});
        co_return;
    }
    static const QStringList pages{QStringLiteral("/"),
                                   QStringLiteral("/signin"),
                                   QStringLiteral("/signout"),
                                   QStringLiteral("/edit"),
                                   QStringLiteral("/log"),
                                   QStringLiteral("/add"),
                                   QStringLiteral("/update"),
                                   QStringLiteral("/remove")};
    if (!pages.contains(request.path)) {
        respond(WebResponse::notFound());
        co_return;
    }
    // The origin check runs before the session lookup. This covers the sign-in form as well.
    if (post && !sameOrigin(request)) {
        qCWarning(lcSite).noquote() << "web: a change from another origin was refused:" << request.path
                                    << request.peerAddress;
        respond(refusedChange());
        co_return;
    }
    const QDateTime now = Clock::now();
    // find also extends the session's idle time on every request that carries a valid cookie.
    WebSessions::Session* session = m_sessions.find(WebSessions::tokenOf(request.cookie), now);
    if (request.path == u"/signin") {
        if (post)
            signIn(request, std::move(respond));
        else if (session)
            respond(WebResponse::seeOther(QStringLiteral("/")));
        else
            respond(WebResponse::html(200, WebPages::signIn(QString())));
        co_return;
    }
    if (!session) {
        // A signed-out GET is sent to the sign-in page. A signed-out POST gets a 403 instead,
        // since a redirect would drop the form.
        respond(get ? WebResponse::seeOther(QStringLiteral("/signin"))
                    : WebResponse::text(403, QStringLiteral("ログインしてください。(403)")));
        co_return;
    }
    if (post && !WebSessions::sameToken(request.form.value(Csrf), session->csrf)) {
        qCWarning(lcSite).noquote() << "web: a change without its form token was refused:" << request.path
                                    << request.peerAddress;
        respond(refusedChange());
        co_return;
    }
    // The notice of the change before is told once.
    Visitor visitor{session->token, session->csrf, get ? std::exchange(session->notice, QString()) : QString()};
    WebResponse response;
    if (get && request.path == u"/")
        response = co_await listPage(visitor, QString(), WebPages::Entered{}, 200);
    else if (get && request.path == u"/edit")
        response = co_await editPage(visitor, request.query.value(QStringLiteral("id")), QString(), std::nullopt, 200);
    else if (get && request.path == u"/log")
        response = co_await logPage(visitor);
    else if (post && request.path == u"/add")
        response = co_await add(visitor, request.form);
    else if (post && request.path == u"/update")
        response = co_await update(visitor, request.form);
    else if (post && request.path == u"/remove")
        response = co_await remove(visitor, request.form);
    else if (post && request.path == u"/signout") {
        // The session closes on the server and the cookie is cleared in the browser. An old copy
        // of the cookie then finds nothing.
        m_sessions.close(visitor.token);
        response = WebResponse::seeOther(QStringLiteral("/signin"));
        response.headers.append({"Set-Cookie", WebSessions::cookie(QString(), secure(request)).toUtf8()});
    } else {
        response = WebResponse::text(405, QStringLiteral("この方法では開けません。(405)"));
    }
    if (self)
        respond(std::move(response));
}

void WebSite::signIn(const WebRequest& request, HttpListener::Respond respond)
{
    const QString peer = request.peerAddress;
    // If a check for this peer is already in progress, the attempt is refused like a throttled
    // one. Parallel guesses cannot get ahead of the failure count.
    const qint64 wait = m_throttle.waitSeconds(peer, Clock::now());
    if (wait > 0 || m_verifying.contains(peer)) {
        qCWarning(lcSite).noquote() << "web: a sign-in was held back for" << wait << "s:" << peer;
        WebResponse slowed = WebResponse::html(
            429,
            WebPages::signIn(QStringLiteral("ログインの失敗が続いたため、%1秒後までお待ちください。")
                                 .arg(std::max<qint64>(wait, 1))));
        slowed.headers.append({"Retry-After", QByteArray::number(std::max<qint64>(wait, 1))});
        respond(std::move(slowed));
        return;
    }
    const QString hash = m_backend.passwordHash ? m_backend.passwordHash() : QString();
    if (hash.isEmpty()) {
        respond(WebResponse::html(403,
                                  WebPages::signIn(QStringLiteral(
                                      "パスワードが設定されていません。velmoro web password で設定してください。"))));
        return;
    }
    // Checking a hash takes a while on purpose; the bids' timers must not wait for it.
    m_verifying.insert(peer);
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    const QString password = request.form.value(QStringLiteral("password"));
    QThreadPool::globalInstance()->start([promise, hash, password] {
        promise->start();
        promise->addResult(PasswordHash::matches(hash, password));
        promise->finish();
    });
    const bool isSecure = secure(request);
    // The result is handled on this object's thread. Whether the request was secure is captured
    // now, because the request is gone by then.
    future.then(this, [this, peer, isSecure, respond](bool matches) { signedIn(peer, isSecure, matches, respond); });
}

void WebSite::signedIn(const QString& peer, bool isSecure, bool matches, const HttpListener::Respond& respond)
{
    m_verifying.remove(peer);
    const QDateTime now = Clock::now();
    if (!matches) {
        // failed records the miss and returns any wait now imposed, which is added to the message.
        const qint64 wait = m_throttle.failed(peer, now);
        qCWarning(lcSite).noquote() << "web: a sign-in with a wrong password from" << peer;
        QString error = QStringLiteral("パスワードが違います。");
        if (wait > 0)
            error += QStringLiteral("%1秒待ってから、もう一度お試しください。").arg(wait);
        respond(WebResponse::html(403, WebPages::signIn(error)));
        return;
    }
    // A correct password clears the peer's failure record.
    m_throttle.succeeded(peer);
    const WebSessions::Session& session = m_sessions.open(now);
    qCInfo(lcSite).noquote() << "web: signed in from" << peer;
    WebResponse response = WebResponse::seeOther(QStringLiteral("/"));
    // The cookie gets Secure only when the request came over HTTPS directly or through a local
    // proxy.
    response.headers.append({"Set-Cookie", WebSessions::cookie(session.token, isSecure).toUtf8()});
    respond(std::move(response));
}

QCoro::Task<QJsonObject> WebSite::status()
{
    const ControlCommands::Reply reply = co_await m_backend.run(command(ControlCommandNames::Status));
    co_return reply.data;
}

QCoro::Task<WebResponse> WebSite::listPage(Visitor visitor, QString error, WebPages::Entered entered, int status)
{
    const QJsonObject state = co_await this->status();
    const ControlCommands::Reply list = co_await m_backend.run(command(ControlCommandNames::List));
    // A failed list leaves the list empty and shows its error. When error was passed in, this
    // error replaces it.
    if (!list.ok)
        error = list.error;
    const WebPages::Frame frame{state, visitor.csrf, visitor.notice, error};
    co_return WebResponse::html(status,
                                WebPages::list(frame, list.data.value(ControlFields::Auctions).toArray(), entered));
}

QCoro::Task<WebResponse>
WebSite::editPage(Visitor visitor, QString id, QString error, std::optional<WebPages::Entered> entered, int status)
{
    const QJsonObject state = co_await this->status();
    const ControlCommands::Reply list = co_await m_backend.run(command(ControlCommandNames::List));
    const QJsonObject row = rowOf(list.data.value(ControlFields::Auctions).toArray(), id);
    // An ID that is no longer listed sends the user back to the list with a notice. The ID is cut
    // to 40 characters there.
    if (row.isEmpty())
        co_return done(visitor.token, QStringLiteral("%1 は登録されていません。").arg(id.left(40)));
    const WebPages::Frame frame{state, visitor.csrf, visitor.notice, error};
    // After a refused change the form shows what was typed. Otherwise it shows the stored
    // settings.
    co_return WebResponse::html(status, WebPages::edit(frame, row, entered ? *entered : enteredFrom(row)));
}

QCoro::Task<WebResponse> WebSite::logPage(Visitor visitor)
{
    const QJsonObject state = co_await this->status();
    const QStringList lines = m_backend.recentLog ? m_backend.recentLog(LogLines) : QStringList();
    co_return WebResponse::html(200, WebPages::log(WebPages::Frame{state, visitor.csrf, visitor.notice, {}}, lines));
}

WebResponse WebSite::done(const QString& token, const QString& notice)
{
    // The session is looked up again by token, since it may have closed during the awaits. In that
    // case the notice is dropped and the redirect still goes out.
    if (WebSessions::Session* session = m_sessions.find(token, Clock::now()))
        session->notice = notice;
    return WebResponse::seeOther(QStringLiteral("/"));
}

QCoro::Task<WebResponse> WebSite::add(Visitor visitor, QHash<QString, QString> form)
{
    const WebPages::Entered entered = enteredFrom(form);
    // A pasted item address counts as its ID, as in the toolbar's box.
    const QString id = SiteAddresses::auctionIdFromText(entered.id).trimmed();
    QJsonObject request = command(ControlCommandNames::Add, id);
    const std::pair<QString, QString> options[] = {{ControlFields::Limit, entered.limit},
                                                   {ControlFields::Lead, entered.lead},
                                                   {ControlFields::Quantity, entered.quantity},
                                                   {ControlFields::Method, entered.method},
                                                   {ControlFields::Group, entered.group}};
    // Empty fields are left out of the request.
    for (const auto& [key, value] : options) {
        if (!value.isEmpty())
            request.insert(key, value);
    }
    const ControlCommands::Reply reply = co_await m_backend.run(request);
    if (!reply.ok) {
        qCInfo(lcSite).noquote() << "web: a registration was refused:" << reply.error;
        // A refused registration renders the list again with status 400 and the typed values,
        // rather than redirecting.
        co_return co_await listPage(visitor, reply.error, entered, 400);
    }
    co_return done(visitor.token, QStringLiteral("%1 を登録しました。").arg(id));
}

QCoro::Task<WebResponse> WebSite::update(Visitor visitor, QHash<QString, QString> form)
{
    const WebPages::Entered entered = enteredFrom(form);
    const ControlCommands::Reply list = co_await m_backend.run(command(ControlCommandNames::List));
    const QJsonObject row = rowOf(list.data.value(ControlFields::Auctions).toArray(), entered.id);
    if (row.isEmpty())
        co_return done(visitor.token, QStringLiteral("%1 は登録されていません。").arg(entered.id.left(40)));
    // Only what the user changed is sent: an unchanged method or group is no request to set it again.
    const WebPages::Entered current = enteredFrom(row);
    QJsonObject request = command(ControlCommandNames::Update, entered.id);
    // Commas are removed so that a typed "12,000" compares equal to the stored "12000".
    const auto number = [](const QString& text) { return QString(text).remove(u',').trimmed(); };
    const std::tuple<QString, QString, QString> options[]
        = {{ControlFields::Limit, number(entered.limit), current.limit},
           {ControlFields::Lead, number(entered.lead), current.lead},
           {ControlFields::Quantity, number(entered.quantity), current.quantity},
           {ControlFields::Method, entered.method, current.method},
           {ControlFields::Group, entered.group.isEmpty() ? ControlFields::NoGroup : entered.group, current.group}};
    for (const auto& [key, value, was] : options) {
        if (value != was)
            request.insert(key, value.isEmpty() && key != ControlFields::Group ? QStringLiteral(" ") : value);
    }
    // Only the command name and ID are present, so no field differs from the stored row.
    if (request.size() == 2)
        co_return done(visitor.token, QStringLiteral("%1 は変更されていません。").arg(entered.id));
    const ControlCommands::Reply reply = co_await m_backend.run(request);
    if (!reply.ok) {
        qCInfo(lcSite).noquote() << "web: a change was refused:" << reply.error;
        co_return co_await editPage(visitor, entered.id, reply.error, entered, 400);
    }
    co_return done(visitor.token, QStringLiteral("%1 を変更しました。").arg(entered.id));
}

QCoro::Task<WebResponse> WebSite::remove(Visitor visitor, QHash<QString, QString> form)
{
    const QString id = form.value(QStringLiteral("id")).trimmed();
    // The ID is trimmed, but a pasted address is not turned into an ID the way it is in add.
    const ControlCommands::Reply reply = co_await m_backend.run(command(ControlCommandNames::Remove, id));
    if (!reply.ok) {
        qCInfo(lcSite).noquote() << "web: a removal was refused:" << reply.error;
        co_return co_await listPage(visitor, reply.error, WebPages::Entered{}, 400);
    }
    co_return done(visitor.token, QStringLiteral("%1 を削除しました。").arg(id));
}

} // namespace velmoro
