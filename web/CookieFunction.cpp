/*
 * Writes Set-Cookie values into a browser cookie store registered program-wide. Each value is
 * first parsed by a throwaway CookieList, which applies that jar's acceptance rules. The accepted
 * cookie is then filed under a URL built from the page address and the cookie's domain and path.
 * With no store registered nothing is written.
 */
#include "web/CookieFunction.h"

#include "web/CookieList.h"
#include "web/SystemCookieStore.h"
#include "web/WebLog.h"

namespace velmoro::CookieFunction {

namespace {

// The one program-wide browser store, standing in for the platform's shared cookie store.
SystemCookieStore* g_store = nullptr;

} // namespace

void registerStore(SystemCookieStore* store)
{
    g_store = store;
}

SystemCookieStore* registeredStore()
{
    return g_store;
}

QString cookieUrl(const QString& pageUrl, const QString& domain, const QString& path)
{
    const qsizetype schemeEnd = pageUrl.indexOf(QLatin1String("://"));
    const QString scheme = schemeEnd < 0 ? QString() : pageUrl.left(schemeEnd);
    const qsizetype slash = schemeEnd < 0 ? -1 : pageUrl.indexOf(u'/', schemeEnd + 3);
    const QString hostAddress = slash < 0 ? pageUrl : pageUrl.left(slash);
    const QString domainPath = domain + path;
    if (domainPath.startsWith(u'/') || domainPath.isEmpty())
        return hostAddress + path;
    if (domainPath.startsWith(u'.'))
        return scheme + QLatin1String("://") + domainPath.mid(1);
    return scheme + QLatin1String("://") + domainPath;
}

bool setSystemCookie(const QString& url, const QString& cookieText)
{
    if (!g_store)
        return false;
    // The jar's own rules, domain scope included, so the store never takes a cookie the jar refuses.
    CookieList parsed;
    parsed.setCookie(cookieText, url);
    // An empty list means the jar refused the cookie, or an expiry in the past deleted it at once.
    if (parsed.records().empty())
        return false;
    const CookieRecord& cookie = parsed.records().front();
    const QString address = cookieUrl(url, cookie.domain, cookie.path);
    // Only Expires text travels to the store, appended to the value; a Max-Age alone is not passed
    // on.
    const QString data
        = cookie.expires.isEmpty() ? cookie.value : cookie.value + QLatin1String("; expires = ") + cookie.expires;
    if (g_store->setCookie(address, cookie.name, data))
        return true;
    qCWarning(lcWeb).noquote() << "the browser cookie store refused cookie" << cookie.name << "for" << address;
    return false;
}

} // namespace velmoro::CookieFunction
