/*
 * Parses the signed update-info text line by line into program files, file entries and an expiry,
 * and compares dotted numeric versions. A line is a program line when it has ">" after its first
 * character, a file line when it has "," after its first character, and an expiry line when it
 * starts with "expires=". Every version on a program or file line also feeds a running maximum
 * that becomes newest(). Lines it cannot use are only counted, so parse never fails; the caller
 * decides what a count above zero means.
 */
#include "UpdateInfo.h"

#include "common/StringHelpers.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace velmoro {

namespace {

// Every part must be 1 to 18 digits, which keeps it below the quint64 limit. "1.10" gives {1, 10},
// while "", "1..2" and "1.a" give nullopt.
std::optional<QList<quint64>> versionParts(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,18}$"));
    if (text.isEmpty())
        return std::nullopt;
    QList<quint64> parts;
    for (const QString& part : text.split(u'.')) {
        if (!number.match(part).hasMatch())
            return std::nullopt;
        parts.append(part.toULongLong());
    }
    return parts;
}

void readPiece(const QString& piece, UpdateInfo::FileEntry& entry)
{
    static const QRegularExpression hash(QStringLiteral("^sha256=([0-9A-Fa-f]{64})$"));
    static const QRegularExpression length(QStringLiteral("^length=([0-9]{1,18})$"));
    const auto hashMatch = hash.match(piece);
    const auto lengthMatch = length.match(piece);
    // The hash pattern is tried first, then length, then the "path=" prefix. A piece that matches
    // none of them is dropped without being counted as ignored; so is a hash of 63 digits.
    if (hashMatch.hasMatch())
        entry.sha256 = hashMatch.captured(1).toLower();
    else if (lengthMatch.hasMatch())
        entry.length = lengthMatch.captured(1).toLongLong();
    else if (piece.startsWith(u"path="))
        entry.path = piece.mid(5);
}

} // namespace

bool UpdateInfo::isVersion(const QString& text)
{
    return versionParts(text).has_value();
}

bool UpdateInfo::isNewer(const QString& candidate, const QString& than)
{
    const auto a = versionParts(candidate);
    if (!a)
        return false;
    const auto b = versionParts(than);
    if (!b)
        return true;
    // The loop runs to the longer list and pads the shorter one with 0. "1.2" against "1.2.0" ends
    // equal and returns false, while "1.10" against "1.9" returns true at 10 > 9.
    for (qsizetype i = 0; i < std::max(a->size(), b->size()); ++i) {
        const quint64 left = a->value(i, 0);
        const quint64 right = b->value(i, 0);
        if (left != right)
            return left > right;
    }
    return false;
}

UpdateInfo UpdateInfo::parse(const QString& text)
{
    UpdateInfo info;
    // m_newest starts as "", which is no version, so isNewer makes the first valid version win; an
    // invalid version is counted and its line skipped.
    const auto takesPart = [&info](const QString& version) {
        if (!isVersion(version)) {
            ++info.m_ignoredLines;
            return false;
        }
        if (isNewer(version, info.m_newest))
            info.m_newest = version;
        return true;
    };
    for (const QString& raw : text.split(u'\n')) {
        const QString line = StringHelpers::trimSpaces(raw);
        if (line.isEmpty())
            continue;
        // The separator must come at index 1 or later, so a line that starts with ">" is no
        // program line. When a line has both ">" and ",", the ">" test wins.
        if (line.indexOf(u'>') >= 1) {
            const QStringList pieces = line.split(u'>');
            const QString version = StringHelpers::trimSpaces(pieces.at(0));
            if (takesPart(version))
                info.m_programs.pushValue(version, StringHelpers::trimSpaces(pieces.value(1)));
        } else if (line.indexOf(u',') >= 1) {
            const QStringList pieces = line.split(u',');
            const QString version = StringHelpers::trimSpaces(pieces.at(0));
            if (!takesPart(version))
                continue;
            FileEntry entry{StringHelpers::trimSpaces(pieces.value(1)), QString(), -1, QString()};
            for (qsizetype i = 2; i < pieces.size(); ++i)
                readPiece(StringHelpers::trimSpaces(pieces.at(i)), entry);
            // The version's current list is read, the entry appended, and the whole list pushed
            // again under that version.
            QList<FileEntry> files = info.m_files.search(version);
            files.append(entry);
            info.m_files.push(version, files);
        } else if (line.startsWith(u"expires=")) {
            // Only a UTC time means the same moment wherever the updater runs.
            const QString stamp = line.mid(8);
            // Only a stamp ending in "Z" is parsed; a stamp with an offset or no zone gives an
            // invalid time and is counted as ignored.
            const QDateTime when = stamp.endsWith(u'Z') ? QDateTime::fromString(stamp, Qt::ISODate) : QDateTime();
            // Only an earlier time replaces the stored one, so a later "expires=" line can never
            // extend the text's validity.
            if (when.isValid() && (!info.m_expires.isValid() || when < info.m_expires))
                info.m_expires = when.toUTC();
            else if (!when.isValid())
                ++info.m_ignoredLines;
        } else {
            ++info.m_ignoredLines;
        }
    }
    return info;
}

} // namespace velmoro
