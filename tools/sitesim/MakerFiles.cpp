/*
 * Produces the update host's files: a server list, an update-info text built from the UpdateSpec,
 * its signature under a test key, and lookup of file contents by version and name. setUpdate fixes
 * the expiry from the clock, so the expires line stays the same across calls until the spec is set
 * again. servedInfo may flip one bit, while signature always signs the unaltered text, so a
 * tampered text no longer matches its signature.
 */
#include "tools/sitesim/MakerFiles.h"

#include "common/Clock.h"
#include "tools/release/ReleaseSigning.h"

#include <QCryptographicHash>
#include <QStringList>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

namespace {

// Test keys only: their secret halves are published with the sources.
QByteArray secretKey(const QString& name)
{
    // Any name other than "other" picks the default key. If the key text does not parse, the
    // result is an empty array.
    const QByteArray text
        = name == u"other" ? QByteArray(VELMORO_SITESIM_OTHER_KEY) : QByteArray(VELMORO_SITESIM_TEST_KEY);
    return release::ReleaseSigning::secretKeyFromFileText(text).value_or(QByteArray());
}

} // namespace

MakerFiles::MakerFiles(QString serverList, UpdateSpec update)
    : m_serverList(std::move(serverList))
{
    setUpdate(update);
}

void MakerFiles::setUpdate(const UpdateSpec& update)
{
    m_update = update;
    // The expiry is computed once here: expiresIn seconds after now, in UTC.
    m_expires = Clock::now().toUTC().addSecs(update.expiresIn);
}

QString MakerFiles::defaultServerList()
{
    QStringList entries;
    // Each letter is paired with its index mod 9 plus 1, giving "a:1" through "i:9", then "j:1",
    // ending with "z:8".
    for (char letter = 'a'; letter <= 'z'; ++letter)
        entries.append(u"%1:%2"_s.arg(QLatin1Char(letter)).arg((letter - 'a') % 9 + 1));
    return entries.join(u' ');
}

QString MakerFiles::serverList() const
{
    return (m_serverList.isEmpty() ? defaultServerList() : m_serverList) + u"\r\n"_s;
}

QString MakerFiles::filePath(const QString& version, const QString& name)
{
    return u"/update_exe/velmoro/files/%1/%2"_s.arg(version, name);
}

QByteArray MakerFiles::updateInfo(const QString& base) const
{
    QStringList lines;
    for (const ReleaseSpec& release : m_update.releases) {
        if (!release.program.isEmpty())
            lines.append(release.version + u'>' + release.program);
        for (const UpdateFileSpec& file : release.files) {
            // An explicit url wins over the default path. Either one may contain {base}, which is
            // replaced with the given base.
            QString url = file.url.isEmpty() ? base + filePath(release.version, file.name) : file.url;
            url.replace(u"{base}"_s, base);
            QString line = release.version + u',' + url;
            // "auto" hashes the content, "none" leaves the field out, and any other value is
            // written as given.
            if (file.sha256 == u"auto")
                line += u",sha256="_s
                    + QString::fromLatin1(QCryptographicHash::hash(file.content, QCryptographicHash::Sha256).toHex());
            else if (file.sha256 != u"none")
                line += u",sha256="_s + file.sha256;
            // length defaults to the content size but can be set to a different number.
            line += u",length="_s + QString::number(file.length.value_or(file.content.size()));
            if (!file.path.isEmpty())
                line += u",path="_s + file.path;
            lines.append(line);
        }
    }
    lines.append(m_update.extraLines);
    lines.append(u"expires="_s + m_expires.toString(Qt::ISODate));
    // Lines are joined with CRLF, end with a trailing CRLF, and are encoded as UTF-8.
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

QByteArray MakerFiles::servedInfo(const QString& base) const
{
    QByteArray text = updateInfo(base);
    // Flips the lowest bit of the middle byte; in a 100-byte text, byte 50 is XORed with 1.
    if (m_update.tamper && !text.isEmpty())
        text[text.size() / 2] = static_cast<char>(text.at(text.size() / 2) ^ 0x01);
    return text;
}

QByteArray MakerFiles::signature(const QString& base) const
{
    // "none" gives an empty signature; any other value names the key to sign with.
    if (m_update.signature == u"none")
        return {};
    return release::ReleaseSigning::sign(secretKey(m_update.signature), updateInfo(base));
}

// Returns the first file matching both version and name; later entries with the same pair are
// never returned.
std::optional<UpdateFileSpec> MakerFiles::file(const QString& version, const QString& name) const
{
    for (const ReleaseSpec& release : m_update.releases) {
        if (release.version != version)
            continue;
        for (const UpdateFileSpec& file : release.files) {
            if (file.name == name)
                return file;
        }
    }
    return std::nullopt;
}

} // namespace velmoro::sitesim
