/*
 * Runs the first instance's end of the single-instance handshake: it keeps the lock, listens on a
 * user-only local socket, and answers each "ACTIVATE" line by bringing a window forward and
 * replying "OK". Focus changes are tracked to remember the last active window. target() prefers
 * that window over the current active window or the first visible or minimised top-level window.
 */
#include "SingleInstanceServer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>

namespace velmoro {

SingleInstanceServer::SingleInstanceServer(std::unique_ptr<QLockFile> lock, const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_lock(std::move(lock))
    , m_server(new QLocalServer(this))
{
    // The lock proves no other instance holds the socket, so a leftover socket file is stale.
    QLocalServer::removeServer(socketPath);
    // UserAccessOption lets only the same user connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(socketPath);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::onConnection);
    // Records the window of each widget that gains focus; QPointer clears it if that window is
    // destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now)
            m_lastActive = now->window();
    });
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::isListening() const
{
    return m_server->isListening();
}

void SingleInstanceServer::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself on disconnect.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Waits for a full line; a partial request stays buffered until a later readyRead.
            if (!socket->canReadLine())
                return;
            const QString line = QString::fromUtf8(socket->readLine()).trimmed();
            // "ACTIVATE <0|1> [character]"
            if (!line.startsWith(u"ACTIVATE "))
                return;
            // Offsets follow "ACTIVATE " (9 characters): index 9 is the flag and index 11 the
            // optional character after a space, so "ACTIVATE 1 x" gives show and 'x'.
            const bool show = line.mid(9, 1) == u"1";
            const QString rest = line.mid(11);
            activate(show, rest.isEmpty() ? QChar() : rest.at(0));
            socket->write("OK\n");
            socket->flush();
        });
    }
}

QWidget* SingleInstanceServer::target() const
{
    if (m_lastActive)
        return m_lastActive;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() || w->isMinimized())
            return w;
    }
    return nullptr;
}

void SingleInstanceServer::activate(bool show, QChar character)
{
    QWidget* window = target();
    if (window && show) {
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    }
    if (window && !character.isNull()) {
        // The character arrives as a posted key press with key code 0 and only its text set.
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(character)));
    }
    Q_EMIT activated();
}

} // namespace velmoro
