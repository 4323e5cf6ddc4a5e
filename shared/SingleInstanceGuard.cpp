#include "SingleInstanceGuard.h"

#include "SingleInstanceServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <unistd.h>

namespace velmoro::SingleInstanceGuard {

namespace {

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

QString baseName(const QString& title)
{
    // The title may hold any characters; the file names carry its hash and the user's id.
    const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velmoro-%1-%2").arg(QString::number(::getuid()), QString::fromLatin1(hash));
}

// Asks the running instance to come forward; false when it could not be reached.
bool signalRunningInstance(const QString& socketPath, bool activate, const QString& character)
{
    QElapsedTimer waited;
    waited.start();
    // The first instance may hold the lock a moment before it listens.
    while (waited.elapsed() < 5000) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(1000)) {
            QByteArray request = "ACTIVATE " + QByteArray(activate ? "1" : "0");
            if (!character.isEmpty())
                request += ' ' + character.left(1).toUtf8();
            socket.write(request + '\n');
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(2000);
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace

void checkPrevInstance(const QString& title, bool activate, const QString& character)
{
    const QString name = baseName(title.isEmpty() ? QCoreApplication::applicationName() : title);
    const QString folder = runtimeFolder();
    auto lock = std::make_unique<QLockFile>(folder + u'/' + name + u".lock");
    lock->setStaleLockTime(0); // only a dead owner makes the lock stale
    const QString socketPath = folder + u'/' + name + u".sock";
    if (lock->tryLock(0)) {
        new SingleInstanceServer(std::move(lock), socketPath, QCoreApplication::instance());
        return;
    }
    signalRunningInstance(socketPath, activate, character);
    // End at once, as the earlier instance owns the program: no clean-up, no windows.
    std::_Exit(0);
}

} // namespace velmoro::SingleInstanceGuard
