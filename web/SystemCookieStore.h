#pragma once

#include <QString>

namespace velmoro {

// The cookie store of the program's embedded browser. Linux has no store shared by all programs, so
// the browser panel registers its own with CookieFunction when it wants site cookies carried over.
class SystemCookieStore
{
public:
    virtual ~SystemCookieStore() = default;

    // data is the value, optionally followed by "; expires = " and the expiry text. True on success.
    virtual bool setCookie(const QString& cookieUrl, const QString& name, const QString& data) = 0;
};

} // namespace velmoro
