/*
 * Holds the site's configured addresses, with built-in defaults that the settings file's hosts
 * section may override one by one, and decides which hosts belong to the site: a host is the
 * site's when it equals, or lies under, a registrable domain of the auction, sign-in or page
 * domain.
 */
#include "SiteHosts.h"

#include "common/IniFile.h"
#include "keywords/SettingsKeys.h"
#include "web/PublicSuffix.h"
#include "web/SiteUrl.h"

namespace velmoro {

SiteHosts SiteHosts::defaults()
{
    return {
        QStringLiteral("https://auctions.yahoo.co.jp"),
        // The sign-in forms carry the password; they never travel unencrypted.
        QStringLiteral("https://login.yahoo.co.jp"),
        QStringLiteral("page"),
        QStringLiteral(".auctions.yahoo.co.jp"),
        QStringLiteral("https://www.velmoro.jp"),
        QStringLiteral("https://update.velmoro.jp"),
    };
}

SiteHosts SiteHosts::fromSettings(const QString& iniPath)
{
    SiteHosts hosts = defaults();
    const auto read = [&iniPath](const char* key, QString& target) {
        const QString value
            = IniFile::getIniValue(SettingsKeys::HostsSection, QString::fromLatin1(key), iniPath).trimmed();
        if (!value.isEmpty())
            target = value;
    };
    read("Auction", hosts.auction);
    read("Login", hosts.login);
    read("PagePrefix", hosts.pagePrefix);
    read("Domain", hosts.domain);
    read("Maker", hosts.maker);
    read("Update", hosts.update);
    return hosts;
}

QString SiteHosts::scheme() const
{
    // Only an auction address with the http scheme gives "http"; any other scheme gives "https".
    return SiteUrl::parse(auction).scheme() == QLatin1String("http") ? QStringLiteral("http") : QStringLiteral("https");
}

QStringList SiteHosts::siteDomains() const
{
    QStringList domains;
    for (const QString& host : {SiteUrl::parse(auction).host(), SiteUrl::parse(login).host(), domain}) {
        const QString registrable = PublicSuffix::registrableDomain(host);
        // Hosts with no registrable domain are skipped, and each domain is kept once.
        if (!registrable.isEmpty() && !domains.contains(registrable))
            domains.append(registrable);
    }
    return domains;
}

bool SiteHosts::isSiteHost(const QString& host) const
{
    const QString name = host.toLower();
    if (name.isEmpty())
        return false;
    for (const QString& site : siteDomains()) {
        if (name == site || name.endsWith(u'.' + site))
            return true;
    }
    return false;
}

bool SiteHosts::isKnownHost(const QString& host) const
{
    const QString name = host.toLower();
    for (const QString& entry : {auction, login, maker, update}) {
        // The four configured addresses count by exact host; any other host must pass the
        // site-domain test.
        if (!name.isEmpty() && SiteUrl::parse(entry).host() == name)
            return true;
    }
    return isSiteHost(name);
}

} // namespace velmoro
