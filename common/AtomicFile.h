#pragma once

#include <QByteArray>
#include <QString>

namespace velmoro {

// Replaces a file's whole content so that a crash or power loss at any moment leaves either the old
// or the new content, never a mixture or a truncated file: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the target.
class AtomicFile
{
public:
    // mode: permission bits of the written file (the settings file holds a password: owner only).
    static bool write(const QString& path, const QByteArray& content, unsigned mode = 0600, QString* error = nullptr);
};

} // namespace velmoro
