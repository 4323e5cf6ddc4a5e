/*
 * Checks relative paths in two steps: normalise looks only at the text and rejects anything that
 * could point outside the program folder, and linkOnTheWay then asks the file system, segment by
 * segment, for a symbolic link along the way.
 */
#include "ProgramFolderPath.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace velmoro::ProgramFolderPath {

std::optional<QString> normalise(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.endsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        return std::nullopt;
    for (const QChar ch : path) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return std::nullopt;
    }
    QStringList kept;
    // Skipping empty parts drops repeated "/". Example: "a//./b" gives "a/b", while "./." keeps
    // nothing and is refused.
    for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"..")
            return std::nullopt;
        if (segment != u".")
            kept.append(segment);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'/');
}

QString linkOnTheWay(const QString& folder, const QString& relativePath)
{
    QString walked;
    for (const QString& segment : relativePath.split(u'/', Qt::SkipEmptyParts)) {
        walked = walked.isEmpty() ? segment : walked + u'/' + segment;
        struct stat info
        {
        };
        const QByteArray local = QFile::encodeName(folder + u'/' + walked);
        // lstat does not follow a link, so the link itself is seen; a segment that does not exist
        // ends the walk.
        if (::lstat(local.constData(), &info) != 0)
            return {}; // nothing further exists to be a link
        if (S_ISLNK(info.st_mode))
            return walked;
    }
    return {};
}

} // namespace velmoro::ProgramFolderPath
