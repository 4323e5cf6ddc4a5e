#include "SiteLogin.h"

#include "auction/AuctionSession.h"
#include "auction/FormTargetCheck.h"
#include "auction/MD5Module.h"
#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QHostAddress>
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

void SiteLogin::Login(const QString& strLoginID, const QString& strPasswd)
{
    m_loginId = strLoginID;
    if (auto jar = m_session.CookieJar())
        m_access->SetCookieObject(jar);
    NowLogin(strLoginID);

    const QString proxy = m_session.Proxy();
    m_access->GetAccess(loginURL(QStringLiteral("?.lg=jp&.intl=jp&.src=auc&.done=") + topPageURL()), QString(), proxy);
    QString page = m_access->GetPageSource();

    if (page.contains(QStringLiteral("パスワードの再確認"))) {
        // A signed-in user is asked to confirm the password in clear: it goes out only encrypted, or
        // to a stand-in of the site on this machine.
        const QString form = m_access->GetFormName(1);
        const QString action = SiteAccess::ResolveLocation(m_access->GetFormAction(1), m_access->LastURL());
        if (const QString why = FormTargetCheck::RefusalReason(m_access->LastURL(), action, m_session.Hosts());
            !why.isEmpty()) {
            ErrorMessage(strLoginID, why);
            LoginFail(strLoginID);
            return;
        }
        if (!mayCarryClearPassword(action, proxy)) {
            ErrorMessage(
                strLoginID,
                QStringLiteral("パスワードの再確認: 暗号化されていない送信先のため、パスワードを送りませんでした。"));
            LoginFail(strLoginID);
            return;
        }
        m_access->SetInputValue(form, QStringLiteral("passwd"), strPasswd);
        m_access->PostAccess(action, form, proxy);
        page = m_access->GetPageSource();
        if (!page.isEmpty() && page.contains(QStringLiteral("へジャンプしようとしています"))) {
            m_access->GetAccess(topPageURL(), QString(), proxy);
            page = m_access->GetPageSource();
        }
    } else {
        const QString form = m_access->GetFormName(1);
        m_access->SetInputValue(form, QStringLiteral("login"), strLoginID);
        const QString challenge = m_access->GetInputValue(form, QStringLiteral(".challenge"));
        m_access->SetInputValue(form, QStringLiteral("passwd"), MD5Module::ChallengeResponse(strPasswd, challenge));
        for (const char* flag : {".save", ".js", ".hash", ".md5"})
            m_access->SetInputValue(form, QString::fromLatin1(flag), QStringLiteral("1"));
        m_access->GetAccess(loginURL(QString()), form, proxy);
        page = m_access->GetPageSource();
    }

    if (IsLoggedInPage(page, strLoginID))
        LoginComp(strLoginID);
    else
        LoginFail(strLoginID);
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
