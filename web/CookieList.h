#pragma once

#include <QString>

#include <vector>

namespace velmoro {

struct CookieRecord
{
    QString name;
    QString value; // "delete-flag" marks a deleted cookie
    QString expires; // kept as received, never evaluated
    QString path;
    QString domain;
    // The host that set a cookie without a domain attribute; such a cookie goes back to that host only.
    // "" for a cookie the program put in itself without naming a page.
    QString host;
};

// The cookie jar shared by every request of the program, in the order cookies first arrived.
class CookieList
{
public:
    static const QString DeletedValue;

    // Parses one Set-Cookie value and stores it. originUrl is the page that sent it: a cookie whose
    // domain the page's host does not match is refused, and a cookie without a domain is tied to that
    // host. With no originUrl (the program's own cookie) the cookie is taken as given.
    void SetCookie(const QString& cookieString, const QString& originUrl = {});

    // The Cookie header value for a request to url: cookies whose domain matches the host and whose
    // path begins the request path, joined by "; ".
    QString GetCookieString(const QString& url) const;

    // Marks every cookie of that name deleted; the records stay and revive with a new Set-Cookie.
    void DeleteCookie(const QString& key);
    void Clear() { m_records.clear(); }

    const std::vector<CookieRecord>& Records() const { return m_records; }

    // "host" matches domain when equal to it (leading dot ignored) or a name ending in "." + domain;
    // an IP address only matches itself. Letter case is ignored.
    static bool DomainMatches(const QString& host, const QString& domain);
    // The host name of url without scheme, port or path, in lower case.
    static QString HostOf(const QString& url);

private:
    std::vector<CookieRecord> m_records;
};

} // namespace velmoro
