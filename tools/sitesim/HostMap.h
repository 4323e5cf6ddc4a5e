#pragma once

#include <QString>

namespace velmoro::sitesim {

// The host names the simulator answers to. Page hosts are pagePrefix + designator + "." + domain.
struct HostNames
{
    QString domain = QStringLiteral("auctions.example");
    QString auction = QStringLiteral("auctions.example");
    QString login = QStringLiteral("login.auctions.example");
    QString pagePrefix = QStringLiteral("page");
    QString maker = QStringLiteral("maker.example");
    QString update = QStringLiteral("update.example");
    QString control = QStringLiteral("sim.control");
};

enum class HostRole { Unknown, Control, Login, Auction, Page, Maker, Update };

class HostMap
{
public:
    explicit HostMap(HostNames names = {});

    // Unknown covers loopback addresses and any other name: such requests are routed by path alone.
    HostRole roleOf(const QString& host) const;
    // The domain attribute for session cookies set on a reply to host; empty when host lies outside
    // the site's domain (a client that reached us as 127.0.0.1 would refuse a foreign domain).
    QString cookieDomainFor(const QString& host) const;
    // Base of user-page links, which the client finds by the domain followed by "/jp/user/".
    QString userPageBase() const;
    const HostNames& names() const { return m_names; }

    static QString roleName(HostRole role);

private:
    HostNames m_names;
};

} // namespace velmoro::sitesim
