#pragma once

#include "tools/sitesim/PageCharset.h"

#include <QString>

namespace velmoro::sitesim {

// Pages of the login host and the auction top page.
class LoginPages
{
public:
    explicit LoginPages(PageEncoding encoding);

    // The sign-in form with a fresh challenge; error is shown above it (wrong ID or password).
    QString loginForm(const QString& base, const QString& challenge, const QString& done, const QString& error) const;
    // Asks a signed-in user for the password again; the form posts it in clear.
    QString reconfirmForm(const QString& base, const QString& user, const QString& done, const QString& error) const;
    // The page between a re-confirmation and the page it leads to.
    QString jumpPage(const QString& user, const QString& done) const;
    QString signedInPage(const QString& user, const QString& done) const;
    QString signedOutPage() const;
    QString topPage(const QString& user) const;

    static QString wrongCredentials();

private:
    PageEncoding m_encoding;
};

} // namespace velmoro::sitesim
