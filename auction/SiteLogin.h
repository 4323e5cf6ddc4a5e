#pragma once

#include "base/Notification.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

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

    // Why the last Login ended as it did. Only Refused is the site's own word on the ID or password;
    // the network and the site's own trouble are worth trying again, a refusal and the clear-password
    // refusal are not.
    // FormRefused: the site's form would send the password off the site's domains or from https to
    // http (troubleText() says which).
    enum class Outcome { SignedIn, Refused, SiteTrouble, NetworkFailure, ClearPasswordRefused, FormRefused };

    // Ends with exactly one of loginComp and loginFail; outcome() and troubleText() then say why.
    QCoro::Task<> login(QString loginId, QString password);
    Outcome outcome() const { return m_outcome; }
    // What went wrong with the site, for the log: "HTTP 500", an empty reply, an unknown page.
    QString troubleText() const { return m_trouble; }
    QCoro::Task<> logout();
    std::shared_ptr<CookieList> getCookie() const;

    // Whether page shows loginId signed in: the greeting followed by the ID (letter case ignored),
    // and no "wrong ID or password" text.
    static bool isLoggedInPage(const QString& page, const QString& loginId);
    // The clear password may only travel encrypted, or to a stand-in of the site on this machine.
    static bool mayCarryClearPassword(const QString& url, const QString& proxy);
    // Whether page holds a sign-in form (a password field).
    static bool hasSignInForm(const QString& page);

    Notification<const QString&, const QString&> errorMessage; // login ID, message
    Notification<const QString&> nowLogin;
    Notification<const QString&> loginFail;
    Notification<const QString&> loginComp;

private:
    QString topPageURL() const;
    QString loginURL(const QString& query) const;
    // The page of the request just made, or nullopt after noting why the site failed to answer.
    std::optional<QString> answeredPage();
    void finish(const QString& page);
    void fail(Outcome outcome, const QString& trouble = {});

    AuctionSession& m_session;
    std::unique_ptr<SiteAccess> m_access;
    QString m_loginId;
    Outcome m_outcome = Outcome::NetworkFailure;
    QString m_trouble;
};

} // namespace velmoro
