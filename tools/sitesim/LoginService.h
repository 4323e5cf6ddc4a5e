#pragma once

#include "tools/sitesim/SiteContext.h"

namespace velmoro::sitesim {

// Sign-in, password re-confirmation and sign-out on the login host.
class LoginService
{
public:
    explicit LoginService(SiteContext& context);

    // GET of the login path: shows the form, checks a sent form, or signs out.
    SiteAnswer visit();
    // POST of the re-confirmation form, which carries the password in clear.
    SiteAnswer reconfirm();

private:
    SiteAnswer submit();
    SiteAnswer logout();
    SiteAnswer form(const QString& error, const QString& note);
    void setSessionCookies(HttpResponse& response, const QString& y, const QString& t) const;
    QString done() const;

    SiteContext& m_context;
};

} // namespace velmoro::sitesim
