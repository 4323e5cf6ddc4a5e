#include "ClientSettings.h"

#include "common/IniFileControl.h"

namespace velmoro::sitesim::ClientSettings {

bool Write(const QString& iniPath, const HostNames& hosts, quint16 port)
{
    const QString direct = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("Auction"), QStringLiteral("http://") + hosts.auction},
        {QStringLiteral("Login"), QStringLiteral("http://") + hosts.login},
        {QStringLiteral("PagePrefix"), hosts.pagePrefix},
        {QStringLiteral("Domain"), u'.' + hosts.domain},
        {QStringLiteral("Maker"), direct},
        {QStringLiteral("Update"), direct},
    };
    bool ok = true;
    for (const auto& [key, value] : entries)
        ok = IniFileControl::SetIniValue(QStringLiteral("Hosts"), key, value, iniPath) && ok;
    return IniFileControl::SetIniValue(QStringLiteral("Application Setting"),
                                       QStringLiteral("Proxy"),
                                       QStringLiteral("127.0.0.1:%1").arg(port),
                                       iniPath)
        && ok;
}

} // namespace velmoro::sitesim::ClientSettings
