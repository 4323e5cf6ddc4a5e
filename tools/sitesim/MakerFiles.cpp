#include "tools/sitesim/MakerFiles.h"

#include <QCryptographicHash>
#include <QStringList>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

MakerFiles::MakerFiles(QString serverList, UpdateSpec update)
    : m_serverList(std::move(serverList))
    , m_update(std::move(update))
{
}

QString MakerFiles::defaultServerList()
{
    QStringList entries;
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

QString MakerFiles::updateInfo(const QString& base) const
{
    QStringList lines;
    for (const ReleaseSpec& release : m_update.releases) {
        if (!release.program.isEmpty())
            lines.append(release.version + u'>' + release.program);
        for (const UpdateFileSpec& file : release.files) {
            QString url = file.url.isEmpty() ? base + filePath(release.version, file.name) : file.url;
            url.replace(u"{base}"_s, base);
            QString line = release.version + u',' + url;
            if (file.sha256 == u"auto")
                line += u",sha256="_s
                    + QString::fromLatin1(QCryptographicHash::hash(file.content, QCryptographicHash::Sha256).toHex());
            else if (file.sha256 != u"none")
                line += u",sha256="_s + file.sha256;
            lines.append(line);
        }
    }
    lines.append(m_update.extraLines);
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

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
