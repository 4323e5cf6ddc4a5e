/*
 * Builds the private runtime folder and the control socket path, and checks each connecting peer
 * by the user id the kernel reports. socketPath depends on folder() refusing any folder that is
 * not a real directory owned by this user, and answering empty then.
 */
#include "ControlChannel.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmoro::ControlChannel {

QString folder()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QString folder = runtime + QStringLiteral("/velmoro");
    const QByteArray path = QFile::encodeName(folder);
    // An existing folder passes through on EEXIST, so the ownership and mode checks below decide
    // whether it is used, not its creation.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info = {};
    // A folder someone else made, or a link to one, must not carry our socket.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    // Only the permission bits are compared; an existing folder of ours that is looser is
    // tightened to 0700, and a failed chmod refuses it.
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return {};
    return folder;
}

QString socketPath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/control");
}

std::optional<uid_t> peerUid(qintptr socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    // SO_PEERCRED fills a struct ucred; a failed call or a credential of another size counts as no
    // answer, so isSameUser is then false.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool isSameUser(qintptr socketDescriptor)
{
    const auto uid = peerUid(socketDescriptor);
    return uid && *uid == ::geteuid();
}

} // namespace velmoro::ControlChannel
