/*
 * Keeps a browser-style cookie jar. Set-Cookie text is parsed into a record and checked against
 * its origin: Secure only over https, the domain must match the host, and a public suffix only for
 * its own host. It then gets an expiry from Max-Age or Expires and is added, replaced or erased.
 * Records are told apart by name, path and domain, or host for host-only cookies. List order
 * stands for age, so the limits drop front records first.
 */
#include "web/CookieList.h"

#include "common/Clock.h"
#include "common/StringHelpers.h"
#include "web/DomainName.h"
#include "web/PublicSuffix.h"
#include "web/SiteUrl.h"
#include "web/WebLog.h"

#include <QHostAddress>
#include <QNetworkCookie>
#include <QStringList>

#include <algorithm>

namespace velmoro {

// A record holding this value stays in the list but is left out of every Cookie header.
const QString CookieList::DeletedValue = QStringLiteral("delete-flag");

namespace {

bool isIpAddress(const QString& host)
{
    QString bare = host;
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    return !QHostAddress(bare).isNull();
}

// Expires dates come in several historic forms; Qt's cookie parser knows them all.
QDateTime parseExpires(const QString& text)
{
    // A dummy name=value lets the parser read just the date; a date it cannot read gives an
    // invalid QDateTime, meaning no expiry.
    const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies("x=1; expires=" + text.toLatin1());
    return parsed.isEmpty() ? QDateTime() : parsed.first().expirationDate();
}

// named tells whether a name=value piece was found; hasMaxAge separates an absent Max-Age from
// Max-Age=0.
struct Parsed
{
    CookieRecord cookie;
    bool named = false;
    bool hasMaxAge = false;
    qint64 maxAge = 0;
};

Parsed parse(const QString& cookieString)
{
    Parsed p;
    // Secure and HttpOnly count with or without a value; other pieces need "=". The first
    // unrecognised key=value becomes name and value. Example: "id=7; Path=/a; x=1; Secure" gives
    // name id, value 7, path /a, secure.
    for (const QString& piece : cookieString.split(u';')) {
        const qsizetype eq = piece.indexOf(u'=');
        const QString key = StringHelpers::trimSpaces(eq < 0 ? piece : piece.left(eq));
        const QString value = eq < 0 ? QString() : StringHelpers::trimSpaces(piece.mid(eq + 1));
        const QString lowerKey = key.toLower();
        if (lowerKey == QLatin1String("secure"))
            p.cookie.secure = true;
        else if (lowerKey == QLatin1String("httponly"))
            p.cookie.httpOnly = true;
        else if (eq < 0)
            continue;
        else if (lowerKey == QLatin1String("expires"))
            p.cookie.expires = value;
        else if (lowerKey == QLatin1String("max-age")) {
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            if (ok) {
                p.hasMaxAge = true;
                p.maxAge = seconds;
            }
        } else if (lowerKey == QLatin1String("path"))
            p.cookie.path = value;
        else if (lowerKey == QLatin1String("domain"))
            p.cookie.domain = value;
        else if (!p.named) {
            p.cookie.name = key;
            p.cookie.value = value;
            p.named = true;
        }
    }
    return p;
}

bool sameCookie(const CookieRecord& a, const CookieRecord& b)
{
    // Domain cookies are the same whatever host set them; host-only cookies (empty domain) must
    // also share the host.
    return a.name == b.name && a.path == b.path && a.domain == b.domain && (!a.domain.isEmpty() || a.host == b.host);
}

// Cookies are counted per registrable domain, so that many subdomains cannot each fill a share.
QString limitKey(const CookieRecord& record)
{
    // Host-only cookies count under their host's registrable domain; records with neither host nor
    // domain all share the empty key.
    const QString owner = record.domain.isEmpty() ? record.host : record.domain;
    return owner.isEmpty() ? QString() : PublicSuffix::registrableDomain(owner);
}

} // namespace

QString CookieList::hostOf(const QString& url)
{
    return SiteUrl::parse(url).host();
}

bool CookieList::domainMatches(const QString& host, const QString& domain)
{
    // Example: host a.b.example.com matches domain example.com through the ".example.com" suffix,
    // badexample.com does not; IP addresses match only exactly.
    const QString bareHost = DomainName::canonical(host);
    const QString bare = DomainName::canonical(domain);
    if (bareHost.isEmpty() || bare.isEmpty())
        return false;
    if (bareHost == bare)
        return true;
    return !isIpAddress(bareHost) && bareHost.endsWith(u'.' + bare);
}

bool CookieList::pathMatches(const QString& requestPath, const QString& cookiePath)
{
    // Example: cookie path /docs matches /docs and /docs/x but not /docsx. at() is in range
    // because the request path is longer here.
    if (cookiePath.isEmpty() || requestPath == cookiePath)
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    return cookiePath.endsWith(u'/') || requestPath.at(cookiePath.size()) == u'/';
}

void CookieList::setCookie(const QString& cookieString, const QString& originUrl)
{
    Parsed parsed = parse(cookieString);
    CookieRecord& cookie = parsed.cookie;
    if (!parsed.named) {
        qCWarning(lcWeb) << "ignoring a Set-Cookie value without name=value";
        return;
    }
    if (cookieString.size() > MaxCookieBytes) {
        qCWarning(lcWeb) << "refusing cookie" << cookie.name << "of" << cookieString.size() << "characters; at most"
                         << MaxCookieBytes << "are kept";
        return;
    }
    // One cookie whatever the domain's spelling, so a later one (or a deletion) replaces it.
    const bool namesDomain = !StringHelpers::trimSpaces(cookie.domain).isEmpty();
    cookie.domain = DomainName::canonical(cookie.domain);
    // Without an origin URL no origin checks run and the cookie counts as set over https, so it
    // may replace Secure cookies.
    bool fromHttps = true;
    if (!originUrl.isEmpty()) {
        const SiteUrl origin = SiteUrl::parse(originUrl);
        if (!origin.isValid()) {
            qCWarning(lcWeb) << "refusing cookie" << cookie.name << "from an address that is not a usable URL";
            return;
        }
        fromHttps = origin.isHttps();
        if (cookie.secure && !fromHttps) {
            qCWarning(lcWeb).noquote() << "refusing Secure cookie" << cookie.name << "sent over plain http by"
                                       << origin.host();
            return;
        }
        const QString host = DomainName::canonical(origin.host());
        if (namesDomain && PublicSuffix::isPublicSuffix(cookie.domain)) {
            // A public suffix may only name the very host that answered, and then means that host only.
            if (cookie.domain != host) {
                qCWarning(lcWeb).noquote() << "refusing cookie" << cookie.name << "for the public suffix"
                                           << cookie.domain << "sent by host" << origin.host();
                return;
            }
            cookie.domain.clear();
        }
        if (cookie.domain.isEmpty()) {
            cookie.host = host;
        } else if (!domainMatches(host, cookie.domain)) {
            qCWarning(lcWeb).noquote() << "refusing cookie" << cookie.name << "for domain" << cookie.domain
                                       << "sent by host" << origin.host();
            return;
        }
    }
    const QDateTime now = Clock::now();
    // Max-Age wins over Expires and is clamped to between -1 second and 400 days. Zero or a
    // negative value lands at or before now and deletes; 1000 days becomes 400.
    if (parsed.hasMaxAge)
        cookie.expiry = now.addSecs(std::clamp<qint64>(parsed.maxAge, -1, qint64(400) * 24 * 3600));
    else if (!cookie.expires.isEmpty())
        cookie.expiry = parseExpires(cookie.expires);
    const auto same = std::find_if(
        m_records.begin(), m_records.end(), [&cookie](const CookieRecord& r) { return sameCookie(r, cookie); });
    // A plain http page may not replace what an https page set as Secure.
    if (!fromHttps && same != m_records.end() && same->secure) {
        qCWarning(lcWeb) << "refusing cookie" << cookie.name << "from plain http over a Secure cookie";
        return;
    }
    if (cookie.expiry.isValid() && cookie.expiry <= now) {
        // An expiry in the past is how a server deletes a cookie.
        if (same != m_records.end())
            m_records.erase(same);
        return;
    }
    if (same == m_records.end()) {
        m_records.push_back(cookie);
        enforceLimits(cookie);
        return;
    }
    // Name, path, domain and host already match, so only the value, expiry and flags change; the
    // record keeps its place and so its age.
    same->value = cookie.value;
    same->expires = cookie.expires;
    same->expiry = cookie.expiry;
    same->secure = cookie.secure;
    same->httpOnly = cookie.httpOnly;
}

void CookieList::enforceLimits(const CookieRecord& added)
{
    const QString key = limitKey(added);
    // Only the added cookie's domain is counted, so at most one record is dropped per domain, the
    // first in the list being the oldest. A total above MaxCookies then drops the list's first
    // record, whatever its domain.
    const auto count = std::count_if(
        m_records.begin(), m_records.end(), [&key](const CookieRecord& r) { return limitKey(r) == key; });
    if (count > MaxPerDomain) {
        // The oldest of the domain gives way.
        const auto oldest = std::find_if(
            m_records.begin(), m_records.end(), [&key](const CookieRecord& r) { return limitKey(r) == key; });
        qCWarning(lcWeb).noquote() << "more than" << MaxPerDomain << "cookies for" << key << "- dropping"
                                   << oldest->name;
        m_records.erase(oldest);
    }
    if (m_records.size() > static_cast<size_t>(MaxCookies))
        m_records.erase(m_records.begin());
}

QString CookieList::getCookieString(const QString& url) const
{
    const SiteUrl target = SiteUrl::parse(url);
    if (!target.isValid())
        return {};
    // Records set without an origin have an empty host and no domain, so they go to every host.
    const QString host = DomainName::canonical(target.host());
    const QDateTime now = Clock::now();
    QStringList pairs;
    for (const CookieRecord& record : m_records) {
        const bool hostOk = record.domain.isEmpty() ? record.host.isEmpty() || record.host == host
                                                    : domainMatches(host, record.domain);
        if (!hostOk || !pathMatches(target.path(), record.path) || record.value == DeletedValue)
            continue;
        // Expired records are only skipped here, not removed, as the method is const.
        if ((record.secure && !target.isHttps()) || (record.expiry.isValid() && record.expiry <= now))
            continue;
        pairs.append(record.name + u'=' + record.value);
    }
    return pairs.join(QLatin1String("; "));
}

void CookieList::deleteCookie(const QString& key)
{
    // Every record with that name is marked, across all domains and paths; marked records still
    // count toward the limits.
    for (CookieRecord& record : m_records) {
        if (record.name == key)
            record.value = DeletedValue;
    }
}

} // namespace velmoro
