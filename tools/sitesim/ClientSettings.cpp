/*
 * Points a settings file at the simulator. The host names and proxy are written on every run. The
 * account and the registration sections are only added where the file lacks them. Every write is
 * attempted even after one fails, and the results are combined into one flag.
 */
#include "ClientSettings.h"

#include "common/IniFile.h"
#include "common/TextEncryption.h"

namespace velmoro::sitesim::ClientSettings {

namespace {

bool writeClient(const QString& iniPath, const Scenario& scenario)
{
    const ClientSpec& client = scenario.client;
    const QString app = QStringLiteral("Application Setting");
    bool ok = true;
    // The account is written only when the client names one and the file's LoginID is empty. The
    // password is stored through TextEncryption::encodePassword.
    if (!client.account.isEmpty() && IniFile::getIniValue(app, QStringLiteral("LoginID"), iniPath).isEmpty()) {
        for (const AccountSpec& account : scenario.accounts) {
            if (account.id != client.account)
                continue;
            ok = IniFile::setIniValue(app, QStringLiteral("LoginID"), account.id, iniPath) && ok;
            ok = IniFile::setIniValue(
                     app, QStringLiteral("EncodedPasswd"), TextEncryption::encodePassword(account.password), iniPath)
                && ok;
        }
    }
    QStringList keys, values;
    IniFile::getIniSection(QStringLiteral("AuctionID"), iniPath, keys, values);
    // Any existing AuctionID entry means the file already has registrations, so none of the three
    // sections is touched.
    if (!keys.isEmpty())
        return ok;
    const std::pair<QString, const QList<QPair<QString, QString>>*> sections[]
        = {{QStringLiteral("AuctionID"), &client.registrations},
           {QStringLiteral("Grouping"), &client.groups},
           {QStringLiteral("Grouping Count"), &client.groupCounts}};
    for (const auto& [section, entries] : sections) {
        for (const auto& [key, value] : *entries)
            ok = IniFile::setIniValue(section, key, value, iniPath) && ok;
    }
    return ok;
}

} // namespace

bool write(const QString& iniPath, const Scenario& scenario, quint16 port)
{
    const HostNames& hosts = scenario.hosts;
    // Maker and Update point straight at the simulator. The auction and login hosts stay as their
    // names and reach it through the Proxy setting.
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
        ok = IniFile::setIniValue(QStringLiteral("Hosts"), key, value, iniPath) && ok;
    ok = IniFile::setIniValue(QStringLiteral("Application Setting"),
                              QStringLiteral("Proxy"),
                              QStringLiteral("127.0.0.1:%1").arg(port),
                              iniPath)
        && ok;
    return writeClient(iniPath, scenario) && ok;
}

} // namespace velmoro::sitesim::ClientSettings
