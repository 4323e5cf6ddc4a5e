#include "SiteHosts.h"

#include "common/IniFileControl.h"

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
            = IniFileControl::GetIniValue(QStringLiteral("Hosts"), QString::fromLatin1(key), iniPath).trimmed();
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

} // namespace velmoro
