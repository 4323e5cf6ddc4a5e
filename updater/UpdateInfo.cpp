#include "UpdateInfo.h"

#include "common/StringFunc.h"

#include <QRegularExpression>

namespace velmoro {

bool UpdateInfo::IsNewer(const QString& candidate, const QString& than)
{
    return QString::compare(candidate, than, Qt::CaseSensitive) > 0;
}

UpdateInfo UpdateInfo::Parse(const QString& text)
{
    static const QRegularExpression hashPiece(QStringLiteral("^sha256=([0-9A-Fa-f]{64})$"));
    UpdateInfo info;
    const auto noteVersion = [&info](const QString& version) {
        if (IsNewer(version, info.m_newest))
            info.m_newest = version;
    };
    for (const QString& raw : text.split(u'\n')) {
        const QString line = StringFunc::TrimSpaces(raw);
        if (line.isEmpty())
            continue;
        if (line.indexOf(u'>') >= 1) {
            const QStringList pieces = line.split(u'>');
            const QString version = StringFunc::TrimSpaces(pieces.at(0));
            info.m_programs.PushValue(version, StringFunc::TrimSpaces(pieces.value(1)));
            noteVersion(version);
        } else if (line.indexOf(u',') >= 1) {
            const QStringList pieces = line.split(u',');
            const QString version = StringFunc::TrimSpaces(pieces.at(0));
            FileEntry entry{StringFunc::TrimSpaces(pieces.value(1)), QString()};
            const auto match = hashPiece.match(StringFunc::TrimSpaces(pieces.value(2)));
            if (match.hasMatch())
                entry.sha256 = match.captured(1).toLower();
            QList<FileEntry> files = info.m_files.search(version);
            files.append(entry);
            info.m_files.push(version, files);
            noteVersion(version);
        } else {
            ++info.m_ignoredLines;
        }
    }
    return info;
}

} // namespace velmoro
