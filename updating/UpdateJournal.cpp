/*
 * Turns an update journal to and from line-based UTF-8 text: a header, the version, the settings
 * path, one file line per entry (hash, old/new, path), then "end" and a final newline. Reading
 * rejects text without the header or the closing "end", so a journal cut off mid-write is never
 * taken as whole.
 */
#include "UpdateJournal.h"

#include <QRegularExpression>
#include <QStringList>

namespace velmoro {

namespace {

const QString Header = QStringLiteral("velmoro-update-journal 1");

} // namespace

QByteArray UpdateJournal::toText() const
{
    QStringList lines{Header, QStringLiteral("version ") + version, QStringLiteral("settings ") + settingsPath};
    for (const Entry& entry : entries)
        lines.append(QStringLiteral("file ") + entry.sha256
                     + (entry.hadOld ? QStringLiteral(" old ") : QStringLiteral(" new ")) + entry.path);
    lines.append(QStringLiteral("end"));
    return (lines.join(u'\n') + u'\n').toUtf8();
}

std::optional<UpdateJournal> UpdateJournal::fromText(const QByteArray& text)
{
    // The path is the rest of the line and may contain spaces; the hash must be exactly 64
    // lower-case hex digits.
    static const QRegularExpression fileLine(QStringLiteral("^file ([0-9a-f]{64}) (old|new) (.+)$"));
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    // Whole text ends in "end\n", so the split leaves an empty last element before "end";
    // truncated text fails here.
    if (lines.size() < 4 || lines.takeLast() != u"" || lines.takeLast() != u"end" || lines.takeFirst() != Header)
        return std::nullopt;
    UpdateJournal journal;
    for (const QString& line : lines) {
        if (line.startsWith(u"version ")) {
            journal.version = line.mid(8);
        } else if (line.startsWith(u"settings ")) {
            journal.settingsPath = line.mid(9);
        } else {
            const auto match = fileLine.match(line);
            if (!match.hasMatch())
                return std::nullopt;
            journal.entries.append({match.captured(3), match.captured(1), match.captured(2) == u"old"});
        }
    }
    if (journal.version.isEmpty() || journal.settingsPath.isEmpty() || journal.entries.isEmpty())
        return std::nullopt;
    return journal;
}

} // namespace velmoro
