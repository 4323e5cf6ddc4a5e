#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace velmoro {

struct CookieRecord
{
    QString name;
    QString value; // "delete-flag" marks a deleted cookie
    QString expires; // the Expires attribute as received
    QString path;
    QString domain; // lower case, as received (a leading dot kept)
    // The host that set a cookie without a domain attribute; such a cookie goes back to that host only.
    // "" for a cookie the program put in itself without naming a page.
    QString host;
    bool secure = false; // sent over https only
    bool httpOnly = false; // hidden from the browser panel's scripts
    QDateTime expiry; // from Max-Age or Expires; invalid for a cookie of this run only
};

// The cookie jar shared by every request of the program, in the order cookies first arrived. It keeps
// cookies as a browser does: Secure cookies only from and to https, expired ones neither kept nor
// sent, paths matched by whole segments, no cookie for a public suffix such as ".co.jp", and a bound
// on the number and size of cookies so that a server cannot grow the jar without limit.
class CookieList
{
public:
    static const QString DeletedValue;
    static constexpr int MaxCookieBytes = 4096; // name, value and attributes of one cookie
    static constexpr int MaxPerDomain = 50;
    static constexpr int MaxCookies = 1000;

    // Parses one Set-Cookie value and stores it. originUrl is the page that sent it: a cookie whose
    // domain the page's host does not match, or that is Secure from a plain http page, is refused, and a
    // cookie without a domain is tied to that host. With no originUrl (the program's own cookie) the
    // cookie is taken as given.
    void setCookie(const QString& cookieString, const QString& originUrl = {});

    // The Cookie header value for a request to url: live cookies whose domain matches the host, whose
    // path matches the request path and, when Secure, only for https; joined by "; ".
    QString getCookieString(const QString& url) const;

    // Marks every cookie of that name deleted; the records stay and revive with a new Set-Cookie.
    void deleteCookie(const QString& key);
    void clear() { m_records.clear(); }

    const std::vector<CookieRecord>& records() const { return m_records; }

    // "host" matches domain when equal to it (leading dot ignored) or a name ending in "." + domain;
    // an IP address only matches itself. Letter case is ignored.
    static bool domainMatches(const QString& host, const QString& domain);
    // Whether a cookie for cookiePath goes with a request for requestPath: the same path, or one below
    // it ("/a" covers "/a/b" but not "/ab").
    static bool pathMatches(const QString& requestPath, const QString& cookiePath);
    // The host name of url as the request to it connects to, in lower case; "" for an unusable URL.
    static QString hostOf(const QString& url);

private:
    void enforceLimits(const CookieRecord& added);

    std::vector<CookieRecord> m_records;
};

} // namespace velmoro
