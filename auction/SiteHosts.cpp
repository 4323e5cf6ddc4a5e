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
            = IniFile::GetIniValue(SettingsKeys::HostsSection, QString::fromLatin1(key), iniPath).trimmed();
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

QString SiteHosts::Scheme() const
{
    return SiteUrl::Parse(auction).scheme() == QLatin1String("http") ? QStringLiteral("http") : QStringLiteral("https");
}

QStringList SiteHosts::SiteDomains() const
{
    QStringList domains;
    for (const QString& host : {SiteUrl::Parse(auction).host(), SiteUrl::Parse(login).host(), domain}) {
        const QString registrable = PublicSuffix::RegistrableDomain(host);
        if (!registrable.isEmpty() && !domains.contains(registrable))
            domains.append(registrable);
    }
    return domains;
}

bool SiteHosts::IsSiteHost(const QString& host) const
{
    const QString name = host.toLower();
    if (name.isEmpty())
        return false;
    for (const QString& site : SiteDomains()) {
        if (name == site || name.endsWith(u'.' + site))
            return true;
    }
    return false;
}

bool SiteHosts::IsKnownHost(const QString& host) const
{
    const QString name = host.toLower();
    for (const QString& entry : {auction, login, maker, update}) {
        if (!name.isEmpty() && SiteUrl::Parse(entry).host() == name)
            return true;
    }
    return IsSiteHost(name);
}

} // namespace velmoro
