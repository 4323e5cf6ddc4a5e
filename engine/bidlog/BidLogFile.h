#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace velmoro {

// The user's log kept on disk beside the settings file, so that what the program did survives a crash
// or a restart. One UTF-8 line per entry, written straight to the file (no buffer in the program) so a
// crash loses nothing already appended. The file is private to the user (0600) and rotates by size:
// velmoro.log -> velmoro.log.1 -> velmoro.log.2, the oldest dropped.
//
// Lines never should hold a password or a cookie; as a safety net such values are masked anyway.
// Write failures are reported once through the callback and otherwise ignored: the log must never stop
// a bid.
class BidLogFile
{
public:
    using FailureFunction = std::function<void(const QString&)>;

    static constexpr qint64 DefaultMaxBytes = 1024 * 1024;
    static constexpr int DefaultKeptFiles = 3;

    // logPath: usually pathBeside(settings file). keptFiles counts the current file too.
    explicit BidLogFile(const QString& logPath,
                        FailureFunction onFailure = {},
                        qint64 maxBytes = DefaultMaxBytes,
                        int keptFiles = DefaultKeptFiles);
    ~BidLogFile();

    BidLogFile(const BidLogFile&) = delete;
    BidLogFile& operator=(const BidLogFile&) = delete;

    // velmoro.log in the folder of settingsFile.
    static QString pathBeside(const QString& settingsFile);
    // The line with password and cookie values replaced by *****.
    static QString maskSecrets(const QString& line);

    QString path() const { return m_path; }
    // index 0 is the current file, 1 the newest rotated one, and so on.
    QString rotatedPath(int index) const;

    // Appends one entry; line breaks inside it become spaces so one entry stays one line.
    void append(const QString& line);
    // The newest maxLines lines on disk, oldest first, reaching into the rotated files when the current
    // one holds fewer. Meant for the start, to show the end of earlier runs.
    QStringList readRecent(int maxLines) const;

private:
    bool ensureOpen();
    void rotate();
    void reportFailure(const QString& what, int error);
    void closeFile();

    QString m_path;
    FailureFunction m_onFailure;
    qint64 m_maxBytes;
    int m_keptFiles;
    int m_fd = -1;
    bool m_reported = false;
};

} // namespace velmoro
