#pragma once

#include <QString>

namespace velmoro {

class SystemCookieStore;

namespace CookieFunction {

// Registers the browser's store (nullptr removes it). The caller keeps ownership and unregisters
// before the store goes away.
void registerStore(SystemCookieStore* store);
SystemCookieStore* registeredStore();

// The URL a cookie is filed under in the store: the page's host address for a cookie without
// domain, else the scheme, the domain (leading dot dropped) and the cookie's path.
QString cookieUrl(const QString& pageUrl, const QString& domain, const QString& path);

// Writes one Set-Cookie value received from url into the registered store. False when no store is
// registered, the text names no cookie, or the store refuses it.
bool setSystemCookie(const QString& url, const QString& cookieText);

} // namespace CookieFunction

} // namespace velmoro
