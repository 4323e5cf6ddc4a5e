/*
 * Reads and writes the web page's [Web] section of the settings file through IniFile, one key per
 * field. read starts from the struct's defaults and keeps each one unless the file holds a usable
 * value. write reads the file again first and writes only the fields that differ from it. The two
 * certificate paths it builds lie in the settings file's folder.
 */
#include "WebSettings.h"

#include "common/IniFile.h"
#include "keywords/SettingsKeys.h"

#include <QFileInfo>

namespace velmoro {

namespace {

const QString Enabled = QStringLiteral("Enabled");
const QString Address = QStringLiteral("Address");
const QString Port = QStringLiteral("Port");
const QString PasswordHash = QStringLiteral("PasswordHash");
const QString Certificate = QStringLiteral("Certificate");
const QString Key = QStringLiteral("Key");

QString value(const QString& key, const QString& path)
{
    // The read is limited to 4096 characters and trimmed of blanks, so a stray space cannot make
    // the address or hash differ.
    return IniFile::getIniValue(SettingsKeys::WebSection, key, path, 4096).trimmed();
}

} // namespace

WebSettings WebSettings::read(const QString& settingsPath)
{
    WebSettings settings;
    // Only exactly "1" turns the page on. "true" or "yes" leave it off.
    settings.enabled = value(Enabled, settingsPath) == u"1";
    if (const QString address = value(Address, settingsPath); !address.isEmpty())
        settings.address = address;
    bool ok = false;
    const uint port = value(Port, settingsPath).toUInt(&ok);
    // A port that does not parse, or is above 65535, keeps DefaultPort. For example, "99999" gives
    // 8480.
    if (ok && port <= 65535)
        settings.port = quint16(port);
    settings.passwordHash = value(PasswordHash, settingsPath);
    settings.certificateFile = value(Certificate, settingsPath);
    settings.keyFile = value(Key, settingsPath);
    return settings;
}

bool WebSettings::write(const QString& settingsPath) const
{
    const WebSettings stored = read(settingsPath);
    const std::pair<QString, QString> fields[] = {
        {Enabled, enabled ? QStringLiteral("1") : QStringLiteral("0")},
        {Address, address},
        {Port, QString::number(port)},
        {PasswordHash, passwordHash},
        {Certificate, certificateFile},
        {Key, keyFile},
    };
    // Same order as fields: each index pairs a new value with its stored one.
    const QString storedValues[] = {stored.enabled ? QStringLiteral("1") : QStringLiteral("0"),
                                    stored.address,
                                    QString::number(stored.port),
                                    stored.passwordHash,
                                    stored.certificateFile,
                                    stored.keyFile};
    bool written = true;
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (fields[i].second != storedValues[i])
            written = IniFile::setIniValue(SettingsKeys::WebSection, fields[i].first, fields[i].second, settingsPath)
                && written;
    }
    return written;
}

QString WebSettings::madeCertificateFile(const QString& settingsPath)
{
    // With settings in /home/u/.config/velmoro/velmoro.ini, this gives
    // /home/u/.config/velmoro/velmoro-web-certificate.pem.
    return QFileInfo(settingsPath).absolutePath() + QStringLiteral("/velmoro-web-certificate.pem");
}

QString WebSettings::madeKeyFile(const QString& settingsPath)
{
    return QFileInfo(settingsPath).absolutePath() + QStringLiteral("/velmoro-web-key.pem");
}

} // namespace velmoro
