#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace velmoro {

// What an update commit is about to do, written down before the first file moves so that the next
// start after an interruption knows the whole set: every file with the SHA-256 of its new content and
// whether an older one was there, the version and the settings file that records it.
struct UpdateJournal
{
    struct Entry
    {
        QString path; // relative to the program folder, normalised
        QString sha256; // lower-case hex of the new content
        bool hadOld = false;
    };

    QString version;
    QString settingsPath;
    QList<Entry> entries;

    QByteArray toText() const;
    // Nothing unless text is a whole journal (its last line is "end").
    static std::optional<UpdateJournal> fromText(const QByteArray& text);
};

} // namespace velmoro
