/*
 * Handles the login host for one request held in SiteContext. visit chooses between sign-out,
 * checking a sent form, password re-confirmation or a fresh form, and reconfirm checks a posted
 * password. A sign-in needs a challenge the SessionStore issued and has not yet consumed, and a
 * passwd field equal to challengeResponse of the account password. On success a session is opened
 * and its y and t values become the Y and T cookies. Each answer pairs the response with a short
 * note of what happened.
 */
#include "tools/sitesim/LoginService.h"

#include "tools/sitesim/LoginPages.h"
#include "tools/sitesim/ResponseFactory.h"

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

LoginService::LoginService(SiteContext& context)
    : m_context(context)
{
}

QString LoginService::done() const
{
    const QString done = m_context.fields.value(u".done"_s);
    // Without .done, the pages lead to /jp on the auction host.
    return done.isEmpty() ? u"http://%1/jp"_s.arg(m_context.state.hosts.names().auction) : done;
}

SiteAnswer LoginService::visit()
{
    const FormFields& fields = m_context.fields;
    // logout=1 wins over any login fields; after that, a login or passwd field marks a submitted
    // form.
    if (fields.value(u"logout"_s) == u"1")
        return logout();
    if (fields.contains(u"login"_s) || fields.contains(u"passwd"_s))
        return submit();
    const AccountSpec* account = m_context.state.house.account(m_context.user);
    // A signed-in user whose account asks for re-confirmation gets the password form instead of a
    // fresh sign-in form.
    if (account && account->reconfirm) {
        const LoginPages pages(m_context.state.loginEncoding);
        return {ResponseFactory::html(pages.reconfirmForm(m_context.base, m_context.user, done(), {}),
                                      m_context.state.loginEncoding),
                u"password re-confirmation asked"_s};
    }
    return form({}, {});
}

SiteAnswer LoginService::form(const QString& error, const QString& note)
{
    const LoginPages pages(m_context.state.loginEncoding);
    // Every shown form issues a new challenge, so a retry must use the one in the newly shown
    // form.
    const QString challenge = m_context.state.sessions.issueChallenge();
    return {
        ResponseFactory::html(pages.loginForm(m_context.base, challenge, done(), error), m_context.state.loginEncoding),
        note};
}

SiteAnswer LoginService::submit()
{
    const QString id = m_context.fields.value(u"login"_s);
    const QString challenge = m_context.fields.value(u".challenge"_s);
    SessionStore& sessions = m_context.state.sessions;
    // The challenge is consumed before the password is checked, so it is used up even when the
    // password is wrong.
    const bool fresh = sessions.consumeChallenge(challenge);
    const AccountSpec* account = m_context.state.house.account(id);
    // A stale challenge and a wrong password show the same message; only the note tells them
    // apart.
    if (!fresh)
        return form(LoginPages::wrongCredentials(), u"login refused: unknown or used challenge"_s);
    if (!account
        || m_context.fields.value(u"passwd"_s) != SessionStore::challengeResponse(account->password, challenge))
        return form(LoginPages::wrongCredentials(), u"login refused: wrong ID or password"_s);

    const SessionStore::Session session = sessions.open(account->id);
    const LoginPages pages(m_context.state.loginEncoding);
    HttpResponse response
        = ResponseFactory::html(pages.signedInPage(account->id, done()), m_context.state.loginEncoding);
    setSessionCookies(response, session.y, session.t);
    return {response, u"login accepted: %1"_s.arg(account->id)};
}

SiteAnswer LoginService::reconfirm()
{
    const LoginPages pages(m_context.state.loginEncoding);
    const AccountSpec* account = m_context.state.house.account(m_context.user);
    if (!account)
        return form(LoginPages::wrongCredentials(), u"re-confirmation refused: no session"_s);
    // Unlike sign-in, re-confirmation compares the plain password, with no challenge.
    if (m_context.fields.value(u"passwd"_s) != account->password)
        return {ResponseFactory::html(
                    pages.reconfirmForm(m_context.base, account->id, done(), u"パスワードが正しくありません。"_s),
                    m_context.state.loginEncoding),
                u"re-confirmation refused: wrong password"_s};
    return {ResponseFactory::html(pages.jumpPage(account->id, done()), m_context.state.loginEncoding),
            u"re-confirmation accepted: %1"_s.arg(account->id)};
}

SiteAnswer LoginService::logout()
{
    // The session named by the Y cookie is closed before both cookies are cleared.
    m_context.state.sessions.close(m_context.http.cookie(u"Y"_s));
    const LoginPages pages(m_context.state.loginEncoding);
    HttpResponse response = ResponseFactory::html(pages.signedOutPage(), m_context.state.loginEncoding);
    setSessionCookies(response, {}, {});
    return {response, u"logout"_s};
}

void LoginService::setSessionCookies(HttpResponse& response, const QString& y, const QString& t) const
{
    // The cookie domain depends on the host the client named. When it is empty, the domain
    // attribute is left out.
    const QString domain = m_context.state.hosts.cookieDomainFor(m_context.http.host);
    const QString scope = u"; path=/"_s + (domain.isEmpty() ? QString() : u"; domain="_s + domain);
    // An empty value with a past expiry is how a site takes a cookie back.
    const QString expiry = y.isEmpty() ? u"; expires=Thu, 01-Jan-1970 00:00:00 GMT"_s : QString();
    response.addHeader("Set-Cookie", (u"Y="_s + y + scope + expiry).toLatin1());
    response.addHeader("Set-Cookie", (u"T="_s + t + scope + expiry).toLatin1());
}

} // namespace velmoro::sitesim
