#pragma once

#include "framework/KeyedList.h"
#include "framework/StringHashList.h"

#include <QList>
#include <QString>

namespace velmoro {

// The update-info text: program lines "version>file" and file lines "version,url[,sha256=hex]".
class UpdateInfo
{
public:
    struct FileEntry
    {
        QString url;
        QString sha256; // lower-case hex, "" when the line carries no hash
    };

    static UpdateInfo Parse(const QString& text);

    // The greatest version named by any program or file line, by UTF-16 code units; "" when none.
    QString Newest() const { return m_newest; }
    QString ProgramFile(const QString& version) const { return m_programs.SearchValue(version); }
    QList<FileEntry> Files(const QString& version) const { return m_files.search(version); }
    // Non-empty lines that are neither program nor file lines.
    int IgnoredLineCount() const { return m_ignoredLines; }

    // Versions compare by UTF-16 code units, so "1.10" is smaller than "1.9".
    static bool IsNewer(const QString& candidate, const QString& than);

private:
    StringHashList m_programs;
    KeyedList<QString, QList<FileEntry>> m_files;
    QString m_newest;
    int m_ignoredLines = 0;
};

} // namespace velmoro
