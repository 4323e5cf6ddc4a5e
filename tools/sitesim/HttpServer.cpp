/*
 * Listens for TCP connections on the loopback address and hands each accepted socket, together
 * with the one shared RequestHandler, to a new HttpConnection.
 */
#include "tools/sitesim/HttpServer.h"

#include "tools/sitesim/HttpConnection.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace velmoro::sitesim {

HttpServer::HttpServer(RequestHandler& handler, QObject* parent)
    : QObject(parent)
    , m_handler(handler)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

bool HttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QString HttpServer::errorString() const
{
    return m_server->errorString();
}

void HttpServer::acceptConnections()
{
    // Takes every pending socket in one call, so none waits for a later signal.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new HttpConnection(socket, m_handler, this);
}

} // namespace velmoro::sitesim
