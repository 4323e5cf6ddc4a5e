#pragma once

#include "base/KeyedList.h"
#include "base/StringHashList.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace velmoro {

// The update-info text: program lines "version>file" and file lines "version,url" followed by the
// pieces "sha256=hex", "length=bytes" and "path=relative/path" in any order; one line
// "expires=YYYY-MM-DDThh:mm:ssZ" ends the text's validity. Older readers skip what they do not know.
class UpdateInfo
{
public:
    struct FileEntry
    {
        QString url;
        QString sha256; // lower-case hex, "" when the line carries no hash
        qint64 length = -1; // -1 when the line carries no length
        QString path; // as the line gives it; "" when the file takes the name of its URL
    };

    static UpdateInfo parse(const QString& text);

    // The greatest version named by any program or file line, compared as numbers; "" when none.
    QString newest() const { return m_newest; }
    QString programFile(const QString& version) const { return m_programs.searchValue(version); }
    QList<FileEntry> files(const QString& version) const { return m_files.search(version); }
    // The earliest "expires" line (UTC); invalid when there is none.
    QDateTime expires() const { return m_expires; }
    // Non-empty lines that are neither program nor file nor expiry lines, or whose version is no number.
    int ignoredLineCount() const { return m_ignoredLines; }

    // Versions are numbers separated by "." compared part by part, a missing part counting as 0, so
    // "1.10" is newer than "1.9". A text that is not such a version is never newer than anything, and
    // any version is newer than one that is not.
    static bool isNewer(const QString& candidate, const QString& than);
    static bool isVersion(const QString& text);

private:
    StringHashList m_programs;
    KeyedList<QString, QList<FileEntry>> m_files;
    QString m_newest;
    QDateTime m_expires;
    int m_ignoredLines = 0;
};

} // namespace velmoro
