// Who may drive a running Velmoro: the peer's user id as the kernel reports it, not what the peer says.
#include "engine/control/ControlChannel.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmoro;

namespace {

// The user and group id the forked child switches to before it connects.
constexpr uid_t Nobody = 65534;

TEST(ControlChannel, APeerOfTheSameUserPasses)
{
    int pair[2];
    // Both ends belong to this process, so the peer's id is this process's effective uid.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(ControlChannel::peerUid(pair[0]), ::geteuid());
    EXPECT_TRUE(ControlChannel::isSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    // An invalid descriptor such as -1 must not pass.
    EXPECT_FALSE(ControlChannel::isSameUser(-1)) << "no socket, no pass";
}

TEST(ControlChannel, APeerOfAnotherUserIsRefused)
{
    // Only root may switch a child to another uid.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a child as another user";
    test::TempDir folder;
    // The folder and, further down, the socket file are opened to all users so that the
    // unprivileged child can connect.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(folder.file(QStringLiteral("peer")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path; because address was zeroed, the copy leaves a
    // terminating NUL.
    ASSERT_LT(path.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setgid comes first, since after setuid drops root the group can no longer change; exit
        // codes 2 and 3 tell the failures apart, and the parent accepts only 0.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(s, &byte, 1); // until the parent has looked
        ::_exit(0);
    }
    // Blocks until the child has connected.
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(ControlChannel::peerUid(peer), Nobody);
    EXPECT_FALSE(ControlChannel::isSameUser(peer));
    ::close(peer);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child changed its ids and connected, rather than failing on the way.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(listener);
}

TEST(ControlChannel, TheSocketFolderIsTheUsersAlone)
{
    test::TempDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // folder() is derived from XDG_RUNTIME_DIR, so pointing it at the private temp folder keeps
    // the test off the real runtime folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::cleanPath(runtime.path())));
    const QString folder = ControlChannel::folder();
    ASSERT_FALSE(folder.isEmpty());
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ControlChannel::socketPath(), folder + QStringLiteral("/control"));
    // Loosened by someone: made private again before a socket goes in.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // Asking again returns the same path and restores mode 0700.
    EXPECT_EQ(ControlChannel::folder(), folder);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
