/*
 * Appends log lines to a file through POSIX calls, with no buffer of its own, and rotates the file
 * by size into numbered copies. The descriptor opens lazily with owner-only permissions and is
 * closed after a failed write, so the next append reopens it. Each line is flattened to a single
 * line and has its cookie and password values masked before writing. readRecent reads the newest
 * lines back across the copies, and failures go to one callback.
 */
#include "BidLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoro {

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// Both limits are at least 1, so rotation always has a size limit and at least one file to keep.
BidLogFile::BidLogFile(const QString& logPath, FailureFunction onFailure, qint64 maxBytes, int keptFiles)
    : m_path(logPath)
    , m_onFailure(std::move(onFailure))
    , m_maxBytes(qMax<qint64>(1, maxBytes))
    , m_keptFiles(qMax(1, keptFiles))
{
}

BidLogFile::~BidLogFile()
{
    closeFile();
}

QString BidLogFile::pathBeside(const QString& settingsFile)
{
    return QFileInfo(settingsFile).absoluteDir().filePath(u"velmoro.log"_qs);
}

QString BidLogFile::maskSecrets(const QString& line)
{
    // A cookie header's value runs to the end of the line; a password ends at a separator, or is quoted.
    static const QRegularExpression cookie(u"(cookie\\s*:\\s*)\\S.*$"_qs, QRegularExpression::CaseInsensitiveOption);
    // "Cookie: a=b; c=d" becomes "Cookie: *****", and "passwd=x&y=1" becomes "passwd=*****&y=1".
    static const QRegularExpression password(u"(passw(?:or)?d)(\\s*[=:]\\s*)(\"[^\"]*\"|'[^']*'|[^\\s&;,]+)"_qs,
                                             QRegularExpression::CaseInsensitiveOption);
    QString masked = line;
    masked.replace(cookie, u"\\1*****"_qs);
    masked.replace(password, u"\\1\\2*****"_qs);
    return masked;
}

QString BidLogFile::rotatedPath(int index) const
{
    return index == 0 ? m_path : m_path % u'.' % QString::number(index);
}

void BidLogFile::append(const QString& line)
{
    QString text = line;
    // "\r\n" is replaced first so it becomes one space rather than two; readRecent depends on each
    // entry being a single line.
    text.replace(u"\r\n"_qs, u" "_qs);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    const QByteArray bytes = maskSecrets(text).toUtf8() + '\n';

    if (!ensureOpen())
        return;
    struct stat st
    {
    };
    // Only a non-empty file rotates, so a line longer than maxBytes still lands in a fresh file.
    // If fstat fails, the line is appended without rotating.
    if (::fstat(m_fd, &st) == 0 && st.st_size > 0 && st.st_size + bytes.size() > m_maxBytes) {
        rotate();
        if (!ensureOpen())
            return;
    }
    // Straight to the kernel: nothing waits in a buffer of ours when the program dies.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is retried, and a write of zero bytes is reported as EIO.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reportFailure(u"に書き込めません"_qs, n < 0 ? errno : EIO);
            closeFile();
            return;
        }
        done += n;
    }
}

QStringList BidLogFile::readRecent(int maxLines) const
{
    QStringList recent;
    for (int index = 0; index < m_keptFiles && recent.size() < maxLines; ++index) {
        QFile file(rotatedPath(index));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast(); // after the last line's "\n"
        const qsizetype wanted = maxLines - recent.size();
        // Files are read newest first, with older lines put in front. With maxLines 5 and 3 lines
        // in the current file, the last 2 lines of the ".1" copy come first.
        recent = lines.mid(qMax<qsizetype>(0, lines.size() - wanted)) + recent;
    }
    return recent;
}

bool BidLogFile::ensureOpen()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::open(nativePath(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        reportFailure(u"を開けません"_qs, errno);
        return false;
    }
    // The mode given to open() counts only for a new file; an existing one may have been wider.
    if (::fchmod(fd, 0600) != 0)
        reportFailure(u"の権限を本人だけの読み書きにできません"_qs, errno);
    m_fd = fd;
    return true;
}

void BidLogFile::rotate()
{
    closeFile();
    if (m_keptFiles == 1) {
        if (::unlink(nativePath(m_path).constData()) != 0 && errno != ENOENT)
            reportFailure(u"を消せません"_qs, errno);
        return;
    }
    // From the oldest down, so each rename lands on a name just moved away; the first drops the oldest file.
    for (int index = m_keptFiles - 2; index >= 0; --index) {
        // With three files kept, ".1" moves to ".2", replacing it, and then the main file moves to
        // ".1". A missing file is not a failure.
        if (::rename(nativePath(rotatedPath(index)).constData(), nativePath(rotatedPath(index + 1)).constData()) != 0
            && errno != ENOENT)
            reportFailure(u"を切り替えられません"_qs, errno);
    }
}

void BidLogFile::reportFailure(const QString& what, int error)
{
    if (m_reported)
        return;
    // m_reported is never reset, so only the first failure of this object reaches the callback.
    m_reported = true;
    if (m_onFailure)
        m_onFailure(u"ログファイル "_qs % QDir::toNativeSeparators(m_path) % u" "_qs % what % u": "_qs
                    % QString::fromLocal8Bit(std::strerror(error)));
}

void BidLogFile::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace velmoro
