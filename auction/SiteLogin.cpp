/*
 * Runs one sign-in or sign-out against the auction site through its own SiteAccess, whose error
 * messages go out as errorMessage with the login ID then in use. login fetches the sign-in page
 * and takes one of three paths: it answers a password re-confirmation form, fills and sends the
 * challenge form, or accepts a page that already greets the user. answeredPage turns each reply
 * into a page or a noted outcome, and finish or fail ends the run. m_outcome and m_trouble keep
 * the reason until the next login resets them.
 */
#include "SiteLogin.h"

#include "auction/AuctionSession.h"
#include "auction/ChallengeHash.h"
#include "auction/FormTargetCheck.h"
#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace velmoro {

SiteLogin::SiteLogin(AuctionSession& session)
    : m_session(session)
    , m_access(session.newSiteAccess([this](const QString& message) { errorMessage(m_loginId, message); }))
{
}

SiteLogin::~SiteLogin() = default;

QString SiteLogin::topPageURL() const
{
    return m_session.hosts().auction + QStringLiteral("/jp");
}

QString SiteLogin::loginURL(const QString& query) const
{
    return m_session.hosts().login + QStringLiteral("/config/login") + query;
}

bool SiteLogin::mayCarryClearPassword(const QString& url, const QString& proxy)
{
    const QUrl target(url);
    if (target.scheme().compare(u"https", Qt::CaseInsensitive) == 0)
        return true;
    const auto isLoopback = [](const QString& host) {
        const QHostAddress address(host);
        return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || (!address.isNull() && address.isLoopback());
    };
    if (isLoopback(target.host()))
        return true;
    // A blank proxy gives an empty host, so only the https and loopback-target cases can pass.
    const QString proxyHost = proxy.trimmed().isEmpty() ? QString() : QUrl::fromUserInput(proxy.trimmed()).host();
    return !proxyHost.isEmpty() && isLoopback(proxyHost);
}

bool SiteLogin::isLoggedInPage(const QString& page, const QString& loginId)
{
    // The wrong-ID text rules out a signed-in result even when the greeting is also on the page.
    // Both sides are lowered, so the ID "User" matches a greeting for "user".
    if (page.isEmpty() || page.contains(QStringLiteral("正しくありません")))
        return false;
    return page.toLower().contains(QStringLiteral("こんにちは、 ") + loginId.toLower());
}

bool SiteLogin::hasSignInForm(const QString& page)
{
    // Built once. It matches an input tag whose name attribute is passwd, quoted or not.
    static const QRegularExpression passwordField(QStringLiteral(R"(<input[^>]*\bname\s*=\s*["']?passwd\b)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    return passwordField.match(page).hasMatch();
}

std::optional<QString> SiteLogin::answeredPage()
{
    // A status of 0 means no reply arrived at all.
    const int status = m_access->resultNo();
    if (status == 0) {
        // The web layer has raised errorMessage with the cause.
        m_outcome = Outcome::NetworkFailure;
        return std::nullopt;
    }
    QString page = m_access->getPageSource();
    if (status < 200 || status > 299) {
        m_outcome = Outcome::SiteTrouble;
        m_trouble = QStringLiteral("HTTP %1").arg(status);
        return std::nullopt;
    }
    // A 2xx reply with a blank body counts as site trouble, not as a page to judge.
    if (page.trimmed().isEmpty()) {
        m_outcome = Outcome::SiteTrouble;
        m_trouble = QStringLiteral("空の応答");
        return std::nullopt;
    }
    return page;
}

void SiteLogin::fail(Outcome outcome, const QString& trouble)
{
    m_outcome = outcome;
    // An empty trouble keeps the text answeredPage already set, such as "HTTP 500", when the
    // caller only passes m_outcome on.
    if (!trouble.isEmpty())
        m_trouble = trouble;
    loginFail(m_loginId);
}

void SiteLogin::finish(const QString& page)
{
    // The greeting is checked first. A page with neither the greeting nor any sign of refusal
    // counts as site trouble, not as a refusal.
    if (isLoggedInPage(page, m_loginId)) {
        m_outcome = Outcome::SignedIn;
        loginComp(m_loginId);
    } else if (page.contains(QStringLiteral("正しくありません")) || hasSignInForm(page)) {
        // The site's own answer: its wrong-ID/password text, or its form once more.
        fail(Outcome::Refused);
    } else {
        fail(Outcome::SiteTrouble, QStringLiteral("ログインの結果が読み取れないページ"));
    }
}

QCoro::Task<> SiteLogin::login(QString loginId, QString password)
{
    // These are reset before the first await, so outcome() never reports an earlier run.
    // NetworkFailure stays the outcome if the first request gets no reply.
    m_loginId = loginId;
    m_outcome = Outcome::NetworkFailure;
    m_trouble.clear();
    // Bids go on with the session's jar meanwhile; this one replaces it only once signed in.
    if (auto jar = m_session.cookieJar())
        m_access->setCookieObject(std::make_shared<CookieList>(*jar));
    nowLogin(loginId);

    const QString proxy = m_session.proxy();
    // The .done parameter points back at the top page.
    co_await m_access->getAccess(
        loginURL(QStringLiteral("?.lg=jp&.intl=jp&.src=auc&.done=") + topPageURL()), QString(), proxy);
    // Without the site's form there is nothing to fill in: sending an empty one would only count as a
    // failed attempt against the account.
    std::optional<QString> page = answeredPage();
    // fail(m_outcome) passes on the outcome that answeredPage recorded.
    if (!page)
        co_return fail(m_outcome);

    if (page->contains(QStringLiteral("パスワードの再確認"))) {
        // A signed-in user is asked to confirm the password in clear: it goes out only encrypted, or
        // to a stand-in of the site on this machine.
        const QString form = m_access->getFormName(1);
        // The action is resolved against the page's URL, so a relative action is checked as the
        // absolute address it will reach.
        const QString action = SiteAccess::resolveLocation(m_access->getFormAction(1), m_access->lastURL());
        if (const QString why = FormTargetCheck::refusalReason(m_access->lastURL(), action, m_session.hosts());
            !why.isEmpty())
            co_return fail(Outcome::FormRefused, why);
        if (!mayCarryClearPassword(action, proxy))
            co_return fail(Outcome::ClearPasswordRefused);
        // On this path the password is sent as typed, which is why both checks above come first.
        m_access->setInputValue(form, QStringLiteral("passwd"), password);
        co_await m_access->postAccess(action, form, proxy);
        page = answeredPage();
        // The site answers with a page that only says it is about to jump, so the top page is
        // fetched to reach the greeting.
        if (page && page->contains(QStringLiteral("へジャンプしようとしています"))) {
            co_await m_access->getAccess(topPageURL(), QString(), proxy);
            page = answeredPage();
        }
    } else if (hasSignInForm(*page)) {
        const QString form = m_access->getFormName(1);
        m_access->setInputValue(form, QStringLiteral("login"), loginId);
        const QString challenge = m_access->getInputValue(form, QStringLiteral(".challenge"));
        // Only the response built from the form's hidden challenge replaces the password field.
        // The password itself is never set on this form.
        m_access->setInputValue(form, QStringLiteral("passwd"), ChallengeHash::challengeResponse(password, challenge));
        for (const char* flag : {".save", ".js", ".hash", ".md5"})
            m_access->setInputValue(form, QString::fromLatin1(flag), QStringLiteral("1"));
        // The form is sent with getAccess to the sign-in URL without a query.
        co_await m_access->getAccess(loginURL(QString()), form, proxy);
        page = answeredPage();
    } else if (!isLoggedInPage(*page, loginId)) {
        // Neither the form nor the greeting of a session still signed in.
        co_return fail(Outcome::SiteTrouble, QStringLiteral("ログインフォームのないページ"));
    }
    // Either request above may have failed. The already-signed-in path keeps the first page, and
    // finish sees its greeting.
    if (!page)
        co_return fail(m_outcome);
    finish(*page);
}

QCoro::Task<> SiteLogin::logout()
{
    // Sign-out uses the session's own jar, not a copy, so the cookies the site changes land in the
    // session directly.
    if (auto jar = m_session.cookieJar())
        m_access->setCookieObject(jar);
    co_await m_access->getAccess(loginURL(QStringLiteral("?.lg=jp&.intl=jp&logout=1&.src=auc&.done=") + topPageURL()),
                                 QString(),
                                 m_session.proxy());
}

std::shared_ptr<CookieList> SiteLogin::getCookie() const
{
    // After login this is the copy that the sign-in requests filled. After logout it is the
    // session's own jar.
    return m_access->cookieObject();
}

} // namespace velmoro
