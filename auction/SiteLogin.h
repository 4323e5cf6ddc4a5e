#pragma once

#include "framework/Notification.h"

#include <QString>

#include <memory>

namespace velmoro {

class AuctionSession;
class CookieList;
class SiteAccess;

// Signs the user in through the site's own sign-in form (the password goes out only as the response
// to the form's one-time challenge) and signs out. Its result is the signed-in cookie jar.
class SiteLogin
{
public:
    explicit SiteLogin(AuctionSession& session);
    ~SiteLogin();

    // Ends with exactly one of LoginComp and LoginFail.
    void Login(const QString& strLoginID, const QString& strPasswd);
    void Logout();
    std::shared_ptr<CookieList> GetCookie() const;

    // Whether page shows loginId signed in: the greeting followed by the ID (letter case ignored),
    // and no "wrong ID or password" text.
    static bool IsLoggedInPage(const QString& page, const QString& loginId);
    // The clear password may only travel encrypted, or to a stand-in of the site on this machine.
    static bool mayCarryClearPassword(const QString& url, const QString& proxy);

    Notification<const QString&, const QString&> ErrorMessage; // login ID, message
    Notification<const QString&> NowLogin;
    Notification<const QString&> LoginFail;
    Notification<const QString&> LoginComp;

private:
    QString topPageURL() const;
    QString loginURL(const QString& query) const;

    AuctionSession& m_session;
    std::unique_ptr<SiteAccess> m_access;
    QString m_loginId;
};

} // namespace velmoro
