#pragma once

#include <QString>
#include <QStringList>

namespace velmoro {

// Where the auction site and the maker's servers are. Read from the settings file section "Hosts", so
// the program can be pointed at a local stand-in of the site; absent keys take the real hosts.
struct SiteHosts
{
    QString auction; // scheme://host[:port] of the auction main host
    QString login; // scheme://host[:port] of the sign-in host
    QString pagePrefix; // first fragment of an item-page host ("page" + designator + domain)
    QString domain; // the auction-site domain, beginning with its dot
    QString maker; // scheme://host[:port] of the maker's web server
    QString update; // scheme://host[:port] of the update server

    static SiteHosts defaults();

    // The scheme of every site address: https, unless the Auction entry names http (a local stand-in).
    QString scheme() const;
    // The site's own domains: the registrable domains of the auction and sign-in hosts and of the
    // page-host domain ("yahoo.co.jp" by default).
    QStringList siteDomains() const;
    // host lies on one of the site's domains.
    bool isSiteHost(const QString& host) const;
    // host is one the settings name (any of the entries), or lies on the site's domains.
    bool isKnownHost(const QString& host) const;
    // The "Hosts" section of the settings file at iniPath over the defaults.
    static SiteHosts fromSettings(const QString& iniPath);
};

} // namespace velmoro
