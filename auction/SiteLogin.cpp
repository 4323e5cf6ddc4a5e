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
    , m_access(session.NewSiteAccess([this](const QString& message) { ErrorMessage(m_loginId, message); }))
{
}

SiteLogin::~SiteLogin() = default;

QString SiteLogin::topPageURL() const
{
    return m_session.Hosts().auction + QStringLiteral("/jp");
}

QString SiteLogin::loginURL(const QString& query) const
{
    return m_session.Hosts().login + QStringLiteral("/config/login") + query;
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
    const QString proxyHost = proxy.trimmed().isEmpty() ? QString() : QUrl::fromUserInput(proxy.trimmed()).host();
    return !proxyHost.isEmpty() && isLoopback(proxyHost);
}

bool SiteLogin::IsLoggedInPage(const QString& page, const QString& loginId)
{
    if (page.isEmpty() || page.contains(QStringLiteral("正しくありません")))
        return false;
    return page.toLower().contains(QStringLiteral("こんにちは、 ") + loginId.toLower());
}

bool SiteLogin::HasSignInForm(const QString& page)
{
    static const QRegularExpression passwordField(QStringLiteral(R"(<input[^>]*\bname\s*=\s*["']?passwd\b)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    return passwordField.match(page).hasMatch();
}

std::optional<QString> SiteLogin::answeredPage()
{
    const int status = m_access->ResultNo();
    if (status == 0) {
        // The web layer has raised ErrorMessage with the cause.
        m_outcome = Outcome::NetworkFailure;
        return std::nullopt;
    }
    QString page = m_access->GetPageSource();
    if (status < 200 || status > 299) {
        m_outcome = Outcome::SiteTrouble;
        m_trouble = QStringLiteral("HTTP %1").arg(status);
        return std::nullopt;
    }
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
    if (!trouble.isEmpty())
        m_trouble = trouble;
    LoginFail(m_loginId);
}

void SiteLogin::finish(const QString& page)
{
    if (IsLoggedInPage(page, m_loginId)) {
        m_outcome = Outcome::SignedIn;
        LoginComp(m_loginId);
    } else if (page.contains(QStringLiteral("正しくありません")) || HasSignInForm(page)) {
        // The site's own answer: its wrong-ID/password text, or its form once more.
        fail(Outcome::Refused);
    } else {
        fail(Outcome::SiteTrouble, QStringLiteral("ログインの結果が読み取れないページ"));
    }
}

void SiteLogin::Login(const QString& strLoginID, const QString& strPasswd)
{
    m_loginId = strLoginID;
    m_outcome = Outcome::NetworkFailure;
    m_trouble.clear();
    if (auto jar = m_session.CookieJar())
        m_access->SetCookieObject(jar);
    NowLogin(strLoginID);

    const QString proxy = m_session.Proxy();
    m_access->GetAccess(loginURL(QStringLiteral("?.lg=jp&.intl=jp&.src=auc&.done=") + topPageURL()), QString(), proxy);
    // Without the site's form there is nothing to fill in: sending an empty one would only count as a
    // failed attempt against the account.
    std::optional<QString> page = answeredPage();
    if (!page)
        return fail(m_outcome);

    if (page->contains(QStringLiteral("パスワードの再確認"))) {
        // A signed-in user is asked to confirm the password in clear: it goes out only encrypted, or
        // to a stand-in of the site on this machine.
        const QString form = m_access->GetFormName(1);
        const QString action = SiteAccess::ResolveLocation(m_access->GetFormAction(1), m_access->LastURL());
        if (const QString why = FormTargetCheck::RefusalReason(m_access->LastURL(), action, m_session.Hosts());
            !why.isEmpty())
            return fail(Outcome::FormRefused, why);
        if (!mayCarryClearPassword(action, proxy))
            return fail(Outcome::ClearPasswordRefused);
        m_access->SetInputValue(form, QStringLiteral("passwd"), strPasswd);
        m_access->PostAccess(action, form, proxy);
        page = answeredPage();
        if (page && page->contains(QStringLiteral("へジャンプしようとしています"))) {
            m_access->GetAccess(topPageURL(), QString(), proxy);
            page = answeredPage();
        }
    } else if (HasSignInForm(*page)) {
        const QString form = m_access->GetFormName(1);
        m_access->SetInputValue(form, QStringLiteral("login"), strLoginID);
        const QString challenge = m_access->GetInputValue(form, QStringLiteral(".challenge"));
        m_access->SetInputValue(form, QStringLiteral("passwd"), ChallengeHash::ChallengeResponse(strPasswd, challenge));
        for (const char* flag : {".save", ".js", ".hash", ".md5"})
            m_access->SetInputValue(form, QString::fromLatin1(flag), QStringLiteral("1"));
        m_access->GetAccess(loginURL(QString()), form, proxy);
        page = answeredPage();
    } else if (!IsLoggedInPage(*page, strLoginID)) {
        // Neither the form nor the greeting of a session still signed in.
        return fail(Outcome::SiteTrouble, QStringLiteral("ログインフォームのないページ"));
    }
    if (!page)
        return fail(m_outcome);
    finish(*page);
}

void SiteLogin::Logout()
{
    if (auto jar = m_session.CookieJar())
        m_access->SetCookieObject(jar);
    m_access->GetAccess(loginURL(QStringLiteral("?.lg=jp&.intl=jp&logout=1&.src=auc&.done=") + topPageURL()),
                        QString(),
                        m_session.Proxy());
}

std::shared_ptr<CookieList> SiteLogin::GetCookie() const
{
    return m_access->CookieObject();
}

} // namespace velmoro
