#pragma once

#include <QString>

namespace velmoro {

// The public-suffix list (libpsl, with the distribution's current list): names under which anyone
// may register a domain, such as "co.jp". No cookie may be set for one, and two hosts belong to the
// same site only below one.
class PublicSuffix
{
public:
    // True for "jp", "co.jp", an unlisted top-level name; false for "yahoo.co.jp" and IP addresses.
    static bool isPublicSuffix(const QString& domain);
    // The registrable domain of host ("yahoo.co.jp" for "page2.auctions.yahoo.co.jp"); host itself
    // for an IP address or a name that has none.
    static QString registrableDomain(const QString& host);
};

} // namespace velmoro
