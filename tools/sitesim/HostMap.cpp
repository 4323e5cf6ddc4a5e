/*
 * Sorts a host name into a role by comparing its lowercased form with the configured names. The
 * exact names are checked before the page-host pattern, so with the defaults, where the domain and
 * the auction host are both "auctions.example", that name is Auction. It also derives the cookie
 * domain and the user-page base from the same names.
 */
#include "tools/sitesim/HostMap.h"

namespace velmoro::sitesim {

HostMap::HostMap(HostNames names)
    : m_names(std::move(names))
{
}

HostRole HostMap::roleOf(const QString& host) const
{
    // The whole string is compared, so a host that still has ":port" attached matches nothing and
    // falls to Unknown.
    const QString name = host.toLower();
    if (name == m_names.control)
        return HostRole::Control;
    if (name == m_names.login)
        return HostRole::Login;
    if (name == m_names.auction)
        return HostRole::Auction;
    if (name == m_names.maker)
        return HostRole::Maker;
    if (name == m_names.update)
        return HostRole::Update;
    // For example, "page12.auctions.example" starts with "page" and ends with ".auctions.example",
    // so it is Page.
    if (name.startsWith(m_names.pagePrefix) && name.endsWith(u'.' + m_names.domain))
        return HostRole::Page;
    return HostRole::Unknown;
}

QString HostMap::cookieDomainFor(const QString& host) const
{
    const QString name = host.toLower();
    if (name == m_names.domain || name.endsWith(u'.' + m_names.domain))
        return u'.' + m_names.domain;
    return {};
}

QString HostMap::userPageBase() const
{
    return QStringLiteral("http://%1.%2/jp/user/").arg(m_names.pagePrefix, m_names.domain);
}

QString HostMap::roleName(HostRole role)
{
    switch (role) {
    case HostRole::Unknown:
        // Unknown is reported as "any" because such requests are routed by path alone.
        return QStringLiteral("any");
    case HostRole::Control:
        return QStringLiteral("control");
    case HostRole::Login:
        return QStringLiteral("login");
    case HostRole::Auction:
        return QStringLiteral("auction");
    case HostRole::Page:
        return QStringLiteral("page");
    case HostRole::Maker:
        return QStringLiteral("maker");
    case HostRole::Update:
        return QStringLiteral("update");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace velmoro::sitesim
