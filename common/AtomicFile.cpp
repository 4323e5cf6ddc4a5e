/*
 * Writes a file by creating a unique temporary file beside it with mkstemp, setting its permission
 * bits, writing and flushing the bytes, closing it and renaming it over the target. On any failure
 * the temporary file is unlinked and the caller gets a message with the system's reason. After a
 * successful rename the containing folder is flushed too.
 */
#include "AtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoro {

namespace {

// Always returns false so callers can return its result directly; it must run while errno still
// holds the failing call's code, because strerror reads it.
bool fail(QString* error, const QString& what)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeAll(int fd, const QByteArray& content)
{
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        // write may store fewer bytes than asked, so the loop moves past what was stored and
        // retries the rest; an interrupted call (EINTR) is simply repeated.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

bool AtomicFile::write(const QString& path, const QByteArray& content, unsigned mode, QString* error)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create a temporary file beside ") + path);

    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    // Taken before close, which sets errno itself when it fails, so that a failure in fchmod, the
    // write or fsync is reported with its own reason.
    const int savedErrno = errno;
    // close runs even when an earlier step failed, so the descriptor is not left open on any path.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.constData(), target.constData()) != 0)
        ok = false;
    if (!ok) {
        errno = savedErrno ? savedErrno : errno;
        ::unlink(temp.constData());
        return fail(error, QStringLiteral("cannot write ") + path);
    }
    // Make the rename itself durable.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    // Failing to open or flush the folder is not reported: the new content is already in place
    // under the target name.
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace velmoro
