// Set-Cookie headers from the site, and the Cookie header built from what they stored.
#include "fuzz/FuzzInput.h"
#include "web/CookieList.h"

#include <QStringList>

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const QString origin = QString::fromUtf8(in.takeField());
    const QString url = QString::fromUtf8(in.takeField());
    CookieList cookies;
    for (const QString& line : in.restText().split(u'\n'))
        cookies.SetCookie(line, origin);
    cookies.GetCookieString(url);
    cookies.GetCookieString(origin);
    CookieList::HostOf(url);
    return 0;
}
